// The photo-posting scene's pages headless on the fixture folder: the browser's tabs, rows
// and preview, choosing a picture for the photo page, Back ending the scene, an empty folder
// ending it before anything shows; the photo page opening the photo mode with the side
// file's comment and going back to the browser when the photo mode closes.
#include "game/screens/photo/post_facebook_pages.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/owinsys/screenshot_folder.h"
#include "game/screens/photo/sns_ctrl.h"
#include "game/ui/controls/image_button.h"
#include "platform/fs/drives.h"
#include "tests/game/screens/displays/loading_display_fixture.h"

namespace {

namespace fs = std::filesystem;

// Stands in for the scene that owns the pages and records what they ask of it. Selection hands out
// a reference, so the browser's choice is written straight into the member the tests read, and
// leaveCode stays 0 until a page asks to leave.
class FlowDouble final : public IPhotoPostFlow {
 public:
  PhotoPostSelection& Selection() override { return selection; }
  bool HasSelection() override { return !selection.fileName.empty(); }
  void ShowPage(std::int32_t index) override { page = index; }
  void Leave(std::int32_t code) override { leaveCode = code; }

  PhotoPostSelection selection;
  std::int32_t page = 0;
  std::int32_t leaveCode = 0;
};

class PostFacebookPagesTest : public loading_test::LoadingDisplayFixture {
 protected:
  void SetUp() override {
    LoadingDisplayFixture::SetUp();
    // A skip or fatal failure in the base SetUp does not stop this function by itself.
    if (IsSkipped() || HasFatalFailure()) return;
    folder_ = fs::temp_directory_path() /
              ("hz_pages_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same process id may have left, as a stray picture would
    // change the counts.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    fs::remove_all(folder_);
    LoadingDisplayFixture::TearDown();
  }
  // Ends in a backslash because file names are appended to it directly.
  std::string Windows() const { return plat::fs::ToWindowsPath(folder_.string()) + "\\"; }
  // Steps the page's open or close sequence to its end.
  static void Settle(CStartupBaseCtrl& page) {
    page.FinishTransition();
    for (int i = 0; i < 4; ++i) page.Update();
  }

  fs::path folder_;
  FlowDouble flow_;
};

TEST_F(PostFacebookPagesTest, TheBrowserFiltersByTabScrollsByRowsAndChoosesAPicture) {
  const std::vector<std::string> pictures = fixtures::WriteScreenshotFixtureFolder(folder_);
  CPostFacebookThumbnailCtrl browser(nullptr, flow_, Windows());
  browser.Initialize();
  browser.Open(false);
  Settle(browser);
  ASSERT_EQ(browser.Entries().size(), 9u);
  EXPECT_EQ(browser.Filtered().size(), 9u);
  // Nine pictures in rows of two make five rows. Three rows are visible, so there are 5 - 2 = 3
  // positions, with a step of 358 / 3 = 119 and a maximum of 3 * 119 = 357.
  EXPECT_EQ(browser.Range().positions, 3);
  EXPECT_EQ(browser.Range().maximum, 357);
  EXPECT_EQ(browser.Range().step, 119);
  ASSERT_NE(browser.Current(), nullptr);
  EXPECT_EQ(browser.GetName(), PictureFileName(browser.Current()->status.fullName));

  const std::size_t counts[] = {9, 3, 4, 2};
  // Counting down ends on tab 0, which lists all nine pictures again as the scroll check below
  // needs.
  for (std::int32_t tab = 3; tab >= 0; --tab) {
    browser.SelectTab(tab);
    EXPECT_EQ(browser.Filtered().size(), counts[tab]) << tab;
    // Each change of tab moves the selection to the first visible picture.
    EXPECT_EQ(browser.Current(), browser.Visible()[0]) << tab;
  }
  // The last row of nine: pictures 4 to 8, the sixth cell empty and hidden.
  browser.ScrollTo(238);
  // Offset 238 is two steps of 119, so row 2, which starts at index 2 * 2 = 4.
  EXPECT_EQ(browser.Visible()[0], browser.Filtered()[4]);
  EXPECT_EQ(browser.Visible()[5], nullptr);
  EXPECT_TRUE(browser.GetThumbnailButton(5)->HasState(widget_state::kHidden));

  // An Advance picture with its side file: its head is the description.
  browser.SelectTab(2);
  const ScreenshotEntry* chosen = browser.Visible()[1];
  ASSERT_NE(chosen, nullptr);
  // Selecting a slot fills the description, and it takes ChooseSlot to write the selection and ask
  // for page 1.
  browser.SelectSlot(1, false);
  std::string head;
  ASSERT_TRUE(ReadScreenshotHead(chosen->status.fullName, &head));
  EXPECT_EQ(browser.GetDescription(), head);
  browser.ChooseSlot(1);
  EXPECT_EQ(flow_.page, 1);
  EXPECT_EQ(flow_.selection.fileName, PictureFileName(chosen->status.fullName));
  EXPECT_TRUE(flow_.selection.hasSideFile);
  // The folder keeps its trailing separator, so joining the two parts gives back the full name.
  EXPECT_EQ(flow_.selection.folder + flow_.selection.fileName,
            std::string(chosen->status.fullName));
  // The browser's closing steps run here, and they must not call Leave after a choice as they do
  // after Back.
  Settle(browser);
  EXPECT_EQ(flow_.leaveCode, 0) << "a choice does not end the scene";
}

TEST_F(PostFacebookPagesTest, BackAndAnEmptyFolderEndTheScene) {
  // A file that is no picture leaves the list as empty as no file at all.
  fixtures::WriteBytes(folder_ / "note.txt", "not a picture");
  {
    CPostFacebookThumbnailCtrl empty(nullptr, flow_, Windows());
    empty.Initialize();
    // The request to leave comes from Initialize, before the page was opened.
    EXPECT_EQ(flow_.leaveCode, photo_pages::kLeaveCode);
  }
  // The flow is shared by both browsers, and the old code would make the check on Back pass
  // without Back doing anything.
  flow_.leaveCode = 0;
  fixtures::WriteScreenshotFixtureFolder(folder_);
  CPostFacebookThumbnailCtrl browser(nullptr, flow_, Windows());
  browser.Initialize();
  browser.Open(false);
  Settle(browser);
  browser.Back(false);
  Settle(browser);
  EXPECT_EQ(flow_.leaveCode, photo_pages::kLeaveCode);
}

TEST_F(PostFacebookPagesTest, ThePhotoPageOpensThePhotoModeWithTheCommentAndGoesBackWithIt) {
  const std::vector<std::string> pictures = fixtures::WriteScreenshotFixtureFolder(folder_);
  std::string side;
  // Finds a name that starts with the prefix S_, which here marks a picture with a side file.
  for (const std::string& name : pictures)
    if (name.rfind("S_", 0) == 0) side = name;
  ASSERT_FALSE(side.empty());
  const ScreenshotPathParts parts = SplitScreenshotPath(Windows() + side);
  // Filled by hand with what the browser would have written, so the photo page is tested without
  // it.
  flow_.selection = {parts.folder, parts.fileName, parts.sideFilePath, true};
  std::string comment;
  ASSERT_TRUE(ReadScreenshotComment(parts.sideFilePath, &comment));

  CPostFacebookPhotoCtrl page(nullptr, flow_);
  page.Initialize();
  page.GetPhotoMode()->show_message = [](std::int32_t) {};
  // Puts the flow on the photo page, so that the 0 expected at the end has to come from a call to
  // ShowPage.
  flow_.page = 1;
  page.Open(false);
  Settle(page);
  CSnsCtrl* photo = page.GetPhotoMode();
  ASSERT_TRUE(photo->IsOpen());
  EXPECT_EQ(photo->GetKind(), sns_ctrl::kPosting);
  EXPECT_EQ(photo->GetPictureName(), side);
  EXPECT_EQ(photo->GetComment(), comment);
  EXPECT_TRUE(page.IsPictureLoaded());

  // The close button's action. It closes the photo mode, and the page reacts in its own Update by
  // starting to go back.
  photo->SaveScreenshot(sns_ctrl::kClose);
  page.Update();
  Settle(page);
  EXPECT_FALSE(photo->IsOpen());
  EXPECT_EQ(flow_.page, 0) << "back to the browser";
}

}  // namespace
