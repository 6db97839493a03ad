/*
 * Checks photo posting in three layers: the plain functions that turn results into outcomes,
 * messages and texts, the reading and handing over of a picture file, and the modal wait box run
 * to its end. The file tests pass a runner in place of the box, so no service is started there.
 * The box tests install a scripted service and act on the box from a hook that runs at each step
 * of the modal loop. What the box returns is the outcome that the first tests map to a message.
 */
#include "game/screens/photo/photo_post.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "fixtures/owinsys/screenshot_folder.h"
#include "game/resource/label_tables.h"
#include "game/save/system_config.h"
#include "game/screens/photo/facebook_wait_dlg.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/dialogs/message_body.h"
#include "game/ui/elements/text_element.h"
#include "platform/fs/drives.h"
#include "tests/game/ui/dialogs/dialog_test_fixture.h"
#include "tests/game/ui/social/scripted_social_service.h"

namespace {

namespace fs = std::filesystem;

TEST(PhotoPostOutcome, BoxEndsMapToOutcomesAndOutcomesToMessages) {
  struct Case {
    FacebookBoxKind kind;
    std::int32_t modal;
    std::int32_t request;
    std::int32_t outcome;
  };
  constexpr auto kPost = FacebookBoxKind::kPostPhoto;
  constexpr auto kEnable = FacebookBoxKind::kEnableApplication;
  // A non-zero modal result decides by itself: {kEnable, 1, 0} gives 2 although the request
  // reports 0. With modal 0 the request decides, where -1 means still without a result and gives
  // 1, and 2 and 5 both fold into 6.
  constexpr Case kCases[] = {
      {kPost, 0, 0, 0},   {kPost, 0, -1, 1},   {kPost, 1, -1, 2},  {kPost, 2, -1, 3},
      {kPost, 0, 1, 4},   {kPost, 0, 2, 6},    {kPost, 0, 5, 6},   {kPost, 0, 7, 7},
      {kEnable, 0, 0, 0}, {kEnable, 0, -1, 1}, {kEnable, 0, 1, 4}, {kEnable, 0, 2, 6},
      {kEnable, 0, 3, 6}, {kEnable, 1, 0, 2},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(FacebookBoxOutcome(c.kind, c.modal, c.request), c.outcome)
        << int(c.kind) << " " << c.modal << " " << c.request;

  // No case above yields outcome 5. It shares message 17520 with outcome 7.
  const std::pair<std::int32_t, std::int32_t> kMessages[] = {
      {0, 17521}, {1, 19433}, {2, 19432}, {3, 17599},
      {4, 17517}, {6, 17518}, {7, 17520}, {5, 17520},
  };
  for (const auto& [outcome, message] : kMessages)
    EXPECT_EQ(PostOutcomeMessage(outcome), message) << outcome;
}

TEST(PhotoPostOutcome, TheWaitTextRunsThroughItsDotsEveryThirtyFrames) {
  CFacebookWaitAnimation querying(FacebookBoxKind::kEnableApplication);
  std::vector<std::pair<int, std::string>> shown;
  // Step returns a negative value on frames that bring no new text. The cycle is five phases of 30
  // frames, and the last two both show three dots, so frame 120 reports the same text as frame 90
  // and frame 150 starts over. Frames 0 to 300 inclusive give eleven reports.
  for (int frame = 0; frame <= 300; ++frame)
    if (const std::int32_t text = querying.Step(); text >= 0)
      shown.emplace_back(frame, GetWaitText(text));
  const std::vector<std::pair<int, std::string>> expected = {
      {0, "Querying"},      {30, "Querying."},    {60, "Querying.."}, {90, "Querying..."},
      {120, "Querying..."}, {150, "Querying"},    {180, "Querying."}, {210, "Querying.."},
      {240, "Querying..."}, {270, "Querying..."}, {300, "Querying"}};
  EXPECT_EQ(shown, expected);
  CFacebookWaitAnimation posting(FacebookBoxKind::kPostPhoto);
  EXPECT_STREQ(GetWaitText(posting.Step()), "Posting");
}

TEST(PhotoPostMessage, TheCommentGoesOutAsUtf8CutAtACharacterBoundary) {
  // The input has one byte per character, and 0xE9 becomes two bytes in UTF-8.
  EXPECT_EQ(PostMessageUtf8("caf\xE9"), "caf\xC3\xA9");
  // Two-byte characters: 256 fit whole; after one ASCII byte only 255 do.
  EXPECT_EQ(PostMessageUtf8(std::string(300, '\xE9')).size(), 512u);
  // The limit is 512 bytes: 1 + 255 * 2 = 511, and one more character would end at byte 513, so it
  // is dropped whole.
  EXPECT_EQ(PostMessageUtf8("a" + std::string(300, '\xE9')).size(), 511u);
  // The euro sign takes three bytes: 170 fit.
  const std::string euros = PostMessageUtf8(std::string(200, '\x80'));
  // 170 * 3 = 510. The two bytes left cannot hold another euro sign, and the last three bytes must
  // still form a complete one.
  EXPECT_EQ(euros.size(), 510u);
  EXPECT_EQ(euros.substr(507), "\xE2\x82\xAC");
  EXPECT_EQ(PostMessageUtf8(std::string(512, 'x')).size(), 512u);
}

class PhotoPostFile : public ::testing::Test {
 protected:
  PhotoPostFile() {
    // The process id and the test name keep the folders of parallel runs and of different tests
    // apart.
    root_ = fs::temp_directory_path() /
            ("hz_post_" + std::to_string(getpid()) +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_);
    options_.SetAccountName("player");
    options_.SetAccountCredential("hunter2");
  }
  ~PhotoPostFile() override { fs::remove_all(root_); }
  // PostScreenshotFile is given a Windows path, so the host path is converted first.
  std::string Windows(const std::string& name) const {
    return plat::fs::ToWindowsPath((root_ / name).string());
  }
  fs::path root_;
  CSystemOptions options_;
};

TEST_F(PhotoPostFile, ThePictureGoesOutWholeWithTheCommentAndTheAccount) {
  fixtures::WriteJfifPicture(root_ / "S_1.jpg", 0x336699);
  const auto size = std::int32_t(fs::file_size(root_ / "S_1.jpg"));
  social_test::ScriptedSocialService seen;
  std::int32_t runs = 0;
  const PostScreenshotResult posted = PostScreenshotFile(
      Windows("S_1.jpg"), "S_1.jpg", "caf\xE9", options_, [&](const FacebookPhotoPost& post) {
        // The scripted service records the fields of the post, and the 0 returned is the outcome
        // that leads to message 17521.
        ++runs;
        seen.PostPhoto(post);
        return 0;
      });
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(posted.status, 0);
  EXPECT_EQ(posted.messageId, 17521);
  EXPECT_TRUE(posted.posted);
  EXPECT_EQ(seen.postedMessage, "caf\xC3\xA9");
  EXPECT_EQ(seen.postedFileName, "S_1.jpg");
  EXPECT_EQ(seen.postedLogin, "player");
  EXPECT_EQ(seen.postedPassword, "hunter2");
  EXPECT_EQ(seen.postedKind, 1);
  EXPECT_EQ(seen.postedSize, size);
  // A chunk as large as the file means that the picture goes out in one piece.
  EXPECT_EQ(seen.postedChunk, size);
  ASSERT_EQ(seen.postedData.size(), std::size_t(size));
  EXPECT_EQ(seen.postedData[0], 0xFF);
  // In a JFIF file the tag follows the start marker, the APP0 marker and its length, two bytes
  // each, hence offset 6.
  EXPECT_EQ(std::string(seen.postedData.begin() + 6, seen.postedData.begin() + 10), "JFIF");

  const PostScreenshotResult refused = PostScreenshotFile(
      Windows("S_1.jpg"), "S_1.jpg", "", options_, [](const FacebookPhotoPost&) { return 4; });
  EXPECT_EQ(refused.messageId, 17517);
  EXPECT_FALSE(refused.posted);
}

TEST_F(PhotoPostFile, AMissingOrUnreadablePictureIsNeverPosted) {
  // A folder with a picture's name exists but cannot be read as a file, which separates status -3
  // from the -1 of a missing one.
  fs::create_directories(root_ / "folder.jpg");
  std::int32_t runs = 0;
  // The runner would report success if it were reached, so the count staying 0 shows that both
  // calls return before posting.
  const auto runner = [&](const FacebookPhotoPost&) { return ++runs, 0; };
  const PostScreenshotResult missing =
      PostScreenshotFile(Windows("gone.jpg"), "gone.jpg", "", options_, runner);
  EXPECT_EQ(missing.status, -1);
  EXPECT_EQ(missing.messageId, 17516);
  const PostScreenshotResult unreadable =
      PostScreenshotFile(Windows("folder.jpg"), "folder.jpg", "", options_, runner);
  EXPECT_EQ(unreadable.status, -3);
  EXPECT_EQ(unreadable.messageId, 17515);
  EXPECT_EQ(runs, 0);
}

class FacebookWaitBox : public dialog_test::DialogFrameTest {
 protected:
  void SetUp() override {
    DialogFrameTest::SetUp();
    MakeRoot();
    // The hang guard.
    // Every step is a frame of the game's pace.
    host_.onStep = [this](int32_t step) {
      // 17 ms is about one frame at 60 frames a second.
      AdvanceMs(17);
      if (onStep) onStep(step);
      // A box that has not ended by step 2000 is closed here, so a broken test fails instead of
      // hanging. The qualified call bypasses any override of EndModal.
      if (step == 2000)
        if (modal_window* top = GetTopModalWindow()) top->modal_window::EndModal();
    };
  }
  // Returns after the modal loop has ended, so whatever a test does to the running box has to be
  // set in onStep beforehand.
  std::int32_t RunPost() {
    post_.message = "hello";
    post_.loginName = "player";
    post_.password = "hunter2";
    return RunFacebookPostPhotoDlg(post_);
  }
  social_test::ScriptedSocialService service_;
  // Declared after service_ because it refers to it: members are destroyed in reverse order, so
  // the service outlives its installation.
  social_test::ScopedSocialService installed_{service_};
  FacebookPhotoPost post_;
  std::function<void(int32_t)> onStep;
};

TEST_F(FacebookWaitBox, APostedPhotoEndsTheBoxAndStopsTheService) {
  service_.pendingPolls = 3;
  EXPECT_EQ(RunPost(), 0);
  EXPECT_EQ(service_.starts, 1);
  EXPECT_EQ(service_.posts, 1);
  EXPECT_EQ(service_.stops, 1);
  // Three polls find the request pending and the fourth fetches the result.
  EXPECT_EQ(service_.polls, 4);
  EXPECT_GE(service_.updates, 4);
  EXPECT_EQ(env_->Log().find("facebook"), std::string::npos);
}

TEST_F(FacebookWaitBox, AFailedStartClosesAtOnceWithTheCancelSound) {
  service_.startSucceeds = false;
  EXPECT_EQ(RunPost(), 2);
  EXPECT_EQ(service_.posts, 0);
  // The service is stopped even when its start failed.
  EXPECT_EQ(service_.stops, 1);
  EXPECT_NE(std::find(host_.sounds.begin(), host_.sounds.end(), 37), host_.sounds.end());
  // A request that does not start ends the same way.
  service_.startSucceeds = true;
  service_.requestStarts = false;
  EXPECT_EQ(RunPost(), 2);
}

TEST_F(FacebookWaitBox, ReleasingNCancelsTheRunningRequest) {
  // Far more polls than the loop can make, so the request cannot finish by itself and the cancel
  // has to end the box.
  service_.pendingPolls = 1000000;
  onStep = [this](int32_t step) {
    if (step == 5) PressKey('N');
  };
  EXPECT_EQ(RunPost(), 1);
  EXPECT_EQ(service_.cancels, 1);
  EXPECT_EQ(service_.stops, 1);
}

TEST_F(FacebookWaitBox, AResultInTheCancelsFrameIsReported) {
  service_.pendingPolls = 1000000;
  onStep = [this](int32_t step) {
    if (step != 5) return;
    // The cancel button, then the request ends before the box's last poll.
    if (auto* box = dynamic_cast<CFacebookWaitDlg*>(GetTopModalWindow())) {
      box->OnChoice(4);
      service_.pendingPolls = 0;
      service_.result = 7;
    }
  };
  // The request's own result 7 wins over the 1 that a cancel otherwise returns, although the
  // cancel did reach the service.
  EXPECT_EQ(RunPost(), 7);
  EXPECT_EQ(service_.cancels, 1);
}

TEST_F(FacebookWaitBox, AFailedPostIsLoggedByItsCodeAlone) {
  service_.result = 7;
  EXPECT_EQ(RunPost(), 7);
  const std::string log = env_->Log();
  // The result code goes to the log, while the password and the message text must stay out of it.
  EXPECT_NE(log.find("[facebook post photo] Result: 7"), std::string::npos);
  EXPECT_EQ(log.find("hunter2"), std::string::npos);
  EXPECT_EQ(log.find("hello"), std::string::npos);
}

TEST_F(FacebookWaitBox, TheQueryingTextGainsADotEveryThirtyFramesAndStartsOverAtOneFifty) {
  service_.pendingPolls = 1000000;
  std::vector<std::pair<int32_t, std::string>> changes;
  // Starting from the first text keeps it from being counted as a change.
  std::string last = "Querying";
  onStep = [&](int32_t step) {
    auto* box = dynamic_cast<CFacebookWaitDlg*>(GetTopModalWindow());
    if (box == nullptr) return;
    const std::string text = box->GetText()->GetLabel()->GetTextElement()->GetText();
    if (text != last) changes.emplace_back(step, text);
    last = text;
    // Step 200 lies past the restart at 150, so all four changes are recorded before the key ends
    // the box.
    if (step == 200) PressKey('N');
  };
  EXPECT_EQ(RunFacebookEnableAppDlg(), 1);
  ASSERT_GE(changes.size(), 4u);
  EXPECT_EQ(changes[0].second, "Querying.");
  EXPECT_EQ(changes[1].second, "Querying..");
  EXPECT_EQ(changes[2].second, "Querying...");
  EXPECT_EQ(changes[3].second, "Querying");
  // Distances are compared rather than step numbers, so the test does not depend on the step at
  // which the box appears.
  EXPECT_EQ(changes[1].first - changes[0].first, 30);
  EXPECT_EQ(changes[2].first - changes[1].first, 30);
  // Three dots last through two phases of 30 frames, and setting the same text again is no visible
  // change.
  EXPECT_EQ(changes[3].first - changes[2].first, 60);
}

}  // namespace
