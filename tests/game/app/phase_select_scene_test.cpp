// The month's phase selector and the pass-through phases, on the program's scene manager.
#include <gtest/gtest.h>

#include <vector>

#include "game/month/phase_select_scene.h"
#include "game/save/archive.h"
#include "game/scenes/scene_manager.h"
#include "game/scenes/scene_table.h"

namespace {

// Steps the scene manager through the month's cycle of phases and checks the selector's phase
// number in play, across a save and a load, and when a stored number is refused. In each round an
// Update lets the selector push the scene of its current phase; the number moves on only when that
// scene has left, and 6 is followed by 1. Saves and loads run over archives in memory, with bytes
// either written by a manager or built by hand.
struct PhaseSectionBuffer {
  explicit PhaseSectionBuffer(int32_t mode, std::vector<uint8_t> bytes = std::vector<uint8_t>(4096))
      : data(std::move(bytes)) {
    // The archive works on the vector's own memory, so data must not be resized or reassigned
    // while the archive is in use.
    archive.OpenFixedBuffer(data.data(), int32_t(data.size()), mode, false);
  }
  std::vector<uint8_t> Written() const {
    // Drops the unused tail of the 4096 bytes, so a load sees only what was saved.
    return {data.begin(), data.begin() + archive.GetPosition()};
  }
  // Declared before the archive, so it is built first and destroyed last.
  std::vector<uint8_t> data;
  CArchive archive;
};

class PhaseSelectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Manager().ResetInputState();
    Manager().ChangeScene(scene_type::kPhaseSelect);
    // Only enters the selector; its first push comes with the next Update, so tests start at phase
    // 1 with no phase scene on top.
    Manager().Update();
  }
  void TearDown() override { Manager().Shutdown(); }
  static CSceneManager& Manager() { return CSceneManager::Instance(); }
  static CPhaseSelectScene& Selector() {
    return *static_cast<CPhaseSelectScene*>(Manager().GetScene(scene_type::kPhaseSelect));
  }
  static int32_t CurrentType() {
    CGameScene* current = Manager().GetCurrentScene();
    return current != nullptr ? current->GetType() : -1;
  }
  // One round: the selector pushes its phase's scene; the phase scene leaves (the
  // pass-through phases by themselves, the others popped here); returns the pushed type.
  static int32_t RunOneRound() {
    Manager().Update();
    const int32_t pushed = CurrentType();
    Manager().Update();
    // Still on top after an Update of its own, so this is no pass-through phase and has to be
    // popped by hand.
    if (CurrentType() == pushed) {
      Manager().PopScene();
      Manager().Update();
    }
    return pushed;
  }
};

TEST_F(PhaseSelectTest, SixRoundsRunThePhasesInOrderAndTheSeventhStartsOver) {
  EXPECT_EQ(Selector().GetPhase(), 1);
  std::vector<int32_t> pushed;
  for (int round = 0; round < 7; ++round) pushed.push_back(RunOneRound());
  // These are scene types, not phase numbers: phase 1 pushes 4, phase 2 pushes 6, phase 3 pushes
  // 5. The seventh round is phase 1 again, which leaves the selector at 2.
  EXPECT_EQ(pushed, (std::vector<int32_t>{4, 6, 5, 7, 10, 9, 4}));
  EXPECT_EQ(Selector().GetPhase(), 2);
  EXPECT_EQ(CurrentType(), scene_type::kPhaseSelect);
}

TEST_F(PhaseSelectTest, APassThroughPhasePopsAfterOneUpdate) {
  Manager().Update();
  ASSERT_EQ(CurrentType(), scene_type::kMonthPhase1);
  Manager().Update();  // its update queues the pop, carried out in the same frame
  EXPECT_EQ(CurrentType(), scene_type::kPhaseSelect);
  EXPECT_EQ(Selector().GetPhase(), 2);
  EXPECT_EQ(Manager().GetPendingRequestCount(), 0);
}

TEST_F(PhaseSelectTest, ThePhaseSurvivesASaveAndALoadAndMovesOnWhenItsSceneLeaves) {
  for (int round = 0; round < 3; ++round) RunOneRound();
  ASSERT_EQ(Selector().GetPhase(), 4);
  Manager().Update();  // pushes scene 7 of phase 4
  ASSERT_EQ(CurrentType(), scene_type::kMonthPhase4);
  PhaseSectionBuffer out(CArchive::kModeSave);
  ASSERT_TRUE(Manager().Serialize(out.archive));

  // A separate manager, so the phase it reports can come only from the saved bytes and not from
  // the shared instance.
  CSceneManager loaded(&CreateTableScene);
  loaded.ResetInputState();
  PhaseSectionBuffer in(CArchive::kModeLoad, out.Written());
  ASSERT_TRUE(loaded.Serialize(in.archive));
  auto& selector = *static_cast<CPhaseSelectScene*>(loaded.GetScene(scene_type::kPhaseSelect));
  EXPECT_EQ(selector.GetPhase(), 4);
  // Restored: the selector is entered with its phase and covered by scene 7; when that
  // leaves, phase 5 follows.
  ASSERT_TRUE(loaded.RestoreLoadedStack());
  loaded.Update();
  ASSERT_EQ(loaded.GetCurrentScene()->GetType(), scene_type::kMonthPhase4);
  // Restoring the stack and updating must not advance the number; only the pop below does.
  EXPECT_EQ(selector.GetPhase(), 4);
  loaded.PopScene();
  loaded.Update();
  EXPECT_EQ(loaded.GetCurrentScene()->GetType(), scene_type::kPhaseSelect);
  EXPECT_EQ(selector.GetPhase(), 5);
  // TearDown shuts down just the shared manager, so this one is closed here.
  loaded.Shutdown();
}

TEST_F(PhaseSelectTest, ARecordWithAPhaseOutsideOneToSixFailsTheLoad) {
  for (int32_t phase : {0, 7, -1}) {
    CPhaseSelectScene scene;
    std::vector<uint8_t> bytes;
    for (int32_t v : {scene_type::kPhaseSelect, 0}) {
      for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    }
    bytes.push_back(0);
    // Lowest byte first: 7 becomes 07 00 00 00 and -1 becomes four FF bytes.
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(uint32_t(phase) >> (8 * i)));
    PhaseSectionBuffer in(CArchive::kModeLoad, bytes);
    EXPECT_FALSE(scene.Serialize(in.archive)) << phase;
    EXPECT_FALSE(scene.IsLoaded()) << phase;
    // The refused number is not taken over; the new scene keeps its starting phase.
    EXPECT_EQ(scene.GetPhase(), 1) << phase;
  }
}

}  // namespace
