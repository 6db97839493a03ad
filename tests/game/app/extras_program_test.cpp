// The extras' menus in the running program (the in-process application on the null window
// driver, demo data): the start menu's "Settings" opens the settings menu, its "Gallery" the
// viewing menu, and "Music" scans the content and opens the music room's opener; the backs
// return to the start menu. The start-up has read the event view table meanwhile.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "fixtures/gfx/cursor_file_builder.h"
#include "game/screens/extras/various_setting_menu_dlg.h"
#include "game/screens/extras/viewing_dlg.h"
#include "game/ui/controls/image_button.h"
#include "game/world/records/event_entry.h"
#include "tests/game/app/startup_program_fixture.h"

namespace {

using app_test::StartupProgram;

// A menu that has faded in and takes clicks, else null.
template <class Menu>
Menu* OpenMenu() {
  auto* menu = dynamic_cast<Menu*>(GetTopModalWindow());
  return menu != nullptr && menu->GetFadeState() == fade_state::kNone && !menu->IsClosing()
             ? menu
             : nullptr;
}

TEST_F(StartupProgram, SettingsGalleryMusicReachesTheMusicRoomAndTheBacksReturnToTheMenu) {
  ASSERT_TRUE(fixtures::WriteAppCursorFiles((root_ / "data").string()));
  Start();
  host_->script = {"Settings"};
  const std::string roomLine = "gallery: the music room is not in the program yet";
  enum class Step { kSettings, kGallery, kMusic, kViewingBack, kSettingsBack, kDone };
  Step step = Step::kSettings;
  host_->onInput = [&] {
    switch (step) {
      case Step::kSettings:
        if (auto* menu = OpenMenu<CVariousSettingMenuDlg>()) {
          app_test::PostClickAtCentre(*menu->Widgets().buttons[2]);
          step = Step::kGallery;
        }
        return;
      case Step::kGallery:
        if (auto* menu = OpenMenu<CViewingDlg>()) {
          app_test::PostClickAtCentre(*menu->Widgets().buttons[2]);
          step = Step::kMusic;
        }
        return;
      case Step::kMusic:
        if (Log().find(roomLine) != std::string::npos) step = Step::kViewingBack;
        return;
      case Step::kViewingBack:
        if (auto* menu = OpenMenu<CViewingDlg>();
            menu != nullptr && menu->GetScanState() == viewing_menu::ScanState::kIdle) {
          app_test::PostClickAtCentre(*menu->Widgets().buttons[3]);
          step = Step::kSettingsBack;
        }
        return;
      case Step::kSettingsBack:
        if (auto* menu = OpenMenu<CVariousSettingMenuDlg>()) {
          app_test::PostClickAtCentre(*menu->Widgets().buttons[3]);
          step = Step::kDone;
        }
        return;
      case Step::kDone:
        return;
    }
  };
  bool back = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!back && std::chrono::steady_clock::now() < deadline) {
    app_test::ScriptStartupScreens();
    plat::os::AdvanceTestClockMs(16);
    app_->RunFrame(app_->GetMessageRecord());
    std::this_thread::yield();
    const CGameScene* current = CSceneManager::Instance().GetCurrentScene();
    back = step == Step::kDone && current != nullptr &&
           current->GetType() == scene_type::kStartup && host_->screens.size() >= 2;
  }
  host_->onInput = nullptr;
  EXPECT_TRUE(back) << "stopped before step " << int(step) << " " << Describe();
  EXPECT_NE(Log().find(roomLine + " (music "), std::string::npos) << Log();
  // The start-up read the demo data's event view table for the event viewer.
  ASSERT_EQ(CEventEntry::GetEventTable().size(), 364u);
  EXPECT_STREQ(CEventEntry::GetEventTable()[0].title, "The Lords at the River");
  Stop();
  EXPECT_TRUE(CEventEntry::GetEventTable().empty());
}

}  // namespace
