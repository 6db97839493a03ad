// The extras' menus in the running program (the in-process application on the null window
// driver, demo data): the start menu's "Settings" opens the settings menu, its "Gallery" the
// viewing menu, and "Music" scans the content and opens the music room, where a posted click
// on the first row's play button starts that track on the music stream; the room's close and
// the menus' backs return to the start menu. The start-up has read the event view table
// meanwhile.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/gfx/cursor_file_builder.h"
#include "fixtures/sound/demo_sound.h"
#include "game/core/sound/sound_manager.h"
#include "game/screens/extras/bgm_listening_dlg.h"
#include "game/screens/extras/various_setting_menu_dlg.h"
#include "game/screens/extras/viewing_dlg.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/lists/scrollbar.h"
#include "game/world/records/event_entry.h"
#include "platform/audio/driver.h"
#include "platform/audio/offline_backend.h"
#include "tests/game/app/startup_program_fixture.h"
#include "tests/game/core/sound/recording_sound_manager.h"

namespace {

using app_test::StartupProgram;

// A track of the music room other than the title's, which plays when the room opens.
constexpr MusicTrackRef kPlayedTrack{music_room::kBuiltinKind, 44};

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
  // The data folder is the base data folder too (its marker file, the sound bank and the
  // title music), and the sound runs on an offline mixer.
  ASSERT_TRUE(fixtures::WriteDemoSound((root_ / "data").string()));
  std::filesystem::create_directories(root_ / "data" / "RES");
  std::ofstream(root_ / "data" / "RES" / "res_else.bin") << "marker";
  plat::audio::InstallAudioDriver([] { return std::make_unique<plat::audio::OfflineBackend>(2); });
  Start();
  ASSERT_NE(GetSoundManager(), nullptr) << "the program runs without its sound manager";
  sound_test::CSoundCallLog sounds;
  GetSoundManager()->SetCallRecorder(&sounds);
  host_->script = {"Settings"};
  enum class Step { kSettings, kGallery, kMusic, kPlaying, kViewingBack, kSettingsBack, kDone };
  MusicTrackRef clicked{};
  MusicTrackRef playing{};
  std::size_t beforePlay = 0;
  std::int32_t waited = 0;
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
        if (auto* room = OpenMenu<CBGMListeningDlg>()) {
          // Track 44 scrolled to the first row.
          CBGMList& list = *room->List();
          for (std::int32_t i = 0; i < list.TrackCount(); ++i)
            if (list.TrackAt(i) == kPlayedTrack)
              list.Widgets().scrollBar->ScrollTo(i * bgm_rows::kRowHeight);
          clicked = list.Row(0);
          beforePlay = sounds.Mark();
          app_test::PostClickAtCentre(*list.Widgets().playButtons[0]);
          step = Step::kPlaying;
        }
        return;
      case Step::kPlaying:
        if (auto* room = OpenMenu<CBGMListeningDlg>();
            room != nullptr && room->List()->Current() == clicked) {
          playing = room->List()->Current();
          app_test::PostClickAtCentre(*room->CloseButton());
          step = Step::kViewingBack;
        }
        return;
      case Step::kViewingBack:
        if (auto* menu = OpenMenu<CViewingDlg>();
            menu != nullptr && menu->GetScanState() == viewing_menu::ScanState::kIdle) {
          app_test::PostClickAtCentre(*menu->Widgets().buttons[3]);
          step = Step::kSettingsBack;
        }
        return;
      case Step::kSettingsBack:
        // A back posted while the viewing menu came back from the room may find its buttons
        // still coming in: it is posted again.
        if (OpenMenu<CViewingDlg>() != nullptr && ++waited % 30 == 0) {
          step = Step::kViewingBack;
          return;
        }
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
    RunClockFrame();
    const CGameScene* current = CSceneManager::Instance().GetCurrentScene();
    back = step == Step::kDone && current != nullptr &&
           current->GetType() == scene_type::kStartup && host_->screens.size() >= 2;
  }
  host_->onInput = nullptr;
  EXPECT_TRUE(back) << "stopped before step " << int(step) << " " << Describe();
  EXPECT_EQ(clicked, kPlayedTrack);
  EXPECT_EQ(playing, clicked) << "the play button started no track";
  // The click queued the track's file on the music stream.
  const std::vector<SSoundCall> queued = sounds.Of(ESoundCall::kQueueMusic, beforePlay);
  ASSERT_FALSE(queued.empty()) << sounds.Describe();
  EXPECT_NE(queued.front().path.find("BGM44"), std::string::npos) << sounds.Describe();
  // The start-up read the demo data's event view table for the event viewer.
  ASSERT_EQ(CEventEntry::GetEventTable().size(), 364u);
  EXPECT_STREQ(CEventEntry::GetEventTable()[0].title, "The Lords at the River");
  GetSoundManager()->SetCallRecorder(nullptr);
  Stop();
  plat::audio::InstallAudioDriver(nullptr);
  EXPECT_TRUE(CEventEntry::GetEventTable().empty());
}

}  // namespace
