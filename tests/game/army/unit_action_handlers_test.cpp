// The unit action handlers: planning pushes the march kinds, re-route periods, the mode
// change and its delay, engagements that cannot be joined, the run limit and a full stack.
#include "game/army/unit_action_handlers.h"

#include "game/core/param_table.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_node.h"
#include "lib/owinsys/system/process_log.h"
#include "tests/game/army/army_step_map_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using army_test::ArmyStepMapTest;

class UnitActionHandlersTest : public ArmyStepMapTest {
 protected:
  // A unit of clan 2 (a computer clan) on A with a plan action toward C.
  CButai* PlannedUnit(std::int32_t id, int clan) {
    CButai* unit = UnitAt(id, clan, E(a_), 1000);
    unit->Destination() = ElementRef(E(c_));
    unit->Actions().Push(1, CEntityRef(), 0);
    return unit;
  }
  // The route shortened to its last element, so that a re-plan shows.
  static void ShortenRoute(CButai& unit) {
    CMapGraphElement* last = unit.GetRoute().Last();
    unit.GetRoute().Clear();
    unit.GetRoute().Append(last);
  }
};

TEST_F(UnitActionHandlersTest, PlanningPushesAMarchOrAnOrderedMarch) {
  for (const bool ordered : {false, true}) {
    CButai* unit = PlannedUnit(5, 2);
    if (ordered) unit->SetFlags(unit->GetFlags() | CButai::kFlagOrderedMarch);
    RunButaiAction(unit->Actions(), *unit);
    EXPECT_EQ(unit->Actions().Top().GetKind(), ordered ? 3 : 2) << ordered;
    EXPECT_TRUE(unit->Actions().Top().Target().Equals(ElementRef(E(c_))));
    ASSERT_TRUE(unit->GetRoute().IsValid());
    EXPECT_NE(unit->GetRoute().First(), E(a_)) << "the element it stands on is dropped";
    EXPECT_EQ(unit->GetRoute().Last(), E(c_));
    EXPECT_FALSE(unit->HasFlags(CButai::kFlagOrderedMarch));
    unit->Reset();
  }
}

TEST_F(UnitActionHandlersTest, AMarchOnAMovingUnitReplansEveryPeriodAndOnABaseOnlyOnRequest) {
  struct Case {
    bool playerCorps;
    bool movingTarget;
    std::uint16_t counter;
    bool replanned;
  };
  const Case cases[] = {
      {false, true, 35, false}, {false, true, 36, true}, {false, true, 72, true},
      {true, true, 12, true},   {true, true, 11, false}, {false, false, 36, false},
      {false, true, 0, false},
  };
  CButai* target = UnitAt(40, 2, E(c_), 500);
  for (const Case& c : cases) {
    CButai* unit = PlannedUnit(5, c.playerCorps ? 1 : 2);
    RunButaiAction(unit->Actions(), *unit);
    ASSERT_EQ(unit->Actions().Top().GetKind(), 2);
    if (c.movingTarget) unit->Destination().SetButai(target);
    ShortenRoute(*unit);
    unit->Actions().Top().SetCounter(c.counter);
    PostStepButaiAction(unit->Actions().Top(), *unit);
    EXPECT_EQ(unit->GetRoute().Length() > 1, c.replanned)
        << c.playerCorps << " " << c.movingTarget << " " << c.counter;
    EXPECT_EQ(unit->Actions().Top().GetCounter(), c.counter + 1);
    unit->Reset();
  }
  // A base target re-plans when asked to.
  CButai* unit = PlannedUnit(5, 2);
  RunButaiAction(unit->Actions(), *unit);
  ShortenRoute(*unit);
  unit->Actions().Top().SetCounter(5);
  unit->SetFlags(unit->GetFlags() | CButai::kFlagRerouteRequested);
  PostStepButaiAction(unit->Actions().Top(), *unit);
  EXPECT_GT(unit->GetRoute().Length(), 1);
  EXPECT_FALSE(unit->HasFlags(CButai::kFlagRerouteRequested));
}

// A re-plan toward a link while the route pool has run out: with one id left the planned
// route takes it and the searches to the link's end vertices find none, so the search
// answers a cost with an empty route; with none left there is no planned route at all.
// Either way the unit keeps the route it had, and the pool reports running out once.
TEST_F(UnitActionHandlersTest, AReplanWithoutRouteIdsKeepsTheOldRouteAndIsLoggedOnce) {
  CProcessLog::Instance().Flush();  // kept lines are dropped at 500: start clear of that
  const std::size_t lines = CProcessLog::Instance().PendingCount();
  CMapGraphElement* goal = E(bcLinks_[4]);
  for (const std::size_t left : {std::size_t{1}, std::size_t{0}}) {
    CButai* unit = PlannedUnit(5, 2);
    RunButaiAction(unit->Actions(), *unit);
    ASSERT_EQ(unit->Actions().Top().GetKind(), 2);
    unit->Destination() = ElementRef(goal);
    ShortenRoute(*unit);
    const std::vector<CMapGraphElement*> kept = unit->GetRoute().Elements();
    std::vector<std::unique_ptr<CRoute>> held;
    for (;;) {
      auto route = std::make_unique<CRoute>();
      if (!route->EnsureId()) break;
      held.push_back(std::move(route));
    }
    held.resize(held.size() - left);
    if (left == 1) {
      CRoute probe;
      ASSERT_TRUE(probe.EnsureId());
      CRouteSearch::GetInstance().Setup(0, nullptr, nullptr, -1, nullptr);
      EXPECT_GT(CRouteSearch::GetInstance().FindRoute(E(a_), goal, probe), 0);
      EXPECT_TRUE(probe.IsEmpty()) << "a cost without a path";
    }
    unit->SetFlags(unit->GetFlags() | CButai::kFlagRerouteRequested);
    PostStepButaiAction(unit->Actions().Top(), *unit);
    EXPECT_EQ(unit->GetRoute().Elements(), kept) << left << " ids left";
    // With the ids back the same re-plan reaches the link.
    held.clear();
    unit->SetFlags(unit->GetFlags() | CButai::kFlagRerouteRequested);
    PostStepButaiAction(unit->Actions().Top(), *unit);
    EXPECT_EQ(unit->GetRoute().Last(), goal) << left << " ids left";
    EXPECT_GT(unit->GetRoute().Length(), 1);
    unit->Reset();
  }
  EXPECT_EQ(CProcessLog::Instance().PendingCount(), lines + 1);
}

TEST_F(UnitActionHandlersTest, TheRouteWatchReplansWhenAHostileClanStandsOnItsRoute) {
  enum class Where { Nowhere, AtGoalVertex, OnRoad };
  enum class Outcome { Kept, Replanned, SentToFallback };
  struct Case {
    Where where;
    int standingClan;
    std::uint16_t counter;
    Outcome outcome;
  };
  const Case cases[] = {
      {Where::Nowhere, 1, 36, Outcome::Kept},
      {Where::AtGoalVertex, 1, 36, Outcome::Replanned},
      {Where::AtGoalVertex, 1, 0, Outcome::Kept},
      {Where::AtGoalVertex, 1, 35, Outcome::Kept},
      {Where::AtGoalVertex, 2, 36, Outcome::Kept},
      // The only road is held: the re-plan fails and the unit falls back to its node.
      {Where::OnRoad, 1, 36, Outcome::SentToFallback},
      {Where::OnRoad, 2, 36, Outcome::Kept},
  };
  CMapGraph& graph = CMapGraph::GetInstance();
  const auto goalId = static_cast<std::uint32_t>(graph.GetNodeIndex(E(c_)));
  const auto roadId = static_cast<std::uint32_t>(world_.World().GetKaidou(kRoad)->GetIndex());
  for (const Case& c : cases) {
    CButai* unit = PlannedUnit(5, 2);
    unit->SetFlags(unit->GetFlags() | CButai::kFlagOrderedMarch | CButai::kFlagFallback);
    RunButaiAction(unit->Actions(), *unit);
    ASSERT_EQ(unit->Actions().Top().GetKind(), 3);
    // Only the last link and the goal are left, so that a re-plan shows.
    CMapGraphElement* lastLink = E(bcLinks_.back());
    unit->GetRoute().Clear();
    ASSERT_TRUE(unit->GetRoute().EnsureId());
    unit->GetRoute().Append(lastLink);
    unit->GetRoute().Append(E(c_));
    CButai* standing = UnitAt(40, c.standingClan, E(c_), 500);
    const PoolValue value = ToPoolValue(static_cast<CMapObject*>(standing));
    if (c.where == Where::AtGoalVertex) graph.Occupants().Append(value, goalId);
    if (c.where == Where::OnRoad)
      RelationCache::GetInstance().MutableRoadUnits().Append(value, roadId);
    unit->Actions().Top().SetCounter(c.counter);
    PostStepButaiAction(unit->Actions().Top(), *unit);
    const Outcome seen = unit->RequestedDestination().Equals(ElementRef(E(a_)))
                             ? Outcome::SentToFallback
                             : (unit->GetRoute().Length() > 2 ? Outcome::Replanned : Outcome::Kept);
    EXPECT_EQ(seen, c.outcome) << static_cast<int>(c.where) << " " << c.standingClan << " "
                               << c.counter;
    EXPECT_EQ(unit->Actions().Top().GetCounter(), c.counter + 1);
    graph.Occupants().ClearKey(goalId);
    RelationCache::GetInstance().MutableRoadUnits().ClearKey(roadId);
    standing->Reset();
    unit->Reset();
  }
}

TEST_F(UnitActionHandlersTest, TheModeChangeDelayFollowsLeadershipAndPlace) {
  const std::int32_t base = GetParam(ParamId::DELAY_BASE_PARAM);
  CButai* unit = UnitAt(5, 2, E(a_), 1000);
  world_.Bushou(105).tousotsu = 40;
  world_.Bushou(205).tousotsu = 60;
  const std::int32_t best = world_.Bushou(205).GetTousotsu();
  const std::int32_t atVertex = std::max(0, (base - best) * 12 / 100);
  EXPECT_EQ(CalcModeChangeDelay(*unit), atVertex);
  unit->SetCurrentElement(E(abLinks_[3]));
  EXPECT_EQ(CalcModeChangeDelay(*unit), std::max(0, (base - best) * 24 / 100));
  world_.Bushou(205).tousotsu = 127;
  SetParam(ParamId::DELAY_BASE_PARAM, 50);
  EXPECT_EQ(CalcModeChangeDelay(*unit), 0) << "high leadership waits for nothing";
  SetParam(ParamId::DELAY_BASE_PARAM, base);
}

TEST_F(UnitActionHandlersTest, AModeChangePushesTheDelayThatHoldsTheUnit) {
  CButai* unit = UnitAt(5, 2, E(a_), 1000);
  unit->SetPosture(1);
  unit->SetFlags(unit->GetFlags() | CButai::kFlagPosture2);
  ASSERT_TRUE(RunRequestedModeSwitch(*unit, false));
  EXPECT_EQ(unit->GetPosture(), 2);
  EXPECT_EQ(unit->GetPostureState(), 1);
  EXPECT_FALSE(unit->HasFlags(CButai::kFlagPosture2));
  ASSERT_EQ(unit->Actions().Top().GetKind(), 8);
  const std::int32_t delay = CalcModeChangeDelay(*unit);
  std::int32_t steps = 0;
  while (unit->Actions().Top().GetKind() == 8 && steps < 100) {
    RunButaiActionStack(*unit);
    ++steps;
  }
  // Counter 0 sets the delay after the first run; the action pops on the run whose counter
  // has reached it.
  EXPECT_EQ(unit->GetRestValue(), delay);
  EXPECT_EQ(steps, std::max(delay, 1) + 1);
}

// A mode switch that finds the unit's present mode has not acted: a besieger in siege mode
// standing at a hostile base goes on from its plan to the assault of that base.
TEST_F(UnitActionHandlersTest, ABesiegerWhoseModeStaysSiegeGoesOnToItsAssault) {
  CKyoten* enemyBase = world_.PlaceKyoten(30, &Clan(2));
  enemyBase->SetNodeIndex(12);
  world_.World().GetMapNode(12)->SetOccupantKyoten(enemyBase);
  ASSERT_EQ(E(c_)->GetKyoten(), enemyBase);
  CButai* unit = UnitAt(5, 1, E(c_), 1000);
  unit->SetPosture(2);
  unit->SetFlags(unit->GetFlags() | CButai::kFlagPosture2);
  EXPECT_FALSE(RunRequestedModeSwitch(*unit, false));
  EXPECT_FALSE(unit->HasFlags(CButai::kFlagPosture2)) << "the request is consumed";
  EXPECT_NE(unit->Actions().Top().GetKind(), 8) << "no delay without a change";

  unit->SetFlags(unit->GetFlags() | CButai::kFlagPosture2);
  unit->Actions().Push(1, CEntityRef(), 0);
  unit->Actions().Top().SetCounter(1);
  RunButaiAction(unit->Actions(), *unit);
  ASSERT_EQ(unit->Actions().Top().GetKind(), 6);
  EXPECT_EQ(unit->Actions().Top().Target().GetKyotenRaw(), enemyBase);
}

TEST_F(UnitActionHandlersTest, AnEngagementTheUnitCannotJoinEndsTheEngageActionAtOnce) {
  CButai* unit = UnitAt(5, 1, E(a_), 1000);
  CButai* enemy = UnitAt(6, 2, E(a_), 1000);
  CButai* third = UnitAt(7, 3, E(a_), 1000);
  CKaisen* kaisen = GetKaisenManager().CreateKaisen();
  kaisen->AddParticipant(enemy);
  kaisen->AddParticipant(third);
  CEntityRef target;
  target.SetButai(enemy);
  unit->HostileContacts().push_back(enemy);
  unit->Actions().Push(4, target, 0);
  // Clan 3 is clan 1's ally: the unit is hostile to one side only and may join.
  ASSERT_TRUE(kaisen->CanJoin(unit));
  RunButaiAction(unit->Actions(), *unit);
  EXPECT_EQ(unit->Actions().Top().GetKind(), 4);
  // Without the alliance it is hostile to both sides and cannot.
  Clan(3).SetDoumeiMonths(&Clan(1), 0);
  Clan(1).SetDoumeiMonths(&Clan(3), 0);
  RelationCache::GetInstance().MarkPairsStale();
  ASSERT_FALSE(kaisen->CanJoin(unit));
  unit->SetFlags(unit->GetFlags() | CButai::kFlagEngaging);
  RunButaiAction(unit->Actions(), *unit);
  EXPECT_EQ(unit->Actions().Top().GetKind(), 0);
  EXPECT_FALSE(unit->HasFlags(CButai::kFlagEngaging));
}

TEST_F(UnitActionHandlersTest, RunsStopAtSixteenAndAFailedPlanKeepsTheOldRoute) {
  CButai* unit = UnitAt(5, 2, E(a_), 1000);
  // The destination names a unit no longer on the map: no plan succeeds, the old route is
  // kept and the march that plan pushes is invalid at once, so the two alternate.
  CButai* gone = UnitAt(6, 2, E(c_), 1000);
  world_.SetInactive(gone);
  unit->Destination().SetButai(gone);
  ASSERT_TRUE(unit->GetRoute().EnsureId());
  unit->GetRoute().Append(E(abLinks_[0]));
  unit->GetRoute().Append(E(abLinks_[1]));
  unit->Actions().Push(1, CEntityRef(), 0);
  EXPECT_EQ(RunButaiActionStack(*unit), kMaxActionRunsPerStep);
  EXPECT_EQ(unit->GetRoute().Length(), 2);
  EXPECT_EQ(unit->GetRoute().First(), E(abLinks_[0]));
}

TEST_F(UnitActionHandlersTest, APushOntoAFullStackIsRefused) {
  CButai* unit = UnitAt(5, 2, E(a_), 1000);
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(unit->Actions().Push(9, CEntityRef(), 0));
  unit->SetFlags(unit->GetFlags() | CButai::kFlagPosture0);
  unit->SetPosture(1);
  EXPECT_TRUE(RunRequestedModeSwitch(*unit, false));
  EXPECT_EQ(unit->GetPosture(), 0);
  EXPECT_EQ(unit->Actions().GetTopIndex(), 7);
  EXPECT_EQ(unit->Actions().Top().GetKind(), 9);
}

TEST_F(UnitActionHandlersTest, KindsBeyondNineResetTheStack) {
  CButai* unit = UnitAt(5, 2, E(a_), 1000);
  unit->Actions().Push(2, ElementRef(E(c_)), 3);
  unit->Actions().Push(12, CEntityRef(), 0);
  RunButaiAction(unit->Actions(), *unit);
  EXPECT_EQ(unit->Actions().GetTopIndex(), 0);
}

TEST_F(UnitActionHandlersTest, SiegeHostilityLetsABaseStandForItself) {
  CButai* unit = UnitAt(5, 1, E(a_), 1000);
  CKyoten* enemyBase = world_.PlaceKyoten(30, &Clan(2));
  CKyoten* allyBase = world_.PlaceKyoten(31, &Clan(3));
  EXPECT_TRUE(IsSiegeHostile(unit, enemyBase));
  EXPECT_FALSE(IsSiegeHostile(unit, allyBase));
  EXPECT_FALSE(IsSiegeHostile(unit, unit));
  world_.SetInactive(enemyBase);
  EXPECT_FALSE(IsSiegeHostile(unit, enemyBase));
}

}  // namespace
