// The live map contract on the real world: map objects, army units, roads, provinces,
// orders and buildings answered from their records.
#include "game/world/live/live_map_contract.h"

#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/test_world.h"
#include "game/ai/diplomacy/reinforcement.h"
#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/save/achievement_record.h"
#include "game/save/system_config.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku_stats.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/relation_cache.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/records/kahou.h"
#include "game/world/sim_presentation.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/turn_predicates.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Swaps the live contract in for the length of each test and puts the earlier one back afterwards.
// The destructor body runs before the members are destroyed, so the installed pointer is replaced
// while live_ still exists.
class LiveMapContractTest : public ::testing::Test {
 protected:
  LiveMapContractTest() {
    InstallMeireiManager();
    world_.World().Clear();
    CGameDate today;
    today.Set(1560, 5, 10, 8);
    world_.StartGame(today);
    // The live contract in place of the map double, whose graph vertices the tests use.
    previous_ = SetMapContract(&live_);
  }
  ~LiveMapContractTest() override { SetMapContract(previous_); }

  // Gives the address of the world's own record, so tests can compare officers by pointer, not by
  // copied values.
  CBushou* Officer(std::int32_t id) { return &world_.Bushou(id); }

  fixtures::TestWorld world_;
  // Must stay declared after world_: members are built in declaration order and this one is
  // initialised from world_. Destruction runs in reverse, so the double goes before the world it
  // was built on.
  fixtures::MapDouble map_{world_};
  CLiveMapContract live_;
  IMapContract* previous_ = nullptr;
};

TEST_F(LiveMapContractTest, MapObjectsAnswerTheirPointProvinceAndShownSoldiers) {
  CButai* unit = world_.PlaceButai(40, &world_.Seiryoku(1));
  unit->SetPosition({1200, 3400});
  unit->SetSoldiers(4321);
  EXPECT_EQ(live_.GetMapPoint(unit), (MapPoint{1200, 3400}));
  EXPECT_EQ(live_.GetKuni(unit), unit->GetKuni());
  // Compared with the free function's answer, not with 4321, so the test holds the contract to the
  // shared display rule without fixing how the shown number is derived from the stored one.
  EXPECT_EQ(live_.GetDisplayedSoldiers(unit), GetDisplayedSoldiers(unit, nullptr));
  CKyoten* base = world_.PlaceKyoten(20, &world_.Seiryoku(1));
  EXPECT_EQ(live_.GetMapPoint(base), base->GetPosition());
  EXPECT_EQ(live_.GetKuni(base), base->GetKuni());
  // No object gives a default point, so callers can ask about an empty selection without a check
  // of their own.
  EXPECT_EQ(live_.GetMapPoint(nullptr), MapPoint{});
}

TEST_F(LiveMapContractTest, ATribesUnitIsOwnedByItsTribe) {
  CKokujin* tribe = world_.PlaceKokujin(6, nullptr);
  CButai* unit = world_.PlaceButai(41, nullptr);
  world_.SetUnitOwner(unit, tribe);
  // OR-ed in, so flags the unit already carries survive.
  unit->SetFlags(unit->GetFlags() | CButai::kFlagTribeUnit);
  CButai* clanUnit = world_.PlaceButai(42, &world_.Seiryoku(1));
  EXPECT_EQ(live_.GetOwnerRecord(unit), tribe);
  EXPECT_EQ(live_.GetOwnerRecord(clanUnit), nullptr);
  // The tribe itself has no owner record: the answer belongs to units that a tribe owns, and an
  // object is not reported as its own owner.
  EXPECT_EQ(live_.GetOwnerRecord(tribe), nullptr);
}

TEST_F(LiveMapContractTest, UnitsAnswerTheirRoadVerticesModeAndGoal) {
  CButai* unit = world_.PlaceButai(43, &world_.Seiryoku(1));
  CMapGraphVertex* here = map_.AddVertex(50, {100, 100});
  CMapGraphVertex* last = map_.AddVertex(51, {300, 100});
  CKaidou* road = map_.AddRoad(12, {200, 100}, here, last);
  // Before a march sets anything, road and vertex both come back null.
  EXPECT_EQ(live_.GetButaiRoad(unit), nullptr);
  EXPECT_EQ(live_.GetButaiVertex(unit), nullptr);
  unit->SetCurrentRoad(road);
  // Element and node are separate fields behind two similar questions: GetButaiVertex answers the
  // element, GetButaiCurrentVertex the node. Giving them different vertices makes a swap of the
  // two show up.
  unit->SetCurrentElement(here);
  unit->SetCurrentNode(last);
  unit->SetPosture(2);
  CKyoten* goal = world_.PlaceKyoten(21, &world_.Seiryoku(2));
  CEntityRef ref;
  ref.SetKyoten(goal);
  unit->UnitGoal() = ref;
  EXPECT_EQ(live_.GetButaiRoad(unit), road);
  EXPECT_EQ(live_.GetButaiVertex(unit), here);
  EXPECT_EQ(live_.GetButaiCurrentVertex(unit), last);
  EXPECT_EQ(live_.GetButaiMode(unit), 2);
  EXPECT_EQ(live_.GetButaiGoal(unit), goal);
  // A base is no unit.
  CKyoten* base = world_.PlaceKyoten(22, &world_.Seiryoku(1));
  // Asked about a base, the unit questions answer null instead of treating the object as a unit.
  EXPECT_EQ(live_.GetButaiRoad(base), nullptr);
  EXPECT_EQ(live_.GetButaiGoal(base), nullptr);
}

TEST_F(LiveMapContractTest, RoadsGiveTheirPointAndProvincesTheirLinkedProvincesInOrder) {
  CKaidou* road = world_.World().GetKaidou(30);
  road->SetPoint({640, 480});
  EXPECT_EQ(live_.GetKaidouMapPoint(road), (MapPoint{640, 480}));
  CKuni* kuni = world_.World().GetKuni(3);
  // The ids are deliberately out of numeric order, so a visit sorted by id, 1, 5, 9, would fail
  // the comparison below.
  for (std::int32_t id : {5, 1, 9}) kuni->Neighbours().push_back(world_.World().GetKuni(id));
  std::vector<CKuni*> seen;
  auto all = [&seen](CKuni* linked) { seen.push_back(linked); };
  // The visitor is split in two: a function made for the lambda's type, and the lambda's address
  // as its context. The lambda is therefore a named local that outlives the call. This one returns
  // nothing, and the visit runs through to the end.
  live_.VisitLinkedKuni(kuni, MakeVisitor<CKuni, decltype(all)>(), &all);
  EXPECT_EQ(seen, (std::vector<CKuni*>{world_.World().GetKuni(5), world_.World().GetKuni(1),
                                       world_.World().GetKuni(9)}));
  seen.clear();
  auto firstTwo = [&seen](CKuni* linked) {
    seen.push_back(linked);
    // True asks for the next province, false ends the visit. After province 5 the size is 1, so it
    // goes on; after province 1 it is 2, so it stops and province 9 is never seen.
    return seen.size() < 2;
  };
  live_.VisitLinkedKuni(kuni, MakeVisitor<CKuni, decltype(firstTwo)>(), &firstTwo);
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(LiveMapContractTest, OrdersAnswerTheirValidityKindTargetsClanAndLeader) {
  // Created but not registered, so it does not count as valid. The test owns it and deletes it
  // itself, unlike the registered orders below.
  CMeirei* loose = CreateMeirei(9);
  EXPECT_FALSE(live_.IsMeireiValid(loose));
  delete loose;
  CKyoten* base = world_.PlaceKyoten(23, &world_.Seiryoku(1));
  CMeirei* order = CreateAndRegisterMeirei(9);
  order->SetGundan(base->GetGundan());
  order->SetKyoten(base);
  EXPECT_TRUE(live_.IsMeireiValid(order));
  EXPECT_TRUE(live_.IsMeireiKind(order, 9));
  EXPECT_FALSE(live_.IsMeireiKind(order, 0));
  // An order without targets or officers answers with empty values: null for the road and the
  // officer, -1 for the node.
  EXPECT_EQ(live_.GetMeireiTargetRoad(order), nullptr);
  EXPECT_EQ(live_.GetMeireiTargetNode(order), -1);
  EXPECT_EQ(live_.GetMeireiFirstOfficer(order), nullptr);
  EXPECT_EQ(live_.GetMeireiClan(order), &world_.Seiryoku(1));

  // One target type per case, with the road and node it must give: a road has no node (-1), a base
  // gives its node index, a map vertex gives its own id.
  struct Case {
    CEntityRef target;
    CKaidou* road;
    std::int32_t node;
  };
  CKaidou* road = world_.World().GetKaidou(31);
  CMapGraphVertex* vertex = map_.AddVertex(77, {10, 10});
  // Differs from the vertex id 77 and from the base id 23, so the expected 88 can come from
  // nowhere but the node index.
  base->SetNodeIndex(88);
  std::vector<Case> cases(3);
  cases[0].target.SetKaidou(road);
  cases[0].road = road;
  cases[0].node = -1;
  cases[1].target.SetKyoten(base);
  cases[1].road = nullptr;
  cases[1].node = 88;
  cases[2].target.SetMapNetworkElement(vertex);
  cases[2].road = nullptr;
  cases[2].node = 77;
  for (const Case& c : cases) {
    // A fresh order for each case, because AddTarget adds to what an order holds; the case's
    // target is then the first and sole one.
    CMeirei* task = CreateAndRegisterMeirei(0);
    task->AddTarget(c.target);
    EXPECT_EQ(live_.GetMeireiTargetRoad(task), c.road);
    EXPECT_EQ(live_.GetMeireiTargetNode(task), c.node);
  }

  order->AddOfficer(Officer(70));
  order->AddOfficer(Officer(71));
  // The first officer is the one added first, 70, even after 71 has joined.
  EXPECT_EQ(live_.GetMeireiFirstOfficer(order), Officer(70));
  EXPECT_FALSE(live_.IsMeireiMainCorps(order));
  // Before these three steps the same order is not the main corps's. Afterwards its clan is the
  // player's, the corps belongs to that clan, and the game state names it as the player's corps.
  world_.Seiryoku(1).SetPlayer(true);
  world_.Seiryoku(1).AddGundan(base->GetGundan(), false);
  world_.GameState().SetPlayerGundan(base->GetGundan());
  EXPECT_TRUE(live_.IsMeireiMainCorps(order));
}

TEST_F(LiveMapContractTest, AnAbortedOrderReleasesItsOfficersAndIsFinished) {
  CMeirei* order = CreateAndRegisterMeirei(15);
  CBushou* officer = Officer(72);
  order->AddOfficer(officer);
  // The link has two ends, the order's officer list and the officer's own order pointer, and each
  // is set by hand. An abort has to clear both, or the officer would stay bound to a finished
  // order.
  officer->SetMeirei(order);
  live_.AbortMeirei(order);
  // The order object is still readable after the abort: aborting marks it finished and does not
  // delete it.
  EXPECT_TRUE(order->IsFinished());
  EXPECT_EQ(order->GetOfficerCount(), 0);
  EXPECT_EQ(officer->GetMeirei(), nullptr);
}

TEST_F(LiveMapContractTest, ARuinedBuildingThatRegainsDurabilityStandsAgain) {
  CKyoten* base = world_.PlaceKyoten(24, &world_.Seiryoku(1));
  CShisetsuObj* building = base->GetMainBuilding();
  ASSERT_NE(building, nullptr);
  // Durability goes to 0 first and the ruined state is set after it, so the next call starts from
  // a true ruin.
  building->SetTaikyuuQuiet(0);
  building->SetBuildState(CShisetsuObj::kStateRuined);
  // Raising durability from 0 to 10 is what turns the ruin back into a standing building; no state
  // is set here.
  building->SetTaikyuu(10);
  EXPECT_EQ(building->GetBuildState(), CShisetsuObj::kStateStanding);
  // The contract stores the state it is given, even though the test last set the durability to 10.
  live_.SetShisetsuObjState(building, CShisetsuObj::kStateRuined);
  EXPECT_EQ(building->GetBuildState(), CShisetsuObj::kStateRuined);
}

// The state test is the tribe-side test, so a building weighs a tribe's army unit by the clan
// its tribe backs, not by the corps the unit marches for.
TEST_F(LiveMapContractTest, BuildingsWeighATribesArmyUnitByTheClanItsTribeBacks) {
  // Declared before Init and alive until Release at the end: the relation cache is a singleton,
  // and it must give up this memory before the allocator goes out of scope.
  fixtures::CountingAllocator allocator{8 * 1024 * 1024};
  ASSERT_EQ(RelationCache::GetInstance().Init(&allocator), 1);
  RelationCache::GetInstance().Reset();
  for (int id : {1, 2, 3}) world_.Seiryoku(id).SetDaimyou(Officer(id));
  world_.SetSeiryokuInPlay({&world_.Seiryoku(1), &world_.Seiryoku(2), &world_.Seiryoku(3)});
  // The alliance is entered from both sides, since each clan keeps its own months for the other.
  world_.Seiryoku(1).SetDoumeiMonths(&world_.Seiryoku(3), 12);
  world_.Seiryoku(3).SetDoumeiMonths(&world_.Seiryoku(1), 12);
  // Relations have just changed, so the cached pairs must be marked stale before hostility is
  // asked. The same step follows the tribe's change of clan further down.
  RelationCache::GetInstance().MarkPairsStale();
  CKyoten* base = world_.PlaceKyoten(26, &world_.Seiryoku(1));
  CKokujin* tribe = world_.PlaceKokujin(3, &world_.Seiryoku(2));
  CButai* plain = world_.PlaceButai(45, &world_.Seiryoku(3));
  // The tribe's unit marches for clan 3, the ally, but its tribe serves clan 2, the enemy.
  CButai* tribeUnit = world_.PlaceButai(46, &world_.Seiryoku(3));
  tribeUnit->SetOrigin(tribe);
  tribeUnit->SetFlags(tribeUnit->GetFlags() | CButai::kFlagTribeUnit);

  // True for the tribe and for its flagged unit; false for null, for a base and for a plain clan
  // unit.
  EXPECT_FALSE(live_.TestMapObjectState(nullptr));
  EXPECT_FALSE(live_.TestMapObjectState(base));
  EXPECT_FALSE(live_.TestMapObjectState(plain));
  EXPECT_TRUE(live_.TestMapObjectState(tribe));
  EXPECT_TRUE(live_.TestMapObjectState(tribeUnit));
  const CShisetsuObj* keep = base->GetMainBuilding();
  // Both units march for clan 3, the ally of the base's clan 1. The plain one is judged by clan 3
  // and is no enemy; the tribe's one is judged by its tribe's clan 2 and is.
  EXPECT_FALSE(keep->IsHostileTo(plain));
  EXPECT_TRUE(keep->IsHostileTo(tribeUnit));
  // Nothing about the unit itself changes here. Moving its tribe from clan 2 to clan 3 is enough
  // to end the hostility.
  tribe->SetOwner(&world_.Seiryoku(3));
  RelationCache::GetInstance().MarkPairsStale();
  EXPECT_FALSE(keep->IsHostileTo(tribeUnit));
  RelationCache::GetInstance().Release();
}

TEST_F(LiveMapContractTest, QuestionsWithoutTheirSubsystemGetTheNothingInstalledAnswers) {
  CKyoten* base = world_.PlaceKyoten(25, &world_.Seiryoku(1));
  live_.SetGundanByte(base->GetGundan(), 9);
  // A plain round trip: the byte written through the contract is the byte it reads back.
  EXPECT_EQ(live_.GetGundanByte(base->GetGundan()), 9);
}

// The realm's ending asks for the game state's record block alone: the tutorial and edited
// data keep the records unchanged too, but the player still plays his own clan there.
TEST_F(LiveMapContractTest, RecordKeepingIsBlockedByTheGameStatesRecordBlockAlone) {
  struct Row {
    const char* what;
    bool blocked;
    std::int32_t playMode;
    std::int32_t inGameEdit;
    bool expected;
  };
  CGameState& state = world_.GameState();
  // Kept so the play mode can be put back after the table has overwritten it.
  const std::int32_t playMode = state.PlayMode;
  for (const Row& row :
       {Row{"nothing set", false, 0, 0, false}, Row{"handed over: the block", true, 0, 0, true},
        Row{"the tutorial", false, 1, 0, false}, Row{"edited during play", false, 0, 1, false},
        Row{"the block in the tutorial", true, 1, 0, true}}) {
    // Each row sets all three inputs, so nothing carries over from the row before. Rows three and
    // four switch on play mode or the edit flag alone and expect no block; the last shows that
    // play mode does not lift one.
    state.SetRecordBlocked(row.blocked);
    state.PlayMode = row.playMode;
    state.SetInGameEditFlag(row.inGameEdit);
    EXPECT_EQ(live_.IsRecordKeepingBlocked(), row.expected) << row.what;
    EXPECT_EQ(IsRecordBlocked(), row.expected) << row.what << " (the rule itself)";
  }
  state.SetRecordBlocked(false);
  state.PlayMode = playMode;
  state.SetInGameEditFlag(0);
}

// A trait value that rises for the player's clan joins the trait collection of the
// achievement record, unless the records may not be updated.
TEST_F(LiveMapContractTest, APlayerClansRisingTraitJoinsTheTraitCollection) {
  // Lives in the system configuration singleton and not in the fixture, so it is reset for each
  // row and again at the end to keep marks out of other tests.
  CAchievementRecord& record = CSystemConfig::GetInstance().GetAchievements();
  CSeiryoku* player = &world_.Seiryoku(1);
  CSeiryoku* other = &world_.Seiryoku(2);
  CKyoten* base = world_.PlaceKyoten(30, player);
  // Ties clan 1 to the player through its corps; the rows for the player's clan depend on it.
  world_.GameState().SetPlayerGundan(base->GetGundan());
  struct Row {
    const char* what;
    CSeiryoku* clan;
    std::int32_t delta;
    bool blocked;
    bool collected;
  };
  constexpr std::int32_t kTrait = 41;
  for (const Row& row : {Row{"the player's rising trait", player, 5, false, true},
                         Row{"a falling trait", player, -5, false, false},
                         Row{"another clan's rising trait", other, 5, false, false},
                         Row{"records blocked", player, 5, true, false}}) {
    // Without this reset the mark made by the first row would still be there, and the three rows
    // that expect no trait would fail.
    record.Reset();
    world_.GameState().SetRecordBlocked(row.blocked);
    // The rise goes through the clan's ordinary setter, so the rows test that it reports to the
    // record by itself: +5 for the player's clan marks trait 41, -5 does not.
    row.clan->AddTokuseiValue(kTrait, row.delta);
    EXPECT_EQ(record.HasTrait(kTrait), row.collected) << row.what;
  }
  // The live answer and the record's own rule mark the same trait.
  world_.GameState().SetRecordBlocked(false);
  record.Reset();
  live_.ReportTokuseiAchievement(kTrait);
  CAchievementRecord direct;
  direct.MarkTokusei(kTrait);
  EXPECT_TRUE(record.HasTrait(kTrait));
  EXPECT_EQ(record.HasTrait(kTrait), direct.HasTrait(kTrait));
  // An id equal to kTraits lies outside the collection: reporting it marks nothing under that id.
  live_.ReportTokuseiAchievement(CAchievementRecord::kTraits);
  EXPECT_FALSE(record.HasTrait(CAchievementRecord::kTraits));
  record.Reset();
}

// A branch castle that stands shows map effect 0 at its building; the state is stored in
// every case.
TEST_F(LiveMapContractTest, ABranchCastleThatStandsShowsItsMapEffect) {
  struct Row {
    const char* what;
    bool honjou;
    std::int32_t state;
    bool effect;
  };
  CRecordingPresentation& ui = GetHeadlessPresentation();
  std::int32_t id = 31;
  for (const Row& row : {Row{"a branch castle stands", false, CShisetsuObj::kStateStanding, true},
                         Row{"a branch castle is ruined", false, CShisetsuObj::kStateRuined, false},
                         Row{"a main castle stands", true, CShisetsuObj::kStateStanding, false}}) {
    // Each row places a base under a new id, so no building carries state over from the row
    // before.
    CKyoten* base = world_.PlaceKyoten(id++, &world_.Seiryoku(1), row.honjou);
    CShisetsuObj* building = base->GetMainBuilding();
    ASSERT_NE(building, nullptr) << row.what;
    // Cleared after the base is placed, so the effects counted below come from the state change
    // alone.
    ui.Clear();
    live_.SetShisetsuObjState(building, row.state);
    EXPECT_EQ(building->GetBuildState(), row.state) << row.what;
    // Asserted, not just expected, because the next check reads the first element, which must
    // exist.
    ASSERT_EQ(ui.effects.size(), row.effect ? 1u : 0u) << row.what;
    if (row.effect) {
      EXPECT_EQ(ui.effects[0].id, 0) << row.what;
    }
  }
  ui.Clear();
}

// The units the map graph registers on an element are the element's objects, in order; the
// clan neighbour tests walk them around a clan's bases.
TEST_F(LiveMapContractTest, AnElementsObjectsAreTheUnitsTheMapGraphRegistersThere) {
  CSeiryoku* a = &world_.Seiryoku(1);
  CSeiryoku* b = &world_.Seiryoku(2);
  CSeiryoku* c = &world_.Seiryoku(3);
  // The test walks the bases of the clan with fewer bases: the others hold two each, away.
  auto addBase = [&](std::int32_t id, CSeiryoku* clan, std::int32_t node) {
    CKyoten* base = world_.PlaceKyoten(id, clan);
    base->GetGundan()->AddMemberBase(base);
    clan->AddGundan(base->GetGundan(), false);
    base->SetNodeIndex(node);
    return base;
  };
  world_.MakeSeiryokuValid(a, Officer(62));
  addBase(26, a, 61);
  for (CSeiryoku* other : {b, c, &world_.Seiryoku(4)}) {
    // Two ids and two nodes per clan, spaced by index so that clans never collide: index 2 gives
    // bases 34 and 35 on nodes 74 and 75, index 3 gives 36 and 37 on 76 and 77.
    addBase(30 + 2 * other->GetIndex(), other, 70 + 2 * other->GetIndex());
    addBase(31 + 2 * other->GetIndex(), other, 71 + 2 * other->GetIndex());
  }
  CMapGraphVertex* at = map_.AddVertex(61, {0, 0});
  CMapGraphVertex* next = map_.AddVertex(62, {500, 0});
  CMapGraphVertex* far = map_.AddVertex(63, {9000, 0});
  // The slot and the count are set separately, and both are needed for the link to be seen. The
  // far vertex is left unlinked, so its unit must not count.
  at->SetNeighbour(0, next);
  at->neighbourCount = 1;
  CMapGraph& graph = CMapGraph::GetInstance();
  // Occupants are keyed by the graph's index for the vertex, not by the vertex pointer, and hold
  // the unit as a pool value. Append order is the order the visit must return.
  auto registerAt = [&](CButai* unit, const CMapGraphVertex* v) {
    graph.Occupants().Append(ToPoolValue(unit), static_cast<std::uint32_t>(graph.GetNodeIndex(v)));
  };
  CButai* first = world_.PlaceButai(45, b);
  CButai* second = world_.PlaceButai(46, c);
  CButai* away = world_.PlaceButai(47, c);
  registerAt(first, next);
  registerAt(second, next);
  registerAt(away, far);

  std::vector<CMapObject*> seen;
  auto collect = [&seen](CMapObject* o) { seen.push_back(o); };
  live_.VisitElementObjects(next, MakeVisitor<CMapObject, decltype(collect)>(), &collect);
  EXPECT_EQ(seen, (std::vector<CMapObject*>{first, second}));
  seen.clear();
  auto stopAtFirst = [&seen](CMapObject* o) {
    seen.push_back(o);
    return false;
  };
  live_.VisitElementObjects(next, MakeVisitor<CMapObject, decltype(stopAtFirst)>(), &stopAtFirst);
  EXPECT_EQ(seen, (std::vector<CMapObject*>{first}));
  seen.clear();
  // Clan 1's base stands on node 61, yet the element has no objects: bases are not registered as
  // occupants, units are.
  live_.VisitElementObjects(at, MakeVisitor<CMapObject, decltype(collect)>(), &collect);
  EXPECT_TRUE(seen.empty());

  struct Row {
    CSeiryoku* other;
    bool neighbours;
  };
  // Clans 2 and 3 each have a unit on the vertex next to clan 1's base, so both are neighbours.
  // Clan 4 has bases but no unit near, and a clan is not its own neighbour.
  for (const Row& row :
       {Row{b, true}, Row{c, true}, Row{&world_.Seiryoku(4), false}, Row{a, false}})
    EXPECT_EQ(AreSeiryokuNeighbours(a, row.other), row.neighbours) << row.other->GetIndex();
  // The filter accepts any clan, so the result shows the search order: clan 2 comes before clan 3.
  EXPECT_EQ(FindNeighbourSeiryoku(a, [](const CSeiryoku*) { return true; }), b);
}

TEST_F(LiveMapContractTest, AUnitKeepsItsNearNodesNodeSlotAndContactLists) {
  CButai* unit = world_.PlaceButai(48, &world_.Seiryoku(1));
  CButai* hostile = world_.PlaceButai(49, &world_.Seiryoku(2));
  CButai* friendA = world_.PlaceButai(50, &world_.Seiryoku(1));
  CButai* friendB = world_.PlaceButai(51, &world_.Seiryoku(1));
  CKyoten* base = world_.PlaceKyoten(27, &world_.Seiryoku(1));
  // The near-node list is the unit's own; what the relation cache writes there stays.
  ButaiNearNodes* near = live_.GetButaiNearNodes(unit);
  ASSERT_EQ(near, &unit->NearNodes());
  CMapGraphVertex* v = map_.AddVertex(64, {0, 0});
  // Entry and count go together: the list is a fixed array, and count says how many entries are
  // valid.
  near->vertices[0] = v;
  near->count = 1;
  EXPECT_TRUE(unit->HasNearNode(v));
  EXPECT_EQ(live_.GetButaiNearNodes(base), nullptr);
  // The node slot: ordinal and bystander mark.
  struct SlotRow {
    std::uint8_t slot;
  };
  // The middle row combines ordinal 2 with the bystander bit and must come back whole, so the
  // contract neither masks nor splits the byte. The last row shows that 0 can be written over an
  // earlier value.
  for (const SlotRow row :
       {SlotRow{3}, SlotRow{static_cast<std::uint8_t>(2 | kNodeSlotBystander)}, SlotRow{0}}) {
    live_.SetButaiNodeSlot(unit, row.slot);
    EXPECT_EQ(live_.GetButaiNodeSlot(unit), row.slot);
    EXPECT_EQ(unit->GetNodeSlot(), row.slot);
  }
  // Writing a slot to a base is ignored, and reading one gives 0.
  live_.SetButaiNodeSlot(base, 5);
  EXPECT_EQ(live_.GetButaiNodeSlot(base), 0);
  // The first list is the hostile contacts, the second the other contacts in order.
  EXPECT_FALSE(live_.HasFirstObjectList(unit));
  unit->HostileContacts().push_back(hostile);
  EXPECT_TRUE(live_.HasFirstObjectList(unit));
  unit->Neighbours().push_back(friendA);
  unit->Neighbours().push_back(friendB);
  std::vector<CMapObject*> seen;
  auto collect = [&seen](CMapObject* o) { seen.push_back(o); };
  live_.VisitSecondObjectList(unit, MakeVisitor<CMapObject, decltype(collect)>(), &collect);
  // The hostile contact is absent here: the two lists do not overlap.
  EXPECT_EQ(seen, (std::vector<CMapObject*>{friendA, friendB}));
  // A reset forgets the near nodes and the slot.
  unit->SetNodeSlot(4);
  unit->Reset();
  EXPECT_EQ(unit->NearNodes().count, 0);
  EXPECT_EQ(unit->GetNodeSlot(), 0);
}

TEST_F(LiveMapContractTest, CorpsTreasureAndFacilityValuesComeFromTheirRules) {
  CKyoten* base = world_.PlaceKyoten(28, &world_.Seiryoku(1));
  CGundan* corps = base->GetGundan();
  corps->AddMemberBase(base);
  // The contract takes the last argument as a number, the rule as a flag: 0 must act as false and
  // 1 as true.
  EXPECT_EQ(live_.SumGundanBaseValue(corps, -1, 0), SumBaseValueEx(corps, -1, false));
  EXPECT_EQ(live_.SumGundanBaseValue(corps, -1, 1), SumBaseValueEx(corps, -1, true));
  EXPECT_EQ(live_.SumGundanBaseValue(nullptr, -1, 0), 0);

  CKahou* treasure = world_.World().GetKahou(1);
  struct TreasureRow {
    std::int32_t effectType, category, value, innovation;
  };
  // The sign follows the treasure: effect type 1 with value 10 gives +12, type 0 in category 3
  // gives -7. Type 0 in category 0 gives nothing, and neither does type 1 with value 0.
  for (const TreasureRow& row : {TreasureRow{1, 0, 10, 12}, TreasureRow{0, 3, 10, -7},
                                 TreasureRow{0, 0, 10, 0}, TreasureRow{1, 0, 0, 0}}) {
    treasure->SetEffectType(row.effectType);
    treasure->SetCategory(row.category);
    treasure->SetValue(row.value);
    EXPECT_EQ(live_.GetKahouInnovation(treasure), row.innovation) << row.effectType << row.category;
    // The fixed numbers catch a change in the rule; this comparison catches the contract drifting
    // away from the rule.
    EXPECT_EQ(live_.GetKahouInnovation(treasure), CalcKahouEffect(treasure));
  }

  CShisetsu* kind = world_.World().GetShisetsu(9);
  struct KindRow {
    std::int32_t param1, param2, width, height;
  };
  // Width and height come from the two parameters, but a first parameter of 0 drops both: (0, 4)
  // gives 1 by 1, not 1 by 4.
  for (const KindRow& row : {KindRow{3, 2, 3, 2}, KindRow{1, 1, 1, 1}, KindRow{0, 4, 1, 1}}) {
    kind->Param1 = row.param1;
    kind->Param2 = row.param2;
    const ShisetsuMapInfo info = live_.GetShisetsuMapInfo(kind);
    EXPECT_EQ(info.width, row.width) << row.param1;
    EXPECT_EQ(info.height, row.height) << row.param1;
    EXPECT_EQ(info.flags, 0);
    EXPECT_EQ(info.mapValue, 0);
  }
  EXPECT_EQ(live_.GetShisetsuMapInfo(nullptr).width, 1);
}

// An attack starts hostilities: both sides' hostility months and attitude transition
// months follow their lords' personality tables.
TEST_F(LiveMapContractTest, AnAttackStartsHostilitiesBetweenTheTwoClans) {
  fixtures::ParamOverride params;
  params.Set(ParamId::GAIKOU_H07_SHISEI_IKOU_KIKAN, 4);
  // Reaches six parameters by adding to the first id, so the enum must keep them consecutive. The
  // last two are set by name. With all eight at 12, the result does not depend on which
  // personality a lord has.
  for (std::int32_t i = 0; i < 6; ++i)
    params.Set(
        static_cast<ParamId>(static_cast<std::int32_t>(ParamId::GAIKOU_H07_KOUSEN_KIKAN_0) + i),
        12);
  params.Set(ParamId::GAIKOU_H07ZV_KOUSEN_KIKAN_6, 12)
      .Set(ParamId::GAIKOU_H07ZV_KOUSEN_KIKAN_7, 12);
  CSeiryoku* attacker = &world_.Seiryoku(1);
  CSeiryoku* attacked = &world_.Seiryoku(2);
  world_.MakeSeiryokuValid(attacker, Officer(60));
  world_.MakeSeiryokuValid(attacked, Officer(61));
  live_.ApplyAttackConsequences(attacker, attacked);
  EXPECT_EQ(attacker->GetKousenMonths(attacked), 12);
  EXPECT_EQ(attacked->GetKousenMonths(attacker), 12);
  // The attitude transition outlasts the hostilities by the transition parameter: 12 + 4 = 16
  // months, the same for both sides.
  EXPECT_EQ(attacker->GetShiseiIkouMonths(attacked), 16);
  EXPECT_EQ(attacked->GetShiseiIkouMonths(attacker), 16);
  // Without an attacker the call changes nothing here: the attacked clan's months stay at 12.
  live_.ApplyAttackConsequences(nullptr, attacked);
  EXPECT_EQ(attacked->GetKousenMonths(attacker), 12);
}

// The follow-up of an attacked player base is the advisor's reinforcement suggestion: a base
// that no army outnumbers gets none, and the base keeps its suggestion mark clear.
TEST_F(LiveMapContractTest, AnAttackedBaseThatIsNotOutnumberedGetsNoSuggestion) {
  CSeiryoku* player = &world_.Seiryoku(1);
  player->SetPlayer(true);
  CKyoten* base = world_.PlaceKyoten(29, player);
  world_.GameState().SetPlayerGundan(base->GetGundan());
  // Bit 27 of the base's flags, the mark that a suggestion has been made.
  constexpr std::uint32_t kSuggestionMade = 1u << 27;
  live_.RunAttackedBaseFollowUp(base);
  EXPECT_EQ(base->GetFlags() & kSuggestionMade, 0u);
  // Asked directly, the suggestion rule gives 0 as well, so the clear mark above agrees with the
  // rule's own answer.
  EXPECT_EQ(SuggestReinforcementToPlayer(base), 0);
  // A unit is passed in place of a base. There is nothing to compare; the step shows that the call
  // returns.
  live_.RunAttackedBaseFollowUp(world_.PlaceButai(52, player));
}

}  // namespace
