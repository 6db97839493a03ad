// The diplomacy budget panel, its map picker and its officer page.
#include "game/screens/command/panels/diplomacy/gaikou_yosan_cmd_ctrl.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "game/ai/diplomacy/attitude.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/gaikou_work.h"
#include "game/command/diplomacy/gaikou_orders.h"
#include "game/command/list_orders.h"
#include "game/core/param_table.h"
#include "game/map/view/map_camera.h"
#include "game/map/view/map_object_effects.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/panels/diplomacy/gaikou_yosan_page.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/command/panels/panel_wizard.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/dialogs/screen_layout.h"
#include "game/ui/shared/shinyou_panels.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/bushou_list_layouts.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/turn/player_view.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace gyp = gaikou_yosan_panel;
namespace sw = strategy_wizard;

namespace {

// Pairs a CheckTarget result with the guide message that explains it. The rows are found by their
// reason and not by position, so their order is free.
struct YosanGuideRow {
  GaikouYosanTarget reason;
  std::int32_t msgId;
};
// The array length is fixed, so a new reason needs both a row and a larger count; a reason without
// a row gets the "nothing" text from GaikouYosanGuideMsg. The kValid row is there for direct
// callers of that function: IsValidTarget handles a valid result itself, because that message
// takes the clan as an argument.
constexpr std::array<YosanGuideRow, 9> kYosanGuideRows = {{
    {GaikouYosanTarget::kValid, gyp::kGuideValid},
    {GaikouYosanTarget::kNoTarget, gyp::kGuideNothing},
    {GaikouYosanTarget::kNotDealtWith, 18129},
    {GaikouYosanTarget::kVassalOfOther, 18135},
    {GaikouYosanTarget::kSevered, 18130},
    {GaikouYosanTarget::kNoOfficer, 18134},
    {GaikouYosanTarget::kNoGold, 18131},
    {GaikouYosanTarget::kPlayerVassal, 18301},
    {GaikouYosanTarget::kRivalLeader, 18465},
}};
// Shown from the press on a valid target until the next Refresh sets the hover cursor again.
constexpr std::int32_t kYosanPressCursor = 2;

void PlayYosanSound(std::int32_t id) { GetUiHost().PlaySe(id, 0, sw::kSoundMode); }

// Counts the unfinished budget orders in the live registry, skipping null entries, and gives 0
// when there is no registry. The count knows nothing of the choice still open on the page;
// UpdateBudgetBar corrects for that.
std::int32_t CountBudgetOrders() {
  const CMeireiManager* registry = GetMeireiManager();
  if (registry == nullptr) return 0;
  const auto& orders = registry->LiveOrders();
  return static_cast<std::int32_t>(
      std::count_if(orders.begin(), orders.end(), [](const CMeirei* o) {
        return o != nullptr && !o->IsFinished() && o->GetKind() == CMeireiGaikouYosan::kKind;
      }));
}

// Within lo..hi; when hi is below lo the two swap roles.
std::int32_t LimitYosanPage(std::int32_t v, std::int32_t lo, std::int32_t hi) {
  // std::clamp requires lo <= hi, which a small screen can break. With a height of 400 and a top
  // bar of 50 the vertical limits are 50 + 141 = 191 and 400 - 303 = 97, so the range becomes
  // 97..191.
  if (hi < lo) std::swap(lo, hi);
  return std::clamp(v, lo, hi);
}

}  // namespace

// Looks the reason up row by row and falls back to the "nothing under the cursor" text when no row
// matches, so the caller gets a usable message id for any value.
std::int32_t GaikouYosanGuideMsg(GaikouYosanTarget reason) {
  for (const YosanGuideRow& row : kYosanGuideRows)
    if (row.reason == reason) return row.msgId;
  return gyp::kGuideNothing;
}

// Shifts the release point by the page offset, then limits each axis on its own. On a 1920 x 1080
// screen with a top bar of 60, a release at (900, 400) gives x = 664, which lies within 5..1443,
// and y = 102, which is raised to the lower limit 60 + 141 = 201.
CPoint GaikouYosanPagePosition(std::int32_t x, std::int32_t y, std::int32_t screenWidth,
                               std::int32_t screenHeight, std::int32_t topBarHeight) {
  return CPoint(
      LimitYosanPage(x - gyp::kPageOffsetX, gyp::kPageMinX, screenWidth - gyp::kPageRightMargin),
      LimitYosanPage(y - gyp::kPageOffsetY, topBarHeight + gyp::kPageTopBarGap,
                     screenHeight - gyp::kPageBottomMargin));
}

// The list is emptied before the world is looked up, so a caller without a world gets no
// candidates instead of the previous ones.
void CollectGaikouYosanMapTargets(const CGaikouYosanCommand& command, std::vector<CKyoten*>& out) {
  out.clear();
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  // Starts empty and is handed to CheckTarget by reference for the whole loop, so an answer found
  // for one base can serve the next. It must stay outside the loop, and it is local so that a
  // later refill asks afresh.
  std::optional<bool> playerHasIdleOfficer;
  for (CKyoten* base : world->GetKyotenList())
    if (command.CheckTarget(base, playerHasIdleOfficer) == GaikouYosanTarget::kValid)
      out.push_back(base);
}

// ---- CGaikouYosanMapPicker

CGaikouYosanMapPicker::CGaikouYosanMapPicker(CStrategyGaikouYosanCmdCtrl* panel)
    : CStrategyWizardMapInput(panel), panel_(panel) {}

// A press only changes the cursor; the pick itself happens on release. The target tested here is
// the one the last Refresh stored, so no hit test is made at this point.
void CGaikouYosanMapPicker::OnLButtonDown(const input_event& event) {
  static_cast<void>(event);
  if (!IsActive() || GetMode() != gyp::kMapStep || !IsOwnerReady()) return;
  if (GetTargetMapObject() != nullptr) GetUiHost().SetCursorKind(kYosanPressCursor);
}

// Acts on the target stored by Refresh, not on the event's position; the position only decides
// where the page opens. A release with no stored target, such as over a refused base, gives the
// refusal sound and leaves the map step running.
void CGaikouYosanMapPicker::OnLButtonUp(const input_event& event) {
  if (!IsActive() || GetMode() != gyp::kMapStep || !IsOwnerReady()) return;
  if (CMapObject* target = GetTargetMapObject()) {
    PlayYosanSound(panel_wizard::kPickedSound);
    // The target is let go before the panel is told, because OnTargetPicked may switch this map
    // input off. The local pointer keeps the object for the call.
    static_cast<void>(ReleaseTarget());
    panel_->OnTargetPicked(target, event.x, event.y);
  } else {
    PlayYosanSound(panel_wizard::kRefusedSound);
  }
}

// Rebuilds the hover state from nothing: the old target is dropped, the candidates are collected
// and marked again, and only then is the object under the pointer tested. The two button handlers
// rely on the target left here.
void CGaikouYosanMapPicker::Refresh() {
  CGameViewScreen* view = CGameViewScreen::Current();
  if (!IsActive() || GetMode() != gyp::kMapStep || view == nullptr) return;
  static_cast<void>(ReleaseTarget());
  // The base the view shows under the pointer, by its building, its plate or its marker (a
  // fort draws no building of its own), as the other map picks read it. Only the base where
  // the clan's lord stands is a target (CheckTarget): another base of the clan shows the
  // command's guide and a click on it is refused.
  CMapObject* under = view->GetHoveredKyoten();
  // A reference to the shared marker state, so refilling it also replaces what the map markers
  // read. The panel clears the same list when a page opens and when the command is deactivated.
  std::vector<CKyoten*>& valid = GetMapMarkerState().candidates;
  CollectGaikouYosanMapTargets(panel_->Command(), valid);
  if (CMapObjectEffects* effects = GetMapObjectEffects())
    for (CKyoten* base : valid) effects->Show(base, 0);
  // While the map or an object is dragged the frame ends with no target, since the old one was
  // released above. The marks are already refreshed, and the guide text and cursor stay as they
  // were.
  if (view->IsPanDragging() || view->IsObjectDragging()) return;
  // IsValidTarget also writes the guide text, so a refused object explains itself here although it
  // does not become the target.
  if (under == nullptr)
    panel_->SetGuideText(PanelMsg(gyp::kGuideNothing));
  else if (panel_->IsValidTarget(under, true))
    SetTargetMapObject(under);
  view->Host().SetSubject(nullptr, nullptr, nullptr, nullptr);
  GetUiHost().SetCursorKind(GetTargetMapObject() != nullptr ? panel_wizard::kCursorPicked
                                                            : panel_wizard::kCursorNothingPicked);
}

// ---- CGaikouYosanBushouPage

CGaikouYosanBushouPage::CGaikouYosanBushouPage(widget* parent, CStrategyGaikouYosanCmdCtrl* panel)
    : CStrategySelBushouWidget(parent, panel, 1, 1, true, true), panel_(panel) {}

// The items were stored as CBushou pointers by OpenOfficerList, which makes this cast valid. The
// call retires this very page while its callback still runs, which works because a retired page is
// destroyed later. An empty selection changes nothing and leaves the list open.
void CGaikouYosanBushouPage::OnPicked(const std::vector<void*>& selection) {
  if (!selection.empty()) panel_->SetPendingOfficer(static_cast<CBushou*>(selection.front()));
}

// ---- CStrategyGaikouYosanCmdCtrl

CStrategyGaikouYosanCmdCtrl::CStrategyGaikouYosanCmdCtrl(widget* parent)
    : CStrategyBaseWizardCmdCtrl(parent, gyp::kCommand, gyp::kTypeId) {}

CStrategyGaikouYosanCmdCtrl::~CStrategyGaikouYosanCmdCtrl() = default;

// The legend and the map input are made before the base class initializes. The legend starts
// hidden and is shown by ShowMapStep.
void CStrategyGaikouYosanCmdCtrl::Initialize() {
  trustLegend_ = new CGaikouShinyouPanel(GetParent(), GetGaikouShinyouPanelRect());
  trustLegend_->Initialize();
  trustLegend_->SetHidden(true);
  SetMapInput(std::make_unique<CGaikouYosanMapPicker>(this));
  CStrategyBaseWizardCmdCtrl::Initialize();
}

// Closing only moves the pages to the retired list, and no further Update will empty it, so they
// are destroyed here at once. The legend is a child of the panel's parent and not of the panel, so
// it is destroyed explicitly too.
void CStrategyGaikouYosanCmdCtrl::Finalize() {
  ClosePages();
  DestroyRetiredPages();
  DestroyWidget(trustLegend_);
  trustLegend_ = nullptr;
  CStrategyBaseWizardCmdCtrl::Finalize();
}

// Runs the base update, destroys the pages retired since the last one, and then ends the command
// once the step is the exit or the quit step and neither the map input nor a page is in use.
void CStrategyGaikouYosanCmdCtrl::Update() {
  // Read before the base update, so a state that was pending at the start of this update holds the
  // exit back until a later one, even if the base update settles it.
  const bool pending = PollState() != 0;
  CStrategyBaseWizardCmdCtrl::Update();
  DestroyRetiredPages();
  if (pending || !IsRunning() || IsMapInputActive() || GetPage() != nullptr) return;
  if (GetStep() == gyp::kExitStep || GetStep() == gyp::kQuitStep) {
    ClosePages();
    command_.Close();
    // The step returns to the map step before the other command opens; otherwise this exit branch
    // would still match on a later update.
    SetStep(gyp::kMapStep);
    OpenCommandInCurrentScene(0);
  }
}

// Two things are needed: the command's own check must pass and there must be a command corps,
// whose gold and officers the later steps use. On failure the check's text is stored as the
// disabled reason.
bool CStrategyGaikouYosanCmdCtrl::CanActivate() {
  const CommandRefusal check = command_.CheckAvailable();
  if (check.IsAvailable() && GetCommandGundan() != nullptr) return true;
  SetDisabledReason(check.Text().c_str());
  return false;
}

// Drops any choice left from an earlier run, sets up the bar, and fills in its amounts before the
// base class activates. When the command is unavailable the bar is still prepared, but the top bar
// state and the map step are left alone.
void CStrategyGaikouYosanCmdCtrl::OnActivate() {
  command_.Close();
  if (CWizardProgressBar* bar = GetProgressBar()) {
    WizardBarDesc desc;
    desc.pageCount = 1;
    desc.singleStep = true;
    desc.icon = gyp::kBarIcon;
    desc.owner = this;
    desc.fieldMask = gyp::kBarFieldMask;
    bar->Setup(desc);
    bar->SetCurrentStep(gyp::kMapStep);
  }
  UpdateBudgetBar();
  if (!IsUnavailable()) SetTopBarCommandState(gyp::kTopBarState);
  CStrategyBaseWizardCmdCtrl::OnActivate();
  if (!IsUnavailable()) OpenStepPage(gyp::kMapStep);
}

// The pages are only retired here, so their destruction waits for the next Update or for Finalize.
// The candidates are shared marker state and would stay on the map if they were not cleared.
void CStrategyGaikouYosanCmdCtrl::OnDeactivate() {
  ClosePages();
  command_.Close();
  GetMapMarkerState().candidates.clear();
  if (trustLegend_ != nullptr) trustLegend_->SetHidden(true);
  CStrategyBaseWizardCmdCtrl::OnDeactivate();
  SyncTopBarCommandState();
}

void CStrategyGaikouYosanCmdCtrl::OnBack() {
  // Backing out drops the open choice: nothing was paid for it.
  if (IsStepOpen()) {
    ClosePages();
    command_.Close();
  }
  CStrategyBaseWizardCmdCtrl::OnBack();
}

// Undoes one level at a time, innermost first: the officer list closes back to the budget page,
// the budget page back to the map step, and from the map step the command finishes.
void CStrategyGaikouYosanCmdCtrl::StepBack() {
  if (!IsStepOpen()) return;
  if (officerPage_ != nullptr) {
    PlayYosanSound(gyp::kCloseSound);
    CloseOfficerList();
  } else if (mainPage_ != nullptr) {
    PlayYosanSound(gyp::kCloseSound);
    // Cancel makes the pending envoy the standing one again, so the Confirm that follows has no
    // change to carry out and serves to close the page and reopen the map step.
    mainPage_->Cancel();
    Confirm();
  } else {
    PlayYosanSound(gyp::kFinishSound);
    OnFinish();
  }
}

void CStrategyGaikouYosanCmdCtrl::OnReturnToConfirm() {
  if (IsStepOpen() && officerPage_ != nullptr) CloseOfficerList();
}

void CStrategyGaikouYosanCmdCtrl::SetGuideText(const char* text) {
  if (IsUnavailable()) return;
  // The HUD's own part: the page's buttons report a leave while the HUD is torn down too.
  if (auto* bar = static_cast<CWizardProgressBar*>(GetMainHud().Part(HudSlot::kWizardBar)))
    bar->ShowGuideText(text);
}

void CStrategyGaikouYosanCmdCtrl::OpenStepPage(std::int32_t step) {
  if (step == gyp::kMapStep) ShowMapStep();
}

void CStrategyGaikouYosanCmdCtrl::ShowMapStep() {
  if (trustLegend_ != nullptr) trustLegend_->SetHidden(false);
  if (GetPage() != nullptr) return;
  // The bar buttons are a bit mask indexed by button number, so this leaves just the finish
  // button.
  SetBarButtons(1u << sw::kFinish);
  if (!IsMapInputActive()) ActivateMapInput(gyp::kMapStep);
}

void CStrategyGaikouYosanCmdCtrl::UpdateBarButtons() {
  SetBarButtons(GetPage() == nullptr ? 1u << sw::kFinish : 0u);
  if (GetPage() != nullptr) GetPage()->RefreshControls();
}

// The return value rests on CheckTarget alone. The checks on the object and its clan affect only
// the text, because the valid message names the clan and needs a usable record; without one the
// "nothing" text is shown instead.
bool CStrategyGaikouYosanCmdCtrl::IsValidTarget(const CMapObject* object, bool show) {
  const GaikouYosanTarget reason = command_.CheckTarget(object);
  if (show) {
    const CSeiryoku* clan = object != nullptr ? object->GetSeiryoku() : nullptr;
    if (reason == GaikouYosanTarget::kValid && IsActiveMapObject(object) && IsValidRecord(clan))
      SetGuideText(PanelMsg(gyp::kGuideValid, {MsgArg::Of(clan)}));
    else
      SetGuideText(PanelMsg(reason == GaikouYosanTarget::kValid ? gyp::kGuideNothing
                                                                : GaikouYosanGuideMsg(reason)));
  }
  return reason == GaikouYosanTarget::kValid;
}

// Moves from the map step to the budget page. An early return leaves the map step as it was,
// because nothing is hidden or switched off until the command has accepted the target.
void CStrategyGaikouYosanCmdCtrl::OnTargetPicked(CMapObject* object, std::int32_t x,
                                                 std::int32_t y) {
  CGameViewScreen* view = CGameViewScreen::Current();
  if (view != nullptr) {
    // A copy of the camera: reading the zoom level leaves the live camera alone.
    const CMapCameraController camera = view->GetActiveCamera();
    if (camera.GetZoomLevel() == gyp::kNoPickZoomLevel) return;
  }
  // Must come before the page is created: the page's Initialize reads the target, its clan and
  // both envoys from the command.
  if (!command_.PickTarget(object)) return;
  if (trustLegend_ != nullptr) trustLegend_->SetHidden(true);
  DeactivateMapInput();
  GetMapMarkerState().candidates.clear();
  HideHudInfoTray();
  const CSize screen = GetUiHost().GetScreenSize();
  const CPoint at = GaikouYosanPagePosition(x, y, screen.cx, screen.cy, TopBarHeight());
  mainPage_ = new CSelectGaikouYosanWidget(GetParent(), this, at.x, at.y);
  mainPage_->Initialize();
  SetPage(mainPage_);
  PageTransition(true, true);
  SetBarButtons(0);
  UpdateBudgetBar();
}

// Builds the list from the free officers at the corps's bases plus the envoy already serving this
// clan, sorts it, and lays the list page over the hidden budget page. It returns without changing
// anything if the page, the target, either clan or the corps is not usable.
void CStrategyGaikouYosanCmdCtrl::OpenOfficerList() {
  CSeiryoku* clan = command_.GetTargetClan();
  CSeiryoku* player = GetPlayerSeiryoku();
  CGundan* corps = GetCommandGundan();
  if (mainPage_ == nullptr || !IsActiveMapObject(command_.GetTarget()) || !IsValidRecord(clan) ||
      !IsValidRecord(player) || !IsValidRecord(corps))
    return;
  const CMeireiGaikouYosan* order = FindBudgetOrder(clan);
  // The envoy of the running order is preselected, not the pending one, so reopening the list
  // after choosing somebody else still marks the standing envoy.
  CBushou* preselected = order != nullptr ? order->GetLeader() : nullptr;
  if (!IsValidRecord(preselected)) preselected = nullptr;
  GameList<CBushou*> candidates;
  for (const CKyoten* base : corps->MemberBases())
    if (base != nullptr) CollectObjectsAt(base, &candidates, 0);
  // The serving envoy may be absent from the collected officers, and he has to be listed to be
  // kept or chosen again. The search keeps him from appearing twice.
  if (preselected != nullptr &&
      std::find(candidates.begin(), candidates.end(), preselected) == candidates.end())
    candidates.push_back(preselected);
  // Stable passes, each keeping the previous order among equals: the final order is by the
  // projected trust gain, then intellect, the envoy trait, the id.
  candidates.sort([](const CBushou* a, const CBushou* b) { return a->GetIndex() < b->GetIndex(); });
  SortBushouAsEnvoys(candidates);
  const std::int32_t attitude = static_cast<std::int32_t>(GetAttitudeToPlayer(clan));
  const std::int32_t now = GetFriendship(clan, player);
  // The friendship now is the same for all candidates, so it shifts the values without changing
  // the order. From 40, an officer leading to 60 gains 20 and comes before one leading to 55, who
  // gains 15.
  const auto gain = [&](const CBushou* g) {
    return CalcFriendshipAfterWork(clan, player, g, attitude, true) - now;
  };
  candidates.sort([&](const CBushou* a, const CBushou* b) { return gain(a) > gain(b); });

  // Hidden and not retired, so the budget page keeps its state and CloseOfficerList can show it
  // again.
  mainPage_->SetHidden(true);
  officerPage_ = new CGaikouYosanBushouPage(GetParent(), this);
  officerPage_->SetTransitionState(strategy_wizard_page::kStateNext);
  officerPage_->Initialize();
  const std::vector<void*> items(candidates.begin(), candidates.end());
  std::vector<void*> chosen;
  if (preselected != nullptr) chosen.push_back(preselected);
  officerPage_->SetItems(GetBushouListLayout(gyp::kOfficerListLayout), items, chosen, false);
  SetPage(officerPage_);
  PageTransition(true, true);
  SetBarButtons(1u << sw::kReturnToConfirm);
  SetGuideText(PanelMsg(gyp::kGuideOfficers));
}

void CStrategyGaikouYosanCmdCtrl::CloseOfficerList() {
  if (officerPage_ == nullptr) return;
  SetGuideText("");
  // Retiring the current page also clears the current page pointer, so the budget page has to be
  // set after this call.
  RetirePage(officerPage_);
  officerPage_ = nullptr;
  SetPage(mainPage_);
  if (mainPage_ != nullptr) mainPage_->SetHidden(false);
  SetBarButtons(0);
  UpdateBudgetBar();
}

// Takes the officer page's choice, or null to relieve the envoy. The list is closed before the
// command is asked, and the budget page is refreshed only if the command accepts.
void CStrategyGaikouYosanCmdCtrl::SetPendingOfficer(CBushou* officer) {
  // Has to be read before CloseOfficerList, which resets officerPage_. It keeps a refusal that did
  // not come from the list from opening one.
  const bool fromList = officerPage_ != nullptr;
  CloseOfficerList();
  if (!command_.SetPendingOfficer(officer)) {
    // A development officer the player would not let go: the list again.
    if (fromList && officer != nullptr && officer->IsKaihatsuBushou()) OpenOfficerList();
    return;
  }
  if (mainPage_ != nullptr) {
    mainPage_->RefreshInfo();
    mainPage_->RefreshButtons();
  }
  UpdateBudgetBar();
}

void CStrategyGaikouYosanCmdCtrl::RevertPendingCost() { command_.RevertPending(); }

// Also the way back after a cancel. The pages must be closed before ShowMapStep, which does not
// start the map input while a page is set, and the bar is updated last so that it shows the state
// after the command's Confirm.
void CStrategyGaikouYosanCmdCtrl::Confirm() {
  command_.Confirm();
  ClosePages();
  if (CGameViewScreen* view = CGameViewScreen::Current()) view->SetInfoPanelsVisible(true);
  ShowMapStep();
  UpdateBudgetBar();
}

void CStrategyGaikouYosanCmdCtrl::UpdateBudgetBar() {
  CWizardProgressBar* bar = GetProgressBar();
  if (bar == nullptr) return;
  const CGundan* corps = GetCommandGundan();
  if (IsValidRecord(corps))
    bar->SetGoldText(corps->GetGold() - command_.GetPendingCost(), 0);
  else
    bar->SetGoldText(-1, 0);
  // Starts from the orders that really run and applies the open choice. With 3 running, relieving
  // an envoy shows the cost of 2 and a first appointment that of 4; replacing one envoy by another
  // stays at 3, as neither condition holds.
  std::int32_t running = CountBudgetOrders();
  if (command_.GetStandingAgent() != nullptr && command_.GetPendingAgent() == nullptr) --running;
  if (command_.GetStandingAgent() == nullptr && command_.GetPendingAgent() != nullptr) ++running;
  bar->SetMonthlyCostText(running * GetMonthlyCost());
  if (IsValidRecord(corps)) bar->SetIncomeText(0);
}

std::int32_t CStrategyGaikouYosanCmdCtrl::GetMonthlyCost() const {
  return GetParam(ParamId::GAIKOU_H07_WORK_MONEY);
}

// Accepts null, so callers need not check whether a page is open. The current page pointer is
// cleared only if it is this page, and the caller must reset its own member, which would dangle
// after the next update.
void CStrategyGaikouYosanCmdCtrl::RetirePage(CStrategyWizardPage* page) {
  if (page == nullptr) return;
  if (GetPage() == page) SetPage(nullptr);
  page->SetHidden(true);
  retired_.push_back(page);
}

void CStrategyGaikouYosanCmdCtrl::DestroyRetiredPages() {
  // Swapped into a local list first, so a page retired while these are being destroyed goes into
  // the emptied member and not into the list being walked.
  std::vector<CStrategyWizardPage*> pages;
  pages.swap(retired_);
  for (CStrategyWizardPage* page : pages) DestroyWidget(page);
}

// Resetting both members makes a second call harmless: null is ignored, so no page enters the
// retired list twice and none is destroyed twice.
void CStrategyGaikouYosanCmdCtrl::ClosePages() {
  RetirePage(officerPage_);
  RetirePage(mainPage_);
  officerPage_ = nullptr;
  mainPage_ = nullptr;
}
