// The first-time help in the running program (drawn with OpenGL on EGL, input through the
// window layer's null driver, the game's boxes answering the presentation as in a window, the
// rules' boxes clicked away): a new game of "Demo Winter" shows the command phase's first page
// and the time-running screen's page 25 in the image help dialog, each once; a click on its
// close button closes it, the page is read, each page shows its title from the demo data, and
// the open page's frame shows its picture in the fixture's colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/gfx/cursor_file_builder.h"
#include "fixtures/gfx/png/frame_png.h"
#include "fixtures/map/demo_stage_data.h"
#include "fixtures/msg/demo_messages.h"
#include "fixtures/ui/guide_ui_files.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "fixtures/world/map/map_data_files.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/screens/unread_help_pages.h"
#include "game/app/app_fades.h"
#include "game/app/nested_frames.h"
#include "game/core/scene_types.h"
#include "game/map/view/screen_base.h"
#include "game/save/system_config.h"
#include "game/screens/guide/image_help_dlg.h"
#include "game/screens/view/progress_screen.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/dialogs/box_presentation.h"
#include "game/ui/dialogs/message_box.h"
#include "game/ui/dialogs/message_box_kinds.h"
#include "tests/game/app/cached_data_folder.h"
#include "tests/game/app/forwarding_ui_host.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {
namespace {

// Nested frames a help page stays open before its close button is clicked, and the frame of
// the open page that is read back.
constexpr std::int32_t kHelpOpenFrames = 12;
constexpr std::int32_t kHelpReadFrame = 8;
// The time-running screen's page: step 1 shows picture 31915 alone at (19, 147) of the page's
// box, 320 x 224.
constexpr std::int32_t kRunningHelpPage = 25;
constexpr std::int32_t kRunningHelpPicture = 31915;
constexpr CRect kPictureInBox(19, 147, 339, 371);

class FirstTimeHelpProgram : public StartupProgram {
 protected:
  // The demo data's map, messages (the help pages' among them), scenarios and cursors.
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
  void TearDown() override {
    if (stepped_) SetUiHost(previousHost_);
    stepped_.reset();
    if (boxes_) RemoveBoxPresentation();
    StartupProgram::TearDown();
  }
  // Each help page that opens is noted once, read back on one of its frames (page 25) and
  // closed by a click on its close button.
  void AnswerHelpPages() {
    const auto answer = [this] {
      if (auto* box = dynamic_cast<message_box*>(GetTopModalWindow())) {
        // The rules' messages and questions on their boxes: a click, or N.
        if (!box->IsClosing() && ++boxAge_ % kHelpOpenFrames == 0) {
          if (dynamic_cast<question_box*>(box) != nullptr) {
            win::PostMessage(app_->GetWindow(), win::WM_KEYDOWN, 'N', 0);
            win::PostMessage(app_->GetWindow(), win::WM_KEYUP, 'N', 0);
          } else {
            PostClickAtCentre(*box);
          }
        }
        return;
      }
      auto* page = dynamic_cast<CImageHelpDlg*>(GetTopModalWindow());
      if (page == nullptr) {
        age_ = 0;
        return;
      }
      if (age_++ == 0) {
        opened_.push_back(page->GetPage());
        titles_.push_back(page->GetLabel(image_help_part::kTitle)->GetText());
      }
      if (age_ == kHelpOpenFrames) {
        PostClickAtCentre(*page->GetCloseButton());
        age_ = 0;
      }
    };
    const auto read = [this] {
      auto* page = dynamic_cast<CImageHelpDlg*>(GetTopModalWindow());
      if (page != nullptr && page->GetPage() == kRunningHelpPage && age_ >= kHelpReadFrame &&
          frame_.rgba.empty()) {
        frame_ = ReadRootStageFrame(false, true);
        box_ = page->GetBoxRect();
      }
    };
    // A page opened in a scene's update runs nested frames, one opened by a screen's update
    // the application's frames: both get the answer and the read.
    host_->onInput = answer;
    host_->onDrawn = read;
    host_->leaveHelpPages = true;
    IUiHost& inner = GetUiHost();
    stepped_ = std::make_unique<SteppedUiHost>(
        inner,
        [this, answer] {
          if (dynamic_cast<CImageHelpDlg*>(GetTopModalWindow()) == nullptr) return;
          answer();
          // The page's frames are drawn (an unchanged window would draw none).
          app_->InvalidateFrame();
        },
        read);
    previousHost_ = SetUiHost(stepped_.get());
  }

  bool boxes_ = false;
  std::int32_t boxAge_ = 0;
  std::unique_ptr<SteppedUiHost> stepped_;
  IUiHost* previousHost_ = nullptr;
  std::int32_t age_ = 0;
  std::vector<std::int32_t> opened_;
  std::vector<std::string> titles_;  // the title each opened page showed
  fixtures::FrameImage frame_;
  CRect box_;
};

TEST_F(FirstTimeHelpProgram, TheTimeRunningScreenShowsPage25OnceAndItsCloseButtonClosesIt) {
  Start(plat::DriverKind::kReal);
  ASSERT_FALSE(HasFatalFailure());
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  ASSERT_NE(device, nullptr);
  const bool drawn = device->D3DDevice()->GetBackend().Rasterizes();
  if (!drawn) gfx9::testing::FailIfEglRequired("the program fell back to the recorder");
  // As in a window: the game's boxes and dialogs answer the presentation.
  InstallBoxPresentation(&ModalPause, &FadeOutScreenAndWait);
  boxes_ = true;
  const fixtures::UnreadHelpPages unread;
  AnswerHelpPages();
  host_->script = {"New game", "Demo Winter", "", "Start the game"};
  ASSERT_TRUE(RunUntil(scene_type::kMainGame)) << Describe();
  for (std::int32_t frame = 0;
       frame < 400 && std::count(opened_.begin(), opened_.end(), kRunningHelpPage) == 0; ++frame) {
    plat::os::AdvanceTestClockMs(16);
    app_->RunFrame(app_->GetMessageRecord());
  }
  // Frames on: the page came and went, and does not come again.
  for (std::int32_t frame = 0; frame < 60; ++frame) {
    plat::os::AdvanceTestClockMs(16);
    app_->RunFrame(app_->GetMessageRecord());
  }
  EXPECT_EQ(dynamic_cast<CImageHelpDlg*>(GetTopModalWindow()), nullptr) << "a page stays open";
  EXPECT_EQ(std::count(opened_.begin(), opened_.end(), kRunningHelpPage), 1)
      << ::testing::PrintToString(opened_);
  // The command phase showed its first page before. Both read their titles from the demo
  // data's words.
  ASSERT_FALSE(opened_.empty());
  EXPECT_EQ(opened_.front(), 1);
  ASSERT_EQ(titles_.size(), opened_.size());
  EXPECT_EQ(titles_.front(), "The command phase");
  const auto running = std::find(opened_.begin(), opened_.end(), kRunningHelpPage);
  ASSERT_NE(running, opened_.end());
  EXPECT_EQ(titles_[std::size_t(running - opened_.begin())], "Time running");
  EXPECT_TRUE(CSystemConfig::GetInstance().IsHelpSeen(kRunningHelpPage));
  EXPECT_TRUE(CSystemConfig::GetInstance().GetStoredOptions().IsHelpSeen(kRunningHelpPage));
  if (!drawn) return;
  ASSERT_FALSE(frame_.rgba.empty()) << "the open page's frame was not read";
  fixtures::WriteFramePng("first_time_help_page_25", frame_);
  const std::uint32_t argb = fixtures::PalettedPictureColour(kRunningHelpPicture);
  const int want[] = {int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF), int(argb & 0xFF)};
  for (const CPoint p : {CPoint(40, 170), CPoint(180, 260), CPoint(320, 350)}) {
    ASSERT_TRUE(kPictureInBox.PtInRect(p));
    const CPoint at(box_.left + p.x, box_.top + p.y);
    ASSERT_LT(std::uint32_t(at.x), frame_.width);
    ASSERT_LT(std::uint32_t(at.y), frame_.height);
    const std::uint8_t* px = &frame_.rgba[(std::size_t(at.y) * frame_.width + at.x) * 4];
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(int(px[c]), want[c], 12) << "at " << at.x << "," << at.y << " channel " << c;
  }
}

}  // namespace
}  // namespace app_test
