// The road building panel, its map pick, its officer and confirmation pages.
#include "game/screens/command/panels/domestic/kaidou_cmd_ctrl.h"

#include <algorithm>
#include <string>

#include "game/ai/plan/road_planner.h"
#include "game/command/command_workers.h"
#include "game/command/domestic/kaidou_candidates.h"
#include "game/command/domestic/work_rates.h"
#include "game/command/order_frame.h"
#include "game/core/param_table.h"
#include "game/map/view/map_camera.h"
#include "game/resource/text_format.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/panels/confirm_sheet.h"
#include "game/screens/command/panels/domestic/henkou_confirm_page.h"
#include "game/screens/command/panels/domestic/kaidou_select_info.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/core/ui_host.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/bushou_list_layouts.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/kaidou.h"
#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/player_view.h"

namespace kdp = kaidou_panel;
namespace cs = confirm_sheet;
namespace pw = panel_wizard;

namespace {

constexpr dialog_part kKaidouConfirmParts[] = {
    cs::Band({178, 132, 412, 56}),
    cs::Band({178, 200, 412, 52}),
    cs::Band({178, 264, 412, 56}),
    cs::Divider({182, 154, 404, 2}),
    cs::Divider({182, 222, 404, 2}),
    cs::Divider({182, 286, 404, 2}),
    cs::Picture(panel_values::kWorkerIcon, {286, 163, 20, 20}),
    cs::Picture(panel_values::kGoldIcon, {236, 228, 20, 20}),
};
// In the order of CKaidouConfirmPage::Value, then the captions.
constexpr PanelValueLabel kKaidouConfirmLabels[] = {
    cs::Now({310, 163, 30, 20}),
    cs::After({428, 163, 30, 20}),
    cs::Now({260, 228, 80, 20}),
    cs::After({428, 228, 80, 20}),
    cs::Now({359, 295, 50, 20}),
    cs::Caption("Labor", {182, 134, 40, 20}),
    cs::Caption("Gold", {182, 202, 40, 20}),
    cs::Caption("Term", {182, 266, 40, 20}),
};
// The labour and gold rows compare two values. The term row has one and needs no arrow.
constexpr AnimatedPictureLayout kKaidouConfirmArrows[] = {cs::Arrow({363, 164, 42, 20}),
                                                          cs::Arrow({363, 229, 42, 20})};
constexpr PanelPageLayout kKaidouConfirmSheet{kKaidouConfirmParts, kKaidouConfirmArrows,
                                              kKaidouConfirmLabels};
constexpr std::int32_t kKaidouMaxShownDays = 9999;

// Compares pointers, so it finds this very road object. The search is linear.
bool KaidouListed(const GameList<CKaidou*>& list, const CKaidou* road) {
  return std::find(list.begin(), list.end(), road) != list.end();
}

void PlayKaidouSound(std::int32_t id) { GetUiHost().PlaySe(id, 0, pw::kSoundMode); }

// Wraps the roads as entity references, the form CalcSeibiDays takes, and keeps their order.
GameList<CEntityRef> KaidouRoadRefs(const GameList<CKaidou*>& roads) {
  GameList<CEntityRef> refs;
  for (CKaidou* road : roads) {
    CEntityRef& ref = refs.emplace_back();
    ref.SetKaidou(road);
  }
  return refs;
}

}  // namespace

// Finds the message for the road under the cursor. The selection's lists are read as stages of a
// filter, from the last back to the first: the latest stage that still holds the road tells which
// test stopped it. A road in NotUnderWork but not in NotExcluded gets kGuideHostileNear, one only
// in InReach gets kGuideUnderWork. The order of the tests therefore matters. A null road gives 0,
// no message.
std::int32_t KaidouHoverGuide(const CRoadSelection& selection, const CKaidou* road) {
  if (road == nullptr) return 0;
  if (KaidouListed(selection.Buildable(), road)) return kdp::kGuidePickable;
  // The limits of the whole selection come before the road's own reasons. Once the road limit is
  // reached, a road that is also out of reach reports the limit.
  if (selection.CountDistinctRoads() >= CRoadSelection::GetRoadLimit()) return kdp::kGuideLimit;
  if (selection.CannotAffordOneMoreStep()) return kdp::kGuideCannotAfford;
  if (KaidouListed(selection.NotExcluded(), road)) return kdp::kGuideNoOfficer;
  if (KaidouListed(selection.NotUnderWork(), road)) return kdp::kGuideHostileNear;
  if (KaidouListed(selection.InReach(), road)) return kdp::kGuideUnderWork;
  // Either of the two closed flags is enough.
  if ((road->GetFlags() & (CKaidou::kClosedFlag | CKaidou::kClosedForGoodFlag)) != 0)
    return kdp::kGuideNoRoad;
  return kdp::kGuideOutOfReach;
}

// ---- CKaidouMapPicker ----------------------------------------------------------------------

CKaidouMapPicker::CKaidouMapPicker(CStrategyKaidouCmdCtrl* panel)
    : CStrategyWizardMapInput(panel), panel_(panel) {}

// The event's position is not used. The click takes the target that the last Refresh stored, so
// what is picked is the road the cursor and guide text pointed at.
void CKaidouMapPicker::OnLButtonUp(const input_event& event) {
  static_cast<void>(event);
  if (!IsActive() || GetMode() != pw::kTargetStep || !IsOwnerReady()) return;
  if (CKaidou* road = GetTargetRoad()) {
    PlayKaidouSound(pw::kPickedSound);
    // The first end of the road serves as the node of the step.
    panel_->PickRoad(road->ends[0], road);
  } else {
    PlayKaidouSound(pw::kRefusedSound);
  }
}

// Finds the road under the cursor, keeps it as target only if it can be picked, and sets the guide
// text and cursor to match.
void CKaidouMapPicker::Refresh() {
  if (!IsActive() || GetMode() != pw::kTargetStep) return;
  CGameViewScreen* view = CGameViewScreen::Current();
  // During a drag the target, text and cursor stay as they were.
  if (view == nullptr || view->IsPanDragging() || view->IsObjectDragging()) return;
  // Cleared before the tests, so a road that fails them leaves no target and a click gets the
  // refused sound.
  SetTargetRoad(nullptr);
  // A copy of the camera: reading the zoom level leaves the live camera alone.
  const CMapCameraController camera = view->GetActiveCamera();
  // From the zoom limit upwards no road is looked up, which gives the same result as no road under
  // the cursor.
  CKaidou* road = camera.GetZoomLevel() < kdp::kPickZoomLimit
                      ? view->Tracker().Hovered().GetRaw<CKaidou>(EntityKind::Kaidou)
                      : nullptr;
  const CRoadSelection& selection = panel_->Selection();
  const std::int32_t guide = KaidouHoverGuide(selection, road);
  if (guide == kdp::kGuidePickable) SetTargetRoad(road);
  // An open modal dialog keeps the guide text unchanged, while the cursor below is still updated.
  // The road's message comes first, then the panel's hint, then the general text.
  if (GetUiHost().GetModalDepth() == 0) {
    if (guide != 0)
      panel_->SetGuideText(PanelMsg(guide));
    else if (!panel_->GetHintText().empty())
      panel_->SetGuideText(panel_->GetHintText().c_str());
    else
      panel_->SetGuideText(PanelMsg(kdp::kGuideNoRoad));
  }
  GetUiHost().SetCursorKind(GetTargetRoad() != nullptr ? pw::kCursorPicked
                                                       : pw::kCursorNothingPicked);
}

// ---- CKaidouBushouPage ---------------------------------------------------------------------

CKaidouBushouPage::CKaidouBushouPage(widget* parent, CStrategyKaidouCmdCtrl* panel)
    : CStrategySelBushouWidget(parent, panel, 1, 1, true, false), panel_(panel) {}

// The items are the CBushou pointers that OpenOfficerStep stored as void pointers, so the cast
// back must name that same type. An empty pick is dropped and the wizard stays on this step.
void CKaidouBushouPage::OnPicked(const std::vector<void*>& selection) {
  GameList<CBushou*> officers;
  for (void* item : selection) officers.push_back(static_cast<CBushou*>(item));
  if (!officers.empty()) panel_->SetOfficers(officers);
}

// ---- CKaidouConfirmPage --------------------------------------------------------------------

CKaidouConfirmPage::CKaidouConfirmPage(widget* parent, CStrategyKaidouCmdCtrl* panel)
    : CStrategyPanelConfirmPage(parent, panel, kKaidouConfirmSheet), panel_(panel) {}

// Takes the cost, worker count and days from the panel's own getters. A null corps counts as no
// workers and no gold.
void CKaidouConfirmPage::Fill() {
  const CGundan* corps = panel_->GetCommandGundan();
  const std::int32_t workers = corps != nullptr ? corps->GetFreeWorkers() : 0;
  const std::int64_t gold = corps != nullptr ? corps->GetGold() : 0;
  SetValue(kWorkersNow, NumToText(ShownWorkers(workers)));
  SetValue(kWorkersAfter, NumToText(ShownWorkers(workers - panel_->GetWorkerCount())));
  SetValue(kGoldNow, NumToText(ShownGold(gold)));
  SetValue(kGoldAfter, NumToText(ShownGold(gold - panel_->GetCost())));
  const std::int32_t term = std::clamp(panel_->GetTermDays(), 0, kKaidouMaxShownDays);
  // A term of 0, as with no officer or no road, is shown as a blank.
  SetValue(kTerm, term > 0 ? NumToText(term) : "");
  // The advice goes by the days of the first road alone, not by the term shown above. Three roads
  // at 25 days each could show a term of 75 and still bring the short-term message, which covers
  // up to 30 days.
  const std::int32_t msg = henkou_pages::TermAdviceMsg(panel_->GetDaysPerLevel());
  if (msg == henkou_pages::kShortTermMsg)
    Advise(msg, {MsgArg::Text("Roadwork")});
  else
    Advise(msg != 0 ? msg : -1);
}

// ---- CStrategyKaidouCmdCtrl ----------------------------------------------------------------

CStrategyKaidouCmdCtrl::CStrategyKaidouCmdCtrl(widget* parent)
    : CStrategyPanelWizardCmdCtrl(parent, kdp::kCommand, strategy_wizard::kTypeId) {}

CStrategyKaidouCmdCtrl::~CStrategyKaidouCmdCtrl() = default;

// The info widget is created under the panel's parent, not under the panel, so it is not hidden
// with the panel and Finalize destroys it explicitly. Without a parent info_ stays null, which is
// why its uses are guarded.
void CStrategyKaidouCmdCtrl::Initialize() {
  if (GetParent() != nullptr) {
    const layout_rect place = GetKaidouInfoRect(GetUiHost().GetScreenSize().cy);
    info_ = new CKaidouSelectInfo(GetParent(), place.x, place.y);
    info_->Initialize();
    info_->SetHidden(true);
  }
  SetHidden(true);
  SetMapInput(std::make_unique<CKaidouMapPicker>(this));
  CStrategyBaseWizardCmdCtrl::Initialize();
}

void CStrategyKaidouCmdCtrl::Finalize() {
  if (info_ != nullptr) {
    CKaidouSelectInfo* info = info_;
    // The member is cleared before the widget is destroyed, so code reached during the destruction
    // finds null and not a dying widget.
    info_ = nullptr;
    DestroyWidget(info);
  }
  CStrategyBaseWizardCmdCtrl::Finalize();
}

// Gives the selection the present corps first, because the check works on the selection. The
// refusal's text becomes the reason shown for the disabled command.
bool CStrategyKaidouCmdCtrl::CanActivate() {
  selection_.SetCorps(GetCommandGundan());
  const CommandRefusal refusal = CheckRoadCommand(selection_);
  if (refusal.IsRefused()) SetDisabledReason(refusal.Text().c_str());
  return refusal.IsAvailable();
}

// Charged by level step, not by road. Three steps at a parameter of 200 cost 600, even if two of
// them belong to one road.
std::int32_t CStrategyKaidouCmdCtrl::GetCost() const {
  return selection_.CountLevelSteps() * GetParam(ParamId::KAIDOU_COST);
}

std::int32_t CStrategyKaidouCmdCtrl::GetWorkerCount() const {
  return GetCommandWorkerCount(kdp::kCommand, nullptr, 0);
}

// Days for all the requested roads with the first officer, or 0 while either is missing. It reads
// the request, so it has no value until OnNext and SetOfficers have filled that.
std::int32_t CStrategyKaidouCmdCtrl::GetTermDays() const {
  if (request_.officers.empty() || request_.roads.empty()) return 0;
  const GameList<CEntityRef> roads = KaidouRoadRefs(request_.roads);
  return CalcSeibiDays(request_.officers.front(), nullptr, &roads);
}

// The same calculation as GetTermDays with a list of just the first road. The confirmation page
// bases its advice on it.
std::int32_t CStrategyKaidouCmdCtrl::GetDaysPerLevel() const {
  if (request_.officers.empty() || request_.roads.empty()) return 0;
  GameList<CKaidou*> first;
  first.push_back(request_.roads.front());
  const GameList<CEntityRef> roads = KaidouRoadRefs(first);
  return CalcSeibiDays(request_.officers.front(), nullptr, &roads);
}

// Returns 0 for a null road and -1 for a road that is not in the selection, so a caller must tell
// both from a real level.
std::int32_t CStrategyKaidouCmdCtrl::GetTargetLevel(const CKaidou* road) const {
  if (road == nullptr) return 0;
  const std::int32_t i = selection_.FindStep(road);
  return i < 0 ? -1 : selection_.GetStep(i).targetLevel;
}

// Starts from an empty request and selection, and sets up the bar and road marks before the base
// class activates. The pick priorities must follow the base call, which resets them.
void CStrategyKaidouCmdCtrl::OnActivate() {
  ClearRequest();
  // Lets OnWizardFrame run its check once more for this activation.
  tested_ = false;
  selection_.SetCorps(GetCommandGundan());
  if (CWizardProgressBar* bar = GetProgressBar()) {
    WizardBarDesc desc;
    desc.captions = {"Target Roads", "Assigned", "", ""};
    desc.pageCount = kdp::kBarPageCount;
    desc.icon = kdp::kBarIcon;
    desc.owner = this;
    desc.fieldMask = kdp::kBarFieldMask;
    desc.autoShown = true;
    bar->Setup(desc);
    bar->SetNumber2(0);
    bar->SetNumber1(GetWorkerCount());
    bar->SetCurrentStep(pw::kTargetStep);
  }
  if (CKaidouMarkSet* marks = CKaidouMarkSet::Get()) marks->SetPanelOverride(this);
  if (!IsUnavailable()) SetTopBarCommandState(kdp::kTopBarState);
  CStrategyPanelWizardCmdCtrl::OnActivate();
  if (CGameViewScreen* view = CGameViewScreen::Current()) {
    // A road under the cursor comes first, before the facility and the map point there (the
    // base's reset put every category back to its default).
    view->Host().SetPickPriority(info_host::kRoadCategory, kdp::kRoadPickPriority);
    view->Host().SetPickPriority(info_host::kFacilityCategory, kdp::kFacilityPickPriority);
    view->Host().SetPickPriority(info_host::kNetworkCategory, kdp::kNetworkPickPriority);
    view->SetInfoPanelsVisible(true);
  }
}

void CStrategyKaidouCmdCtrl::OnDeactivate() {
  if (CKaidouMarkSet* marks = CKaidouMarkSet::Get(); marks != nullptr) {
    // Only the panel's own override is removed, so one that another panel has set meanwhile stays.
    if (marks->PanelOverride() == this) marks->SetPanelOverride(nullptr);
    marks->Clear();
  }
  if (info_ != nullptr) {
    info_->ClearLabels();
    info_->SetHidden(true);
  }
  CStrategyBaseWizardCmdCtrl::OnDeactivate();
  SyncTopBarCommandState();
}

// The map step has no page, so a null page selects its button set.
std::int32_t CStrategyKaidouCmdCtrl::GetButtonState() {
  if (GetPage() == nullptr) return kdp::kMapStepButtons;
  return CStrategyPanelWizardCmdCtrl::GetButtonState();
}

// The base sets the buttons first, then the "next" button of the map step is overruled. It needs
// at least one road and enough gold for all steps: with a cost of 600, 600 gold enables it and 599
// does not.
void CStrategyKaidouCmdCtrl::UpdateBarButtons() {
  CStrategyBaseWizardCmdCtrl::UpdateBarButtons();
  if (GetStep() == pw::kTargetStep && IsBarButtonShown(strategy_wizard::kNext)) {
    const CGundan* corps = GetCommandGundan();
    SetBarButtonEnabled(strategy_wizard::kNext, selection_.CountDistinctRoads() > 0 &&
                                                    corps != nullptr &&
                                                    corps->GetGold() >= GetCost());
  }
}

// Brings the marks, the info labels, the cost on the bar and the "next" button in line with the
// selection. Call it after each change of the selection.
void CStrategyKaidouCmdCtrl::ShowSelection() {
  if (CKaidouMarkSet* marks = CKaidouMarkSet::Get()) {
    // The marks are rebuilt from nothing, so a road taken out of the selection loses its mark.
    // AddUnique keeps a road with several steps to one mark.
    marks->Clear();
    for (std::int32_t i = 0; i < selection_.GetStepCount(); ++i)
      marks->AddUnique(selection_.GetStep(i).road);
  }
  if (info_ != nullptr) info_->ShowRoads(selection_);
  if (CWizardProgressBar* bar = GetProgressBar()) bar->SetNumber2(GetCost());
  if (GetStep() == pw::kTargetStep && IsBarButtonShown(strategy_wizard::kNext)) UpdateBarButtons();
}

// Checks the command once per activation and quits with the reason if it is refused. It returns
// false only in that case, true means the wizard may go on.
bool CStrategyKaidouCmdCtrl::OnWizardFrame() {
  if (tested_ || IsUnavailable()) return true;
  tested_ = true;
  const CommandRefusal refusal = CheckRoadCommand(selection_);
  if (refusal.IsAvailable()) return true;
  Quit(refusal.Text());
  return false;
}

void CStrategyKaidouCmdCtrl::OpenTargetStep() {
  if (CWizardProgressBar* bar = GetProgressBar()) bar->SetCurrentStep(pw::kTargetStep);
  selection_.SaveCopy();
  // The candidates are refreshed before the selection is shown and the map input starts, because
  // the picker's hover messages read the selection's lists.
  RefreshRoadCandidates(selection_);
  if (info_ != nullptr) {
    info_->SetMode(kaidou_select_info::Mode::kRoad);
    info_->SetHidden(false);
  }
  ShowSelection();
  ActivateMapInput(pw::kTargetStep);
}

void CStrategyKaidouCmdCtrl::PickRoad(CMapNode* node, CKaidou* road) {
  ToggleRoadStep(selection_, node, road);
  ShowSelection();
}

// On the map step this turns the selection into the request before moving on. Other steps go
// straight to the base class.
void CStrategyKaidouCmdCtrl::OnNext() {
  if (GetStep() != pw::kTargetStep) {
    CStrategyPanelWizardCmdCtrl::OnNext();
    return;
  }
  request_.roads.clear();
  selection_.BuildRoadList(request_.roads);
  // Without a road the wizard stays on the map step.
  if (request_.roads.empty()) return;
  request_.cost = GetCost();
  // An officer chosen earlier is dropped, since the candidates depend on the selected roads. The
  // officer step on the bar is cleared for the same reason.
  request_.officers.clear();
  if (CWizardProgressBar* bar = GetProgressBar()) {
    CEntityRef ref;
    ref.SetKaidou(request_.roads.front());
    bar->SetStepTarget(pw::kTargetStep, ref);
    bar->ClearStep(pw::kOfficerStep);
  }
  // Execute restores this copy before it issues the order.
  selection_.SaveCopy();
  CStrategyBaseWizardCmdCtrl::OnNext();
}

// Offers the officers found for the first road who are stationed at one of the selection's bases.
// With no roads or no candidates it returns without opening a page.
void CStrategyKaidouCmdCtrl::OpenOfficerStep() {
  if (info_ != nullptr) info_->SetHidden(true);
  if (request_.roads.empty()) return;
  GameList<CBushou*> found;
  CountSeibiBushou(GetCommandGundan(), nullptr, request_.roads.front(), &found, 0, nullptr);
  std::vector<CBushou*> candidates;
  for (CBushou* officer : found)
    if (selection_.IsSelectionBase(officer->GetLocationKyoten())) candidates.push_back(officer);
  // Highest GetSeiji value first. The stable sort keeps officers with equal values in the order
  // they were found.
  std::stable_sort(candidates.begin(), candidates.end(), [](const CBushou* a, const CBushou* b) {
    return a->GetSeiji() > b->GetSeiji();
  });
  if (candidates.empty()) return;
  auto* page = new CKaidouBushouPage(GetParent(), this);
  page->Initialize();
  const std::vector<void*> items(candidates.begin(), candidates.end());
  // Officers already in the request are passed as chosen, so they show as picked if the step is
  // opened again.
  const std::vector<void*> chosen(request_.officers.begin(), request_.officers.end());
  page->SetItems(GetBushouListLayout(kdp::kOfficerListLayout), items, chosen, false);
  SetPage(page);
  SetGuideText(PanelMsg(kdp::kGuideOfficer));
}

// Stores the officers, puts the first one and his GetSeiji value on the bar, then advances. The
// bar is skipped for an empty list because front() needs an element.
void CStrategyKaidouCmdCtrl::SetOfficers(const GameList<CBushou*>& officers) {
  request_.officers = officers;
  if (CWizardProgressBar* bar = GetProgressBar(); bar != nullptr && !officers.empty()) {
    CEntityRef ref;
    ref.SetBushou(officers.front());
    bar->SetStepTarget(pw::kOfficerStep, ref);
    bar->SetCaption(PanelMsg(kdp::kOfficerCaption, {MsgArg::Number(officers.front()->GetSeiji())}),
                    pw::kOfficerStep);
  }
  AdvanceStep();
}

void CStrategyKaidouCmdCtrl::OpenConfirmPage() {
  if (info_ != nullptr) info_->SetHidden(true);
  auto* page = new CKaidouConfirmPage(GetParent(), this);
  page->Initialize();
  SetPage(page);
}

// The selection goes back to its saved copy, but the order is built from request_, which OnNext
// and SetOfficers have filled.
void CStrategyKaidouCmdCtrl::Execute() {
  selection_.RestoreCopy();
  IssueRoadOrder(request_, 1);
  if (CWizardProgressBar* bar = GetProgressBar()) {
    bar->SetGoldText(-1, 0);
    bar->SetWorkerText(-1);
  }
}

// Empties the selection and its labels before the check, so the result speaks for a fresh order
// and not for the one just given.
CommandRefusal CStrategyKaidouCmdCtrl::PrepareNext() {
  selection_.Clear();
  if (info_ != nullptr) info_->ClearLabels();
  return CheckRoadCommand(selection_);
}

void CStrategyKaidouCmdCtrl::RefreshBarForNext() {
  if (CWizardProgressBar* bar = GetProgressBar()) {
    // The cost is 0 because PrepareNext has emptied the selection. The worker count does not
    // depend on the selection and is read again.
    bar->SetNumber2(0);
    bar->SetNumber1(GetWorkerCount());
  }
}

void CStrategyKaidouCmdCtrl::ClearRequest() {
  request_.Clear();
  selection_.Clear();
  if (CKaidouMarkSet* marks = CKaidouMarkSet::Get()) marks->Clear();
}

// Lets the planner choose and raise roads for the corps after the player agrees, reports the
// result, marks the roads and ends the step. It needs a speaker, a clan with a GetDaimyou officer
// and an open step, and any answer but 1 leaves everything as it was.
void CStrategyKaidouCmdCtrl::OnAuto() {
  CGundan* corps = GetCommandGundan();
  CBushou* speaker = PanelSpeaker(corps);
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (speaker == nullptr || clan == nullptr || clan->GetDaimyou() == nullptr || !IsStepOpen())
    return;
  const MsgArg args[] = {MsgArg::Of(speaker), MsgArg::Of(clan->GetDaimyou())};
  if (GetSimPresentation().Ask(kdp::kRecommendQuestion, args, 0) != 1) return;
  if (info_ != nullptr) info_->SetHidden(true);
  GameList<CKaidou*> raised;
  AiPlanKaidou(corps, &raised, 1);
  // Begun only when the planner returned roads, and matched by EndAutoRun under the same condition
  // below. The two tests must stay alike.
  if (!raised.empty()) BeginAutoRun();
  std::string report;
  if (raised.empty()) {
    report = PanelSpeakerMsg(corps, kdp::kRecommendNone);
  } else {
    // Sorted by index so that the report names the road with the lowest index. For three roads it
    // gives the two ends of that road and the number 3, for one road just the ends.
    raised.sort([](const CKaidou* a, const CKaidou* b) { return a->GetIndex() < b->GetIndex(); });
    const CKaidou* first = raised.front();
    const MsgArg ends[] = {MsgArg::Text(first->GetEndName(0)), MsgArg::Text(first->GetEndName(1))};
    report = raised.size() == 1
                 ? PanelSpeakerMsg(corps, kdp::kRecommendOne, {ends[0], ends[1]})
                 : PanelSpeakerMsg(corps, kdp::kRecommendSeveral,
                                   {ends[0], ends[1],
                                    MsgArg::Number(static_cast<std::int32_t>(raised.size()))});
  }
  Speak(report);
  if (!raised.empty()) {
    std::vector<MapPoint> points;
    for (const CKaidou* road : raised) points.push_back(road->GetPoint());
    ShowPointMarkers(points);
    EndAutoRun();
  }
  // Reached with or without roads raised: the wizard goes to its done step, the bar's buttons go
  // away and the map takes no more picks before the step is left.
  SetStep(pw::kDoneStep);
  SetBarButtons(0);
  DeactivateMapInput();
  LeaveStep();
}
