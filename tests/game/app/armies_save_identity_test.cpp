// A save of the demo game whose armies stand together at a node or fight, loaded and saved
// again at once, gives the same bytes (the header's save time and slot aside): a node whose
// units changed mode keeps its lead unit, a node whose units ranked anew between two of its
// arrangements is arranged by the unit step as a load arranges it, and an engagement one of
// whose units was destroyed names that unit no more, in the save and in the loaded game; a
// frame of the month-start turn ends arranging every node as the unit step does; a marching
// unit's route is what a load of its save reads back, so that a save changes nothing a game
// plays on with.
#include "game/headless_game.h"

#include "tests/game/app/headless_scenario_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fixtures/world/checks/reference_check.h"
#include "fixtures/world/checks/save_anatomy.h"
#include "fixtures/world/checks/world_consistency.h"
#include "fixtures/world/map/map_data_files.h"
#include "game/ai/think/think_shared.h"
#include "game/army/ai_think_queue.h"
#include "game/army/butai.h"
#include "game/army/butai_create.h"
#include "game/army/butai_step_driver.h"
#include "game/army/officer_fates.h"
#include "game/army/route_pool.h"
#include "game/army/route_search.h"
#include "game/army/unit_encounter.h"
#include "game/army/unit_mode.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_graph.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/month_turn.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace {

// The demo game on the playable world's minimal map.
class ArmiesSaveIdentityTest : public HeadlessScenarioTest {
 protected:
  void SetUp() override {
    HeadlessScenarioTest::SetUp();
    const std::vector<std::uint8_t> map = fixtures::MinimalMapGraph().Build();
    ASSERT_TRUE(CMapGraph::GetInstance().BuildFromData(map.data(), map.size()));
  }
  void TearDown() override {
    HeadlessScenarioTest::TearDown();
    CMapGraph::GetInstance().Release();
  }
  // The first base of the clan with at least two residents.
  static CKyoten* BaseWithTwoResidents(std::int32_t clanId) {
    for (CKyoten* base : GetWorld()->GetKyotenList()) {
      const CSeiryoku* clan = base->GetSeiryoku();
      if (clan != nullptr && clan->GetIndex() == clanId && base->GetResidents().size() >= 2)
        return base;
    }
    return nullptr;
  }
  // A unit of the base's first resident marching out, standing at the base's node.
  static CButai* MarchOut(CKyoten* base) {
    CEntityRef here;
    here.SetKyoten(base);
    return DispatchButaiFromKyoten({base->GetResidents().front()}, base, 100, 0, 0,
                                   GetParam(ParamId::BUTAI_CARRY_FOOD_PARAM), here, false, true,
                                   true);
  }
  // Two units of the base's residents marching out, standing at its node: the one that
  // leads the node and the one that follows.
  static void MarchOutTwo(CKyoten* base, CButai*& lead, CButai*& follower) {
    ASSERT_NE(base, nullptr);
    CButai* first = MarchOut(base);
    CButai* second = MarchOut(base);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(first->GetCurrentElement(), second->GetCurrentElement());
    ASSERT_NE(first->HasFlags(CButai::kFlagGroupHead), second->HasFlags(CButai::kFlagGroupHead));
    lead = first->HasFlags(CButai::kFlagGroupHead) ? first : second;
    follower = lead == first ? second : first;
  }
  // The demo game started with a base of the hostile clan and two units of a base of the
  // player's clan marching out (the one that leads their node and the one that follows).
  static void StartWithTwoUnitsAndAHostileBase(CHeadlessGame& game, CKyoten*& hostile,
                                               CButai*& lead, CButai*& follower) {
    ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
    hostile = BaseWithTwoResidents(fixtures::kPlayableClanHostile);
    ASSERT_NE(hostile, nullptr);
    MarchOutTwo(BaseWithTwoResidents(fixtures::kPlayableClanPlayer), lead, follower);
  }
  // Saves into slot 1, loads it, saves into slot 2: the loaded engagements name no gone
  // object (the demo world's other references are not this test's concern), and the loaded
  // world and the second save are as the game was.
  void ExpectTheRoundTripIsAnIdentity(CHeadlessGame& game) {
    const fixtures::WorldBodyImage played = fixtures::CaptureWorldBody();
    ASSERT_TRUE(game.SaveSlot(1)) << game.GetError();
    ASSERT_TRUE(game.StartFromSave(1)) << game.GetError();
    std::vector<std::string> broken;
    for (const std::string& line : fixtures::FindBrokenReferences())
      if (line.rfind("engagements", 0) == 0) broken.push_back(line);
    EXPECT_EQ(broken, std::vector<std::string>{}) << "after the load";
    EXPECT_EQ(fixtures::DescribeBodyDifferences(played, fixtures::CaptureWorldBody()),
              std::vector<std::string>{});
    ASSERT_TRUE(game.SaveSlot(2)) << game.GetError();
    ExpectSlotsOneAndTwoAlike();
  }
};

TEST_F(ArmiesSaveIdentityTest, TheLeadUnitOfANodeWhoseLeadChangedModeComesBackAsSaved) {
  CHeadlessGame game;
  ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
  CButai* lead = nullptr;
  CButai* follower = nullptr;
  ASSERT_NO_FATAL_FAILURE(
      MarchOutTwo(BaseWithTwoResidents(fixtures::kPlayableClanPlayer), lead, follower));

  // The march mode ranks a unit below the others of its node: the lead takes it, or while
  // both march the other unit leaves it.
  ASSERT_EQ(lead->GetPosture(), follower->GetPosture());
  const bool marching = lead->GetPosture() == kModeMarch;
  CButai* changed = marching ? follower : lead;
  changed->SetFlags(changed->GetFlags() |
                    (marching ? CButai::kFlagPosture0 : CButai::kFlagPosture1));
  ASSERT_TRUE(UpdateMoveMode(*changed, false));
  EXPECT_TRUE(follower->HasFlags(CButai::kFlagGroupHead));
  EXPECT_FALSE(lead->HasFlags(CButai::kFlagGroupHead));

  ExpectTheRoundTripIsAnIdentity(game);
}

// A change that ranks a unit above its node's lead unit without arranging the node (here a
// goal) is caught up by the next unit step, which arranges every node as a load does; the
// load gives every unit the group lead the step left it.
TEST_F(ArmiesSaveIdentityTest, TheUnitStepArrangesANodeWhoseUnitsRankedAnewAsALoadDoes) {
  CHeadlessGame game;
  CKyoten* hostile = nullptr;
  CButai* lead = nullptr;
  CButai* follower = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartWithTwoUnitsAndAHostileBase(game, hostile, lead, follower));
  ASSERT_FALSE(IsActiveMapObject(follower->UnitGoal().GetMapObject()));

  CEntityRef goal;
  goal.SetKyoten(hostile);
  follower->SetGoal(goal);
  ASSERT_TRUE(lead->HasFlags(CButai::kFlagGroupHead)) << "the goal arranged the node itself";
  UpdateButaiStep();
  ASSERT_EQ(follower->GetCurrentElement(), lead->GetCurrentElement());
  EXPECT_TRUE(follower->HasFlags(CButai::kFlagGroupHead));
  EXPECT_FALSE(lead->HasFlags(CButai::kFlagGroupHead));
  ASSERT_EQ(lead->GetGroupLink(), follower);

  const std::int32_t leadId = lead->GetIndex();
  const std::int32_t followerId = follower->GetIndex();
  ExpectTheRoundTripIsAnIdentity(game);
  // The group leads the step left, which the AI reads before the next step, come back too.
  EXPECT_EQ(GetWorld()->GetButai(leadId)->GetGroupLink(), GetWorld()->GetButai(followerId));
  EXPECT_EQ(GetWorld()->GetButai(followerId)->GetGroupLink(), GetWorld()->GetButai(followerId));
}

// A month-start turn whose step (the third, which every turn runs) gives a unit a goal and
// then waits for the next frame.
CButai* gRankedAnew = nullptr;
CEntityRef gNewGoal;
bool NoMonthStep(MonthTurn&) { return true; }
bool SetGoalAndWait(MonthTurn&) {
  gRankedAnew->SetGoal(gNewGoal);
  return false;
}
constexpr MonthTurn::StepTable MakeGoalSettingTurn() {
  MonthTurn::StepTable steps{};
  for (MonthStepFn& step : steps) step = NoMonthStep;
  steps[2] = SetGoalAndWait;
  return steps;
}
constexpr MonthTurn::StepTable kGoalSettingTurn = MakeGoalSettingTurn();

// The month-start turn changes what ranks the units at a node (hostility as pacts run out,
// goals, contacts) after the month's last unit step, and the game may be saved between two
// of its frames and in the command phase after it: each frame of the turn ends arranging
// every node as a load does.
TEST_F(ArmiesSaveIdentityTest, AFrameOfTheMonthTurnArrangesANodeWhoseUnitsRankedAnewAsALoadDoes) {
  CHeadlessGame game;
  CKyoten* hostile = nullptr;
  CButai* lead = nullptr;
  CButai* follower = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartWithTwoUnitsAndAHostileBase(game, hostile, lead, follower));

  gRankedAnew = follower;
  gNewGoal.SetKyoten(hostile);
  MonthTurn turn(kGoalSettingTurn);
  turn.Run();
  ASSERT_EQ(turn.step, 2) << "the step waits for the next frame";
  ASSERT_EQ(follower->UnitGoal().GetMapObject(), hostile);
  EXPECT_TRUE(follower->HasFlags(CButai::kFlagGroupHead));
  EXPECT_FALSE(lead->HasFlags(CButai::kFlagGroupHead));
  EXPECT_EQ(lead->GetGroupLink(), follower);

  ExpectTheRoundTripIsAnIdentity(game);
}

// A unit of the hostile clan marches from Kurobe to the node of Isawa round the ring, four
// vertex hops (the road between the two is impassable): beyond its first three hops its
// route holds vertices only, and the unit step moves it on.
CButai* MarchFromKurobeToIsawa() {
  CKyoten* kurobe = GetWorld()->GetKyoten(fixtures::kPlayableBases[2]);
  CKyoten* isawa = GetWorld()->GetKyoten(fixtures::kPlayableBases[3]);
  CEntityRef here;
  here.SetKyoten(kurobe);
  CButai* unit =
      DispatchButaiFromKyoten({kurobe->GetResidents().front()}, kurobe, 100, 0, 0,
                              GetParam(ParamId::BUTAI_CARRY_FOOD_PARAM), here, false, true, true);
  if (unit == nullptr) return nullptr;
  CEntityRef there;
  there.SetMapNetworkElement(KyotenVertex(isawa));
  unit->SetDestination(there);
  return unit;
}

std::vector<std::int32_t> RouteIds(const CButai& unit) {
  std::vector<std::int32_t> out;
  for (const CMapGraphElement* e : unit.GetRoute().Elements())
    out.push_back(CMapGraph::GetInstance().GetNodeIndex(e));
  return out;
}

// The route the planner lays and the unit step moves on is, at every step, what a load of
// its save reads back (at link level for its first three vertex hops counted from its head);
// a save leaves it as it is, and the game loaded from the save holds it alike.
TEST_F(ArmiesSaveIdentityTest, AMarchingUnitsRouteIsWhatALoadOfItsSaveReadsBack) {
  CHeadlessGame game;
  ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
  CButai* unit = MarchFromKurobeToIsawa();
  ASSERT_NE(unit, nullptr);
  const CMapGraphElement* nagase = KyotenVertex(GetWorld()->GetKyoten(fixtures::kPlayableBases[1]));
  for (std::int32_t step = 0; step < 3000 && unit->GetCurrentNode() != nagase; ++step) {
    UpdateButaiStep();
    ASSERT_EQ(fixtures::FindRoutesUnlikeTheirSavedForm(), std::vector<std::string>{})
        << "step " << step;
  }
  ASSERT_EQ(unit->GetCurrentNode(), nagase) << "the unit passed its first vertex";
  ASSERT_EQ(CountRouteVertexHops(unit->GetRoute()), 3);
  const std::vector<std::int32_t> held = RouteIds(*unit);

  ASSERT_TRUE(game.SaveSlot(1)) << game.GetError();
  EXPECT_EQ(RouteIds(*unit), held) << "the save leaves the route as it is";
  const std::int32_t unitId = unit->GetIndex();
  ASSERT_TRUE(game.StartFromSave(1)) << game.GetError();
  EXPECT_EQ(RouteIds(*GetWorld()->GetButai(unitId)), held);
  ASSERT_TRUE(game.SaveSlot(2)) << game.GetError();
  ExpectSlotsOneAndTwoAlike();
}

// A unit of the player's clan marches from Takane to Nagase, back to Takane and on to Kurobe
// (the player's clan may take no other road of the ring), four vertex hops; a game played
// ten days with a save on the third and the game played without it hold the same routes at
// the end and save the same bytes.
TEST_F(ArmiesSaveIdentityTest, AGameSavedWhileAUnitMarchesPlaysOnAsTheGameThatWasNotSaved) {
  struct Played {
    std::vector<std::vector<std::int32_t>> routes;
    std::vector<std::uint8_t> save;
  };
  const auto vertexOf = [](std::int32_t base) {
    CEntityRef place;
    place.SetMapNetworkElement(KyotenVertex(GetWorld()->GetKyoten(fixtures::kPlayableBases[base])));
    return place;
  };
  const auto play = [&](bool saveOnTheWay, Played& played) {
    CHeadlessGame game;
    ASSERT_TRUE(game.StartFromScenario(1, fixtures::kPlayableClanPlayer)) << game.GetError();
    CButai* unit = MarchOut(GetWorld()->GetKyoten(fixtures::kPlayableBases[0]));
    ASSERT_NE(unit, nullptr);
    unit->AddRequestedWaypoint(vertexOf(1));
    unit->AddRequestedWaypoint(vertexOf(0));
    unit->SetDestination(vertexOf(2));
    const CGameDate start = game.GetDate();
    CGameDate date;
    ASSERT_TRUE(game.RunUntilDate(start.AddHoursTo(date, 3 * CGameDate::kHoursPerDay), 100000))
        << game.GetError();
    ASSERT_GE(CountRouteVertexHops(unit->GetRoute()), 4);
    if (saveOnTheWay) ASSERT_TRUE(game.SaveSlot(2)) << game.GetError();
    ASSERT_TRUE(game.RunUntilDate(start.AddHoursTo(date, 10 * CGameDate::kHoursPerDay), 100000))
        << game.GetError();
    ASSERT_TRUE(unit->GetRoute().IsValid()) << "the unit marches on";
    for (std::int32_t id = 0; id < CButai::kCount; ++id)
      played.routes.push_back(RouteIds(*GetWorld()->GetButai(id)));
    ASSERT_TRUE(game.SaveSlot(1)) << game.GetError();
    played.save = SlotBytes(1);
  };
  Played unsaved;
  Played saved;
  ASSERT_NO_FATAL_FAILURE(play(false, unsaved));
  ASSERT_NO_FATAL_FAILURE(play(true, saved));
  EXPECT_EQ(saved.routes, unsaved.routes);
  ASSERT_EQ(saved.save.size(), unsaved.save.size());
  std::vector<std::size_t> differences;
  for (std::size_t i = 0; i < saved.save.size() && differences.size() < 20; ++i)
    if (saved.save[i] != unsaved.save[i] && !(i >= 230 && i < 246)) differences.push_back(i);
  EXPECT_EQ(differences, std::vector<std::size_t>{});
}

TEST_F(ArmiesSaveIdentityTest, AnEngagementWhoseUnitWasDestroyedNamesItNoMoreInTheSave) {
  CHeadlessGame game;
  ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
  CKyoten* own = BaseWithTwoResidents(fixtures::kPlayableClanPlayer);
  CKyoten* hostile = BaseWithTwoResidents(fixtures::kPlayableClanHostile);
  ASSERT_NE(own, nullptr);
  ASSERT_NE(hostile, nullptr);
  CButai* ours = MarchOut(own);
  CButai* theirs = MarchOut(hostile);
  CButai* beaten = MarchOut(hostile);
  ASSERT_NE(ours, nullptr);
  ASSERT_NE(theirs, nullptr);
  ASSERT_NE(beaten, nullptr);
  CKaisen* kaisen = GetKaisenManager().CreateKaisen();
  ASSERT_NE(kaisen, nullptr);
  for (CButai* unit : {ours, theirs, beaten}) ASSERT_TRUE(kaisen->AddParticipant(unit));

  DestroyButai(beaten, ours, nullptr, false);
  ASSERT_FALSE(beaten->IsOnMap());
  EXPECT_EQ(kaisen->GetParticipantCount(), 2);

  ExpectTheRoundTripIsAnIdentity(game);
  const CKaisen* loaded = GetKaisenManager().GetFirstKaisen();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetParticipantCount(), 2);
}

// A corps dissolved after the AI's think queue was filled stays queued (skipped, it still
// takes its module rounds): the reference is kept on purpose, and the save and the loaded
// game keep it as the saving game held it.
TEST_F(ArmiesSaveIdentityTest, ACorpsDissolvedWhileQueuedForThinkingStaysQueuedThroughTheSave) {
  CHeadlessGame game;
  ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
  CSeiryoku* clan = GetWorld()->GetSeiryoku(fixtures::kPlayableClanHostile);
  ASSERT_NE(clan, nullptr);
  CGundan* lord = clan->GetGundan(0);
  CGundan* corps = AllocClanGundan(clan, true);
  ASSERT_NE(lord, nullptr);
  ASSERT_NE(corps, nullptr);
  const std::int32_t corpsId = corps->GetIndex();
  GetWorld()->GetGameState()->GetCommandCandidates().corps.push_back(corps);
  DissolveGundan(corps, lord);
  ASSERT_FALSE(IsValidRecord(corps));

  const auto brokenInTheGameState = [] {
    std::vector<std::string> broken;
    for (const std::string& line : fixtures::FindBrokenReferences())
      if (line.rfind("settings and game state", 0) == 0) broken.push_back(line);
    return broken;
  };
  EXPECT_EQ(brokenInTheGameState(), std::vector<std::string>{}) << "in play";
  ExpectTheRoundTripIsAnIdentity(game);
  EXPECT_EQ(brokenInTheGameState(), std::vector<std::string>{}) << "after the load";
  const GameList<CGundan*>& queued = GetWorld()->GetGameState()->GetCommandCandidates().corps;
  EXPECT_NE(std::find(queued.begin(), queued.end(), GetWorld()->GetGundan(corpsId)), queued.end());
}

}  // namespace
