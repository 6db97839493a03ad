// What the photo mode's maps read of the campaign: the Creation Map's period sources and
// territories, the Advance Map's split of the march trails and a site's owner change.
#include "game/world/turn/photo_map_history.h"

#include <gtest/gtest.h>

#include <vector>

#include "fixtures/world/test_world.h"
#include "game/world/bases/kuni.h"
#include "game/world/map/map_node.h"
#include "game/world/map/site_history.h"
#include "game/world/turn/game_state.h"

namespace {

// Drives the history functions over a small world where two clans are in play, the player's castle
// stands in province 9 and the game date is 10 June 1575. The choice of sources is tested without
// a world, since it takes only two counts. The period tests fill owner records through Snapshot,
// while the trail and site tests write their records directly and measure ages back from the
// current date. A source is an index into the snapshots in date order, or kCreationLiveSource for
// the map as it stands.
constexpr std::int32_t L = kCreationLiveSource;

TEST(CreationPeriodSources, FollowTheYearsSinceTheOldestSnapshot) {
  struct Case {
    std::int32_t snapshots;
    std::int32_t years;
    std::vector<std::int32_t> sources;
  };
  // The years set how many snapshots are picked and the snapshot count sets their spacing. Ten
  // snapshots over 15 years give four picks 10 / 4 = 2.5 apart, rounded up to 0, 3, 5, 8; over 11
  // years three picks give 0, 4, 7. Zero years leave the live map alone, and without snapshots
  // even that is dropped.
  const Case kCases[] = {
      {0, 20, {}},
      {1, 0, {L}},
      {5, 1, {0, L}},
      {5, 3, {0, L}},
      {3, 5, {0, 2, L}},
      {6, 8, {0, 2, 4, L}},
      {10, 11, {0, 4, 7, L}},
      {10, 15, {0, 3, 5, 8, L}},
      {1, 40, {0, 1, 0, 1, L}},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(SelectCreationPeriodSources(c.snapshots, c.years), c.sources)
        << c.snapshots << " snapshots, " << c.years << " years";
}

class PhotoMapHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    player_ = &world_.Seiryoku(1);
    other_ = &world_.Seiryoku(2);
    world_.SetSeiryokuInPlay({player_, other_});
    player_->SetPlayer(true);
    world_.GameState().PlayerGundan = world_.CorpsOf(player_);
    castle_ = world_.PlaceKyoten(100, player_, true);
    // Province 40 is not in this list, which lets a test use it as an invalid record.
    for (const std::int32_t k : {3, 9, 20}) world_.MakeKuniValid(world_.World().GetKuni(k));
    province_ = world_.World().GetKuni(9);
    province_->AddBase(castle_);
    // The node shares the castle's index and points to province 9, so the province's base list and
    // the castle's map node agree on where it stands. The links are all in place before the
    // records are relinked.
    castle_->SetNodeIndex(castle_->GetIndex());
    world_.World().GetMapNode(castle_->GetIndex())->SetKuni(province_);
    world_.World().RelinkAllRecords();
    On(1575, 6, 10);
  }
  void On(std::int32_t year, std::int32_t month, std::int32_t day) {
    world_.GameState().CurrentDate.Set(year, month, day, 0);
  }
  // Snapshot slot i dated in the year, with the player holding the provinces.
  void Snapshot(std::int32_t slot, std::int32_t year, std::vector<std::int32_t> provinces) {
    CGameState::OwnerRecord& record = world_.GameState().GetOwnerRecord(slot);
    record.date.Set(year, 3, 1, 0);
    // The other clan first gets every province, so a slot that is filled again keeps nothing of
    // its earlier holders. The listed numbers index the array unchecked and must stay below
    // kProvinces.
    for (std::int32_t k = 0; k < CGameState::kProvinces; ++k) record.clans[k] = other_;
    for (const std::int32_t k : provinces) record.clans[k] = player_;
  }

  fixtures::TestWorld world_;
  CSeiryoku* player_ = nullptr;
  CSeiryoku* other_ = nullptr;
  CKyoten* castle_ = nullptr;
  CKuni* province_ = nullptr;
};

TEST_F(PhotoMapHistoryTest, TenSnapshotsOverFifteenYearsGiveFourSnapshotPeriodsAndTheLiveMap) {
  // Filled out of date order: the periods follow the dates.
  for (std::int32_t i = 0; i < 10; ++i)
    Snapshot(9 - i, 1560 + i, i % 2 == 0 ? std::vector<std::int32_t>{3} : std::vector{3, 20, 40});
  // The oldest snapshot is 15 years back, so the picks are 0, 3, 5 and 8 in date order, that is
  // 1560, 1563, 1565 and 1568, followed by the live 1575. Pick 3 falls on an odd i, which holds 3,
  // 20 and 40.
  const std::vector<CreationPeriod> periods = BuildCreationPeriods(world_.World());
  ASSERT_EQ(periods.size(), 5u);
  const std::int32_t years[] = {1560, 1563, 1565, 1568, 1575};
  for (std::size_t j = 0; j < periods.size(); ++j) EXPECT_EQ(periods[j].date.year, years[j]) << j;
  EXPECT_EQ(periods[0].provinces, std::vector<std::int32_t>{3});
  // Province 40 is no valid record: left out.
  EXPECT_EQ(periods[1].provinces, (std::vector<std::int32_t>{3, 20}));
  EXPECT_EQ(periods[4].date.month, 6);
  EXPECT_EQ(periods[4].provinces, std::vector<std::int32_t>{9}) << "the live map's main castle";
}

TEST_F(PhotoMapHistoryTest, WithoutSnapshotsThereAreNoPeriodsAndWithoutAPlayerTheyAreEmpty) {
  EXPECT_TRUE(BuildCreationPeriods(world_.World()).empty());
  // A snapshot from the current year spans zero years, so the only period is the live one. It
  // still appears without a player corps, but with no provinces.
  Snapshot(0, 1575, {3});
  world_.GameState().PlayerGundan = nullptr;
  const std::vector<CreationPeriod> periods = BuildCreationPeriods(world_.World());
  ASSERT_EQ(periods.size(), 1u);
  EXPECT_TRUE(periods[0].provinces.empty());
}

TEST_F(PhotoMapHistoryTest, FinishedMarchesAreLabelledFortyFiveDaysAndMovingOnesWhileTheyMarch) {
  CMarchTrail* moving = world_.World().GetMarchTrail(0);
  CMarchTrail* routed = world_.World().GetMarchTrail(1);
  CMarchTrail* closed = world_.World().GetMarchTrail(2);
  // The officer leads all three trails, so the check for officer 1 below holds through the moving
  // one; officer 2 leads none.
  for (CMarchTrail* trail : {moving, routed, closed}) trail->SetLeadOfficer(&world_.Bushou(1));
  routed->SetState(2);
  routed->SetRelationToPlayer(0);
  // State 1 puts this trail in neither list, unlike state 2 with relation 0, which counts as
  // finished.
  closed->SetState(1);
  const AdvanceTrails trails = SplitAdvanceTrails(world_.World());
  EXPECT_EQ(trails.moving, std::vector<CMarchTrail*>{moving});
  EXPECT_EQ(trails.finished, std::vector<CMarchTrail*>{routed});
  EXPECT_TRUE(IsOnMovingTrail(trails, &world_.Bushou(1)));
  EXPECT_FALSE(IsOnMovingTrail(trails, &world_.Bushou(2)));

  const CGameDate& today = world_.GameState().GetCurrentDate();
  // The limit is inclusive: 45 days is still labelled and 46 is not.
  for (const auto& [age, labelled] : {std::pair{45, true}, std::pair{46, false}}) {
    CGameDate date;
    date.FromDays(today.ToDays() - age);
    routed->SetDate(date);
    EXPECT_EQ(IsRecentAdvanceTrail(*routed, today, 45), labelled) << age << " days";
  }
}

TEST_F(PhotoMapHistoryTest, ASitesNewestOwnerChangeIsDatedByItsSample) {
  CSiteHistory& history = *world_.World().GetSiteHistory(0);
  history.SetDate(world_.GameState().GetCurrentDate());
  history.SetCount(30);
  // Sample k stands for k days before the history's date, so index 0 is the newest. With one crest
  // throughout there is no change, yet the crest is still reported.
  for (std::int32_t k = 0; k < 30; ++k) *history.GetValue(k) = 28790;
  SiteOwnerChange kept = FindSiteOwnerChange(history);
  EXPECT_FALSE(kept.changed);
  EXPECT_EQ(kept.crest, 28790);

  // Held by 28791 until 20 days ago, then 28792 until 10 days ago, then 28790.
  for (std::int32_t k = 10; k < 20; ++k) *history.GetValue(k) = 28792;
  for (std::int32_t k = 20; k < 30; ++k) *history.GetValue(k) = 28791;
  // The newest run covers samples 0 to 9, and the change takes the date of its oldest sample,
  // hence 9 days ago and not 10. The earlier change between samples 20 and 19 is passed over.
  const SiteOwnerChange change = FindSiteOwnerChange(history);
  EXPECT_TRUE(change.changed);
  EXPECT_EQ(change.crest, 28790);
  EXPECT_EQ(change.date.ToDays(), world_.GameState().GetCurrentDate().ToDays() - 9);
}

}  // namespace
