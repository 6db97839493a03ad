// May a clan treat a base (or any map object) as an enemy: the map-level rules (on the map,
// valid clan, pacts of the object's officers) before the clan rule.
#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/test_world.h"
#include "game/world/clans/hostility_predicates.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/relation_cache.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

// Clans 1 and 2 are at war; clan 3 is allied to clan 1.
class KyotenHostileToTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int id = 1; id <= 4; ++id) world_.Seiryoku(id).SetDaimyou(&world_.Bushou(id));
    Clan(1).SetDoumeiMonths(&Clan(3), 12);
    Clan(3).SetDoumeiMonths(&Clan(1), 12);
    ASSERT_EQ(RelationCache::GetInstance().Init(&allocator_), 1);
    RelationCache::GetInstance().Reset();
    RelationCache::GetInstance().MarkPairsStale();
  }
  void TearDown() override { RelationCache::GetInstance().Release(); }

  CSeiryoku& Clan(int id) { return world_.Seiryoku(id); }
  CKeiryakuSlot& PactSlot(std::int32_t i) { return world_.GameState().PactTable[i]; }

  fixtures::TestWorld world_;
  fixtures::MapDouble map_{world_};
  fixtures::CountingAllocator allocator_{8 * 1024 * 1024};
};

TEST_F(KyotenHostileToTest, TheClanRuleDecidesOnceTheMapRulesPass) {
  fixtures::TestMapObject& base = map_.AddKyoten(&Clan(2));
  EXPECT_TRUE(IsKyotenHostileTo(base.Object(), &Clan(1)));
  EXPECT_FALSE(IsKyotenHostileTo(base.Object(), &Clan(2)));  // its own clan
  fixtures::TestMapObject& allied = map_.AddKyoten(&Clan(3));
  EXPECT_FALSE(IsKyotenHostileTo(allied.Object(), &Clan(1)));
  EXPECT_FALSE(IsKyotenHostileTo(nullptr, &Clan(1)));
  EXPECT_FALSE(IsKyotenHostileTo(base.Object(), nullptr));
  map_.SetActive(base, false);
  EXPECT_FALSE(IsKyotenHostileTo(base.Object(), &Clan(1)));
}

TEST_F(KyotenHostileToTest, APactOfTheBasesOfficersInForceForTheClanExcusesIt) {
  fixtures::TestMapObject& base = map_.AddKyoten(&Clan(2));
  CBushou& officer = world_.Bushou(30);
  base.Members().push_back(nullptr);
  base.Members().push_back(&officer);
  officer.pactIndex = 7;
  PactSlot(7).plottingClan = 1;
  PactSlot(7).remainingDays = 0;  // run out
  EXPECT_FALSE(IsKyotenCoveredByPact(base.Object(), &Clan(1)));
  EXPECT_TRUE(IsKyotenHostileTo(base.Object(), &Clan(1)));
  PactSlot(7).remainingDays = 3;
  EXPECT_TRUE(IsKyotenCoveredByPact(base.Object(), &Clan(1)));
  EXPECT_FALSE(IsKyotenCoveredByPact(base.Object(), &Clan(4)));  // plotted by another clan
  EXPECT_FALSE(IsKyotenHostileTo(base.Object(), &Clan(1)));
  officer.pactIndex = 252;  // beyond the table: no pact
  EXPECT_TRUE(IsKyotenHostileTo(base.Object(), &Clan(1)));
  EXPECT_FALSE(IsKyotenCoveredByPact(nullptr, &Clan(1)));
}

// The corps' plan target test of the engagement step: any map object, units and bases alike.
TEST_F(KyotenHostileToTest, AClanMayTreatAUnitOrABaseOfAClanAtWarAsAnEnemyUnlessAPactCoversIt) {
  fixtures::TestMapObject& enemy = map_.AddButai(&Clan(2));
  fixtures::TestMapObject& ally = map_.AddButai(&Clan(3));
  fixtures::TestMapObject& base = map_.AddKyoten(&Clan(2));
  fixtures::TestMapObject& pledged = map_.AddButai(&Clan(2));
  CBushou& officer = world_.Bushou(31);
  pledged.Members().push_back(&officer);
  officer.pactIndex = 8;
  PactSlot(8).plottingClan = 1;
  PactSlot(8).remainingDays = 5;
  fixtures::TestMapObject& gone = map_.AddButai(&Clan(2));
  map_.SetActive(gone, false);
  struct Case {
    const CSeiryoku* clan;
    const CMapObject* object;
    bool hostile;
  };
  const Case cases[] = {
      {&Clan(1), enemy.Object(), true},    {&Clan(2), enemy.Object(), false},
      {&Clan(1), ally.Object(), false},    {&Clan(1), base.Object(), true},
      {&Clan(1), pledged.Object(), false}, {&Clan(4), pledged.Object(), true},
      {&Clan(1), gone.Object(), false},    {nullptr, enemy.Object(), false},
      {&Clan(1), nullptr, false},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(IsSeiryokuHostileToButai(cases[i].clan, cases[i].object), cases[i].hostile)
        << "case " << i;
}

// Unit against unit, and base against unit: the clans decide, and a pact of either unit's
// officers for the other's clan excuses; a base's own pacts never do at a node.
TEST_F(KyotenHostileToTest, APactOfEitherUnitExcusesTheClansHostilityOnlyForThePlottingClan) {
  fixtures::TestMapObject& first = map_.AddButai(&Clan(1));
  fixtures::TestMapObject& enemy = map_.AddButai(&Clan(2));
  fixtures::TestMapObject& ally = map_.AddButai(&Clan(3));
  fixtures::TestMapObject& pledged = map_.AddButai(&Clan(2));
  fixtures::TestMapObject& elsewhere = map_.AddButai(&Clan(2));
  fixtures::TestMapObject& base = map_.AddKyoten(&Clan(2));
  fixtures::TestMapObject& pledgedBase = map_.AddKyoten(&Clan(2));
  const auto pledge = [&](fixtures::TestMapObject& object, CBushou& officer, std::uint8_t slot,
                          std::int32_t clan) {
    object.Members().push_back(&officer);
    officer.pactIndex = slot;
    PactSlot(slot).plottingClan = static_cast<std::uint8_t>(clan);
    PactSlot(slot).remainingDays = 4;
  };
  pledge(pledged, world_.Bushou(40), 9, 1);
  pledge(elsewhere, world_.Bushou(41), 10, 4);  // for a clan not in the pair
  pledge(pledgedBase, world_.Bushou(42), 11, 1);
  pledge(ally, world_.Bushou(43), 12, 1);  // a pact between friends changes nothing
  struct Case {
    const CMapObject* x;
    const CMapObject* y;
    bool hostile;
  };
  const Case units[] = {
      {first.Object(), enemy.Object(), true},     {enemy.Object(), first.Object(), true},
      {first.Object(), pledged.Object(), false},  {pledged.Object(), first.Object(), false},
      {first.Object(), elsewhere.Object(), true}, {elsewhere.Object(), first.Object(), true},
      {first.Object(), ally.Object(), false},     {ally.Object(), first.Object(), false},
      {enemy.Object(), pledged.Object(), false},  {first.Object(), nullptr, false},
  };
  for (std::size_t i = 0; i < std::size(units); ++i)
    EXPECT_EQ(IsButaiHostileToButai(units[i].x, units[i].y), units[i].hostile) << "unit case " << i;
  // Without the pacts only the clans count: the pledged unit's clan is at war with clan 1.
  for (std::size_t i = 0; i < std::size(units); ++i) {
    const bool pledgedPair = (units[i].x == pledged.Object() || units[i].y == pledged.Object()) &&
                             (units[i].x == first.Object() || units[i].y == first.Object());
    EXPECT_EQ(AreButaiClansHostile(units[i].x, units[i].y), units[i].hostile || pledgedPair)
        << "clan case " << i;
  }
  const Case bases[] = {
      {base.Object(), first.Object(), true},
      {pledgedBase.Object(), first.Object(), true},  // the base's own pact
      {base.Object(), ally.Object(), true},          // its pact is for clan 1, not the base's
      {base.Object(), enemy.Object(), false},
  };
  for (std::size_t i = 0; i < std::size(bases); ++i)
    EXPECT_EQ(IsKyotenHostileToButai(bases[i].x, bases[i].y), bases[i].hostile)
        << "base case " << i;
  // The unit's pact for the base's clan excuses it before the base.
  pledge(first, world_.Bushou(44), 13, 2);
  EXPECT_FALSE(IsKyotenHostileToButai(base.Object(), first.Object()));
  EXPECT_FALSE(IsButaiHostileToButai(enemy.Object(), first.Object()));
}

}  // namespace
