// A fixture for the unit step tests: a world with clans 1 (the player's) and 2 at war and
// clan 3 allied to clan 1, the relation cache, and a straight map A - B - C (vertices at
// x = 0, 10,000 and 20,000) whose two roads of level 2 carry a link every 1,000 map units,
// with the route search sized for it.
#pragma once

#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/map/map_graph_builder.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/army/route_search.h"
#include "game/army/travel_cost.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/live/live_contracts.h"
#include "game/world/live/live_map_contract.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/relation_cache.h"
#include "game/world/map_contract.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace army_test {

class ArmyStepMapTest : public ::testing::Test {
 protected:
  static constexpr std::int32_t kRoad = 2;

  void SetUp() override {
    for (int id = 1; id <= 3; ++id) world_.Seiryoku(id).SetDaimyou(&world_.Bushou(id));
    world_.SetSeiryokuInPlay({&Clan(1), &Clan(2), &Clan(3)});
    Clan(1).SetDoumeiMonths(&Clan(3), 12);
    Clan(3).SetDoumeiMonths(&Clan(1), 12);
    // Clan 1 is the player's, with the corps its units join as its main corps (slot 0).
    Clan(1).SetPlayer(true);
    Clan(1).AddGundan(world_.CorpsOf(&Clan(1)), false);
    world_.GameState().SetPlayerGundan(world_.CorpsOf(&Clan(1)));
    ASSERT_EQ(RelationCache::GetInstance().Init(&allocator_), 1);
    RelationCache::GetInstance().Reset();
    RelationCache::GetInstance().MarkPairsStale();
    previousMap_ = SetMapContract(&GetLiveMapContract());

    a_ = builder_.AddVertex(10, {0, 0});
    b_ = builder_.AddVertex(11, {10000, 0});
    c_ = builder_.AddVertex(12, {20000, 0});
    std::vector<MapPoint> ab;
    std::vector<MapPoint> bc;
    for (std::int32_t i = 1; i < 10; ++i) {
      ab.push_back({i * 1000, 0});
      bc.push_back({10000 + i * 1000, 0});
    }
    abLinks_ = builder_.Chain(a_, ab, b_);
    bcLinks_ = builder_.Chain(b_, bc, c_);
    const std::vector<std::uint8_t> bytes = builder_.Build();
    CMapGraph& graph = CMapGraph::GetInstance();
    ASSERT_TRUE(graph.BuildFromData(bytes.data(), bytes.size()));
    ASSERT_TRUE(graph.LinkKyotens());
    world_.World().GetKaidou(kRoad)->SetGrade(2);
    for (std::uint32_t id = 0;
         id < static_cast<std::uint32_t>(builder_.VertexCount() + builder_.LinkCount()); ++id) {
      CMapGraphElement* e = graph.GetElementById(static_cast<std::int32_t>(id));
      if (e != nullptr && !e->IsVertex()) e->roadId = kRoad;
    }
    RebuildRoadSpeedTable();
    ASSERT_TRUE(CRouteSearch::GetInstance().Allocate());
  }

  void TearDown() override {
    for (std::int32_t id = 0; id < CButai::kCount; ++id) world_.World().GetButai(id)->Reset();
    GetKaisenManager().Reset();
    CRouteSearch::GetInstance().Free();
    CMapGraph::GetInstance().Release();
    SetMapContract(previousMap_);
    RelationCache::GetInstance().Release();
  }

  CSeiryoku& Clan(int id) { return world_.Seiryoku(id); }
  CMapGraphElement* E(fixtures::MapGraphBuilder::Handle h) {
    return CMapGraph::GetInstance().GetElementById(builder_.IdOf(h));
  }

  // A unit of the clan standing on the element with soldiers and officers 100 + id and
  // 200 + id.
  CButai* UnitAt(std::int32_t id, int clan, CMapGraphElement* element, std::int32_t soldiers) {
    CButai* unit = world_.PlaceButai(id, &Clan(clan));
    unit->SetFlags(unit->GetFlags() | CButai::kFlagGroupHead);
    unit->SetSoldiers(soldiers);
    unit->Officers() = {&world_.Bushou(100 + id), &world_.Bushou(200 + id)};
    unit->SetPosition(element->mapPoint);
    unit->SetPreviousPosition(element->mapPoint);
    unit->SetHeadingPoint({element->mapPoint.x + 100, element->mapPoint.y});
    unit->SetCurrentElement(element);
    if (element->IsVertex())
      unit->SetCurrentNode(element);
    else
      unit->SetCurrentRoad(element->GetKaidou());
    return unit;
  }
  static CEntityRef ElementRef(CMapGraphElement* element) {
    CEntityRef ref;
    ref.SetMapNetworkElement(element);
    return ref;
  }

  fixtures::TestWorld world_;
  fixtures::CountingAllocator allocator_{8 * 1024 * 1024};
  fixtures::MapGraphBuilder builder_;
  fixtures::MapGraphBuilder::Handle a_, b_, c_;
  std::vector<fixtures::MapGraphBuilder::Handle> abLinks_, bcLinks_;
  IMapContract* previousMap_ = nullptr;
};

}  // namespace army_test
