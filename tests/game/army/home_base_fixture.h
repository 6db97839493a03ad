// A player clan with its corps, a base of the clan on node 20 (a kind-3 vertex) and unit 40
// of the corps standing there; node 21 is an open vertex linked to it. Tests of army units
// at their home base derive from it and give the unit its officers.
#pragma once

#include "fixtures/world/map/map_graph_builder.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/relation_cache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace army_test {

class HomeBaseTest : public ::testing::Test {
 protected:
  // The map, the clan, its corps and base, and unit 40 with `officers` at the base (with
  // `joinCorps`, the officers serve in the corps first).
  void BuildHomeBase(std::initializer_list<CBushou*> officers, bool joinCorps) {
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
    if (joinCorps) {
      for (CBushou* officer : officers) officer->SetGundan(corps_);
    }
    unit_ = PlaceUnit(40, officers);
  }
  // Unit `id` of the corps with `officers`, standing at the base.
  CButai* PlaceUnit(std::int32_t id, std::initializer_list<CBushou*> officers) {
    CButai* unit = world_.World().GetButai(id);
    unit->Init(officers, {0, 0}, {10, 0}, nullptr, corps_, 100, 0, 0, 0);
    world_.World().AddButai(unit);
    unit->SetCurrentElement(vertex_);
    return unit;
  }
  void ReleaseHomeBase() {
    for (std::int32_t id = 0; id < CButai::kCount; ++id) world_.World().GetButai(id)->Reset();
    CMapGraph::GetInstance().Release();
  }

  fixtures::TestWorld world_;
  CSeiryoku* clan_ = nullptr;
  CGundan* corps_ = nullptr;
  CKyoten* base_ = nullptr;
  CMapGraphElement* vertex_ = nullptr;
  CButai* unit_ = nullptr;
};

}  // namespace army_test
