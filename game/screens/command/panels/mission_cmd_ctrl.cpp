// The survey commands' common panel, its map picker and its confirmation page.
#include "game/screens/command/panels/mission_cmd_ctrl.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "game/command/list_orders.h"
#include "game/command/mission_targets.h"
#include "game/command/order_routines.h"
#include "game/map/view/map_camera.h"
#include "game/map/view/map_object_effects.h"
#include "game/resource/text_format.h"
#include "game/resource/wrap_text.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/command/wizard/strategy_sel_widgets.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/bushou_column_context.h"
#include "game/world/columns/bushou_list_layouts.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/player_view.h"

namespace survey_p = mission_panel;
namespace pw = panel_wizard;

namespace {

// The confirmation page (page-relative): three bands with their dividers and captions, the
// gold icon and the arrow between the gold now and after.
using K = dialog_part_kind;
// Runs a survey command from picking a base on the map to giving the order. The map picker hands a
// base to SetBase and the officer step hands its choice to SetOfficers; both write request_ and
// advance the step, the confirmation page reads the result back through the panel, and Execute
// passes request_ to the derived command's Confirm. targets_ must be collected before the picker
// refreshes, since it marks that list. OnAuto goes round the steps: the derived planner does the
// work and the wizard ends.
constexpr std::int32_t kBandImage = panel_values::kBandFrameImage;
constexpr std::array<dialog_part, 10> kMissionConfirmParts = {{
    {K::kFrame, {178, 126, 412, 56}, kBandImage},
    {K::kFrame, {178, 198, 412, 56}, kBandImage},
    {K::kFrame, {178, 270, 412, 76}, kBandImage},
    {K::kPicture, {182, 148, 404, 2}},
    {K::kPicture, {182, 220, 404, 2}},
    {K::kPicture, {182, 292, 404, 2}},
    {K::kLabel, {182, 128, 40, 20}, -1, 1, "Gold"},
    {K::kLabel, {182, 200, 80, 20}, -1, 1, "Term"},
    {K::kLabel, {182, 272, 80, 20}, -1, 1, "Investigation Details"},
    {K::kPicture, {236, 154, 20, 20}, panel_values::kGoldIcon},
}};
// The arrow spans x 363 to 405, inside the gap between the gold-now label, which ends at 340, and
// the gold-after label, which starts at 428.
constexpr std::array<AnimatedPictureLayout, 1> kMissionConfirmArrows = {{
    {363, 155, 42, 20, panel_values::kArrowFirstImage, panel_values::kArrowLastImage},
}};
// These rows stand in the order of CMissionConfirmPage::Value, by which Fill addresses them: gold
// now, gold after, term, details. Reordering one without the other puts texts in the wrong labels.
constexpr std::array<PanelValueLabel, 4> kMissionConfirmValues = {{
    {{260, 154, 80, 20}, panel_values::kNowLook},
    {{428, 154, 80, 20}, panel_values::kAfterLook},
    {{359, 230, 50, 20}, panel_values::kNowLook},
    {{184, 300, 400, 20}, panel_values::kDetailsLook},
}};
constexpr PanelPageLayout kMissionConfirmLayout = {kMissionConfirmParts, kMissionConfirmArrows,
                                                   kMissionConfirmValues};

void PlayMissionSound(std::int32_t id) { GetUiHost().PlaySe(id, 0, pw::kSoundMode); }

}  // namespace

// ---- CMissionMapPicker

CMissionMapPicker::CMissionMapPicker(CStrategyMissionCmdCtrl* panel)
    : CStrategyWizardMapInput(panel), panel_(panel) {}

// The click's own position is not used: it takes whatever base the last Refresh stored as the
// target, so a base that failed the candidate test there is refused here.
void CMissionMapPicker::OnLButtonUp(const input_event& event) {
  static_cast<void>(event);
  if (!IsActive() || GetMode() != pw::kTargetStep || !IsOwnerReady()) return;
  if (CKyoten* base = GetTargetBase()) {
    PlayMissionSound(pw::kPickedSound);
    panel_->SetBase(base);
    HideHudInfoTray();
  } else {
    PlayMissionSound(pw::kRefusedSound);
  }
}

void CMissionMapPicker::Refresh() {
  if (!IsActive() || GetMode() != pw::kTargetStep) return;
  // The target is dropped on each refresh and set again only if the hovered base passes the test,
  // so a base the cursor has left cannot be taken by a later click.
  SetTargetBase(nullptr);
  const GameList<CKyoten*>& targets = panel_->GetTargets();
  if (CMapObjectEffects* effects = GetMapObjectEffects())
    for (const CKyoten* base : targets) effects->Show(base, 0);
  // This marker state lives outside the picker, so the panel's OnDeactivate has to empty it again.
  GetMapMarkerState().candidates.assign(targets.begin(), targets.end());
  CGameViewScreen* view = CGameViewScreen::Current();
  // While a modal dialog is open the hover is not tested; the target stays null and the cursor
  // shows that nothing is picked.
  if (view != nullptr && GetUiHost().GetModalDepth() == 0) {
    if (CKyoten* base = view->GetHoveredKyoten()) {
      CEntityRef ref;
      ref.SetKyoten(base);
      // With report set to true, a refused base has already had its reason written as the guide
      // text, so the refusal needs no branch here.
      if (panel_->IsMapCandidate(ref, true)) {
        SetTargetBase(base);
        const std::int32_t guide = panel_->HoverGuide(base);
        panel_->SetGuideText(guide > 0 ? PanelMsg(guide) : "");
      }
    } else {
      // Off any base, a hint left by hovering the "Auto" button takes precedence over the general
      // picking guide.
      const std::string& hint = panel_->GetHintText();
      panel_->SetGuideText(!hint.empty() ? hint.c_str()
                                         : PanelMsg(panel_->Texts().pickGuideNothing));
    }
  }
  GetUiHost().SetCursorKind(GetTargetBase() == nullptr ? pw::kCursorNothingPicked
                                                       : pw::kCursorPicked);
}

// ---- CMissionConfirmPage

CMissionConfirmPage::CMissionConfirmPage(widget* parent, CStrategyMissionCmdCtrl* panel)
    : CStrategyPanelConfirmPage(parent, panel, kMissionConfirmLayout), panel_(panel) {}

void CMissionConfirmPage::Fill() {
  const CGundan* corps = panel_->GetCommandGundan();
  const std::int64_t gold = corps != nullptr ? corps->GetGold() : 0;
  SetValue(kGoldNow, NumToText(ShownGold(gold)));
  // The difference is taken in 64 bits and clamped for display: 500 gold at a cost of 800 shows 0,
  // not -300.
  SetValue(kGoldAfter, NumToText(ShownGold(gold - panel_->GetCost())));
  SetValue(kTerm, PanelDaysText(panel_->GetTermDays()));
  std::string details;
  if (panel_->GetBase() != nullptr)
    WrapText(PanelMsg(panel_->Texts().detailsMsg), details, survey_p::kDetailsWrap,
             survey_p::kDetailsFontSize);
  SetValue(kDetails, details.c_str());
  const GameList<CBushou*>& officers = panel_->GetOfficers();
  const CBushou* leader = officers.empty() ? nullptr : officers.front();
  const CKyoten* base = panel_->GetBase();
  // The advice depends on both the base and the leader, so -1, meaning no advice, is passed while
  // either is missing.
  Advise(leader != nullptr && base != nullptr ? panel_->AdviceMsg(base, leader) : -1);
}

// ---- CStrategyMissionCmdCtrl

CStrategyMissionCmdCtrl::CStrategyMissionCmdCtrl(widget* parent,
                                                 const survey_p::MissionTexts& texts)
    : CStrategyPanelWizardCmdCtrl(parent, texts.command, texts.typeId), texts_(texts) {}

void CStrategyMissionCmdCtrl::Initialize() {
  SetMapInput(std::make_unique<CMissionMapPicker>(this));
  CStrategyBaseWizardCmdCtrl::Initialize();
}

bool CStrategyMissionCmdCtrl::OnWizardFrame() {
  // firstUpdate_ turns true once the first frame has been handled, and later frames return here.
  // It is set before the check, so the command is tested only once per opening even if it quits.
  if (firstUpdate_ || IsUnavailable()) return true;
  firstUpdate_ = true;
  if (CWizardProgressBar* bar = GetProgressBar()) bar->SetAutoButtonEnabled(!IsRecommended());
  const CommandRefusal check = CheckAvailable(GetCommandGundan());
  if (check.IsAvailable()) return true;
  Quit(check.Text());
  return false;
}

bool CStrategyMissionCmdCtrl::CanActivate() {
  const CGundan* corps = GetCommandGundan();
  // targets_ is refilled even when the command is then refused; the refusal text becomes the
  // disabled reason.
  CollectTargets(corps, targets_);
  const CommandRefusal check = CheckAvailable(corps);
  if (check.IsAvailable()) return true;
  SetDisabledReason(check.Text().c_str());
  return false;
}

void CStrategyMissionCmdCtrl::OnActivate() {
  ClearRequest();
  firstUpdate_ = false;
  if (CWizardProgressBar* bar = GetProgressBar()) {
    WizardBarDesc desc;
    desc.captions = {"Base", "Assigned", "", ""};
    desc.pageCount = 3;
    // texts_ is a reference member, so the table the derived command passes in must outlive the
    // panel.
    desc.icon = texts_.barIcon;
    desc.owner = this;
    desc.fieldMask = texts_.barFieldMask;
    desc.autoShown = true;
    bar->Setup(desc);
    bar->SetNumber2(GetCost());
    bar->SetCurrentStep(pw::kTargetStep);
    // The button stays off until OnWizardFrame enables it, which it does only if the command has
    // not yet been marked as recommended.
    bar->SetAutoButtonEnabled(false);
  }
  CollectTargets(GetCommandGundan(), targets_);
  if (!IsUnavailable()) SetTopBarCommandState(survey_p::kTopBarState);
  CStrategyPanelWizardCmdCtrl::OnActivate();
}

void CStrategyMissionCmdCtrl::OnDeactivate() {
  // This must run while candidates_ still lists the officers whose words were filled for the
  // officer page.
  ClearCandidateListWords();
  GetMapMarkerState().candidates.clear();
  CStrategyBaseWizardCmdCtrl::OnDeactivate();
}

void CStrategyMissionCmdCtrl::OpenTargetStep() {
  // Remembers the base chosen earlier, so that SetBase can tell picking it again from a real
  // change.
  previousBase_ = request_.target;
  ActivateMapInput(pw::kTargetStep);
}

void CStrategyMissionCmdCtrl::OpenOfficerStep() {
  if (request_.target == nullptr) return;
  candidates_.clear();
  CountIdleBushouOfGundan(GetCommandGundan(), &candidates_, 0);
  // Nearer officers first; among equally near ones the sharper.
  SetMissionTripDays(request_.target, candidates_);
  // The less important key is sorted first, so the second sort has to keep equal entries in order.
  // Officers with (days, intellect) of (3, 80), (3, 90) and (2, 50) end as (2, 50), (3, 90), (3,
  // 80).
  SortBushouByIntellect(candidates_);
  SortBushouByTravelDays(candidates_);
  OpenOfficerPage(candidates_, 1, survey_p::kOfficerListLayout, texts_.officerGuide);
  BushouColumnContext().destination = request_.target;
}

void CStrategyMissionCmdCtrl::OpenConfirmPage() {
  auto* page = new CMissionConfirmPage(GetParent(), this);
  page->Initialize();
  SetPage(page);
}

void CStrategyMissionCmdCtrl::Execute() { Confirm(GetCommandGundan(), request_); }

CommandRefusal CStrategyMissionCmdCtrl::PrepareNext() {
  // The order just given may have changed which bases qualify, so the list is collected afresh
  // before the next survey.
  CollectTargets(GetCommandGundan(), targets_);
  return CheckAvailable(GetCommandGundan());
}

void CStrategyMissionCmdCtrl::RefreshBarForNext() {
  if (CWizardProgressBar* bar = GetProgressBar()) {
    bar->SetGoldText(-1, 0);
    bar->SetNumber2(GetCost());
  }
}

void CStrategyMissionCmdCtrl::OnAuto() {
  CGundan* corps = GetCommandGundan();
  CBushou* speaker = PanelSpeaker(corps);
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  // The question names both the speaker and the clan's lord, so both must exist before the
  // arguments are built.
  if (speaker == nullptr || clan == nullptr || clan->GetDaimyou() == nullptr || !IsStepOpen())
    return;
  const MsgArg args[] = {MsgArg::Of(speaker), MsgArg::Of(clan->GetDaimyou())};
  if (GetSimPresentation().Ask(texts_.recommendQuestion, args, 0) != 1) return;
  GameList<CKyoten*> planned;
  Plan(corps, &planned);
  // Begun only when something was planned, and matched by EndAutoRun below under the same
  // condition; the two tests must stay alike.
  if (!planned.empty()) BeginAutoRun();
  if (planned.empty()) {
    Speak(PanelSpeakerMsg(corps, texts_.recommendNone));
  } else if (planned.size() == 1) {
    Speak(PanelSpeakerMsg(corps, texts_.recommendOne, {MsgArg::Of(planned.front())}));
  } else {
    // With several bases the message names only the front one, so the random order decides which
    // base is mentioned beside the count.
    SortKyotenByRandomKey(planned);
    Speak(PanelSpeakerMsg(
        corps, texts_.recommendSeveral,
        {MsgArg::Of(planned.front()), MsgArg::Number(static_cast<std::int32_t>(planned.size()))}));
  }
  if (!planned.empty()) {
    const std::vector<CKyoten*> marked(planned.begin(), planned.end());
    ShowBaseMarkers(marked);
    EndAutoRun();
  }
  // Reached even when nothing was planned: the recommendation counts as used and the wizard goes
  // to its done step either way.
  SetRecommended();
  SetStep(pw::kDoneStep);
  UpdateBarButtons();
  DeactivateMapInput();
  LeaveStep();
}

void CStrategyMissionCmdCtrl::OnAutoEnter() {
  const CWizardProgressBar* bar = GetProgressBar();
  // Before the first frame has run, the "Auto" button's state is not settled, so no hint is chosen
  // from it yet.
  if (GetStep() != pw::kTargetStep || IsReady() || !firstUpdate_) {
    SetHintText("");
    return;
  }
  const bool lit = bar != nullptr && bar->IsAutoButtonEnabled();
  SetHintText(PanelMsg(lit ? texts_.hintRecommended : texts_.hint));
}

void CStrategyMissionCmdCtrl::OnAutoLeave() { SetHintText(""); }

bool CStrategyMissionCmdCtrl::IsMapCandidate(const CEntityRef& entity, bool report) {
  const CMapObject* object = entity.GetMapObject();
  const CKyoten* base =
      object != nullptr && object->IsKyoten() ? static_cast<const CKyoten*>(object) : nullptr;
  // An object that is not a base reaches CheckTarget as null, which leaves the refusal and its
  // wording to the derived command.
  const CommandRefusal check = CheckTarget(GetCommandGundan(), base);
  if (check.IsAvailable()) return true;
  if (report) SetGuideText(check.Text().c_str());
  return false;
}

void CStrategyMissionCmdCtrl::SetBase(CKyoten* base) {
  if (CGameViewScreen* view = CGameViewScreen::Current()) {
    // A copy of the camera: reading the zoom level leaves the live camera alone.
    const CMapCameraController camera = view->GetActiveCamera();
    // Level 5 and above ignores the pick and leaves the request and step as they were; level 4
    // goes on.
    if (camera.GetZoomLevel() >= survey_p::kFarthestZoomLevel) return;
  }
  request_.target = base;
  CWizardProgressBar* bar = GetProgressBar();
  if (bar != nullptr) {
    CEntityRef ref;
    ref.SetKyoten(base);
    bar->SetStepTarget(pw::kTargetStep, ref);
  }
  // The officers survive only when the same base is picked again from the confirmation step. Going
  // back from there and choosing A again keeps them; choosing B clears them along with their entry
  // on the bar.
  if (GetStep() != pw::kConfirmStep || base != previousBase_) {
    request_.officers.clear();
    if (bar != nullptr) bar->ClearStep(pw::kOfficerStep);
  }
  previousBase_ = nullptr;
  // Advancing comes last because opening the officer step reads request_.target and gives up if it
  // is null.
  AdvanceStep();
}

void CStrategyMissionCmdCtrl::SetOfficers(const GameList<CBushou*>& officers) {
  request_.officers = officers;
  if (CWizardProgressBar* bar = GetProgressBar(); bar != nullptr && !officers.empty()) {
    CEntityRef ref;
    ref.SetBushou(officers.front());
    bar->SetStepTarget(pw::kOfficerStep, ref);
    bar->SetCaption(
        PanelMsg(survey_p::kOfficerCaptionMsg, {MsgArg::Number(officers.front()->GetChiryaku())}),
        pw::kOfficerStep);
  }
  // The words are reset through candidates_, so this has to come before the list is emptied.
  ClearCandidateListWords();
  candidates_.clear();
  AdvanceStep();
}

std::int32_t CStrategyMissionCmdCtrl::GetTermDays() const {
  const CKyoten* base = request_.target;
  const CBushou* leader = request_.officers.empty() ? nullptr : request_.officers.front();
  // Without a base or a leader the term is 0, which PanelDaysText shows as an empty text.
  if (base == nullptr || leader == nullptr) return 0;
  return GetChousaDays(nullptr, base, leader);
}

void CStrategyMissionCmdCtrl::ClearRequest() {
  request_.target = nullptr;
  request_.officers.clear();
  previousBase_ = nullptr;
}

void CStrategyMissionCmdCtrl::ClearCandidateListWords() {
  // Sets the upper ten bits to ones, the cleared state, and keeps the lower six: 0x0005 becomes
  // 0xFFC5. Going through uint16_t keeps a negative value's sign bits out of the OR.
  for (CBushou* officer : candidates_)
    if (officer != nullptr)
      officer->revealMask =
          static_cast<std::int16_t>(static_cast<std::uint16_t>(officer->revealMask) | 0xFFC0u);
}
