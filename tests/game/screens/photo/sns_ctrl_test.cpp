/*
 * Drives the photo mode's controller through saving, posting and closing, with a fixed clock, a
 * real screenshot folder and recorded messages in place of dialogs. Saving a map picture spans
 * several frames: SaveScreenshot writes the side file and requests the picture, Render takes it,
 * and the next Update shows the parts again or posts. A picture chosen from the folder is posted
 * at once, as it already exists. Link and notice settings live in the shared configuration, so
 * SetUp sets them again for every test.
 */
#include "game/screens/photo/sns_ctrl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fixtures/owinsys/screenshot_folder.h"
#include "game/resource/get_msg.h"
#include "game/save/local_clock.h"
#include "game/save/system_config.h"
#include "game/screens/photo/sns_comment_ctrl.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/dialogs/text_input_window.h"
#include "game/ui/social/social_service.h"
#include "tests/game/ui/dialogs/dialog_test_fixture.h"

namespace {

namespace fs = std::filesystem;

// A constant time makes the file names predictable, and two saves in one test ask for the same
// name.
LocalDateTime SnsCaptureTime() { return {2015, 7, 4, 9, 5, 3, 7}; }

// Reads in binary so that text and JPEG bytes arrive unchanged. A file that cannot be opened gives
// an empty string.
std::string ReadSnsFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class SnsCtrlTest : public dialog_test::DialogFrameTest {
 protected:
  void SetUp() override {
    DialogFrameTest::SetUp();
    // The clock source is set for the whole process, so TearDown has to take it out again.
    SetLocalClockSource(&SnsCaptureTime);
    widget* root = MakeRoot();
    // Linked and accepted is the starting point, and a test switches off the one it is about.
    SetLinked(true);
    SetNoticeAccepted(true);
    ctrl_ = new CSnsCtrl(root, 1280, 720);
    ctrl_->Initialize();
    ctrl_->confirm_notice = [this] {
      ++notices_;
      return answer_;
    };
    ctrl_->show_message = [this](std::int32_t id) { messages_.push_back(id); };
  }
  void TearDown() override {
    SetLocalClockSource(nullptr);
    DialogFrameTest::TearDown();
  }
  static void SetLinked(bool on) {
    CSystemConfig::GetInstance().GetOptions().Set(sns_ctrl::kLinkOption, on ? 1 : 0);
  }
  // Sets the running options and the stored ones together, since accepting the notice is expected
  // to change both.
  static void SetNoticeAccepted(bool on) {
    CSystemConfig& config = CSystemConfig::GetInstance();
    config.GetOptions().SetPhotoOptionByte(on ? 1 : 0);
    config.GetStoredOptions().SetPhotoOptionByte(on ? 1 : 0);
  }
  fs::path Shots() const {
    return env_->Root() / "home" / "Documents" / "BelduOrva" / "Hazumira??" / "SCREENSHOT";
  }
  // Includes one Update, so the message about a missing link has already been recorded on return.
  void OpenKind(std::int32_t kind) {
    ctrl_->SetKind(kind);
    ctrl_->Open();
    ctrl_->Update();
  }
  std::size_t ShotCount() const {
    // The folder need not exist before the first save, and iterating over a missing one would
    // throw.
    return fs::exists(Shots()) ? std::size_t(std::distance(fs::directory_iterator(Shots()), {}))
                               : 0;
  }

  CSnsCtrl* ctrl_ = nullptr;
  std::int32_t notices_ = 0;
  bool answer_ = true;
  std::vector<std::int32_t> messages_;
};

TEST_F(SnsCtrlTest, OpeningWithoutAKindDoesNothing) {
  // No kind has been set yet. StartPosting below opens because it takes the map choice as the
  // kind.
  ctrl_->Open();
  EXPECT_FALSE(ctrl_->IsOpen());
  ctrl_->SetMapChoice(sns_ctrl::kAdvanceMap);
  ctrl_->StartPosting();
  EXPECT_TRUE(ctrl_->IsOpen());
}

TEST_F(SnsCtrlTest, SaveWritesTheSideFileAndStaysHiddenUntilTheFrameTookThePicture) {
  ctrl_->SetComment("over the river");
  OpenKind(sns_ctrl::kAdvanceMap);
  ctrl_->SaveScreenshot(sns_ctrl::kSaveOnly);
  EXPECT_EQ(ctrl_->GetPictureName(), "S_2015_07_04-09-05-03-007.jpg");
  const std::string side = ReadSnsFile(Shots() / "S_2015_07_04-09-05-03-007.txt");
  // Month and day are written without leading zeros and the time with them, which makes 15
  // characters including the line end.
  EXPECT_EQ(side.substr(0, 15), "2015/7/4 09:05\n");
  EXPECT_EQ(side.substr(side.size() - 15), "over the river\n");
  EXPECT_TRUE(ctrl_->ArePartsHidden());
  // Updates without a drawn frame keep the parts hidden.
  ctrl_->Update();
  ctrl_->Update();
  EXPECT_TRUE(ctrl_->ArePartsHidden());
  EXPECT_TRUE(ctrl_->GetButton(0)->HasState(widget_state::kHidden));
  // Drawing the frame writes the picture, and the Update after it finds the picture done and shows
  // the parts.
  ASSERT_EQ(app_->Render(), 0);
  const std::string jpeg = ReadSnsFile(Shots() / "S_2015_07_04-09-05-03-007.jpg");
  ASSERT_GT(jpeg.size(), 10u);
  EXPECT_EQ(jpeg.substr(6, 4), "JFIF");
  ctrl_->Update();
  EXPECT_FALSE(ctrl_->ArePartsHidden());
  EXPECT_TRUE(messages_.empty());
}

TEST_F(SnsCtrlTest, DecliningTheNoticeSavesNothingAndAcceptingAsksOnce) {
  SetNoticeAccepted(false);
  OpenKind(sns_ctrl::kAdvanceMap);
  answer_ = false;
  ctrl_->SaveScreenshot(sns_ctrl::kSaveOnly);
  // Declining must leave no trace: no file, no pending picture, and the option still 0 so that the
  // next save asks again.
  EXPECT_EQ(notices_, 1);
  EXPECT_EQ(ShotCount(), 0u);
  EXPECT_FALSE(app_->IsNamedScreenshotPending());
  EXPECT_EQ(CSystemConfig::GetInstance().GetOptions().GetPhotoOptionByte(), 0);

  answer_ = true;
  ctrl_->SaveScreenshot(sns_ctrl::kSaveOnly);
  EXPECT_EQ(notices_, 2);
  EXPECT_EQ(CSystemConfig::GetInstance().GetOptions().GetPhotoOptionByte(), 1);
  EXPECT_EQ(CSystemConfig::GetInstance().GetStoredOptions().GetPhotoOptionByte(), 1);
  EXPECT_TRUE(app_->IsNamedScreenshotPending());
  // Completes the pending picture, so the save below is not turned down merely because one is
  // still waiting.
  ASSERT_EQ(app_->Render(), 0);
  ctrl_->Update();
  ctrl_->SaveScreenshot(sns_ctrl::kSaveOnly);  // the same millisecond: refused
  EXPECT_EQ(notices_, 2);
}

TEST_F(SnsCtrlTest, SaveAndPostPostsTheTakenPictureAndClosesAfterSuccess) {
  std::int32_t posts = 0;
  std::string posted;
  ctrl_->run_post_box = [&](const FacebookPhotoPost& post) {
    ++posts;
    posted = post.fileName;
    return 0;
  };
  OpenKind(sns_ctrl::kAdvanceMap);
  ctrl_->SaveScreenshot(sns_ctrl::kSaveAndPost);
  // No frame has been drawn yet, so this Update has nothing to post.
  ctrl_->Update();
  EXPECT_EQ(posts, 0);  // not before the picture exists
  ASSERT_EQ(app_->Render(), 0);
  ctrl_->Update();
  EXPECT_EQ(posts, 1);
  EXPECT_EQ(posted, "S_2015_07_04-09-05-03-007.jpg");
  EXPECT_EQ(messages_, std::vector<std::int32_t>{17521});
  // The Update that posts leaves the photo mode open, and the following one closes it.
  EXPECT_TRUE(ctrl_->IsOpen());
  ctrl_->Update();
  EXPECT_FALSE(ctrl_->IsOpen());
}

TEST_F(SnsCtrlTest, ThePostingKindPostsTheChosenPictureOnlyWhenLinked) {
  fs::create_directories(Shots());
  fixtures::WriteJfifPicture(Shots() / "T_1.jpg", 0x123456);
  struct Case {
    std::int32_t outcome;
    std::int32_t message;
  };
  // The same outcomes and messages as PostOutcomeMessage gives, here followed through the
  // controller. Outcome 0 also closes the photo mode at the next Update, while the others leave it
  // open for another try.
  constexpr Case kCases[] = {{0, 17521}, {1, 19433}, {2, 19432}, {3, 17599},
                             {4, 17517}, {6, 17518}, {7, 17520}};
  for (const Case& c : kCases) {
    messages_.clear();
    ctrl_->run_post_box = [&](const FacebookPhotoPost&) { return c.outcome; };
    ctrl_->SetPictureName("T_1.jpg");
    OpenKind(sns_ctrl::kPosting);
    // There is nothing to save, as the picture is already in the folder.
    EXPECT_FALSE(ctrl_->GetButton(sns_ctrl::kSaveOnly)->HasState(widget_state::kEnabled));
    ctrl_->SaveScreenshot(sns_ctrl::kSaveAndPost);
    // The message is there without a Render or Update in between.
    EXPECT_EQ(messages_, std::vector<std::int32_t>{c.message}) << c.outcome;
    ctrl_->Update();
    EXPECT_EQ(ctrl_->IsOpen(), c.outcome != 0) << c.outcome;
    // After any outcome but 0 the photo mode is still open and has to be closed before the next
    // case opens it.
    ctrl_->Close();
  }
  // A picture deleted meanwhile, and an account not linked.
  messages_.clear();
  ctrl_->SetPictureName("gone.jpg");
  OpenKind(sns_ctrl::kPosting);
  ctrl_->SaveScreenshot(sns_ctrl::kSaveAndPost);
  // The link is removed while the photo mode is open, so it has to be checked at the save as well
  // as at the opening.
  SetLinked(false);
  ctrl_->SaveScreenshot(sns_ctrl::kSaveAndPost);
  EXPECT_EQ(messages_, (std::vector<std::int32_t>{17516, 17531}));
}

TEST_F(SnsCtrlTest, NotLinkedDisablesPostingAndSaysSoOncePerOpening) {
  SetLinked(false);
  OpenKind(sns_ctrl::kAdvanceMap);
  // The second Update since opening, which must not repeat the message.
  ctrl_->Update();
  EXPECT_EQ(messages_, std::vector<std::int32_t>{17531});
  EXPECT_FALSE(ctrl_->GetButton(sns_ctrl::kSaveAndPost)->HasState(widget_state::kEnabled));
  EXPECT_TRUE(ctrl_->GetButton(sns_ctrl::kSaveOnly)->HasState(widget_state::kEnabled));
  EXPECT_TRUE(ctrl_->GetButton(sns_ctrl::kClose)->HasState(widget_state::kEnabled));
  ctrl_->SaveScreenshot(sns_ctrl::kClose);
  EXPECT_FALSE(ctrl_->IsOpen());
  OpenKind(sns_ctrl::kAdvanceMap);
  // A new opening says it again, one message for each.
  EXPECT_EQ(messages_.size(), 2u);
  EXPECT_EQ(CSystemConfig::GetInstance().GetOptions().Get(sns_ctrl::kLinkOption), 0);
}

TEST_F(SnsCtrlTest, BackspaceClosesThePhotoMode) {
  OpenKind(sns_ctrl::kAdvanceMap);
  input_event key;
  // 0x08 is the virtual key code of Backspace.
  key.wparam = 0x08;
  ctrl_->OnKeyUp(key);
  EXPECT_FALSE(ctrl_->IsOpen());
  EXPECT_TRUE(ctrl_->HasState(widget_state::kHidden));
}

TEST_F(SnsCtrlTest, TheCommentComesFromTheTextInputAndTheTitleFromTheButtons) {
  CTextInputRecorder input;
  // The recorder lives on this function's stack, so the earlier factory is kept and put back
  // before the test ends.
  ITextInputWindowFactory* previous = SetTextInputWindowFactory(&input);
  input.script.push_back({"a\nb"});
  OpenKind(sns_ctrl::kAdvanceMap);
  // Fires the button's click signal directly, and the scripted answer comes back as the comment.
  ctrl_->GetCommentPanel()->GetEntryButton()->sig_click(ctrl_->GetCommentPanel()->GetEntryButton());
  ASSERT_EQ(input.requests.size(), 1u);
  EXPECT_EQ(input.requests[0].max_length, 200);
  EXPECT_EQ(input.requests[0].lines, 5);
  EXPECT_EQ(ctrl_->GetComment(), "a\nb");
  ctrl_->SaveScreenshot(sns_ctrl::kSaveOnly);
  const std::string side = ReadSnsFile(Shots() / "S_2015_07_04-09-05-03-007.txt");
  // The comment ends the side file with its own line break kept and one added, four bytes in all.
  EXPECT_EQ(side.substr(side.size() - 4), "a\nb\n");
  SetTextInputWindowFactory(previous);

  EXPECT_EQ(ctrl_->GetTitle(), "");
  // Hovering the close button shows no help text, while the save button has one that goes away on
  // leaving.
  ctrl_->OnButtonHover(sns_ctrl::kClose);
  EXPECT_EQ(ctrl_->GetTitle(), "");
  ctrl_->OnButtonHover(sns_ctrl::kSaveOnly);
  EXPECT_EQ(ctrl_->GetTitle(), GetMsg(sns_ctrl::kSaveHelpMsg));
  ctrl_->OnButtonLeave(sns_ctrl::kSaveOnly);
  EXPECT_EQ(ctrl_->GetTitle(), "");
}

}  // namespace
