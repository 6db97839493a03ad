/*
 * Checks a map graph in two states: the shared instance before its tables exist, and a private
 * graph with four node vertices and three link vertices. Map node numbers lead to a vertex through
 * a separate table, while element indices number the vertices first and the links after them.
 * Occupants are keyed by that element index, so one key space covers both kinds.
 */
#include "game/core/map_graph.h"

#include "fixtures/world/counting_allocator.h"

#include <gtest/gtest.h>

namespace {

TEST(MapGraphTest, UnbuiltGraphAnswersNullVerticesAndEmptyOccupants) {
  CMapGraph& graph = CMapGraph::GetInstance();
  EXPECT_EQ(&graph, &CMapGraph::GetInstance());
  for (std::uint32_t m : {0u, 1u, 1499u, 1500u, 0xFFFFFFFFu})
    EXPECT_EQ(graph.GetNodeVertex(m), nullptr);
  EXPECT_EQ(graph.GetOccupants(0), nullptr);
  EXPECT_EQ(graph.FindNearestNodeVertex({0, 0}), nullptr);
  EXPECT_EQ(graph.ElementCount(), 0);
}

class BuiltGraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    graph_ = new CMapGraph();
    ASSERT_TRUE(graph_->CreateTables(4, 3, &memory_));
    const MapPoint points[4] = {{0, 0}, {100, 0}, {0, 100}, {100, 100}};
    const std::int32_t nodes[4] = {7, 1500, 9, 11};  // the second stands on no map node
    for (std::uint32_t i = 0; i < 4; ++i) {
      CMapGraphVertex* v = graph_->NodeVertices().Get(i);
      v->mapPoint = points[i];
      v->mapNodeIndex = nodes[i];
      graph_->SetNodeVertex(static_cast<std::uint32_t>(nodes[i]), v);
    }
  }
  void TearDown() override {
    graph_->Occupants().Release();  // the destructor leaves the occupants to their owner
    delete graph_;
  }

  // Declared in the fixture so that it outlives the graph, which TearDown deletes before the
  // members are destroyed.
  fixtures::CountingAllocator memory_;
  CMapGraph* graph_ = nullptr;
};

TEST_F(BuiltGraphTest, ElementIndicesNumberVerticesThenLinks) {
  EXPECT_EQ(graph_->ElementCount(), 7);
  EXPECT_EQ(graph_->GetNodeIndex(graph_->NodeVertices().Get(3)), 3);
  // Links start after the 4 vertices: link 0 is element 4 and link 2 is 4 + 2 = 6.
  EXPECT_EQ(graph_->GetNodeIndex(graph_->LinkVertices().Get(0)), 4);
  EXPECT_EQ(graph_->GetObjectNodeIndex(graph_->LinkVertices().Get(2)), 6);
}

TEST_F(BuiltGraphTest, NodeToVertexTableAndItsSpare) {
  EXPECT_EQ(graph_->GetNodeVertex(7), graph_->NodeVertices().Get(0));
  EXPECT_EQ(graph_->GetNodeVertex(8), nullptr);
  // SetUp did call SetNodeVertex with 1500, yet the lookup answers null.
  EXPECT_EQ(graph_->GetNodeVertex(1500), nullptr);
  EXPECT_EQ(graph_->GetNodeVertex(123456), nullptr);
}

TEST_F(BuiltGraphTest, NearestVertexSkipsOffNodeVerticesAndPrefersTheEarlierOnATie) {
  // Vertex 1 is nearest at 10 * 10 + 5 * 5 = 125, but it has no map node; vertex 0 at 8125 then
  // beats vertex 3 at 9125.
  EXPECT_EQ(graph_->FindNearestNodeVertex({90, 5}),
            graph_->NodeVertices().Get(0));  // vertex 1 skipped
  EXPECT_EQ(graph_->FindNearestNodeVertex({0, 50}), graph_->NodeVertices().Get(0));  // tie 0 / 2
  EXPECT_EQ(graph_->FindNearestNodeVertex({99, 99}), graph_->NodeVertices().Get(3));
  // Far points do not overflow the squared distance.
  EXPECT_EQ(graph_->FindNearestNodeVertex({-2000000000, 2000000000}),
            graph_->NodeVertices().Get(2));
}

TEST_F(BuiltGraphTest, OccupantsAreKeyedByElement) {
  int unit = 0;
  ASSERT_NE(graph_->Occupants().Append(ToPoolValue(&unit), 6), nullptr);
  EXPECT_EQ(graph_->GetOccupants(6)->As<int>(), &unit);
  // Seven elements give keys 0 to 6, so key 7 is refused with null.
  EXPECT_EQ(graph_->Occupants().Append(ToPoolValue(&unit), 7), nullptr);
}

}  // namespace
