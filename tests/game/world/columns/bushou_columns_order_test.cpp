// Orders of the officer columns on the full-size world: the names, leadership, loyalty and
// birth-year columns in both directions against orders spelled out from their keys, and the order
// rules every column of the identity, ability and trait families keeps.
#include "game/world/columns/bushou_columns.h"

#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/world/columns/bushou_column_context.h"
#include "game/world/columns/bushou_column_rows.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_relations.h"
#include "tests/game/world/columns/bushou_column_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace {

using column_sort_test::SortByColumn;

constexpr std::uint16_t kNotShownWord = 0xFFF8;

bool OrderNotShown(std::int32_t id) { return id % 17 == 3; }

class BushouColumnOrderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    world_ = new fixtures::TestWorld();
    fixtures::BuildFullSizeWorld(*world_);
    for (std::int32_t id = 0; id < fixtures::kFullSizeOfficers; ++id) {
      CBushou& b = world_->Bushou(id);
      if (OrderNotShown(id)) b.revealMask = static_cast<std::int16_t>(kNotShownWord);
      // Maidens have no leadership to show; loyalty margins spread over the officers.
      if (id % 23 == 7) b.SetStatus(BushouStatus::Hime);
      b.SetFlagField(32, 4, id % 16);
      b.SetChuuseiFactor(0, static_cast<std::int8_t>((id * 7) % 13));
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

  // The rows without a value after the others, in their previous order.
  template <class Key>
  static std::vector<CBushou*> Oracle(const std::vector<CBushou*>& officers,
                                      bool (*hasValue)(const CBushou&), Key key) {
    std::vector<std::pair<decltype(key(*officers.front())), CBushou*>> keyed;
    std::vector<CBushou*> rest;
    for (CBushou* b : officers) {
      if (hasValue(*b))
        keyed.emplace_back(key(*b), b);
      else
        rest.push_back(b);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<CBushou*> sorted;
    for (const auto& [k, b] : keyed) sorted.push_back(b);
    sorted.insert(sorted.end(), rest.begin(), rest.end());
    return sorted;
  }

  static fixtures::TestWorld* world_;
};

fixtures::TestWorld* BushouColumnOrderTest::world_ = nullptr;

bool AlwaysValued(const CBushou&) { return true; }
bool IsShownOfficer(const CBushou& b) {
  return (static_cast<std::uint16_t>(b.revealMask) & 7) == 7;
}

// Names: not-shown officers first both ways, then the given names (plain letters here).
TEST_F(BushouColumnOrderTest, NameColumnsMatchTheOracleBothWays) {
  const auto officers = Officers();
  const auto ascending = Oracle(officers, AlwaysValued, [](const CBushou& b) {
    return std::make_tuple(IsShownOfficer(b), std::string(b.GetGivenNameText()));
  });
  for (const std::int32_t column : {0, 176}) {
    SCOPED_TRACE(column);
    EXPECT_EQ(SortByColumn(officers, *GetBushouColumn(column), false), ascending);
    const auto sorted = SortByColumn(officers, *GetBushouColumn(column), true);
    // Descending keeps the not-shown officers first and reverses the names.
    std::vector<CBushou*> expected;
    for (CBushou* b : ascending)
      if (!IsShownOfficer(*b)) expected.push_back(b);
    std::vector<CBushou*> shown;
    for (CBushou* b : ascending)
      if (IsShownOfficer(*b)) shown.push_back(b);
    std::reverse(shown.begin(), shown.end());
    // Two not-shown officers are ordered by their names too, descending.
    std::reverse(expected.begin(), expected.end());
    expected.insert(expected.end(), shown.begin(), shown.end());
    EXPECT_EQ(sorted, expected);
    EXPECT_FALSE(IsShownOfficer(*sorted.front()));
  }
}

// Leadership: maidens have no value and stay last in their order; not-shown officers first.
TEST_F(BushouColumnOrderTest, LeadershipMatchesTheOracleBothWays) {
  const auto officers = Officers();
  // A not-shown maiden has the value 0 and sorts with the not-shown officers.
  const auto notMaiden = +[](const CBushou& b) { return !IsShownOfficer(b) || !b.IsHime(); };
  const auto ascending = Oracle(officers, notMaiden, [](const CBushou& b) {
    return std::make_tuple(IsShownOfficer(b), IsShownOfficer(b) ? b.GetTousotsu() : 0);
  });
  const auto descending = Oracle(officers, notMaiden, [](const CBushou& b) {
    return std::make_tuple(IsShownOfficer(b), IsShownOfficer(b) ? -b.GetTousotsu() : 0);
  });
  EXPECT_EQ(SortByColumn(officers, *GetBushouColumn(14), false), ascending);
  EXPECT_EQ(SortByColumn(officers, *GetBushouColumn(14), true), descending);
  EXPECT_TRUE(GetBushouColumn(14)->flags & COLUMN_DESCENDING_FIRST);
}

// Loyalty: officers without loyalty (lords, maidens) last; the larger margin over the required
// loyalty first, equal margins by loyalty ascending; descending the smaller margin first and
// equal margins by loyalty descending.
TEST_F(BushouColumnOrderTest, LoyaltyMatchesTheOracleBothWays) {
  const auto officers = Officers();
  const auto hasLoyalty = +[](const CBushou& b) { return !HasNoLoyalty(&b); };
  const auto margin = [](const CBushou& b) { return b.GetLoyaltyScore() - b.GetAmbition(); };
  const auto ascending = Oracle(officers, hasLoyalty, [&](const CBushou& b) {
    return std::make_tuple(-margin(b), b.GetLoyaltyScore());
  });
  const auto descending = Oracle(officers, hasLoyalty, [&](const CBushou& b) {
    return std::make_tuple(margin(b), -b.GetLoyaltyScore());
  });
  EXPECT_EQ(SortByColumn(officers, *GetBushouColumn(45), false), ascending);
  EXPECT_EQ(SortByColumn(officers, *GetBushouColumn(45), true), descending);
  // The lords and the maidens are the rows without a value.
  EXPECT_TRUE(HasNoLoyalty(&world_->Bushou(0)));
}

// "Born" (58) starts descending: its `less` lists the latest births first, its `less_desc` the
// earliest; not-shown officers stay first both ways.
TEST_F(BushouColumnOrderTest, BirthYearMatchesTheOracleBothWays) {
  const auto officers = Officers();
  const column_desc& column = *GetBushouColumn(58);
  EXPECT_TRUE(column.flags & COLUMN_DESCENDING_FIRST);
  const auto latestFirst = Oracle(officers, AlwaysValued, [](const CBushou& b) {
    return std::make_tuple(IsShownOfficer(b), -static_cast<std::int32_t>(b.birthYear));
  });
  const auto earliestFirst = Oracle(officers, AlwaysValued, [](const CBushou& b) {
    return std::make_tuple(IsShownOfficer(b), static_cast<std::int32_t>(b.birthYear));
  });
  EXPECT_EQ(SortByColumn(officers, column, false), latestFirst);
  EXPECT_EQ(SortByColumn(officers, column, true), earliestFirst);
}

// No column of the three families puts an officer before himself, and a second sort in the same
// direction changes nothing.
TEST_F(BushouColumnOrderTest, EveryFamilyColumnIsIrreflexiveAndSettles) {
  std::vector<CBushou*> sample;
  for (std::int32_t i = 0; i < 300; ++i) sample.push_back(&world_->Bushou((i * 389) % 3622));
  for (const auto rows :
       {BushouIdentityColumnRows(), BushouAbilityColumnRows(), BushouTraitColumnRows()}) {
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

// Column 118 never moves a row.
TEST_F(BushouColumnOrderTest, ClanAndLocationColumnKeepsTheOrder) {
  const auto officers = Officers();
  EXPECT_EQ(SortByColumn(officers, *GetBushouColumn(118), false), officers);
  EXPECT_EQ(SortByColumn(officers, *GetBushouColumn(118), true), officers);
}

}  // namespace
