// The construction panel, its map pick and its officer page.
#include "game/screens/command/panels/domestic/kenchiku_cmd_ctrl.h"

#include <algorithm>

#include "game/ai/plan/construction_planner.h"
#include "game/command/command_workers.h"
#include "game/command/domestic/construction_command.h"
#include "game/command/domestic/kenchiku_candidates.h"
#include "game/command/domestic/kenchiku_views.h"
#include "game/command/order_frame.h"
#include "game/map/overlay/map_overlay_set.h"
#include "game/map/view/map_camera.h"
#include "game/save/system_config.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/panels/domestic/kenchiku_confirm_page.h"
#include "game/screens/command/panels/domestic/kenchiku_design_page.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/core/ui_host.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/columns/bushou_column_context.h"
#include "game/world/columns/bushou_columns_status.h"
#include "game/world/columns/bushou_list_layouts.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/tutorial.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace kpn = kenchiku_panel;

namespace {

// Runs the construction command as a wizard: base, district, facility, officer, confirmation.
// OpenStepPage starts the map pick or page for a step, and the choice comes back through SetBase,
// SetDistrict, SetFacility or SetOfficers, which store it in request_, update the progress bar and
// advance. Choosing a different base or district clears the later choices, while picking the same
// one again keeps them. Executing issues the order from request_. The recommendation, or a
// continued command that can go no further, sets a closing step, which Update notices and Finish
// cleans up.
bool IsKenchikuPickBlocked(const CGameViewScreen& view) {
  return view.IsPanDragging() || view.IsObjectDragging();
}

// A fully developed district whose current facility has an upgrade the corps can pay for.
bool HasAffordableKenchikuUpgrade(const CKukaku& district, const CKyoten& base,
                                  const CGundan* corps) {
  // Upgrades are looked up just for a district that has reached the upgrade level and holds a
  // facility.
  if (corps == nullptr || GetKukakuLevel(&district) < kenchiku_candidates::kUpgradeLevel ||
      !district.facility.HasFacility())
    return false;
  GameList<CShisetsu*> upgrades;
  ListShisetsuUpgrades(district.facility.GetKindRecord(), &upgrades, &base, &district);
  // One affordable upgrade is enough, and a price equal to the corps' gold counts: with 500 gold,
  // upgrades at 800 and 500 give true. An empty list gives false.
  return std::any_of(upgrades.begin(), upgrades.end(), [corps](const CShisetsu* kind) {
    return GetShisetsuGoldCost(kind) <= corps->GetGold();
  });
}

}  // namespace

// ---- CKenchikuMapPicker --------------------------------------------------------------------

CKenchikuMapPicker::CKenchikuMapPicker(CStrategyKenchikuCmdCtrl* panel)
    : CDistrictMapPicker(panel, panel, {kpn::kGuidePickBase, kpn::kGuideBaseHovered}, true),
      panel_(panel) {}

void CKenchikuMapPicker::OnLButtonUp(const input_event& event) {
  static_cast<void>(event);
  if (IsActive() && IsOwnerReady()) Click();
}

void CKenchikuMapPicker::ShowNoBaseGuide() {
  // The hint set while the pointer is on the Auto button takes precedence over the standing guide
  // text.
  if (!panel_->GetHintText().empty())
    panel_->SetGuideText(panel_->GetHintText().c_str());
  else
    panel_->ShowGuide(kpn::kGuidePickBase);
}

void CKenchikuMapPicker::RefreshDistrictPick() {
  CGameViewScreen* view = CGameViewScreen::Current();
  CKyoten* base = panel_->GetBase();
  CKukaku* hovered = view->Tracker().Hovered().GetRaw<CKukaku>(EntityKind::Kukaku);
  CKyoten* hoveredBase = hovered != nullptr ? hovered->GetOwner() : nullptr;
  // A hovered district without an owner, or with an index beyond its base's district count, is
  // treated as if nothing were hovered.
  if (hovered != nullptr &&
      (hoveredBase == nullptr || hovered->GetIndex() >= hoveredBase->GetDistrictCount()))
    hovered = nullptr;
  CMapOverlaySet* overlays = GetMapOverlaySet();
  CKukaku* target = nullptr;
  const CGundan* corps = panel_->GetCommandGundan();
  // With its second argument true, CanConfirm also writes the reason for a refusal to the guide
  // line. After a refusal no district is highlighted and the target stays null.
  if (base != nullptr && IsActiveMapObject(base) && panel_->CanConfirm(base, true)) {
    for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
      CKukaku& district = base->District(d);
      if (!district.IsValid()) continue;
      const CKyotenCell* cell = base->GetDistrictCell(d, 0);
      // A district that can't be built on is still highlighted, in its own way, but never becomes
      // the target, even under the pointer.
      if (!CanKenchikuKukaku(&district, false, nullptr)) {
        if (overlays != nullptr) overlays->Highlight().ShowForBuild(district, cell);
        continue;
      }
      const bool isHovered = &district == hovered;
      if (isHovered) target = &district;
      // The style is a set of bits: a hovered district with an affordable upgrade carries the
      // pickable value plus both extra bits. The upgrade bit affects the highlight and not whether
      // the district can be picked.
      std::int32_t style = kpn::kDistrictPickable;
      if (isHovered) style |= kpn::kDistrictHoveredBit;
      if (HasAffordableKenchikuUpgrade(district, *base, corps)) style |= kpn::kDistrictUpgradeBit;
      if (overlays != nullptr) overlays->Highlight().ShowForCommand(district, cell, style);
    }
    if (overlays != nullptr && target != nullptr) overlays->Highlight().ShowLinks(*target, *base);
  }
  // Set before the drag check below, so the target is brought up to date during a drag too. Just
  // the guide, the subject and the cursor are left as they were.
  SetTargetDistrict(target);
  if (IsKenchikuPickBlocked(*view)) return;
  if (target != nullptr) {
    panel_->ShowGuide(kpn::kGuideDistrictHovered);
    view->Host().SetSubject(hovered, nullptr, base, nullptr);
  } else if (hovered != nullptr && hoveredBase == base) {
    // The loop above asked without a string, so the check is repeated here to get the reason. If
    // the district itself is fine and the base was refused, the text from CanConfirm stays.
    std::string reason;
    if (!CanKenchikuKukaku(hovered, false, &reason) && !reason.empty())
      panel_->SetGuideText(reason.c_str());
    view->Host().SetSubject(hovered, nullptr, base, nullptr);
  } else {
    panel_->ShowGuide(kpn::kGuidePickDistrict);
    view->Host().SetSubject(nullptr, nullptr, nullptr, nullptr);
  }
  GetUiHost().SetCursorKind(target != nullptr ? 0 : strategy_wizard::kNormalCursor);
}

// ---- CKenchikuBushouPage -------------------------------------------------------------------

// One officer, reported as soon as he is chosen.
CKenchikuBushouPage::CKenchikuBushouPage(widget* parent, CStrategyKenchikuCmdCtrl* panel)
    : CStrategySelBushouWidget(parent, panel, 1, 1, true, false), panel_(panel) {}

void CKenchikuBushouPage::OnPicked(const std::vector<void*>& selection) {
  GameList<CBushou*> officers;
  // The cast is valid because OpenOfficerPage fills the list from CBushou pointers. Any other item
  // type there would break it.
  for (void* officer : selection) officers.push_back(static_cast<CBushou*>(officer));
  // An empty selection leaves the request and the step alone.
  if (!officers.empty()) panel_->SetOfficers(officers);
}

// ---- CStrategyKenchikuCmdCtrl --------------------------------------------------------------

CStrategyKenchikuCmdCtrl::CStrategyKenchikuCmdCtrl(widget* parent)
    : CStrategyBaseWizardCmdCtrl(parent, kpn::kCommand, kpn::kTypeId) {}

CStrategyKenchikuCmdCtrl::~CStrategyKenchikuCmdCtrl() = default;

void CStrategyKenchikuCmdCtrl::Initialize() {
  SetMapInput(std::make_unique<CKenchikuMapPicker>(this));
  CStrategyBaseWizardCmdCtrl::Initialize();
  // Registered under the command's number, outside this object. Finalize must reset the entry to
  // null to match.
  RegisterBushouTermFunction(kpn::kCommand, &KenchikuTermOfOfficer);
}

void CStrategyKenchikuCmdCtrl::Finalize() {
  RegisterBushouTermFunction(kpn::kCommand, nullptr);
  CStrategyBaseWizardCmdCtrl::Finalize();
}

bool CStrategyKenchikuCmdCtrl::CanActivate() {
  const CommandRefusal refusal = CheckConstructionCommand();
  // The stored reason is used again by OnExecuteAndContinue, which shows it when no further
  // construction is possible.
  if (refusal.IsRefused()) SetDisabledReason(refusal.Text().c_str());
  return refusal.IsAvailable();
}

bool CStrategyKenchikuCmdCtrl::CanConfirm(const CKyoten* base, bool show) {
  const CGundan* corps = GetCommandGundan();
  if (corps == nullptr) return false;
  std::string reason;
  // The reason is requested just when it will be shown, so a call with show false leaves the guide
  // line untouched. A missing corps is refused above without a text.
  const bool valid = CanKenchikuKyoten(base, corps, false, show ? &reason : nullptr, false, true);
  if (!valid && show && !reason.empty()) SetGuideText(reason.c_str());
  return valid;
}

bool CStrategyKenchikuCmdCtrl::IsMapCandidate(const CEntityRef& entity, bool report) {
  // The same test as for confirming, so the bases offered on the map are judged by the same rule.
  return CanConfirm(entity.GetKyotenRaw(), report);
}

CKukaku* CStrategyKenchikuCmdCtrl::GetDistrict() const {
  // Looked up from the base and the index at each call, so it follows the request. OpenDesignPage
  // checks the result for null.
  return GetKukaku(request_.base, request_.district);
}

std::int32_t CStrategyKenchikuCmdCtrl::GetConstructionDays() const {
  // The term needs both a facility and officers; until both are chosen it is 0.
  if (request_.facility == nullptr || request_.officers.empty()) return 0;
  return CalcKenchikuDays(request_.facility, request_.officers);
}

std::int32_t CStrategyKenchikuCmdCtrl::GetFacilityCost() const {
  return GetShisetsuGoldCost(request_.facility);
}

void CStrategyKenchikuCmdCtrl::ShowGuide(std::int32_t msgId) {
  const std::string text = OrderMsg(msgId, {});
  // The qualified call runs CStrategyCmdCtrl's own version, whatever overrides exist. The next
  // call goes through this class's normal lookup.
  CStrategyCmdCtrl::SetGuideText(text.c_str());
  SetGuideText(text.c_str());
}

void CStrategyKenchikuCmdCtrl::SetUpProgressBar() {
  CWizardProgressBar* bar = GetProgressBar();
  if (bar == nullptr) return;
  WizardBarDesc desc;
  desc.captions = kpn::kStepCaptions;
  desc.pageCount = kpn::kBarPageCount;
  desc.icon = kpn::kBarIcon;
  desc.owner = this;
  desc.fieldMask = kpn::kBarFieldMask;
  desc.autoShown = true;
  bar->Setup(desc);
  // Number 2 is the gold cost, 0 until SetFacility knows the price. Number 1 is the command's
  // labour, known from the start.
  bar->SetNumber2(0);
  bar->SetNumber1(GetCommandWorkerCount(kpn::kCommand, nullptr, 0));
  // After a recommendation "Auto" stays off until the month turn.
  const CGameState* state = GetGameState();
  bar->SetAutoButtonEnabled(state == nullptr || !state->TestHelpFlag(kpn::kAutoUsedHelpBit));
}

void CStrategyKenchikuCmdCtrl::ResetRequest() {
  // previousBase_ is not touched here; OnActivate clears it separately.
  request_.Reset(nullptr);
  previousDistrict_ = -1;
}

void CStrategyKenchikuCmdCtrl::OnActivate() {
  // Old choices go before the base class activates, so a new run starts with an empty request.
  ResetRequest();
  previousBase_ = nullptr;
  recommended_.clear();
  SetUpProgressBar();
  CStrategyBaseWizardCmdCtrl::OnActivate();
  // An unavailable command still activates but opens no first step.
  if (!IsUnavailable()) OpenStepPage(kpn::kBaseStep);
  if (CGameViewScreen* view = CGameViewScreen::Current())
    view->Host().SetBaseMode(kpn::kInfoBaseMode);
}

void CStrategyKenchikuCmdCtrl::OnDeactivate() {
  closeView_.Leave();
  if (CGameViewScreen* view = CGameViewScreen::Current()) view->Host().SetBaseMode(0);
  GetMapMarkerState().candidates.clear();
  CStrategyBaseWizardCmdCtrl::OnDeactivate();
}

std::int32_t CStrategyKenchikuCmdCtrl::GetButtonState() {
  const std::int32_t state = CStrategyBaseWizardCmdCtrl::GetButtonState();
  // Where the base class would offer the plain confirm buttons, this panel offers the set with
  // "continue" as well. Other states pass through unchanged.
  return state == kpn::kConfirmButtons ? kpn::kConfirmAndContinueButtons : state;
}

void CStrategyKenchikuCmdCtrl::DeactivateMapInput() {
  if (CGameViewScreen* view = CGameViewScreen::Current())
    view->GetActiveCamera().FocusOnBase(false, nullptr);
  CStrategyBaseWizardCmdCtrl::DeactivateMapInput();
}

void CStrategyKenchikuCmdCtrl::OpenStepPage(std::int32_t step) {
  CGameViewScreen* view = CGameViewScreen::Current();
  switch (step) {
    case kpn::kBaseStep:
      // A map pick already running is left alone, so a repeated call can't overwrite the
      // remembered base.
      if (IsMapInputActive()) return;
      // Coming back from the district step, the close view of the old base is still on and has to
      // be left first.
      closeView_.Leave();
      // SetBase compares the new pick with this one to decide whether the later choices survive.
      previousBase_ = request_.base;
      ActivateMapInput(kpn::kBaseStep);
      RefreshHint();
      return;
    case kpn::kDistrictStep:
      if (IsMapInputActive()) return;
      // The same memory for the district, read by SetDistrict.
      previousDistrict_ = request_.district;
      closeView_.Enter(request_.base);
      if (view != nullptr) view->Host().MarkDirty();
      ActivateMapInput(kpn::kDistrictStep);
      RefreshHint();
      return;
    case kpn::kFacilityStep:
      if (view != nullptr) view->Host().SetSubject(nullptr, nullptr, nullptr, nullptr);
      // A page that is already open is kept rather than built a second time.
      if (GetPage() == nullptr) OpenDesignPage();
      RefreshHint();
      return;
    case kpn::kOfficerStep:
      if (view != nullptr) view->Host().SetSubject(nullptr, nullptr, nullptr, nullptr);
      if (request_.base != nullptr && GetPage() == nullptr) OpenOfficerPage();
      ShowGuide(kpn::kGuideOfficer);
      RefreshHint();
      return;
    case kpn::kConfirmStep:
      // Asks about the chosen officers before the confirmation is built.
      if (!AcceptKaihatsuOfficers(request_.officers)) {
        // The officer step opens again in place of the confirmation.
        SetStep(kpn::kOfficerStep);
        if (CWizardProgressBar* bar = GetProgressBar()) bar->SetCurrentStep(kpn::kOfficerStep);
        // The nested call goes one level deep, as the officer case never leads back here. request_
        // keeps its officers, so the list reopens with them selected.
        OpenStepPage(kpn::kOfficerStep);
        return;
      }
      if (GetPage() == nullptr) {
        auto* page = new CKenchikuConfirmPage(GetParent(), this);
        page->Initialize();
        SetPage(page);
      }
      RefreshHint();
      return;
    default:
      return;
  }
}

void CStrategyKenchikuCmdCtrl::OpenDesignPage() {
  CKyoten* base = request_.base;
  // Without an active base, a corps and a district no page is opened, and the step stays without
  // one.
  if (!IsActiveMapObject(base) || GetCommandGundan() == nullptr || GetDistrict() == nullptr) return;
  std::vector<std::int32_t> all;
  std::vector<std::int32_t> refused;
  const CWorld* world = GetWorld();
  // Both ends are included, and kinds without a valid record are skipped. Refused kinds are in
  // both lists: if 3 is allowed and 4 refused, all holds 3 and 4 and refused holds 4.
  for (std::int32_t kind = kpn::kFirstKind; kind <= kpn::kLastKind; ++kind) {
    if (world == nullptr || !IsValidRecord(world->GetShisetsu(kind))) continue;
    all.push_back(kind);
    if (!CanKenchikuShisetsuByIndex(base, request_.district, kind, false, nullptr, nullptr))
      refused.push_back(kind);
  }
  auto* page = new CKenchikuSelDesignWidget(GetParent(), this, std::move(all), std::move(refused));
  page->Initialize();
  SetPage(page);
  // The cost goes back to 0 until a facility is chosen on this page.
  if (CWizardProgressBar* bar = GetProgressBar()) bar->SetNumber2(0);
}

void CStrategyKenchikuCmdCtrl::OpenOfficerPage() {
  const std::vector<CBushou*> officers = CollectBaseOfficersByPolitics(request_.base);
  std::vector<void*> items(officers.begin(), officers.end());
  bushou_column_context& context = BushouColumnContext();
  // The command and the facility go into the shared column context before SetItems below, so
  // columns that depend on them have the right values when the list is filled.
  context.list_mode = kpn::kCommand;
  context.term_arg_9 = request_.facility;
  SetConstructionFacilityGlobal(request_.facility);
  auto* page = new CKenchikuBushouPage(GetParent(), this);
  page->Initialize();
  // Officers already in the request are passed as the selection, so stepping back doesn't lose the
  // choice.
  std::vector<void*> chosen(request_.officers.begin(), request_.officers.end());
  page->SetItems(GetBushouListLayout(kpn::kOfficerLayout), items, chosen, false);
  SetPage(page);
}

void CStrategyKenchikuCmdCtrl::AdvanceStep() {
  if (GetStep() == kpn::kOfficerStep && IsStepOpen()) {
    if (auto* page = dynamic_cast<CStrategySelListPage*>(GetPage())) {
      std::vector<void*> chosen;
      page->GetSelection(&chosen);
      // Without a selection the wizard stays on the officer step.
      if (chosen.empty()) return;
      GameList<CBushou*> officers;
      for (void* officer : chosen) officers.push_back(static_cast<CBushou*>(officer));
      SetOfficers(officers);
      // SetOfficers has already advanced the wizard; falling through would advance it twice.
      return;
    }
  }
  CStrategyBaseWizardCmdCtrl::AdvanceStep();
}

void CStrategyKenchikuCmdCtrl::SetBase(CKyoten* base) {
  // Picks made at this one zoom level are dropped before anything is changed.
  if (CGameViewScreen* view = CGameViewScreen::Current();
      view != nullptr && view->GetActiveCamera().GetZoomLevel() == kpn::kIgnoredZoomLevel)
    return;
  request_.base = base;
  CWizardProgressBar* bar = GetProgressBar();
  if (bar != nullptr) {
    CEntityRef ref;
    ref.SetKyoten(base);
    bar->SetStepTarget(kpn::kBaseStep, ref);
    // Once a base has been picked by hand, the recommendation is no longer offered.
    bar->SetAutoButtonEnabled(false);
  }
  // Another base: its district, facility and officers no longer apply.
  if (base != previousBase_) {
    request_.district = -1;
    if (bar != nullptr) bar->ClearStep(kpn::kDistrictStep);
    ClearFacilityAndOfficers();
  }
  previousBase_ = nullptr;
  AdvanceStep();
}

void CStrategyKenchikuCmdCtrl::SetDistrict(std::int32_t index) {
  if (request_.base == nullptr) return;
  // The request holds the index in eight bits, so it must fit that range. It is stored before the
  // bar is updated because GetDistrict reads it from the request.
  request_.district = static_cast<std::int8_t>(index);
  if (CWizardProgressBar* bar = GetProgressBar()) {
    CEntityRef ref;
    ref.SetKukaku(GetDistrict());
    bar->SetStepTarget(kpn::kDistrictStep, ref);
  }
  // A facility and officers chosen for one district are dropped when another is picked, and kept
  // when the index is the same.
  if (index != previousDistrict_) ClearFacilityAndOfficers();
  previousDistrict_ = -1;
  AdvanceStep();
}

void CStrategyKenchikuCmdCtrl::ClearFacilityAndOfficers() {
  request_.facility = nullptr;
  request_.officers.clear();
  if (CWizardProgressBar* bar = GetProgressBar()) {
    // The bar is cleared together with the request, so it doesn't show a facility, officer or cost
    // that is gone.
    for (const std::int32_t step : {kpn::kFacilityStep, kpn::kOfficerStep}) bar->ClearStep(step);
    bar->SetNumber2(0);
  }
}

void CStrategyKenchikuCmdCtrl::SetFacility(CShisetsu* facility) {
  request_.facility = facility;
  if (CWizardProgressBar* bar = GetProgressBar()) {
    bar->SetStepText(kpn::kFacilityStep, facility != nullptr ? facility->GetName() : "", -1);
    // GetFacilityCost reads request_.facility, so the assignment above has to come first.
    bar->SetNumber2(GetFacilityCost());
  }
  AdvanceStep();
}

void CStrategyKenchikuCmdCtrl::SetOfficers(const GameList<CBushou*>& officers) {
  // The caller may pass the request's own list, which then needs no copy.
  if (&officers != &request_.officers) request_.officers = officers;
  // The bar shows one officer, which matches the page's limit of one. An empty list gives a null
  // target and an empty caption.
  CBushou* first = request_.officers.empty() ? nullptr : request_.officers.front();
  if (CWizardProgressBar* bar = GetProgressBar()) {
    CEntityRef ref;
    ref.SetBushou(first);
    bar->SetStepTarget(kpn::kOfficerStep, ref);
    // The message string is a temporary that lives until the SetCaption call has ended.
    bar->SetCaption(
        first != nullptr
            ? OrderMsg(kpn::kOfficerCaption, {MsgArg::Number(first->GetSeiji())}).c_str()
            : "",
        kpn::kOfficerStep);
  }
  // Calls the base version on purpose: this class's AdvanceStep would read the selection on the
  // officer step and call SetOfficers again, without end.
  CStrategyBaseWizardCmdCtrl::AdvanceStep();
}

void CStrategyKenchikuCmdCtrl::OnExecute() {
  // The order is issued first, while request_ still holds the choices.
  IssueConstructionOrder(request_, true);
  if (CWorld* world = GetWorld(); world != nullptr && IsTutorialRunning())
    world->GetTutorial().ReportCommandExecuted(kpn::kCommand);
  closeView_.Leave();
  CStrategyBaseWizardCmdCtrl::OnExecute();
}

void CStrategyKenchikuCmdCtrl::OnExecuteAndContinue() {
  IssueConstructionOrder(request_, true);
  if (CWorld* world = GetWorld(); world != nullptr && IsTutorialRunning())
    world->GetTutorial().ReportCommandExecuted(kpn::kCommand);
  if (CWizardProgressBar* bar = GetProgressBar()) {
    bar->SetGoldText(-1, 0);
    bar->SetWorkerText(-1);
    bar->SetNumber2(0);
  }
  // Asked again after the order, so it judges the situation that the order has left. A refusal
  // also sets the reason shown below.
  if (CanActivate()) {
    CStrategyBaseWizardCmdCtrl::OnExecuteAndContinue();
    return;
  }
  // Nothing more can be built: the best officer says why and the command ends.
  GetSimPresentation().ShowBushouMessageAt(GetDisabledReason().c_str(),
                                           PanelSpeaker(GetCommandGundan()), nullptr);
  // The cancel step makes Update call Finish once nothing is pending.
  SetStep(kpn::kCancelStep);
  DeactivateMapInput();
  LeaveStep();
}

void CStrategyKenchikuCmdCtrl::OnAutoEnter() {
  const CWizardProgressBar* bar = GetProgressBar();
  // The hint belongs to the base step and needs the bar, whose Auto button decides between the two
  // texts.
  if (GetStep() != kpn::kBaseStep || bar == nullptr) {
    SetHintText("");
    return;
  }
  SetHintText(
      OrderMsg(bar->IsAutoButtonEnabled() ? kpn::kHintWithAutoMsg : kpn::kHintMsg, {}).c_str());
}

void CStrategyKenchikuCmdCtrl::OnAutoLeave() { SetHintText(""); }

void CStrategyKenchikuCmdCtrl::RefreshHint() {
  // Clears a hint left over from the base step. On that step itself it changes nothing.
  if (GetStep() != kpn::kBaseStep) SetHintText("");
}

bool CStrategyKenchikuCmdCtrl::RightClickStepBack() {
  // Returning false tells the caller that the click was not used here.
  if (CSystemConfig::GetInstance().GetOptions().Get(strategy_wizard::kRightClickBackOption) == 0)
    return false;
  StepBack();
  return true;
}

void CStrategyKenchikuCmdCtrl::Recommend() {
  CGameState* state = GetGameState();
  CGundan* corps = GetCommandGundan();
  CBushou* speaker = PanelSpeaker(corps);
  if (state == nullptr || corps == nullptr || speaker == nullptr) return;
  // A no ends here, before a plan is made or the help flag is set, so Auto can still be used.
  if (!GetSimPresentation().AskTextYesNo(PanelSpeakerMsg(corps, kpn::kRecommendQuestion).c_str(),
                                         speaker))
    return;
  GameList<CKyoten*> bases;
  GameList<CShisetsu*> kinds;
  // Fills the two lists with the planned bases and facilities. The message for a single base pairs
  // their first entries.
  AiPlanKenchiku(corps, &bases, &kinds, true, 0, 1);
  std::string text;
  if (bases.empty()) {
    text = PanelSpeakerMsg(corps, kpn::kRecommendNoneMsg);
  } else if (bases.size() == 1) {
    text = PanelSpeakerMsg(corps, kpn::kRecommendOneMsg,
                           {MsgArg::Of(bases.front()), MsgArg::Text(kinds.front()->GetName())});
  } else {
    // The base list's first base in id order names them.
    const CKyoten* first = *std::min_element(
        bases.begin(), bases.end(),
        [](const CKyoten* a, const CKyoten* b) { return a->GetIndex() < b->GetIndex(); });
    text = PanelSpeakerMsg(
        corps, kpn::kRecommendManyMsg,
        {MsgArg::Of(first), MsgArg::Number(static_cast<std::int32_t>(bases.size()))});
  }
  recommended_.assign(bases.begin(), bases.end());
  // Just the markers are limited. The message above counts every planned base.
  if (recommended_.size() > kpn::kMaxMarkedBases) recommended_.resize(kpn::kMaxMarkedBases);
  // The auto run is opened and closed under the same condition, and bases doesn't change in
  // between, so the two calls stay paired.
  if (!bases.empty()) BeginAutoRun();
  GetSimPresentation().ShowBushouMessageAt(text.c_str(), speaker, nullptr);
  if (!bases.empty()) {
    // After the report the map marks where the constructions begin.
    ShowBaseMarkers(recommended_);
    EndAutoRun();
  }
  // Set even if nothing could be recommended. SetUpProgressBar reads the flag and keeps Auto
  // disabled when the panel is opened again.
  state->SetHelpFlag(kpn::kAutoUsedHelpBit, true);
  SetStep(kpn::kDoneStep);
  DeactivateMapInput();
  LeaveStep();
}

void CStrategyKenchikuCmdCtrl::Update() {
  // Read before the base update, so a state that was pending when the frame began delays the
  // finish even if the base class deals with it now.
  const bool pending = PollState() != 0;
  CStrategyBaseWizardCmdCtrl::Update();
  if (pending || !IsRunning() || GetPanelState() != strategy_cmd_ctrl::kNone) return;
  // Both closing steps end here and not where they are set, so the code that set them can run to
  // its end first.
  if (GetStep() == kpn::kDoneStep || GetStep() == kpn::kCancelStep) Finish();
}

void CStrategyKenchikuCmdCtrl::Finish() {
  closeView_.Leave();
  // The page goes before the request is reset, so it doesn't live on with emptied choices.
  DestroyPage();
  ResetRequest();
  // Replaces the closing step, so the finish isn't triggered again by it.
  SetStep(0);
  OpenCommandInCurrentScene(0);
}
