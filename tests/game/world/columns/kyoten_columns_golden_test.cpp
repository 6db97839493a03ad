// Golden cases of the base columns on a hand-made world: the text and the value of every
// column for chosen bases, the orders of the clan, main-castle and "none" shapes both ways, and
// the base tray's getters by position.
#include "game/world/columns/kyoten_columns.h"

#include "fixtures/world/test_world.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/clans/seisaku.h"
#include "game/world/columns/seiryoku_column_values.h"
#include "game/world/map/map_node.h"
#include "tests/game/world/columns/record_table_checks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The four bases differ in owner and rank, the two things many columns branch on. Each test runs
// on its own instance of the fixture, so changes made in one do not reach another.
class KyotenColumnsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    record_table_test::StartTwoClanWorld(world_, player_, other_);
    castle_ = world_.PlaceKyoten(130, player_, true);
    fort_ = world_.PlaceKyoten(131, player_, false);
    enemy_ = world_.PlaceKyoten(132, other_, true);
    free_ = world_.PlaceKyoten(133, nullptr, true);
    // The castle has to be placed before this call, since the player's corps is taken from it.
    world_.GameState().SetPlayerGundan(castle_->GetGundan());
    castle_->GetNameRecord()->SetName("Gifu");
    castle_->GetNameRecord()->SetSuffix("Castle");
  }

  std::string Text(std::int32_t column, CKyoten* base) {
    return GetColumnCellText(*GetKyotenColumn(column), base);
  }
  std::int32_t Value(std::int32_t column, CKyoten* base) {
    return GetKyotenColumn(column)->value_getter(base);
  }
  // c the main castle, f the branch castle, e the other clan's castle, n the clanless base.
  CKyoten* Pick(char which) {
    switch (which) {
      case 'c':
        return castle_;
      case 'f':
        return fort_;
      case 'e':
        return enemy_;
      default:
        return free_;
    }
  }
  // The rows start in the reverse of their placement, free_ first. Equal rows keep that order,
  // which expectations such as fort_ before castle_ in the clan order rely on.
  std::vector<CKyoten*> Sorted(std::int32_t column, bool descending) {
    return record_column_sort::SortByColumn(std::vector<CKyoten*>{free_, enemy_, fort_, castle_},
                                            *GetKyotenColumn(column), descending);
  }

  fixtures::TestWorld world_;
  CSeiryoku* player_ = nullptr;
  CSeiryoku* other_ = nullptr;
  CKyoten* castle_ = nullptr;
  CKyoten* fort_ = nullptr;
  CKyoten* enemy_ = nullptr;
  CKyoten* free_ = nullptr;
};

// A "-" does not settle the value: for the branch castle column 16 gives no value while column 17
// gives 0. Column 72 depends on the owner: "Defend" with 0 for the player's castle, "Attack" with
// 1 for the other clan's.
TEST_F(KyotenColumnsTest, GoldenTextsAndValues) {
  const struct {
    std::int32_t column;
    char base;
    const char* text;
    std::int32_t value;
  } cases[] = {
      {0, 'c', "Gifu Castle", 130},
      {3, 'c', "Oda Clan", 1},
      {3, 'n', "", -1},
      {16, 'f', "-", COLUMN_NO_VALUE},
      {16, 'c', "0", 0},
      {17, 'f', "-", 0},
      {18, 'c', "Normal", 0},
      {19, 'c', "", 0},
      {30, 'f', "-", COLUMN_NO_VALUE},
      {30, 'c', "0", 0},
      {38, 'f', "-", COLUMN_NO_VALUE},
      {42, 'c', "\xCC", 1},
      {43, 'c', "", 0},
      {43, 'f', "\xCC", 1},
      {46, 'c', "\xCC", 1},
      {46, 'e', "", 0},
      {56, 'c', "", -1},
      {62, 'f', "Fortress", -1},
      {62, 'e', "Castle", -1},
      {66, 'c', "", COLUMN_NO_VALUE},
      {67, 'c', "130", 130},
      {72, 'c', "Defend", 0},
      {72, 'e', "Attack", 1},
      {73, 'f', "-", COLUMN_NO_VALUE},
      {75, 'c', "-", -1},
      {77, 'c', "-", 0},
      {78, 'c', "-1", -1},
      {79, 'c', "0", 0},
      {81, 'c', "\xC6", 0},
      {82, 'c', "\xC6", 0},
      {84, 'c', "-", 0},
      {96, 'c', "", 0},
      {116, 'c', "Oda Clan\nClan", -1},
      {10, 'n', "", -1},
  };
  // All rows read the same world, so the result of a row must not depend on the getters called
  // before it.
  for (const auto& c : cases) {
    CKyoten* base = Pick(c.base);
    EXPECT_EQ(Text(c.column, base), c.text) << "column " << c.column;
    EXPECT_EQ(Value(c.column, base), c.value) << "column " << c.column;
  }
}

TEST_F(KyotenColumnsTest, EngagedBasesDefendAndSortLastOnTheFirstClick) {
  // Joining gives this base 6 in column 18, where the castle's "Normal" is 0. The column's order
  // runs against its numbers: descending puts the 6 at the end.
  world_.Contract().JoinKaisen(enemy_, 0);
  EXPECT_EQ(Text(18, enemy_), "Defense");
  EXPECT_EQ(Value(18, enemy_), 6);
  // The first click of a descending-first column sorts descending, which puts the engaged base
  // last; the second click first.
  EXPECT_EQ(Sorted(18, true).back(), enemy_);
  EXPECT_EQ(Sorted(18, false).front(), enemy_);
}

TEST_F(KyotenColumnsTest, DevelopmentMarksAreOneByte) {
  castle_->SetKaihatsuFlag(0, true);
  castle_->SetKaihatsuFlag(1, true);
  EXPECT_EQ(Text(81, castle_), "\xCC");
  EXPECT_EQ(Text(82, castle_), "\xCC");
  // Columns 81, 82 and 83 answer to flags 0, 1 and 2. Flag 2 is unset, so the third keeps the
  // other mark.
  EXPECT_EQ(Text(83, castle_), "\xC6");
  EXPECT_EQ(Value(82, castle_), 1);
  // Rows without the flag first.
  EXPECT_EQ(Sorted(81, false).back(), castle_);
}

TEST_F(KyotenColumnsTest, ClanOrderPutsThePlayerFirstAndClanlessLast) {
  const std::vector<CKyoten*> up = Sorted(3, false);
  const std::vector<CKyoten*> down = Sorted(3, true);
  // With just one other clan both directions agree. The comparison treats the player's two bases
  // as equal, so the stable sort keeps fort_ before castle_.
  EXPECT_EQ(up, (std::vector<CKyoten*>{fort_, castle_, enemy_, free_}));
  EXPECT_EQ(down, (std::vector<CKyoten*>{fort_, castle_, enemy_, free_}));
  world_.Seiryoku(3).SetName("Azai");
  // The clan names order the other clans: reversed in the descending order, the player's
  // bases and the clanless ones keeping their places.
  CSeiryoku* third = &world_.Seiryoku(3);
  world_.MakeSeiryokuValid(third);
  third->SetName("Mori");
  CKyoten* mori = world_.PlaceKyoten(134, third, true);
  // Here mori stands before enemy_, so the ascending result has to exchange them and cannot come
  // from stability.
  const std::vector<CKyoten*> rows{free_, mori, enemy_, castle_};
  EXPECT_EQ(record_column_sort::SortByColumn(rows, *GetKyotenColumn(3), false),
            (std::vector<CKyoten*>{castle_, enemy_, mori, free_}));
  EXPECT_EQ(record_column_sort::SortByColumn(rows, *GetKyotenColumn(3), true),
            (std::vector<CKyoten*>{castle_, mori, enemy_, free_}));
}

// Values only main castles have: the other bases give -2, stay behind and keep their order.
TEST_F(KyotenColumnsTest, MainCastleOnlyValuesLeaveTheOtherBasesInPlace) {
  CKyoten* fort2 = world_.PlaceKyoten(135, other_, false);
  const std::vector<CKyoten*> rows{fort2, castle_, fort_, enemy_};
  for (const bool descending : {false, true}) {
    const std::vector<CKyoten*> sorted =
        record_column_sort::SortByColumn(rows, *GetKyotenColumn(30), descending);
    // The two main castles fill the first two places, and their mutual order is left open. From
    // the third place on, fort2 before fort_ is the input's order.
    EXPECT_EQ(std::vector<CKyoten*>(sorted.begin() + 2, sorted.end()),
              (std::vector<CKyoten*>{fort2, fort_}));
  }
}

// The columns without a sort key keep the order in both directions.
TEST_F(KyotenColumnsTest, KeylessColumnsKeepTheOrder) {
  const std::vector<CKyoten*> rows{free_, enemy_, fort_, castle_};
  // Rows keep their order if none has a value or if the comparison puts none before another.
  // Column 19 has to go the second way, since it gives the castle the value 0.
  for (const std::int32_t column : {10, 14, 19, 20, 21, 41, 56, 60, 61, 78, 80}) {
    EXPECT_EQ(Sorted(column, false), rows) << column;
    EXPECT_EQ(Sorted(column, true), rows) << column;
  }
}

TEST_F(KyotenColumnsTest, HarvestForecastCountsTheMonthsToTheAutumn) {
  CSeisaku* policy = world_.World().GetSeisaku(3);
  std::snprintf(policy->name, sizeof policy->name, "%s", "Rice");
  policy->effect[3] = 2;
  player_->SetPolicyAdopted(3, true);
  // This counts on the fixture's date being in April: 8 - 4 + 1 = 5 months at 2 each are 10, and
  // taking them off leaves the part that does not depend on the month.
  const std::int32_t rate = ClanHarvestGrowthFigure(player_) - 2 * (8 - 4 + 1);
  const struct {
    std::int32_t month;
    std::int32_t monthsLeft;
  } months[] = {{1, 8}, {7, 2}, {8, 13}, {12, 9}};
  for (const auto& m : months) {
    world_.GameState().CurrentDate.Assign(CGameDate().Set(1560, m.month, 1, 0));
    const std::int32_t figure = ClanHarvestGrowthFigure(player_);
    // January adds 2 x 8 = 16 to that part, and August 2 x 13 = 26, because its count runs to the
    // next year's harvest. The figure follows the current date, so the date is set first.
    EXPECT_EQ(figure, rate + 2 * m.monthsLeft) << m.month;
    EXPECT_EQ(Value(32, castle_), CalcRiceIncomeOfBase(castle_, 2, &figure)) << m.month;
  }
}

// The neighbours' names stand in list order, separated by the one byte 0xC5, and stop at the
// column texts' limit on a whole character.
TEST_F(KyotenColumnsTest, NeighbourNamesAreSeparatedAndBounded) {
  CKuni* home = world_.World().GetKuni(1);
  CKuni* west = world_.World().GetKuni(2);
  CKuni* east = world_.World().GetKuni(3);
  home->SetName("Owari");
  west->SetName("Mino");
  east->SetName("Mikawa");
  // The names are reached from the base through its map node to the node's province and on to the
  // neighbours, so each link is set here. fort_ gets none of this and stays empty with -1.
  castle_->SetNodeIndex(200);
  world_.World().GetMapNode(200)->SetKuni(home);
  home->Neighbours().push_back(west);
  home->Neighbours().push_back(east);
  EXPECT_EQ(Text(55, castle_), std::string(west->GetName()) + "\xC5" + east->GetName());
  EXPECT_EQ(Value(55, castle_), 1);
  EXPECT_EQ(Text(55, fort_), "");
  EXPECT_EQ(Value(55, fort_), -1);
  EXPECT_EQ(Sorted(55, false).front(), castle_);
  // At four letters and a separator each, 500 more names come to 2,500 bytes, past the limit. The
  // lower bound of 2,000 below shows that the text is cut near the limit rather than dropped.
  for (int i = 0; i < 500; ++i) home->Neighbours().push_back(west);
  const std::string bounded = Text(55, castle_);
  EXPECT_LE(bounded.size(), 2047u);
  EXPECT_GT(bounded.size(), 2000u);
}

TEST_F(KyotenColumnsTest, TheTrayReadsItsColumnsByPosition) {
  castle_->SetKaihatsuFlag(2, true);
  const auto& texts = KyotenTrayTexts();
  EXPECT_STREQ(texts[0](castle_), castle_->GetNameText());
  EXPECT_STREQ(texts[1](castle_), "Oda Clan");
  EXPECT_STREQ(texts[1](free_), "");
  // Positions 0 and 1 are checked above, so this list starts at position 2: column 115 is
  // texts[2], and column 86, the tenth entry, is texts[11].
  const std::int32_t columns[] = {115, 13, 91, 92, 39, 64, 35, 84, 85, 86};
  for (std::size_t i = 0; i < std::size(columns); ++i)
    EXPECT_EQ(std::string(texts[i + 2](castle_)), Text(columns[i], castle_)) << i;
  // Each pair is a current value and its maximum. The last joins 86 with 90, not 89, so a maximum
  // cannot be found by adding a fixed offset to its column.
  const std::int32_t pairs[][2] = {{35, 36}, {84, 87}, {85, 88}, {86, 90}};
  for (std::size_t i = 0; i < std::size(pairs); ++i) {
    EXPECT_EQ(KyotenTrayValues()[i].current(castle_), Value(pairs[i][0], castle_)) << i;
    EXPECT_EQ(KyotenTrayValues()[i].maximum(castle_), Value(pairs[i][1], castle_)) << i;
  }
  // The position is the number given to SetKaihatsuFlag: flag 2 was set above and reads 1, while
  // flag 0 still reads 0.
  EXPECT_EQ(KyotenTrayFlags()[0](castle_), 0);
  EXPECT_EQ(KyotenTrayFlags()[2](castle_), 1);
}

}  // namespace
