// The system menu in the running program (the demo scenario's first command phase): the
// common bar's "Function" button opens the menu; Settings -> "Scenario Settings" shows the
// read-only view, whose Back closes it with the options unchanged; Main Menu answered yes
// writes the configuration file and reaches the start-up scene.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "game/core/scene_types.h"
#include "game/save/system_config.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/menu/common_bar.h"
#include "game/screens/system/game_setting_ctrl.h"
#include "game/screens/system/system_menu_dlg.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/dialogs/message_box_kinds.h"
#include "platform/store/store.h"
#include "platform/win/window.h"
#include "tests/game/app/forwarding_ui_host.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {
namespace {

namespace win = plat::win;
namespace sm = system_menu;

class SystemMenuProgram : public StartupProgram {
 protected:
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
  void TearDown() override {
    if (steps_ != nullptr) SetUiHost(previousUiHost_);
    steps_.reset();
    StartupProgram::TearDown();
  }
  // A modal window's loop runs the program's main-loop frames: the test looks at the open
  // window before each and moves the manual clock a frame on.
  class MenuSteppingHost final : public ForwardingUiHost {
   public:
    using ForwardingUiHost::ForwardingUiHost;
    void RunMainLoopStep() override {
      ++frames;
      if (onStep) onStep();
      plat::os::AdvanceTestClockMs(16);
      ForwardingUiHost::RunMainLoopStep();
    }
    std::function<void()> onStep;
    std::int32_t frames = 0;
  };
  MenuSteppingHost& Steps() {
    if (steps_ == nullptr) {
      steps_ = std::make_unique<MenuSteppingHost>(GetUiHost());
      previousUiHost_ = SetUiHost(steps_.get());
    }
    return *steps_;
  }
  void Key(std::int32_t key) {
    win::PostMessage(app_->GetWindow(), win::WM_KEYDOWN, win::WPARAM(key), 0);
    win::PostMessage(app_->GetWindow(), win::WM_KEYUP, win::WPARAM(key), 0);
  }

 private:
  std::unique_ptr<MenuSteppingHost> steps_;
  IUiHost* previousUiHost_ = nullptr;
};

TEST_F(SystemMenuProgram, TheFunctionButtonOpensTheMenuWhoseMainMenuReturnsToTheStartUpScene) {
  Start();
  host_->script = {"New game", "Demo Land", "", "Start the game"};
  host_->leaveMessages = true;
  ASSERT_TRUE(RunUntil(scene_type::kStrategy)) << Describe();
  ASSERT_TRUE(RunUntilCommandPhaseWaits());
  const std::uint64_t flags = CSystemConfig::GetInstance().GetOptions().GetFlagWord();
  const std::filesystem::path config =
      std::filesystem::path(plat::store::GetBaseFolder()) / kSystemConfigFileName;
  std::filesystem::remove(config);

  // The menu's steps, each once the window before it has settled.
  enum class Stage { kMenu, kView, kQuestion, kDone };
  Stage stage = Stage::kMenu;
  std::int32_t since = 0;
  bool menuOpened = false, viewShown = false;
  std::uint64_t flagsInView = 0;
  Steps().onStep = [&] {
    modal_window* top = GetTopModalWindow();
    if (top == nullptr || ++since < 20) return;
    since = 0;
    auto* menu = dynamic_cast<CSystemMenuDlg*>(top);
    switch (stage) {
      case Stage::kMenu:
        if (menu == nullptr) return;
        menuOpened = true;
        // The view runs inside this step: the next stage is set before.
        stage = Stage::kView;
        menu->OnButtonEnter(menu->GetButton(sm::kSettings));
        menu->OnSubButtonClicked(*menu->GetSubMenu(sm::kSettings), 1);
        return;
      case Stage::kView:
        if (auto* view = dynamic_cast<CGameSettingDlg*>(top)) {
          viewShown = true;
          flagsInView = CSystemConfig::GetInstance().GetOptions().GetFlagWord();
          view->GetPanel()->Back();
          return;
        }
        if (menu == nullptr || !viewShown) return;
        stage = Stage::kQuestion;
        menu->OnButtonClicked(menu->GetButton(sm::kMainMenu));
        return;
      case Stage::kQuestion:
        if (menu != nullptr) return;
        stage = Stage::kDone;
        Key('Y');
        return;
      case Stage::kDone:
        return;
    }
  };
  CCommonCmndDlg* bar = GetMainHud().CommonBar();
  ASSERT_NE(bar, nullptr);
  bar->RunButton(common_bar::kFunctionButton);
  Steps().onStep = nullptr;
  EXPECT_TRUE(menuOpened) << "the system menu did not open";
  EXPECT_TRUE(viewShown) << "the scenario settings view did not show";
  EXPECT_EQ(flagsInView, flags);
  EXPECT_EQ(stage, Stage::kDone) << "the main menu's question was not answered";
  EXPECT_TRUE(RunUntil(scene_type::kStartup, 600)) << Describe();
  EXPECT_TRUE(std::filesystem::exists(config)) << "the configuration was not written";
}

}  // namespace
}  // namespace app_test
