// Orders of the officer columns on the full-size world: the station, location and term columns
// in both directions against orders spelled out from their keys, the order rules every column
// of the status and career families keeps, and the whole officer table's ids.
#include "game/world/columns/bushou_columns.h"

#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/bushou_column_context.h"
#include "game/world/columns/bushou_column_rows.h"
#include "game/world/columns/bushou_columns_status.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "tests/game/world/columns/bushou_column_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <vector>

// Named: the order tests of the other officer families share this unity batch.
namespace status_career_order {

using column_sort_test::SortByColumn;

bool StatusOrderNotShown(std::int32_t id) { return id % 19 == 5; }
bool StatusOrderShown(const CBushou& b) {
  return (static_cast<std::uint16_t>(b.revealMask) & 7) == 7;
}

class BushouStatusCareerOrderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    world_ = new fixtures::TestWorld();
    fixtures::BuildFullSizeWorld(*world_);
    for (std::int32_t id = 0; id < fixtures::kFullSizeOfficers; ++id) {
      CBushou& b = world_->Bushou(id);
      if (StatusOrderNotShown(id)) b.revealMask = static_cast<std::int16_t>(0xFFF8);
      // Every station shows: retired and kin officers, hostages, prisoners, ronin, maidens.
      if (id % 29 == 3) b.SetHeir(1);
      if (id % 31 == 4) b.SetStatus(BushouStatus::Hostage);
      if (id % 37 == 6) b.SetStatus(BushouStatus::Prisoner);
      if (id % 41 == 8) b.SetStatus(BushouStatus::Ronin);
      if (id % 43 == 9) b.SetStatus(BushouStatus::Hime);
    }
  }
  static void TearDownTestSuite() {
    delete world_;
    world_ = nullptr;
  }
  void SetUp() override { ResetBushouColumnContext(); }
  void TearDown() override { ResetBushouColumnContext(); }

  // Every officer in a fixed shuffled order, so that stability shows.
  static std::vector<CBushou*> Officers() {
    std::vector<CBushou*> officers;
    for (std::int32_t i = 0; i < fixtures::kFullSizeOfficers; ++i)
      officers.push_back(&world_->Bushou((i * 1237) % fixtures::kFullSizeOfficers));
    return officers;
  }
  // A stable sort on a spelled-out key.
  template <class Key>
  static std::vector<CBushou*> Oracle(std::vector<CBushou*> officers, Key key) {
    std::stable_sort(officers.begin(), officers.end(),
                     [&](const CBushou* a, const CBushou* b) { return key(*a) < key(*b); });
    return officers;
  }

  static fixtures::TestWorld* world_;
};

fixtures::TestWorld* BushouStatusCareerOrderTest::world_ = nullptr;

// The station keys of an officer, most significant first: lord, commander of an active corps,
// castle lord, retired serving officer, serving kin of the lord, serving, hostage, prisoner.
// Two officers are ordered by the first key on which they differ, the holder first.
std::array<bool, 8> StationKeys(const CBushou& b) {
  const CGundan* corps = b.GetGundan();
  return {b.IsDaimyou(),
          b.IsGundanchou() && corps != nullptr && corps->IsActive(),
          b.IsJoushu(),
          b.IsHeir() && b.IsGeneral(),
          b.IsGeneral() && b.IsKinOfLord(),
          b.IsGeneral(),
          b.IsHostage(),
          b.IsPrisoner()};
}
// The keys as a number that is smaller for the officer listed first.
std::int32_t StationRank(const CBushou& b) {
  std::int32_t rank = 0;
  for (const bool key : StationKeys(b)) rank = rank * 2 + (key ? 0 : 1);
  return rank;
}

constexpr std::int32_t kNotShownLast = 1 << 20;

// Station: officers that are not shown after all others both ways, in their order; then the station
// keys, descending reversed key by key, equal officers keeping their order.
TEST_F(BushouStatusCareerOrderTest, StationMatchesTheOracleBothWays) {
  const auto officers = Officers();
  const column_desc& station = *GetBushouColumn(78);
  EXPECT_EQ(SortByColumn(officers, station, false), Oracle(officers, [](const CBushou& b) {
              return StatusOrderShown(b) ? StationRank(b) : kNotShownLast;
            }));
  EXPECT_EQ(SortByColumn(officers, station, true), Oracle(officers, [](const CBushou& b) {
              return StatusOrderShown(b) ? -StationRank(b) : kNotShownLast;
            }));
  std::set<std::int32_t> firstKeys;
  for (const CBushou* b : officers) {
    const auto keys = StationKeys(*b);
    firstKeys.insert(
        static_cast<std::int32_t>(std::find(keys.begin(), keys.end(), true) - keys.begin()));
  }
  EXPECT_GE(firstKeys.size(), 6u) << "the world shows most stations";
}

// Location ("Location", 117): officers at a base by base index, then officers in a unit by
// their leaders' names, then the rest; descending reverses each tier's key and keeps the tiers.
TEST_F(BushouStatusCareerOrderTest, LocationMatchesTheOracleBothWays) {
  const auto officers = Officers();
  const auto key = [](const CBushou& b, std::int32_t sign) {
    const bool placeless =
        b.IsNotBorn() || b.IsNotFound() || (b.IsUnderage() && !IsValidRecord(b.GetSeiryoku()));
    const CKyoten* base = placeless ? nullptr : b.GetLocationKyoten();
    const CButai* unit = placeless ? nullptr : b.GetLocation().GetUsableUnit();
    if (base != nullptr) return std::make_tuple(0, sign * base->GetIndex(), std::string());
    if (unit != nullptr) {
      const CBushou* leader = unit->GetCommander();
      std::string name = leader != nullptr ? leader->GetName() : "";
      // The name reversed byte by byte sorts the names descending.
      if (sign < 0)
        for (char& c : name) c = static_cast<char>(~static_cast<unsigned char>(c));
      return std::make_tuple(1, 0, name);
    }
    return std::make_tuple(4, 0, std::string());
  };
  const column_desc& where = *GetBushouColumn(117);
  const auto ascending = SortByColumn(officers, where, false);
  EXPECT_EQ(ascending, Oracle(officers, [&](const CBushou& b) { return key(b, 1); }));
  const auto descending = SortByColumn(officers, where, true);
  const auto expected = Oracle(officers, [&](const CBushou& b) { return key(b, -1); });
  // A name that is a prefix of another sorts first both ways; the full-size world's leaders
  // have no such pairs among different names.
  EXPECT_EQ(descending, expected);
}

// A term measure for the construction mode: days by officer id against the mode's record.
std::int32_t StatusOrderFakeTerm(const CBushou& officer, const CWorldRecord* target,
                                 const CMapObject*, std::int32_t, std::int32_t) {
  return target != nullptr ? (officer.GetIndex() * 7) % 50 : -1;
}

// Term in list mode 9: the registered measure against term_arg_9, ascending; descending the
// exact reverse of distinct days, equal days keeping their order.
TEST_F(BushouStatusCareerOrderTest, TermOfTheConstructionModeMatchesTheOracleBothWays) {
  const BushouTermFunction previous = RegisterBushouTermFunction(9, &StatusOrderFakeTerm);
  bushou_column_context& ctx = BushouColumnContext();
  ctx.list_mode = 9;
  ctx.term_arg_9 = &world_->Seiryoku(3);
  const auto officers = Officers();
  const auto days = [](const CBushou& b) { return (b.GetIndex() * 7) % 50; };
  const column_desc& term = *GetBushouColumn(138);
  EXPECT_EQ(SortByColumn(officers, term, false), Oracle(officers, days));
  EXPECT_EQ(SortByColumn(officers, term, true),
            Oracle(officers, [&](const CBushou& b) { return -days(b); }));
  EXPECT_STREQ(GetColumnCellText(term, &world_->Bushou(3)), "21");
  // Another mode, or no record, measures nothing.
  ctx.list_mode = 7;
  EXPECT_EQ(term.value_getter(&world_->Bushou(3)), 0);
  EXPECT_EQ(RegisterBushouTermFunction(9, previous), &StatusOrderFakeTerm);
  EXPECT_EQ(RegisterBushouTermFunction(11, &StatusOrderFakeTerm), nullptr) << "no such mode";
}

// "Born" starts descending: its first click lists the earliest births first, the second the
// latest; officers that are not shown stay first both ways.
TEST_F(BushouStatusCareerOrderTest, BornStartsWithTheEarliestBirths) {
  const column_desc& born = *GetBushouColumn(58);
  ASSERT_TRUE(born.flags & COLUMN_DESCENDING_FIRST);
  const auto officers = Officers();
  const auto first = SortByColumn(officers, born, true);
  EXPECT_FALSE(StatusOrderShown(*first.front()));
  const auto firstShown = std::find_if(first.begin(), first.end(),
                                       [](const CBushou* b) { return StatusOrderShown(*b); });
  ASSERT_NE(firstShown, first.end());
  const auto valued = [&](const CBushou* b) {
    return StatusOrderShown(*b) && born.value_getter(const_cast<CBushou*>(b)) != COLUMN_NO_VALUE;
  };
  std::int32_t earliest = 99999;
  for (const CBushou* b : officers)
    if (valued(b) && b->birthYear >= 0) earliest = std::min<std::int32_t>(earliest, b->birthYear);
  EXPECT_EQ((*firstShown)->birthYear, earliest);
  const auto second = SortByColumn(first, born, false);
  EXPECT_FALSE(StatusOrderShown(*second.front()));
  for (std::size_t i = 1; i < second.size(); ++i) {
    if (valued(second[i - 1]) && valued(second[i])) {
      EXPECT_GE(second[i - 1]->birthYear, second[i]->birthYear);
    }
  }
}

// No column of the two families puts an officer before himself, and a second sort in the same
// direction changes nothing.
TEST_F(BushouStatusCareerOrderTest, EveryFamilyColumnIsIrreflexiveAndSettles) {
  std::vector<CBushou*> sample;
  for (std::int32_t i = 0; i < 300; ++i) sample.push_back(&world_->Bushou((i * 389) % 3622));
  for (const auto rows : {BushouStatusColumnRows(), BushouCareerColumnRows()}) {
    for (const bushou_column_row& row : rows) {
      SCOPED_TRACE(row.id);
      for (CBushou* b : sample) {
        const list_row_state state{0, b, 1};
        EXPECT_FALSE(row.desc.less(state, state));
        if (row.desc.less_desc != nullptr) {
          EXPECT_FALSE(row.desc.less_desc(state, state));
        }
      }
      for (const bool descending : {false, true}) {
        const auto once = SortByColumn(sample, row.desc, descending);
        EXPECT_EQ(SortByColumn(once, row.desc, descending), once);
      }
    }
  }
}

// The five families together give every id 0..185 exactly once.
TEST_F(BushouStatusCareerOrderTest, TheOfficerTableHasEveryColumnIdOnce) {
  EXPECT_TRUE(FindMissingBushouColumns().empty());
  std::array<std::int32_t, kBushouColumnCount> seen{};
  for (const auto rows :
       {BushouIdentityColumnRows(), BushouAbilityColumnRows(), BushouTraitColumnRows(),
        BushouStatusColumnRows(), BushouCareerColumnRows()}) {
    for (const bushou_column_row& row : rows) {
      ASSERT_GE(row.id, 0);
      ASSERT_LT(row.id, kBushouColumnCount);
      ++seen[static_cast<std::size_t>(row.id)];
    }
  }
  for (std::int32_t id = 0; id < kBushouColumnCount; ++id)
    EXPECT_EQ(seen[static_cast<std::size_t>(id)], 1) << id;
  for (std::int32_t id = 0; id < kBushouColumnCount; ++id) {
    const column_desc& desc = *GetBushouColumn(id);
    EXPECT_GT(desc.width, 0) << id;
    EXPECT_NE(desc.text_getter, nullptr) << id;
    EXPECT_NE(desc.less, nullptr) << id;
    EXPECT_NE(desc.value_getter, nullptr) << id;
  }
}

}  // namespace status_career_order
