// March trails and site histories: attaching, record reuse, officers joining and leaving,
// and closing.
#include "game/world/turn/march_trails.h"

#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/site_history.h"
#include "game/world/turn/game_state.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class MarchTrailTest : public ::testing::Test {
 protected:
  MarchTrailTest() {
    world_.StartGame(CGameDate().Set(1565, 8, 12, 4));
    world_.MakeSeiryokuValid(&world_.Seiryoku(1));
  }

  // An active unit of clan 1 at a position led by the given officers.
  CButai* Unit(std::int32_t id, std::vector<std::int32_t> officers) {
    CButai* unit = world_.PlaceButai(id, &world_.Seiryoku(1));
    for (std::int32_t officer : officers) unit->Officers().push_back(&world_.Bushou(officer));
    unit->SetPosition({100 + id, 200});
    return unit;
  }
  CMarchTrail* Trail(std::int32_t id) { return world_.World().GetMarchTrail(id); }
  CBushou* Officer(std::int32_t id) { return &world_.Bushou(id); }

  fixtures::TestWorld world_;
};

TEST_F(MarchTrailTest, ANewUnitStartsATrailWithItsOfficersAndPosition) {
  CButai* unit = Unit(3, {1, 2, 3, 4});
  AttachMarchTrail(unit);
  CMarchTrail* trail = unit->GetMarchTrail();
  ASSERT_EQ(trail, Trail(0));
  EXPECT_EQ(trail->GetOfficer(0), Officer(1));
  EXPECT_EQ(trail->GetOfficer(2), Officer(3));
  EXPECT_EQ(trail->GetState(), 0);
  EXPECT_EQ(trail->GetRelationToPlayer(), 2) << "no player clan";
  EXPECT_EQ(trail->GetCount(), 1);
  EXPECT_EQ(trail->GetPoint(0)->x, 103);
  EXPECT_EQ(trail->GetDate().day, 12);

  CButai* leaderless = Unit(4, {});
  AttachMarchTrail(leaderless);
  EXPECT_EQ(leaderless->GetMarchTrail(), nullptr);
}

TEST_F(MarchTrailTest, TheLastEndedTrailIsReusedAndRunningOnesNever) {
  for (std::int32_t id = 0; id < 256; ++id) {
    Trail(id)->SetOfficer(0, Officer(9));
    Trail(id)->SetState(0);
  }
  CButai* unit = Unit(3, {1});
  AttachMarchTrail(unit);
  EXPECT_EQ(unit->GetMarchTrail(), nullptr) << "every trail running";
  Trail(10)->SetState(2);
  Trail(200)->SetState(2);
  Trail(30)->SetState(1);
  AttachMarchTrail(unit);
  EXPECT_EQ(unit->GetMarchTrail(), Trail(200));
}

TEST_F(MarchTrailTest, OfficersJoinFreeSlotsAndLeaveWithoutGaps) {
  CButai* unit = Unit(3, {1});
  AttachMarchTrail(unit);
  CMarchTrail* trail = unit->GetMarchTrail();
  for (std::int32_t officer : {2, 3, 4}) AddBushouToMarchTrail(Officer(officer), unit);
  EXPECT_EQ(trail->GetOfficer(1), Officer(2));
  EXPECT_EQ(trail->GetOfficer(2), Officer(3)) << "a fourth is not recorded";

  RemoveBushouFromMarchTrail(Officer(1), unit);
  EXPECT_EQ(trail->GetOfficer(0), Officer(2));
  EXPECT_EQ(trail->GetOfficer(1), Officer(3));
  EXPECT_EQ(trail->GetOfficer(2), nullptr);
  RemoveBushouFromMarchTrail(Officer(3), unit);
  EXPECT_EQ(trail->GetOfficer(1), nullptr);
  EXPECT_EQ(trail->GetState(), 0);

  unit->SetPosition({7, 8});
  RemoveBushouFromMarchTrail(Officer(2), unit);
  EXPECT_EQ(trail->GetState(), 2) << "the last officer ends the trail";
  EXPECT_EQ(trail->GetCount(), 2);
  EXPECT_EQ(trail->GetPoint(0)->x, 7);
  EXPECT_EQ(trail->GetPoint(1)->x, 103);
  EXPECT_EQ(unit->GetMarchTrail(), nullptr);
}

TEST_F(MarchTrailTest, ClosingAFullTrailKeepsOneHundredAndEightyPoints) {
  CButai* unit = Unit(3, {1});
  AttachMarchTrail(unit);
  CMarchTrail* trail = unit->GetMarchTrail();
  trail->SetCount(180);
  for (std::int32_t i = 0; i < 180; ++i) *trail->GetPoint(i) = {i, i};
  unit->SetPosition({-1, -1});
  CloseMarchTrail(unit, true);
  EXPECT_EQ(trail->GetCount(), 180);
  EXPECT_EQ(trail->GetPoint(0)->x, -1);
  EXPECT_EQ(trail->GetPoint(1)->x, 0);
  EXPECT_EQ(trail->GetPoint(179)->x, 178) << "the oldest point dropped";
  EXPECT_EQ(trail->GetState(), 1);

  // Without its own pointer the unit's trail is found by its commander.
  CButai* other = Unit(5, {6});
  AttachMarchTrail(other);
  CMarchTrail* second = other->GetMarchTrail();
  other->SetMarchTrail(nullptr);
  CloseMarchTrail(other, false);
  EXPECT_EQ(second->GetState(), 2);
}

// A unit left without officers has no commander for a trail to list: closing it ends no
// other unit's running trail, though that trail has free slots.
TEST_F(MarchTrailTest, AUnitWithoutACommanderClosesNoOtherUnitsTrail) {
  CButai* marching = Unit(3, {1});
  AttachMarchTrail(marching);
  CMarchTrail* trail = marching->GetMarchTrail();
  ASSERT_NE(trail, nullptr);
  CButai* emptied = Unit(4, {});
  CloseMarchTrail(emptied, true);
  RemoveBushouFromMarchTrail(nullptr, emptied);
  AddBushouToMarchTrail(Officer(2), emptied);
  EXPECT_EQ(trail->GetState(), 0);
  EXPECT_EQ(trail->GetOfficer(1), nullptr);
  EXPECT_EQ(marching->GetMarchTrail(), trail);
}

TEST_F(MarchTrailTest, AnOfficerLeavesEveryTrail) {
  Trail(4)->SetOfficer(0, Officer(1));
  Trail(4)->SetOfficer(1, Officer(2));
  Trail(4)->SetOfficer(2, Officer(3));
  Trail(9)->SetOfficer(0, Officer(1));
  RemoveBushouFromTrails(Officer(1));
  EXPECT_EQ(Trail(4)->GetOfficer(0), Officer(2));
  EXPECT_EQ(Trail(4)->GetOfficer(1), Officer(3));
  EXPECT_EQ(Trail(4)->GetOfficer(2), nullptr);
  EXPECT_FALSE(Trail(9)->IsValid());
  EXPECT_EQ(Trail(9)->GetState(), 2) << "a trail left without officers is closed";

  // The unit of a trail that ended so holds none: the record may be taken for another.
  CButai* unit = Unit(3, {5});
  AttachMarchTrail(unit);
  CMarchTrail* own = unit->GetMarchTrail();
  ASSERT_NE(own, nullptr);
  RemoveBushouFromTrails(Officer(5));
  EXPECT_EQ(own->GetState(), 2);
  EXPECT_EQ(unit->GetMarchTrail(), nullptr);
}

// A save does not carry a unit's link to its trail: a load finds the running trail that lists
// one of its officers, and none for a unit whose trail has ended, however many ended trails
// still list its officers.
TEST_F(MarchTrailTest, ALoadLinksEachUnitToTheRunningTrailOfItsOfficers) {
  CButai* first = Unit(3, {1});
  AttachMarchTrail(first);
  CloseMarchTrail(first, true);
  CButai* second = Unit(4, {2});
  AttachMarchTrail(second);
  CButai* third = Unit(5, {3});
  AttachMarchTrail(third);
  // The first unit's commander joins the third unit behind its own; the first goes on under
  // another officer, without a trail.
  third->Officers().push_back(Officer(1));
  first->Officers().clear();
  first->Officers().push_back(Officer(6));
  CMarchTrail* secondTrail = second->GetMarchTrail();
  CMarchTrail* thirdTrail = third->GetMarchTrail();
  ASSERT_NE(secondTrail, nullptr);
  ASSERT_NE(thirdTrail, nullptr);
  for (CButai* unit : {first, second, third}) unit->SetMarchTrail(nullptr);

  RelinkMarchTrails();
  EXPECT_EQ(first->GetMarchTrail(), nullptr);
  EXPECT_EQ(second->GetMarchTrail(), secondTrail);
  EXPECT_EQ(third->GetMarchTrail(), thirdTrail);
}

TEST_F(MarchTrailTest, ABaseSiteStartsItsHistoryWithItsHoldersCrest) {
  CKyoten* base = world_.PlaceKyoten(12, &world_.Seiryoku(1));
  AttachSiteHistory(base);
  CSiteHistory* history = base->GetSiteHistory();
  if (history == nullptr) GTEST_SKIP() << "the base has no network vertex in this world";
  EXPECT_EQ(history->GetCount(), 1);
  EXPECT_EQ(*history->GetValue(0), world_.Seiryoku(1).GetKamonPictureId(0));
  EXPECT_EQ(history->GetDate().month, 8);
}

TEST_F(MarchTrailTest, ClosingASiteHistoryAddsTheNewHolderUnlessItEnds) {
  fixtures::MapDouble map(world_);
  world_.MakeSeiryokuValid(&world_.Seiryoku(2));
  CKyoten* base = world_.PlaceKyoten(12, &world_.Seiryoku(1));
  base->SetNodeIndex(40);
  map.AddVertex(40, {0, 0});
  AttachSiteHistory(base);
  CSiteHistory* history = base->GetSiteHistory();
  ASSERT_NE(history, nullptr);
  world_.GameState().SetCurrentDate(CGameDate().Set(1565, 9, 3, 0));

  // The base changed hands: the new holder's crest comes first.
  world_.SetMapObjectSeiryoku(base, &world_.Seiryoku(2));
  CloseSiteHistory(base, false);
  EXPECT_EQ(base->GetSiteHistory(), nullptr);
  EXPECT_EQ(history->GetCount(), 2);
  EXPECT_EQ(*history->GetValue(0), world_.Seiryoku(2).GetKamonPictureId(0));
  EXPECT_EQ(*history->GetValue(1), world_.Seiryoku(1).GetKamonPictureId(0));
  EXPECT_EQ(history->GetDate().month, 9);

  // A base that lost its pointer finds the history of its vertex; closing adds nothing.
  CloseSiteHistory(base, true);
  EXPECT_EQ(history->GetCount(), 2);

  // A full history keeps 180 values, the oldest dropped.
  history->SetCount(CSiteHistory::kValueCount);
  *history->GetValue(CSiteHistory::kValueCount - 1) = 777;
  CloseSiteHistory(base, false);
  EXPECT_EQ(history->GetCount(), CSiteHistory::kValueCount);
  EXPECT_NE(*history->GetValue(CSiteHistory::kValueCount - 1), 777);
}

}  // namespace
