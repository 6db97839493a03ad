// What the corps pages' pixel tests share: the HUD screen's pixel stage at 1280 x 720 with the
// panel settled between steps, and a player clan of two corps.
#pragma once

#include <cstdint>
#include <tuple>

#include "fixtures/world/test_world.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/command/wizard/strategy_wizard_cmd_ctrl.h"
#include "game/screens/hud/main_hud.h"
#include "game/ui/core/widget_frame.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "tests/game/screens/view/game_view_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace corps_pixel_test {

class CorpsPagePixelTest
    : public ui_pixel_test::UiPixelTest<game_view_test::GameViewTest, 1280, 720> {
 protected:
  void TearDown() override {
    GetMainHud().Teardown();
    ShutdownWidgets();
    UiPixelTest::TearDown();
  }
  // Frames until the panel's transitions are over, then one more.
  void Settle(CStrategyBaseWizardCmdCtrl& panel) {
    for (std::int32_t i = 0; i < 10 && panel.GetPanelState() != strategy_cmd_ctrl::kNone; ++i)
      GameViewTest::Frame(200);
    GameViewTest::Frame(16);
  }
};

// Clan 6, the player's, with its lord's corps 30 at base 20 and corps 31 at base 21, each led
// by its one general (officers 10 and 11; 10 is the lord); the lord's corps is the player's.
struct TwoCorpsWorld {
  CSeiryoku* clan = nullptr;
  CGundan* lordCorps = nullptr;
  CGundan* corps = nullptr;
  CKyoten* home = nullptr;
  CKyoten* other = nullptr;
};

inline TwoCorpsWorld BuildTwoCorpsWorld(fixtures::TestWorld& world) {
  TwoCorpsWorld w;
  w.clan = &world.Seiryoku(6);
  world.MakeSeiryokuValid(w.clan);
  w.clan->SetPlayer(true);
  w.lordCorps = world.Record<CGundan>(30);
  w.corps = world.Record<CGundan>(31);
  for (CGundan* c : {w.lordCorps, w.corps}) {
    world.MakeGundanValid(c, w.clan);
    w.clan->AddGundan(c, false);
    c->SetActive(true);
  }
  w.home = world.PlaceKyoten(20, w.clan);
  w.other = world.PlaceKyoten(21, w.clan);
  for (auto [base, owner, id] :
       {std::tuple{w.home, w.lordCorps, 10}, std::tuple{w.other, w.corps, 11}}) {
    base->SetGundan(owner);
    owner->AddMemberBase(base);
    CBushou* officer = &world.Bushou(id);
    officer->SetStatus(BushouStatus::General);
    officer->SetGundan(owner);
    officer->SetLocationKyoten(base);
    base->AddResident(0, officer);
    owner->AddOfficer(officer);
    owner->SetCommander(officer);
  }
  w.clan->SetDaimyou(&world.Bushou(10));
  world.GameState().SetPlayerGundan(w.lordCorps);
  return w;
}

}  // namespace corps_pixel_test
