// The HUD's and the game view's answers to the seams the simulation and the map declare,
// installed from the seam table alike by the program and the headless runner (headless no
// HUD is built, so each reaches nothing there):
//
//  - CMainScreenMapViewHooks: what the map cameras ask of the main screen (the scale label,
//    the overview's part mask, the selections, the command-panel test, the time-running
//    scene's view flags, the map jump list's drop, the stage camera);
//  - CHudPlayerView: the top bar's state and the player's lists (the jump lists drawn
//    afresh);
//  - CHudBushouRuleHooks: the officer rules' HUD calls (the selection reset, the top bar's
//    officers and the jump lists' redraw reach the HUD; the crest table and the battle's
//    formation groups keep their no-hooks answers);
//  - CGameViewHelpBalloon: the layout helpers' help balloon, the current game view's tooltip.
#pragma once

#include <cstdint>

#include "game/map/view/map_view_hooks.h"
#include "game/ui/dialogs/screen_layout.h"
#include "game/world/rules/officers/bushou_rule_hooks.h"
#include "game/world/turn/player_view.h"

namespace hud_answers {
// The HUD parts the overview hides.
inline constexpr std::uint32_t kOverviewParts = 117;
}  // namespace hud_answers

class CMainScreenMapViewHooks final : public MapViewHooks {
 public:
  // The current game view's edge markers take the fade.
  void SetOverviewFade(std::uint8_t fade) override;
  void RefreshZoomParts() override;
  void SetOverviewHud(bool overview) override;
  void ClearSelections() override;
  void SetSceneOverviewFlag(bool overview) override;
  void SetSceneMapViewMoved(bool moved) override;
  void SetSceneMapDrag(bool drag) override;
  bool IsCommandPanelActive() override;
  // The map jump list's shown state and its drop.
  bool IsJumpListShown() override;
  bool DropOnJumpList(CPoint point, const CMapObject* object) override;
  const obgl::CCamera* GetStageCamera() override;
};

class CHudPlayerView final : public IPlayerViewHud {
 public:
  // The top bar keeps the state (nothing before it exists).
  void SetTopBarState(std::int32_t mode) override;
  void RefreshPlayerLists() override;
};

class CHudBushouRuleHooks final : public IBushouRuleHooks {
 public:
  std::int32_t GetCrestHouseCode(std::int32_t) override { return -1; }
  void PruneFormationGroups() override {}
  // The top bar shows its clan's figures again.
  void RefreshTopBarOfficers() override;
  // The shown tray re-reads its subject and closes when it is no longer usable.
  void TellHudUnitChanged(CButai* unit) override;
  void RefreshHudKyoten(CKyoten* base) override;
  // The jump lists redraw from the game state.
  void UpdatePlayerJumpList(CButai* unit, bool add) override;
  void MarkKyotenSeenByPlayer(CKyoten*) override {}
  void RefreshKyotenBuildingModel(CKyoten*) override {}
  void ResetUiSelections() override;
};

class CGameViewHelpBalloon final : public IHelpBalloon {
 public:
  void SetBalloonText(const char* text) override;
  CSize GetBalloonSize() override;
  void MoveBalloonTo(CPoint screenPoint) override;
  void ShowBalloon(bool show) override;
};

CMainScreenMapViewHooks& GetMainScreenMapViewHooks();
CHudPlayerView& GetHudPlayerView();
CHudBushouRuleHooks& GetHudBushouRuleHooks();
CGameViewHelpBalloon& GetGameViewHelpBalloon();
