// The default status order of officer lists, transfer mode, the loyalty-margin order and the
// serving filters.
#include "game/world/bushou_list_order.h"
#include "game/world/bushou_relations.h"

#include "fixtures/world/mini_world.h"
#include "game/world/bushou.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Checks the officer comparators and serving filters on one clan with two corps, the first holding
// the lord and the second its own leader. The shared setup gives officers 1 to 13 ids equal to
// their expected rank, so a sorted id list can be read directly as a rank order. The sorting
// helper runs a comparator over officers and returns their ids. Transfer mode and the corps
// activity test are switched through free functions and not through the fixture's world, so they
// have to be put back after use.
class BushouListOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clan_ = &world_.Seiryoku(2);
    lordCorps_ = world_.Record<CGundan>(1);
    otherCorps_ = world_.Record<CGundan>(2);
    world_.SetGundanSeiryoku(lordCorps_, clan_);
    world_.SetGundanSeiryoku(otherCorps_, clan_);
  }
  // The mode is not part of world_, so a test that turned it on would otherwise change the ranks
  // seen by later tests.
  void TearDown() override { SetBushouTransferMode(false); }
  CBushou& Officer(std::int32_t id, std::int8_t status, CGundan* corps = nullptr) {
    CBushou& b = world_.Bushou(id);
    b.status = status;
    // A separate lineage for each id keeps officers from matching the lord's lineage by accident;
    // officer 5 is given it on purpose.
    b.lineage = static_cast<std::int16_t>(1000 + id);
    if (corps != nullptr) b.SetGundan(corps);
    return b;
  }
  // Officers 1..13 in the order of the thirteen keys, and two more plain serving ones.
  void BuildStatuses() {
    CBushou& lord = Officer(1, 7, lordCorps_);
    world_.SetSeiryokuDaimyou(clan_, &lord);
    world_.SetGundanLeader(otherCorps_, &Officer(2, 7, otherCorps_));
    CBushou& castleLord = Officer(3, 7, otherCorps_);
    // The castle lord is recorded from both sides: he stands at base 4, and base 4 names him.
    castleLord.location.SetKyoten(world_.Record<CKyoten>(4));
    world_.SetJoushu(world_.Record<CKyoten>(4), &castleLord);
    Officer(4, 7, otherCorps_).SetHeir(1);
    Officer(5, 7, lordCorps_).lineage = lord.lineage;
    Officer(6, 7, otherCorps_);
    // Ranks do not follow the status number: status 6 belongs to officer 10, behind status 3 of
    // officer 9, and status 0 comes last.
    const std::int8_t rest[] = {5, 4, 3, 6, 1, 2, 0};
    for (int i = 0; i < 7; ++i) Officer(7 + i, rest[i]);
    // Officers 20 and 21 are built like officer 6, which gives the sort a three-way tie.
    Officer(20, 7, otherCorps_);
    Officer(21, 7, otherCorps_);
  }
  std::vector<std::int32_t> SortedIds(std::vector<std::int32_t> ids, bool (*order)(const CBushou*, const CBushou*)) {
    std::vector<const CBushou*> list;
    for (std::int32_t id : ids) list.push_back(&world_.Bushou(id));
    // The sort must be stable, because the expected lists fix the order of tied officers.
    std::stable_sort(list.begin(), list.end(), order);
    std::vector<std::int32_t> out;
    for (const CBushou* b : list) out.push_back(b->GetIndex());
    return out;
  }

  fixtures::MiniWorld world_;
  CSeiryoku* clan_ = nullptr;
  CGundan* lordCorps_ = nullptr;
  CGundan* otherCorps_ = nullptr;
};

TEST_F(BushouListOrderTest, ThirteenStatusesSortStably) {
  BuildStatuses();
  // The tied officers appear as 21, 6, 20 and must leave in that order both ascending and
  // descending, so the descending result is not simply the ascending one reversed.
  const std::vector<std::int32_t> shuffled = {13, 21, 6, 9, 1, 11, 4, 20, 8, 2, 12, 5, 10, 7, 3};
  EXPECT_EQ(SortedIds(shuffled, CompareBushouStatus),
            (std::vector<std::int32_t>{1, 2, 3, 4, 5, 21, 6, 20, 7, 8, 9, 10, 11, 12, 13}));
  EXPECT_EQ(SortedIds(shuffled, CompareBushouStatusDesc),
            (std::vector<std::int32_t>{13, 12, 11, 10, 9, 8, 7, 21, 6, 20, 5, 4, 3, 2, 1}));
  std::vector<const CBushou*> list;
  for (std::int32_t id : shuffled) list.push_back(&world_.Bushou(id));
  SortByBushouStatus(list);
  std::vector<std::int32_t> masked;
  for (const CBushou* b : list) masked.push_back(b->GetIndex());
  EXPECT_EQ(masked, SortedIds(shuffled, CompareBushouStatus));
  // False in both directions means a tie, which a strict ordering needs for equal elements.
  EXPECT_FALSE(CompareBushouStatus(&world_.Bushou(20), &world_.Bushou(21)));
  EXPECT_FALSE(CompareBushouStatus(&world_.Bushou(21), &world_.Bushou(20)));
}

TEST_F(BushouListOrderTest, InactiveCorpsCommanderIsNotRankedAsCommander) {
  BuildStatuses();
  // With every corps reported inactive, leader 2 no longer comes before plain officer 6. The
  // previous test is restored before the last check, which shows the rank returning.
  const GundanActiveTest previous = SetGundanActiveTest([](const CGundan*) { return false; });
  EXPECT_FALSE(CompareBushouStatus(&world_.Bushou(2), &world_.Bushou(6)));
  SetGundanActiveTest(previous);
  EXPECT_TRUE(CompareBushouStatus(&world_.Bushou(2), &world_.Bushou(6)));
}

TEST_F(BushouListOrderTest, TransferModeRanksTheTransferMarkAsCastleLord) {
  BuildStatuses();
  CBushou& marked = world_.Bushou(20);
  // The mark is a value stored from bit 3 upward, not a single flag: 1 << 3 is 8 and ranks the
  // officer, while 3 << 3 is 24, still has bit 3 set, and does not.
  marked.revealMask = 1 << 3;
  CBushou& castleLord = world_.Bushou(3);
  EXPECT_TRUE(CompareBushouStatus(&castleLord, &marked));
  SetBushouTransferMode(true);
  EXPECT_TRUE(CompareBushouStatus(&marked, &castleLord));
  // In transfer mode the real castle lord loses his place and no longer precedes a plain officer.
  EXPECT_FALSE(CompareBushouStatus(&castleLord, &world_.Bushou(21)));
  marked.revealMask = 3 << 3;
  EXPECT_FALSE(CompareBushouStatus(&marked, &world_.Bushou(21)));
}

TEST_F(BushouListOrderTest, LoyaltyMarginOrder) {
  BuildStatuses();
  CBushou& low = world_.Bushou(20);
  CBushou& high = world_.Bushou(21);
  // Both officers are otherwise set up alike, so this factor alone gives the second one the larger
  // margin; smaller margins sort first.
  high.SetChuuseiFactor(0, 5);
  EXPECT_TRUE(CompareLoyaltyMargin(&low, &high));
  EXPECT_FALSE(CompareLoyaltyMargin(&high, &low));
  EXPECT_TRUE(HasNoLoyalty(&world_.Bushou(1))) << "the lord";
  EXPECT_TRUE(HasNoLoyalty(&world_.Bushou(9))) << "a ronin";
  // Officers without loyalty sort behind one who has a margin, and among themselves by id, here 1
  // before 9.
  EXPECT_TRUE(CompareLoyaltyMargin(&high, &world_.Bushou(1)));
  EXPECT_TRUE(CompareLoyaltyMargin(&world_.Bushou(1), &world_.Bushou(9))) << "two without: lower id";
}

TEST_F(BushouListOrderTest, ServingFilters) {
  BuildStatuses();
  EXPECT_TRUE(IsBushouGeneral(&world_.Bushou(6)));
  EXPECT_FALSE(IsBushouGeneral(&world_.Bushou(9)));
  EXPECT_FALSE(IsBushouGeneral(nullptr));
  EXPECT_TRUE(IsFreeGeneral(&world_.Bushou(6), true));
  // Once base 4 names officer 3 this way, he counts as free only when the second argument is
  // false.
  world_.SetKaihatsuBushou(world_.Record<CKyoten>(4), &world_.Bushou(3));
  EXPECT_FALSE(IsFreeGeneral(&world_.Bushou(3), true));
  EXPECT_TRUE(IsFreeGeneral(&world_.Bushou(3), false));
}

}  // namespace
