// The fixture of the trays' tests on the toolkit frame at 1,280 x 720: the tests' messages
// loaded, scene type of the main game, a test world, the HUD built and attached to a root (or
// a screen) with the trays' list and jump-list requests recorded; the field battle's state
// reset after.
#pragma once

#include <gtest/gtest.h>

#include "fixtures/world/sim_test_messages.h"
#include "fixtures/world/test_world.h"
#include "game/battle/kaisen_scene.h"
#include "game/core/scene_types.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/trays/tray_actions.h"
#include "tests/game/screens/view/game_view_fixture.h"

namespace tray_test {

class TrayTest : public game_view_test::GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(fixtures::LoadCompleteSimTestMessages());
    game_view_test::TestSceneType() = scene_type::kMainGame;
    GetMainHud().SetTrayActions(&actions_);
    ASSERT_TRUE(GetMainHud().Build());
    GetMainHud().AttachTo(MakeHudParent());
  }
  // What the HUD hangs under: a plain root; a test that needs the map view's tooltip makes a
  // HUD screen.
  virtual widget* MakeHudParent() { return MakeRoot(); }
  void TearDown() override {
    GetMainHud().SetTrayActions(nullptr);
    CKaisenScene::Get().SetState(0);
    GameViewTest::TearDown();
  }

  fixtures::TestWorld world_;
  CTrayActionRecorder actions_;
};

}  // namespace tray_test
