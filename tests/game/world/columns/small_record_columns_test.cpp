// Golden cases and orders of the small column tables: tribes, treasures, orders and facility
// kinds, on records of a hand-made world.
#include "fixtures/world/test_world.h"
#include "game/save/achievement_record.h"
#include "game/save/system_config.h"
#include "game/world/columns/kahou_columns.h"
#include "game/world/columns/kokujin_columns.h"
#include "game/world/columns/meirei_columns.h"
#include "game/world/columns/record_column_contexts.h"
#include "game/world/entity_ref.h"
#include "game/world/orders/meirei.h"
#include "game/world/records/kahou.h"
#include "tests/game/world/columns/record_table_checks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Pins texts, values and sort orders of the tribe, treasure, order and facility-kind columns on
// records set up by hand. CellText reads what a cell shows, value_getter reads the number behind
// it, and SortByColumn runs the comparators. Text and value are often checked as a pair because
// the same empty text can go with -1 or with COLUMN_NO_VALUE. Each test builds its own world, but
// the achievement record and the receiver of the treasure columns are reached outside it and can
// carry state from one test to the next.
std::string CellText(const column_desc* desc, void* record) {
  return GetColumnCellText(*desc, record);
}

TEST(KokujinColumns, KindTextsAndTheTrayName) {
  fixtures::TestWorld world;
  CKokujin* tribe = world.PlaceKokujin(9, nullptr);
  tribe->SetName("Saika");
  // Kinds 12 and 15 share one text, and 16 and -1 show nothing. The value getter still returns the
  // raw kind in all these cases, so 16 gives 16 and not a marker.
  const struct {
    std::int32_t kind;
    const char* text;
  } kinds[] = {{0, "Volunteers"}, {3, "Mercenary"}, {11, "Stealth"}, {12, "Dummy"},
               {15, "Dummy"},     {16, ""},         {-1, ""}};
  for (const auto& k : kinds) {
    tribe->SetKind(k.kind);
    EXPECT_EQ(CellText(GetKokujinColumn(7), tribe), k.text) << k.kind;
    EXPECT_EQ(GetKokujinColumn(7)->value_getter(tribe), k.kind);
  }
  EXPECT_STREQ(KokujinTrayNameText(tribe), "Saika");
  // Without a tribe the result is an empty string, not a null pointer; EXPECT_STREQ tells the two
  // apart.
  EXPECT_STREQ(KokujinTrayNameText(nullptr), "");
  EXPECT_EQ(CellText(GetKokujinColumn(4), tribe), "9");
  EXPECT_EQ(CellText(GetKokujinColumn(0), tribe), "Saika Tribe");
  EXPECT_EQ(CellText(GetKokujinColumn(8), tribe), "");
  EXPECT_EQ(GetKokujinColumn(8)->value_getter(tribe), -1);
  // An empty row.
  EXPECT_EQ(CellText(GetKokujinColumn(0), nullptr), "");
  // The value getter also has to accept an empty row, and answers -1 for it.
  EXPECT_EQ(GetKokujinColumn(2)->value_getter(nullptr), -1);
}

TEST(KokujinColumns, ActivityOrdersByTheFixedRanks) {
  fixtures::TestWorld world;
  std::vector<CKokujin*> tribes;
  // The tribes go in by ascending id, which is what makes the order of equal ranks predictable:
  // 13, then 16, then 17.
  for (std::int32_t id = 0; id < 18; ++id) tribes.push_back(world.World().GetKokujin(id));
  const std::vector<CKokujin*> sorted =
      record_column_sort::SortByColumn(tribes, *GetKokujinColumn(2), false);
  // Ranks 0 to 4 belong to tribes 13, 10, 11, 0, 2; tribes 16 and 17 share rank 0 with 13 and
  // keep their order after it.
  const std::vector<std::int32_t> expected = {13, 16, 17, 10, 11, 0, 2};
  // Compares the first seven places; the eleven tribes behind them are left open.
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(sorted[i]->GetIndex(), expected[i]) << i;
  EXPECT_EQ(KokujinActivityRank(6), 15);
  // An id without a tribe gets rank 0, the same as tribe 13, so a rank of 0 does not prove that
  // the id is known.
  EXPECT_EQ(KokujinActivityRank(99), 0);
}

TEST(KahouColumns, GradeTypeSourceAndPrice) {
  fixtures::TestWorld world;
  CKahou* treasure = world.World().GetKahou(3);
  treasure->SetNameHead("Tsukumo");
  treasure->SetValue(7);
  treasure->SetCategory(4);
  // The shown grade runs against the stored value: 11 - 7 = 4. The cases below pin the ends, where
  // 1 shows grade 10 and 10 shows grade 1, while 0, 11 and 12 show nothing.
  EXPECT_EQ(CellText(GetKahouColumn(4), treasure), "Grade 4");
  EXPECT_EQ(CellText(GetKahouColumn(5), treasure), "Painting");
  EXPECT_EQ(CellText(GetKahouColumn(8), treasure), "14000");
  EXPECT_EQ(GetKahouColumn(8)->value_getter(treasure), 14000);
  const struct {
    std::int32_t grade;
    const char* text;
  } grades[] = {{0, ""}, {1, "Grade 10"}, {10, "Grade 1"}, {11, ""}, {12, ""}};
  for (const auto& g : grades) {
    treasure->SetValue(g.grade);
    EXPECT_EQ(CellText(GetKahouColumn(4), treasure), g.text) << g.grade;
  }
  // Without holder or receiver: the holder's columns are empty and the new loyalty is set aside.
  EXPECT_EQ(CellText(GetKahouColumn(3), treasure), "");
  EXPECT_EQ(GetKahouColumn(3)->value_getter(treasure), -1);
  EXPECT_EQ(CellText(GetKahouColumn(9), treasure), "");
  EXPECT_EQ(GetKahouColumn(9)->value_getter(treasure), -1);
  // The receiver is set through a free function and not through the world, so it is cleared here
  // in case an earlier test left one. Column 15 then gives COLUMN_NO_VALUE, while the holder's
  // columns above give -1, which still takes part in the ranking.
  SetKahouColumnReceiver(nullptr);
  EXPECT_EQ(CellText(GetKahouColumn(15), treasure), "");
  EXPECT_EQ(GetKahouColumn(15)->value_getter(treasure), COLUMN_NO_VALUE);
  EXPECT_EQ(CellText(GetKahouColumn(14), treasure), "");
}

// A lord has no loyalty: his treasure shows "-" and stays behind the ranked treasures; treasures
// without holder (-1) come after those with a holder in the first order.
TEST(KahouColumns, LoyaltyInfluenceOfTheHolders) {
  fixtures::TestWorld world;
  CSeiryoku* clan = &world.Seiryoku(4);
  world.MakeSeiryokuValid(clan);
  CKahou* lords = world.World().GetKahou(1);
  CKahou* none = world.World().GetKahou(2);
  lords->SetHolder(clan->GetDaimyou());
  EXPECT_EQ(CellText(GetKahouColumn(9), lords), "-");
  EXPECT_EQ(GetKahouColumn(9)->value_getter(lords), COLUMN_NO_VALUE);
  EXPECT_EQ(CellText(GetKahouColumn(3), lords), clan->GetDaimyou()->GetNameTwoLines());
  // The rows go in opposite to the expected order, so a sort that does nothing fails. The -1 of
  // the treasure without holder still ranks, which puts it before the lord's COLUMN_NO_VALUE.
  const std::vector<CKahou*> sorted = record_column_sort::SortByColumn(
      std::vector<CKahou*>{lords, none}, *GetKahouColumn(9), false);
  EXPECT_EQ(sorted, (std::vector<CKahou*>{none, lords}));
  lords->SetHolder(nullptr);
}

TEST(KahouColumns, RecordedTreasuresAreMarkedAndSortFirst) {
  fixtures::TestWorld world;
  CAchievementRecord& record = CSystemConfig::GetInstance().GetAchievements();
  CKahou* seen = world.World().GetKahou(2);
  CKahou* unseen = world.World().GetKahou(5);
  // The achievement record is a singleton that outlives this world, so the bit of treasure 2 is
  // kept here and put back at the end.
  const bool before = record.HasKahou(2);
  record.SetKahouSeen(2, true);
  record.SetKahouSeen(5, false);
  EXPECT_EQ(CellText(GetKahouColumn(13), seen), "\xCC");
  EXPECT_EQ(CellText(GetKahouColumn(13), unseen), "");
  // Column 13 shows the mark, while the order is checked through column 12. The unseen treasure
  // goes in first, so the sort has to move the seen one.
  EXPECT_EQ(record_column_sort::SortByColumn(std::vector<CKahou*>{unseen, seen},
                                             *GetKahouColumn(12), false)
                .front(),
            seen);
  record.SetKahouSeen(2, before);
}

// An order of a chosen kind, remaining days and targets.
class ColumnTestOrder final : public CMeirei {
 public:
  // The days given here serve as both the total and the remaining days, so the order behaves as if
  // it had just begun, with 0 days elapsed.
  ColumnTestOrder(std::int32_t kind, std::int32_t days) : kind_(kind), days_(days) {}
  MapPoint GetMapPosition() const override { return {}; }
  std::int32_t GetKind() const override { return kind_; }
  std::int32_t Step() override { return 1; }
  MapPoint GetOrigin() const override { return {}; }
  MapPoint GetDeparturePoint() const override { return {}; }
  std::int32_t GetTotalDays() const override { return days_; }
  std::int32_t GetElapsedDays() const override { return 0; }
  std::int32_t GetRemainingDays() const override { return days_; }
  // A fixed return time keeps the two dates apart: with 4 days remaining, column 2 shows 4 days
  // and column 3 shows 4 + 3 = 7 days.
  std::int32_t GetReturnDays() const override { return 3; }
  void SetOrigin(MapPoint) override {}
  void AddTarget(const CEntityRef& ref) override { MutableTargets().push_back(ref); }
  void PushFrontTarget(const CEntityRef& ref) override { MutableTargets().push_front(ref); }
  // Removes from the same end that PushFrontTarget adds to, so a target pushed to the front is the
  // next to go.
  void PopTarget() override { MutableTargets().pop_front(); }

 private:
  std::int32_t kind_;
  std::int32_t days_;
};

TEST(MeireiColumns, ArrivalAndReturnByTaskKind) {
  fixtures::TestWorld world;
  // All three orders have 4 days left, so the differences below come from the kind alone: kind 0
  // has no arrival, kind 7 no return, and kind 2 shows both.
  ColumnTestOrder fortify(0, 4);
  ColumnTestOrder transfer(7, 4);
  ColumnTestOrder trade(2, 4);
  EXPECT_EQ(CellText(GetMeireiColumn(0), &fortify), "Fortify");
  EXPECT_EQ(CellText(GetMeireiColumn(2), &fortify), "-");
  EXPECT_EQ(GetMeireiColumn(2)->value_getter(&fortify), COLUMN_NO_VALUE);
  EXPECT_EQ(CellText(GetMeireiColumn(3), &transfer), "-");
  EXPECT_EQ(CellText(GetMeireiColumn(2), &trade), "4 days");
  EXPECT_EQ(CellText(GetMeireiColumn(3), &trade), "7 days");
  // The order has no targets, which gives an empty text and -1.
  EXPECT_EQ(CellText(GetMeireiColumn(1), &trade), "");
  EXPECT_EQ(GetMeireiColumn(1)->value_getter(&trade), -1);
}

TEST(MeireiColumns, ObjectivesOrderByKindThenTargetBothWays) {
  fixtures::TestWorld world;
  CBushou& a = world.Bushou(10);
  CBushou& b = world.Bushou(11);
  a.SetFamilyName("Akechi");
  b.SetFamilyName("Shibata");
  ColumnTestOrder employA(5, 1);
  ColumnTestOrder employB(5, 1);
  ColumnTestOrder trade(2, 1);
  // One reference serves both orders. AddTarget stores a copy, so pointing it at the other officer
  // afterwards leaves the target of employB as it was.
  CEntityRef ref;
  ref.SetBushou(&b);
  employB.AddTarget(ref);
  ref.SetBushou(&a);
  employA.AddTarget(ref);
  const column_desc& objective = *GetMeireiColumn(1);
  const std::vector<CMeirei*> rows{&employB, &trade, &employA};
  const auto up = record_column_sort::SortByColumn(rows, objective, false);
  const auto down = record_column_sort::SortByColumn(rows, objective, true);
  EXPECT_EQ(up, (std::vector<CMeirei*>{&trade, &employA, &employB}));
  // Descending is not the mirror of ascending, which would be employB, employA, trade. The kinds
  // swap, so 5 comes before 2, but within kind 5 the targets keep their ascending order.
  EXPECT_EQ(down, (std::vector<CMeirei*>{&employA, &employB, &trade}));
}

TEST(ShisetsuColumns, CostAddedBitAndType) {
  fixtures::TestWorld world;
  CShisetsu* kind9 = world.World().GetShisetsu(9);
  CShisetsu* kind50 = world.World().GetShisetsu(50);
  CShisetsu* kind8 = world.World().GetShisetsu(8);
  CAchievementRecord& record = CSystemConfig::GetInstance().GetAchievements();
  // Both bits are saved before the test changes them and restored once the reads of column 6 are
  // done, because the record outlives the world.
  const bool bit0 = record.HasFacility(0);
  const bool bit41 = record.HasFacility(41);
  // The bit of a facility kind is its id less 9: kind 9 uses bit 0 and kind 50 uses bit 41. Kind 8
  // would come out at -1 and must read as not recorded, even with bit 0 set.
  record.SetFacility(0, true);
  record.SetFacility(41, false);
  EXPECT_EQ(CellText(GetShisetsuColumn(6), kind9), "\xCC");
  EXPECT_EQ(GetShisetsuColumn(6)->value_getter(kind50), 0);
  record.SetFacility(41, true);
  EXPECT_EQ(GetShisetsuColumn(6)->value_getter(kind50), 1);
  EXPECT_EQ(GetShisetsuColumn(6)->value_getter(kind8), 0);
  record.SetFacility(0, bit0);
  record.SetFacility(41, bit41);
  kind9->BuildAmount = 0;
  // Here the dash goes with a value of 0, unlike the order columns, where it goes with
  // COLUMN_NO_VALUE.
  EXPECT_EQ(CellText(GetShisetsuColumn(2), kind9), "-");
  EXPECT_EQ(GetShisetsuColumn(2)->value_getter(kind9), 0);
  kind9->Param10 = 0x4;
  EXPECT_EQ(CellText(GetShisetsuColumn(7), kind9), "Crafts");
  EXPECT_EQ(GetShisetsuColumn(7)->value_getter(kind9), 1);
  // With no bits set there is no type, which the value getter reports as -1.
  kind9->Param10 = 0;
  EXPECT_EQ(GetShisetsuColumn(7)->value_getter(kind9), -1);
}

}  // namespace
