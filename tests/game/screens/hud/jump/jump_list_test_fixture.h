// The fixture of the jump lists' tests on the toolkit frame at 1,280 x 720: the tests'
// messages, the time-running scene's type, a test world whose clan 1 is the player's, the HUD
// built under a HUD screen (a game view: the camera the lists move); the field battle's state
// reset after.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "fixtures/world/sim_test_messages.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/battle/kaisen_scene.h"
#include "game/core/scene_types.h"
#include "game/screens/hud/jump/jump_button.h"
#include "game/screens/hud/jump/jump_lists.h"
#include "game/screens/hud/jump/main_jump_list.h"
#include "game/screens/hud/jump/unit_jump_list.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/main_hud_screen.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/player_view.h"
#include "tests/game/screens/view/game_view_fixture.h"

namespace jump_test {

inline constexpr std::int32_t kPlayer = 1;
inline constexpr std::int32_t kRival = 2;

class JumpListTest : public game_view_test::GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(fixtures::LoadCompleteSimTestMessages());
    game_view_test::TestSceneType() = scene_type::kMainGame;
    world_.MakeSeiryokuValid(&Player());
    world_.MakeSeiryokuValid(&world_.Seiryoku(kRival));
    SetPlayerSeiryoku(&Player(), true);
    world_.GameState().PlayerGundan = world_.CorpsOf(&Player());
    ASSERT_TRUE(GetMainHud().Build());
    view_ = MakeScreen<CMainHudScreen>();
    list_ = hud_jump::JumpList();
    units_ = hud_jump::UnitJumpList();
    ASSERT_NE(list_, nullptr);
    ASSERT_NE(units_, nullptr);
  }
  void TearDown() override {
    CKaisenScene::Get().SetState(0);
    GameViewTest::TearDown();
  }
  CSeiryoku& Player() { return world_.Seiryoku(kPlayer); }
  CGameState& State() { return world_.GameState(); }
  // The centre of a button on the screen.
  static CPoint Centre(const widget& button) {
    const CPoint at = button.GetAbsolutePosition();
    return {at.x + button.width / 2, at.y + button.height / 2};
  }
  // A unit of the clan led by an officer with a portrait of its own.
  CButai* Unit(std::int32_t id, CSeiryoku& clan) {
    CButai* unit = world_.PlaceButai(id, &clan);
    CBushou& commander = world_.Bushou(400 + id);
    commander.kaoId = 100 + id;
    unit->Officers().push_back(&commander);
    unit->SetSoldiers(1000);
    return unit;
  }

  fixtures::TestWorld world_;
  CMainHudScreen* view_ = nullptr;
  CMainJumpList* list_ = nullptr;
  CMainJumpListUnit* units_ = nullptr;
};

}  // namespace jump_test
