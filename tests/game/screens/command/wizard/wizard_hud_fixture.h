// The wizard tests' stage: a HUD screen of 1280 x 720 with the HUD built and attached, the test
// wizard on it, settled by frames of the manual clock, each followed by the command
// context's poll.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/main_hud_screen.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "tests/game/screens/command/wizard/test_wizard.h"
#include "tests/game/screens/view/game_view_fixture.h"

namespace wizard_test {

inline CWizardProgressBar* HudProgressBar() {
  return static_cast<CWizardProgressBar*>(GetMainHud().Part(HudSlot::kWizardBar));
}

// Frames of 200 ms (frame(ms)) and polls until the pending state is consumed (at most eight),
// then a short frame and a poll more.
template <class FrameFn>
void SettleWizard(TestWizard& wizard, FrameFn frame) {
  for (std::int32_t i = 0; i < 8 && wizard.GetPanelState() != strategy_cmd_ctrl::kNone; ++i) {
    frame(200);
    wizard.PollState();
  }
  frame(16);
  wizard.PollState();
}

class WizardHudTest : public game_view_test::GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    screen_ = MakeScreen<CMainHudScreen>();
    ASSERT_TRUE(GetMainHud().Build());
    GetMainHud().AttachTo(screen_);
  }
  TestWizard* MakeWizard() {
    auto* wizard = new TestWizard(screen_, 4);
    wizard->Initialize();
    return wizard;
  }
  void Settle(TestWizard& wizard) {
    SettleWizard(wizard, [this](std::int32_t ms) { Frame(ms); });
  }

  CMainHudScreen* screen_ = nullptr;
};

}  // namespace wizard_test
