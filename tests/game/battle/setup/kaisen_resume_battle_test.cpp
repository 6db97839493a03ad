// An undecided battle resumed: captured when it closes without a decision, carried through
// the saved form, and found again by a battle of the same leaders, which then stands where
// the first one stopped, or starts afresh from a new place, or not at all once it is old.
#include "tests/game/battle/setup/battle_harness.h"

#include "fixtures/params/param_file_builder.h"
#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/battle/commands/kaisen_command_queue.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_resume_store.h"
#include "game/battle/kaisen_scene.h"
#include "game/battle/kaisen_stage.h"
#include "game/save/archive.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/relation_cache.h"
#include "game/world/officers/bushou.h"
#include "game/world/world_accessors.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using battle_test::BattleArchives;
using battle_test::CBattleHarness;

// The sides stand some 18 cells apart: long enough for their units to march, short of their
// contact (units that touch would be moved apart when they are placed again).
constexpr std::int32_t kResumeBattleTicks = 300;
constexpr std::int32_t kResumeSaveVersion = 34;

// What the resume record keeps of a unit of the first battle.
struct ResumeUnitState {
  const CBushou* leader;
  battle_math::IntVec position;
  battle_math::IntVec heading;
};

battle_math::IntVec CellCornerOf(battle_math::IntVec point) {
  return {point.x / 1024 * 1024, point.y / 1024 * 1024};
}

// Clans 1 (the player's) and 2 at war, two army units a side of one officer each, standing
// around map point (40,000, 40,000) off the map network, dated 10 May 1560.
class ResumeBattleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(archives_.Ready());
    for (int id = 1; id <= 2; ++id) world_.Seiryoku(id).SetDaimyou(&world_.Bushou(3000 + id));
    world_.SetSeiryokuInPlay({&world_.Seiryoku(1), &world_.Seiryoku(2)});
    world_.GameState().SetPlayerGundan(world_.CorpsOf(&world_.Seiryoku(1)));
    world_.StartGame(CGameDate{}.Set(1560, 5, 10, 12));
    world_.GameState().SetPlayerGundan(world_.CorpsOf(&world_.Seiryoku(1)));
    ASSERT_EQ(RelationCache::GetInstance().Init(&allocator_), 1);
    RelationCache::GetInstance().Reset();
    RelationCache::GetInstance().MarkPairsStale();
    fixtures::ApplyBattleParams();
    for (std::int32_t side = 0; side < 2; ++side) {
      for (std::int32_t i = 0; i < 2; ++i) {
        const std::int32_t n = side * 2 + i;
        CBushou& officer = world_.Bushou(10 + n);
        officer.familyName[0] = 'A';
        officer.status = BushouStatus::General;
        officer.gundan = world_.CorpsOf(&world_.Seiryoku(side + 1));
        officer.buyuu = 50;
        CButai& unit = *world_.PlaceButai(1 + n, &world_.Seiryoku(side + 1));
        unit.Officers().clear();
        unit.Officers().push_back(&officer);
        officer.SetLocationButai(&unit);
        unit.SetSoldiers(300);
        unit.SetPosition({40000 + 1500 * side, 40000 + 300 * i});
        units_.push_back(&unit);
      }
    }
    GetSetupBlock() = KaisenSetupBlock{};
    GetHeadlessBattleView().Clear();
    DefaultKaisenStage().Clear();
    GetResumeStore().Reset();
  }
  void TearDown() override {
    GetResumeStore().Reset();
    GetSetupBlock() = KaisenSetupBlock{};
    GetHeadlessBattleView().Clear();
    GetUnitManager().sceneryDirty = 0;
    GetKaisenManager().Reset();
    RelationCache::GetInstance().Release();
  }

  CKaisen* Engagement() {
    CKaisen* kaisen = GetKaisenManager().CreateKaisen();
    for (CButai* unit : units_) kaisen->AddParticipant(unit);
    return kaisen;
  }
  void MoveUnits(std::int32_t dx) {
    for (CButai* unit : units_) {
      const MapPoint at = unit->GetPosition();
      unit->SetPosition({at.x + dx, at.y});
    }
  }
  void AgeDays(std::int32_t days) {
    CGameDate& today = world_.GameState().CurrentDate;
    const std::int32_t d = today.ToDays() + days + 31;
    today.Set(d / 360, d % 360 / 30, d % 30 == 0 ? 30 : d % 30, 12);
  }

  // Fights the first battle short of a decision, captures it with the gauges it reached as
  // the scene does when a battle closes undecided, carries the ring through its saved form
  // and notes what its record keeps of every unit.
  void FightUndecided() {
    CBattleHarness harness;
    ASSERT_TRUE(harness.DeployEngagement(Engagement()));
    harness.Open();
    // Side 1 waits where it was placed, out of the battle AI's hands: the AI would close the
    // distance and decide the battle long before the capture.
    const CBattleHarness::Orders attack = battle_test::AttackNearestEnemy();
    const CBattleHarness::Orders orders = [&attack](std::int32_t tick) {
      if (tick == 0) {
        for (auto* node = GetUnitManager().LiveUnits().Head(); node != nullptr; node = node->next)
          if (node->payload->side == 1)
            GetKaisenCommandQueue().PostSetAiExcluded(*node->payload, true, true);
      }
      attack(tick);
    };
    const battle_test::BattleRun run = harness.Run(kResumeBattleTicks, orders);
    ASSERT_EQ(run.winnerSide, -1);
    CKaisenButaiManager& manager = GetUnitManager();
    manager.sideRecord[0].gauge = 3210;
    manager.sideRecord[1].gauge = 1230;
    GetResumeStore().Capture();
    harness.Finish();

    std::vector<std::uint8_t> bytes(256 * 1024);
    {
      CArchive archive(kResumeSaveVersion);
      archive.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                              CArchive::kModeSave, false);
      ASSERT_TRUE(GetResumeStore().Serialize(archive));
      bytes.resize(static_cast<std::size_t>(archive.GetPosition()));
    }
    GetResumeStore().Reset();
    CArchive archive(kResumeSaveVersion);
    archive.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                            CArchive::kModeLoad, false);
    ASSERT_TRUE(GetResumeStore().Serialize(archive));
    const KaisenResumeRecord& record = GetResumeStore().Record(0);
    ASSERT_EQ(record.unitCount, 4);
    for (std::int32_t u = 0; u < record.unitCount; ++u) {
      const KaisenUnitSnapshot& unit = record.units[std::size_t(u)];
      closed_.push_back({world_.World().GetBushou(unit.officerIds[0]),
                         {unit.position.x, unit.position.y},
                         {unit.direction.x, unit.direction.y}});
    }
  }

  const ResumeUnitState* ClosedStateOf(const CBushou* leader) const {
    for (const ResumeUnitState& s : closed_)
      if (s.leader == leader) return &s;
    return nullptr;
  }

  BattleArchives archives_;
  fixtures::ParamOverride params_;
  fixtures::TestWorld world_;
  fixtures::CountingAllocator allocator_{8 * 1024 * 1024};
  std::vector<CButai*> units_;
  std::vector<ResumeUnitState> closed_;
};

TEST_F(ResumeBattleTest, TheSameLeadersThreeCellsAwayStandWhereTheyStoppedWithTheirGauges) {
  FightUndecided();
  MoveUnits(3 * 1024);
  AgeDays(7);
  CBattleHarness harness;
  ASSERT_TRUE(harness.DeployEngagement(Engagement()));
  CKaisenButaiManager& manager = GetUnitManager();
  EXPECT_EQ(manager.sideRecord[0].gauge, 3210);
  EXPECT_EQ(manager.sideRecord[1].gauge, 1230);
  std::int32_t resumed = 0;
  for (auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next) {
    const CKaisenButai& unit = *node->payload;
    const ResumeUnitState* before = ClosedStateOf(unit.officerSlots[0]->officer);
    ASSERT_NE(before, nullptr);
    // Placement puts a unit on the corner of its snapshot's cell.
    EXPECT_EQ(unit.position, CellCornerOf(before->position));
    EXPECT_EQ(unit.heading, before->heading);
    ++resumed;
  }
  EXPECT_EQ(resumed, 4);
  // The record is used once.
  EXPECT_TRUE(GetResumeStore().Record(0).IsFree());
  harness.Finish();
}

TEST_F(ResumeBattleTest, FiveCellsAwayTheRecordIsFoundButMoved) {
  FightUndecided();
  MoveUnits(5 * 1024);
  GameList<CMapObject*> side0;
  GameList<CMapObject*> side1;
  CKaisen* kaisen = Engagement();
  kaisen->SplitSides(side0, side1, GetPlayerSeiryoku());
  const KaisenResumeRecord& record = GetResumeStore().Record(0);
  KaisenResumeRecord* match = GetResumeStore().FindMatch(side0, side1, record.battleType,
                                                         {record.pointX + 5 * 1024, record.pointY});
  ASSERT_EQ(match, &GetResumeStore().Record(0));
  EXPECT_EQ(match->moved, 1);
}

TEST_F(ResumeBattleTest, EightDaysLaterTheRecordIsFreedAndTheBattleStartsAfresh) {
  FightUndecided();
  AgeDays(8);
  CBattleHarness harness;
  ASSERT_TRUE(harness.DeployEngagement(Engagement()));
  EXPECT_TRUE(GetResumeStore().Record(0).IsFree());
  // A fresh battle: side 0's units, which had marched in the closed battle, stand at their
  // opening places again (side 1's had held theirs).
  std::int32_t checked = 0;
  for (auto* node = GetUnitManager().LiveUnits().Head(); node != nullptr; node = node->next) {
    if (node->payload->side != 0) continue;
    const ResumeUnitState* before = ClosedStateOf(node->payload->officerSlots[0]->officer);
    ASSERT_NE(before, nullptr);
    EXPECT_NE(node->payload->position, CellCornerOf(before->position));
    ++checked;
  }
  EXPECT_EQ(checked, 2);
  harness.Finish();
}

}  // namespace
