// The live map contract on the real world: map objects, army units, roads, provinces,
// orders and buildings answered from their records.
#include "game/world/live/live_map_contract.h"

#include "fixtures/world/map_double.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/world/bases/kuni.h"
#include "game/world/map/kaidou.h"
#include "game/world/orders/meirei_manager.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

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

  CBushou* Officer(std::int32_t id) { return &world_.Bushou(id); }

  fixtures::TestWorld world_;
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
  EXPECT_EQ(live_.GetDisplayedSoldiers(unit), GetDisplayedSoldiers(unit, nullptr));
  CKyoten* base = world_.PlaceKyoten(20, &world_.Seiryoku(1));
  EXPECT_EQ(live_.GetMapPoint(base), base->GetPosition());
  EXPECT_EQ(live_.GetKuni(base), base->GetKuni());
  EXPECT_EQ(live_.GetMapPoint(nullptr), MapPoint{});
}

TEST_F(LiveMapContractTest, ATribesUnitIsOwnedByItsTribe) {
  CKokujin* tribe = world_.PlaceKokujin(6, nullptr);
  CButai* unit = world_.PlaceButai(41, nullptr);
  world_.SetUnitOwner(unit, tribe);
  unit->SetFlags(unit->GetFlags() | CButai::kFlagTribeUnit);
  CButai* clanUnit = world_.PlaceButai(42, &world_.Seiryoku(1));
  EXPECT_EQ(live_.GetOwnerRecord(unit), tribe);
  EXPECT_EQ(live_.GetOwnerRecord(clanUnit), nullptr);
  EXPECT_EQ(live_.GetOwnerRecord(tribe), nullptr);
}

TEST_F(LiveMapContractTest, UnitsAnswerTheirRoadVerticesModeAndGoal) {
  CButai* unit = world_.PlaceButai(43, &world_.Seiryoku(1));
  CMapGraphVertex* here = map_.AddVertex(50, {100, 100});
  CMapGraphVertex* last = map_.AddVertex(51, {300, 100});
  CKaidou* road = map_.AddRoad(12, {200, 100}, here, last);
  EXPECT_EQ(live_.GetButaiRoad(unit), nullptr);
  EXPECT_EQ(live_.GetButaiVertex(unit), nullptr);
  unit->SetCurrentRoad(road);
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
  EXPECT_EQ(live_.GetButaiRoad(base), nullptr);
  EXPECT_EQ(live_.GetButaiGoal(base), nullptr);
}

TEST_F(LiveMapContractTest, RoadsGiveTheirPointAndProvincesTheirLinkedProvincesInOrder) {
  CKaidou* road = world_.World().GetKaidou(30);
  road->SetPoint({640, 480});
  EXPECT_EQ(live_.GetKaidouMapPoint(road), (MapPoint{640, 480}));
  CKuni* kuni = world_.World().GetKuni(3);
  for (std::int32_t id : {5, 1, 9}) kuni->Neighbours().push_back(world_.World().GetKuni(id));
  std::vector<CKuni*> seen;
  auto all = [&seen](CKuni* linked) { seen.push_back(linked); };
  live_.VisitLinkedKuni(kuni, MakeVisitor<CKuni, decltype(all)>(), &all);
  EXPECT_EQ(seen, (std::vector<CKuni*>{world_.World().GetKuni(5), world_.World().GetKuni(1),
                                       world_.World().GetKuni(9)}));
  seen.clear();
  auto firstTwo = [&seen](CKuni* linked) {
    seen.push_back(linked);
    return seen.size() < 2;
  };
  live_.VisitLinkedKuni(kuni, MakeVisitor<CKuni, decltype(firstTwo)>(), &firstTwo);
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(LiveMapContractTest, OrdersAnswerTheirValidityKindTargetsClanAndLeader) {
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
  EXPECT_EQ(live_.GetMeireiTargetRoad(order), nullptr);
  EXPECT_EQ(live_.GetMeireiTargetNode(order), -1);
  EXPECT_EQ(live_.GetMeireiFirstOfficer(order), nullptr);
  EXPECT_EQ(live_.GetMeireiClan(order), &world_.Seiryoku(1));

  struct Case {
    CEntityRef target;
    CKaidou* road;
    std::int32_t node;
  };
  CKaidou* road = world_.World().GetKaidou(31);
  CMapGraphVertex* vertex = map_.AddVertex(77, {10, 10});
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
    CMeirei* task = CreateAndRegisterMeirei(0);
    task->AddTarget(c.target);
    EXPECT_EQ(live_.GetMeireiTargetRoad(task), c.road);
    EXPECT_EQ(live_.GetMeireiTargetNode(task), c.node);
  }

  order->AddOfficer(Officer(70));
  order->AddOfficer(Officer(71));
  EXPECT_EQ(live_.GetMeireiFirstOfficer(order), Officer(70));
  EXPECT_FALSE(live_.IsMeireiMainCorps(order));
  world_.Seiryoku(1).SetPlayer(true);
  world_.Seiryoku(1).AddGundan(base->GetGundan(), false);
  world_.GameState().SetPlayerGundan(base->GetGundan());
  EXPECT_TRUE(live_.IsMeireiMainCorps(order));
}

TEST_F(LiveMapContractTest, AnAbortedOrderReleasesItsOfficersAndIsFinished) {
  CMeirei* order = CreateAndRegisterMeirei(15);
  CBushou* officer = Officer(72);
  order->AddOfficer(officer);
  officer->SetMeirei(order);
  live_.AbortMeirei(order);
  EXPECT_TRUE(order->IsFinished());
  EXPECT_EQ(order->GetOfficerCount(), 0);
  EXPECT_EQ(officer->GetMeirei(), nullptr);
}

TEST_F(LiveMapContractTest, ARuinedBuildingThatRegainsDurabilityStandsAgain) {
  CKyoten* base = world_.PlaceKyoten(24, &world_.Seiryoku(1));
  CShisetsuObj* building = base->GetMainBuilding();
  ASSERT_NE(building, nullptr);
  building->SetTaikyuuQuiet(0);
  building->SetBuildState(CShisetsuObj::kStateRuined);
  building->SetTaikyuu(10);
  EXPECT_EQ(building->GetBuildState(), CShisetsuObj::kStateStanding);
  live_.SetShisetsuObjState(building, CShisetsuObj::kStateRuined);
  EXPECT_EQ(building->GetBuildState(), CShisetsuObj::kStateRuined);
}

TEST_F(LiveMapContractTest, QuestionsWithoutTheirSubsystemGetTheNothingInstalledAnswers) {
  CButai* unit = world_.PlaceButai(44, &world_.Seiryoku(1));
  CKyoten* base = world_.PlaceKyoten(25, &world_.Seiryoku(1));
  EXPECT_FALSE(live_.TestMapObjectState(unit));
  std::int32_t visits = 0;
  auto count = [&visits](CMapObject*) { ++visits; };
  live_.VisitElementObjects(map_.AddVertex(60, {0, 0}), MakeVisitor<CMapObject, decltype(count)>(),
                            &count);
  live_.VisitSecondObjectList(unit, MakeVisitor<CMapObject, decltype(count)>(), &count);
  EXPECT_EQ(visits, 0);
  EXPECT_EQ(live_.GetButaiNearNodes(unit), nullptr);
  live_.SetButaiNodeSlot(unit, 3);
  EXPECT_EQ(live_.GetButaiNodeSlot(unit), 0);
  EXPECT_FALSE(live_.HasFirstObjectList(unit));
  live_.SetGundanByte(base->GetGundan(), 9);
  EXPECT_EQ(live_.GetGundanByte(base->GetGundan()), 9);
  EXPECT_EQ(live_.SumGundanBaseValue(base->GetGundan(), 1, 2), 0);
  EXPECT_EQ(live_.GetKahouInnovation(world_.World().GetKahou(1)), 0);
  const ShisetsuMapInfo info = live_.GetShisetsuMapInfo(world_.World().GetShisetsu(9));
  EXPECT_EQ(info.width, 1);
  EXPECT_EQ(info.height, 1);
  EXPECT_EQ(info.flags, 0);
  EXPECT_EQ(info.mapValue, 0);
  EXPECT_FALSE(live_.IsRecordKeepingBlocked());
}

}  // namespace
