// A record battle that an event interrupts: the continuation snapshot taken while it runs
// brings the same battle back at the next deployment, units, troops and gauges where they
// were, and its opening skips the fanfare because the clock had run.
#include "tests/game/battle/setup/battle_harness.h"

#include "fixtures/battle/battle_setup_files.h"
#include "fixtures/params/param_file_builder.h"
#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_scene.h"
#include "game/battle/kaisen_stage.h"
#include "game/battle/setup/kaisen_battle_setup.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/relation_cache.h"
#include "game/world/officers/bushou.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using battle_test::CBattleHarness;
using battle_test::FixtureSetupRecord;
using battle_test::RecordBattleWorld;

class KaisenContinuationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(archives_.Ready());
    GetSetupBlock() = {};
    GetHeadlessBattleView().Clear();
    SetKaisenMapLighting(3);
    DefaultKaisenStage().Clear();
  }
  void TearDown() override {
    GetSetupBlock() = {};
    GetHeadlessBattleView().Clear();
  }

  battle_test::BattleArchives archives_;
  // Record 6's officers: 1..3 of clan 1 (the player's), 4 and 5 of clan 2, at war.
  RecordBattleWorld world_{2};
};

struct ContinuedUnit {
  battle_math::IntVec position;
  std::int32_t troops;
};

TEST_F(KaisenContinuationTest, AnInterruptedRecordBattleComesBackWhereItStopped) {
  const std::array<int, 4> officers = {1, 2, 4, 5};
  std::map<int, ContinuedUnit> before;
  std::array<std::int32_t, 2> gauges{};
  {
    CBattleHarness harness;
    ASSERT_TRUE(harness.DeployRecord(FixtureSetupRecord(6)));
    EXPECT_TRUE(harness.Open());  // a script's battle
    EXPECT_EQ(GetHeadlessBattleView().battleStartDialogs, 1);
    harness.Run(120, battle_test::AttackNearestEnemy(), false);
    CKaisenButaiManager& manager = GetUnitManager();
    manager.SaveContinuation();
    for (int id : officers) {
      const CKaisenButai* unit = manager.FindUnitByBushou(world_.Officer(id));
      ASSERT_NE(unit, nullptr) << id;
      before[id] = {unit->position, unit->troops};
    }
    gauges = {manager.sideRecord[0].gauge, manager.sideRecord[1].gauge};
    // The battle has moved on from its record's cells.
    EXPECT_NE(before[1].position, (battle_math::IntVec{20 * 1024, 50 * 1024}));
    harness.Finish();
    EXPECT_EQ(harness.HeapBlocks(), 0);
  }
  const KaisenSetupBlock& block = GetSetupBlock();
  ASSERT_EQ(block.continuationCount, 18);
  EXPECT_EQ(block.continuationTimeRunning, 1);

  GetHeadlessBattleView().Clear();
  CBattleHarness again;
  ASSERT_TRUE(again.DeployRecord(FixtureSetupRecord(6)));
  CKaisenButaiManager& manager = GetUnitManager();
  EXPECT_EQ(manager.TickCounter(), 0u);
  for (int id : officers) {
    const CKaisenButai* unit = manager.FindUnitByBushou(world_.Officer(id));
    ASSERT_NE(unit, nullptr) << id;
    EXPECT_EQ(unit->position, before[id].position) << id;
    EXPECT_EQ(unit->troops, before[id].troops) << id;
  }
  EXPECT_EQ(manager.FindUnitByBushou(world_.Officer(3)), nullptr);  // still held back
  EXPECT_EQ(manager.sideRecord[0].gauge, gauges[0]);
  EXPECT_EQ(manager.sideRecord[1].gauge, gauges[1]);
  // The continued script's battle opens without the fanfare and the start dialog; it is
  // still the script's battle.
  EXPECT_TRUE(again.Open());
  EXPECT_TRUE(GetHeadlessBattleView().battleVoices.empty());
  for (const CRecordingBattleView::Running& cue : GetHeadlessBattleView().cues)
    EXPECT_NE(cue.id, 128);
  EXPECT_EQ(GetHeadlessBattleView().battleStartDialogs, 0);
  again.Run(16, {}, false);
  again.Finish();
  EXPECT_EQ(again.HeapBlocks(), 0);
}

}  // namespace
