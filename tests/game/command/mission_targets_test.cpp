// The scouting and patrol targets, the trip days by provinces, the idle officers a corps can
// send and the castle sites of a corps.
#include "game/command/mission_targets.h"

#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "game/command/domestic/chikujou_order.h"
#include "game/command/domestic/chikujou_sites.h"
#include "game/command/military/chousa_orders.h"
#include "tests/game/command/military/survey_map_harness.h"

#include <algorithm>

namespace {

// Adds to the shared map a double of the base rules, through which a test can put a base in an
// engagement or make an officer unavailable.
class MissionTargetsTest : public survey_map_harness::SurveyMapTest {
 protected:
  // Asks twice, with and without a list, because callers may want only the number; the two answers
  // must agree. The ids come back in list order, so the tests check the order as well.
  std::vector<std::int32_t> Targets(const CSeiryoku* clan, bool scouting) {
    GameList<CKyoten*> list;
    const std::int32_t n = ListMissionTargets(clan, scouting, &list);
    EXPECT_EQ(n, ListMissionTargets(clan, scouting, nullptr));
    std::vector<std::int32_t> ids;
    for (const CKyoten* base : list) ids.push_back(base->GetIndex());
    return ids;
  }
  std::vector<std::int32_t> Sites() {
    GameList<CMapGraphElement*> out, a, b, c, d;
    ListChikujouSites(lordCorps_, out, a, b, c, d);
    std::vector<std::int32_t> nodes;
    for (const CMapGraphElement* point : out) nodes.push_back(point->GetNodeIndex());
    return nodes;
  }

  fixtures::KyotenRuleServicesDouble ruleServices_;
};

TEST_F(MissionTargetsTest, ScoutingOffersForeignUnscoutedBasesAndPatrolOwnUnpatrolledOnes) {
  EXPECT_EQ(Targets(player_, true), (std::vector<std::int32_t>{23, 24, 25}));
  EXPECT_EQ(Targets(player_, false), (std::vector<std::int32_t>{20, 21, 22}));
  // Marks 24 as scouted and 21 as patrolled, one in each list, so each listing loses exactly one
  // base.
  Base(4)->SetFlag(kKyotenScoutedBit, 1);
  Base(1)->SetFlag(kKyotenPatrolledBit, 1);
  Base(2)->SetFlag(kKyotenScoutedBit, 1);  // the other mark changes nothing
  EXPECT_EQ(Targets(player_, true), (std::vector<std::int32_t>{23, 25}));
  EXPECT_EQ(Targets(player_, false), (std::vector<std::int32_t>{20, 22}));
}

TEST_F(MissionTargetsTest, ABaseAlreadyTargetedByARunningOrderOfTheClanIsNotOfferedAgain) {
  auto* scouting = static_cast<CMeireiTeisatsu*>(CreateAndRegisterMeirei(CMeireiTeisatsu::kKind));
  ChousaArgs args;
  args.target = Base(5);
  args.officers.push_back(leader_);
  // The order must be set up before the checks, since its target is what they look for. A match
  // needs the clan, the kind of order and the base together; changing one of them finds nothing.
  ASSERT_TRUE(scouting->Setup(args));
  EXPECT_TRUE(HasMeireiOnKyoten(player_, CMeireiTeisatsu::kKind, Base(5)));
  EXPECT_FALSE(HasMeireiOnKyoten(rival_, CMeireiTeisatsu::kKind, Base(5)));
  EXPECT_FALSE(HasMeireiOnKyoten(player_, CMeireiJunsatsu::kKind, Base(5)));
  EXPECT_EQ(Targets(player_, true), (std::vector<std::int32_t>{23, 24}));
  // A scouting order on a foreign base takes nothing from the patrol list.
  EXPECT_EQ(Targets(player_, false), (std::vector<std::int32_t>{20, 21, 22}));
}

TEST_F(MissionTargetsTest, TripDaysGrowWithTheDistanceBetweenProvinces) {
  CKuni* target = world_.World().GetKuni(10);
  CKuni* neighbour = world_.World().GetKuni(11);
  CKuni* grouped = world_.World().GetKuni(12);
  CKuni* adjacentRegion = world_.World().GetKuni(13);
  CKuni* far = world_.World().GetKuni(14);
  CChihou* home = world_.World().GetChihou(1);
  CChihou* next = world_.World().GetChihou(2);
  CChihou* away = world_.World().GetChihou(3);
  target->SetChihou(home);
  neighbour->SetChihou(home);
  grouped->SetChihou(home);
  adjacentRegion->SetChihou(next);
  far->SetChihou(away);
  // Only the second region is entered beside the home region, so its province is 90 days away,
  // while the third region's province falls to the longest trip, 120.
  home->Regions().push_back(next);
  target->Neighbours().push_back(neighbour);
  // This province is in the same region but is tied to the target by an adjacency entry and not as
  // a neighbour, which makes 60 days instead of 30.
  target->Adjacency().push_back({grouped, 1});
  struct Case {
    CKuni* from;
    std::int32_t days;
  };
  for (const Case& c : {Case{target, 30}, Case{neighbour, 30}, Case{grouped, 60},
                        Case{adjacentRegion, 90}, Case{far, 120}, Case{nullptr, 120}}) {
    EXPECT_EQ(ClassifyTripDays(target, c.from), c.days);
  }
  // GetChousaDays reads the provinces of the target and of the officer's place.
  EXPECT_EQ(GetChousaDays(player_, Base(4), leader_), 30);
  // A null target gives 0 days, whereas a null province above gives the longest trip.
  EXPECT_EQ(GetChousaDays(player_, nullptr, leader_), 0);
}

TEST_F(MissionTargetsTest, IdleOfficersCountOnlyAtBasesThatCanTakeACommand) {
  EXPECT_EQ(CountIdleBushouOfGundan(lordCorps_, nullptr, 0), 1);
  GameList<CBushou*> list;
  // The base asked about belongs to the other clan. It only marks the place to search around; the
  // officers come from the corps.
  EXPECT_EQ(CountIdleBushouNear(lordCorps_, Base(4), &list, 0), 1);
  EXPECT_EQ(list.front(), leader_);
  EXPECT_EQ(CountIdleBushouNear(lordCorps_, nullptr, nullptr, 0), 0);
  EXPECT_EQ(CountIdleBushouNear(rivalCorps_, base_, nullptr, 0), 1);  // its leader at 23
  EXPECT_EQ(CountIdleBushouNear(otherCorps_, base_, nullptr, 0), 0);  // no base at all
  // The corps has other bases, but its one idle officer lives in this one, so closing it brings
  // the count to 0.
  ruleServices_.kaisenBases.insert(base_);  // a base in an engagement takes no command
  EXPECT_EQ(CountIdleBushouOfGundan(lordCorps_, nullptr, 0), 0);
}

TEST_F(MissionTargetsTest, OnlyTheFreePointFarFromEveryBaseIsACastleSite) {
  // The chain's points lie within 1,000 of a base; the far point is clear.
  EXPECT_EQ(Sites(), (std::vector<std::int32_t>{kFarNode}));
  GameList<CMapGraphElement*> out, a, b, c, d;
  EXPECT_EQ(ListChikujouSites(lordCorps_, out, a, b, c, d), 1);
  EXPECT_EQ(a.size(), 7u);  // every point of the province, each once
  EXPECT_EQ(c.size(), 1u);
  // The lists still hold the results of the call before. A null corps must empty them too, or a
  // caller would read old points.
  EXPECT_EQ(ListChikujouSites(nullptr, out, a, b, c, d), 0);
  EXPECT_TRUE(a.empty());
}

TEST_F(MissionTargetsTest, ASiteWithoutIdleOfficersNearbyIsNotOffered) {
  // He is the only idle officer of the corps, so the far point loses its last candidate although
  // it is still free.
  ruleServices_.unavailable.insert(leader_);
  EXPECT_TRUE(Sites().empty());
}

TEST_F(MissionTargetsTest, ASiteARunningCastleOrderAimsAtIsNotOfferedTwice) {
  params_.Set(ParamId::CHIKUJOU_COST, 100);
  auto* order = static_cast<CMeireiChikujou*>(CreateAndRegisterMeirei(CMeireiChikujou::kKind));
  ChikujouArgs args;
  // Point 6 is the far place, because the harness adds the six base places first, as points 0 to
  // 5.
  args.site = Point(6);
  args.officers.push_back(leader_);
  ASSERT_TRUE(order->Setup(args));
  // The running order already counts as a castle beside the six bases, so it uses up room under
  // the world's limit.
  EXPECT_EQ(CountCastles(), kBases + 1);
  EXPECT_TRUE(Sites().empty());
}

TEST_F(MissionTargetsTest, NoSiteIsOfferedOnceTheWorldHoldsTheMostCastles) {
  // The count is taken anew on each turn and stops one short of the limit, where the site must
  // still be offered. Ids start at 100 to leave 99 free for the base that reaches the limit.
  for (std::int32_t id = 100; CountCastles() < kMaxCastles - 1; ++id)
    world_.PlaceKyoten(id, rival_, false);
  EXPECT_EQ(Sites(), (std::vector<std::int32_t>{kFarNode}));
  world_.PlaceKyoten(99, rival_, false);
  EXPECT_EQ(CountCastles(), kMaxCastles);
  EXPECT_TRUE(Sites().empty());
}

// Lives outside the test because the value source below is a lambda without captures and can read
// only such a variable.
std::int32_t gMissionTestSiteValue = 0;

TEST_F(MissionTargetsTest, ASiteIsRatedInBandsOfTheRenderersValue) {
  params_.Set(ParamId::NAISEI_H07_CHIKUJOU_HYOUKA_MID, 60)
      .Set(ParamId::NAISEI_H07_CHIKUJOU_HYOUKA_HI, 90);
  EXPECT_EQ(RateChikujouSite(Point(6)), 0);  // no renderer
  // The source outlives the test unless it is replaced, so the one before is kept and put back at
  // the end.
  const ChikujouSiteValueSource previous =
      SetChikujouSiteValueSource([](std::int32_t, std::int32_t& value) {
        value = gMissionTestSiteValue;
        return true;
      });
  struct Case {
    std::int32_t value, band;
  };
  // Both edges belong to the higher band: 59 is in band 1 and 60 in band 2, 89 in band 2 and 90 in
  // band 3. Zero has a band of its own, and a negative value lands in band 3, not at the bottom.
  for (const Case& c :
       {Case{0, 0}, Case{1, 1}, Case{59, 1}, Case{60, 2}, Case{89, 2}, Case{90, 3}, Case{-5, 3}}) {
    gMissionTestSiteValue = c.value;
    EXPECT_EQ(RateChikujouSite(Point(6)), c.band) << c.value;
  }
  EXPECT_EQ(RateChikujouSite(nullptr), 0);
  SetChikujouSiteValueSource(previous);
}

}  // namespace
