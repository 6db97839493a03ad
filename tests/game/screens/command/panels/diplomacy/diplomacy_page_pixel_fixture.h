// The diplomacy pages' pixel tests: on the OpenGL backend (Mesa's software renderer on EGL
// surfaceless) at 1280 x 720, a HUD screen in scene 6 with the HUD built and attached, and a
// command panel made under it, registered with scene 6's context and opened there. The test
// gives the picture packs.
#pragma once

#include <cstdint>

#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/command/wizard/strategy_wizard_cmd_ctrl.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/main_hud_screen.h"
#include "tests/game/screens/view/game_view_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace diplomacy_pixel_test {

class DiplomacyPagePixelTest
    : public ui_pixel_test::UiPixelTest<game_view_test::GameViewTest, 1280, 720> {
 protected:
  void TearDown() override {
    GetMainHud().Teardown();
    ShutdownWidgets();
    UiPixelTest::TearDown();
  }
  // The HUD screen made the root, in scene 6.
  CMainHudScreen* MakeHudScreen() {
    auto* screen = MakeScreen<CMainHudScreen>();
    EXPECT_TRUE(GetMainHud().Build());
    GetMainHud().AttachTo(screen);
    game_view_test::TestSceneType() = 6;
    return screen;
  }
  // The panel made under the screen, registered with scene 6's context, opened and settled.
  template <class Panel>
  Panel* OpenPanel(widget* screen) {
    auto* panel = new Panel(screen);
    panel->Initialize();
    CStrategyCmdContext::Instance6().RegisterPanel(panel);
    CStrategyCmdContext::Instance6().OpenCommand(panel->GetCommandNumber());
    Settle(*panel);
    return panel;
  }
  // Frames of 200 ms until the panel's pending state is consumed, then a short frame more.
  void Settle(CStrategyBaseWizardCmdCtrl& panel) {
    for (std::int32_t i = 0; i < 10 && panel.GetPanelState() != strategy_cmd_ctrl::kNone; ++i)
      GameViewTest::Frame(200);
    GameViewTest::Frame(16);
  }
};

}  // namespace diplomacy_pixel_test
