// What the army panel reads of its unit's engagement: both sides' troops, the unit's own side
// first, and the clan with the most troops on each side.
#include <gtest/gtest.h>

#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/ui/map/hover_panels.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/relation_cache.h"

namespace {

// Clans 1 (the player's) and 2 are at war; clan 3 is allied to clan 1.
class ArmyBattleInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int id = 1; id <= 3; ++id) world_.Seiryoku(id).SetDaimyou(&world_.Bushou(id));
    world_.SetSeiryokuInPlay({&Clan(1), &Clan(2), &Clan(3)});
    Clan(1).SetDoumeiMonths(&Clan(3), 12);
    Clan(3).SetDoumeiMonths(&Clan(1), 12);
    world_.GameState().SetPlayerGundan(world_.CorpsOf(&Clan(1)));
    ASSERT_EQ(RelationCache::GetInstance().Init(&allocator_), 1);
    RelationCache::GetInstance().Reset();
    RelationCache::GetInstance().MarkPairsStale();
  }
  void TearDown() override {
    GetKaisenManager().Reset();
    RelationCache::GetInstance().Release();
  }
  CSeiryoku& Clan(int id) { return world_.Seiryoku(id); }
  CButai* Unit(std::int32_t id, int clan, std::int32_t soldiers) {
    CButai* unit = world_.PlaceButai(id, &Clan(clan));
    unit->SetSoldiers(soldiers);
    return unit;
  }

  fixtures::TestWorld world_;
  fixtures::CountingAllocator allocator_{8 * 1024 * 1024};
};

TEST_F(ArmyBattleInfoTest, EachSideCountsItsTroopsAndIsLedByItsStrongestClanTheUnitsSideFirst) {
  CButai* own = Unit(1, 1, 1200);
  CButai* ally = Unit(2, 3, 2000);
  CButai* enemy = Unit(3, 2, 800);
  CKaisen* kaisen = GetKaisenManager().CreateKaisen();
  ASSERT_NE(kaisen, nullptr);
  ASSERT_TRUE(kaisen->AddParticipant(own));
  ASSERT_TRUE(kaisen->AddParticipant(enemy));
  ASSERT_TRUE(kaisen->AddParticipant(ally));

  army_battle_info info;
  ASSERT_TRUE(army_hover_panel::ReadBattleInfo(own, &info));
  EXPECT_EQ(info.troops[0], 3200);
  EXPECT_EQ(info.troops[1], 800);
  EXPECT_EQ(info.leading[0], &Clan(3));
  EXPECT_EQ(info.leading[1], &Clan(2));

  ASSERT_TRUE(army_hover_panel::ReadBattleInfo(enemy, &info));
  EXPECT_EQ(info.troops[0], 800);
  EXPECT_EQ(info.troops[1], 3200);
  EXPECT_EQ(info.leading[0], &Clan(2));
  EXPECT_EQ(info.leading[1], &Clan(3));

  // A unit in no engagement has nothing to show.
  EXPECT_FALSE(army_hover_panel::ReadBattleInfo(Unit(4, 1, 100), &info));
  EXPECT_FALSE(army_hover_panel::ReadBattleInfo(nullptr, &info));
}

}  // namespace
