// The photo mode and the photo-posting scene in the running program (null window driver,
// OpenGL on EGL, demo data, a temporary HOME, no social.ini), whose web library takes its
// blocks from the engine's allocator. In a game of "Demo Land" the system menu's Advance Map
// and a posted click on "Save" (its first-use notice answered yes) leave an "S_" picture that
// decodes to the map frame and its side file; back at the start menu, with the browser's
// fixture pictures added, the photo item opens the browser with every picture and that one,
// a chosen picture opens the photo page under the posting photo mode, "Post" answers "not
// linked" and sends nothing, and Back on both pages leads to the start menu again.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/memory_allocator.h"
#include "engine/core/system.h"
#include "fixtures/owinsys/screenshot_folder.h"
#include "game/app/web_library_hooks.h"
#include "game/core/scene_types.h"
#include "game/scenes/photo_post_scene.h"
#include "game/scenes/scene_manager.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/menu/common_bar.h"
#include "game/screens/photo/photo_post.h"
#include "game/screens/photo/post_facebook_pages.h"
#include "game/screens/photo/sns_comment_ctrl.h"
#include "game/screens/photo/sns_ctrl.h"
#include "game/screens/photo/sns_notice_dlg.h"
#include "game/screens/system/system_menu_dlg.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/social/web_social_service.h"
#include "lib/owinsys/app/d3dutil.h"
#include "lib/owinsys/image/photo_file.h"
#include "net/memory.h"
#include "platform/fs/drives.h"
#include "platform/win/window.h"
#include "tests/game/app/forwarding_ui_host.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"

namespace {

using app_test::ForwardingUiHost;
using app_test::StartupProgram;
namespace win = plat::win;

// The share of the frame's pixels outside `skip` whose channels are all within `tolerance` of
// the picture's.
double ShareOfMatchingPixels(const fixtures::FrameImage& frame, const PhotoPixels& picture,
                             const std::vector<CRect>& skip, int tolerance) {
  std::int64_t compared = 0, matching = 0;
  for (std::int32_t y = 0; y < picture.height; ++y) {
    for (std::int32_t x = 0; x < picture.width; ++x) {
      bool skipped = false;
      for (const CRect& r : skip)
        skipped = skipped || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
      if (skipped) continue;
      ++compared;
      const std::uint8_t* shot = &picture.bgr[(std::size_t(y) * picture.width + x) * 3];
      const std::uint8_t* seen = &frame.rgba[(std::size_t(y) * frame.width + x) * 4];
      matching += std::abs(shot[2] - seen[0]) <= tolerance &&
                  std::abs(shot[1] - seen[1]) <= tolerance &&
                  std::abs(shot[0] - seen[2]) <= tolerance;
    }
  }
  return compared == 0 ? 0.0 : double(matching) / double(compared);
}

CRect ScreenRectOf(const widget& w) {
  const CPoint at = w.GetAbsolutePosition();
  return CRect(at.x, at.y, at.x + w.width, at.y + w.height);
}

class PhotoPostProgram : public StartupProgram {
 protected:
  const std::filesystem::path& DataTemplate() override {
    return app_test::DemoMapGameDataTemplate();
  }
  void SetUp() override {
    StartupProgram::SetUp();
    noticeBefore_ = CSystemConfig::GetInstance().GetOptions().GetPhotoOptionByte();
    SetNoticeByte(0);
  }
  void TearDown() override {
    StartupProgram::TearDown();
    SetNoticeByte(noticeBefore_);
  }
  static void SetNoticeByte(std::uint8_t value) {
    CSystemConfig& config = CSystemConfig::GetInstance();
    CSystemOptions active = config.GetOptions();
    active.SetPhotoOptionByte(value);
    config.SetOptions(active);
    CSystemOptions stored = config.GetStoredOptions();
    stored.SetPhotoOptionByte(value);
    config.SetStoredOptions(stored);
  }
  // A modal loop that a test's call or a posted click opens runs the program's main-loop
  // frames, which move no clock: while `body` runs, each step of such a loop moves the manual
  // clock a frame on, and `step` acts on the window on top every 20 steps. A window that
  // stands for kGiveUpSteps steps ends with its cancel answer, so that no box the test does not
  // answer can hang it (counted in unansweredSteps_).
  class SteppingHost final : public ForwardingUiHost {
   public:
    using ForwardingUiHost::ForwardingUiHost;
    void RunMainLoopStep() override {
      modal_window* top = GetTopModalWindow();
      age_ = top == top_ ? age_ + 1 : 0;
      top_ = top;
      if (top != nullptr && age_ % 20 == 19 && onStep) onStep(top);
      if (top != nullptr && age_ == kGiveUpSteps) {
        ++unanswered;
        top->EndModal(top->GetCancelResult());
      }
      plat::os::AdvanceTestClockMs(16);
      ForwardingUiHost::RunMainLoopStep();
    }
    static constexpr std::int32_t kGiveUpSteps = 600;
    std::function<void(modal_window*)> onStep;
    std::int32_t unanswered = 0;

   private:
    const modal_window* top_ = nullptr;
    std::int32_t age_ = 0;
  };
  void WithSteppedBoxes(const std::function<void(modal_window*)>& step,
                        const std::function<void()>& body) {
    SteppingHost host(GetUiHost());
    host.onStep = step;
    IUiHost* previous = SetUiHost(&host);
    body();
    SetUiHost(previous);
    unansweredSteps_ += host.unanswered;
  }
  // The system menu opened from the common bar, `step` acting on it.
  void RunSystemMenu(const std::function<void(modal_window*)>& step) {
    WithSteppedBoxes(step, [] {
      const app_test::ScopedPixelWork pixels(false);
      GetMainHud().CommonBar()->RunButton(common_bar::kFunctionButton);
    });
  }
  void Key(std::int32_t key) {
    win::PostMessage(app_->GetWindow(), win::WM_KEYDOWN, win::WPARAM(key), 0);
    win::PostMessage(app_->GetWindow(), win::WM_KEYUP, win::WPARAM(key), 0);
  }
  // Main-loop frames of 16 ms until the check holds, as the start menu's flow runs them; false
  // after the limit.
  template <class Check>
  bool RunUntilTrue(Check check) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      if (check()) return true;
      app_test::ScriptStartupScreens();
      RunClockFrame();
    }
    return check();
  }
  static CPhotoPostScene* Scene() { return GetPhotoPostScene(); }
  template <class Page>
  static Page* PageOf(std::int32_t index) {
    CPhotoPostScene* scene = Scene();
    IPhotoPage* page = scene != nullptr ? scene->GetPage(index) : nullptr;
    return page != nullptr ? dynamic_cast<Page*>(&page->GetPageWidget()) : nullptr;
  }

  std::int32_t unansweredSteps_ = 0;

 private:
  std::uint8_t noticeBefore_ = 0;
};

TEST_F(PhotoPostProgram, AGameSavesTheMapAndThePhotoItemBrowsesItAndPostingAnswersNotLinked) {
  bool drawn = false;
  ASSERT_TRUE(StartDemoLandOnTheMap(&drawn, 2));
  ASSERT_TRUE(drawn) << "the picture's pixels need the EGL device";
  host_->leaveMessages = false;

  // The system menu's "Advance Map" (the second photo entry) opens the photo mode.
  bool advanceChosen = false;
  RunSystemMenu([&](modal_window* top) {
    auto* menu = dynamic_cast<CSystemMenuDlg*>(top);
    if (menu == nullptr) return;
    if (advanceChosen) {
      menu->Close();
      return;
    }
    advanceChosen = true;
    menu->OnButtonEnter(menu->GetButton(system_menu::kPhotoPosting));
    menu->OnSubButtonClicked(*menu->GetSubMenu(system_menu::kPhotoPosting), 1);
  });
  CSnsCtrl* mode = GetPhotoMode(CGameViewScreen::Current());
  ASSERT_NE(mode, nullptr);
  ASSERT_TRUE(mode->IsOpen()) << "the photo mode did not open";
  EXPECT_EQ(mode->GetKind(), sns_ctrl::kAdvanceMap);
  app_test::RunUnreadRedrawnFrames(*app_, 30);

  // "Save" clicked; the first-use notice (a box a click on its middle does not answer) takes
  // Y. The frames that take the picture are drawn with their pixels.
  bool noticeAnswered = false;
  const image_button* save = mode->GetButton(sns_ctrl::kSaveOnly);
  ASSERT_NE(save, nullptr);
  const std::vector<CRect> photoParts = {ScreenRectOf(*save),
                                         ScreenRectOf(*mode->GetButton(sns_ctrl::kClose)),
                                         ScreenRectOf(*mode->GetButton(sns_ctrl::kSaveAndPost)),
                                         ScreenRectOf(*mode->GetCommentPanel())};
  WithSteppedBoxes(
      [&](modal_window* top) {
        if (dynamic_cast<CSnsNoticeDlg*>(top) == nullptr || noticeAnswered) return;
        noticeAnswered = true;
        Key('Y');
      },
      [&] {
        app_test::ClickAndRunFrames(*app_, app_test::CentreOf(*save), true);
        for (int frame = 0; frame < 60 && app_->IsNamedScreenshotPending(); ++frame)
          app_test::RunRedrawnFrames(*app_, 1);
      });
  EXPECT_TRUE(noticeAnswered) << "the first-use notice did not open";
  EXPECT_EQ(host_->unansweredBoxes + unansweredSteps_, 0) << "a box stood unanswered";
  EXPECT_EQ(CSystemConfig::GetInstance().GetStoredOptions().GetPhotoOptionByte(), 1);
  ASSERT_FALSE(app_->IsNamedScreenshotPending()) << "the frame loop never took the picture";
  const std::string shot = mode->GetPictureName();
  const std::string side = mode->GetSideFileName();
  ASSERT_EQ(shot.substr(0, 2), "S_");
  std::string folder;
  ASSERT_EQ(plat::fs::ToNativePath(ScreenshotFolder(), &folder), plat::fs::SysError::Success);
  for (const win::MessageBoxRecord& box : win::ShownMessageBoxes())
    ADD_FAILURE() << "a box showed: " << box.text;
  PhotoPixels picture;
  ASSERT_EQ(LoadPhotoFile(folder + shot, picture), PhotoError::kNone) << folder + shot;
  EXPECT_TRUE(std::filesystem::exists(folder + side)) << side;
  // Once the flash after the picture is over, the map shows as the picture holds it, but for
  // the photo mode's own buttons and comment.
  app_test::RunUnreadRedrawnFrames(*app_, 60);
  app_test::RunRedrawnFrames(*app_, 1);
  const fixtures::FrameImage frame = app_test::ReadPresentedFrame();
  ASSERT_EQ(frame.width, std::uint32_t(picture.width));
  ASSERT_EQ(frame.height, std::uint32_t(picture.height));
  fixtures::WriteFramePng("photo_mode_program_map", frame);
  EXPECT_GT(ShareOfMatchingPixels(frame, picture, photoParts, 24), 0.97);
  mode->SaveScreenshot(sns_ctrl::kClose);
  app_test::RunUnreadRedrawnFrames(*app_, 2);
  EXPECT_FALSE(mode->IsOpen());

  // The system menu's "Main Menu", answered yes, leads back to the start menu.
  bool asked = false;
  RunSystemMenu([&](modal_window* top) {
    auto* menu = dynamic_cast<CSystemMenuDlg*>(top);
    if (menu != nullptr && !asked) {
      asked = true;
      menu->OnButtonClicked(menu->GetButton(system_menu::kMainMenu));
    } else if (menu == nullptr && asked) {
      Key('Y');
    }
  });
  ASSERT_TRUE(RunUntil(scene_type::kStartup, 600)) << Describe();
  host_->script.clear();
  host_->clicked.clear();

  ASSERT_EQ(plat::fs::ToNativePath(ScreenshotFolder(), &folder), plat::fs::SysError::Success);
  fixtures::WriteScreenshotFixtureFolder(folder);
  ASSERT_FALSE(GetSocialService().IsAvailable()) << "no social.ini: the service is not linked";
  EXPECT_EQ(&GetSocialService(), &GetWebSocialService());
  // The web library's blocks come from the engine's allocator under the library's tag.
  obgl::IMemoryAllocator* allocator = obgl::CDX9System::Get()->GetDefaultAllocator();
  const std::size_t before = allocator->GetUsedSizeByTag(kWebLibraryAllocationTag);
  void* block = bogsd::memory::Allocate(64);
  ASSERT_NE(block, nullptr);
  EXPECT_GE(allocator->GetUsedSizeByTag(kWebLibraryAllocationTag), before + 64);
  bogsd::memory::Free(block, 64);
  EXPECT_EQ(allocator->GetUsedSizeByTag(kWebLibraryAllocationTag), before);
  // The start menu asked for pictures when it was made: it asks again now that they are there.
  ASSERT_TRUE(RunUntilTrue([] {
    const CStartupMenuCtrl* menu = app_test::ShowingStartMenu();
    return menu != nullptr && menu->TakesChoice();
  })) << Describe();
  CStartupMenuCtrl* menu = app_test::ShowingStartMenu();
  menu->RefreshItems(false);
  ASSERT_TRUE(menu->Item(startup_menu_ctrl::kPhotoItem)->IsEnabled());
  menu->Choose(startup_menu_ctrl::kPhotoItem);

  CPostFacebookThumbnailCtrl* browser = nullptr;
  ASSERT_TRUE(RunUntilTrue([&] {
    browser = PageOf<CPostFacebookThumbnailCtrl>(0);
    return browser != nullptr && browser->GetState() == startup_state::kShown;
  })) << Describe();
  EXPECT_EQ(browser->Entries().size(), 10u);
  bool listed = false;
  for (const ScreenshotEntry& entry : browser->Entries())
    listed = listed || PictureFileName(entry.status.fullName) == shot;
  EXPECT_TRUE(listed) << "the browser does not list " << shot;
  ASSERT_NE(browser->Visible()[0], nullptr);
  const std::string chosen = PictureFileName(browser->Visible()[0]->status.fullName);
  browser->ChooseSlot(0);

  CPostFacebookPhotoCtrl* page = nullptr;
  ASSERT_TRUE(RunUntilTrue([&] {
    page = PageOf<CPostFacebookPhotoCtrl>(1);
    return page != nullptr && page->GetState() == startup_state::kShown &&
           page->GetPhotoMode()->IsOpen();
  })) << Describe();
  CSnsCtrl* photo = page->GetPhotoMode();
  EXPECT_EQ(photo->GetKind(), sns_ctrl::kPosting);
  EXPECT_EQ(photo->GetPictureName(), chosen);
  std::vector<std::int32_t> messages;
  photo->show_message = [&messages](std::int32_t id) { messages.push_back(id); };
  photo->SaveScreenshot(sns_ctrl::kSaveAndPost);
  EXPECT_EQ(messages, std::vector<std::int32_t>{photo_post::kNotLinkedMsg});

  // The photo page's Back shows the browser, the browser's ends the scene.
  page->Back(false);
  ASSERT_TRUE(RunUntilTrue([&] {
    return Scene() != nullptr && Scene()->GetPageIndex() == 0 &&
           browser->GetState() == startup_state::kShown;
  })) << Describe();
  browser->Back(false);
  ASSERT_TRUE(RunUntilTrue([] {
    const CGameScene* current = CSceneManager::Instance().GetCurrentScene();
    return current != nullptr && current->GetType() == scene_type::kStartup;
  })) << Describe();
}

}  // namespace
