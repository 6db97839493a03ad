// The HUD state object.
#include "game/screens/hud/main_hud.h"

#include "game/army/butai.h"
#include "game/battle/scene/hud/kaisen_hud_panel.h"
#include "game/command/order_frame.h"
#include "game/screens/battle/kaisen_status_bar.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/command/strategy_cmd_ctrl.h"
#include "game/screens/hud/battle_widgets.h"
#include "game/screens/hud/hud_root_layer.h"
#include "game/screens/hud/jump/jump_lists.h"
#include "game/screens/hud/log/log_landmarks.h"
#include "game/screens/hud/log/log_widget.h"
#include "game/screens/hud/map/battle_mini_map.h"
#include "game/screens/hud/map/map_object_cmd_popups.h"
#include "game/screens/hud/map/mini_map.h"
#include "game/screens/hud/menu/common_bar.h"
#include "game/screens/hud/menu/main_command_menu.h"
#include "game/screens/hud/top_bar/top_bar.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/screens/view/game_view_screen.h"
#include "game/screens/view/info/situation_landmarks.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/map/hover_manager.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/records/koudou_log.h"
#include "game/world/turn/map_display_mode.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world_accessors.h"

namespace {

// A mask bit's parts: one slot, or two (the jump lists), and whether the entry transitions
// act (the guide bar has only its exit, which clears its text).
struct HudMaskRow {
  // A slot index into parts_; the slot may be empty, in which case the bit does nothing.
  HudSlot first;
  HudSlot second;
  // ShowParts is the one reader: HideParts, SetPartsVisible and UpdateParts act on a row whatever
  // this says.
  bool entryActs;
};

// kCount stands for "no slot" because it lies one past the end of parts_; RegisterPart and Part
// treat it the same way, so it must not be used as an index.
constexpr HudSlot kNoSlot = HudSlot::kCount;

// ShowParts and HideParts.
constexpr HudMaskRow kTransitionMask[8] = {
    {HudSlot::kCommandMenu, kNoSlot, true},
    {HudSlot::kTopBar, kNoSlot, true},
    {HudSlot::kCommonStrip, kNoSlot, true},
    {HudSlot::kGuideBar, kNoSlot, false},
    {HudSlot::kLogWidget, kNoSlot, true},
    {HudSlot::kMiniMap, kNoSlot, true},
    {HudSlot::kJumpList, HudSlot::kUnitJumpList, true},
    {HudSlot::kCurrentTray, kNoSlot, true},
};

// SetHudPartsVisible.
constexpr HudMaskRow kVisibleMask[8] = {
    {HudSlot::kCommandMenu, kNoSlot, true},
    {HudSlot::kTopBar, kNoSlot, true},
    {HudSlot::kCommonStrip, kNoSlot, true},
    {HudSlot::kGuideBar, kNoSlot, true},
    {HudSlot::kLogWidget, kNoSlot, true},
    {HudSlot::kMiniMap, kNoSlot, true},
    {HudSlot::kJumpList, HudSlot::kUnitJumpList, true},
    {HudSlot::kWizardBar, kNoSlot, true},
};

// Visits the widgets behind the set bits, from bit 0 up, and passes the row along with the part.
// Mask 0x42 has bits 1 and 6 set, so it visits the top bar, then the jump list, then the unit jump
// list. Bits above 7 are ignored and empty slots are skipped, so the visitor gets a real widget
// and needs no null test.
template <class Visit>
void ForEachMaskedPart(const HudMaskRow (&table)[8],
                       const std::array<widget*, std::size_t(HudSlot::kCount)>& parts,
                       std::uint32_t mask, Visit visit) {
  for (std::uint32_t bit = 0; bit < 8; ++bit) {
    if ((mask & (1u << bit)) == 0) continue;
    const HudMaskRow& row = table[bit];
    for (HudSlot slot : {row.first, row.second})
      if (slot != kNoSlot)
        if (widget* part = parts[std::size_t(slot)]) visit(*part, row);
  }
}

// The scene number alone is not enough: scene 6 can have another screen as its root, and then the
// log's bit stays in the masks.
bool IsStrategyScreenOfScene6() {
  const widget* root = GetRootWidget();
  return GetCurrentSceneType() == main_hud::kStrategyScene && root != nullptr &&
         root->IsKindOf(main_hud::kStrategyScreenType);
}

}  // namespace

// ---- life ------------------------------------------------------------------------------------

bool CMainHud::Build() {
  // A second call must not make new widgets: the fields would lose the first set, which still
  // hangs under the old root.
  if (root_ != nullptr) return true;
  const CSize screen = GetUiHost().GetScreenSize();
  // The root comes first because the parts take it as their parent when they are constructed.
  root_ = new CHudRootLayer(screen.cx, screen.cy);
  topBar_ = new CTopBar(root_);
  RegisterPart(HudSlot::kTopBar, topBar_);
  commonBar_ = new CCommonCmndDlg(root_);
  RegisterPart(HudSlot::kCommonStrip, commonBar_);
  scaleLabel_ = new CMapScaleLabel(root_);
  commandMenu_ = new CMainCommandMenu(root_);
  RegisterPart(HudSlot::kCommandMenu, commandMenu_);
  BuildTrays();
  BuildMiniMaps();
  hud_jump::BuildJumpLists(*this, root_);
  auto* log = new CLogWidget(root_);
  RegisterPart(HudSlot::kLogWidget, log);
  auto* wizardBar = new CWizardProgressBar(root_);
  RegisterPart(HudSlot::kWizardBar, wizardBar);
  CreateLogLandmarks();
  CreateSituationLandmarks();
  // Installed once the log and the landmarks exist, since the listener passes deleted entries to
  // both. Teardown removes it before either is destroyed.
  CKoudouLog::SetPruneListener(&OnLogEntryPruned);
  // Runs after the parts above have been made under the root and before the ones that start hidden
  // are disabled. A part added to this function belongs above this call, or it must be initialized
  // by itself as the battle widgets are.
  root_->Initialize();
  if (commandMenu_->IsActive()) commandMenu_->SetDisabled(true);
  wizardBar->SetDisabled(true);
  log->SetDisabled(true);
  if (battleMiniMap_ != nullptr) battleMiniMap_->SetDisabled(true);
  CMapObjectCmdPopups::Create();
  CMapObjectCmdPopups::Get()->Attach(root_);
  // Without a display mode object the bar keeps the state it was initialized with.
  if (const CMapDisplayMode* display = GetMapDisplayMode())
    commonBar_->SetFromMode(display->GetMode(), display->IsOverlayOn());
  CreateHoverManager();
  // A built HUD starts with tray kind 5, while Reset leaves -1.
  if (trayKind_ != 5) trayKind_ = 5;
  traysEnabled_ = 1;
  hud_jump::RefreshJumpLists();
  return true;
}

// Forgets the widgets without deleting them, so on a built HUD the root has to be deleted first,
// as Teardown does. The resume request and the installed tray actions also keep their values.
void CMainHud::Reset() {
  root_ = nullptr;
  // Emptied together with the root, so the mask functions find no parts instead of pointers to
  // deleted widgets.
  parts_.fill(nullptr);
  topBar_ = nullptr;
  jumpList_ = nullptr;
  trayKind_ = -1;
  traysEnabled_ = 1;
  logHiddenForTray_ = 0;
  guideBar_ = nullptr;
  commonBar_ = nullptr;
  castleTray_ = nullptr;
  tribeTray_ = nullptr;
  unitTray_ = nullptr;
  battleUnitTray_ = nullptr;
  clanTray_ = nullptr;
  currentTray_ = nullptr;
  scaleLabel_ = nullptr;
  commandMenu_ = nullptr;
  forceGauges_.fill(nullptr);
  battleBanner_ = nullptr;
  miniMap_ = nullptr;
  battleMiniMap_ = nullptr;
  commandOpen_ = false;
  selected_ = nullptr;
}

// Takes things apart from the outside in: first what refers to the HUD's widgets, then the root,
// then the fields. It also runs on a HUD that was not built, where the root steps are skipped.
void CMainHud::Teardown() {
  // The battle's HUD panel hangs under the root: it goes first.
  DismantleKaisenHudPanel();
  DestroyHoverManager();
  // With no root this HUD has installed no listener, so the store's setting is left alone.
  if (root_ != nullptr) CKoudouLog::SetPruneListener(nullptr);
  DestroyLogLandmarks();
  DestroySituationLandmarks();
  CMapObjectCmdPopups::Destroy();
  // Drops the pointers without deleting: the gauges were made as children of the root, which goes
  // below.
  forceGauges_.fill(nullptr);
  if (root_ != nullptr) {
    // The layer leaves its screen before it is deleted, so the screen is not left with a deleted
    // child.
    AttachTo(nullptr);
    // Finalize runs at most once, and not for a root whose Initialize never ran.
    if (!root_->HasState(widget_state::kFinalized) && root_->HasState(widget_state::kInitialized))
      root_->Finalize();
    delete root_;
  }
  // Leaves root_ null, so Build can start anew and a second Teardown has no root to delete.
  Reset();
}

// Does nothing when the screen is already the parent, so it can be called again for the same
// screen.
void CMainHud::AttachTo(widget* screen) {
  if (root_ == nullptr || root_->GetParent() == screen) return;
  root_->Reparent(screen);
}

// The order matters: the root gets its new size first, the mini maps move before the log that sits
// under them, and the jump lists are laid out before the scale label that stands beside them.
void CMainHud::OnScreenResized() {
  if (root_ == nullptr) return;
  const CSize screen = GetUiHost().GetScreenSize();
  root_->width = screen.cx;
  root_->height = screen.cy;
  root_->SetLayoutPending(true);
  RelayoutBattleWidgets();
  if (commonBar_ != nullptr) commonBar_->Relayout();
  PlaceTrays();
  if (miniMap_ != nullptr) miniMap_->ResetPosition();
  if (battleMiniMap_ != nullptr) battleMiniMap_->ResetPosition();
  // Passing true picks the battle mini map while a field battle runs and the strategy one
  // otherwise, so just one of the two gets this call.
  if (mini_map_ctrl_base_widget* active = GetActiveMiniMap(true))
    active->FollowScreenRect(gfx9::RECT{0, 0, 0, 0});
  hud_jump::RelayoutJumpLists();
  if (commandMenu_ != nullptr) commandMenu_->Relayout();
  PlaceScaleLabel();
  if (CLogWidget* log = GetLogWidget()) log->Relayout();
  if (auto* wizardBar = static_cast<CWizardProgressBar*>(Part(HudSlot::kWizardBar)))
    wizardBar->MoveToHome();
}

// ---- parts -----------------------------------------------------------------------------------

void CMainHud::RegisterPart(HudSlot slot, widget* part) {
  // A later registration replaces the earlier part, and null empties the slot. The slot does not
  // own the widget.
  if (slot != HudSlot::kCount) parts_[std::size_t(slot)] = part;
}

widget* CMainHud::Part(HudSlot slot) const {
  return slot != HudSlot::kCount ? parts_[std::size_t(slot)] : nullptr;
}

void CMainHud::ShowParts(std::uint32_t mask) {
  if (GetCurrentSceneType() < 0 || GetRootWidget() == nullptr) return;
  // Clears bit 4: a mask of 0xFF becomes 0xEF, and the other parts still act.
  if (IsStrategyScreenOfScene6()) mask &= ~main_hud::kLogWidgetBit;
  ForEachMaskedPart(kTransitionMask, parts_, mask, [](widget& part, const HudMaskRow& row) {
    if (!row.entryActs) return;
    // The cast finds out at run time whether the part has transitions of its own; a plain widget
    // is enabled at once instead.
    if (auto* own = dynamic_cast<IHudPart*>(&part))
      own->ShowPart();
    else
      part.SetDisabled(false);
  });
}

// Unlike ShowParts it does not test entryActs, so the guide bar's bit acts here.
void CMainHud::HideParts(std::uint32_t mask) {
  if (GetCurrentSceneType() < 0 || GetRootWidget() == nullptr) return;
  if (IsStrategyScreenOfScene6()) mask &= ~main_hud::kLogWidgetBit;
  ForEachMaskedPart(kTransitionMask, parts_, mask, [](widget& part, const HudMaskRow&) {
    if (auto* own = dynamic_cast<IHudPart*>(&part))
      own->HidePart();
    else
      part.SetDisabled(true);
  });
}

void CMainHud::SetPartsVisible(bool show, std::uint32_t mask) {
  ForEachMaskedPart(kVisibleMask, parts_, mask, [show](widget& part, const HudMaskRow&) {
    // Acts only on a change: a hidden part with show true is enabled, a visible one with show
    // false is disabled, and the other two cases are left alone. It skips ShowPart and HidePart,
    // so nothing fades.
    if (part.HasState(widget_state::kHidden) == show) part.SetDisabled(!show);
  });
}

void CMainHud::SetJumpListsShown(bool shown) {
  for (const HudSlot slot : {HudSlot::kJumpList, HudSlot::kUnitJumpList})
    if (widget* list = Part(slot)) list->SetDisabled(!shown);
}

// Uses the transition table, so bit 7 refreshes the current tray and not the wizard bar. There is
// no scene test, and the log's bit is kept on the strategy screen too.
void CMainHud::UpdateParts(std::uint32_t mask) {
  ForEachMaskedPart(kTransitionMask, parts_, mask,
                    [](widget& part, const HudMaskRow&) { part.Refresh(); });
}

// ---- the command menu and the pending command ------------------------------------------------

void CMainHud::RefreshCommandMenu(bool force) {
  // Force stands in for the request but not for the scene: elsewhere the panels are left alone and
  // just the menu's buttons are re-evaluated.
  if ((force || refreshRequested_ != 0) && GetCurrentSceneType() == main_hud::kStrategyScene) {
    CStrategyCmdContext& context = CStrategyCmdContext::Instance6();
    for (std::int32_t command : main_hud::kCachedStateCommands)
      if (CStrategyCmdCtrl* panel = context.FindPanel(command)) panel->SetSpare(0);
  }
  if (commandMenu_ != nullptr) commandMenu_->RefreshAvailability();
}

void CMainHud::SetCommandMenuMode() {
  const widget* screen = GetRootWidget();
  const std::int32_t scene = GetCurrentSceneType();
  if (screen == nullptr || scene < 0 || commandMenu_ == nullptr) return;
  // The fallback when scene and screen do not match as a pair, for example scene 6 while some
  // other screen is the root.
  std::int32_t mode = command_menu::kInitialMode;
  if (scene == main_hud::kStrategyScene && screen->IsKindOf(main_hud::kStrategyScreenType))
    mode = command_menu::kFullMode;
  else if (scene == main_hud::kBattleScene && screen->IsKindOf(main_hud::kBattleScreenType))
    mode = command_menu::kReducedMode;
  else if (scene == main_hud::kTimeRunningScene && screen->IsKindOf(main_hud::kProgressScreenType))
    mode = command_menu::kHiddenMode;
  // Tested last so that it overrides the choice above: scene 8 with its battle screen gives the
  // reduced mode, but without a valid player clan the menu goes back to the initial one.
  const CSeiryoku* clan = GetPlayerSeiryoku();
  if (clan == nullptr || !clan->IsValid()) mode = command_menu::kInitialMode;
  commandMenu_->SetMode(mode);
}

void CMainHud::SetPendingCommand(std::int32_t command, std::int32_t arg, CMapObject* unit,
                                 CKyoten* base) {
  // There is one slot and no queue: a second request replaces the first. The unit and base are
  // held as plain pointers, so they have to stay alive until the command runs.
  pending_ = {command, arg, unit, base};
}

void CMainHud::RunPendingCommand() {
  // Cleared first, so each early return below leaves 0 as the result.
  pendingResult_ = 0;
  const HudPendingCommand request = pending_;
  // The slot is emptied before the command opens, so a request stored while it opens is not wiped
  // out afterwards.
  pending_ = HudPendingCommand{};
  CStrategyCmdContext* context = GetCmdContextInCurrentScene();
  // Commands 0 to 68 pass; 69 is the empty slot's value, so running with nothing pending ends
  // here.
  if (context == nullptr || request.command >= main_hud::kNoCommand || request.command < 0) return;
  context->OpenCommand(request.command);
  // No active panel means the command did not open, so there is nothing to give the targets to.
  if (context->GetActivePanel() == nullptr) return;
  if (request.base != nullptr) context->SetBaseTarget(request.base);
  // The IsButai test is what makes the downcast valid; another kind of map object is not passed
  // on.
  if (request.unit != nullptr && request.unit->IsButai())
    context->SetKind4Target(static_cast<CButai*>(request.unit));
  pendingResult_ = 1;
}

// Reading clears the result, so one run is reported once.
std::int32_t CMainHud::TakePendingResult() {
  const std::int32_t result = pendingResult_;
  pendingResult_ = 0;
  return result;
}

bool CMainHud::IsMapInputAllowed() const { return GetMapInputLockCount() == 0; }

// ---- the scale label -------------------------------------------------------------------------

void CMainHud::UpdateScaleLabel() {
  if (scaleLabel_ == nullptr) return;
  CGameViewScreen* view = CGameViewScreen::Current();
  // Without a game view the level counts as 0, which is below 4 and so hides the label.
  const std::int32_t level = view != nullptr ? view->GetActiveCamera().GetZoomLevel() : 0;
  scaleLabel_->UpdateFor(level);
  PlaceScaleLabel();
  scaleLabel_->Update();
}

void CMainHud::PlaceScaleLabel() {
  if (scaleLabel_ == nullptr) return;
  const bool listShown = jumpList_ != nullptr && jumpList_->IsListShown();
  // A hidden list and a shown list with no map objects both give -1, so the label goes to its home
  // place in either case.
  scaleLabel_->PlaceAt(listShown ? jumpList_->HighestUsedSlot() : -1);
}

void CMainHud::SetScaleLabelHidden(bool hidden) {
  if (scaleLabel_ != nullptr) scaleLabel_->SetDisabled(hidden);
}

// ---- the field battle's widgets --------------------------------------------------------------

void CMainHud::CreateBattleWidgets() {
  if (root_ == nullptr) return;
  for (std::int32_t side = 0; side < 2; ++side) {
    // Existing gauges are kept, so a repeated call adds just what is absent.
    if (forceGauges_[std::size_t(side)] != nullptr) continue;
    auto* gauge = new CForceGauge(root_, side);
    // The root's own Initialize ran in Build, before these widgets existed, so they are
    // initialized here one by one.
    gauge->Initialize();
    gauge->SetDisabled(true);
    forceGauges_[std::size_t(side)] = gauge;
  }
  if (battleBanner_ == nullptr) {
    battleBanner_ = new CKaisenStatusBar(root_);
    battleBanner_->Initialize();
    battleBanner_->SetDisabled(true);
  }
  RelayoutBattleWidgets();
  // The projector now follows the battle mini map; DestroyBattleWidgets gives it back to the
  // strategy one.
  if (battleMiniMap_ != nullptr) battleMiniMap_->BindProjector();
}

void CMainHud::DestroyBattleWidgets() {
  DestroyWidget(battleBanner_);
  battleBanner_ = nullptr;
  if (miniMap_ != nullptr) miniMap_->BindProjector();
  // Taken by reference so that the array's own entries become null, which lets CreateBattleWidgets
  // make new gauges for the next battle.
  for (CForceGauge*& gauge : forceGauges_) {
    DestroyWidget(gauge);
    gauge = nullptr;
  }
}

void CMainHud::RelayoutBattleWidgets() {
  for (CForceGauge* gauge : forceGauges_)
    if (gauge != nullptr) gauge->Layout();
  if (battleBanner_ != nullptr) battleBanner_->Layout();
}

// The bits are independent: 1 switches the banner and the battle mini map, 2 the gauges, 3 both
// groups.
void CMainHud::SetBattleWidgetsShown(bool show, std::uint32_t which) {
  if ((which & main_hud::kForceGaugesBit) != 0)
    for (CForceGauge* gauge : forceGauges_)
      if (gauge != nullptr) gauge->SetDisabled(!show);
  if ((which & main_hud::kBattleBannerBit) != 0) {
    if (battleBanner_ != nullptr) {
      if (show)
        battleBanner_->Show();
      else
        battleBanner_->Hide();
    }
    // Tied to the banner's bit but not to the banner: the mini map switches at once even when no
    // banner exists.
    if (widget* miniMap = Part(HudSlot::kBattleMiniMap)) miniMap->SetDisabled(!show);
  }
}

void CMainHud::UpdateForceGauges() {
  for (CForceGauge* gauge : forceGauges_)
    if (gauge != nullptr) gauge->ReadBattle();
  if (battleBanner_ != nullptr) battleBanner_->RefreshBattle();
}

CForceGauge* CMainHud::ForceGauge(std::int32_t side) const {
  // Sides other than 0 and 1 give null, as does a side whose gauge has not been made.
  return side >= 0 && side < 2 ? forceGauges_[std::size_t(side)] : nullptr;
}

// ---- the mini maps ---------------------------------------------------------------------------

void CMainHud::BuildMiniMaps() {
  battleMiniMap_ = new kaisen_mini_map_ctrl_widget(root_);
  RegisterPart(HudSlot::kBattleMiniMap, battleMiniMap_);
  miniMap_ = new mini_map_ctrl_widget(root_);
  RegisterPart(HudSlot::kMiniMap, miniMap_);
  // Outside a battle the projector belongs to the strategy mini map, so that one is bound from the
  // start.
  miniMap_->BindProjector();
}

// Can return null before Build or after Teardown, so callers have to test the result.
mini_map_ctrl_base_widget* CMainHud::GetActiveMiniMap(bool duringBattle) const {
  if (duringBattle && battleMiniMap_ != nullptr && IsKaisenRunning()) return battleMiniMap_;
  return miniMap_;
}

void CMainHud::SetMiniMapBattle(bool on) {
  // The cast gives both branches of the conditional one common type. When no battle mini map
  // exists, the strategy one is chosen even with on set.
  mini_map_ctrl_base_widget* chosen = on && battleMiniMap_ != nullptr
                                          ? static_cast<mini_map_ctrl_base_widget*>(battleMiniMap_)
                                          : miniMap_;
  // Moves just the projector; showing or hiding the mini maps is done elsewhere, by
  // SetBattleWidgetsShown and the part masks.
  if (chosen != nullptr) chosen->BindProjector();
}

bool CMainHud::AddBattleMiniMapPing(const gfx9::D3DXVECTOR4& at, std::int32_t marker) {
  return battleMiniMap_ != nullptr && battleMiniMap_->AddPing(at, marker);
}

CMainHud& GetMainHud() {
  // Constructed at the first call. The class has no destructor that deletes widgets, so they are
  // freed by Teardown and not by the end of this object.
  static CMainHud hud;
  return hud;
}
