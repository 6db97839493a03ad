// The month-start turn's scene (scene 9): its turn's life and its saved record.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fixtures/world/test_world.h"
#include "game/month_turn_scene.h"
#include "game/save/archive.h"
#include "game/scene_manager.h"
#include "game/scene_table.h"
#include "game/world/turn/month_turn.h"
#include "tests/game/app/main_game_test_doubles.h"

namespace {

using main_game_test::InstalledCallees;
using main_game_test::RecordingCallees;

struct TurnSectionBuffer {
  explicit TurnSectionBuffer(int32_t mode, std::vector<uint8_t> bytes = std::vector<uint8_t>(4096))
      : data(std::move(bytes)) {
    archive.OpenFixedBuffer(data.data(), int32_t(data.size()), mode, false);
  }
  std::vector<uint8_t> Written() const {
    return {data.begin(), data.begin() + archive.GetPosition()};
  }
  std::vector<uint8_t> data;
  CArchive archive;
};

void PutTurnInt32(std::vector<uint8_t>& bytes, int32_t value) {
  uint8_t raw[4];
  std::memcpy(raw, &value, 4);
  bytes.insert(bytes.end(), raw, raw + 4);
}

class MonthTurnSceneTest : public ::testing::Test {
 protected:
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
  EXPECT_EQ(callees.steps,
            (std::vector<std::string>{"show screen", "show hud", "hide hud", "notice pass"}));
}

TEST_F(MonthTurnSceneTest, ATurnSavedMidWayIsRestoredWithoutAReset) {
  world.StartGame(CGameDate().Set(1560, 5, 1, 0));
  CSceneManager& manager = CSceneManager::Instance();
  manager.ResetInputState();
  manager.ChangeScene(scene_type::kMonthTurn);
  manager.Update();
  auto& scene = *static_cast<CMonthTurnScene*>(manager.GetScene(scene_type::kMonthTurn));
  ASSERT_NE(scene.GetTurn(), nullptr);
  scene.GetTurn()->step = 17;
  scene.GetTurn()->isMonthStart = 1;
  TurnSectionBuffer out(CArchive::kModeSave);
  ASSERT_TRUE(manager.Serialize(out.archive));
  const std::vector<uint8_t> bytes = out.Written();
  // Count, type, the base record (type, frames, delete-when-popped), the held byte, the
  // turn's part, no requests.
  ASSERT_EQ(bytes.size(), 4 + 4 + 9 + 1 + MonthTurn::kSavedSize + 4);
  EXPECT_EQ(bytes[17], 1);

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

TEST_F(MonthTurnSceneTest, ARecordWithoutATurnWritesZeroAndAFirstByteOtherThanZeroOrOneFails) {
  CMonthTurnScene scene;
  TurnSectionBuffer out(CArchive::kModeSave);
  ASSERT_TRUE(scene.Serialize(out.archive));
  EXPECT_EQ(out.Written(), (std::vector<uint8_t>{9, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

  for (uint8_t held : {uint8_t{7}, uint8_t{2}, uint8_t{255}}) {
    std::vector<uint8_t> bytes;
    PutTurnInt32(bytes, scene_type::kMonthTurn);
    PutTurnInt32(bytes, 0);
    bytes.push_back(0);
    bytes.push_back(held);
    bytes.resize(bytes.size() + MonthTurn::kSavedSize, 0);
    CMonthTurnScene loaded;
    TurnSectionBuffer in(CArchive::kModeLoad, bytes);
    EXPECT_FALSE(loaded.Serialize(in.archive)) << int(held);
    EXPECT_EQ(loaded.GetTurn(), nullptr) << int(held);
    EXPECT_FALSE(loaded.IsLoaded()) << int(held);
  }
}

}  // namespace
