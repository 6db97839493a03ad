// The fortify panel, its map input and its officer and summary pages.
#include "game/screens/command/panels/strategy/setsuei_cmd_ctrl.h"

#include <algorithm>
#include <string>

#include "game/ai/plan/camp_planner.h"
#include "game/command/command_workers.h"
#include "game/command/domestic/kaidou_candidates.h"
#include "game/core/param_table.h"
#include "game/map/overlay/map_object_marker.h"
#include "game/map/overlay/map_overlay_set.h"
#include "game/map/view/map_camera.h"
#include "game/map/view/map_object_effects.h"
#include "game/resource/text_format.h"
#include "game/screens/command/panels/domestic/kaidou_select_info.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_frame.h"
#include "game/world/bases/kyoten.h"
#include "game/world/columns/bushou_column_context.h"
#include "game/world/columns/bushou_columns_status.h"
#include "game/world/columns/bushou_list_layouts.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/player_view.h"
#include "game/world/world_accessors.h"

namespace stp = setsuei_panel;
namespace pw = panel_wizard;

namespace {

// The markers: a point not clickable, a clickable one, the hovered clickable one.
MarkerFlags SetsueiMarkerFlags(bool clickable, bool hovered) {
  return {.selected = clickable, .current = false, .highlight = clickable && hovered};
}

// The one fortify panel: the officer list's Term column (list mode 7) reads its plan.
CStrategySetsueiCmdCtrl* g_setsueiCommand = nullptr;

// The officer list's Term column: the days the officer alone needs for the plan's level steps.
std::int32_t SetsueiTermOfOfficer(const CBushou& officer, const CWorldRecord*, const CMapObject*,
                                  std::int32_t, std::int32_t) {
  // A list of one makes CalcSeibiItemDays give the time for this officer working alone. At 10 days
  // a step and three targets the column shows 30; without a panel, or before OnNext has filled the
  // targets, it shows 0.
  GameList<CBushou*> alone;
  alone.push_back(const_cast<CBushou*>(&officer));
  const std::int32_t steps =
      g_setsueiCommand != nullptr
          ? static_cast<std::int32_t>(g_setsueiCommand->GetRequest().targets.size())
          : 0;
  return CalcSeibiItemDays(alone, false) * steps;
}

// CountSeibiBushou is used here for the list it fills; its count is dropped. Both the click on a
// key point and the officer step get their officers through this function, so they apply the same
// conditions.
std::vector<CBushou*> SetsueiWorkers(const CGundan* corps, const CMapGraphElement* point) {
  GameList<CBushou*> officers;
  CountSeibiBushou(corps, point, nullptr, &officers, 0, nullptr);
  return {officers.begin(), officers.end()};
}

}  // namespace

// Goes through every vertex of the graph, not only the clickable ones, so refused points are drawn
// too, without selection or highlight. The clickable span must be sorted by address, as the binary
// search relies on it. The result counts the markers for which DrawAt reported success.
std::int32_t DrawSetsueiKeyPointMarkers(CMapObjectMarker& marker,
                                        std::span<const CMapGraphElement* const> clickable,
                                        const CMapGraphElement* hovered) {
  std::int32_t added = 0;
  ObjectArray<CMapGraphVertex>& points = CMapGraph::GetInstance().NodeVertices();
  for (std::uint32_t i = 0; i < points.Size(); ++i) {
    const CMapGraphVertex* point = points.Get(i);
    if (point == nullptr) continue;
    const bool shown = std::binary_search(clickable.begin(), clickable.end(), point);
    added +=
        marker.DrawAt(*point, SetsueiMarkerFlags(shown, shown && point == hovered), true) ? 1 : 0;
  }
  return added;
}

// Both limits are inclusive: exactly kShortDays still gives the short advice. Zero, which
// GetDaysPerStep returns while no officer is chosen, gives -1 and not the short advice.
std::int32_t SetsueiAdviceMsg(std::int32_t daysPerStep) {
  if (daysPerStep <= 0) return -1;
  if (daysPerStep <= stp::kShortDays) return stp::kAdviceShort;
  if (daysPerStep <= stp::kMiddleDays) return stp::kAdviceMiddle;
  return stp::kAdviceLong;
}

// ---- CSetsueiMapInput

CSetsueiMapInput::CSetsueiMapInput(CStrategySetsueiCmdCtrl* panel)
    : CStrategyWizardMapInput(panel), panel_(panel) {}

// Acts on the site that Refresh stored last and ignores the event's position. The refusal sound
// therefore covers an empty spot as well as a key point that cannot be clicked now.
void CSetsueiMapInput::OnLButtonUp(const input_event& event) {
  static_cast<void>(event);
  if (GetMode() < 0 || !IsOwnerReady()) return;
  CMapGraphElement* point = GetTargetSite();
  GetUiHost().PlaySe(point != nullptr ? pw::kPickedSound : pw::kRefusedSound, 0, pw::kSoundMode);
  if (point != nullptr) panel_->ClickKeyPoint(point);
}

// The target is cleared first and set again only for a clickable hovered point, so a point the
// cursor has left cannot be picked by the next click. The guide and the cursor are chosen last
// because both depend on that target.
void CSetsueiMapInput::Refresh() {
  if (GetMode() < 0) return;
  SetTargetSite(nullptr);
  CGameViewScreen* view = CGameViewScreen::Current();
  CMapGraphElement* hovered = nullptr;
  if (view != nullptr) {
    view->Host().MarkDirty();
    view->SuppressNodeMarkers();
    // A copy of the camera: reading the zoom level leaves the live camera alone.
    const CMapCameraController camera = view->GetActiveCamera();
    // From this zoom level on, hovered stays null: nothing can be picked and the guide is the one
    // for no point, while the markers are still drawn.
    if (camera.GetZoomLevel() < stp::kPickZoomLimit)
      hovered = view->Host().Current().GetNetworkElementRaw();
  }
  if (CMapOverlaySet* overlays = GetMapOverlaySet())
    DrawSetsueiKeyPointMarkers(overlays->Marker(), panel_->SortedClickable(), hovered);
  if (view == nullptr) return;
  if (hovered != nullptr && panel_->IsClickable(hovered)) SetTargetSite(hovered);
  if (panel_->GetPanelState() == strategy_cmd_ctrl::kNone && GetMode() == 0)
    panel_->SetGuideText(PanelMsg(panel_->PlanningGuide(hovered, GetTargetSite() != nullptr)));
  GetUiHost().SetCursorKind(GetTargetSite() != nullptr ? pw::kCursorPicked
                                                       : pw::kCursorNothingPicked);
}

// ---- CSetsueiSelBushouWidget

CSetsueiSelBushouWidget::CSetsueiSelBushouWidget(widget* parent, CStrategySetsueiCmdCtrl* panel)
    : CPanelBushouPickPage(parent, panel) {}

// ---- CSetsueiConfirmWidget

CSetsueiConfirmWidget::CSetsueiConfirmWidget(widget* parent, CStrategySetsueiCmdCtrl* panel)
    : CStrategyPanelConfirmPage(parent, panel, LaborGoldTermPageLayout()), panel_(panel) {}

// Shows the state before and after the order without changing anything: 50 free workers and a
// command needing 10 give 50 and 40. The cost is read from the plan, from which OnNext also took
// the request's expected cost. A null corps counts as zero workers and gold.
void CSetsueiConfirmWidget::Fill() {
  const CGundan* corps = panel_->GetCommandGundan();
  const std::int32_t workers = corps != nullptr ? corps->GetFreeWorkers() : 0;
  const std::int64_t gold = corps != nullptr ? corps->GetGold() : 0;
  SetValue(kWorkersNow, NumToText(ShownWorkers(workers)));
  SetValue(kWorkersAfter, NumToText(ShownWorkers(workers - panel_->GetWorkerCount())));
  SetValue(kGoldNow, NumToText(ShownGold(gold)));
  SetValue(kGoldAfter, NumToText(ShownGold(gold - panel_->GetPlan().GetPlanCost())));
  SetValue(kTerm, PanelDaysText(std::clamp(panel_->GetTermDays(), 0, 9999)));
  const std::int32_t advice = SetsueiAdviceMsg(panel_->GetDaysPerStep());
  // Of the advice texts, only the short one is given a word to insert.
  if (advice == stp::kAdviceShort)
    Advise(advice, {MsgArg::Text(stp::kFortifyWord)});
  else
    Advise(advice);
}

// ---- CStrategySetsueiCmdCtrl

CStrategySetsueiCmdCtrl::CStrategySetsueiCmdCtrl(widget* parent)
    : CStrategyPanelWizardCmdCtrl(parent, stp::kCommand, -1) {
  // The Term column's function is a plain function pointer without a panel argument, so it reaches
  // the plan through this global.
  g_setsueiCommand = this;
}

// The marker override points at this object and has to go before the object does. The global is
// cleared only if it still names this panel, so destroying an older panel does not detach a newer
// one.
CStrategySetsueiCmdCtrl::~CStrategySetsueiCmdCtrl() {
  ReleaseKeyPointMarkers();
  if (g_setsueiCommand == this) g_setsueiCommand = nullptr;
}

// Without a parent no info widget is created, which is why the code using info_ tests it for null.
// The widget starts hidden and appears when the target step opens.
void CStrategySetsueiCmdCtrl::Initialize() {
  if (GetParent() != nullptr) {
    const layout_rect place = GetKaidouInfoRect(GetUiHost().GetScreenSize().cy);
    info_ = new CKaidouSelectInfo(GetParent(), place.x, place.y);
    info_->Initialize();
    info_->SetMode(kaidou_select_info::Mode::kPost);
    info_->SetHidden(true);
  }
  SetMapInput(std::make_unique<CSetsueiMapInput>(this));
  CStrategyBaseWizardCmdCtrl::Initialize();
  RegisterBushouTermFunction(stp::kListMode, &SetsueiTermOfOfficer);
}

// Takes the Term function out again, so the officer list does not keep calling into a closed
// panel.
void CStrategySetsueiCmdCtrl::Finalize() {
  RegisterBushouTermFunction(stp::kListMode, nullptr);
  if (info_ != nullptr) {
    CKaidouSelectInfo* info = info_;
    // Cleared before the widget is destroyed, so nothing that runs during the destruction can
    // reach it through info_.
    info_ = nullptr;
    DestroyWidget(info);
  }
  CStrategyBaseWizardCmdCtrl::Finalize();
}

std::int32_t CStrategySetsueiCmdCtrl::CostUnit() {
  return GetParam(ParamId::H07_NAISEI_YOUSYO_COMMAND_COST);
}

std::int32_t CStrategySetsueiCmdCtrl::GetWorkerCount() const {
  return GetCommandWorkerCount(stp::kCommand, nullptr, 0);
}

// Planning does not spend gold, so the test covers the whole plan plus one more step: at 100 a
// step with two steps planned, the corps needs 300.
bool CStrategySetsueiCmdCtrl::AffordsAnotherStep() {
  const CGundan* corps = GetCommandGundan();
  return corps != nullptr && corps->GetGold() >= (plan_.CountPlannedSteps() + 1) * CostUnit();
}

// Rebuilds the four candidate lists and the clickable set from the present plan and gold, so it
// has to run after each change to the plan. Without a corps it returns early and the old lists
// stay.
void CStrategySetsueiCmdCtrl::RefreshSetsueiCandidates() {
  CGundan* corps = GetCommandGundan();
  if (corps == nullptr) return;
  plan_.RefreshAllowedBases();
  ListYoushoCandidates(corps, listA_, listB_, listC_, listD_);
  // Once another step is unaffordable or the plan has its maximum of points, only the points
  // already planned stay clickable. The player can then still change those but cannot add a new
  // one.
  if (!AffordsAnotherStep() ||
      plan_.CountPlannedPoints() >= GetParam(ParamId::SETSUEI_H07ZV_NODE_NUM_MAX)) {
    listA_.clear();
    for (const SetsueiPlanEntry& entry : plan_.Entries()) listA_.push_back(entry.keyPoint);
  }
  // A copy sorted by address, for the binary searches in IsClickable and
  // DrawSetsueiKeyPointMarkers; listA_ keeps its own order.
  clickable_.assign(listA_.begin(), listA_.end());
  std::sort(clickable_.begin(), clickable_.end());
}

bool CStrategySetsueiCmdCtrl::IsClickable(const CMapGraphElement* point) const {
  return std::binary_search(clickable_.begin(), clickable_.end(), point);
}

// The first matching reason wins, so the order matters: a plan that is full while the gold is
// short too reports the full plan. Reasons concerning the whole plan come before those of the
// hovered point, and the lists are consulted only for a point that is not clickable.
std::int32_t CStrategySetsueiCmdCtrl::PlanningGuide(const CMapGraphElement* hovered, bool target) {
  if (hovered == nullptr) return stp::kGuideNothing;
  if (target) return stp::kGuideClickable;
  if (plan_.CountPlannedPoints() >= GetParam(ParamId::SETSUEI_H07ZV_NODE_NUM_MAX))
    return stp::kGuidePlanFull;
  if (!AffordsAnotherStep()) return stp::kGuideNoGold;
  if (IsInObjectList(listD_, hovered)) return stp::kGuideNoOfficer;
  if (IsInObjectList(listC_, hovered)) return stp::kGuideWorkedOn;
  if (IsInObjectList(listB_, hovered)) return stp::kGuideNotCandidate;
  return stp::kGuideElse;
}

// Besides answering, this refreshes the candidate lists, so callers find them up to date unless
// the corps is missing or cannot pay for one step.
CommandRefusal CStrategySetsueiCmdCtrl::CanStartSetsuei() {
  const CGundan* corps = GetCommandGundan();
  if (corps == nullptr) return {CommandRefusal::kWithoutText, {}};
  // The gold has to be tested before the refresh. With an empty plan and too little gold, the
  // refresh leaves listA_ empty, and the refusal below would blame a lack of officers.
  if (corps->GetGold() < CostUnit())
    return RefuseForCorps(corps, stp::kNoGoldMsg, {MsgArg::Number(CostUnit())});
  RefreshSetsueiCandidates();
  if (listD_.empty()) return RefuseForCorps(corps, stp::kNoPointMsg);
  if (listA_.empty()) return RefuseForCorps(corps, stp::kNoOfficerMsg);
  if (corps->GetFreeWorkers() < GetWorkerCount())
    return RefuseForCorps(corps, stp::kNoWorkersMsg, {MsgArg::Number(GetWorkerCount())});
  return {};
}

bool CStrategySetsueiCmdCtrl::CanActivate() {
  const CommandRefusal check = CanStartSetsuei();
  if (check.IsAvailable()) return true;
  SetDisabledReason(check.Text().c_str());
  return false;
}

// Clears the old request and plan before anything is shown, then sets up the bar, lets the base
// activate, and finally hooks the panel into the map markers.
void CStrategySetsueiCmdCtrl::OnActivate() {
  ClearRequest();
  if (CWizardProgressBar* bar = GetProgressBar()) {
    WizardBarDesc desc;
    desc.captions = {"Target", "Assigned", nullptr, nullptr};
    desc.pageCount = stp::kBarPageCount;
    desc.icon = stp::kBarIcon;
    desc.owner = this;
    desc.fieldMask = stp::kBarFieldMask;
    desc.autoShown = true;
    bar->Setup(desc);
    bar->SetNumber2(0);
    bar->SetNumber1(GetWorkerCount());
    bar->SetCurrentStep(pw::kTargetStep);
  }
  if (!IsUnavailable()) SetTopBarCommandState(stp::kTopBarState);
  CStrategyPanelWizardCmdCtrl::OnActivate();
  // Automatic planning is offered only while its help flag is unset; OnAuto sets the flag once it
  // has run.
  if (CWizardProgressBar* bar = GetProgressBar()) {
    const CGameState* state = GetGameState();
    bar->SetAutoButtonEnabled(state != nullptr && !state->TestHelpFlag(stp::kAutoUsedHelpBit));
  }
  // From here on the marker layer can ask FindNodeClass for the planned levels. OnDeactivate and
  // the destructor both withdraw the override.
  if (CMapOverlaySet* overlays = GetMapOverlaySet()) overlays->Marker().SetOverride(this);
}

// A negative level means the node is not in the plan; the result is then false and nodeClass is
// left untouched. The output pointer may be null when only the answer matters.
bool CStrategySetsueiCmdCtrl::FindNodeClass(const CMapNode& node, std::int32_t* nodeClass) const {
  const std::int32_t level = plan_.GetPlannedLevel(&node);
  if (level < 0) return false;
  if (nodeClass != nullptr) *nodeClass = level;
  return true;
}

// Withdraws the override only if it is this panel's own, so calling it twice, or after another
// object took over, does no harm.
void CStrategySetsueiCmdCtrl::ReleaseKeyPointMarkers() {
  if (CMapOverlaySet* overlays = GetMapOverlaySet();
      overlays != nullptr && overlays->Marker().Override() == this)
    overlays->Marker().SetOverride(nullptr);
}

void CStrategySetsueiCmdCtrl::OnDeactivate() {
  ReleaseKeyPointMarkers();
  SetPostsShown(false);
  CStrategyBaseWizardCmdCtrl::OnDeactivate();
  SyncTopBarCommandState();
}

bool CStrategySetsueiCmdCtrl::OnWizardFrame() {
  // The availability check runs once per request, on the first frame. The flag is set before the
  // check, so a refusal that quits the panel is not raised again on the next frame.
  if (!IsUnavailable() && request_.firstCheckDone == 0) {
    request_.firstCheckDone = 1;
    const CommandRefusal check = CanStartSetsuei();
    if (check.IsRefused()) {
      Quit(check.Text());
      return false;
    }
  }
  return GetPage() == nullptr;
}

// Either sign is enough: the wizard's own step or the bar's current one. LayoutBarButtons and
// OnNext use this to decide whether the plan, rather than a page, governs the Next button.
bool CStrategySetsueiCmdCtrl::IsPlanningStepShown() const {
  const CWizardProgressBar* bar = GetProgressBar();
  return GetStep() == pw::kTargetStep || (bar != nullptr && bar->GetCurrentStep() == 0);
}

// Each row pairs a point's present level with its planned one, while the total counts level steps,
// not points: one point raised by two levels and another by one give two rows and a total of 3.
void CStrategySetsueiCmdCtrl::ShowPlannedPosts() {
  if (info_ == nullptr) return;
  std::vector<KaidouInfoRow> rows;
  for (const SetsueiPlanEntry& entry : plan_.Entries())
    rows.push_back(
        {GetElementNodeName(entry.keyPoint), GetKeyPointLevel(entry.keyPoint), entry.plannedLevel});
  info_->ShowRows(plan_.CountPlannedSteps(), rows);
}

// The rows are rebuilt before the widget is shown, so it does not appear with an earlier plan.
void CStrategySetsueiCmdCtrl::SetPostsShown(bool shown) {
  if (info_ == nullptr) return;
  if (shown) ShowPlannedPosts();
  info_->SetHidden(!shown);
}

void CStrategySetsueiCmdCtrl::OpenTargetStep() {
  if (CWizardProgressBar* bar = GetProgressBar()) bar->SetCurrentStep(pw::kTargetStep);
  SetPostsShown(true);
  // Keeps the plan as it was on entering the step, so that OnReturnToConfirm can drop the changes
  // made here. The candidates are refreshed before the map input starts because it draws and picks
  // from them.
  plan_.SaveBackup();
  RefreshSetsueiCandidates();
  ActivateMapInput(pw::kTargetStep);
  // While automatic planning is unused, its button is open on a first pass and closed when the
  // player comes back from the confirmation. Once it has been used, the button is left alone here.
  const CGameState* state = GetGameState();
  if (CWizardProgressBar* bar = GetProgressBar();
      bar != nullptr && state != nullptr && !state->TestHelpFlag(stp::kAutoUsedHelpBit))
    bar->SetAutoButtonEnabled(!IsAtOpenConfirmStep());
}

// The plan decides what the click does, from the corps' gold and the officers available for that
// point. Everything after it is derived from the changed plan: candidates, the cost on the bar,
// the Next button and the list of posts.
void CStrategySetsueiCmdCtrl::ClickKeyPoint(CMapGraphElement* keyPoint) {
  const CGundan* corps = GetCommandGundan();
  if (corps == nullptr || keyPoint == nullptr) return;
  plan_.Click(keyPoint, corps->GetGold(), SetsueiWorkers(corps, keyPoint));
  RefreshSetsueiCandidates();
  if (CWizardProgressBar* bar = GetProgressBar()) bar->SetNumber2(plan_.GetPlanCost());
  LayoutBarButtons();
  ShowPlannedPosts();
  // The tray of whatever was picked before would cover the plan.
  HideHudInfoTray();
  if (CMapObjectEffects* effects = GetMapObjectEffects()) {
    const MapEffectEntity at{keyPoint->mapPoint, {}, 0};
    effects->PlayMarkerBurst(&at, EffectSubjectKind::kEntityPoint);
  }
}

// Runs after the base layout to override its Next button during planning: at least one point must
// be planned and the gold must cover the cost, equality included. In the other steps the base's
// choice stands.
void CStrategySetsueiCmdCtrl::LayoutBarButtons() {
  CStrategyBaseWizardCmdCtrl::LayoutBarButtons();
  if (!IsPlanningStepShown()) return;
  const CGundan* corps = GetCommandGundan();
  SetBarButtonEnabled(strategy_wizard::kNext, plan_.CountPlannedPoints() > 0 && corps != nullptr &&
                                                  corps->GetGold() >= plan_.GetPlanCost());
}

// A page whose transition state is 0 is treated like no page at all, so the planning buttons
// remain.
std::int32_t CStrategySetsueiCmdCtrl::GetButtonState() {
  const CStrategyWizardPage* page = GetPage();
  if (page == nullptr || page->GetTransitionState() == 0) return setsuei_panel::kPlanningButtons;
  return CStrategyPanelWizardCmdCtrl::GetButtonState();
}

// On the planning step this turns the plan into a request: the targets for the order and the cost
// that Execute later checks against the gold. Other steps go straight to the base.
void CStrategySetsueiCmdCtrl::OnNext() {
  if (!IsPlanningStepShown()) {
    CStrategyPanelWizardCmdCtrl::OnNext();
    return;
  }
  request_.targets = plan_.BuildTargets();
  request_.expectedCost = plan_.GetPlanCost();
  if (CWizardProgressBar* bar = GetProgressBar(); bar != nullptr && !request_.targets.empty()) {
    CEntityRef ref;
    // The bar has room for one target per step, so the first one stands for the whole plan.
    ref.SetMapNetworkElement(request_.targets.front());
    bar->SetStepTarget(pw::kTargetStep, ref);
    bar->SetAutoButtonEnabled(false);
  }
  // The officers were chosen for the previous targets and may not reach the new ones, so each
  // accepted plan starts with no officers.
  officers_.clear();
  request_.officers.clear();
  if (CWizardProgressBar* bar = GetProgressBar()) bar->ClearStep(pw::kOfficerStep);
  // The accepted plan becomes the new backup; without this, a later return to the confirmation
  // would restore the plan from before these changes.
  plan_.SaveBackup();
  CStrategyBaseWizardCmdCtrl::OnNext();
}

void CStrategySetsueiCmdCtrl::OpenOfficerStep() {
  SetPostsShown(false);
  if (request_.targets.empty()) return;
  // The officers are gathered for the first target only; the filter below then checks their base
  // against the whole plan. If nobody is left, no page is opened.
  std::vector<CBushou*> candidates = SetsueiWorkers(GetCommandGundan(), request_.targets.front());
  // Only officers whose base reaches every planned key point are offered.
  std::erase_if(candidates, [this](const CBushou* officer) {
    const CMapObject* place = officer->GetLocationObject();
    return !plan_.IsAllowedBase(IsActiveMapObject(place) ? AsKyoten(place) : nullptr);
  });
  if (candidates.empty()) return;
  std::stable_sort(candidates.begin(), candidates.end(), [](const CBushou* a, const CBushou* b) {
    return a->GetSeiji() > b->GetSeiji();
  });
  // SetsueiTermOfOfficer is registered for this list mode, so the mode is set before the rows are
  // handed to the page.
  BushouColumnContext().list_mode = stp::kListMode;
  auto* page = new CSetsueiSelBushouWidget(GetParent(), this);
  page->SetTransitionState(strategy_wizard_page::kStateNext);
  page->Initialize();
  const std::vector<void*> items(candidates.begin(), candidates.end());
  // Empty right after planning, because OnNext cleared it; when the step is reopened later, the
  // earlier choice is marked again.
  const std::vector<void*> chosen(officers_.begin(), officers_.end());
  page->SetItems(GetBushouListLayout(stp::kOfficerLayout), items, chosen, true);
  SetPage(page);
  SetGuideText(PanelMsg(stp::kGuideOfficer));
}

void CStrategySetsueiCmdCtrl::SetOfficers(const GameList<CBushou*>& officers) {
  // The caller may pass officers_ itself, in which case there is nothing to copy. The request gets
  // its own copy in either case, since the order is issued from the request.
  if (&officers != &officers_) officers_ = officers;
  request_.officers.assign(officers_.begin(), officers_.end());
  CBushou* first = officers_.empty() ? nullptr : officers_.front();
  if (CWizardProgressBar* bar = GetProgressBar(); bar != nullptr && first != nullptr) {
    CEntityRef ref;
    ref.SetBushou(first);
    bar->SetStepTarget(pw::kOfficerStep, ref);
    bar->SetCaption(PanelMsg(stp::kOfficerCaption, {MsgArg::Number(first->GetSeiji())}),
                    pw::kOfficerStep);
  }
  AdvanceStep();
}

void CStrategySetsueiCmdCtrl::OpenConfirmPage() {
  auto* page = new CSetsueiConfirmWidget(GetParent(), this);
  page->Initialize();
  SetPage(page);
}

// Zero without officers, so CalcSeibiItemDays is not called with an empty list, and the term and
// the advice follow from that zero.
std::int32_t CStrategySetsueiCmdCtrl::GetDaysPerStep() const {
  return officers_.empty() ? 0 : CalcSeibiItemDays(officers_, false);
}

// The steps are worked one after another by the same group: 12 days a step with three targets make
// 36 days.
std::int32_t CStrategySetsueiCmdCtrl::GetTermDays() const {
  return GetDaysPerStep() * static_cast<std::int32_t>(request_.targets.size());
}

void CStrategySetsueiCmdCtrl::Execute() {
  const CGundan* corps = GetCommandGundan();
  // The order takes the gold clamped at 0 (the computer clans rely on it): the panel never
  // issues a plan its corps cannot pay.
  if (corps == nullptr || corps->GetGold() < request_.expectedCost) return;
  IssueSetsueiOrder(request_, true);
  if (CWizardProgressBar* bar = GetProgressBar()) {
    bar->SetGoldText(-1, 0);
    bar->SetWorkerText(-1);
  }
}

CommandRefusal CStrategySetsueiCmdCtrl::PrepareNext() {
  // Reset before the check, so that the gold and point limits are measured against an empty plan
  // and not the one just ordered.
  plan_.Reset();
  if (CWizardProgressBar* bar = GetProgressBar()) bar->SetNumber2(0);
  return CanStartSetsuei();
}

void CStrategySetsueiCmdCtrl::RefreshBarForNext() {
  if (CWizardProgressBar* bar = GetProgressBar()) bar->SetNumber1(GetWorkerCount());
}

// Takes back the clicks made since the last SaveBackup, so the confirmation shows the plan that
// the request was built from.
void CStrategySetsueiCmdCtrl::OnReturnToConfirm() {
  plan_.RestoreBackup();
  CStrategyBaseWizardCmdCtrl::OnReturnToConfirm();
}

// Lets the planner place the orders for the corps, reports the result through the speaker and
// closes the panel. Declining the question returns before anything has changed.
void CStrategySetsueiCmdCtrl::OnAuto() {
  CGundan* corps = GetCommandGundan();
  CBushou* speaker = PanelSpeaker(corps);
  CGameState* state = GetGameState();
  if (corps == nullptr || speaker == nullptr || state == nullptr) return;
  if (!GetSimPresentation().AskTextYesNo(PanelSpeakerMsg(corps, stp::kAutoQuestion).c_str(),
                                         speaker))
    return;
  SetPostsShown(false);
  GameList<CMapGraphElement*> placed;
  // The planner fills the list with the points it placed; its size picks the message for none, one
  // or several, the last naming the first point and the count.
  AiPlanSetsuei(corps, &placed);
  std::string text;
  if (placed.empty()) {
    text = PanelSpeakerMsg(corps, stp::kAutoNoneMsg);
  } else if (placed.size() == 1) {
    text = PanelSpeakerMsg(corps, stp::kAutoOneMsg,
                           {MsgArg::Text(GetElementNodeName(placed.front()))});
  } else {
    text = PanelSpeakerMsg(corps, stp::kAutoManyMsg,
                           {MsgArg::Text(GetElementNodeName(placed.front())),
                            MsgArg::Number(static_cast<std::int32_t>(placed.size()))});
  }
  // The same condition guards the beginning and the end of the automatic run, so the two calls
  // stay paired; with nothing placed, the message is shown outside a run.
  if (!placed.empty()) BeginAutoRun();
  GetSimPresentation().ShowBushouMessageAt(text.c_str(), speaker, nullptr);
  if (!placed.empty()) EndAutoRun();
  // Set even when nothing was placed, so one accepted run is enough to keep the button closed on
  // later openings.
  state->SetHelpFlag(stp::kAutoUsedHelpBit, true);
  // The step jumps to done before LeaveStep, so the officer and confirmation steps are passed
  // over.
  SetStep(pw::kDoneStep);
  SetControlsVisible(false);
  DeactivateMapInput();
  LeaveStep();
}

// The hint appears only on the target step, after the first check and not on a visit from the
// confirmation; otherwise the text is blanked. A disabled button still gets a hint, but a
// different one.
void CStrategySetsueiCmdCtrl::OnAutoEnter() {
  CWizardProgressBar* bar = GetProgressBar();
  if (IsAtOpenConfirmStep() || GetStep() != pw::kTargetStep || request_.firstCheckDone == 0 ||
      bar == nullptr) {
    SetHintText("");
    return;
  }
  SetHintText(PanelMsg(bar->IsAutoButtonEnabled() ? stp::kAutoHintEnabled : stp::kAutoHint));
}

void CStrategySetsueiCmdCtrl::OnAutoLeave() { SetHintText(""); }

// The lists hold pointers to map points and are emptied together with the plan.
// RefreshSetsueiCandidates returns early without a corps, so entries left here would stay
// clickable.
void CStrategySetsueiCmdCtrl::ClearRequest() {
  request_.Clear();
  officers_.clear();
  plan_.Reset();
  listA_.clear();
  clickable_.clear();
  listB_.clear();
  listC_.clear();
  listD_.clear();
}
