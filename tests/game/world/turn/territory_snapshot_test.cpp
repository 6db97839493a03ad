// The territory history: what a snapshot records, the keep scores, and which snapshot a
// full table drops.
#include "game/world/turn/territory_snapshot.h"

#include "fixtures/world/test_world.h"
#include "game/world/map/map_node.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Exercises the snapshot table in the game state by recording through RecordTerritorySnapshot and
// reading the entries back. The fixture builds one province that holds the player's main castle
// and another clan's branch castle, and it moves today's date, which a new entry is stamped with.
// Scores depend on the days between entries, so a test sets the date before it records.
class TerritorySnapshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    player_ = &world_.Seiryoku(1);
    other_ = &world_.Seiryoku(2);
    world_.SetSeiryokuInPlay({player_, other_});
    player_->SetPlayer(true);
    player_->SetColourIndex(7);
    castle_ = world_.PlaceKyoten(100, player_, true);
    branch_ = world_.PlaceKyoten(101, other_, false);
    province_ = world_.World().GetKuni(9);
    province_->AddBase(castle_);
    province_->AddBase(branch_);
    world_.MakeKuniValid(province_);
    // Each base stands on the map node with its own number, and that node names the province. The
    // GetKuni check below relies on these links and on the relink that follows them.
    for (CKyoten* base : {castle_, branch_}) {
      base->SetNodeIndex(base->GetIndex());
      world_.World().GetMapNode(base->GetIndex())->SetKuni(province_);
    }
    world_.World().RelinkAllRecords();
    // A fatal assertion in SetUp keeps the test body from running, so a broken link shows up here
    // and not later as a wrong owner.
    ASSERT_EQ(castle_->GetKuni(), province_) << "the test map links bases to provinces";
    On(0);
  }
  // Today is `days` days after 1 January 1560.
  void On(std::int32_t days) {
    CGameDate date;
    date.Set(1560, 1, 1, 0);
    date.FromDays(date.ToDays() + days);
    world_.GameState().CurrentDate.Assign(date);
  }
  CGameState::OwnerRecord& Entry(std::int32_t i) { return world_.GameState().GetOwnerRecord(i); }
  std::int32_t InUse() {
    std::int32_t n = 0;
    for (std::int32_t i = 0; i < kTerritorySnapshots; ++i) n += Entry(i).IsInUse() ? 1 : 0;
    return n;
  }

  fixtures::TestWorld world_;
  CSeiryoku* player_ = nullptr;
  CSeiryoku* other_ = nullptr;
  CKyoten* castle_ = nullptr;
  CKyoten* branch_ = nullptr;
  CKuni* province_ = nullptr;
};

TEST_F(TerritorySnapshotTest, ASnapshotRecordsTheMainCastlesOwners) {
  EXPECT_EQ(RecordTerritorySnapshot(player_, {10, 20}, {30, 40}, 0), 1);
  const CGameState::OwnerRecord& entry = Entry(0);
  EXPECT_TRUE(entry.IsInUse());
  EXPECT_EQ(entry.date.ToDays(), world_.GameState().GetCurrentDate().ToDays());
  EXPECT_STREQ(entry.text, player_->GetName());
  EXPECT_EQ(entry.value, 7);
  EXPECT_EQ(entry.first[0], 10u);
  EXPECT_EQ(entry.second[1], 40u);
  // The index 9 is the province's number from SetUp, so owners are stored by province.
  EXPECT_EQ(entry.clans[9], player_) << "the main castle's owner, not the branch castle's";
  EXPECT_EQ(entry.last, 0);

  // A null clan is accepted: the entry takes the next slot, with value -1 in place of a colour
  // index.
  RecordTerritorySnapshot(nullptr, {}, {}, 1);
  EXPECT_STREQ(Entry(1).text, "");
  EXPECT_EQ(Entry(1).value, -1);
  EXPECT_EQ(Entry(1).last, 1);
}

TEST_F(TerritorySnapshotTest, ALoneSnapshotFarFromBothNeighboursScoresMore) {
  for (const std::int32_t day : {0, 271, 542, 600}) {
    On(day);
    RecordTerritorySnapshot(nullptr, {}, {}, 0);
  }
  // Left without initial values, so the 0 expected for the unused slot 4 has to be written by the
  // call.
  std::int32_t scores[kTerritorySnapshots];
  ScoreTerritorySnapshots(scores);
  // The slot number is part of the score and separates entries that are otherwise equal, with the
  // older one lower. Slot 2 misses the 100 although it lies 271 days after slot 1, because both
  // gaps must be wide.
  EXPECT_EQ(scores[0], 100000);
  EXPECT_EQ(scores[1], 100 + 1);  // 271 days on both sides
  EXPECT_EQ(scores[2], 2);        // only 58 days to the next
  EXPECT_EQ(scores[3], 3);
  EXPECT_EQ(scores[4], 0);
}

TEST_F(TerritorySnapshotTest, AFullTableDropsItsLowestRemovableSnapshot) {
  // 29 snapshots 300 days apart: older than 2,160 days all but the last seven.
  for (std::int32_t i = 0; i < kTerritorySnapshots - 1; ++i) {
    On(300 * i);
    // Slot 5 alone gets a clan, on day 5 x 300 = 1500, the day that clanKept looks for below.
    RecordTerritorySnapshot(i == 5 ? player_ : nullptr, {}, {}, 0);
  }
  ASSERT_EQ(InUse(), kTerritorySnapshots - 1);
  // The 30th is marked: kept, nothing dropped.
  On(300 * 29);
  RecordTerritorySnapshot(nullptr, {}, {}, 1);
  EXPECT_EQ(InUse(), kTerritorySnapshots);

  // The 31st makes room by dropping the lowest-scored old snapshot without clan (day 300)
  // and takes its place.
  On(300 * 30);
  // Days 300 and 600 both have 300 days on each side, so by the scoring above they get 101 and
  // 102, and the slot number decides between them.
  RecordTerritorySnapshot(nullptr, {}, {}, 0);
  EXPECT_EQ(InUse(), kTerritorySnapshots);
  bool oldestKept = false;
  bool clanKept = false;
  bool day300Kept = false;
  bool day600Kept = false;
  CGameDate start;
  start.Set(1560, 1, 1, 0);
  // Entries are found by their date, so the check does not depend on which slot the new snapshot
  // went into.
  for (std::int32_t i = 0; i < kTerritorySnapshots; ++i) {
    if (!Entry(i).IsInUse()) continue;
    const std::int32_t day = Entry(i).date.ToDays() - start.ToDays();
    oldestKept = oldestKept || day == 0;
    clanKept = clanKept || day == 1500;
    day300Kept = day300Kept || day == 300;
    day600Kept = day600Kept || day == 600;
  }
  EXPECT_TRUE(oldestKept);
  EXPECT_TRUE(clanKept);
  EXPECT_FALSE(day300Kept);
  EXPECT_TRUE(day600Kept);

  // From then on every snapshot takes the place of the lowest one.
  On(300 * 31);
  RecordTerritorySnapshot(nullptr, {}, {}, 0);
  // This second call falls on the same day as the first, and the table must still hold 30 entries.
  RecordTerritorySnapshot(nullptr, {}, {}, 0);
  EXPECT_EQ(InUse(), kTerritorySnapshots);
}

}  // namespace
