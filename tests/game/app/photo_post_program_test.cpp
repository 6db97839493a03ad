// The photo-posting scene in the running program (null driver, demo data, a temporary HOME
// whose screenshot folder holds the browser's fixture pictures, no social.ini), whose web
// library takes its blocks from the engine's allocator: the start
// menu's photo item opens the browser with every picture, a chosen picture opens the photo
// page under the posting photo mode, "Post" answers "not linked" and sends nothing, and
// Back on both pages leads to the start menu again.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/memory_allocator.h"
#include "engine/core/system.h"
#include "fixtures/owinsys/screenshot_folder.h"
#include "game/app/web_library_hooks.h"
#include "game/core/scene_types.h"
#include "game/scenes/photo_post_scene.h"
#include "game/scenes/scene_manager.h"
#include "game/screens/photo/photo_post.h"
#include "game/screens/photo/post_facebook_pages.h"
#include "game/screens/photo/sns_ctrl.h"
#include "game/ui/social/web_social_service.h"
#include "lib/owinsys/app/d3dutil.h"
#include "net/memory.h"
#include "platform/fs/drives.h"
#include "tests/game/app/startup_program_fixture.h"

namespace {

using app_test::StartupProgram;

class PhotoPostProgram : public StartupProgram {
 protected:
  // Main-loop frames of 16 ms until the check holds, as the start menu's flow runs them; false
  // after the limit.
  template <class Check>
  bool RunUntilTrue(Check check) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      if (check()) return true;
      app_test::ScriptStartupScreens();
      plat::os::AdvanceTestClockMs(16);
      app_->RunFrame(app_->GetMessageRecord());
      std::this_thread::yield();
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
};

TEST_F(PhotoPostProgram, ThePhotoItemBrowsesTheFolderAndPostingAnswersNotLinked) {
  Start();
  std::string folder;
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
  EXPECT_EQ(browser->Entries().size(), 9u);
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
