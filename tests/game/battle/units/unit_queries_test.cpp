/*
 * Checks the unit queries and the ordering functions against small types that offer the accessors
 * the queries read, so no whole battle has to be spawned. The fixture builds six units, three a
 * side, whose contact lists are initialised with one shared allocator. Each test sets fields
 * directly, calls a query and compares the pointer or flag that comes back. Expected values often
 * hang on the order of units or contacts, because ties go to the earlier one.
 */
#include "game/battle/units/unit_queries.h"

#include "engine/core/memory_allocator.h"
#include "fixtures/world/test_world.h"
#include "game/world/clans/seiryoku.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using battle_math::IntVec;

struct QueryTestBlock : KaisenGridOccupant {
  CBushou* officer = nullptr;
  std::int32_t kind = 0;
  CBushou* Officer() const { return officer; }
  std::int32_t BlockKind() const { return kind; }
};

// Declared ahead because a contact points to a unit while a unit holds lists of contacts.
struct QueryTestUnit;
struct QueryTestContact {
  QueryTestUnit* unit;
  std::int64_t distanceSquared;
};
using QueryTestContacts = CNodeListPool<QueryTestContact>;

// A battle unit as the queries read it.
struct QueryTestUnit : KaisenGridUnit {
  // Bounds the slots a query may read, apart from which pointers are set, so a test can hide
  // filled slots by lowering it. It must stay within the 3 entries of slots.
  std::int32_t officerCount = 0;
  std::array<QueryTestBlock*, 3> slots{};
  CSeiryoku* clan = nullptr;
  IntVec position{};
  IntVec home{};
  QueryTestContacts engaged, engagedBy, enemiesNear;

  std::int32_t OfficerCount() const { return officerCount; }
  // Does no range check, so the caller has to compare the index with OfficerCount() first; slot 3
  // would read past the array.
  QueryTestBlock* OfficerSlot(std::int32_t i) const { return slots[i]; }
  CSeiryoku* Clan() const { return clan; }
  IntVec Position() const { return position; }
  IntVec HomePoint() const { return home; }
  const QueryTestContacts& EngagedList() const { return engaged; }
  const QueryTestContacts& EngagedByList() const { return engagedBy; }
  const QueryTestContacts& EnemiesNearList() const { return enemiesNear; }
};

class UnitQueriesTest : public ::testing::Test {
 protected:
  UnitQueriesTest() : block_(new std::uint8_t[kArea]) {
    EXPECT_TRUE(allocator_.Initialize(block_.get(), kArea, 4, 4, 16));
    for (std::int32_t i = 0; i < 6; ++i) {
      // Indices 0 to 2 fall on side 0 and 3 to 5 on side 1.
      units_[i].index = i;
      units_[i].side = i < 3 ? 0 : 1;
      for (QueryTestContacts* list :
           {&units_[i].engaged, &units_[i].engagedBy, &units_[i].enemiesNear}) {
        EXPECT_EQ(list->Init(9, &allocator_), 1);
      }
    }
  }
  // The lists are released in the destructor's body, while the allocator they were initialised
  // with and its memory block are still alive.
  ~UnitQueriesTest() override {
    for (QueryTestUnit& u : units_) {
      for (QueryTestContacts* list : {&u.engaged, &u.engagedBy, &u.enemiesNear}) list->Release();
    }
  }
  void Contact(QueryTestContacts& list, QueryTestUnit& unit, std::int64_t d) {
    list.Take(true)->payload = {&unit, d};
  }
  // An officer serving the clan (none for 0).
  CBushou* Officer(std::int32_t id, int clan) {
    // Changes the officer in the fixture's world, so a second call with the same id replaces the
    // clan set by the first.
    CBushou& b = world_.Bushou(id);
    b.gundan = clan != 0 ? world_.CorpsOf(&world_.Seiryoku(clan)) : nullptr;
    return &b;
  }

  static constexpr std::size_t kArea = 1 << 16;
  std::unique_ptr<std::uint8_t[]> block_;
  obgl::CMemoryAllocator allocator_;
  fixtures::TestWorld world_;
  std::array<QueryTestUnit, 6> units_;
};

TEST_F(UnitQueriesTest, SlotOfficersAndTheClanComeFromTheFilledSlots) {
  QueryTestBlock leader, adjutant, lostOfficer;
  leader.officer = Officer(60, 0);  // serves no clan
  adjutant.officer = Officer(61, 2);
  QueryTestUnit& u = units_[0];
  u.clan = &world_.Seiryoku(1);
  u.slots = {&leader, &lostOfficer, &adjutant};
  const struct {
    std::int32_t officerCount;
    std::int32_t slot;
    const CBushou* officer;
  } cases[] = {
      {3, 0, leader.officer}, {3, 2, adjutant.officer},
      {3, 1, nullptr},  // filled, but the block lost its officer
      {0, 0, nullptr},  // no officer slots at all
      {3, 3, nullptr},
  };
  for (const auto& c : cases) {
    // The slots stay filled throughout; only the count changes, so the case with count 0 shows
    // that a set pointer alone is not enough.
    u.officerCount = c.officerCount;
    EXPECT_EQ(GetSlotBushou(u, c.slot), c.officer) << c.officerCount << " " << c.slot;
  }
  u.officerCount = 3;
  EXPECT_EQ(GetSlotFirstTactic(u, 1), nullptr);
  EXPECT_EQ(GetSlotFirstTactic(u, 0), nullptr);  // an officer without tactics
  // The first slot officer with a clan gives it; without one the unit's own clan, if asked.
  EXPECT_EQ(GetClan(u, false), &world_.Seiryoku(2));
  // Leaves out slot 2, which holds the only officer with a clan. Slots 0 and 1 then give none, so
  // the result is null or, if asked, the unit's own clan 1.
  u.officerCount = 2;
  EXPECT_EQ(GetClan(u, false), nullptr);
  EXPECT_EQ(GetClan(u, true), &world_.Seiryoku(1));
}

TEST_F(UnitQueriesTest, NearestUnitMeasuresEnemiesAtWhereTheyWereLastSeen) {
  QueryTestUnit& self = units_[0];
  self.position = {0, 0};
  // Enemies: 3 stands near but was last seen far; 4 is out of play; 5 is concealed.
  units_[3].position = {100, 0};
  units_[3].home = {9000, 0};
  units_[4].home = {50, 0};
  units_[4].flags = kKaisenUnitOutOfPlay;
  units_[5].home = {3000, 0};
  units_[5].flags = kKaisenUnitConcealed;
  // Friends are measured at their positions; 1 and 2 tie.
  units_[1].position = {0, 400};
  // If friends were measured at their home points, unit 2 at {0, 0} would beat this one at
  // distance 1, and the tie below would not come out as unit 1.
  units_[1].home = {0, 1};
  units_[2].position = {400, 0};
  std::vector<QueryTestUnit*> live;
  for (QueryTestUnit& u : units_) live.push_back(&u);
  // Unit 4 is nearest at 50 but out of play, and unit 5 at 3000 is concealed and not asked for,
  // which leaves unit 3 at 9000.
  EXPECT_EQ(NearestUnit(self, 1, nullptr, false, live), &units_[3]);
  EXPECT_EQ(NearestUnit(self, 1, nullptr, true, live), &units_[5]);
  EXPECT_EQ(NearestUnit(self, 1, &units_[5], true, live), &units_[3]);
  EXPECT_EQ(NearestUnit(self, 0, nullptr, false, live), &units_[1]);  // the first of a tie
  EXPECT_EQ(NearestUnit(self, 0, &units_[1], false, live), &units_[2]);
  // A concealed friend still counts.
  units_[2].flags = kKaisenUnitConcealed;
  EXPECT_EQ(NearestUnit(self, 0, &units_[1], false, live), &units_[2]);
  // The live list may be a pooled list.
  CNodeListPool<QueryTestUnit*> pooled;
  ASSERT_EQ(pooled.Init(6, &allocator_), 1);
  pooled.Take(true)->payload = &units_[3];
  pooled.Take(true)->payload = &units_[5];
  EXPECT_EQ(NearestUnit(self, 1, nullptr, true, pooled), &units_[5]);
  // The pool holds units of side 1 only, so a search for side 0 finds nothing.
  EXPECT_EQ(NearestUnit(self, 0, nullptr, true, pooled), nullptr);
  pooled.Release();
}

TEST_F(UnitQueriesTest, PickEngagedTargetPrefersTheUnitsItIsEngagedWith) {
  QueryTestUnit& u = units_[0];
  EXPECT_EQ(PickEngagedTarget(u), nullptr);
  // At 10 this stays the smallest distance in the test, so the later picks show that the list is
  // chosen before the distance is compared.
  Contact(u.enemiesNear, units_[5], 10);
  EXPECT_EQ(PickEngagedTarget(u), &units_[5]);
  Contact(u.engagedBy, units_[4], 900);
  Contact(u.engagedBy, units_[3], 800);
  EXPECT_EQ(PickEngagedTarget(u), &units_[3]);
  // Engaged with one, even though a nearer enemy is in the other lists.
  Contact(u.engaged, units_[4], 5000);
  Contact(u.engaged, units_[3], 5000);  // a tie: the first stays
  EXPECT_EQ(PickEngagedTarget(u), &units_[4]);
}

TEST_F(UnitQueriesTest, OrderingsRankOfficersSpreadAndNearContactsFirst) {
  const auto slot = [](std::uint16_t flags) {
    // Static, and holding each anchor through its own pointer, so the address a slot keeps stays
    // valid after the lambda returns and when the vector grows.
    static std::vector<std::unique_ptr<KaisenAnchor>> anchors;
    anchors.push_back(std::make_unique<KaisenAnchor>(KaisenAnchor{0, 0, 0, 0, flags}));
    return KaisenSlot{{0, 0}, anchors.back().get(), 0, 0};
  };
  const struct {
    std::uint16_t a, b;
    bool before;
  } slotCases[] = {
      {0x40, 0x100, true}, {0x100, 0x40, false}, {0x100, 0x20, true},  {0x20, 0x0, true},
      {0x20, 0x20, false}, {0x140, 0x40, true},  {0x1000, 0x0, false},
  };
  for (const auto& c : slotCases) {
    EXPECT_EQ(SlotOrderBefore(slot(c.a), slot(c.b)), c.before) << c.a << " " << c.b;
  }
  // The three flags land in separate places, 4194304 + 65536 + 32 = 4259872, and the larger key
  // goes first. Thus 0x140 beats 0x40, while 0x1000 adds nothing and ties with 0.
  EXPECT_EQ(SlotOrderKey(0x160), 0x40 * 65536 + 0x100 * 256 + 0x20);

  const KaisenAnchor flag20{0, 0, 0, 0, kKaisenAnchorFlag20};
  QueryTestBlock officerBlock, ranked, flagged, plain;
  officerBlock.officer = Officer(70, 0);
  ranked.kind = 3;
  flagged.slotTemplate = &flag20;
  const struct {
    const QueryTestBlock* a;
    const QueryTestBlock* b;
    bool before;
  } blockCases[] = {
      {&officerBlock, &ranked, true}, {&ranked, &flagged, true}, {&flagged, &plain, true},
      {&plain, &flagged, false},      {&plain, &plain, false},
  };
  for (const auto& c : blockCases) EXPECT_EQ(SubUnitOrderBefore(*c.a, *c.b), c.before);
  // That is 65793, or 65536 for the officer, 256 for the kind and 1 for the flag, so an officer
  // outranks the other two together.
  EXPECT_EQ(SubUnitOrderKey(true, 3, &flag20), 257 * 256 + 1);

  EXPECT_TRUE(ContactOrderBefore(QueryTestContact{nullptr, 4}, QueryTestContact{nullptr, 5}));
  // Equal distances give false both ways, as a sort needs of its comparison.
  EXPECT_FALSE(ContactOrderBefore(QueryTestContact{nullptr, 5}, QueryTestContact{nullptr, 5}));
}

}  // namespace
