// The month-start turn's scene (scene 9): its turn's life and its saved record.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "fixtures/world/test_world.h"
#include "game/month/month_turn_scene.h"
#include "game/save/archive.h"
#include "game/scenes/scene_manager.h"
#include "game/scenes/scene_table.h"
#include "game/world/turn/month_turn.h"
#include "tests/game/app/main_game_test_doubles.h"

namespace {

using main_game_test::InstalledCallees;
using main_game_test::RecordingCallees;

// Holds a byte buffer and an archive opened directly over it, so the tests can check a turn
// scene's saved record byte by byte. A save starts from 4096 zero bytes and is read back with
// Written; a load gets those bytes, or hand-built ones, as its buffer. The archive works on the
// vector's own storage, so the vector must not be resized or replaced while the archive is in use.
struct TurnSectionBuffer {
  explicit TurnSectionBuffer(int32_t mode, std::vector<uint8_t> bytes = std::vector<uint8_t>(4096))
      : data(std::move(bytes)) {
    archive.OpenFixedBuffer(data.data(), int32_t(data.size()), mode, false);
  }
  // Cuts the buffer at the archive's position, so it gives what a save wrote without the unused
  // zeros behind it.
  std::vector<uint8_t> Written() const {
    return {data.begin(), data.begin() + archive.GetPosition()};
  }
  std::vector<uint8_t> data;
  CArchive archive;
};

// Appends the value in the machine's own byte order; the expected bytes 9, 0, 0, 0 further down
// assume little-endian.
void PutTurnInt32(std::vector<uint8_t>& bytes, int32_t value) {
  uint8_t raw[4];
  std::memcpy(raw, &value, 4);
  bytes.insert(bytes.end(), raw, raw + 4);
}

// A step table whose steps log their index and are done at once.
std::vector<int32_t>& RanTurnSteps() {
  // The steps are plain function pointers without a fixture to reach, so their log is a static
  // shared by the tests; SetUp clears it.
  static std::vector<int32_t> ran;
  return ran;
}

// Each index makes its own function, so the log tells which table entry ran.
template <int32_t Index>
bool LoggedTurnStep(MonthTurn&) {
  RanTurnSteps().push_back(Index);
  return true;
}

template <int32_t... Indices>
constexpr MonthTurn::StepTable MakeLoggedTurnSteps(std::integer_sequence<int32_t, Indices...>) {
  return {&LoggedTurnStep<Indices>...};
}

constexpr MonthTurn::StepTable kLoggedTurnSteps =
    MakeLoggedTurnSteps(std::make_integer_sequence<int32_t, MonthTurn::kStepCount>());

class MonthTurnSceneTest : public ::testing::Test {
 protected:
  void SetUp() override { RanTurnSteps().clear(); }
  // The singleton manager outlives a test, so its scenes are shut down here, while the fixture's
  // callees are still installed.
  void TearDown() override { CSceneManager::Instance().Shutdown(); }

  fixtures::TestWorld world;
  RecordingCallees callees;
  InstalledCallees installed{callees};
};

TEST_F(MonthTurnSceneTest, EnteringMakesAFreshTurnAndLeavingDestroysItAndRunsTheNoticePass) {
  world.StartGame(CGameDate().Set(1560, 5, 1, 0));
  CMonthTurnScene scene;
  scene.OnEnter();
  ASSERT_NE(scene.GetTurn(), nullptr);
  EXPECT_EQ(scene.GetTurn()->step, 0);
  scene.OnActivate();
  scene.OnSuspend();
  scene.OnLeave();
  EXPECT_EQ(scene.GetTurn(), nullptr);
  // Comparing the whole list fixes the order and also that none of the four calls comes twice.
  EXPECT_EQ(callees.steps,
            (std::vector<std::string>{"show screen", "show hud", "hide hud", "notice pass"}));
}

TEST_F(MonthTurnSceneTest, ATurnSavedMidWayIsRestoredWithoutAReset) {
  world.StartGame(CGameDate().Set(1560, 5, 1, 0));
  CSceneManager& manager = CSceneManager::Instance();
  manager.ResetInputState();
  manager.ChangeScene(scene_type::kMonthTurn);
  // ChangeScene only queues the request; this update carries it out, and the turn exists from then
  // on.
  manager.Update();
  auto& scene = *static_cast<CMonthTurnScene*>(manager.GetScene(scene_type::kMonthTurn));
  ASSERT_NE(scene.GetTurn(), nullptr);
  // Any value other than a fresh turn's 0 would do: a reset on restoring would show as 0.
  scene.GetTurn()->step = 17;
  scene.GetTurn()->isMonthStart = 1;
  TurnSectionBuffer out(CArchive::kModeSave);
  ASSERT_TRUE(manager.Serialize(out.archive));
  const std::vector<uint8_t> bytes = out.Written();
  // Count, type, the base record (type, frames, delete-when-popped), the held byte, the
  // turn's part, no requests.
  ASSERT_EQ(bytes.size(), 4 + 4 + 9 + 1 + MonthTurn::kSavedSize + 4);
  // The held byte comes after 4 + 4 + 9 = 17 bytes, so its index is 17; 1 says that a turn
  // follows.
  EXPECT_EQ(bytes[17], 1);

  // A second manager makes its own scene objects, so step 17 can reach them only through the
  // bytes.
  CSceneManager fresh(&CreateTableScene);
  fresh.ResetInputState();
  TurnSectionBuffer in(CArchive::kModeLoad, bytes);
  ASSERT_TRUE(fresh.Serialize(in.archive));
  ASSERT_TRUE(fresh.RestoreLoadedStack());
  fresh.Update();
  auto& restored = *static_cast<CMonthTurnScene*>(fresh.GetScene(scene_type::kMonthTurn));
  ASSERT_EQ(fresh.GetCurrentScene(), &restored);
  ASSERT_NE(restored.GetTurn(), nullptr);
  EXPECT_EQ(restored.GetTurn()->step, 17);
  EXPECT_EQ(restored.GetTurn()->isMonthStart, 1);
  fresh.Shutdown();
}

TEST_F(MonthTurnSceneTest, ARestoredTurnRunsOnlyTheStepsThatWereLeft) {
  world.StartGame(CGameDate().Set(1560, 5, 1, 0));
  CSceneManager saved(&CreateTableScene);
  saved.ResetInputState();
  auto& scene = *static_cast<CMonthTurnScene*>(saved.GetScene(scene_type::kMonthTurn));
  // The table belongs to this scene object, so the restored scene below is given it again before
  // it runs.
  scene.SetStepTable(&kLoggedTurnSteps);
  saved.ChangeScene(scene_type::kMonthTurn);
  saved.Update();
  scene.GetTurn()->step = 50;
  TurnSectionBuffer out(CArchive::kModeSave);
  ASSERT_TRUE(saved.Serialize(out.archive));
  saved.Shutdown();

  CSceneManager fresh(&CreateTableScene);
  fresh.ResetInputState();
  auto& restored = *static_cast<CMonthTurnScene*>(fresh.GetScene(scene_type::kMonthTurn));
  restored.SetStepTable(&kLoggedTurnSteps);
  TurnSectionBuffer in(CArchive::kModeLoad, out.Written());
  ASSERT_TRUE(fresh.Serialize(in.archive));
  ASSERT_TRUE(fresh.RestoreLoadedStack());
  fresh.Update();  // restores the stack
  fresh.Update();  // the turn's first frame
  ASSERT_FALSE(RanTurnSteps().empty());
  // A turn that began again would log a step below 50 first.
  EXPECT_GE(RanTurnSteps().front(), 50);
  EXPECT_EQ(RanTurnSteps().back(), MonthTurn::kStepCount - 1);
  // Each logged step is done at once, so a single frame runs the table to its end and leaves the
  // counter one past the last index.
  EXPECT_EQ(restored.GetTurn()->step, MonthTurn::kStepCount);

  // A fresh entry resets the turn and runs from the first step.
  RanTurnSteps().clear();
  fresh.ChangeScene(scene_type::kMonthTurn);
  fresh.Update();
  fresh.Update();
  ASSERT_FALSE(RanTurnSteps().empty());
  EXPECT_LT(RanTurnSteps().front(), 50);
  fresh.Shutdown();
}

TEST_F(MonthTurnSceneTest, ARecordWithoutATurnWritesZeroAndAFirstByteOtherThanZeroOrOneFails) {
  CMonthTurnScene scene;
  TurnSectionBuffer out(CArchive::kModeSave);
  ASSERT_TRUE(scene.Serialize(out.archive));
  // The type 9 in four bytes, four zero bytes, one more zero byte and the held byte 0: ten bytes,
  // with no turn part behind them.
  EXPECT_EQ(out.Written(), (std::vector<uint8_t>{9, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

  // 2 is the first value past the two valid ones and 255 the largest a byte holds.
  for (uint8_t held : {uint8_t{7}, uint8_t{2}, uint8_t{255}}) {
    std::vector<uint8_t> bytes;
    PutTurnInt32(bytes, scene_type::kMonthTurn);
    PutTurnInt32(bytes, 0);
    bytes.push_back(0);
    bytes.push_back(held);
    // The turn's part is present at full length, so the load cannot fail for want of data and the
    // held byte alone decides.
    bytes.resize(bytes.size() + MonthTurn::kSavedSize, 0);
    CMonthTurnScene loaded;
    TurnSectionBuffer in(CArchive::kModeLoad, bytes);
    EXPECT_FALSE(loaded.Serialize(in.archive)) << int(held);
    EXPECT_EQ(loaded.GetTurn(), nullptr) << int(held);
    EXPECT_FALSE(loaded.IsLoaded()) << int(held);
  }
}

}  // namespace
