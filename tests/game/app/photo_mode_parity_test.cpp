// The photo mode reads the world and writes nothing of it: a month of the demo scenario in
// which the Advance Map is opened on day 3, its label pass run every frame, a picture
// saved by the frame loop and the mode closed leaves the same saved world as the same month
// played headless.
#include "game/headless_game.h"

#include "tests/game/app/box_game_fixture.h"
#include "tests/game/screens/mapplate/map_plate_test_host.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/world/checks/save_anatomy.h"
#include "fixtures/world/scenario_builder.h"
#include "game/save/screenshot_files.h"
#include "game/save/system_config.h"
#include "game/screens/photo/sns_ctrl.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_date.h"
#include "game/world/world.h"
#include "lib/owinsys/app/d3dutil.h"
#include "platform/fs/drives.h"

namespace {

// At most 360 * 12 + 2000 = 6320 frames are run, so a game whose clock stalls leaves the loop and
// fails the date check after it instead of running for ever.
constexpr std::int64_t kPhotoParityFrameBudget = 360 * 12 + 2000;
constexpr std::int32_t kPhotoParityAnswers = 1000;
constexpr std::int32_t kPhotoDay = 3;

// What one month leaves behind for comparison. In the headless run the picture name stays empty
// and openFrames stays 0.
struct PhotoRun {
  fixtures::WorldBodyImage world;
  std::string picture;
  std::int32_t openFrames = 0;
};

class PhotoModeParityTest : public box_game::BoxGameTest {
 protected:
  void SetUp() override {
    BoxGameTest::SetUp();
    noticeBefore_ = CSystemConfig::GetInstance().GetOptions().GetPhotoOptionByte();
  }
  // The accepted notice's option goes back as the test found it.
  void TearDown() override {
    CSystemConfig& config = CSystemConfig::GetInstance();
    config.GetOptions().SetPhotoOptionByte(noticeBefore_);
    // The active and the stored options are separate copies, so both are set; the byte they get
    // was read from the active ones.
    config.GetStoredOptions().SetPhotoOptionByte(noticeBefore_);
    BoxGameTest::TearDown();
  }

  // Both months go through this one function and differ only in whether `mode` is null, so a
  // difference between their worlds comes from the photo mode. A failed start returns an empty
  // run; the test stops on the recorded failure before using it.
  PhotoRun PlayMonth(bool photo) {
    PhotoRun run;
    CRecordingPresentation& presentation = GetHeadlessPresentation();
    // The presentation is shared between the runs. Clearing it first and scripting the same
    // answer, 1 to any question, gives both months the same decisions.
    presentation.Clear();
    presentation.ScriptAnswer(CRecordingPresentation::kAnyQuestion, 1, kPhotoParityAnswers);
    CHeadlessGame game;
    EXPECT_TRUE(game.StartFromScenario(1, fixtures::kPlayableClanPlayer)) << game.GetError();
    if (game.Failed()) return run;
    CGameDate end;
    game.GetDate().AddHoursTo(end, CGameDate::kHoursPerMonth);
    // Day 1 is the start itself: for day 3 this is (3 - 1) * 24 = 48 hours after the starting
    // hour.
    const std::int64_t photoHour = game.GetDate().ToHours() + (kPhotoDay - 1) * 24;

    CSnsCtrl* mode = nullptr;
    if (photo) {
      mode = new CSnsCtrl(root_, 1280, 720);
      mode->Initialize();
      // With messages swallowed and the notice accepted by these hooks, no box has to be answered
      // in the middle of the frame loop.
      mode->show_message = [](std::int32_t) {};
      mode->confirm_notice = [] { return true; };
      mode->GetMapOverlay().SetMapHost(&mapHost_);
    }
    // The steps only move forward, and the mode opens only from kWaiting, so it is opened once and
    // not again after kClosed.
    enum class Step { kWaiting, kOpen, kSaved, kClosed } step = Step::kWaiting;
    for (std::int64_t frame = 0; frame < kPhotoParityFrameBudget; ++frame) {
      if (game.GetDate().ToHours() >= end.ToHours()) break;
      if (!game.RunFrame()) {
        ADD_FAILURE() << game.GetError();
        break;
      }
      if (mode == nullptr) continue;
      // At or past the hour, not equal to it, so the mode still opens if no frame stops exactly
      // there.
      if (step == Step::kWaiting && game.GetDate().ToHours() >= photoHour) {
        mode->SetKind(sns_ctrl::kAdvanceMap);
        mode->Open();
        step = Step::kOpen;
      }
      if (!mode->IsOpen()) continue;
      ++run.openFrames;
      mode->Update();
      mode->GetMapOverlay().Update();
      mode->GetMapOverlay().Draw();
      // The frame that opens the mode counts as 1. The picture is asked for on the 10th open frame
      // and the mode closed on the 40th, so 30 more label passes run after the save.
      if (step == Step::kOpen && run.openFrames == 10) {
        mode->SaveScreenshot(sns_ctrl::kSaveOnly);
        run.picture = mode->GetPictureName();
        // The frame loop takes the picture.
        EXPECT_EQ(app_->Render(), 0);
        step = Step::kSaved;
      } else if (step == Step::kSaved && run.openFrames == 40) {
        mode->SaveScreenshot(sns_ctrl::kClose);
        step = Step::kClosed;
      }
    }
    // The loop also ends on a failed frame or a spent budget; only reaching the end date passes
    // here.
    EXPECT_GE(game.GetDate().ToHours(), end.ToHours()) << "the month was played";
    if (photo) EXPECT_EQ(step, Step::kClosed) << "the photo mode was not opened and closed";
    run.world = fixtures::CaptureWorldBody();
    return run;
  }

  mapplate_test::PlateHostDouble mapHost_;
  std::uint8_t noticeBefore_ = 0;
};

TEST_F(PhotoModeParityTest, AMonthWithAPictureOfTheAdvanceMapSavesAsTheHeadlessMonth) {
  const PhotoRun headless = PlayMonth(false);
  ASSERT_FALSE(HasFailure());
  const PhotoRun photo = PlayMonth(true);
  ASSERT_FALSE(HasFailure());
  ASSERT_EQ(photo.picture.substr(0, 2), "S_");
  std::string folder;
  ASSERT_EQ(plat::fs::ToNativePath(ScreenshotFolder(), &folder), plat::fs::SysError::Success);
  EXPECT_TRUE(std::filesystem::exists(folder + photo.picture)) << "the frame saved no picture";
  // The summary puts the differences into the failure text; the byte comparison after it is the
  // strict check.
  EXPECT_EQ(fixtures::SummarizeBodyDifferences(headless.world, photo.world), "");
  EXPECT_TRUE(headless.world.bytes == photo.world.bytes);
}

}  // namespace
