// Army units: officers joining and leaving, the commander, the goal, entering the base the
// unit stands at and the engagement calls, against a recording double of the services.
#include "game/army/butai.h"

#include "fixtures/world/counting_allocator.h"
#include "fixtures/world/map_graph_builder.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai_services.h"
#include "game/army/unit_mode.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_object_grid.h"
#include "game/world/officers/bushou.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ButaiServicesRecorder final : public IButaiServices {
 public:
  void DetachBushou(CBushou* officer) override { Log("detach", officer); }
  void RefreshMarchModifiers(CButai*) override { calls.push_back("march"); }
  void RefreshTraitFlags(CButai*, bool notify) override {
    calls.push_back(notify ? "traits notify" : "traits");
  }
  CKaisen* FindKaisenOf(const CButai*) override { return kaisen; }
  void RefreshKaisen(CKaisen*) override { calls.push_back("refresh"); }
  std::vector<CMapObject*> GetKaisenParticipants(const CKaisen*) override { return participants; }
  void SetBattleKaisen(CKaisen* k) override { calls.push_back(k == kaisen ? "bind" : "bind?"); }
  void StartFieldBattle(CKaisen*, std::int32_t side) override {
    calls.push_back("start " + std::to_string(side));
  }
  bool IsModalOpen() override { return modal; }
  std::int32_t GetCurrentSceneKind() override { return scene; }
  void RaiseApproachAlert(CKyoten*, CButai*) override { calls.push_back("alert"); }
  void BeforeGoalChange(CButai* unit) override {
    calls.push_back(unit->UnitGoal().IsEmpty() ? "before (empty)" : "before");
  }
  void AfterGoalChange(CButai* unit) override {
    calls.push_back(unit->UnitGoal().IsEmpty() ? "after (empty)" : "after");
  }
  void EnterObject(CButai*, CMapObject* object, bool enter) override {
    entered = object;
    calls.push_back(enter ? "enter" : "enter?");
  }

  void CreateDisplay(CButai*) override { calls.push_back("display"); }
  void DestroyDisplay(CButai*) override { calls.push_back("no display"); }
  void RegisterUiObject(CButai*) override { calls.push_back("ui"); }
  void UnregisterUiObject(CButai*) override { calls.push_back("no ui"); }
  void RefreshFieldBattleUnits() override { calls.push_back("battle units"); }

  void OrderMove(CButai*, MapPoint point, CMapGraphElement* element,
                 CMapGraphElement* vertex) override {
    moves.push_back({point, element, vertex});
  }

  void Log(const char* what, const CBushou* officer) {
    calls.push_back(std::string(what) + " " + std::to_string(officer->GetIndex()));
  }

  struct Move {
    MapPoint point;
    CMapGraphElement* element;
    CMapGraphElement* vertex;
  };
  std::vector<std::string> calls;
  std::vector<Move> moves;
  CKaisen* kaisen = nullptr;
  std::vector<CMapObject*> participants;
  bool modal = false;
  std::int32_t scene = 10;
  CMapObject* entered = nullptr;
};

// A stand-in engagement: only its address is used.
CKaisen* FakeKaisen() {
  static int storage = 0;
  return reinterpret_cast<CKaisen*>(&storage);
}

// A player clan with its lord's corps, a base of the clan on node 20 (a kind-3 vertex) and
// a unit of the corps standing there; node 21 is an open vertex linked to it.
class ButaiLinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::MapGraphBuilder builder;
    const auto v20 = builder.AddVertex(20, {0, 0}, 3);
    const auto v21 = builder.AddVertex(21, {4000, 0});
    builder.Chain(v20, {{2000, 0}}, v21);
    const std::vector<std::uint8_t> bytes = builder.Build();
    ASSERT_TRUE(CMapGraph::GetInstance().BuildFromData(bytes.data(), bytes.size()));

    clan_ = &world_.Seiryoku(1);
    world_.MakeSeiryokuValid(clan_);
    clan_->SetPlayer(true);
    corps_ = world_.World().AllocGundan();
    world_.MakeGundanValid(corps_, clan_);
    clan_->AddGundan(corps_, false);
    base_ = world_.PlaceKyoten(20, clan_);
    world_.SetMapObjectSeiryoku(base_, clan_);
    base_->SetNodeIndex(20);
    CMapNode* node = world_.World().GetMapNode(20);
    node->SetName("Node");
    node->SetOccupantKyoten(base_);
    world_.World().GetMapNode(21)->SetName("Open");
    vertex_ = GetKyotenNetworkVertex(base_);
    ASSERT_NE(vertex_, nullptr);

    unit_ = world_.World().GetButai(40);
    unit_->Init({&world_.Bushou(50)}, {0, 0}, {10, 0}, nullptr, corps_, 100, 0, 0, 0);
    world_.World().AddButai(unit_);
    unit_->SetCurrentElement(vertex_);
    previous_ = SetButaiServices(&services_);
  }
  void TearDown() override {
    SetButaiServices(previous_);
    for (std::int32_t id = 0; id < CButai::kCount; ++id) world_.World().GetButai(id)->Reset();
    CMapGraph::GetInstance().Release();
  }
  CMapGraphElement* OpenVertex() { return GetNodeNetworkVertex(world_.World().GetMapNode(21)); }

  fixtures::TestWorld world_;
  ButaiServicesRecorder services_;
  IButaiServices* previous_ = nullptr;
  CSeiryoku* clan_ = nullptr;
  CGundan* corps_ = nullptr;
  CKyoten* base_ = nullptr;
  CMapGraphElement* vertex_ = nullptr;
  CButai* unit_ = nullptr;
};

TEST_F(ButaiLinksTest, OfficersJoinAndLeaveWithTheirPlaceAndTheRefreshes) {
  CBushou* newcomer = &world_.Bushou(51);
  EXPECT_EQ(unit_->AddBushou(newcomer), newcomer);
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
  EXPECT_EQ(unit_->AddBushou(nullptr), nullptr);
}

TEST_F(ButaiLinksTest, TheClanLordBecomesTheCommander) {
  CBushou* lord = clan_->GetDaimyou();
  ASSERT_NE(lord, nullptr);
  CBushou* officer = &world_.Bushou(52);
  officer->SetGundan(corps_);
  lord->SetGundan(corps_);
  unit_->Officers() = {officer, lord};
  unit_->PromoteBestCommander();
  ASSERT_EQ(unit_->Officers().size(), 2u);
  EXPECT_EQ(unit_->GetCommander(), lord);
  EXPECT_EQ(unit_->Officers().back(), officer);
  unit_->Officers().clear();
  unit_->PromoteBestCommander();
  EXPECT_TRUE(unit_->Officers().empty());
}

TEST_F(ButaiLinksTest, GoalsRunTheHooksAndUnitGoalsAreRefused) {
  CEntityRef other;
  other.SetButai(world_.World().GetButai(41));
  unit_->SetGoal(other);
  EXPECT_TRUE(unit_->UnitGoal().IsEmpty());
  EXPECT_TRUE(services_.calls.empty());

  CEntityRef goal;
  goal.SetKyoten(base_);
  unit_->SetGoal(goal);
  EXPECT_EQ(services_.calls, (std::vector<std::string>{"before (empty)", "after"}));
  EXPECT_EQ(unit_->UnitGoal().GetKyotenRaw(), base_);
}

TEST_F(ButaiLinksTest, AnEnemyHeadingForAPlayerBaseWithACastleLordRaisesTheAlert) {
  CSeiryoku* enemy = &world_.Seiryoku(2);
  world_.MakeSeiryokuValid(enemy);
  CButai* raider = world_.PlaceButai(42, enemy);
  base_->SetJoushu(&world_.Bushou(53));
  CEntityRef goal;
  goal.SetKyoten(base_);
  raider->SetGoal(goal);
  EXPECT_EQ(services_.calls, (std::vector<std::string>{"alert", "before (empty)", "after"}));
  // The same goal again raises nothing; a friendly unit raises nothing.
  services_.calls.clear();
  raider->SetGoal(goal);
  EXPECT_EQ(services_.calls, (std::vector<std::string>{"before", "after"}));
  services_.calls.clear();
  unit_->SetGoal(goal);
  EXPECT_EQ(services_.calls, (std::vector<std::string>{"before (empty)", "after"}));
}

TEST_F(ButaiLinksTest, EnteringTheBaseItStandsAt) {
  EXPECT_TRUE(unit_->CanEnterKyoten(base_));
  EXPECT_TRUE(unit_->CanEnterHere());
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
  unit_->EnterKyotenHere();
  EXPECT_TRUE(services_.calls.empty());
  unit_->SetCurrentElement(vertex_);
  CButai* stranger = world_.PlaceButai(43, &world_.Seiryoku(2));
  stranger->SetCurrentElement(vertex_);
  EXPECT_FALSE(stranger->CanEnterKyoten(base_));

  // A fixed unit or one with a route does not enter here.
  unit_->SetFlags(unit_->GetFlags() | CButai::kFlagFixed);
  EXPECT_FALSE(unit_->CanEnterHere());
}

TEST_F(ButaiLinksTest, ACorpsCommanderEntersOnlyABaseHisCorpsMayHold) {
  CGundan* second = world_.World().AllocGundan();
  world_.MakeGundanValid(second, clan_);
  clan_->AddGundan(second, false);
  CBushou* commander = &world_.Bushou(54);
  commander->SetGundan(second);
  second->SetCommander(commander);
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
  base_->AddResident(0, resident);
  EXPECT_FALSE(unit_->CanEnterKyoten(base_));
  base_->RemoveResident(0, resident);
  EXPECT_TRUE(unit_->CanEnterKyoten(base_));
}

TEST_F(ButaiLinksTest, AFieldBattleStartsOnlyWhereAndWhenItMay) {
  CButai* enemy = world_.PlaceButai(44, &world_.Seiryoku(2));
  enemy->SetCurrentElement(vertex_);
  services_.kaisen = FakeKaisen();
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
    enemy->SetCurrentElement(c.enemyInOpen ? OpenVertex() : vertex_);
    EXPECT_EQ(unit_->CanStartFieldBattle(false, nullptr), c.expected) << c.name;
  }
  // The unit itself in the open; a given engagement is used and refreshed when asked.
  services_.kaisen = nullptr;
  services_.participants = {unit_, enemy};
  enemy->SetCurrentElement(vertex_);
  unit_->SetCurrentElement(OpenVertex());
  services_.calls.clear();
  EXPECT_TRUE(unit_->CanStartFieldBattle(true, FakeKaisen()));
  EXPECT_EQ(services_.calls, (std::vector<std::string>{"refresh"}));
  unit_->SetFlags(unit_->GetFlags() | CButai::kFlagFixed);
  EXPECT_FALSE(unit_->CanStartFieldBattle(false, FakeKaisen()));
  SetButaiServices(nullptr);
  unit_->SetFlags(unit_->GetFlags() & ~CButai::kFlagFixed);
  EXPECT_FALSE(unit_->CanStartFieldBattle(false, FakeKaisen()));
}

TEST_F(ButaiLinksTest, TheUnitsEngagementIsBoundOrStarted) {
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
  ASSERT_TRUE(GetMapObjectGrid().Init(&allocator));
  unit_->SetPosition({200000, 100000});
  unit_->AttachToMap();
  EXPECT_EQ(GetMapObjectGrid().Tree(CMapObjectGrid::kOthers).GetCount(), 1);
  EXPECT_EQ(unit_->GetGridNode(), GetMapObjectGrid().NodeOf(unit_));
  unit_->DetachFromMap();
  EXPECT_EQ(GetMapObjectGrid().Tree(CMapObjectGrid::kOthers).GetCount(), 0);
  EXPECT_EQ(services_.calls, (std::vector<std::string>{"display", "ui", "no display", "no ui"}));
  GetMapObjectGrid().Release();
  EXPECT_EQ(allocator.LiveBlocks(), 0);
}

TEST_F(ButaiLinksTest, UpkeepAndForgettingDropWhatLeftTheMap) {
  CButai* gone = world_.PlaceButai(45, &world_.Seiryoku(2));
  CButai* present = world_.PlaceButai(46, &world_.Seiryoku(2));
  unit_->HostileContacts() = {gone, present};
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
  unit_->HostileContacts() = {present, gone};
  unit_->Contacts().emplace_back().SetButai(gone);
  unit_->ForgetObject(present);
  EXPECT_TRUE(unit_->HostileContacts().empty());
  EXPECT_EQ(unit_->Neighbours(), (GameList<CMapObject*>{base_}));
  EXPECT_TRUE(unit_->Contacts().empty());
  EXPECT_EQ(services_.calls, (std::vector<std::string>{"battle units"}));
}

TEST_F(ButaiLinksTest, PlaceCellTacticAndPlacement) {
  const std::int32_t square = GetParam(ParamId::szSQUARE);
  ASSERT_GT(square, 0);
  unit_->SetPosition({square * 3 + 1, square * 5 + square - 1});
  EXPECT_EQ(unit_->GetCellPosition(), (MapPoint{3, 5}));
  EXPECT_EQ(unit_->GetDisplayCell(), (MapPoint{3, 5}));

  CSenpou* tactic = world_.World().GetSenpou(3);
  ASSERT_NE(tactic, nullptr);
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
  EXPECT_EQ(placement.currentRoad, nullptr);
  EXPECT_EQ(placement.stationElement, vertex_);
  EXPECT_EQ(placement.previousPosition, (MapPoint{0, 0}));
}

}  // namespace

namespace {

TEST_F(ButaiLinksTest, AUnitMarchingOutOfABaseFacesTheBasesNode) {
  const MapPoint at = base_->GetPosition();
  world_.World().GetMapNode(20)->SetPoint({at.x, at.y + 3000});
  CButai& unit = *world_.World().GetButai(47);
  unit.InitAt({&world_.Bushou(56)}, base_, 500, 0, 0, 30);
  EXPECT_EQ(unit.GetPosition(), at);
  EXPECT_EQ(unit.GetHeadingPoint(), (MapPoint{at.x, at.y + 32768}));
  EXPECT_EQ(unit.GetHomeKyoten(), base_);
  EXPECT_EQ(unit.GetGundan(), base_->GetGundan());
  EXPECT_EQ(unit.GetSoldiers(), 500);
  EXPECT_EQ(unit.GetCommander(), &world_.Bushou(56));
  EXPECT_EQ(unit.GetFlags(), CButai::kFlagsOnCreation);

  // A diagonal: the heading is 32,768 units long within the integer length's truncation.
  world_.World().GetMapNode(20)->SetPoint({at.x + 3000, at.y + 3000});
  unit.InitAt({}, base_, 1, 0, 0, 0);
  const MapPoint h = unit.GetHeadingPoint();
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
  EXPECT_EQ(services_.moves[0].point, (MapPoint{2000, 0}));
  EXPECT_EQ(services_.moves[0].element, link);
  ASSERT_NE(services_.moves[0].vertex, nullptr);
  EXPECT_TRUE(services_.moves[0].vertex->IsVertex());
  MoveButaiToElement(unit_, vertex_);
  ASSERT_EQ(services_.moves.size(), 2u);
  EXPECT_EQ(services_.moves[1].vertex, vertex_);
  // An inactive unit or no element: nothing.
  MoveButaiToElement(unit_, nullptr);
  world_.SetInactive(unit_);
  MoveButaiToElement(unit_, link);
  MoveButaiToElement(nullptr, link);
  EXPECT_EQ(services_.moves.size(), 2u);
}

}  // namespace
