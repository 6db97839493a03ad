// The simulation's requests for the map's marks reach the loaded stage through the map's
// presentation: a road order shows its road's works marker and takes it away when the road is
// done, a changed map node stands its strongpoint pieces anew (after the field battle when
// one shows), as does a refreshed base for its node, and a redrawn road does so for the nodes
// at its ends. Without a loaded stage the requests only go on to the presentation behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "fixtures/world/map/map_graph_builder.h"
#include "game/command/domestic/kaidou_order.h"
#include "game/command/domestic/road_command.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/stage_map_view.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/orders/meirei_manager.h"
#include "tests/game/command/domestic/domestic_order_harness.h"

namespace {

using View = ISimPresentation::ViewRequest;

class StageMapMarksTest : public domestic_order_harness::DomesticOrderTest {
 protected:
  void SetUp() override {
    DomesticOrderTest::SetUp();
    params_.Set(ParamId::H07NUMWOKER_CMDNAISEIKAIDOU, 4)
        .Set(ParamId::KAIDOU_COST, 150)
        .Set(ParamId::NAISEI_H07_SEIBI_POINT_ROAD0, 90);  // 3 days at 30 a day
    CKuni* kuni = world_.World().GetKuni(2);
    for (std::int32_t node : {3, 4, 5}) {
      CMapNode* n = world_.World().GetMapNode(node);
      std::strcpy(n->name, node == 3 ? "Kai" : node == 4 ? "Suwa" : "Ina");
      n->SetKuni(kuni);
    }
    base_->SetNodeIndex(3);
    roadA_ = Road(7, 3, 4);
    // Nodes 3, 4 and 5 in a row on the map, joined by roads of one bend each.
    fixtures::MapGraphBuilder builder;
    const auto a = builder.AddVertex(3, {10240, 10240});
    const auto b = builder.AddVertex(4, {14336, 10240});
    const auto c = builder.AddVertex(5, {18432, 10240});
    builder.Chain(a, {{12288, 10240}}, b);
    builder.Chain(b, {{16384, 10240}}, c);
    const std::vector<std::uint8_t> bytes = builder.Build();
    CMapGraph::GetInstance().Release();
    ASSERT_TRUE(CMapGraph::GetInstance().BuildFromData(bytes.data(), bytes.size()));

    DestroyStageRoot();
    root_ = SetUpStageRoot();
    root_->Render().SetBuiltForTest(1);
    // The map's presentation over the recording one, as the program installs it.
    presentation_ = std::make_unique<CMapPresentation>(GetSimPresentation());
    previous_ = SetSimPresentation(presentation_.get());
  }
  void TearDown() override {
    SetSimPresentation(previous_);
    presentation_.reset();
    DestroyStageRoot();
    CMapGraph::GetInstance().Release();
    DomesticOrderTest::TearDown();
  }
  CKaidou* Road(std::int32_t id, std::int32_t from, std::int32_t to) {
    CKaidou* road = world_.World().GetKaidou(id);
    road->ends[0] = world_.World().GetMapNode(from);
    road->ends[1] = world_.World().GetMapNode(to);
    road->SetPoint({12288, 10240 + 512});
    return road;
  }
  CStageRender& Stage() { return root_->Render(); }
  std::size_t PiecesAt(std::int32_t node) {
    const auto& pieces = Stage().Strongpoints().Pieces();
    const auto it = pieces.find(node);
    return it != pieces.end() ? it->second.size() : 0;
  }

  CStageRoot* root_ = nullptr;
  std::unique_ptr<CMapPresentation> presentation_;
  ISimPresentation* previous_ = nullptr;
  CKaidou* roadA_ = nullptr;
};

TEST_F(StageMapMarksTest, ARoadOrderShowsItsMarkerWhileItWorksAndTakesItAwayWhenDone) {
  // The road command issues the order as the panel and the planner do; the registry's
  // hourly update runs it.
  MeireiRequest args;
  args.officers.push_back(leader_);
  args.roads.push_back(roadA_);
  IssueRoadOrder(args, 0);
  ASSERT_EQ(GetMeireiManager()->LiveOrders().size(), 1u);
  ASSERT_TRUE(GetMeireiManager()->LiveOrders().front()->IsKind(CMeireiKaidou::kKind));
  EXPECT_EQ(Stage().FindObjectEntry(7), nullptr);
  Pass(1, 8);
  const std::int32_t* entry = Stage().FindObjectEntry(7);
  ASSERT_NE(entry, nullptr);
  // The entry goes with the marker: keep the element's index, not the entry.
  const auto marker = std::uint32_t(*entry);
  EXPECT_EQ(Stage().SceneryPool().Element(marker).kind, kRoadWorksMarkerKind);
  Pass(2, 8);
  EXPECT_NE(Stage().FindObjectEntry(7), nullptr);
  Pass(3, 8);
  EXPECT_EQ(roadA_->GetGrade(), 1);
  EXPECT_EQ(Stage().FindObjectEntry(7), nullptr);
  EXPECT_FALSE(Stage().SceneryPool().Element(marker).InUse());
  // The requests went on to the presentation behind as well.
  const auto& requests = GetHeadlessPresentation().viewRequests;
  EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                          [this](const auto& r) {
                            return r.kind == View::kShowRoadWork && r.record == roadA_;
                          }),
            2);
}

TEST_F(StageMapMarksTest, OnTheFieldBattleMapNoMarkerIsShownButOneIsTakenAway) {
  GetSimPresentation().RequestView(View::kShowRoadWork, roadA_, 1);
  ASSERT_NE(Stage().FindObjectEntry(7), nullptr);
  Stage().SelectMap(1);
  GetSimPresentation().RequestView(View::kShowRoadWork, roadA_, 0);
  EXPECT_EQ(Stage().FindObjectEntry(7), nullptr);
  GetSimPresentation().RequestView(View::kShowRoadWork, roadA_, 1);
  EXPECT_EQ(Stage().FindObjectEntry(7), nullptr);
  Stage().SelectMap(0);
}

TEST_F(StageMapMarksTest, AChangedNodeStandsItsPiecesAnewOrWaitsForTheBattlesEnd) {
  world_.World().GetMapNode(4)->SetFortLevel(2);
  GetSimPresentation().RequestView(View::kRefreshStageNode, nullptr, 4);
  EXPECT_EQ(PiecesAt(4), 2u);
  world_.World().GetMapNode(4)->SetFortLevel(1);
  Stage().SelectMap(1);
  GetSimPresentation().RequestView(View::kRefreshStageNode, nullptr, 4);
  EXPECT_EQ(PiecesAt(4), 2u);
  EXPECT_EQ(Stage().Strongpoints().Pending(), std::vector<std::int32_t>{4});
  Stage().SelectMap(0);
  Stage().Strongpoints().RebuildPending();
  EXPECT_EQ(PiecesAt(4), 1u);
}

TEST_F(StageMapMarksTest, ARedrawnRoadStandsThePiecesOfBothItsEnds) {
  world_.World().GetMapNode(3)->SetFortLevel(1);
  world_.World().GetMapNode(4)->SetFortLevel(2);
  world_.World().GetMapNode(5)->SetFortLevel(2);
  GetSimPresentation().RequestView(View::kRedrawRoad, roadA_, 0);
  EXPECT_EQ(PiecesAt(3), 1u);
  EXPECT_EQ(PiecesAt(4), 2u);
  EXPECT_EQ(PiecesAt(5), 0u);
}

TEST_F(StageMapMarksTest, ARefreshedBaseStandsThePiecesOfItsNode) {
  // The strongpoint order raises the works of a base's node and has the base shown again.
  world_.World().GetMapNode(3)->SetFortLevel(2);
  GetSimPresentation().RequestView(View::kRefreshKyotenDisplay, base_, 0);
  EXPECT_EQ(PiecesAt(3), 1u) << "node 3 has one road: one piece at most";
  EXPECT_EQ(PiecesAt(4), 0u);
}

TEST_F(StageMapMarksTest, WithoutALoadedStageTheRequestsOnlyGoOn) {
  Stage().SetBuiltForTest(0);
  world_.World().GetMapNode(4)->SetFortLevel(2);
  GetHeadlessPresentation().Clear();
  GetSimPresentation().RequestView(View::kShowRoadWork, roadA_, 1);
  GetSimPresentation().RequestView(View::kRefreshStageNode, nullptr, 4);
  GetSimPresentation().RequestView(View::kRedrawRoad, roadA_, 0);
  EXPECT_EQ(Stage().FindObjectEntry(7), nullptr);
  EXPECT_EQ(PiecesAt(4), 0u);
  EXPECT_EQ(GetHeadlessPresentation().viewRequests.size(), 3u);
}

}  // namespace
