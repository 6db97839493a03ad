// Army units: officers joining and leaving, the commander, the goal, entering the base the
// unit stands at and the engagement calls, against a recording double of the services.
#include "game/army/butai.h"

#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/map/map_graph_builder.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai_services.h"
#include "game/army/unit_mode.h"
#include "game/core/param_table.h"
#include "game/core/pooled_containers.h"
#include "game/save/archive.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/live/live_map_contract.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_object_grid.h"
#include "game/world/map/relation_cache.h"
#include "game/world/map/unit_parts.h"
#include "game/world/officers/bushou.h"
#include "tests/game/army/butai_services_double.h"
#include "tests/game/army/home_base_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using army_test::ButaiServicesRecorder;

// A stand-in engagement: only its address is used.
CKaisen* FakeKaisen() {
  // Being static, it yields the same address on every call and for the whole run. The result must
  // never be read through, since no real engagement lies behind it.
  static int storage = 0;
  return reinterpret_cast<CKaisen*>(&storage);
}

// A player clan with its lord's corps, a base of the clan on node 20 and a unit of the corps
// standing there; node 21 is an open vertex linked to it.
class ButaiLinksTest : public army_test::HomeBaseTest {
 protected:
  void SetUp() override {
    // The base is built before the recorder is installed, so the services calls of a test start
    // from an empty list.
    BuildHomeBase({&world_.Bushou(50)}, false);
    previous_ = SetButaiServices(&services_);
  }
  void TearDown() override {
    // The earlier services come back before the home base is released, so the release does not
    // reach the recorder and no pointer to it outlives the fixture.
    SetButaiServices(previous_);
    ReleaseHomeBase();
  }
  // The vertex of node 21, which the tests use as a place away from the home base.
  CMapGraphElement* OpenVertex() { return GetNodeNetworkVertex(world_.World().GetMapNode(21)); }

  ButaiServicesRecorder services_;
  IButaiServices* previous_ = nullptr;
};

TEST_F(ButaiLinksTest, OfficersJoinAndLeaveWithTheirPlaceAndTheRefreshes) {
  CBushou* newcomer = &world_.Bushou(51);
  EXPECT_EQ(unit_->AddBushou(newcomer), newcomer);
  // The order is part of the check: the officer is detached from his old place first, and only
  // then are the march and the traits refreshed for the new line-up.
  EXPECT_EQ(services_.calls, (std::vector<std::string>{"detach 51", "march", "traits notify"}));
  ASSERT_EQ(unit_->Officers().size(), 2u);
  EXPECT_EQ(unit_->Officers().back(), newcomer);

  // Already in the unit: nothing is detached or refreshed.
  services_.calls.clear();
  EXPECT_EQ(unit_->AddBushou(newcomer), newcomer);
  EXPECT_TRUE(services_.calls.empty());
  EXPECT_EQ(unit_->Officers().size(), 2u);

  // Leaving drops every entry of him.
  unit_->Officers().push_back(newcomer);
  unit_->RemoveBushou(newcomer);
  EXPECT_EQ(services_.calls, (std::vector<std::string>{"detach 51", "march", "traits notify"}));
  EXPECT_EQ(unit_->Officers().size(), 1u);
  EXPECT_EQ(unit_->GetCommander(), &world_.Bushou(50));

  // Without services the list still changes.
  SetButaiServices(nullptr);
  unit_->AddBushou(newcomer);
  EXPECT_EQ(unit_->Officers().size(), 2u);
  // Adding nobody returns null and does nothing else.
  EXPECT_EQ(unit_->AddBushou(nullptr), nullptr);
}

TEST_F(ButaiLinksTest, TheClanLordBecomesTheCommander) {
  CBushou* lord = clan_->GetDaimyou();
  ASSERT_NE(lord, nullptr);
  CBushou* officer = &world_.Bushou(52);
  officer->SetGundan(corps_);
  lord->SetGundan(corps_);
  // The lord is put second on purpose, with both men in the same corps, so that only the promotion
  // can bring him to the front.
  unit_->Officers() = {officer, lord};
  unit_->PromoteBestCommander();
  ASSERT_EQ(unit_->Officers().size(), 2u);
  EXPECT_EQ(unit_->GetCommander(), lord);
  EXPECT_EQ(unit_->Officers().back(), officer);
  // An empty list has no one to promote and must stay empty.
  unit_->Officers().clear();
  unit_->PromoteBestCommander();
  EXPECT_TRUE(unit_->Officers().empty());
}

TEST_F(ButaiLinksTest, GoalsRunTheHooksAndUnitGoalsAreRefused) {
  CEntityRef other;
  // A reference to another unit is no valid goal. It is turned down before either hook runs, which
  // is why no call is recorded.
  other.SetButai(world_.World().GetButai(41));
  unit_->SetGoal(other);
  EXPECT_TRUE(unit_->UnitGoal().IsEmpty());
  EXPECT_TRUE(services_.calls.empty());

  CEntityRef goal;
  goal.SetKyoten(base_);
  unit_->SetGoal(goal);
  // The first hook still sees the old, empty goal and the second runs after the new one is stored.
  // Code that must undo something for the old goal depends on this order.
  EXPECT_EQ(services_.calls, (std::vector<std::string>{"before (empty)", "after"}));
  EXPECT_EQ(unit_->UnitGoal().GetKyotenRaw(), base_);
}

TEST_F(ButaiLinksTest, AnEnemyHeadingForAPlayerBaseWithACastleLordRaisesTheAlert) {
  CSeiryoku* enemy = &world_.Seiryoku(2);
  world_.MakeSeiryokuValid(enemy);
  CButai* raider = world_.PlaceButai(42, enemy);
  // The alert needs a castle lord at the player's base; the fixture's base gets one here.
  base_->SetJoushu(&world_.Bushou(53));
  CEntityRef goal;
  goal.SetKyoten(base_);
  raider->SetGoal(goal);
  // The alert comes ahead of both goal hooks, while the raider's old goal is still in place.
  EXPECT_EQ(services_.calls, (std::vector<std::string>{"alert", "before (empty)", "after"}));
  // The same goal again raises nothing; a friendly unit raises nothing.
  services_.calls.clear();
  raider->SetGoal(goal);
  // "before" without "(empty)" shows that the goal was already set. Setting it again still runs
  // both hooks, but an unchanged goal raises no second alert.
  EXPECT_EQ(services_.calls, (std::vector<std::string>{"before", "after"}));
  services_.calls.clear();
  // The unit's own clan heading for the same base with the same castle lord: only the hooks run.
  unit_->SetGoal(goal);
  EXPECT_EQ(services_.calls, (std::vector<std::string>{"before (empty)", "after"}));
}

TEST_F(ButaiLinksTest, EnteringTheBaseItStandsAt) {
  EXPECT_TRUE(unit_->CanEnterKyoten(base_));
  EXPECT_TRUE(unit_->CanEnterHere());
  // Entering is handed to the services; the recorder only notes the base, so unit_ stays where it
  // is and can be used for the checks that follow.
  unit_->EnterKyotenHere();
  EXPECT_EQ(services_.entered, base_);
  EXPECT_EQ(services_.calls, (std::vector<std::string>{"enter"}));

  // Its origin base is not entered again, but may still be entered from elsewhere.
  unit_->SetOrigin(base_);
  EXPECT_FALSE(unit_->CanEnterHere());
  EXPECT_TRUE(unit_->CanEnterKyoten(base_));
  unit_->SetOrigin(nullptr);

  // Away from the base's vertex, or of another clan: no.
  unit_->SetCurrentElement(OpenVertex());
  EXPECT_FALSE(unit_->CanEnterKyoten(base_));
  EXPECT_FALSE(unit_->CanEnterHere());
  services_.calls.clear();
  // EnterKyotenHere makes its own test, so a caller may use it without asking first; where entry
  // is not possible it does nothing.
  unit_->EnterKyotenHere();
  EXPECT_TRUE(services_.calls.empty());
  // Back on the base's vertex, so that the refusal of the fixed unit below comes from its flag and
  // not from its place.
  unit_->SetCurrentElement(vertex_);
  CButai* stranger = world_.PlaceButai(43, &world_.Seiryoku(2));
  // The stranger stands on the right vertex, which leaves its clan as the only reason to refuse
  // it.
  stranger->SetCurrentElement(vertex_);
  EXPECT_FALSE(stranger->CanEnterKyoten(base_));

  // A fixed unit or one with a route does not enter here.
  unit_->SetFlags(unit_->GetFlags() | CButai::kFlagFixed);
  EXPECT_FALSE(unit_->CanEnterHere());
}

TEST_F(ButaiLinksTest, ACorpsCommanderEntersOnlyABaseHisCorpsMayHold) {
  // A second corps of the same clan, so that the refusals below come from the corps and not from a
  // foreign clan.
  CGundan* second = world_.World().AllocGundan();
  world_.MakeGundanValid(second, clan_);
  clan_->AddGundan(second, false);
  CBushou* commander = &world_.Bushou(54);
  commander->SetGundan(second);
  second->SetCommander(commander);
  // With the commander of the second corps aboard, entry is still allowed as long as no corps has
  // its seat at the base.
  unit_->AddBushou(commander);
  EXPECT_TRUE(unit_->CanEnterKyoten(base_));

  // The base seats another corps.
  corps_->SetHeadquarters(base_);
  EXPECT_FALSE(unit_->CanEnterKyoten(base_));
  second->SetHeadquarters(base_);
  corps_->SetHeadquarters(nullptr);
  EXPECT_TRUE(unit_->CanEnterKyoten(base_)) << "its own corps's seat";

  // Another corps's commander lives there.
  CBushou* resident = &world_.Bushou(55);
  resident->SetGundan(corps_);
  corps_->SetCommander(resident);
  // The second corps still has its seat here, yet the resident commander of corps_ is enough to
  // refuse entry. Removing him opens the base again, so the answer follows the present state and
  // is not remembered.
  base_->AddResident(0, resident);
  EXPECT_FALSE(unit_->CanEnterKyoten(base_));
  base_->RemoveResident(0, resident);
  EXPECT_TRUE(unit_->CanEnterKyoten(base_));
}

TEST_F(ButaiLinksTest, AFieldBattleStartsOnlyWhereAndWhenItMay) {
  CButai* enemy = world_.PlaceButai(44, &world_.Seiryoku(2));
  enemy->SetCurrentElement(vertex_);
  services_.kaisen = FakeKaisen();
  // Both sides stand on the base's vertex at first. A field battle needs at least one participant
  // in the open.
  services_.participants = {unit_, enemy};
  struct Case {
    const char* name;
    bool modal;
    std::int32_t scene;
    bool hasKaisen;
    bool hasParticipants;
    bool enemyInOpen;
    bool expected;
  };
  // The second row is the one that works; the rows after it change the scene or take away one
  // condition each. Scenes 10 and 8 allow the battle, scene 5 does not.
  const Case cases[] = {
      {"all inside kind-3/4 nodes", false, 10, true, true, false, false},
      {"the enemy in the open", false, 10, true, true, true, true},
      {"the field-battle scene", false, 8, true, true, true, true},
      {"another scene", false, 5, true, true, true, false},
      {"a modal window", true, 10, true, true, true, false},
      {"no engagement", false, 10, false, true, true, false},
      {"no participants", false, 10, true, false, true, false},
  };
  for (const Case& c : cases) {
    services_.modal = c.modal;
    services_.scene = c.scene;
    services_.kaisen = c.hasKaisen ? FakeKaisen() : nullptr;
    services_.participants =
        c.hasParticipants ? std::vector<CMapObject*>{unit_, enemy} : std::vector<CMapObject*>{};
    // The enemy is placed anew for every row, since the row before may have left it in the open.
    enemy->SetCurrentElement(c.enemyInOpen ? OpenVertex() : vertex_);
    EXPECT_EQ(unit_->CanStartFieldBattle(false, nullptr), c.expected) << c.name;
  }
  // The unit itself in the open; a given engagement is used and refreshed when asked.
  services_.kaisen = nullptr;
  services_.participants = {unit_, enemy};
  enemy->SetCurrentElement(vertex_);
  // The places are swapped: the enemy is inside and the unit itself is in the open, which serves
  // just as well.
  unit_->SetCurrentElement(OpenVertex());
  services_.calls.clear();
  EXPECT_TRUE(unit_->CanStartFieldBattle(true, FakeKaisen()));
  // Only this call passes true, and only it records a refresh; the calls in the loop passed false.
  EXPECT_EQ(services_.calls, (std::vector<std::string>{"refresh"}));
  unit_->SetFlags(unit_->GetFlags() | CButai::kFlagFixed);
  EXPECT_FALSE(unit_->CanStartFieldBattle(false, FakeKaisen()));
  SetButaiServices(nullptr);
  // The fixed flag is taken off again so that the last refusal comes from the absent services
  // alone.
  unit_->SetFlags(unit_->GetFlags() & ~CButai::kFlagFixed);
  EXPECT_FALSE(unit_->CanStartFieldBattle(false, FakeKaisen()));
}

TEST_F(ButaiLinksTest, TheUnitsEngagementIsBoundOrStarted) {
  // Both calls look the engagement up themselves and do nothing when there is none, so callers
  // need no check beforehand.
  unit_->BindBattleKaisen();
  unit_->StartFieldBattle();
  EXPECT_TRUE(services_.calls.empty()) << "no engagement";
  services_.kaisen = FakeKaisen();
  unit_->BindBattleKaisen();
  unit_->StartFieldBattle();
  EXPECT_EQ(services_.calls, (std::vector<std::string>{"bind", "start -1"}));
}

TEST_F(ButaiLinksTest, AttachingEntersTheGridTheDisplayAndTheInterface) {
  fixtures::CountingAllocator allocator;
  // The grid is shared by the whole process but takes its memory from this local allocator, so it
  // has to be released before the test ends.
  ASSERT_TRUE(GetMapObjectGrid().Init(&allocator));
  unit_->SetPosition({200000, 100000});
  unit_->AttachToMap();
  EXPECT_EQ(GetMapObjectGrid().Tree(CMapObjectGrid::kOthers).GetCount(), 1);
  // The unit keeps its own grid node, which must be the one the grid finds for it.
  EXPECT_EQ(unit_->GetGridNode(), GetMapObjectGrid().NodeOf(unit_));
  unit_->DetachFromMap();
  EXPECT_EQ(GetMapObjectGrid().Tree(CMapObjectGrid::kOthers).GetCount(), 0);
  // Attaching tells the display and then the interface, and detaching keeps that same order.
  EXPECT_EQ(services_.calls, (std::vector<std::string>{"display", "ui", "no display", "no ui"}));
  // The release comes before the count: only then does zero live blocks show that the grid gave
  // back everything it took.
  GetMapObjectGrid().Release();
  EXPECT_EQ(allocator.LiveBlocks(), 0);
}

TEST_F(ButaiLinksTest, UpkeepAndForgettingDropWhatLeftTheMap) {
  CButai* gone = world_.PlaceButai(45, &world_.Seiryoku(2));
  CButai* present = world_.PlaceButai(46, &world_.Seiryoku(2));
  unit_->HostileContacts() = {gone, present};
  // The unit is made inactive while it is still listed as a contact, which leaves the stale entry
  // that the upkeep has to find.
  world_.SetInactive(gone);
  // Without soldiers the record hook leaves the list alone.
  unit_->SetSoldiers(0);
  unit_->Refresh();
  EXPECT_EQ(unit_->HostileContacts().size(), 2u);
  unit_->SetSoldiers(10);
  unit_->Refresh();
  EXPECT_EQ(unit_->HostileContacts(), (GameList<CButai*>{present}));

  // Forgetting the present unit drops it from both lists and from the stale references.
  unit_->Neighbours() = {present, base_};
  // The list holds one unit that is being forgotten and one that is inactive. ForgetObject drops
  // the first because it was named and the second because it is stale, so the list ends up empty.
  unit_->HostileContacts() = {present, gone};
  unit_->Contacts().emplace_back().SetButai(gone);
  unit_->ForgetObject(present);
  EXPECT_TRUE(unit_->HostileContacts().empty());
  // The base is neither the forgotten object nor gone from the map, so it stays.
  EXPECT_EQ(unit_->Neighbours(), (GameList<CMapObject*>{base_}));
  EXPECT_TRUE(unit_->Contacts().empty());
  // The calls were not cleared in this test, so this also shows that neither Refresh used the
  // services; the one call comes from ForgetObject.
  EXPECT_EQ(services_.calls, (std::vector<std::string>{"battle units"}));
}

TEST_F(ButaiLinksTest, PlaceCellTacticAndPlacement) {
  const std::int32_t square = GetParam(ParamId::szSQUARE);
  ASSERT_GT(square, 0);
  // One unit past the start of column 3 and one short of the end of row 5: division rounding down
  // gives (3, 5), while rounding to the nearest cell would give row 6.
  unit_->SetPosition({square * 3 + 1, square * 5 + square - 1});
  EXPECT_EQ(unit_->GetCellPosition(), (MapPoint{3, 5}));
  EXPECT_EQ(unit_->GetDisplayCell(), (MapPoint{3, 5}));

  CSenpou* tactic = world_.World().GetSenpou(3);
  ASSERT_NE(tactic, nullptr);
  // The officer gets two tactics, but the index passed below picks the officer and not the tactic.
  // The unit has just this one officer, so index 1 is null, as is a negative index.
  world_.Bushou(50).senpouList = {tactic, world_.World().GetSenpou(4)};
  EXPECT_EQ(unit_->GetBushouSenpou(0), tactic);
  EXPECT_EQ(unit_->GetBushouSenpou(1), nullptr);
  EXPECT_EQ(unit_->GetBushouSenpou(-1), nullptr);

  unit_->SetHeadingPoint({7, 8});
  unit_->SetCurrentNode(vertex_);
  unit_->SetStationElement(vertex_);
  CButai::Placement placement;
  unit_->GetPlacement(placement);
  EXPECT_EQ(placement.position, unit_->GetPosition());
  EXPECT_EQ(placement.heading, (MapPoint{7, 8}));
  EXPECT_EQ(placement.currentElement, vertex_);
  EXPECT_EQ(placement.currentNode, vertex_);
  // No road was set, so the placement carries null for it.
  EXPECT_EQ(placement.currentRoad, nullptr);
  EXPECT_EQ(placement.stationElement, vertex_);
  EXPECT_EQ(placement.previousPosition, (MapPoint{0, 0}));
}

}  // namespace

namespace {

TEST_F(ButaiLinksTest, AUnitMarchingOutOfABaseFacesTheBasesNode) {
  const MapPoint at = base_->GetPosition();
  // The node lies 3000 straight along y from the base. The heading keeps that direction but is
  // stretched to 32,768, so only y changes: at.y + 32768.
  world_.World().GetMapNode(20)->SetPoint({at.x, at.y + 3000});
  CButai& unit = *world_.World().GetButai(47);
  unit.InitAt({&world_.Bushou(56)}, base_, 500, 0, 0, 30);
  EXPECT_EQ(unit.GetPosition(), at);
  EXPECT_EQ(unit.GetHeadingPoint(), (MapPoint{at.x, at.y + 32768}));
  EXPECT_EQ(unit.GetHomeKyoten(), base_);
  // The corps is not passed to InitAt; it comes from the base.
  EXPECT_EQ(unit.GetGundan(), base_->GetGundan());
  EXPECT_EQ(unit.GetSoldiers(), 500);
  EXPECT_EQ(unit.GetCommander(), &world_.Bushou(56));
  EXPECT_EQ(unit.GetFlags(), CButai::kFlagsOnCreation);

  // A diagonal: the heading is 32,768 units long within the integer length's truncation.
  world_.World().GetMapNode(20)->SetPoint({at.x + 3000, at.y + 3000});
  unit.InitAt({}, base_, 1, 0, 0, 0);
  const MapPoint h = unit.GetHeadingPoint();
  // The offset (3000, 3000) has length 4242.6, cut to 4242, so each part is 3000 x 32768 / 4242,
  // about 23173. The exact value is 23170, and the tolerance of 4 covers the difference.
  EXPECT_NEAR(h.x - at.x, 23170, 4);
  EXPECT_NEAR(h.y - at.y, 23170, 4);

  // Without an object nothing changes.
  unit.InitAt({&world_.Bushou(57)}, nullptr, 9, 0, 0, 0);
  EXPECT_EQ(unit.GetSoldiers(), 1);
  EXPECT_TRUE(unit.Officers().empty());
}

}  // namespace

namespace {

TEST_F(ButaiLinksTest, AUnitIsSentToAnElementAndItsVertex) {
  // Element 2 is the link between the two vertices; its chain ends at a vertex.
  CMapGraphElement* link = CMapGraph::GetInstance().GetElementById(2);
  ASSERT_NE(link, nullptr);
  ASSERT_FALSE(link->IsVertex());
  MoveButaiToElement(unit_, link);
  ASSERT_EQ(services_.moves.size(), 1u);
  // The unit is sent to the link's own point, while the vertex passed along is one found by
  // following the link.
  EXPECT_EQ(services_.moves[0].point, (MapPoint{2000, 0}));
  EXPECT_EQ(services_.moves[0].element, link);
  ASSERT_NE(services_.moves[0].vertex, nullptr);
  EXPECT_TRUE(services_.moves[0].vertex->IsVertex());
  MoveButaiToElement(unit_, vertex_);
  ASSERT_EQ(services_.moves.size(), 2u);
  // A vertex is its own end point, so no search along the graph is needed.
  EXPECT_EQ(services_.moves[1].vertex, vertex_);
  // An inactive unit or no element: nothing.
  MoveButaiToElement(unit_, nullptr);
  // From here on the unit is inactive, so the valid link in the next call must not produce a third
  // move.
  world_.SetInactive(unit_);
  MoveButaiToElement(unit_, link);
  MoveButaiToElement(nullptr, link);
  EXPECT_EQ(services_.moves.size(), 2u);
}

}  // namespace

namespace {

// ---- placing on the map and re-attaching after a load --------------------------------------

class ButaiPlaceTest : public ButaiLinksTest {
 protected:
  void SetUp() override {
    // The base fixture has to run first, because it builds the graph that vertex_ and its links
    // belong to.
    ButaiLinksTest::SetUp();
    link_ = vertex_->GetNeighbour(0);
    ASSERT_NE(link_, nullptr);
    ASSERT_FALSE(link_->IsVertex());
    // The link gets road 7, so a unit placed on it has a road to take. The element's road is found
    // through this id.
    link_->roadId = 7;
    road_ = world_.World().GetKaidou(7);
    // The unit starts with no element, so whatever the buckets hold later was put there by the
    // placement under test.
    unit_->SetCurrentElement(nullptr);
    services_.calls.clear();
  }
  // A key that is missing and a bucket that is empty both come back as an empty list, so the
  // checks do not depend on whether the registry removes emptied buckets.
  template <class Key>
  std::vector<CButai*> At(const std::map<Key, std::vector<CButai*>>& buckets, Key key) const {
    const auto it = buckets.find(key);
    return it != buckets.end() ? it->second : std::vector<CButai*>{};
  }

  CMapGraphElement* link_ = nullptr;
  CKaidou* road_ = nullptr;
};

TEST_F(ButaiPlaceTest, AUnitPlacedAtANodeIsRegisteredAndStationedThere) {
  // The arguments are the position, the heading point, the element, the node and the object the
  // unit departs from. With no element given, the node has to stand in for it.
  unit_->PlaceAt({5, 6}, {100, 6}, nullptr, vertex_, base_);
  EXPECT_EQ(unit_->GetPosition(), (MapPoint{5, 6}));
  // Placing is not a march: the previous position is set to the new one, so no movement seems to
  // lie between them.
  EXPECT_EQ(unit_->GetPreviousPosition(), (MapPoint{5, 6}));
  EXPECT_EQ(unit_->GetHeadingPoint(), (MapPoint{100, 6}));
  using Registration = std::pair<CButai*, CMapGraphElement*>;
  EXPECT_EQ(services_.nodeRegistrations, std::vector<Registration>{Registration(unit_, vertex_)});
  EXPECT_EQ(unit_->GetCurrentNode(), vertex_);
  EXPECT_EQ(unit_->GetCurrentElement(), vertex_) << "the node serves as the element";
  EXPECT_EQ(At(services_.elementUnits, vertex_), std::vector<CButai*>{unit_});
  EXPECT_EQ(unit_->GetCurrentRoad(), nullptr);
  EXPECT_EQ(unit_->GetStationElement(), vertex_);
  EXPECT_EQ(At(services_.stationUnits, vertex_), std::vector<CButai*>{unit_});
  EXPECT_EQ(unit_->DepartureObject().GetKyotenRaw(), base_);
  EXPECT_EQ(services_.calls, (std::vector<std::string>{"moved", "display anew"}));

  // Placed again on the link beside it: it leaves the node's buckets, takes the link's road
  // and has no station, which makes it a group head.
  unit_->SetFlags(unit_->GetFlags() & ~CButai::kFlagGroupHead);
  unit_->SetStepCounter(2, 5);
  unit_->PlaceAt({2000, 0}, {4000, 0}, link_, vertex_, nullptr);
  EXPECT_EQ(unit_->GetCurrentElement(), link_);
  // The node given stays the current node although the unit rests on the link, so node and element
  // may differ.
  EXPECT_EQ(unit_->GetCurrentNode(), vertex_);
  EXPECT_TRUE(At(services_.elementUnits, vertex_).empty());
  EXPECT_EQ(At(services_.elementUnits, link_), std::vector<CButai*>{unit_});
  EXPECT_EQ(unit_->GetCurrentRoad(), road_);
  EXPECT_EQ(At(services_.roadUnits, road_), std::vector<CButai*>{unit_});
  EXPECT_EQ(unit_->GetStationElement(), nullptr);
  EXPECT_TRUE(At(services_.stationUnits, vertex_).empty());
  EXPECT_TRUE(unit_->HasFlags(CButai::kFlagGroupHead));
  EXPECT_EQ(unit_->GetStepCounter(2), 0);
  // A null departure clears the one left from the first placement.
  EXPECT_TRUE(unit_->DepartureObject().IsEmpty());
}

TEST_F(ButaiPlaceTest, WithoutElementAndNodeTheNearestVertexIsUsed) {
  // The point lies nearest the vertex of node 21. That vertex then serves as node, element and
  // station at once.
  unit_->PlaceAt({3900, 100}, {3900, 200}, nullptr, nullptr, nullptr);
  ASSERT_EQ(services_.nodeRegistrations.size(), 1u);
  EXPECT_EQ(services_.nodeRegistrations.front().second, OpenVertex());
  EXPECT_EQ(unit_->GetCurrentNode(), OpenVertex());
  EXPECT_EQ(unit_->GetCurrentElement(), OpenVertex());
  EXPECT_EQ(unit_->GetStationElement(), OpenVertex());
}

TEST_F(ButaiPlaceTest, ATribeUnitKeepsNoStationAndALinkWithoutNodeRegistersNoNode) {
  unit_->SetFlags(unit_->GetFlags() | CButai::kFlagTribeUnit);
  // A link is given but no node. The search for the nearest vertex runs only when both are
  // missing, so the current node stays null.
  unit_->PlaceAt({2000, 0}, {4000, 0}, link_, nullptr, nullptr);
  EXPECT_TRUE(services_.nodeRegistrations.empty());
  EXPECT_EQ(unit_->GetCurrentNode(), nullptr);
  EXPECT_EQ(unit_->GetCurrentElement(), link_);
  EXPECT_EQ(unit_->GetCurrentRoad(), road_);
  EXPECT_TRUE(services_.stationUnits.empty());
  // On a vertex with its node, any other unit would be stationed; the tribe flag alone prevents
  // it.
  unit_->PlaceAt({0, 0}, {10, 0}, vertex_, vertex_, nullptr);
  EXPECT_EQ(unit_->GetStationElement(), nullptr) << "a tribe unit is never stationed";

  // Without services the unit still takes its place, its node and its departure.
  SetButaiServices(nullptr);
  unit_->PlaceAt({7, 7}, {8, 8}, nullptr, OpenVertex(), base_);
  EXPECT_EQ(unit_->GetPosition(), (MapPoint{7, 7}));
  EXPECT_EQ(unit_->GetCurrentNode(), OpenVertex());
  EXPECT_EQ(unit_->DepartureObject().GetKyotenRaw(), base_);
}

// Without the registries (the program installs none yet) the unit keeps its element, road
// and station itself: a unit placed without them had no element and could never plan a
// route.
TEST_F(ButaiPlaceTest, WithoutServicesTheUnitKeepsItsElementRoadAndStationItself) {
  SetButaiServices(nullptr);
  struct Case {
    const char* name;
    CMapGraphElement* element;
    CMapGraphElement* expectedStation;
    // Expected to be null on the node, since a road belongs only to a unit on a link.
    CKaidou* expectedRoad;
  };
  for (const Case& c :
       {Case{"at its node", nullptr, vertex_, nullptr}, Case{"on a link", link_, nullptr, road_}}) {
    SCOPED_TRACE(c.name);
    // The second case starts from where the first one left the unit, so it also checks that the
    // station taken at the node is given up on the link.
    unit_->PlaceAt({5, 6}, {100, 6}, c.element, vertex_, base_);
    EXPECT_EQ(unit_->GetCurrentNode(), vertex_);
    EXPECT_EQ(unit_->GetCurrentElement(), c.element != nullptr ? c.element : vertex_);
    EXPECT_EQ(unit_->GetCurrentRoad(), c.expectedRoad);
    EXPECT_EQ(unit_->GetStationElement(), c.expectedStation);
  }
}

// A loaded unit enters the buckets of its element, road and station again; a save changes
// no registry.
TEST_F(ButaiPlaceTest, ALoadedUnitIsReattachedToItsElementRoadAndStation) {
  unit_->SetCurrentElement(link_);
  unit_->SetCurrentNode(vertex_);
  unit_->SetCurrentRoad(road_);
  unit_->SetStationElement(vertex_);
  std::vector<std::uint8_t> buffer(64 * 1024);
  CArchive save(34);
  save.OpenFixedBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()), CArchive::kModeSave,
                       false);
  ASSERT_TRUE(unit_->Serialize(save));
  // The setters above and the save itself leave the registries empty, so the entries found after
  // the load come from loading alone.
  EXPECT_TRUE(services_.elementUnits.empty() && services_.roadUnits.empty() &&
              services_.stationUnits.empty());

  CButai* loaded = world_.World().GetButai(41);
  // The record that receives the data is cleared first, so nothing it held before can pass for
  // loaded data.
  loaded->Reset();
  CArchive load(34);
  // Only the bytes actually written are offered to the load, not the whole 64 KB buffer, so
  // reading more than was saved cannot go unnoticed.
  load.OpenFixedBuffer(buffer.data(), save.GetPosition(), CArchive::kModeLoad, false);
  ASSERT_TRUE(loaded->Serialize(load));
  EXPECT_EQ(At(services_.elementUnits, link_), std::vector<CButai*>{loaded});
  EXPECT_EQ(At(services_.roadUnits, road_), std::vector<CButai*>{loaded});
  EXPECT_EQ(At(services_.stationUnits, vertex_), std::vector<CButai*>{loaded});
  loaded->Reset();
}

}  // namespace

namespace {

// ---- the mode decision ------------------------------------------------------------------------

// Beside the fixture's player base on node 20: clan 2, hostile, with a base on node 21 and
// a unit that has fought the player's unit.
class ButaiModeDecisionTest : public ButaiLinksTest {
 protected:
  void SetUp() override {
    ButaiLinksTest::SetUp();
    enemyClan_ = &world_.Seiryoku(2);
    world_.MakeSeiryokuValid(enemyClan_);
    enemyBase_ = world_.PlaceKyoten(21, enemyClan_);
    world_.SetMapObjectSeiryoku(enemyBase_, enemyClan_);
    enemyBase_->SetNodeIndex(21);
    // The base knows its node, and the node has to know its base as well, since a unit on the
    // vertex finds the base through the node.
    world_.World().GetMapNode(21)->SetOccupantKyoten(enemyBase_);
    enemy_ = world_.PlaceButai(45, enemyClan_);
    // The enemy must head a group, because opponents that do not are left out of the siege-lift
    // test.
    enemy_->SetFlags(enemy_->GetFlags() | CButai::kFlagGroupHead | CButai::kFlagPostureHold);
    enemy_->SetSoldiers(100);
    link_ = vertex_->GetNeighbour(0);
    link_->roadId = 7;
    // The tests below rest on this hostility, so a setup that fails to produce it stops here
    // instead of giving misleading modes.
    ASSERT_TRUE(IsHostileUnit(unit_, enemy_));
  }
  void TearDown() override {
    // The parameter table is shared by all tests, so a changed factor would reach the ones that
    // run later.
    SetParam(ParamId::HOUI_KAIJO_PARAM, GetParamDecl(ParamId::HOUI_KAIJO_PARAM).defaultValue);
    ButaiLinksTest::TearDown();
  }

  CSeiryoku* enemyClan_ = nullptr;
  CKyoten* enemyBase_ = nullptr;
  CButai* enemy_ = nullptr;
  CMapGraphElement* link_ = nullptr;
};

TEST_F(ButaiModeDecisionTest, AtAHostileBaseTheSiegeLiftTestAgainstItsOpponentsDecides) {
  unit_->SetCurrentElement(OpenVertex());
  EXPECT_EQ(DecideButaiMode(*unit_), kModeSiege) << "alone at a hostile base not yet besieged";
  EXPECT_TRUE(services_.siegeTests.empty());

  unit_->Opponents().push_back(enemy_);
  // The factor applies to the opponents: 100 enemy soldiers x 5 = 500. The unit's 100 fall short
  // of that and it must fight; at exactly 500 the siege holds.
  SetParam(ParamId::HOUI_KAIJO_PARAM, 5);
  EXPECT_EQ(DecideButaiMode(*unit_), kModeFight) << "100 soldiers against 5 x 100";
  ASSERT_EQ(services_.siegeTests.size(), 1u);
  EXPECT_EQ(services_.siegeTests[0].first, std::vector<CMapObject*>{unit_});
  EXPECT_EQ(services_.siegeTests[0].second, std::vector<CMapObject*>{enemy_});
  unit_->SetSoldiers(500);
  EXPECT_EQ(DecideButaiMode(*unit_), kModeSiege) << "500 soldiers hold the siege";

  // An opponent that heads no group is left out; without services the test never holds.
  unit_->SetSoldiers(100);
  enemy_->SetFlags(enemy_->GetFlags() & ~CButai::kFlagGroupHead);
  EXPECT_EQ(DecideButaiMode(*unit_), kModeSiege);
  enemy_->SetFlags(enemy_->GetFlags() | CButai::kFlagGroupHead);
  SetButaiServices(nullptr);
  EXPECT_EQ(DecideButaiMode(*unit_), kModeSiege);
}

TEST_F(ButaiModeDecisionTest, AnOpponentOnANeighbouringRoadOrElementMeansFight) {
  unit_->SetCurrentElement(vertex_);
  unit_->Opponents().push_back(enemy_);
  // Far away in coordinates, so that only the road and element links can bring the opponent near.
  enemy_->SetPosition({900000, 900000});
  EXPECT_EQ(DecideButaiMode(*unit_), kModeMarch) << "the opponent stands nowhere near";
  enemy_->SetCurrentRoad(world_.World().GetKaidou(7));
  EXPECT_EQ(DecideButaiMode(*unit_), kModeFight) << "on the road leaving the unit's node";
  // The road is cleared so that the link as resting place is tested by itself.
  enemy_->SetCurrentRoad(nullptr);
  enemy_->SetCurrentElement(link_);
  EXPECT_EQ(DecideButaiMode(*unit_), kModeFight) << "resting at a linked element";
  enemy_->SetCurrentElement(OpenVertex());
  EXPECT_EQ(DecideButaiMode(*unit_), kModeMarch) << "two elements away";
  // The unit stands at its own clan's base, so the siege-lift test is not asked at all.
  EXPECT_TRUE(services_.siegeTests.empty());
}

TEST_F(ButaiModeDecisionTest, AHostileOccupantOfTheNodeMeansFight) {
  unit_->SetCurrentElement(vertex_);
  // The occupants are keyed by the index of the node in the graph.
  const auto here = static_cast<std::uint32_t>(CMapGraph::GetInstance().GetNodeIndex(vertex_));
  CButai* friendUnit = world_.PlaceButai(46, clan_);
  // A friendly occupant comes first, to show that it is hostility and not mere presence that
  // changes the mode.
  CMapGraph::GetInstance().Occupants().Append(ToPoolValue(friendUnit), here);
  EXPECT_EQ(DecideButaiMode(*unit_), kModeMarch);
  // Hostile is enough, however far it stands and whatever it does.
  enemy_->SetPosition({900000, 900000});
  CMapGraph::GetInstance().Occupants().Append(ToPoolValue(enemy_), here);
  EXPECT_EQ(DecideButaiMode(*unit_), kModeFight);
}

TEST_F(ButaiModeDecisionTest, AHostileUnitOnALeavingRoadOrAtItsEndsThreatensCloseOrFighting) {
  fixtures::CountingAllocator allocator{8 * 1024 * 1024};
  RelationCache& cache = RelationCache::GetInstance();
  // The cache takes its memory from the local allocator, so it has to be released before the test
  // returns.
  ASSERT_EQ(cache.Init(&allocator), 1);
  cache.Reset();
  unit_->SetCurrentElement(vertex_);
  unit_->SetPosition({0, 0});
  CKaidou* road = link_->GetKaidou();
  ASSERT_NE(road, nullptr);
  const auto roadKey = static_cast<std::uint32_t>(road->GetIndex());
  // The road's far end (the unit's own node answers for its occupants before the roads).
  road->ends[1] = world_.World().GetMapNode(21);
  const CMapGraphElement* end = road->GetEndVertex(1);
  ASSERT_NE(end, nullptr);
  ASSERT_NE(end, vertex_);
  const auto endKey = static_cast<std::uint32_t>(CMapGraph::GetInstance().GetNodeIndex(end));
  // A friendly unit close by threatens nothing, wherever it is listed.
  CButai* friendUnit = world_.PlaceButai(46, clan_);
  // The friend is well within the radius and stays listed both on the road and at its end through
  // all the rows, so each row that expects a march also shows that it is ignored.
  friendUnit->SetPosition({10, 0});
  cache.MutableRoadUnits().Append(ToPoolValue(friendUnit), roadKey);
  CMapGraph::GetInstance().Occupants().Append(ToPoolValue(friendUnit), endKey);
  struct Case {
    bool onRoad;
    std::int32_t x;
    std::int32_t posture;
    std::int32_t mode;
    const char* what;
  };
  // The engagement radius itself still counts as close, and a close enemy means fighting whatever
  // its posture. One step further out only an enemy in the fighting posture counts, and at one and
  // a half times the radius not even that one does.
  const Case cases[] = {
      {true, kEngagementRadius, kModeMarch, kModeFight, "close on the road"},
      {true, kEngagementRadius + 1, kModeMarch, kModeMarch, "near on the road, not fighting"},
      {true, kEngagementRadius + 1, kModeFight, kModeFight, "near on the road, fighting"},
      {true, kEngagementRadius * 3 / 2, kModeFight, kModeMarch, "beyond near on the road"},
      {false, kEngagementRadius, kModeMarch, kModeFight, "close at the road's end"},
      {false, kEngagementRadius + 1, kModeFight, kModeFight, "near at the road's end, fighting"},
      {false, kEngagementRadius * 3 / 2, kModeFight, kModeMarch, "beyond near at the end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The enemy is taken out of both lists before it is put into one, so each row tests a single
    // way of being found.
    cache.MutableRoadUnits().RemoveValue(ToPoolValue(enemy_), roadKey);
    CMapGraph::GetInstance().Occupants().RemoveValue(ToPoolValue(enemy_), endKey);
    if (c.onRoad)
      cache.MutableRoadUnits().Append(ToPoolValue(enemy_), roadKey);
    else
      CMapGraph::GetInstance().Occupants().Append(ToPoolValue(enemy_), endKey);
    // The unit stands at (0, 0), so x is the distance.
    enemy_->SetPosition({c.x, 0});
    enemy_->SetPosture(c.posture);
    EXPECT_EQ(DecideButaiMode(*unit_), c.mode);
  }
  // A hostile unit with a target of its own threatens no one else.
  enemy_->SetPosition({10, 0});
  CEntityRef target;
  target.SetButai(friendUnit);
  ASSERT_TRUE(enemy_->Actions().Push(4, target, 0));
  EXPECT_EQ(DecideButaiMode(*unit_), kModeMarch);
  cache.Release();
}

TEST_F(ButaiModeDecisionTest, AUnitThatHeadsNoGroupTakesItsLeadsModeWhileTheLeadHasATarget) {
  unit_->SetCurrentElement(vertex_);
  // The siege posture differs from the march the unit would choose for itself, so the result shows
  // which of the two was used.
  unit_->SetPosture(kModeSiege);
  unit_->SetFlags(unit_->GetFlags() & ~CButai::kFlagGroupHead);
  EXPECT_EQ(DecideButaiMode(*unit_), kModeMarch) << "the lead (itself, alone) has no target";
  CEntityRef target;
  target.SetButai(enemy_);
  // The unit is its own lead, so its own action supplies the target that makes the posture count.
  ASSERT_TRUE(unit_->Actions().Push(4, target, 0));
  EXPECT_EQ(DecideButaiMode(*unit_), kModeSiege);
  unit_->SetFlags(unit_->GetFlags() | CButai::kFlagGroupHead);
  EXPECT_EQ(DecideButaiMode(*unit_), kModeMarch) << "a group head decides for itself";
}

TEST_F(ButaiModeDecisionTest, AMemberOfAnotherUnitsGroupFollowsThatLeadWhileItHasATarget) {
  // Two units of one clan at one node: the one whose commander leads better ranks first and
  // leads. The node's arrangement reads the units through the game's own map contract.
  CLiveMapContract live;
  // The live contract is a local object, so the one in place before has to be restored at the end.
  IMapContract* previous = SetMapContract(&live);
  fixtures::CountingAllocator allocator{8 * 1024 * 1024};
  RelationCache& cache = RelationCache::GetInstance();
  ASSERT_EQ(cache.Init(&allocator), 1);
  cache.Reset();
  // Leadership of 40 against 90 puts the unit of officer 51 ahead, although unit_ was there first.
  world_.Bushou(50).SetTousotsu(40);
  world_.Bushou(51).SetTousotsu(90);
  CButai* lead = world_.World().GetButai(46);
  lead->Init({&world_.Bushou(51)}, {0, 0}, {10, 0}, nullptr, corps_, 100, 0, 0, 0);
  world_.World().AddButai(lead);
  lead->SetFlags(lead->GetFlags() | CButai::kFlagPostureHold);
  lead->SetPosture(kModeSiege);
  lead->SetCurrentElement(vertex_);
  unit_->SetCurrentElement(vertex_);
  CEntityRef target;
  target.SetButai(enemy_);
  ASSERT_TRUE(lead->Actions().Push(4, target, 0));
  // Rebuilding ranks the units at each node and settles who leads, so it has to come after both
  // units have their element. Before it, unit_ would not yet know its lead.
  cache.RebuildNodeUnits();
  EXPECT_EQ(unit_->GetGroupHead(), lead);
  EXPECT_FALSE(unit_->HasFlags(CButai::kFlagGroupHead));

  EXPECT_EQ(DecideButaiMode(*unit_), kModeSiege) << "the member takes its lead's posture";
  // Its own posture is now the fighting one and the lead's is still siege, so the two can be told
  // apart.
  unit_->SetPosture(kModeFight);
  EXPECT_EQ(DecideButaiMode(*unit_), kModeSiege) << "whatever its own posture";
  // Taking away the lead's only action removes its target, and unit_ goes back to deciding for
  // itself.
  lead->Actions().Pop();
  EXPECT_EQ(DecideButaiMode(*unit_), kModeMarch) << "a lead without a target leaves it alone";
  cache.Release();
  SetMapContract(previous);
}

}  // namespace
