// The hostility tests between map objects and officers, and the distance order.
#include "game/world/map/map_object_hostility.h"

#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/relation_cache.h"
#include "game/world/officers/bushou.h"
#include "game/world/tribes/kokujin.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace {

using fixtures::TestMapObject;

// Clans 1 and 2 are at war; clan 3 is allied to clan 1.
class MapObjectHostilityTest : public ::testing::Test {
 protected:
  // The alliance and the daimyou are set before the relation cache is prepared, so pairs worked
  // out later see the finished setup.
  void SetUp() override {
    for (int id = 1; id <= 4; ++id) world_.Seiryoku(id).SetDaimyou(&world_.Bushou(id));
    // Each call names one holder and one partner, so the alliance is entered on both clans.
    Clan(1).SetDoumeiMonths(&Clan(3), 12);
    Clan(3).SetDoumeiMonths(&Clan(1), 12);
    // If this fails, the test body is skipped, but TearDown still runs.
    ASSERT_EQ(RelationCache::GetInstance().Init(&allocator_), 1);
    RelationCache::GetInstance().Reset();
    RelationCache::GetInstance().MarkPairsStale();
  }
  // The cache is a singleton that outlives the test, while the allocator it was given is a fixture
  // member. Releasing it here comes before that member is destroyed.
  void TearDown() override { RelationCache::GetInstance().Release(); }

  CSeiryoku& Clan(int id) { return world_.Seiryoku(id); }
  // An officer serving clan `clan` (none for 0).
  CBushou& Officer(std::int32_t id, int clan) {
    // This is the world's own record, so a second call with the same arguments returns the same
    // officer and rewrites the same values.
    CBushou& b = world_.Bushou(id);
    b.familyName[0] = 'A';
    // The clan is reached through the corps, so a null corps leaves the officer without one.
    b.gundan = clan != 0 ? world_.CorpsOf(&Clan(clan)) : nullptr;
    return b;
  }
  // The officer holds a pact in force with the clan.
  void GivePact(CBushou& officer, std::uint8_t slot, int clan) {
    // The officer stores just the slot number. Each pact in a test needs its own slot, or the
    // later one overwrites the earlier.
    officer.pactIndex = slot;
    world_.GameState().PactTable[slot].plottingClan = clan;
    world_.GameState().PactTable[slot].remainingDays = 5;
  }
  // A tribe without an owner whose only support entry is for the clan at the rate.
  TestMapObject& Tribe(std::int32_t index, int clan, std::int8_t rate) {
    TestMapObject& tribe = map_.AddKokujin(nullptr, index);
    // With no owner set, this entry's rate decides whether the tribe counts as the clan's.
    tribe.Kokujin().SetSupport(4, {&Clan(clan), 0, rate});
    return tribe;
  }

  fixtures::TestWorld world_;
  // Built from world_, so it must be declared after it.
  fixtures::MapDouble map_{world_};
  fixtures::CountingAllocator allocator_{8 * 1024 * 1024};
};

// IsHostileTo depends on the order of its arguments, AreHostile does not. In the pact rows a base
// spares a unit if either side holds a pact with the other's clan, while a unit judging a base is
// hostile regardless. AreHostile yields to the pact of the unit's officer but not to that of the
// base's resident.
TEST_F(MapObjectHostilityTest, TheTestsFollowPactsTribesAndTheClanRule) {
  TestMapObject& base2 = map_.AddKyoten(&Clan(2));
  TestMapObject& unit1 = map_.AddButai(&Clan(1));
  TestMapObject& ally3 = map_.AddButai(&Clan(3));
  // A unit of clan 1 one of whose officers holds a pact with clan 2.
  TestMapObject& pledged1 = map_.AddButai(&Clan(1));
  pledged1.Members().push_back(&Officer(40, 1));
  GivePact(Officer(40, 1), 3, 2);
  // A base of clan 2 whose resident holds a pact with clan 1.
  TestMapObject& pledgedBase2 = map_.AddKyoten(&Clan(2));
  pledgedBase2.Members().push_back(&Officer(41, 2));
  GivePact(Officer(41, 2), 4, 1);
  // Independent tribes leaning to clan 2 (friendship 50) and to none (49), and a unit of
  // the first.
  TestMapObject& tribe50 = Tribe(5, 2, 50);
  TestMapObject& tribe49 = Tribe(6, 2, 49);
  TestMapObject& tribeUnit = map_.AddButai(nullptr);
  // The unit was added without a clan, so its side can come only from the tribe: clan 2, hostile
  // to unit1 but not to base2.
  map_.SetTribeUnit(tribeUnit, &tribe50);
  TestMapObject& gone = map_.AddButai(&Clan(2));
  // Clan 2 is at war with clan 1, so being inactive is what makes this pair not hostile.
  map_.SetActive(gone, false);

  const struct {
    const char* name;
    const CMapObject* a;
    const CMapObject* b;
    bool isHostileTo;
    bool areHostile;
  } cases[] = {
      {"warring clans", base2.Object(), unit1.Object(), true, true},
      {"allied clans", ally3.Object(), unit1.Object(), false, false},
      {"same clan", unit1.Object(), pledged1.Object(), false, false},
      {"the unit's officer holds a pact with the base's clan", base2.Object(), pledged1.Object(),
       false, false},
      {"the same pact, seen the other way", pledged1.Object(), base2.Object(), true, false},
      {"the base's resident holds a pact with the unit's clan", pledgedBase2.Object(),
       unit1.Object(), false, true},
      {"a unit judging that base", unit1.Object(), pledgedBase2.Object(), true, true},
      {"a tribe at friendship 50 counts as its clan", unit1.Object(), tribe50.Object(), true, true},
      {"at 49 it counts as no clan", unit1.Object(), tribe49.Object(), false, false},
      {"a tribe's unit counts as the tribe's clan", unit1.Object(), tribeUnit.Object(), true, true},
      {"a tribe's unit and its tribe's clan", base2.Object(), tribeUnit.Object(), false, false},
      {"an object off the map", unit1.Object(), gone.Object(), false, false},
      {"null", nullptr, unit1.Object(), false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsHostileTo(c.a, c.b), c.isHostileTo) << c.name;
    EXPECT_EQ(AreHostile(c.a, c.b), c.areHostile) << c.name;
    // Only AreHostile is checked swapped; IsHostileTo has separate rows for the reverse direction.
    EXPECT_EQ(AreHostile(c.b, c.a), c.areHostile) << c.name << " (swapped)";
  }
  // Checks directly the clan that the tribe rows above rest on.
  EXPECT_EQ(TribeEffectiveClan(tribe50.Object()), &Clan(2));
  EXPECT_EQ(TribeEffectiveClan(tribe49.Object()), nullptr);
}

TEST_F(MapObjectHostilityTest, ObjectsAgainstOfficersTakeTheOfficersClan) {
  TestMapObject& unit1 = map_.AddButai(&Clan(1));
  TestMapObject& pledged1 = map_.AddButai(&Clan(1));
  pledged1.Members().push_back(&Officer(50, 1));
  GivePact(Officer(50, 1), 6, 2);
  TestMapObject& tribe50 = Tribe(7, 2, 50);
  TestMapObject& tribe49 = Tribe(8, 2, 49);
  CBushou& of1 = Officer(51, 1);
  CBushou& of2 = Officer(52, 2);
  CBushou& ronin = Officer(53, 0);
  CBushou& nameless = world_.Bushou(2999);
  // Both names are blanked here rather than through Officer(), which would write a family name.
  nameless.familyName[0] = nameless.givenName[0] = '\0';
  const struct {
    const char* name;
    const CMapObject* object;
    const CBushou* officer;
    bool hostile;
  } cases[] = {
      {"an officer of the warring clan", unit1.Object(), &of2, true},
      {"an officer of the unit's own clan", unit1.Object(), &of1, false},
      {"a pact of the unit's officer with his clan", pledged1.Object(), &of2, false},
      {"an officer without a clan", unit1.Object(), &ronin, false},
      {"an invalid officer", unit1.Object(), &nameless, false},
      {"a tribe leaning to his clan's enemy", tribe50.Object(), &of1, true},
      {"a tribe without a clan", tribe49.Object(), &of1, false},
      {"no object", nullptr, &of1, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsHostileToOfficer(c.object, c.officer), c.hostile) << c.name;
  }
}

// The squared distances of units 0 to 5 are 90000, 10000, 10000, 90000, 40000 and 0. That gives
// the order 5, 1, 2, 4, 0, 3, with the base ahead of unit 5 at the same spot.
TEST_F(MapObjectHostilityTest, TheDistanceOrderSortsNearestFirstAndBreaksTiesByIdentity) {
  TestMapObject& base = map_.AddKyoten(&Clan(2));
  const MapPoint p = base.Object()->GetPosition();
  std::vector<TestMapObject*> units;
  // Units 1 and 2 tie, 0 and 3 tie, and unit 5 stands on the base.
  const MapPoint offsets[] = {{300, 0}, {0, 100}, {-100, 0}, {0, -300}, {200, 0}, {0, 0}};
  for (const MapPoint& o : offsets) {
    units.push_back(&map_.AddButai(&Clan(1)));
    units.back()->Butai().SetPosition({p.x + o.x, p.y + o.y});
  }
  const std::vector<CMapObject*> expected = {
      base.Object(),      units[5]->Object(), units[1]->Object(), units[2]->Object(),
      units[4]->Object(), units[0]->Object(), units[3]->Object()};
  for (int run = 0; run < 2; ++run) {
    // Listed in another order each run: equal distances still come out the same.
    GameList<CMapObject*> list;
    for (std::size_t i = 0; i < units.size(); ++i) {
      // The second run lists the units from 5 down to 0, so each tied pair enters the list
      // reversed.
      list.push_back(units[run == 0 ? i : units.size() - 1 - i]->Object());
    }
    // Added last in both runs yet expected first, so its tie with unit 5 cannot be settled by list
    // order.
    list.push_back(base.Object());
    SortByDistance(list, p);
    EXPECT_EQ(std::vector<CMapObject*>(list.begin(), list.end()), expected) << "run " << run;
  }
  EXPECT_TRUE(CloserToPoint(p, units[1]->Object(), units[2]->Object()));
  EXPECT_FALSE(CloserToPoint(p, units[2]->Object(), units[1]->Object()));
  // An object is not closer than itself, as a sort's comparison requires.
  EXPECT_FALSE(CloserToPoint(p, units[1]->Object(), units[1]->Object()));
  // Far coordinates do not overflow the squared distances.
  units[0]->Butai().SetPosition({2000000000, 2000000000});
  // Each axis differs by 4,000,000,000, beyond a signed 32-bit integer, and the squares add up to
  // 3.2e19, beyond even an unsigned 64-bit one.
  EXPECT_TRUE(CloserToPoint({-2000000000, -2000000000}, units[2]->Object(), units[0]->Object()));
}

}  // namespace
