// The rules of single officer columns that a text and a value alone do not show: captions
// that follow the options, graded and descending-first orders, the corps-planning pages, the
// edit store, and the orders that keep officers without a value at one end.
#include "game/world/columns/bushou_columns.h"

#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/save/hist_edit_store.h"
#include "game/save/system_config.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/bushou_column_context.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/world.h"
#include "tests/game/world/columns/bushou_column_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using column_sort_test::SortByColumn;

class BushouColumnRulesTest : public ::testing::Test {
 protected:
  BushouColumnRulesTest() {
    fixtures::BuildPlayableWorld(world_);
    ResetBushouColumnContext();
    CSystemConfig::GetInstance().ResetToDefaults();
  }
  ~BushouColumnRulesTest() override {
    ResetBushouColumnContext();
    CSystemConfig::GetInstance().ResetToDefaults();
    ActiveHistEditStore = nullptr;
  }

  CBushou* Officer(std::int32_t id) { return &world_.Bushou(id); }
  std::string Text(std::int32_t column, std::int32_t officer) {
    return GetColumnCellText(*GetBushouColumn(column), Officer(officer));
  }
  std::int32_t Value(std::int32_t column, std::int32_t officer) {
    return GetBushouColumn(column)->value_getter(Officer(officer));
  }
  std::vector<CBushou*> Officers(std::initializer_list<std::int32_t> ids) {
    std::vector<CBushou*> officers;
    for (const std::int32_t id : ids) officers.push_back(Officer(id));
    return officers;
  }
  CTokusei* NamedTrait(std::int32_t id, const char* name) {
    CTokusei* trait = world_.Record<CTokusei>(id);
    world_.MakeTokuseiValid(trait);
    std::snprintf(trait->name, sizeof trait->name, "%s", name);
    std::snprintf(trait->name2, sizeof trait->name2, " ");
    return trait;
  }

  fixtures::TestWorld world_;
};

// The option that chooses trait column 2 re-captions column 172 and re-orders it: officers
// without the chosen trait have no value and stay behind those with it.
TEST_F(BushouColumnRulesTest, ChosenTraitColumnFollowsTheOption) {
  NamedTrait(40, "Gunner");
  NamedTrait(41, "Archer");
  Officer(3)->SetTokusei(40, 1);
  Officer(2)->SetTokusei(41, 1);
  CSystemOptions& options = CSystemConfig::GetInstance().GetOptions();
  const column_desc& column = *GetBushouColumn(172);
  ASSERT_NE(column.caption_getter, nullptr);
  EXPECT_EQ(std::string(column.caption), "");

  options.SetSortSetting(2, 40);
  EXPECT_EQ(std::string(column.caption_getter()), "Gunner");
  EXPECT_EQ(Text(172, 3), "\xCC");
  EXPECT_EQ(SortByColumn(Officers({1, 2, 3}), column, false), Officers({3, 1, 2}));

  options.SetSortSetting(2, 41);
  EXPECT_EQ(std::string(column.caption_getter()), "Archer");
  EXPECT_EQ(Value(172, 3), COLUMN_NO_VALUE);
  EXPECT_EQ(SortByColumn(Officers({1, 2, 3}), column, false), Officers({2, 1, 3}));
  // The other chosen columns keep their own trait (0: no record, an empty caption).
  EXPECT_EQ(std::string(GetBushouColumn(171)->caption_getter()), "");
}

// Both fortifier traits give the double mark and sort before the plain fortifier.
TEST_F(BushouColumnRulesTest, MasterFortifierSortsBeforeFortifier) {
  Officer(1)->SetTokusei(57, 1);
  Officer(2)->SetTokusei(57, 1);
  Officer(2)->SetTokusei(58, 1);
  EXPECT_EQ(Text(44, 2), "\xCE");
  EXPECT_EQ(SortByColumn(Officers({3, 1, 2}), *GetBushouColumn(44), false), Officers({2, 1, 3}));
}

// Four equal abilities give capability 11 (two equal abilities), whose policy names the
// "Capability" cell and whose three effect entries (33 to 35) the "Effect" cells.
TEST_F(BushouColumnRulesTest, CapabilityElevenShowsItsPolicyAndStyles) {
  CBushou* officer = Officer(5);
  officer->tousotsu = officer->buyuu = officer->chiryaku = officer->seiji = 80;
  CGundanHoushin* policy = world_.World().GetGundanHoushin(11);
  std::snprintf(policy->name, sizeof policy->name, "Balanced");
  policy->domesticStyle = 0;
  policy->militaryStyle = 0;
  for (std::int32_t level = 1; level <= 3; ++level) {
    CGundanHoushinKouka* effect = world_.World().GetGundanHoushinKouka(33 + level - 1);
    effect->effectId = static_cast<std::uint8_t>(level);
    std::snprintf(effect->description, sizeof effect->description, "Style %d", level);
  }
  EXPECT_EQ(Value(52, 5), 11);
  EXPECT_EQ(Text(52, 5), "Balanced");
  EXPECT_EQ(Text(53, 5), "Style 1");
  EXPECT_EQ(Text(54, 5), "Style 2");
  EXPECT_EQ(Text(55, 5), "Style 3");
  EXPECT_EQ(Value(55, 5), 35);
  // A full description field carries no terminator; the cell stops at its end.
  CGundanHoushinKouka* full = world_.World().GetGundanHoushinKouka(35);
  std::memset(full->description, 'A', sizeof full->description);
  const std::string text = Text(55, 5);
  EXPECT_EQ(std::count(text.begin(), text.end(), 'A'), std::ptrdiff_t{sizeof full->description});
  // A policy record that is not valid shows the dash.
  policy->domesticStyle = -1;
  EXPECT_EQ(Text(52, 5), "-");
}

// With the edit store the ability and required-loyalty columns show the edited record.
TEST_F(BushouColumnRulesTest, EditStoreShowsTheEditedValues) {
  HistEditStore store({});
  HistEditRecord record;
  record.InitFrom(5);
  record.Tousotsu = 99;
  record.ReqLoyalty = 3;
  store.SetRecord(5, record);
  ActiveHistEditStore = &store;
  EXPECT_EQ(Text(14, 5), "99");
  EXPECT_EQ(Value(14, 5), 99);
  EXPECT_EQ(Text(49, 5), "3");
  // An officer outside the store's ids has nothing to show.
  EXPECT_EQ(Text(14, 2330), "");
  EXPECT_EQ(Value(14, 2330), COLUMN_NO_VALUE);
  ActiveHistEditStore = nullptr;
  EXPECT_EQ(Text(14, 5), "75");
}

// Officers 2320 to 2349 show the fixed names but sort by their own name fields.
TEST_F(BushouColumnRulesTest, FixedNamesDoNotChangeTheNameOrder) {
  CBushou* fixed = Officer(2320);
  fixed->SetFamilyName("Zenno");
  fixed->SetGivenName("Aoi");
  EXPECT_EQ(Text(2, 2320), "Ishida");
  // Column 2 compares given names: "Aoi" before "Masanori" (officer 1).
  EXPECT_EQ(SortByColumn(Officers({1, 2320}), *GetBushouColumn(2), false), Officers({2320, 1}));
  // Column 4 compares family names: "Aki" before "Zenno".
  EXPECT_EQ(SortByColumn(Officers({2320, 1}), *GetBushouColumn(4), false), Officers({1, 2320}));
}

// On the page of bases outside control an officer of no existing corps shows the outside
// wording and sorts as a member of an inactive corps, after the active ones.
TEST_F(BushouColumnRulesTest, OutsideControlRowsSortAsInactiveCorps) {
  BushouColumnContext().list_mode = kBushouListModeOutsideControl;
  CBushou* outside = Officer(6);
  outside->revealMask = static_cast<std::int16_t>(0x7FC7);
  for (const std::int32_t id : {5, 7}) {
    CGundan* corps = Officer(id)->GetGundan();
    ASSERT_NE(corps, nullptr);
    corps->SetActive(true);
    Officer(id)->revealMask = static_cast<std::int16_t>((corps->GetIndex() << 6) | 7);
  }
  EXPECT_EQ(Text(11, 6), "Bases Outside Control");
  const auto sorted = SortByColumn(Officers({6, 5, 7}), *GetBushouColumn(11), false);
  EXPECT_EQ(sorted.back(), outside);
  const auto descending = SortByColumn(Officers({6, 5, 7}), *GetBushouColumn(11), true);
  EXPECT_EQ(descending.back(), outside);
  // On the new-province page such officers follow every other both ways.
  BushouColumnContext().list_mode = kBushouListModeNewProvince;
  EXPECT_EQ(Text(11, 6), "New Province");
  EXPECT_EQ(SortByColumn(Officers({6, 5}), *GetBushouColumn(11), true).back(), outside);
}

// "Affinity" 74 starts descending, which applies its larger-first order with exchanged rows:
// the first click lists the smallest first, the second the largest; negative bytes stay after
// every other byte in the larger-first order.
TEST_F(BushouColumnRulesTest, AffinityByteFirstClickListsTheSmallestFirst) {
  Officer(1)->aishou = 10;
  Officer(2)->aishou = 30;
  Officer(3)->aishou = -1;
  const column_desc& column = *GetBushouColumn(74);
  EXPECT_TRUE(column.flags & COLUMN_DESCENDING_FIRST);
  EXPECT_EQ(SortByColumn(Officers({1, 2, 3}), column, false), Officers({2, 1, 3}));
  EXPECT_EQ(SortByColumn(Officers({1, 2, 3}), column, true), Officers({3, 1, 2}));
}

// The clan order keeps clanless officers last and the player's clan first in both directions.
TEST_F(BushouColumnRulesTest, ClanOrderKeepsPlayerFirstAndClanlessLast) {
  world_.Seiryoku(fixtures::kPlayableClanPlayer).SetPlayer(true);
  Officer(9)->SetGundan(nullptr);
  const column_desc& column = *GetBushouColumn(6);
  // Aki (player), Ine, Sena; clanless 9 last.
  EXPECT_EQ(SortByColumn(Officers({9, 5, 8, 1}), column, false), Officers({1, 8, 5, 9}));
  EXPECT_EQ(SortByColumn(Officers({9, 5, 8, 1}), column, true), Officers({1, 5, 8, 9}));
}

// A not-shown officer never sorts before another in the location order, and officers
// without a place (-1) stay after the others in both directions.
TEST_F(BushouColumnRulesTest, LocationOrderKeepsNotShownAndPlacelessLast) {
  Officer(1)->revealMask = static_cast<std::int16_t>(0xFFF8);
  Officer(2)->SetStatus(BushouStatus::NotFound);
  const column_desc& column = *GetBushouColumn(7);
  // Officer 5 stands at base 2, officer 9 at base 4, officer 3 at base 1.
  EXPECT_EQ(SortByColumn(Officers({1, 2, 5, 9, 3}), column, false), Officers({3, 5, 9, 2, 1}));
  EXPECT_EQ(SortByColumn(Officers({1, 2, 5, 9, 3}), column, true), Officers({9, 5, 3, 2, 1}));
}

// Loyalty: two officers without loyalty compare by id, so a lord list keeps id order.
TEST_F(BushouColumnRulesTest, OfficersWithoutLoyaltyCompareById) {
  const column_desc& column = *GetBushouColumn(45);
  const list_row_state lordA{0, Officer(0), 1};
  const list_row_state lordB{0, Officer(4), 1};
  const list_row_state serving{0, Officer(5), 1};
  EXPECT_TRUE(column.less(lordA, lordB));
  EXPECT_FALSE(column.less(lordB, lordA));
  EXPECT_TRUE(column.less(serving, lordA));
  EXPECT_FALSE(column.less(lordA, serving));
}

}  // namespace
