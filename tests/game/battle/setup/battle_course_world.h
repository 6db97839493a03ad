// A running field battle over a world: clans 1 (the player's) and 2 at war, clan 3 allied
// to clan 1, their army units on the map, one engagement between them, the unit manager up
// on the battle heap with a flat battlefield of 108 x 108 cells and the scene in its
// running state. The arrivals and the membership update are tested over it.
#pragma once

#include "fixtures/params/param_file_builder.h"
#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/battle/commands/kaisen_command_queue.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_scene.h"
#include "game/battle/units/kaisen_butai_create.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/relation_cache.h"
#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"
#include "tests/game/battle/units/battle_field.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace battle_test {

inline constexpr std::int32_t kCourseCell = 1024;
// The battle point on the map; a map unit off it is 12 battle units off the grid's centre.
inline constexpr std::int32_t kCourseBattleX = 40000;
inline constexpr std::int32_t kCourseBattleY = 40000;

class BattleCourseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFigureBudget();
    ASSERT_TRUE(field_.Up());
    for (int id = 1; id <= 3; ++id) world_.Seiryoku(id).SetDaimyou(&world_.Bushou(3000 + id));
    world_.SetSeiryokuInPlay({&Clan(1), &Clan(2), &Clan(3)});
    Clan(1).SetDoumeiMonths(&Clan(3), 12);
    Clan(3).SetDoumeiMonths(&Clan(1), 12);
    world_.GameState().SetPlayerGundan(world_.CorpsOf(&Clan(1)));
    ASSERT_EQ(RelationCache::GetInstance().Init(&allocator_), 1);
    RelationCache::GetInstance().Reset();
    RelationCache::GetInstance().MarkPairsStale();
    fixtures::ApplyBattleParams();
    CKaisenButaiManager& manager = Manager();
    ASSERT_EQ(manager.Terrain().Init(&field_.Heap(), &stage_), 1);
    manager.battlePoint = {kCourseBattleX, kCourseBattleY};
    GetHeadlessBattleView().Clear();
    engagement_ = GetKaisenManager().CreateKaisen();
    ASSERT_NE(engagement_, nullptr);
  }
  void TearDown() override {
    Manager().Terrain().Release();
    GetKaisenManager().Reset();
    GetSetupBlock() = {};
    RelationCache::GetInstance().Release();
    GetHeadlessBattleView().Clear();
    ResetFigureBudget();
  }

  CSeiryoku& Clan(int id) { return world_.Seiryoku(id); }
  CKaisenButaiManager& Manager() { return field_.Manager(); }
  static CRecordingBattleView& View() { return GetHeadlessBattleView(); }
  // A serving officer of the clan's corps.
  CBushou& Officer(std::int32_t id, int clan) {
    CBushou& b = world_.Bushou(id);
    b.familyName[0] = 'A';
    b.status = BushouStatus::General;
    b.gundan = world_.CorpsOf(&Clan(clan));
    return b;
  }
  // An army unit of the clan on the map, commanded by officer `id` (and `id` + 1 as its
  // second), with soldiers in hundreds, at a map offset from the battle point and bound for
  // the battle point.
  CButai& Army(std::int32_t id, int clan, MapPoint offset, std::int32_t hundreds = 80) {
    CButai& unit = *world_.PlaceButai(id, &Clan(clan));
    unit.Officers().clear();
    for (CBushou* officer : {&Officer(id, clan), &Officer(id + 1, clan)}) {
      unit.Officers().push_back(officer);
      officer->SetLocationButai(&unit);
      officer->gundan = unit.GetGundan();
    }
    unit.SetSoldiers(hundreds);
    unit.SetPosition({kCourseBattleX + offset.x, kCourseBattleY + offset.y});
    unit.SetHeadingPoint({0, 0x8000});
    return unit;
  }
  // The ledger's objects in a bucket, in order.
  std::vector<const CMapObject*> Bucket(std::uint32_t bucket) {
    std::vector<const CMapObject*> objects;
    for (auto* node = Manager().ParticipantLedger().Head(bucket); node != nullptr;
         node = node->next)
      objects.push_back(node->payload.object);
    return objects;
  }
  const KaisenLedgerEntry* EntryOf(std::uint32_t bucket, const CMapObject* object) {
    for (auto* node = Manager().ParticipantLedger().Head(bucket); node != nullptr;
         node = node->next)
      if (node->payload.object == object) return &node->payload;
    return nullptr;
  }
  // The army unit waits to be placed for a reason (1 not in the resume record, 0 the budget).
  void Wait(CButai& army, std::int32_t side, std::int32_t reason = 0) {
    Manager().ParticipantLedger().Append(std::uint32_t(3 * side + 1), {&army, -1, -1, {reason, 0}});
  }
  // A battle unit made from the army unit at a battle point, as placement makes it.
  CKaisenButai& Spawn(std::int32_t index, CButai& army, std::int32_t side, battle_math::IntVec at) {
    CKaisenButai& unit = *Manager().GetUnit(index);
    unit.PostSpawnFromArmyObject(&army, {at.x, at.y}, {0, 0x8000}, side);
    EXPECT_TRUE(unit.IsActive());
    Manager().ParticipantLedger().Append(std::uint32_t(3 * side), {&army, -1, -1, {0, 0}});
    return unit;
  }

  fixtures::ParamOverride params_;
  fixtures::TestWorld world_;
  BattleField field_;
  FlatBattleStage stage_;
  fixtures::CountingAllocator allocator_{8 * 1024 * 1024};
  ScopedSceneState running_;
  CKaisen* engagement_ = nullptr;
};

}  // namespace battle_test
