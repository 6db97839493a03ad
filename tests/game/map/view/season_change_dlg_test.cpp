// The season change on the toolkit's modal loop and the manual clock: its long form on the
// frame time, its short form under a point fade that runs frames of its own, the early end by
// a button release, and the effects and sounds of each season.
#include "game/map/view/season_change_dlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fixtures/map/env_table_builder.h"
#include "game/map/stage/stage_env_table.h"
#include "game/map/stage/stage_root.h"
#include "game/ui/core/widget_frame.h"
#include "tests/game/ui/dialogs/dialog_test_fixture.h"

namespace {

class RecordingSeasonHost final : public ISeasonChangeHost {
 public:
  void SetSequenceIdle(bool idle) override { journal.push_back(idle ? "idle" : "busy"); }
  void PrepareFader() override { journal.push_back("prepare fader"); }
  bool GetFadeSwitch() override { return fadeSwitch; }
  void StartPointFade(float seconds, const Vector4&) override {
    journal.push_back("point fade " + std::to_string(int32_t(seconds * 10.0f)));
    if (onFade) onFade();
  }
  uint32_t FrameTimeMs() override { return frameMs; }
  bool IsGameViewCurrent() override { return gameView; }
  void SetOverlayHidden(bool hidden) override {
    journal.push_back(hidden ? "overlay hidden" : "overlay shown");
  }
  void YieldThread() override { ++yields; }

  bool fadeSwitch = true;
  bool gameView = false;
  uint32_t frameMs = 300;
  std::function<void()> onFade;
  std::vector<std::string> journal;
  int32_t yields = 0;
};

constexpr int32_t kVariant = 3;

class SeasonChangeTest : public dialog_test::DialogFrameTest {
 protected:
  void SetUp() override {
    DialogFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    DestroyStageRoot();
    root_ = SetUpStageRoot();
    ResetStageEnvState();
    const fixtures::Bytes table = fixtures::EnvTableBuilder::Encoded().Image();
    ASSERT_TRUE(root_->EnvironmentTable(0).LoadImage(table.data(), table.size()));
    ASSERT_TRUE(root_->EnvironmentTable(1).LoadImage(table.data(), table.size()));
    StageEnvKey() = {kVariant, 0};
    SelectStageEnv(0, kVariant, 0.0f);
    // The effect kinds load from any bytes; without a device the effect shader does not, so
    // the manager answers E_FAIL but plays.
    root_->Effects().SetFileLoader([](uint32_t, std::vector<uint8_t>& data) {
      data = {1};
      return true;
    });
    root_->Effects().Initialize();
    MakeRoot();
  }
  void TearDown() override {
    DestroyStageRoot();
    // The season and variant chosen here would tint the ground of a later stage test.
    ResetStageEnvState();
    DialogFrameTest::TearDown();
  }
  // The transient instances playing the kind (every kind but none: any).
  size_t Effects(int32_t kind = kFreeMapEffect) const {
    size_t count = 0;
    for (int32_t i = 0; i < kTransientMapEffects; ++i) {
      const CMapEffect* effect = root_->Effects().TransientInstance(i);
      count += !effect->IsFree() && (kind == kFreeMapEffect || effect->GetId() == kind) ? 1 : 0;
    }
    return count;
  }
  bool Switched(int32_t season) const {
    return GetStageEnvSelection().current == kVariant + 16 * season;
  }

  CStageRoot* root_ = nullptr;
  RecordingSeasonHost season_;
};

// 300 ms frames: the closing effect starts with the frame past 3.2 s (11), the environment
// switches with the frame past 5 s (17) and the dialog closes with 1 past 8 s (27).
TEST_F(SeasonChangeTest, TheLongFormRunsOnTheFrameTime) {
  int32_t closingAt = 0, switchedAt = 0;
  host_.onStep = [&](int32_t step) {
    if (closingAt == 0 && Effects(40) == 1) closingAt = step - 1;
    if (switchedAt == 0 && Switched(2)) switchedAt = step - 1;
    if (step == 100) GetTopModalWindow()->modal_window::EndModal();
  };
  EXPECT_EQ(RunSeasonChange(2, season_), 1);
  EXPECT_EQ(closingAt, 11);
  EXPECT_EQ(switchedAt, 17);
  EXPECT_EQ(host_.steps, 27);
  EXPECT_TRUE(Switched(2));
  EXPECT_EQ(StageSeason(), 2);
  // The season's effect and sound at the start, nothing stopped on the timer's way out.
  EXPECT_EQ(Effects(47), 1u);
  EXPECT_EQ(host_.soundCalls, (std::vector<std::array<int32_t, 3>>{{5, 0, 3}}));
  EXPECT_EQ(Effects(), 2u);
  EXPECT_EQ(season_.journal, (std::vector<std::string>{"busy", "prepare fader", "idle"}));
  EXPECT_EQ(season_.yields, 27);
}

// A release at 1 s: the new season at once, the season's effect stopped, result 0.
TEST_F(SeasonChangeTest, AButtonReleaseAppliesAtOnceStopsTheEffectsAndClosesWithZero) {
  season_.frameMs = 100;
  bool played = false;
  host_.onStep = [&](int32_t step) {
    if (step == 10) played = Effects(47) == 1 && Effects() == 1;
    if (step == 11) Click(640, 360);
    if (step == 100) GetTopModalWindow()->modal_window::EndModal();
  };
  EXPECT_EQ(RunSeasonChange(2, season_), 0);
  EXPECT_LE(host_.steps, 12);
  EXPECT_TRUE(Switched(2));
  EXPECT_TRUE(played);
  EXPECT_EQ(Effects(), 0u);
}

// Without the fade switch: the effect, the switch and a point fade of 1.5 s on the first
// frame, the close on the next; the fade's own frames leave the sequence alone.
TEST_F(SeasonChangeTest, TheShortFormAppliesUnderOnePointFadeAndClosesOnTheNextFrame) {
  season_.fadeSwitch = false;
  season_.gameView = true;
  int32_t nestedFrames = 0;
  season_.onFade = [&] {
    EXPECT_TRUE(Switched(2));
    for (; nestedFrames < 5; ++nestedFrames) UpdateWidgets(0);
  };
  host_.onStep = [&](int32_t step) {
    if (step == 100) GetTopModalWindow()->modal_window::EndModal();
  };
  EXPECT_EQ(RunSeasonChange(2, season_), 1);
  EXPECT_EQ(host_.steps, 2);
  EXPECT_EQ(nestedFrames, 5);
  EXPECT_EQ(season_.journal, (std::vector<std::string>{"busy", "prepare fader", "overlay hidden",
                                                       "point fade 15", "idle", "overlay shown"}));
  EXPECT_EQ(Effects(47), 1u);
  EXPECT_EQ(Effects(), 1u);
  EXPECT_EQ(host_.soundCalls, (std::vector<std::array<int32_t, 3>>{{5, 0, 3}}));
}

TEST_F(SeasonChangeTest, EachSeasonHasItsEffectAndSound) {
  const struct {
    int32_t season;
    int32_t effect;
    int32_t sound;
  } cases[] = {{0, 45, 1}, {1, 46, 3}, {2, 47, 5}, {3, 48, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.season);
    StageEnvKey().season = (c.season + 1) % 4;
    root_->Effects().StopAll();
    host_.soundCalls.clear();
    host_.steps = 0;
    bool played = false;
    host_.onStep = [&](int32_t step) {
      if (step == 1) played = Effects(c.effect) == 1;
      if (step == 2) Click(10, 10);
      if (step == 100) GetTopModalWindow()->modal_window::EndModal();
    };
    EXPECT_EQ(RunSeasonChange(c.season, season_), 0);
    EXPECT_TRUE(played);
    EXPECT_EQ(host_.soundCalls, (std::vector<std::array<int32_t, 3>>{{c.sound, 0, 3}}));
    EXPECT_EQ(StageSeason(), c.season);
  }
}

TEST_F(SeasonChangeTest, TheStagesOwnSeasonRunsNothing) {
  StageEnvKey().season = 2;
  EXPECT_EQ(RunSeasonChange(2, season_), -1);
  EXPECT_TRUE(season_.journal.empty());
  EXPECT_EQ(Effects(), 0u);
}

}  // namespace
