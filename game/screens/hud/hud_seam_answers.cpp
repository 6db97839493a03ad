// The HUD's and the game view's seam answers.
#include "game/screens/hud/hud_seam_answers.h"

#include "game/map/stage/stage_root.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/hud_actions.h"
#include "game/screens/hud/jump/jump_lists.h"
#include "game/screens/hud/jump/main_jump_list.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/top_bar/top_bar.h"
#include "game/screens/view/game_view_screen.h"
#include "game/screens/view/run_scene_seams.h"

// Carries calls from the map cameras, the player view, the officer rules and the help balloon to
// whatever HUD or game view exists when the call comes. The classes declare no fields, so each
// call looks its target up afresh. Where the target is a widget or screen that may be missing, the
// call is dropped or gives a neutral answer such as false, null or an empty size. The getters at
// the end hand out one shared object per class.
void CMainScreenMapViewHooks::SetOverviewFade(std::uint8_t fade) {
  if (CGameViewScreen* view = CGameViewScreen::Current()) view->SetEdgeMarkerAlpha(fade);
}

void CMainScreenMapViewHooks::RefreshZoomParts() { GetMainHud().UpdateScaleLabel(); }

// The mask is 117 = 64 + 32 + 16 + 4 + 1, so parts 0, 2, 4, 5 and 6 go and come back together.
// Part 1, the top bar, is not among them: it stays in place and takes the locked mode instead.
void CMainScreenMapViewHooks::SetOverviewHud(bool overview) {
  if (overview)
    GetMainHud().HideParts(hud_answers::kOverviewParts);
  else
    GetMainHud().ShowParts(hud_answers::kOverviewParts);
  // The speed control's overview state: the top bar's locked mode.
  if (CTopBar* bar = GetMainHud().TopBar()) bar->SetLockedMode(overview);
}

void CMainScreenMapViewHooks::ClearSelections() { ClearCmdTargetInCurrentScene(); }

void CMainScreenMapViewHooks::SetSceneOverviewFlag(bool overview) {
  GetRunSceneSeams().SetOverviewFlag(overview);
}

void CMainScreenMapViewHooks::SetSceneMapViewMoved(bool moved) {
  GetRunSceneSeams().SetMapViewMoved(moved);
}

void CMainScreenMapViewHooks::SetSceneMapDrag(bool drag) { GetRunSceneSeams().SetMapDrag(drag); }

bool CMainScreenMapViewHooks::IsCommandPanelActive() { return HasActivePanelInCurrentScene(true); }

bool CMainScreenMapViewHooks::IsJumpListShown() {
  CMainJumpList* list = hud_jump::JumpList();
  return list != nullptr && list->IsListShown();
}

// The slots keep the map's own records; the view names them read-only.
bool CMainScreenMapViewHooks::DropOnJumpList(CPoint point, const CMapObject* object) {
  return hud_jump::DropOnJumpList(point, const_cast<CMapObject*>(object));
}

// The pointer leads into the stage root, so it is good only as long as that root lives; ask again
// rather than keep it.
const obgl::CCamera* CMainScreenMapViewHooks::GetStageCamera() {
  CStageRoot* root = GetStageRoot();
  return root != nullptr ? &root->GetCamera() : nullptr;
}

void CHudBushouRuleHooks::ResetUiSelections() { ResetHudSelection(); }

void CHudBushouRuleHooks::RefreshTopBarOfficers() {
  if (CTopBar* bar = GetMainHud().TopBar()) bar->RefreshClan();
}

// A mode set before the top bar exists is dropped, not kept for later.
void CHudPlayerView::SetTopBarState(std::int32_t mode) {
  if (CTopBar* bar = GetMainHud().TopBar()) bar->SetCommandState(mode);
}

void CHudPlayerView::RefreshPlayerLists() { hud_jump::RefreshJumpLists(); }

// Both arguments are ignored: the lists are refreshed whole, so adding and removing a unit take
// the same path as RefreshPlayerLists.
void CHudBushouRuleHooks::UpdatePlayerJumpList(CButai*, bool) { hud_jump::RefreshJumpLists(); }

void CGameViewHelpBalloon::SetBalloonText(const char* text) {
  if (CGameViewScreen* view = CGameViewScreen::Current()) view->SetTooltipText(text);
}

CSize CGameViewHelpBalloon::GetBalloonSize() {
  CGameViewScreen* view = CGameViewScreen::Current();
  return view != nullptr ? view->GetTooltipSize() : CSize(0, 0);
}

void CGameViewHelpBalloon::MoveBalloonTo(CPoint screenPoint) {
  if (CGameViewScreen* view = CGameViewScreen::Current()) view->MoveTooltip(screenPoint);
}

void CGameViewHelpBalloon::ShowBalloon(bool show) {
  CGameViewScreen* view = CGameViewScreen::Current();
  if (view == nullptr) return;
  if (show)
    view->ShowTooltip();
  else
    view->HideTooltip();
}

void CHudBushouRuleHooks::TellHudUnitChanged(CButai*) { GetMainHud().CloseTrayIfStale(); }

void CHudBushouRuleHooks::RefreshHudKyoten(CKyoten*) { GetMainHud().CloseTrayIfStale(); }

// The static is built on the first call, so the order in which globals are set up does not matter,
// and the reference stays good until program exit. The three getters below work the same way.
CMainScreenMapViewHooks& GetMainScreenMapViewHooks() {
  static CMainScreenMapViewHooks hooks;
  return hooks;
}

CHudPlayerView& GetHudPlayerView() {
  static CHudPlayerView view;
  return view;
}

CHudBushouRuleHooks& GetHudBushouRuleHooks() {
  static CHudBushouRuleHooks hooks;
  return hooks;
}

CGameViewHelpBalloon& GetGameViewHelpBalloon() {
  static CGameViewHelpBalloon balloon;
  return balloon;
}
