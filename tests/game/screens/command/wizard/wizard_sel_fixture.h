// The fixture of the wizard's map-input and selection-page tests: the test wizard (pages
// 0..3, confirmation 3, exit 4) over a HUD screen at 1280 x 720 on the toolkit frame, with a
// system option setter and the frames that settle the wizard's pending state; the screen notes
// the keys handed to its key handler.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/save/system_config.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/main_hud_screen.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "tests/game/screens/command/wizard/test_wizard.h"
#include "tests/game/screens/view/game_view_fixture.h"

namespace wizard_sel_test {

// A system option set for the test's length.
class ScopedSystemOption {
 public:
  ScopedSystemOption(std::int32_t option, std::int32_t value)
      : option_(option), before_(Options().Get(option)) {
    Options().Set(option, value);
  }
  ~ScopedSystemOption() { Options().Set(option_, before_); }
  ScopedSystemOption(const ScopedSystemOption&) = delete;
  ScopedSystemOption& operator=(const ScopedSystemOption&) = delete;

 private:
  static CSystemOptions& Options() { return CSystemConfig::GetInstance().GetOptions(); }
  std::int32_t option_;
  std::int32_t before_;
};

// The HUD screen noting the keys its key handler is handed (it still runs them).
class KeyNotingHudScreen final : public CMainHudScreen {
 public:
  void OnKey(const input_event& event, bool repeat) override {
    keys.push_back(GetEventKeyCode(event));
    repeats.push_back(repeat);
    CMainHudScreen::OnKey(event, repeat);
  }
  std::vector<std::uint32_t> keys;
  std::vector<bool> repeats;
};

class WizardSelTest : public game_view_test::GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    screen_ = MakeScreen<KeyNotingHudScreen>();
    ASSERT_TRUE(GetMainHud().Build());
    GetMainHud().AttachTo(screen_);
    wizard_ = new wizard_test::TestWizard(screen_, 4);
    wizard_->Initialize();
  }
  // The wizard shown with a five-page progress bar, its first step not yet open.
  void Open() {
    WizardBarDesc desc;
    desc.pageCount = 5;
    desc.owner = wizard_;
    wizard_->GetProgressBar()->Setup(desc);
    wizard_->SetDisabled(false);
  }
  // Frames and polls until the pending state is consumed.
  void Settle() {
    for (std::int32_t i = 0; i < 8 && wizard_->GetPanelState() != strategy_cmd_ctrl::kNone; ++i) {
      Frame(200);
      wizard_->PollState();
    }
    Frame(16);
    wizard_->PollState();
  }
  // Opened and moved on to the step by the bar's Next.
  void OpenAtStep(std::int32_t step) {
    Open();
    Settle();
    for (std::int32_t i = 0; i < step; ++i) {
      wizard_->OnNext();
      Settle();
    }
  }

  KeyNotingHudScreen* screen_ = nullptr;
  wizard_test::TestWizard* wizard_ = nullptr;
};

}  // namespace wizard_sel_test
