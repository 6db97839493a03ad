// The live unit services: the registries by element, node and road as the unit moves and
// after a load, the officers' detachment from their former place, the siege-lift test and a
// base's contact scan finding a besieger through them.
#include "game/world/live/live_butai_services.h"

#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/map/map_graph_builder.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/core/pooled_containers.h"
#include "game/save/archive.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_siege.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/live/live_map_contract.h"
#include "game/world/live/live_siege_services.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/map/relation_cache.h"
#include "game/world/map/site_history.h"
#include "game/world/map_contract.h"
#include "game/world/officers/bushou.h"
#include "game/world/rules/officers/bushou_status.h"
#include "game/world/turn/march_trails.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The units a keyed list holds, in order.
std::vector<CMapObject*> ListedUnits(const PoolNode* head) {
  std::vector<CMapObject*> units;
  for (const PoolNode* n = head; n != nullptr; n = n->next) units.push_back(n->As<CMapObject>());
  return units;
}

// A clan with its corps and a base on node 20 (a kind-3 vertex) linked over road 7 to the
// open vertex of node 21, and a unit of the corps; the live map contract, a relation cache
// and the live unit services are installed.
class LiveButaiServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::MapGraphBuilder builder;
    const auto v20 = builder.AddVertex(20, {0, 0}, 3);
    const auto v21 = builder.AddVertex(21, {4000, 0});
    builder.Chain(v20, {{2000, 0}}, v21);
    const std::vector<std::uint8_t> bytes = builder.Build();
    ASSERT_TRUE(CMapGraph::GetInstance().BuildFromData(bytes.data(), bytes.size()));
    ASSERT_EQ(RelationCache::GetInstance().Init(&allocator_), 1);
    RelationCache::GetInstance().Reset();
    previousMap_ = SetMapContract(&map_);

    clan_ = &world_.Seiryoku(1);
    world_.MakeSeiryokuValid(clan_);
    corps_ = world_.World().AllocGundan();
    world_.MakeGundanValid(corps_, clan_);
    clan_->AddGundan(corps_, false);
    base_ = world_.PlaceKyoten(20, clan_);
    world_.SetMapObjectSeiryoku(base_, clan_);
    base_->SetNodeIndex(20);
    world_.World().GetMapNode(20)->SetOccupantKyoten(base_);
    vertex_ = GetKyotenNetworkVertex(base_);
    ASSERT_NE(vertex_, nullptr);
    open_ = GetNodeNetworkVertex(world_.World().GetMapNode(21));
    link_ = vertex_->GetNeighbour(0);
    ASSERT_TRUE(link_ != nullptr && !link_->IsVertex());
    link_->roadId = 7;
    road_ = world_.World().GetKaidou(7);
    road_->ends[0] = world_.World().GetMapNode(20);
    road_->ends[1] = world_.World().GetMapNode(21);

    unit_ = NewUnit(40, 50, corps_);
    previous_ = SetButaiServices(&services_);
  }
  void TearDown() override {
    SetButaiServices(previous_);
    for (std::int32_t id = 0; id < CButai::kCount; ++id) world_.World().GetButai(id)->Reset();
    road_->Reset();
    SetMapContract(previousMap_);
    RelationCache::GetInstance().Release();
    CMapGraph::GetInstance().Release();
  }

  // An officer record in use.
  CBushou* Officer(std::int32_t id) {
    CBushou* officer = &world_.Bushou(id);
    if (!officer->IsValid()) std::strcpy(officer->familyName, "Officer");
    return officer;
  }

  CButai* NewUnit(std::int32_t id, std::int32_t officer, CGundan* corps) {
    CButai* unit = world_.World().GetButai(id);
    unit->Init({Officer(officer)}, {0, 0}, {10, 0}, nullptr, corps, 100, 0, 0, 0);
    world_.World().AddButai(unit);
    world_.Bushou(officer).SetLocationButai(unit);
    return unit;
  }

  std::vector<CMapObject*> AtElement(const CMapGraphElement* element) const {
    const std::int32_t id = CMapGraph::GetInstance().GetNodeIndex(element);
    return ListedUnits(CMapGraph::GetInstance().GetOccupants(static_cast<std::uint32_t>(id)));
  }
  static std::vector<CMapObject*> AtNode(std::int32_t node) {
    return ListedUnits(
        RelationCache::GetInstance().NodeUnits().Head(static_cast<std::uint32_t>(node)));
  }
  std::vector<CMapObject*> OnRoad() const {
    return ListedUnits(RelationCache::GetInstance().RoadUnits().Head(
        static_cast<std::uint32_t>(road_->GetIndex())));
  }
  static std::vector<CMapObject*> Only(CButai* unit) { return {unit}; }

  fixtures::TestWorld world_;
  fixtures::CountingAllocator allocator_{8 * 1024 * 1024};
  CLiveMapContract map_;
  IMapContract* previousMap_ = nullptr;
  CLiveButaiServices services_;
  IButaiServices* previous_ = nullptr;
  CSeiryoku* clan_ = nullptr;
  CGundan* corps_ = nullptr;
  CKyoten* base_ = nullptr;
  CMapGraphElement* vertex_ = nullptr;
  CMapGraphElement* open_ = nullptr;
  CMapGraphElement* link_ = nullptr;
  CKaidou* road_ = nullptr;
  CButai* unit_ = nullptr;
};

TEST_F(LiveButaiServicesTest, AMovingUnitIsHeldAtItsElementNodeAndRoadOnly) {
  unit_->PlaceAt({0, 0}, {10, 0}, nullptr, vertex_, base_);
  EXPECT_EQ(AtElement(vertex_), Only(unit_));
  EXPECT_EQ(AtNode(20), Only(unit_));
  EXPECT_TRUE(OnRoad().empty());
  EXPECT_EQ(unit_->GetStationElement(), vertex_);
  EXPECT_TRUE(unit_->HasFlags(kButaiFlagNodeLead)) << "alone at its node it leads its group";

  // Onto the link: it leaves the node's lists, is held on the link and its road, and without
  // a station heads its own group.
  unit_->SetFlags(unit_->GetFlags() & ~CButai::kFlagGroupHead);
  unit_->SetStepCounter(2, 5);
  unit_->PlaceAt({2000, 0}, {4000, 0}, link_, vertex_, nullptr);
  EXPECT_TRUE(AtElement(vertex_).empty());
  EXPECT_TRUE(AtNode(20).empty());
  EXPECT_EQ(AtElement(link_), Only(unit_));
  EXPECT_EQ(OnRoad(), Only(unit_));
  EXPECT_EQ(unit_->GetStationElement(), nullptr);
  EXPECT_TRUE(unit_->HasFlags(CButai::kFlagGroupHead));
  EXPECT_EQ(unit_->GetStepCounter(2), 0);

  // At the far vertex, off the road; placing twice lists it once.
  services_.SetButaiRoad(unit_, nullptr);
  services_.SetButaiCurrentElement(unit_, open_);
  services_.RegisterButaiCurrentElement(unit_);
  EXPECT_TRUE(AtElement(link_).empty());
  EXPECT_TRUE(OnRoad().empty());
  EXPECT_EQ(AtElement(open_), Only(unit_));
  EXPECT_EQ(AtNode(21), Only(unit_));

  // Leaving the map empties every list; an inactive unit changes nothing.
  services_.SetButaiCurrentElement(unit_, nullptr);
  EXPECT_TRUE(AtElement(open_).empty());
  EXPECT_TRUE(AtNode(21).empty());
  world_.SetInactive(unit_);
  services_.SetButaiCurrentElement(unit_, vertex_);
  services_.SetButaiRoad(unit_, road_);
  EXPECT_EQ(unit_->GetCurrentElement(), nullptr);
  EXPECT_TRUE(AtElement(vertex_).empty());
  EXPECT_TRUE(OnRoad().empty());
}

// A loaded unit enters the lists of what it holds again; the lists of the game before the
// load are gone.
TEST_F(LiveButaiServicesTest, ALoadedUnitIsHeldAgainAtItsElementNodeAndRoad) {
  unit_->PlaceAt({2000, 0}, {4000, 0}, link_, vertex_, base_);
  std::vector<std::uint8_t> buffer(64 * 1024);
  CArchive save(34);
  save.OpenFixedBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()), CArchive::kModeSave,
                       false);
  ASSERT_TRUE(unit_->Serialize(save));
  EXPECT_EQ(AtElement(link_), Only(unit_)) << "a save changes no list";

  // The world is cleared for the load: the lists go with it.
  CMapGraph::GetInstance().Occupants().ClearAll();
  RelationCache::GetInstance().Reset();
  unit_->Reset();
  CButai* loaded = world_.World().GetButai(41);
  loaded->Reset();
  world_.World().AddButai(loaded);
  CArchive load(34);
  load.OpenFixedBuffer(buffer.data(), save.GetPosition(), CArchive::kModeLoad, false);
  ASSERT_TRUE(loaded->Serialize(load));
  EXPECT_EQ(loaded->GetCurrentElement(), link_);
  EXPECT_EQ(AtElement(link_), Only(loaded));
  EXPECT_EQ(OnRoad(), Only(loaded));
  EXPECT_TRUE(AtNode(20).empty());

  // Moving on from the loaded place leaves it.
  services_.SetButaiCurrentElement(loaded, vertex_);
  services_.SetButaiRoad(loaded, nullptr);
  EXPECT_TRUE(AtElement(link_).empty());
  EXPECT_TRUE(OnRoad().empty());
  EXPECT_EQ(AtNode(20), Only(loaded));
}

// An officer joining a unit leaves the unit or base that held him; one leaving his unit is
// simply gone from it.
TEST_F(LiveButaiServicesTest, AnOfficerJoiningAUnitLeavesHisFormerUnitOrBase) {
  CButai* other = NewUnit(42, 60, corps_);
  CBushou* moved = Officer(61);
  other->Officers().push_back(moved);
  moved->SetLocationButai(other);
  unit_->AddBushou(moved);
  EXPECT_EQ(other->Officers().size(), 1u) << "no two units list him";
  EXPECT_EQ(unit_->Officers().back(), moved);

  CBushou* resident = Officer(62);
  resident->SetGundan(base_->GetGundan());
  resident->SetStatus(BushouStatus::General);
  CEntityRef there;
  there.SetKyoten(base_);
  SetBushouStatus(resident, BushouStatus::General, &there);
  ASSERT_EQ(base_->GetResidents().size(), 1u);
  unit_->AddBushou(resident);
  EXPECT_TRUE(base_->GetResidents().empty());

  unit_->RemoveBushou(moved);
  EXPECT_EQ(unit_->Officers().size(), 2u);
  EXPECT_EQ(other->Officers().size(), 1u);
}

// A march trail lists only officers of its unit: one who changes units leaves the trail of the
// one he leaves and joins the other's, and the last one to leave ends it. A load finds each
// unit's trail by its officers, which only holds while they stay in step.
TEST_F(LiveButaiServicesTest, AnOfficerChangingUnitsTakesHisPlaceInTheirMarchTrails) {
  world_.SetActive(unit_);
  CButai* other = NewUnit(42, 60, corps_);
  world_.SetActive(other);
  AttachMarchTrail(unit_);
  AttachMarchTrail(other);
  CMarchTrail* left = other->GetMarchTrail();
  CMarchTrail* joined = unit_->GetMarchTrail();
  ASSERT_NE(left, nullptr);
  ASSERT_NE(joined, nullptr);
  unit_->AddBushou(Officer(60));
  EXPECT_EQ(joined->GetOfficer(1), Officer(60));
  EXPECT_EQ(left->GetState(), 2) << "his leaving ended the trail he was alone in";
  EXPECT_EQ(other->GetMarchTrail(), nullptr);
  unit_->RemoveBushou(Officer(60));
  EXPECT_EQ(joined->GetOfficer(1), nullptr);
  EXPECT_EQ(joined->GetState(), 0);
}

TEST_F(LiveButaiServicesTest,
       TheSiegeIsLiftedWhenTheBesiegersFallBelowTheParameterTimesTheDefenders) {
  CButai* defender = NewUnit(43, 63, corps_);
  CButai* tribe = NewUnit(44, 64, corps_);
  tribe->SetFlags(tribe->GetFlags() | CButai::kFlagTribeUnit);
  tribe->SetSoldiers(10000);
  SetParam(ParamId::HOUI_KAIJO_PARAM, 5);
  struct Case {
    std::int32_t besiegers;
    std::int32_t defenders;
    bool lifted;
  };
  for (const Case& c : {Case{499, 100, true}, Case{500, 100, false}, Case{1, 0, false}}) {
    SCOPED_TRACE(c.besiegers);
    unit_->SetSoldiers(c.besiegers);
    defender->SetSoldiers(c.defenders);
    EXPECT_EQ(services_.IsSiegeLifted({unit_, tribe}, {defender}), c.lifted)
        << "a tribe unit's soldiers never count";
  }
  SetParam(ParamId::HOUI_KAIJO_PARAM, GetParamDecl(ParamId::HOUI_KAIJO_PARAM).defaultValue);
}

// A hostile unit that reaches the base's vertex is among the base's hostile contacts: the
// contact scan reads the element's list.
TEST_F(LiveButaiServicesTest, ABaseFindsTheHostileUnitStandingAtItsVertex) {
  CLiveSiegeServices siege;
  ISiegeServices* previousSiege = SetSiegeServices(&siege);
  CSeiryoku* enemy = &world_.Seiryoku(2);
  world_.MakeSeiryokuValid(enemy);
  CGundan* enemyCorps = world_.World().AllocGundan();
  world_.MakeGundanValid(enemyCorps, enemy);
  enemy->AddGundan(enemyCorps, false);
  world_.SetSeiryokuInPlay({clan_, enemy});
  CButai* attacker = NewUnit(45, 65, enemyCorps);
  ASSERT_TRUE(IsHostileMapObject(base_, attacker));

  attacker->PlaceAt({2000, 0}, {0, 0}, link_, open_, nullptr);
  base_->ScanContacts();
  EXPECT_TRUE(base_->HostileContacts().empty()) << "still on the road";
  services_.SetButaiRoad(attacker, nullptr);
  services_.SetButaiCurrentElement(attacker, vertex_);
  base_->ScanContacts();
  EXPECT_EQ(std::vector<CButai*>(base_->HostileContacts().begin(), base_->HostileContacts().end()),
            std::vector<CButai*>{attacker});
  SetSiegeServices(previousSiege);
}

// The storming test holds for a besieger whose current order is the attack on a base, and
// not for its assault, its hold or an attack on a unit.
TEST_F(LiveButaiServicesTest, ABesiegerStormsWhileItAttacksTheBase) {
  CLiveSiegeServices siege;
  CButai* unit = NewUnit(45, 65, corps_);
  CEntityRef atBase;
  atBase.SetMapObject(base_);
  CEntityRef atUnit;
  atUnit.SetMapObject(unit);
  struct Case {
    std::uint8_t kind;
    const CEntityRef* target;
    bool storms;
  };
  for (const Case& c : {Case{4, &atBase, true}, Case{6, &atBase, false}, Case{7, &atBase, false},
                        Case{4, &atUnit, false}}) {
    unit->Actions().Reset();
    unit->Actions().Push(c.kind, *c.target, 0);
    EXPECT_EQ(siege.PassesStormingTest(unit), c.storms) << int{c.kind};
  }
  EXPECT_FALSE(siege.PassesStormingTest(nullptr));
}

}  // namespace
