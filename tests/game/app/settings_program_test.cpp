// The program around the game as a player meets it, in the running program (the in-process
// application on the null window driver, its configuration file read at the start and written
// at the end as the program's main does, the game's boxes shown as in a window): posted input
// only, every box answered by a click on its button.
// - Settings changed on the first start's settings page, in the start menu's settings menu and
//   in the game's system menu reach the configuration file and come back at the next start,
//   which shows no first-start page; the way back from the settings menu and the system menu's
//   return to the main menu reach a drawn start menu.
// - A game saved from the system menu shows its row's letters on the save and load screens.
// - The map keeps its castle through a graphics quality change in the system menu and back.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "fixtures/gfx/png/frame_png.h"
#include "game/app/app_fades.h"
#include "game/app/nested_frames.h"
#include "game/resource/get_msg.h"
#include "game/save/config_startup.h"
#include "game/save/screenshot_files.h"
#include "game/save/system_config.h"
#include "game/scenes/photo_post_scene.h"
#include "game/scenes/title_scene.h"
#include "game/screens/editor/bushou_edit_menu_dlg.h"
#include "game/screens/editor/shijitsu_edit_dlgs.h"
#include "game/screens/extras/change_bgm_dlg.h"
#include "game/screens/extras/play_record_dlg.h"
#include "game/screens/extras/various_setting_menu_dlg.h"
#include "game/screens/extras/viewing_dlg.h"
#include "game/screens/photo/facebook_wait_dlg.h"
#include "game/screens/photo/post_facebook_pages.h"
#include "game/screens/photo/sns_ctrl.h"
#include "game/screens/saveload/save_load_ctrl.h"
#include "game/screens/saveload/save_slot_button.h"
#include "game/screens/saveload/svld_list_ctrl.h"
#include "game/screens/startup/config_system.h"
#include "game/screens/startup/play_config_dlg.h"
#include "game/screens/startup/startup_menu_ctrl.h"
#include "game/screens/system/system_menu_dlg.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/controls/group_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/dialogs/box_presentation.h"
#include "game/ui/dialogs/message_body.h"
#include "game/ui/dialogs/message_box.h"
#include "game/ui/dialogs/message_box_kinds.h"
#include "game/ui/dialogs/message_boxes.h"
#include "game/ui/elements/draw_element.h"
#include "game/ui/elements/text_element.h"
#include "game/world/bases/kyoten.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "platform/fs/drives.h"
#include "platform/store/store.h"
#include "tests/game/app/drawn_castle_point.h"
#include "tests/game/app/forwarding_ui_host.h"
#include "tests/game/app/posted_player.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"
#include "tests/game/ui/social/scripted_social_service.h"

namespace app_test {
namespace {

namespace cs = config_system_page;
namespace sm = system_menu;
using Input = CPostedPlayer::Input;

// ---- what the player reaches --------------------------------------------------------------

// The play configuration on top, once its page shows.
config_system* SettingsPage() {
  auto* dialog = dynamic_cast<CPlayConfigDlg*>(GetTopModalWindow());
  if (dialog == nullptr || dialog->Control() == nullptr ||
      dialog->Control()->GetState() != startup_state::kShown)
    return nullptr;
  return static_cast<config_system*>(dialog->Control()->Page());
}
widget* SettingsButton(std::int32_t index) {
  config_system* page = SettingsPage();
  return page != nullptr ? page->Button(index) : nullptr;
}
widget* SettingsDecide() {
  auto* dialog = dynamic_cast<CPlayConfigDlg*>(GetTopModalWindow());
  return SettingsPage() != nullptr ? dialog->Control()->Button(startup_base::kForwardSlot)
                                   : nullptr;
}
// The settings menu's item (0 Options, 1 Change BGM, 2 Gallery, 3 back).
widget* SettingsMenuButton(std::int32_t index) {
  auto* menu = dynamic_cast<CVariousSettingMenuDlg*>(GetTopModalWindow());
  return menu != nullptr && !menu->IsClosing() ? menu->Widgets().buttons[std::size_t(index)]
                                               : nullptr;
}
widget* SystemMenuButton(std::int32_t index) {
  auto* menu = dynamic_cast<CSystemMenuDlg*>(GetTopModalWindow());
  return menu != nullptr ? menu->GetButton(index) : nullptr;
}
// The answer of the question on top: 0 yes, 1 no.
widget* QuestionButton(std::int32_t answer) {
  auto* box = dynamic_cast<question_box*>(GetTopModalWindow());
  if (box == nullptr || box->IsClosing() || box->GetChoiceBar() == nullptr) return nullptr;
  return box->GetChoiceBar()->GetButton(answer);
}
// The message box on top (a speech, a notice), clicked on its panel to close it.
widget* MessagePanel() {
  auto* box = dynamic_cast<message_box*>(GetTopModalWindow());
  if (box == nullptr || box->IsClosing() || dynamic_cast<question_box*>(box) != nullptr)
    return nullptr;
  return box->GetPanel() != nullptr ? static_cast<widget*>(box->GetPanel()) : box;
}
// The answer of any box with a choice bar on top (a question, the photo notice): 0 yes.
widget* ChoiceButton(std::int32_t answer) {
  auto* box = dynamic_cast<message_box*>(GetTopModalWindow());
  if (box == nullptr || box->IsClosing() || box->GetChoiceBar() == nullptr) return nullptr;
  return box->GetChoiceBar()->GetButton(answer);
}
// The open photo mode of the game view, without making one.
CSnsCtrl* OpenPhotoMode() {
  CGameViewScreen* view = CGameViewScreen::Current();
  for (widget* child = view != nullptr ? view->FirstChild() : nullptr; child != nullptr;
       child = child->NextSibling())
    if (auto* photo = dynamic_cast<CSnsCtrl*>(child); photo != nullptr && photo->IsOpen())
      return photo;
  return nullptr;
}
widget* PhotoModeButton(std::int32_t action) {
  CSnsCtrl* photo = OpenPhotoMode();
  return photo != nullptr && GetTopModalWindow() == nullptr ? photo->GetButton(action) : nullptr;
}
// The photo browser of the photo scene once it shows.
CPostFacebookThumbnailCtrl* PhotoBrowser() {
  CPhotoPostScene* scene = GetPhotoPostScene();
  IPhotoPage* page = scene != nullptr ? scene->GetPage(0) : nullptr;
  auto* browser =
      page != nullptr ? dynamic_cast<CPostFacebookThumbnailCtrl*>(&page->GetPageWidget()) : nullptr;
  return browser != nullptr && browser->GetState() == startup_state::kShown ? browser : nullptr;
}
widget* StartMenuItem(std::int32_t index) {
  CStartupMenuCtrl* menu = ShowingStartMenu();
  return menu != nullptr && menu->TakesChoice() && GetTopModalWindow() == nullptr
             ? menu->Item(index)
             : nullptr;
}
// The command phase waiting for the player's commands, with no box over it.
widget* WaitingCommandPhase() {
  CStrategyScreen* screen = RootStrategyScreen();
  return screen != nullptr && screen->IsPhaseStateRunning() && GetTopModalWindow() == nullptr
             ? screen
             : nullptr;
}

constexpr std::int32_t kPhotosItem = 6;
constexpr std::int32_t kQuitItem = 8;
constexpr std::int32_t kSettingsItem = 7;

// The toolkit's host with the player in front of each step of a modal loop: a loop opened
// from the input of a main-loop frame (the system menu from the Esc key) steps the
// application's own frames, which wait for the manual clock, so the clock moves a frame on
// first; a loop opened inside an update steps nested frames, which move it themselves.
//
// A program that opens its menus again and again while it closes asks whether it closes
// without a step between: past kSpinLimit such asks the test ends the process with a message
// rather than hang.
class CPlayerUiHost final : public ForwardingUiHost {
 public:
  using ForwardingUiHost::ForwardingUiHost;
  void RunMainLoopStep() override {
    closingAsks_ = 0;
    const auto* app = dynamic_cast<const hazu07app*>(od3d_app::GetInstance());
    const bool nested = CSceneManager::Instance().IsInSceneUpdate() || IsUpdatingRootWidget() ||
                        (app != nullptr && app->IsUpdating());
    if (!nested) plat::os::AdvanceTestClockMs(16);
    if (poll) poll();
    ForwardingUiHost::RunMainLoopStep();
  }
  bool IsClosing() override {
    if (++closingAsks_ > kSpinLimit) {
      std::fprintf(stderr,
                   "FAILED: %s: the program opens its menus again and again while it closes\n",
                   place.c_str());
      std::fflush(stderr);
      std::_Exit(1);
    }
    return ForwardingUiHost::IsClosing();
  }
  std::function<void()> poll;
  // Where the player stands, for that message.
  std::string place;

 private:
  static constexpr std::int32_t kSpinLimit = 100000;
  std::int32_t closingAsks_ = 0;
};

class SettingsProgram : public StartupProgram {
 protected:
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
  void TearDown() override {
    EndsCommandPhases() = true;
    StopTheProgram();
    StartupProgram::TearDown();
  }
  void StopTheProgram() {
    if (uiHost_ != nullptr) SetUiHost(previousUiHost_);
    uiHost_.reset();
    Stop();
  }

  // The program started as a process starts it: its configuration file read (made, on a fresh
  // home) before the application, the game's boxes shown as in a window, the first start's
  // settings page when the file says the game never started (or, asked, as after a first start
  // done); the boxes wait for the player.
  void StartAsTheProgram(plat::DriverKind graphics, bool startedBefore = false) {
    CSystemConfig& config = CSystemConfig::GetInstance();
    config.ResetRecord();
    ASSERT_TRUE(LoadSystemConfigAtStartup());
    if (startedBefore)
      config.ChangeActiveAndStored([](CSystemOptions& options) { options.Set(41, 1); });
    Start(graphics);
    ASSERT_FALSE(HasFatalFailure());
    config.GetOptions().SetFlag(option_flag::kFirstBoot,
                                config.GetStoredOptions().GetFlag(option_flag::kFirstBoot));
    InstallBoxPresentation(&ModalPause, &FadeOutScreenAndWait);
    // The window is the active one, as a shown window is once it has the focus, and the
    // program's own questions (the close's) are the game's boxes, as in a window.
    app_->m_active = true;
    app_->SetGameMessageBoxes({[](const std::string& text) { return AskYesNoStr(text); },
                               [](const std::string& text) { ShowMessage(text.c_str()); }});
    host_->leaveMessages = true;
    uiHost_ = std::make_unique<CPlayerUiHost>(GetUiHost());
    previousUiHost_ = SetUiHost(uiHost_.get());
    plat::os::InstallStopSignalHandlers();
    plat::os::ResetStopSignalsForTesting();
    const gfx9::Backend* backend = ProgramBackend();
    drawn_ = backend != nullptr && backend->Rasterizes();
    if (graphics == plat::DriverKind::kReal && !drawn_)
      gfx9::testing::FailIfEglRequired("the program fell back to the recorder");
  }
  // The player's steps, polled on every frame (the main loop's and the nested ones), until
  // they are taken. A step that waits for kStallFrames frames fails the test, which then
  // stops the program as a stop signal does (every open modal loop ends, nothing is asked) so
  // that it ends.
  bool Play(CPostedPlayer& player) {
    std::size_t taken = player.Taken();
    std::int32_t stalled = 0;
    bool gaveUp = false;
    const auto poll = [&](bool mainLoop) {
      if (gaveUp) return;
      player.Poll(mainLoop);
      if (player.Taken() != taken) {
        taken = player.Taken();
        stalled = 0;
      } else if (++stalled == kStallFrames && !player.Done()) {
        const modal_window* top = GetTopModalWindow();
        ADD_FAILURE() << "the player waits at: " << player.Waiting()
                      << " (top window: " << (top != nullptr ? typeid(*top).name() : "none")
                      << ", scene " << CSceneManager::Instance().GetCurrentScene()->GetType()
                      << "); " << Describe();
        gaveUp = true;
        raise(SIGTERM);
      }
    };
    uiHost_->poll = [&poll] { poll(false); };
    RunFramesUntil(*app_, 1 << 20, [&] {
      poll(true);
      return player.Done() || gaveUp;
    });
    uiHost_->poll = nullptr;
    return player.Done();
  }
  static constexpr std::int32_t kStallFrames = 3000;
  // The frames a stop signal may take to close the window: well within two seconds.
  static constexpr std::int32_t kFramesToEnd = 60;
  // Once the window has closed: the main loop's end (its exit status), then the configuration
  // saved as the program's main saves it at the shutdown, and the program gone.
  int EndAsTheProgram() {
    RunFramesUntil(*app_, 400, [] { return false; });
    if (plat::win::IsWindow(app_->GetWindow())) {
      ADD_FAILURE() << "the window did not close: " << Describe();
      StopTheProgram();
      return -1;
    }
    const int status = app_->MainLoop();
    EXPECT_TRUE(SaveSystemConfigAtShutdown());
    StopTheProgram();
    return status;
  }

  // The frame as the player sees it now, drawn anew; empty when nothing is drawn.
  fixtures::FrameImage SeenFrame(const char* name) {
    if (!drawn_) return {};
    // The read back is pixel work too.
    const ScopedPixelWork pixels(true);
    RunRedrawnFrames(*app_, 2);
    fixtures::FrameImage frame = ReadPresentedFrame();
    if (!frame.rgba.empty()) fixtures::WriteFramePng(name, frame);
    return frame;
  }
  // The start menu's items drawn where they stand: the first and the last item's middle as
  // the first start menu showed them (read at its first showing).
  void ExpectTheStartMenuDrawn(const char* name) {
    const fixtures::FrameImage frame = SeenFrame(name);
    if (!drawn_) return;
    ASSERT_FALSE(frame.rgba.empty());
    for (std::size_t i = 0; i < menuProbes_.size(); ++i) {
      const CPoint at = CentreOf(*ShowingStartMenu()->Item(kProbedItems[i]));
      const std::uint8_t* p = &frame.rgba[(std::size_t(at.y) * frame.width + at.x) * 4];
      const std::uint32_t seen =
          0xFF000000u | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]);
      EXPECT_TRUE(IsNearFrameColour(frame, at, menuProbes_[i], 12))
          << name << ": item " << kProbedItems[i] << " shows " << std::hex << seen
          << " where the first start menu showed " << menuProbes_[i];
    }
  }
  void ReadTheFirstStartMenu() {
    const fixtures::FrameImage frame = SeenFrame("settings_first_start_menu");
    if (!drawn_ || frame.rgba.empty()) return;
    for (std::size_t i = 0; i < menuProbes_.size(); ++i) {
      const CPoint at = CentreOf(*ShowingStartMenu()->Item(kProbedItems[i]));
      const std::uint8_t* p = &frame.rgba[(std::size_t(at.y) * frame.width + at.x) * 4];
      menuProbes_[i] =
          0xFF000000u | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]);
      // Not the black of a covered screen.
      EXPECT_GT(std::max({p[0], p[1], p[2]}), 48) << "item " << kProbedItems[i];
    }
  }

  // The first start's page decided, a new game of Demo Land begun from the start menu (the
  // menu read as the first start shows it) and the officer's greeting closed.
  void PlayIntoANewDemoLandGame(CPostedPlayer& player) {
    player.Then("decide the first start's page", [] { return SettingsDecide(); })
        .Frame(
            "the first start menu", [] { return StartMenuItem(0); },
            [this](widget&) {
              ReadTheFirstStartMenu();
              host_->script = {"New game", "Demo Land", "", "Start the game"};
            })
        .Then("the greeting closed", [] { return MessagePanel(); });
  }

  std::unique_ptr<CPlayerUiHost> uiHost_;
  IUiHost* previousUiHost_ = nullptr;
  static constexpr std::array<std::int32_t, 2> kProbedItems = {0, kQuitItem};
  std::array<std::uint32_t, 2> menuProbes_{};
  bool drawn_ = false;
};

// A choice of the settings page is chosen once it is clicked, and its group's other choices
// are not.
void ExpectChosen(std::int32_t button, std::int32_t other) {
  config_system* page = SettingsPage();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(static_cast<button_widget*>(page->Button(button))->IsChecked()) << button;
  EXPECT_FALSE(static_cast<button_widget*>(page->Button(other))->IsChecked()) << other;
}

// Choices away from their defaults on each of the page's sub-pages: Autosave ON (button 16,
// option 56 = 1), BGM step 3 (button 51, volume 30), Pause When Selecting Unit OFF (27, option
// 44 = 0) on the first start's page; Auto Scroll Slow (8, option 7 = 0) in the start menu's
// settings; Auto Set Overseer ON (42, option 67 = 1) in the game's system menu.
TEST_F(SettingsProgram,
       SettingsChangedOnTheFirstStartPageAndInBothMenusLastAndTheNextStartHasNoFirstPage) {
  const std::filesystem::path file =
      std::filesystem::path(plat::store::GetBaseFolder()) / kSystemConfigFileName;
  StartAsTheProgram(plat::DriverKind::kReal);
  ASSERT_FALSE(HasFatalFailure());
  EndsCommandPhases() = false;
  const CSystemOptions defaults = CSystemConfig::GetInstance().GetStoredOptions();
  ASSERT_FALSE(defaults.GetFlag(option_flag::kFirstBoot));
  ASSERT_EQ(defaults.Get(56), 0);
  ASSERT_EQ(defaults.Get(44), 1);
  ASSERT_EQ(defaults.Get(7), 3);
  ASSERT_EQ(defaults.Get(67), 0);
  ASSERT_NE(defaults.Get(10), 30);

  bool onTheFirstStartPage = false;
  CPostedPlayer player;
  player
      .Look(
          "the first start's settings page",
          [] { return GetSceneOfType22() != nullptr ? SettingsButton(16) : nullptr; },
          [&](widget&) { onTheFirstStartPage = true; })
      .Then(
          "the pointer over Autosave ON", [] { return SettingsButton(16); }, Input::kHover)
      .Look(
          "its help line", [] { return SettingsButton(16); },
          [](widget&) { EXPECT_STREQ(SettingsPage()->GuideBar()->GetText(), GetMsg(19813)); })
      .Then("Autosave ON", [] { return SettingsButton(16); })
      .Look(
          "Autosave ON chosen", [] { return SettingsButton(16); },
          [](widget&) {
            ExpectChosen(16, 17);
            EXPECT_EQ(SettingsPage()->Options()->Get(56), 1);
          })
      .Then("BGM step 3", [] { return SettingsButton(51); })
      .Look(
          "the BGM row reads 3 steps", [] { return SettingsButton(51); },
          [](widget&) {
            config_system* page = SettingsPage();
            for (std::int32_t k = 1; k <= cs::kVolumeSteps; ++k)
              EXPECT_EQ(static_cast<button_widget*>(page->Button(48 + k))->IsChecked(), k <= 3)
                  << k;
            EXPECT_EQ(page->Options()->Get(10), 30);
          })
      .Then("the page tab to sub-page 2", [] { return SettingsButton(cs::kNextPageButton); })
      .Then("Pause When Selecting Unit OFF", [] { return SettingsButton(27); })
      .Look(
          "it chosen on sub-page 2", [] { return SettingsButton(27); },
          [](widget&) {
            EXPECT_EQ(SettingsPage()->GetSubPage(), 2);
            ExpectChosen(27, 26);
          })
      .Then("decide", [] { return SettingsDecide(); })
      .Frame(
          "the first start menu", [] { return StartMenuItem(0); },
          [&](widget&) { ReadTheFirstStartMenu(); })
      .Then("Settings", [] { return StartMenuItem(kSettingsItem); })
      .Then("Options", [] { return SettingsMenuButton(0); })
      .Then("Auto Scroll Slow", [] { return SettingsButton(8); })
      .Look(
          "it chosen", [] { return SettingsButton(8); }, [](widget&) { ExpectChosen(8, 7); })
      .Then("decide", [] { return SettingsDecide(); })
      .Then("the settings menu's back", [] { return SettingsMenuButton(3); })
      .Frame(
          "the start menu after the settings menu", [] { return StartMenuItem(0); },
          [&](widget&) {
            ExpectTheStartMenuDrawn("settings_start_menu_after_settings");
            // The new game through the start-up screens, answered by the fixture's clicks.
            host_->script = {"Settings", "New game", "Demo Land", "", "Start the game"};
            host_->clicked = {"Settings"};
          })
      .Then("the greeting closed", [] { return MessagePanel(); })
      .Key("Esc in the command phase", plat::win::VK_ESCAPE, [] { return WaitingCommandPhase(); })
      .Then("Options", [] { return SystemMenuButton(sm::kOptions); })
      .Then("the page tab to sub-page 2", [] { return SettingsButton(cs::kNextPageButton); })
      .Then("the page tab to sub-page 3", [] { return SettingsButton(cs::kNextPageButton); })
      .Then("Auto Set Overseer ON", [] { return SettingsButton(42); })
      .Look(
          "it chosen on sub-page 3", [] { return SettingsButton(42); },
          [](widget&) {
            EXPECT_EQ(SettingsPage()->GetSubPage(), 3);
            ExpectChosen(42, 43);
          })
      .Then("decide", [] { return SettingsDecide(); })
      .Then("Main Menu", [] { return SystemMenuButton(sm::kMainMenu); })
      .Then("yes", [] { return QuestionButton(0); })
      .Frame(
          "the start menu after the game", [] { return StartMenuItem(0); },
          [&](widget&) { ExpectTheStartMenuDrawn("settings_start_menu_after_the_game"); })
      .Then("Quit", [] { return StartMenuItem(kQuitItem); })
      .Then("yes", [] { return QuestionButton(0); });
  EXPECT_TRUE(Play(player));
  EXPECT_TRUE(onTheFirstStartPage);
  EXPECT_EQ(EndAsTheProgram(), 0);

  // The next start reads what the player chose.
  CSystemConfig& config = CSystemConfig::GetInstance();
  config.ResetRecord();
  ASSERT_TRUE(std::filesystem::exists(file));
  ASSERT_TRUE(LoadSystemConfigAtStartup());
  const CSystemOptions& stored = config.GetStoredOptions();
  EXPECT_TRUE(stored.GetFlag(option_flag::kFirstBoot));
  EXPECT_EQ(stored.Get(56), 1);
  EXPECT_EQ(stored.Get(10), 30);
  EXPECT_EQ(stored.Get(44), 0);
  EXPECT_EQ(stored.Get(7), 0);
  EXPECT_EQ(stored.Get(67), 1);
  // The opening played: the next one may be skipped, and the movie viewer offers it.
  EXPECT_TRUE(stored.IsMovieViewed(startup_flow::kOpeningMovie));
  StartAsTheProgram(plat::DriverKind::kNull);
  ASSERT_FALSE(HasFatalFailure());
  bool firstStartPageAgain = false;
  CPostedPlayer next;
  next.Look("the start menu, past the title",
            [&firstStartPageAgain] {
              firstStartPageAgain = firstStartPageAgain || GetSceneOfType22() != nullptr;
              return StartMenuItem(0);
            },
            {});
  EXPECT_TRUE(Play(next));
  EXPECT_FALSE(firstStartPageAgain);
  EXPECT_EQ(host_->titles, 1);
}

// Facebook ON on the settings page asks the social service through the enable-application
// box ("Querying" while the request runs): a login the service refuses is told (17517) and the
// choice goes back to OFF; an authorised account keeps ON. The service is the tests' scripted
// one in place of the web library's.
TEST_F(SettingsProgram, FacebookOnAsksTheServiceThroughTheEnableBoxAndKeepsOnlyALink) {
  social_test::ScriptedSocialService service;
  service.pendingPolls = 60;
  service.result = 1;  // the login failed
  StartAsTheProgram(plat::DriverKind::kNull);
  ASSERT_FALSE(HasFatalFailure());
  // In place of the one the program's start installed.
  ISocialService* previous = SetSocialService(&service);
  const auto enableBox = []() -> widget* {
    auto* box = dynamic_cast<CFacebookEnableAppDlg*>(GetTopModalWindow());
    return box != nullptr && !box->IsClosing() ? box : nullptr;
  };
  const auto notice = []() -> widget* {
    return dynamic_cast<CFacebookWaitDlg*>(GetTopModalWindow()) == nullptr ? MessagePanel()
                                                                           : nullptr;
  };
  const auto querying = [](widget& box) {
    EXPECT_EQ(static_cast<CFacebookWaitDlg&>(box).GetKind(), FacebookBoxKind::kEnableApplication);
    EXPECT_TRUE(box.IsActive()) << "the box shows while the service answers";
  };
  CPostedPlayer player;
  player.Look("the first start's settings page", [] { return SettingsButton(16); }, {})
      .Then("the page tab to sub-page 2", [] { return SettingsButton(cs::kNextPageButton); })
      .Then("the page tab to sub-page 3", [] { return SettingsButton(cs::kNextPageButton); })
      .Then("Facebook ON", [] { return SettingsButton(cs::kFacebookOnButton); })
      .Look("the enable-application box", enableBox, querying)
      .Look("the refused login told", notice,
            [](widget&) {
              const auto* box = dynamic_cast<const plain_message_box*>(GetTopModalWindow());
              ASSERT_NE(box, nullptr);
              std::string shown = box->GetBody()->GetText();
              std::replace(shown.begin(), shown.end(), '\n', ' ');  // as the box wraps it
              EXPECT_EQ(shown, GetMsg(17517));
            })
      .Then("the notice closed", notice)
      .Look(
          "Facebook back to OFF", [] { return SettingsButton(cs::kFacebookOffButton); },
          [&service](widget&) {
            ExpectChosen(cs::kFacebookOffButton, cs::kFacebookOnButton);
            EXPECT_EQ(SettingsPage()->Options()->Get(cs::kFacebookOption), 0);
            service.result = 0;
            service.pendingPolls = 60;
          })
      .Then("Facebook ON again", [] { return SettingsButton(cs::kFacebookOnButton); })
      .Look("the enable-application box again", enableBox, querying)
      .Look(
          "Facebook ON kept", [] { return SettingsButton(cs::kFacebookOnButton); },
          [](widget&) {
            ExpectChosen(cs::kFacebookOnButton, cs::kFacebookOffButton);
            EXPECT_EQ(SettingsPage()->Options()->Get(cs::kFacebookOption), 1);
          })
      .Then("decide", [] { return SettingsDecide(); })
      .Then("Quit", [] { return StartMenuItem(kQuitItem); })
      .Then("yes", [] { return QuestionButton(0); });
  EXPECT_TRUE(Play(player));
  EXPECT_EQ(EndAsTheProgram(), 0);
  SetSocialService(previous);
  EXPECT_EQ(service.enables, 2) << "one request for each ON";
  EXPECT_EQ(service.starts, 2);
  EXPECT_EQ(service.stops, 2) << "each box stops the service as it closes";
  EXPECT_EQ(CSystemConfig::GetInstance().GetStoredOptions().Get(cs::kFacebookOption), 1);
}

// The system menu opened with Esc offers its photo entries: the creation map's photo mode
// saves a photo with its side file (after the first use's notice), the start menu's Photos
// shows it, and the start-up screen's back (a right click) leaves it for a drawn start menu.
TEST_F(SettingsProgram, PhotoModeFromEscWritesAPhotoThatPhotosShowsAndLeaves) {
  StartAsTheProgram(plat::DriverKind::kReal);
  ASSERT_FALSE(HasFatalFailure());
  if (!drawn_) GTEST_SKIP() << "a photo is a frame read back: no rasterizer";
  EndsCommandPhases() = false;
  std::string native;
  ASSERT_EQ(plat::fs::ToNativePath(BuildScreenshotPath(""), &native), plat::fs::SysError::Success);
  const std::filesystem::path folder = native;
  std::vector<std::filesystem::path> written;
  CPostedPlayer player;
  PlayIntoANewDemoLandGame(player);
  player.Key("Esc in the command phase", plat::win::VK_ESCAPE, [] { return WaitingCommandPhase(); })
      .Then(
          "the pointer over the photo entry", [] { return SystemMenuButton(sm::kPhotoPosting); },
          Input::kHover)
      .Then("Creation Map",
            [] {
              auto* menu = dynamic_cast<CSystemMenuDlg*>(GetTopModalWindow());
              return menu != nullptr && menu->GetOpenSubMenu() == sm::kPhotoPosting
                         ? menu->GetSubMenu(sm::kPhotoPosting)->GetButton(0)
                         : nullptr;
            })
      .Then("the photo help page's close",
            []() -> widget* {
              auto* page = dynamic_cast<CImageHelpDlg*>(GetTopModalWindow());
              return page != nullptr && !page->IsClosing() ? page->GetCloseButton() : nullptr;
            })
      .Then("the note of an account not linked", [] { return MessagePanel(); })
      .Then("Save", [] { return PhotoModeButton(sns_ctrl::kSaveOnly); })
      .Then("yes to the first use's notice", [] { return ChoiceButton(0); })
      .Look(
          "the photo and its side file written",
          [&]() -> widget* {
            written.clear();
            std::error_code error;
            for (const auto& entry : std::filesystem::directory_iterator(folder, error))
              written.push_back(entry.path());
            return written.size() >= 2 ? PhotoModeButton(sns_ctrl::kClose) : nullptr;
          },
          [&](widget&) {})
      .Then("the photo mode's close", [] { return PhotoModeButton(sns_ctrl::kClose); })
      .Key("Esc in the command phase", plat::win::VK_ESCAPE, [] { return WaitingCommandPhase(); })
      .Then("Main Menu", [] { return SystemMenuButton(sm::kMainMenu); })
      .Then("yes", [] { return QuestionButton(0); })
      .Then("Photos", [] { return StartMenuItem(kPhotosItem); })
      .Look(
          "the photo listed",
          [] {
            return PhotoBrowser() != nullptr ? PhotoBrowser()->GetThumbnailButton(0) : nullptr;
          },
          [&](widget&) {
            CPostFacebookThumbnailCtrl* browser = PhotoBrowser();
            ASSERT_EQ(browser->Entries().size(), 1u);
            EXPECT_NE(browser->Visible()[0], nullptr);
            const std::string name = browser->GetName();
            EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
          })
      .Then(
          "the start-up screen's back",
          [] { return PhotoBrowser() != nullptr ? static_cast<widget*>(PhotoBrowser()) : nullptr; },
          Input::kRightClick)
      .Frame(
          "the start menu after the photos", [] { return StartMenuItem(0); },
          [&](widget&) { ExpectTheStartMenuDrawn("settings_start_menu_after_the_photos"); });
  EXPECT_TRUE(Play(player));
  std::sort(written.begin(), written.end());
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0].extension(), ".jpg");
  EXPECT_EQ(written[1].extension(), ".txt");
  EXPECT_EQ(written[0].stem(), written[1].stem());
  EXPECT_GT(std::filesystem::file_size(written[0]), 0u);
  EXPECT_GT(std::filesystem::file_size(written[1]), 0u);
}

// The save or load screen of the system menu, or the start menu's load screen, once it shows
// and takes input with no box over it.
CSaveLoadCtrl2* ShownSaveLoadScreen() {
  CSaveLoadCtrl2* screen = nullptr;
  if (auto* dialog = dynamic_cast<CSaveLoadDlg*>(GetTopModalWindow()))
    screen = dialog->Screen();
  else if (GetTopModalWindow() == nullptr)
    return ShownStartupPanel<CSaveLoadCtrl2>(StartupPanel::kLoadPanel);
  return screen != nullptr && screen->GetState() == startup_state::kShown ? screen : nullptr;
}
widget* SaveLoadRow(std::int32_t row) {
  CSaveLoadCtrl2* screen = ShownSaveLoadScreen();
  return screen != nullptr && screen->List() != nullptr ? screen->List()->GetRow(row) : nullptr;
}
widget* SaveLoadBack() {
  CSaveLoadCtrl2* screen = ShownSaveLoadScreen();
  return screen != nullptr ? screen->Button(startup_base::kBackSlot) : nullptr;
}

// The first row's title as the frame shows it: some pixel of its text box stands apart from the
// row's picture beside it (the letters are drawn, not lost under a box over the screen).
void ExpectTheFirstRowsTitleDrawn(const fixtures::FrameImage& frame, const widget& row) {
  ASSERT_FALSE(frame.rgba.empty());
  const CPoint at = row.GetAbsolutePosition();
  const auto pixel = [&frame](std::int32_t x, std::int32_t y) {
    return &frame.rgba[(std::size_t(y) * frame.width + std::size_t(x)) * 4];
  };
  const std::uint8_t* back = pixel(at.x + 430, at.y + 20);
  std::int32_t farthest = 0;
  for (std::int32_t y = 10; y < 30; ++y)
    for (std::int32_t x = 173; x < 333; ++x) {
      const std::uint8_t* p = pixel(at.x + x, at.y + y);
      farthest = std::max(
          farthest, std::abs(p[0] - back[0]) + std::abs(p[1] - back[1]) + std::abs(p[2] - back[2]));
    }
  EXPECT_GT(farthest, 96) << "the first row's title shows no letter";
}

// The first row's lord's name stands in its box (at x 8 of the row, 160 wide) beside his
// clan's crest at the box's left, not under it.
void ExpectTheFirstRowsNameBesideItsCrest(const widget& row) {
  const auto* slot = dynamic_cast<const CSaveSlotButton*>(&row);
  ASSERT_NE(slot, nullptr);
  const CIconTextBox& box = *slot->NameBox();
  ASSERT_NE(box.GetIcon(), nullptr) << "the row shows no crest";
  ASSERT_NE(box.GetTextElement(), nullptr);
  const draw_element& crest = *box.GetIcon();
  const text_element& name = *box.GetTextElement();
  const float left = float(row.GetAbsolutePosition().x + 8);
  ASSERT_GT(crest.GetWidth(), 0);
  EXPECT_FLOAT_EQ(crest.GetX(), left);
  EXPECT_LE(crest.GetX() + float(crest.GetWidth()), name.GetX()) << "the name runs under the crest";
  EXPECT_LE(name.GetX() + float(name.GetWidth()), left + 160.f);
  EXPECT_NE(std::string(box.GetText()), "");
}

// A game saved from the system menu's Save (its progress window waits on the save's thread, a
// wait the manual clock does not hold up) shows its row's letters on the save screen opened
// again and on the start menu's load screen; the load's question answered yes goes on with
// the saved game.
TEST_F(SettingsProgram, ASaveShowsItsRowsLettersOnTheSaveAndLoadScreensAndLoads) {
  StartAsTheProgram(plat::DriverKind::kReal);
  ASSERT_FALSE(HasFatalFailure());
  if (!drawn_) GTEST_SKIP() << "letters are pixels: no rasterizer";
  EndsCommandPhases() = false;
  // A screen in a modal loop is looked at in its own frames: the frames after the first look
  // are drawn whole with their pixels, and the second look reads the last one presented
  // (frames drawn without their pixels, for speed, leave nothing to read).
  std::optional<ScopedPixelWork> pixels;
  const auto drawWhole = [&](widget&) {
    pixels.emplace(true);
    app_->InvalidateFrame();
  };
  const auto readRow = [&](const char* name, const std::function<widget*()>& row) {
    return [&pixels, name, row](widget&) {
      const fixtures::FrameImage frame = ReadPresentedFrame();
      fixtures::WriteFramePng(name, frame);
      pixels.reset();
      ExpectTheFirstRowsTitleDrawn(frame, *row());
      ExpectTheFirstRowsNameBesideItsCrest(*row());
    };
  };
  CPostedPlayer player;
  PlayIntoANewDemoLandGame(player);
  player.Key("Esc in the command phase", plat::win::VK_ESCAPE, [] { return WaitingCommandPhase(); })
      .Then("Save", [] { return SystemMenuButton(sm::kSave); })
      .Then("the first row", [] { return SaveLoadRow(0); })
      .Then("the saved notice closed", [] { return MessagePanel(); })
      .Then("Save again", [] { return SystemMenuButton(sm::kSave); })
      .Look(
          "the save screen with the save", [] { return SaveLoadRow(0); }, drawWhole)
      .Look(
          "its row's letters", [] { return SaveLoadRow(0); },
          readRow("settings_save_screen", [] { return SaveLoadRow(0); }))
      .Then("the save screen's back", [] { return SaveLoadBack(); })
      .Then("Main Menu", [] { return SystemMenuButton(sm::kMainMenu); })
      .Then("yes", [] { return QuestionButton(0); })
      .Then("Load", [] { return StartMenuItem(1); })
      .Frame(
          "the load screen's row", [] { return SaveLoadRow(0); },
          [&](widget& row) {
            ExpectTheFirstRowsTitleDrawn(SeenFrame("settings_load_screen"), row);
            ExpectTheFirstRowsNameBesideItsCrest(row);
          })
      .Then("the first row", [] { return SaveLoadRow(0); })
      .Then("yes", [] { return QuestionButton(0); })
      .Look("the saved game's command phase", [] { return WaitingCommandPhase(); }, {});
  EXPECT_TRUE(Play(player));
}

// The map keeps its models when the graphics quality changes and changes back, as the player
// changes it in the game's system menu (Esc, Options, a quality, decide): the castle's keep
// shows at its place in the same colours as before, where it showed the ground under it once
// the stage's device objects had been made again.
TEST_F(SettingsProgram, TheMapKeepsItsCastleThroughAQualityChangeAndBack) {
  StartAsTheProgram(plat::DriverKind::kReal);
  ASSERT_FALSE(HasFatalFailure());
  if (!drawn_) GTEST_SKIP() << "a castle's pixels: no rasterizer";
  EndsCommandPhases() = false;
  // The settings page's graphics quality row: buttons 4, 5 and 6 choose qualities 2, 1 and 0.
  constexpr std::int32_t kStandardQualityButton = 5;
  constexpr std::int32_t kSpeedQualityButton = 6;
  CPoint keep;
  std::array<std::uint8_t, 3> before{};
  const auto keepColour = [this, &keep](const char* name) {
    const fixtures::FrameImage frame = SeenFrame(name);
    const std::uint8_t* p = &frame.rgba[(std::size_t(keep.y) * frame.width + keep.x) * 4];
    return std::array<std::uint8_t, 3>{p[0], p[1], p[2]};
  };
  const auto changeQuality = [](CPostedPlayer& p, std::int32_t button) {
    p.Key("Esc in the command phase", plat::win::VK_ESCAPE, [] { return WaitingCommandPhase(); })
        .Then("Options", [] { return SystemMenuButton(sm::kOptions); })
        .Then("the quality", [button] { return SettingsButton(button); })
        .Then("decide", [] { return SettingsDecide(); })
        .Then("the system menu's close", [] { return SystemMenuButton(sm::kClose); });
  };
  CPostedPlayer player;
  PlayIntoANewDemoLandGame(player);
  player.Frame(
      "the castle on the map", [] { return WaitingCommandPhase(); },
      [&](widget&) {
        const CKyoten* castle = GetWorld()->GetGameState()->GetPlayerKyoten();
        ASSERT_TRUE(castle != nullptr && DrawnCastlePoint(*castle, &keep));
        before = keepColour("settings_quality_before");
      });
  changeQuality(player, kSpeedQualityButton);
  changeQuality(player, kStandardQualityButton);
  player.Frame(
      "the castle again", [] { return WaitingCommandPhase(); },
      [&](widget&) {
        const std::array<std::uint8_t, 3> after = keepColour("settings_quality_after");
        for (std::size_t c = 0; c < 3; ++c)
          EXPECT_NEAR(after[c], before[c], 12) << "channel " << c << ": the keep is gone";
      });
  EXPECT_TRUE(Play(player));
}

// A widget once a modal window of the kind is on top and not closing.
template <class Window>
widget* TopWindowOf() {
  auto* top = dynamic_cast<Window*>(GetTopModalWindow());
  return top != nullptr && (top->state & widget_state::kModalRunning) != 0 ? top : nullptr;
}

class SettingsStopSignals : public SettingsProgram {};

// The maintainers' box script on a fresh home (scripts/idle-cpu): the first start's settings
// page is decided as it stands, taking no entry, and the script goes on to the place it names.
TEST_F(SettingsProgram, TheBoxScriptDecidesTheFirstStartPageOfAFreshHome) {
  StartAsTheProgram(plat::DriverKind::kNull);
  ASSERT_FALSE(HasFatalFailure());
  app_->SetBoxScript("New game;Demo Land;;Start the game");
  // The greeting the spent script leaves open is closed by the fixture's click, so that the
  // frames go on.
  host_->leaveMessages = false;
  RunFramesUntil(*app_, 3000,
                 [&] { return Log().find("box script: a box waits\n") != std::string::npos; });
  const std::string log = Log();
  const std::size_t waits = log.find("first boot: the settings wait for the player\n");
  ASSERT_NE(waits, std::string::npos) << log;
  EXPECT_NE(log.find("box script: first-boot settings decided\n", waits), std::string::npos) << log;
  EXPECT_NE(log.find("box script: a box waits\n"), std::string::npos) << log;
  EXPECT_TRUE(CSystemConfig::GetInstance().GetStoredOptions().GetFlag(option_flag::kFirstBoot));
}

// A stop signal wherever the player stands ends the program in order: the open modal loops
// end, no menu opens again, the window closes within a few frames, the main loop ends with
// status 0 and the configuration is saved.
TEST_F(SettingsStopSignals, AStopSignalInEveryMenuAndBoxEndsTheProgramWithZero) {
  using Way = std::function<void(CPostedPlayer&)>;
  const auto menuItem = [](std::int32_t item) {
    return [item](CPostedPlayer& p) {
      p.Then("the start menu's item", [item] { return StartMenuItem(item); });
    };
  };
  const auto throughSettingsMenu = [](std::int32_t index) {
    return [index](CPostedPlayer& p) {
      p.Then("Settings", [] {
         return StartMenuItem(kSettingsItem);
       }).Then("the settings menu's item", [index] { return SettingsMenuButton(index); });
    };
  };
  const auto inTheGame = [](Way then) {
    return [then](CPostedPlayer& p) {
      p.Then("the greeting closed", [] {
         return MessagePanel();
       }).Key("Esc", plat::win::VK_ESCAPE, [] { return WaitingCommandPhase(); });
      if (then) then(p);
    };
  };
  struct Case {
    const char* place;
    bool firstStart;
    bool game;
    Way way;
    std::function<widget*()> there;
  };
  const Case cases[] = {
      {"the first start's settings page", true, false, {}, [] { return SettingsButton(16); }},
      {"the settings menu", false, false,
       [](CPostedPlayer& p) { p.Then("Settings", [] { return StartMenuItem(kSettingsItem); }); },
       [] { return SettingsMenuButton(0); }},
      {"the settings menu's options", false, false, throughSettingsMenu(0),
       [] { return SettingsButton(16); }},
      // Once its track list is read and it shows: a stop while the list is read waits for
      // the reading thread with sleeps, which the tests' manual clock never ends. The reading
      // thread is given the real time it needs (a loaded machine may hold it back).
      {"the music assignment", false, false, throughSettingsMenu(1),
       []() -> widget* {
         auto* dialog = dynamic_cast<CChangeBGMDlg*>(TopWindowOf<CChangeBGMDlg>());
         if (dialog == nullptr) return nullptr;
         if (dialog->LoaderState() == change_bgm::kLoaderRunning) {
           const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
           while (dialog->Loader().IsIdle() == 0 && std::chrono::steady_clock::now() < giveUp)
             std::this_thread::sleep_for(std::chrono::milliseconds(1));
         }
         return dialog->LoaderState() == change_bgm::kLoaderDone &&
                        !dialog->HasState(widget_state::kHidden)
                    ? dialog
                    : nullptr;
       }},
      {"the gallery", false, false, throughSettingsMenu(2),
       [] { return TopWindowOf<CViewingDlg>(); }},
      {"the historical data menu", false, false, menuItem(2),
       [] { return TopWindowOf<CShijitsuEditMenuDlg>(); }},
      {"the officer editor's menu", false, false, menuItem(3),
       [] { return TopWindowOf<CBushouEditMenuDlg>(); }},
      {"the play records", false, false, menuItem(5), [] { return TopWindowOf<CPlayRecordDlg>(); }},
      {"the close question", false, false, menuItem(kQuitItem), [] { return QuestionButton(0); }},
      {"the system menu", false, true, inTheGame({}),
       [] { return SystemMenuButton(sm::kOptions); }},
      {"the system menu's options", false, true, inTheGame([](CPostedPlayer& p) {
         p.Then("Options", [] { return SystemMenuButton(sm::kOptions); });
       }),
       [] { return SettingsButton(16); }},
  };
  const std::filesystem::path file =
      std::filesystem::path(plat::store::GetBaseFolder()) / kSystemConfigFileName;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    std::filesystem::remove(file);
    StartAsTheProgram(plat::DriverKind::kNull, !c.firstStart);
    ASSERT_FALSE(HasFatalFailure());
    uiHost_->place = c.place;
    EndsCommandPhases() = !c.game;
    CPostedPlayer player;
    if (c.game)
      player.Then(
          "New game", [] { return StartMenuItem(0); }, Input::kLook,
          [this](widget&) {
            host_->script = {"New game", "Demo Land", "", "Start the game"};
          });
    if (c.way) c.way(player);
    std::int32_t frames = -1;
    player.Look("there", c.there, [&frames](widget&) {
      frames = 0;
      ASSERT_EQ(raise(SIGTERM), 0);
    });
    uiHost_->poll = [&frames] {
      if (frames >= 0) ++frames;
    };
    EXPECT_TRUE(Play(player));
    ASSERT_GE(frames, 0);
    uiHost_->poll = [&frames] { ++frames; };
    RunFramesUntil(*app_, kFramesToEnd, [&frames] {
      ++frames;
      return false;
    });
    EXPECT_FALSE(plat::win::IsWindow(app_->GetWindow()));
    EXPECT_LE(frames, kFramesToEnd);
    std::filesystem::remove(file);
    EXPECT_EQ(EndAsTheProgram(), 0);
    EXPECT_TRUE(std::filesystem::exists(file));
  }
}

}  // namespace
}  // namespace app_test
