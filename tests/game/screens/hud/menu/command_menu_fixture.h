// The fixture of the command menu's tests on the toolkit frame at 1,280 x 720: the tests'
// messages, a strategy screen of the command phase as the root (scene 6), a world whose
// player clan has a corps led by its lord with an advisor, the HUD built with its menu in mode 0
// and folded in; test panels registered on the scene's command context are dropped after each test,
// and the advice conditions' recorder is emptied.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "fixtures/ui/strategy_screen_stand_in.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/screens/player_corps.h"
#include "fixtures/world/sim_test_messages.h"
#include "fixtures/world/test_world.h"
#include "game/core/scene_types.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/menu/command_advice.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/screens/hud/menu/main_command_menu.h"
#include "game/screens/hud/widgets/guide_message_bar.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "lib/owinsys/tables/advice_condition.h"
#include "tests/game/screens/command/test_command_panel.h"
#include "tests/game/screens/view/game_view_fixture.h"

namespace command_menu_test {

// The centre of a button on the screen.
inline CPoint CentreOf(const widget& button) {
  const CPoint at = button.GetAbsolutePosition();
  return CPoint(at.x + button.width / 2, at.y + button.height / 2);
}

// The centre of a row button at its resting place (a row slides while its strip unfolds).
inline CPoint RowCentre(const CMainCommandMenu& menu, std::int32_t category, std::int32_t row) {
  const CMainCommandSubMenu& strip = *menu.Strip(category);
  const CCommandOptionWidget& button = *strip.Row(row);
  const CPoint at = menu.GetAbsolutePosition();
  return CPoint(at.x + strip.home_x + button.home_x + button.width / 2,
                at.y + strip.home_y + button.home_y + button.height / 2);
}

class CommandMenuTest : public game_view_test::GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(fixtures::LoadCompleteSimTestMessages());
    const fixtures::PlayerCorps corps = fixtures::PlacePlayerCorps(world_);
    base_ = corps.base;
    advisor_ = corps.advisor;
    game_view_test::TestSceneType() = scene_type::kStrategy;
    screen_ = MakeScreen<fixtures::StrategyScreenStandIn>();
    CMainHud& hud = GetMainHud();
    ASSERT_TRUE(hud.Build());
    hud.AttachTo(screen_);
    hud.SetCommandMenuMode();
    menu_ = hud.CommandMenu();
    ASSERT_NE(menu_, nullptr);
    ASSERT_EQ(menu_->Mode(), command_menu::kFullMode);
    hud.ShowParts(1u << 0);
    Settle();
  }
  void TearDown() override {
    CStrategyCmdContext::Instance6().ClosePanel(nullptr);
    CStrategyCmdContext::Instance10().ClosePanel(nullptr);
    GetAdviceConditionRecorder() = CAdviceConditionRecorder{};
    SetAdviceConditions(nullptr);
    SetCoalitionCheck(nullptr);
    GameViewTest::TearDown();
  }
  // Frames over a second: every transition has ended.
  void Settle() {
    for (int i = 0; i < 70; ++i) Frame(16);
  }
  // A test panel of the command registered on the context.
  command_test::TestCommandPanel* AddPanel(
      std::int32_t command, bool available = true,
      CStrategyCmdContext& context = CStrategyCmdContext::Instance6()) {
    auto* panel =
        new command_test::TestCommandPanel(screen_, command, std::to_string(command), nullptr);
    panel->Initialize();
    panel->SetDisabled(true);
    panel->available = available;
    context.RegisterPanel(panel);
    return panel;
  }
  void MoveTo(CPoint point) { PostMouse(plat::win::WM_MOUSEMOVE, point.x, point.y); }
  void ClickRow(std::int32_t category, std::int32_t row) {
    const CPoint at = RowCentre(*menu_, category, row);
    Click(at.x, at.y);
  }
  bool Played(std::int32_t id) const {
    for (std::int32_t sound : host_.sounds)
      if (sound == id) return true;
    return false;
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  CKyoten* base_ = nullptr;
  CBushou* advisor_ = nullptr;
  fixtures::StrategyScreenStandIn* screen_ = nullptr;
  CMainCommandMenu* menu_ = nullptr;
};

}  // namespace command_menu_test
