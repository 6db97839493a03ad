// Nested frames and the timed waits: what a frame inside a running update runs, and how
// long the waits last on the manual test clock.
#include "game/app/nested_frames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "game/scenes/scene_manager.h"
#include "game/world/sim_presentation.h"
#include "platform/os/clock.h"
#include "tests/game/app/scene_test_doubles.h"

namespace {

using scene_test::Joined;
using scene_test::LoggingHook;
using scene_test::LoggingScene;

// A month-turn scene whose update runs nested frames and asks for a scene meanwhile.
class NestingTurnScene final : public LoggingScene {
 public:
  NestingTurnScene() : LoggingScene(9) {}
  // A nested frame that updated the current scene would enter this method again, so runs would
  // pass 1.
  void Update() override {
    ++runs;
    for (int32_t i = 0; i < nestedFrames; ++i) RunOneFrame(16.0f, 0);
    if (pushDuringUpdate) {
      // Cleared before the push, so one setting of the flag queues one request.
      pushDuringUpdate = false;
      manager->PushScene(10);
      pendingAfterPush = manager->GetPendingRequestCount();
      for (int32_t i = 0; i < nestedFrames; ++i) RunOneFrame(16.0f, 0);
      // Read after further nested frames: a count still at 1 means that none of them carried the
      // push out.
      pendingAfterFrames = manager->GetPendingRequestCount();
    }
  }

  CSceneManager* manager = nullptr;
  int32_t nestedFrames = 0;
  int32_t runs = 0;
  bool pushDuringUpdate = false;
  // -1 marks a count that was not taken, as 0 is a possible result.
  int32_t pendingAfterPush = -1;
  int32_t pendingAfterFrames = -1;
};

std::unique_ptr<CGameScene> MakeNestingTableScene(int32_t type) {
  // The fixture casts scene 9 to NestingTurnScene without a check, so this type must be made here.
  if (type == 9) return std::make_unique<NestingTurnScene>();
  return scene_test::MakeLoggingScene(type);
}

// The test's frame host: logs its calls, and every drawn frame moves the manual clock by
// 16 ms, as a paced loop would.
class RecordingFrameHost final : public INestedFrameHost {
 public:
  explicit RecordingFrameHost(CSceneManager& scenes) : scenes_(scenes) {}
  CSceneManager& Scenes() override { return scenes_; }
  void PumpInput() override { scene_test::Log().push_back("input"); }
  void UpdateSound(double) override {
    scene_test::Log().push_back("sound");
    ++soundUpdates;
  }
  void DrawFrame() override {
    INestedFrameHost::DrawFrame();
    scene_test::Log().push_back("draw");
    ++draws;
    // Sampled inside the frame, because the flag is back at 1 by the time a wait returns.
    idleFlags.push_back(GetSequenceIdleFlag());
    // The manual clock moves only here, so a wait gets nearer its end only by drawing frames.
    plat::os::AdvanceTestClockMs(16);
  }
  void LockMapInput(bool locked) override {
    scene_test::Log().push_back(locked ? "lock" : "unlock");
  }
  std::uint64_t NowMs() override { return plat::os::GetTickCount64(); }

  int32_t draws = 0;
  int32_t soundUpdates = 0;
  std::vector<int32_t> idleFlags;

 private:
  CSceneManager& scenes_;
};

class NestedFramesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene_test::Log().clear();
    manager_.ResetInputState();
    manager_.AddHook(&hook_);
    hook_.logModalTests = false;
    // The installed host is a member of this fixture, so TearDown puts the previous one back
    // before the member is gone.
    previous_ = SetNestedFrameHost(&host_);
    GetHeadlessPresentation().Clear();
    turn_ = static_cast<NestingTurnScene*>(manager_.GetScene(9));
    turn_->manager = &manager_;
  }
  void TearDown() override {
    SetNestedFrameHost(previous_);
    GetHeadlessPresentation().Clear();
  }

  plat::os::ScopedTestClock clock_{plat::os::TestClockMode::Manual, 5'000'000'000};
  // Must stay above host_, which is built with a reference to it.
  CSceneManager manager_{&MakeNestingTableScene};
  LoggingHook hook_;
  RecordingFrameHost host_{manager_};
  INestedFrameHost* previous_ = nullptr;
  NestingTurnScene* turn_ = nullptr;
};

TEST_F(NestedFramesTest, AStepRunningFiveFramesDrawsFiveTimesAndNeverUpdatesTheSceneAgain) {
  manager_.PushScene(9);
  // This update only brings the scene in; its own Update first runs in the next one, which is why
  // runs is 1 at the end.
  manager_.Update();
  turn_->nestedFrames = 5;
  scene_test::Log().clear();
  manager_.Update();
  EXPECT_EQ(turn_->runs, 1);
  EXPECT_EQ(turn_->draws, 5);
  EXPECT_EQ(host_.draws, 5);
  EXPECT_EQ(manager_.GetPendingRequestCount(), 0);
  // One nested frame: input, the UI services (no AI step), sound, drawing; the outer
  // update then steps the AI sequencer once.
  const std::string frame = "input hook:images hook:timers sound draw";
  // The hooks' AI step is missing from the nested frames and comes once in the tail, so a nested
  // frame that stepped the sequencer would break the match.
  std::string expected;
  for (int i = 0; i < 5; ++i) expected += frame + " ";
  expected += "hook:ai hook:images hook:timers";
  EXPECT_EQ(Joined(), expected);
}

TEST_F(NestedFramesTest, ARequestQueuedDuringTheStepWaitsForTheOuterFrame) {
  manager_.PushScene(9);
  manager_.Update();
  turn_->nestedFrames = 3;
  // The scene runs three frames, pushes, then runs three more with the request waiting.
  turn_->pushDuringUpdate = true;
  manager_.Update();
  EXPECT_EQ(turn_->pendingAfterPush, 1);
  EXPECT_EQ(turn_->pendingAfterFrames, 1);
  // The outer update carried the push out after the step returned.
  ASSERT_NE(manager_.GetCurrentScene(), nullptr);
  EXPECT_EQ(manager_.GetCurrentScene()->GetType(), 10);
  EXPECT_EQ(turn_->runs, 1);
}

TEST_F(NestedFramesTest, NestedFramesInstallAPendingRootAndRunTheModalClosedPass) {
  // Only an address is needed for the root; there is no widget behind it, so nothing run here may
  // read through it.
  long cell = 0;
  manager_.SetRootWidget(reinterpret_cast<widget*>(&cell));
  manager_.NotifyModalClosed();
  scene_test::Log().clear();
  RunOneFrame(16.0f, 0);
  // The pending root is installed before the images pass, and the modal-closed pass falls between
  // images and timers.
  EXPECT_EQ(Joined(), "input hook:root hook:images hook:modal-closed hook:timers sound draw");
}

TEST_F(NestedFramesTest, BusyUpdatesRunAFrameOnlyForTheTimeRunningScenes) {
  struct Case {
    int32_t type;
    int32_t draws;
  };
  const Case cases[] = {{4, 0}, {5, 1}, {6, 1}, {8, 1}, {10, 1}, {11, 0}, {2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    manager_.ChangeScene(c.type);
    manager_.Update();
    // Zeroed after the scene change, so only the busy update is counted.
    host_.draws = 0;
    host_.soundUpdates = 0;
    UpdateSceneWhileBusy();
    EXPECT_EQ(host_.draws, c.draws);
    // Sound is updated once in either case: within the frame where one runs, by itself where none
    // does.
    EXPECT_EQ(host_.soundUpdates, 1);
  }
}

// The waits last their time on the manual clock, keep the sequence flag at 0 meanwhile and
// hide their panel only when it is shown.
TEST_F(NestedFramesTest, TimedWaitsLastTheirTimeAndHideTheirPanel) {
  struct Case {
    const char* name;
    void (*wait)(float, int32_t);
    float seconds;
    SimPanel panel;
    bool panelShown;
    bool locks;
  };
  const Case cases[] = {
      {"WaitModal 2.0", &WaitModal, 2.0f, SimPanel::kWaitScreen206, true, false},
      {"WaitModal without its panel", &WaitModal, 2.0f, SimPanel::kWaitScreen206, false, false},
      {"ModalPause 0.5", &ModalPause, 0.5f, SimPanel::kMainHud, true, false},
      {"ModalPauseMapLocked 1.0", &ModalPauseMapLocked, 1.0f, SimPanel::kMainHud, true, true},
  };
  CRecordingPresentation& presentation = GetHeadlessPresentation();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    presentation.Clear();
    // Set after Clear, so the case's panel is the only one shown when the wait begins.
    if (c.panelShown) presentation.shownPanels = {c.panel};
    host_.draws = 0;
    host_.idleFlags.clear();
    scene_test::Log().clear();
    // Each wait must have handed the flag back at 1, or the next case would start from a wrong
    // state.
    ASSERT_EQ(GetSequenceIdleFlag(), 1);
    const std::uint64_t start = plat::os::GetTickCount64();
    c.wait(c.seconds, 0);
    const std::uint64_t elapsed = plat::os::GetTickCount64() - start;
    const std::uint64_t lengthMs = std::uint64_t(c.seconds * 1000.0f);
    EXPECT_GE(elapsed, lengthMs);
    EXPECT_LT(elapsed, lengthMs + 16);
    // Rounds up to whole frames. For 0.5 s, (500 + 15) / 16 gives 32 frames, which take 512 ms: at
    // least 500 and under 516. For 2.0 s, 125 frames fit exactly.
    EXPECT_EQ(host_.draws, int32_t((lengthMs + 15) / 16));
    for (int32_t flag : host_.idleFlags) EXPECT_EQ(flag, 0);
    EXPECT_EQ(GetSequenceIdleFlag(), 1);
    if (c.panelShown) {
      // The panel is hidden for the wait and shown again after it, so a shown panel gives two
      // events and a hidden one none.
      ASSERT_EQ(presentation.panelEvents.size(), 2u);
      EXPECT_EQ(presentation.panelEvents[0].panel, c.panel);
      EXPECT_FALSE(presentation.panelEvents[0].shown);
      EXPECT_TRUE(presentation.panelEvents[1].shown);
    } else {
      EXPECT_TRUE(presentation.panelEvents.empty());
    }
    const std::string log = Joined();
    // A match at position 0 means the log starts with "lock"; "unlock" does not pass. Comparing
    // with c.locks also requires that the other waits leave the map input alone.
    EXPECT_EQ(log.rfind("lock", 0) == 0, c.locks);
    // The size test comes first because size() - 6 would wrap around on a shorter log.
    EXPECT_EQ(log.size() >= 6 && log.substr(log.size() - 6) == "unlock", c.locks);
  }
}

TEST_F(NestedFramesTest, AWaitOfNoTimeRunsNoFrame) {
  // Zero and negative lengths both return before the first frame.
  WaitModal(0.0f, 0);
  ModalPause(-1.0f, 0);
  EXPECT_EQ(host_.draws, 0);
}

TEST_F(NestedFramesTest, NestedSequencesKeepTheIdleFlagDownUntilTheOutermostEnds) {
  {
    CModalSequence outer;
    {
      CModalSequence inner;
      EXPECT_EQ(GetSequenceIdleFlag(), 0);
    }
    // Would read 1 if the inner sequence's end simply raised the flag without regard to the outer
    // one.
    EXPECT_EQ(GetSequenceIdleFlag(), 0);
  }
  EXPECT_EQ(GetSequenceIdleFlag(), 1);
}

TEST_F(NestedFramesTest, TheWaitWindowEndsAtItsTimeOrItsFrameLimit) {
  EXPECT_EQ(RunTimedWaitWindow(0.1f), 7);  // 7 x 16 ms passes 100 ms
  // 60 s would need 3750 frames of 16 ms, so the default limit of 700 ends the window first, after
  // 11.2 s on the clock.
  EXPECT_EQ(RunTimedWaitWindow(60.0f), 700);
  EXPECT_EQ(RunTimedWaitWindow(60.0f, 3), 3);
  EXPECT_EQ(GetSequenceIdleFlag(), 1);
}

}  // namespace
