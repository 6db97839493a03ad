// The map graph: its build from map-data files of the fixture builder, the length rule,
// chains, roads and element references.
#include "game/world/map/map_graph.h"

#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/map/map_graph_builder.h"
#include "fixtures/world/test_world.h"
#include "game/save/archive.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_node.h"
#include "lib/owinsys/system/process_log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using fixtures::MapGraphBuilder;
using Handle = fixtures::MapGraphBuilder::Handle;

bool BuildGraph(CMapGraph& graph, const MapGraphBuilder& builder) {
  const std::vector<std::uint8_t> bytes = builder.Build();
  return graph.BuildFromData(bytes.data(), bytes.size());
}

TEST(MapGraphTest, UnbuiltGraphAnswersNullVerticesAndEmptyOccupants) {
  CMapGraph& graph = CMapGraph::GetInstance();
  EXPECT_EQ(&graph, &CMapGraph::GetInstance());
  for (std::uint32_t m : {0u, 1u, 1499u, 1500u, 0xFFFFFFFFu})
    EXPECT_EQ(graph.GetNodeVertex(m), nullptr);
  EXPECT_EQ(graph.GetOccupants(0), nullptr);
  EXPECT_EQ(graph.FindNearestNodeVertex({0, 0}), nullptr);
  EXPECT_EQ(graph.FindNearestWithinRadius({0, 0}, 1000), nullptr);
  EXPECT_EQ(graph.GetElementById(0), nullptr);
  EXPECT_EQ(graph.ElementCount(), 0);
}

TEST(MapGraphTest, LengthRuleHalvesLargeVectorsAndShiftsTheRootBack) {
  struct Case {
    std::int64_t dx, dy;
    std::uint32_t length;
  };
  const Case cases[] = {
      {40000, 0, 40000},        // halved once to 20,000
      {0, 0, 0},                // zero vector
      {3, -4, 5},               // plain root
      {-30000, -40000, 50000},  // halved once: 15,000 and 20,000
      {32766, 0, 32766},        // below the halving bound
      {32767, 0, 32766},        // halved: 16,383, shifted back
      {1, 1, 1},                // the root rounds down
      {100, 100, 141},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MapVectorLength(c.dx, c.dy), c.length) << c.dx << "," << c.dy;
}

// The acceptance map: 40 vertices and 60 links. Vertices 2i and 2i + 1 (i < 20) are joined
// by one link (ids 40..59) and vertices 2i + 1 and 2i + 2 (mod 40) by another (ids
// 60..79); vertices 2, 6, .., 38 have a dead end of two links (ids 80..99). Vertex 5 and 17 stand
// on no node (0xFFFF), vertex 23 on node 1,500; the others on node 10 + i.
class AcceptanceMapTest : public ::testing::Test {
 protected:
  static MapPoint PointOf(std::int32_t i) { return {i * 1000, (i % 2) * 3000}; }

  void SetUp() override {
    for (std::int32_t i = 0; i < 40; ++i) {
      std::int32_t node = 10 + i;
      if (i == 5 || i == 17) node = 0xFFFF;
      if (i == 23) node = 1500;
      vertices_.push_back(builder_.AddVertex(node, PointOf(i), static_cast<std::uint8_t>(i % 5)));
    }
    for (std::int32_t i = 0; i < 20; ++i) {
      // Bend above the two ends: (x + 500, 4000).
      builder_.Chain(vertices_[2 * i], {{PointOf(2 * i).x + 500, 4000}}, vertices_[2 * i + 1]);
    }
    for (std::int32_t i = 0; i < 20; ++i) {
      const std::int32_t to = (2 * i + 2) % 40;
      builder_.Chain(vertices_[2 * i + 1], {{PointOf(2 * i + 1).x, -1000}}, vertices_[to]);
    }
    for (std::int32_t i = 0; i < 10; ++i) {
      const MapPoint p = PointOf(4 * i + 2);
      builder_.DeadEnd(vertices_[4 * i + 2], {{p.x, p.y + 6000}, {p.x + 8000, p.y + 6000}});
    }
    ASSERT_EQ(builder_.VertexCount(), 40);
    ASSERT_EQ(builder_.LinkCount(), 60);
    ASSERT_TRUE(BuildGraph(graph_, builder_));
    ASSERT_TRUE(graph_.LinkKyotens());
  }

  CMapGraphVertex* V(std::int32_t i) { return graph_.NodeVertices().Get(std::uint32_t(i)); }
  CMapGraphLink* L(std::int32_t i) { return graph_.LinkVertices().Get(std::uint32_t(i)); }

  MapGraphBuilder builder_;
  std::vector<Handle> vertices_;
  CMapGraph graph_;
};

TEST_F(AcceptanceMapTest, LinksAreNumberedAfterTheVertices) {
  EXPECT_EQ(graph_.VertexCount(), 40u);
  EXPECT_EQ(graph_.LinkCount(), 60u);
  EXPECT_EQ(graph_.ElementCount(), 100);
  for (std::int32_t i = 0; i < 60; ++i) {
    EXPECT_EQ(graph_.GetNodeIndex(L(i)), 40 + i);
    EXPECT_EQ(graph_.GetElementById(40 + i), L(i));
    EXPECT_EQ(L(i)->GetNodeIndex(), CMapGraphElement::kNoNode);
    EXPECT_FALSE(L(i)->IsVertex());
  }
  EXPECT_EQ(graph_.GetElementById(39), V(39));
  EXPECT_EQ(graph_.GetElementById(100), nullptr);
  EXPECT_EQ(graph_.GetElementById(-1), nullptr);
  EXPECT_EQ(V(3)->kind, 3);
  EXPECT_EQ(V(3)->mapPoint, (MapPoint{3000, 3000}));
}

TEST_F(AcceptanceMapTest, ChainsGiveAdjacentVerticesAndPathLengths) {
  // Vertex 2 (2000, 0): slot 0 up to vertex 3 through (2500, 4000), slot 1 back to
  // vertex 1 through (1000, -1000), slot 2 the dead end.
  CMapGraphVertex* v2 = V(2);
  ASSERT_EQ(v2->neighbourCount, 3);
  EXPECT_EQ(v2->GetAdjacentVertex(0), V(3));
  EXPECT_EQ(v2->GetAdjacentVertex(1), V(1));
  // (2000, 0) -> (2500, 4000) -> (3000, 3000): 4031 + 1118.
  EXPECT_EQ(v2->GetDistance(0), 4031);
  EXPECT_EQ(v2->GetPathLength(0), 4031 + 1118);
  // (2000, 0) -> (1000, -1000) -> (1000, 3000): 1414 + 4000.
  EXPECT_EQ(v2->GetPathLength(1), 1414 + 4000);
  EXPECT_EQ(CMapGraph::IndexOfAdjacentVertex(v2, V(3)), 0);
  EXPECT_EQ(CMapGraph::IndexOfAdjacentVertex(v2, V(30)), -1);
  // The dead end keeps a null adjacent vertex and the length walked: 6000 + 8000.
  EXPECT_EQ(v2->GetAdjacentVertex(2), nullptr);
  EXPECT_EQ(v2->GetPathLength(2), 14000);
  EXPECT_EQ(v2->GetAdjacentVertex(3), nullptr);
  EXPECT_EQ(v2->GetPathLength(3), CMapGraphElement::kNoDistance);
  // A link's direct distances to both its neighbours.
  CMapGraphElement* up = v2->GetNeighbour(0);
  EXPECT_EQ(up->GetDistance(0), 4031);
  EXPECT_EQ(up->GetDistance(1), 1118);
  // The longest chain closes the ring: vertex 39 (39000, 3000) down to (39000, -1000) and
  // back to vertex 0 (0, 0): 4000 + 39012 (halved once: 19500 and 500 give 19506).
  EXPECT_EQ(graph_.GetMaxPathLength(), 4000 + 39012);
  EXPECT_EQ(CMapGraph::NextElementAwayFrom(up, v2), V(3));
  EXPECT_EQ(CMapGraph::NextElementAwayFrom(up, V(3)), v2);
}

TEST_F(AcceptanceMapTest, NodeIndexesOfFifteenHundredAndMoreResolveToNull) {
  EXPECT_EQ(graph_.GetNodeVertex(10), V(0));
  EXPECT_EQ(graph_.GetNodeVertex(49), V(39));
  EXPECT_EQ(graph_.GetNodeVertex(15), nullptr);  // vertex 5 stands on no node
  EXPECT_EQ(V(5)->GetNodeIndex(), 0xFFFF);
  EXPECT_EQ(V(23)->GetNodeIndex(), 1500);
  // Neither 1,500 nor 0xFFFF was written into the spare entry.
  for (std::uint32_t m : {1500u, 1501u, 0xFFFFu}) EXPECT_EQ(graph_.GetNodeVertex(m), nullptr);
  // The nearest-vertex query skips vertices on no node; vertices 21 and 25 tie and the
  // earlier wins.
  EXPECT_EQ(graph_.FindNearestNodeVertex(V(23)->mapPoint), V(21));
}

TEST_F(AcceptanceMapTest, ASecondBuildFailsAndReleaseAllowsAnother) {
  EXPECT_FALSE(BuildGraph(graph_, builder_));
  EXPECT_EQ(graph_.VertexCount(), 40u);
  graph_.Release();
  EXPECT_FALSE(graph_.IsBuilt());
  EXPECT_EQ(graph_.GetNodeVertex(10), nullptr);
  EXPECT_TRUE(BuildGraph(graph_, builder_));
  EXPECT_EQ(graph_.VertexCount(), 40u);
}

TEST_F(AcceptanceMapTest, ChainEndsOfVerticesAndLinks) {
  std::vector<CMapGraphElement*> out;
  graph_.CollectChainEnds(V(2), out, 0);
  EXPECT_EQ(out, (std::vector<CMapGraphElement*>{V(3), V(1)}));
  // Mode 1 takes the last slot with a path length: the dead end, which has no vertex.
  graph_.CollectChainEnds(V(2), out, 1);
  EXPECT_TRUE(out.empty());
  graph_.CollectChainEnds(V(1), out, 1);
  EXPECT_EQ(out, (std::vector<CMapGraphElement*>{V(2)}));
  // A link of the chain between vertices 2 and 3.
  CMapGraphElement* link = V(2)->GetNeighbour(0);
  graph_.CollectChainEnds(link, out, 0);
  EXPECT_EQ(out, (std::vector<CMapGraphElement*>{V(2), V(3)}));
  graph_.CollectChainEnds(link, out, 1);
  EXPECT_EQ(out, (std::vector<CMapGraphElement*>{V(3)}));
  EXPECT_EQ(graph_.NearestVertexOf(link), V(3));
  EXPECT_EQ(graph_.NearestVertexOf(V(7)), V(7));
  // The first link of a dead end: mode 0 reaches only the vertex; mode 1 stops at the last
  // link before the dead end.
  CMapGraphElement* deadFirst = V(2)->GetNeighbour(2);
  CMapGraphElement* deadLast = CMapGraph::NextElementAwayFrom(deadFirst, V(2));
  graph_.CollectChainEnds(deadFirst, out, 0);
  EXPECT_EQ(out, (std::vector<CMapGraphElement*>{V(2)}));
  graph_.CollectChainEnds(deadFirst, out, 1);
  EXPECT_EQ(out, (std::vector<CMapGraphElement*>{deadLast}));
  graph_.CollectChainEnds(nullptr, out, 0);
  EXPECT_TRUE(out.empty());
}

TEST_F(AcceptanceMapTest, ElementReferencesSaveTheirIdAndLoadBack) {
  std::vector<std::uint8_t> bytes(12);
  CArchive save;
  ASSERT_TRUE(save.OpenFixedBuffer(bytes.data(), 12, CArchive::kModeSave, false));
  CMapGraphElement* vertex = V(3);
  CMapGraphElement* none = nullptr;
  CMapGraphElement* link = L(0);
  graph_.SerializeElementRef(save, vertex);
  graph_.SerializeElementRef(save, none);
  graph_.SerializeElementRef(save, link);
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{3, 0, 0, 0, 0xFF, 0xFF, 0, 0, 40, 0, 0, 0}));

  CArchive load;
  ASSERT_TRUE(load.OpenFixedBuffer(bytes.data(), 12, CArchive::kModeLoad, false));
  CMapGraphElement* a = nullptr;
  CMapGraphElement* b = V(0);
  CMapGraphElement* c = nullptr;
  graph_.SerializeElementRef(load, a);
  graph_.SerializeElementRef(load, b);
  graph_.SerializeElementRef(load, c);
  EXPECT_EQ(a, V(3));
  EXPECT_EQ(b, nullptr);  // 0xFFFF is none
  EXPECT_EQ(c, L(0));     // id V is the first link
}

// ---- faults of the map-data file

std::vector<std::uint8_t> SmallMapFile() {
  MapGraphBuilder b;
  const Handle a = b.AddVertex(1, {0, 0});
  const Handle c = b.AddVertex(2, {100, 0});
  b.Chain(a, {{50, 0}}, c);
  return b.Build();
}

TEST(MapGraphFileTest, TruncatedAndMalformedFilesAreRefusedWithTheirReason) {
  const std::vector<std::uint8_t> good = SmallMapFile();
  ASSERT_EQ(good.size(), 8u + 20u * 3u);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::string why;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}, "cut short (0 bytes; the two counts alone take 8)"});
  cases.push_back({"count only", {2, 0, 0, 0}, "cut short (4 bytes; the two counts alone take 8)"});
  cases.push_back({"one byte short", std::vector<std::uint8_t>(good.begin(), good.end() - 1),
                   "cut short (67 bytes; its 2 vertices and 1 links need 68 bytes)"});
  cases.push_back({"no link count", std::vector<std::uint8_t>(good.begin(), good.begin() + 44),
                   "cut short (44 bytes; its 2 vertices need 48 bytes)"});
  std::vector<std::uint8_t> negative = good;
  negative[0] = negative[1] = negative[2] = negative[3] = 0xFF;
  cases.push_back({"negative vertex count", negative, "damaged (a vertex count of -1)"});
  std::vector<std::uint8_t> negativeLinks = good;
  negativeLinks[47] = 0x80;
  cases.push_back({"negative link count", negativeLinks, "damaged (a link count of -2147483647)"});
  std::vector<std::uint8_t> manyLinks = good;
  manyLinks[44] = 2;  // two links announced, one present
  cases.push_back({"link count beyond the data", manyLinks,
                   "cut short (68 bytes; its 2 vertices and 2 links need 88 bytes)"});
  std::vector<std::uint8_t> farId = good;
  farId[4 + 12] = 3;  // vertex 0's first neighbour: id 3 = V + L
  cases.push_back({"neighbour id beyond the elements", farId,
                   "damaged (element 0 names neighbour 3; there are 3 elements)"});
  MapGraphBuilder big;
  for (std::int32_t i = 0; i < 1501; ++i) big.AddVertex(i % 1500, {i, 0});
  cases.push_back({"more than 1,500 vertices", big.Build(),
                   "damaged (1501 vertices; a map holds at most 1500)"});
  for (const Case& c : cases) {
    CMapGraph graph;
    std::string why;
    EXPECT_FALSE(
        graph.BuildFromData(c.bytes.data(), c.bytes.size(), CMapGraph::kDefaultSquare, &why))
        << c.what;
    EXPECT_EQ(why, c.why) << c.what;
    EXPECT_FALSE(graph.IsBuilt()) << c.what;
    EXPECT_EQ(graph.VertexCount(), 0u) << c.what;
  }
  CMapGraph graph;
  std::string why;
  EXPECT_TRUE(graph.BuildFromData(good.data(), good.size(), CMapGraph::kDefaultSquare, &why));
  EXPECT_EQ(why, "");
  // A second build is refused without a reason: the data is not at fault.
  EXPECT_FALSE(graph.BuildFromData(good.data(), good.size(), CMapGraph::kDefaultSquare, &why));
  EXPECT_EQ(why, "");
  EXPECT_TRUE(graph.IsBuilt());
}

TEST(MapGraphFileTest, ElementsFarOffTheMapAreRefusedWithTheReasonInTheLog) {
  constexpr std::int32_t kLow = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kHigh = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kWide = kLargestMapWidth;
  constexpr std::int32_t kTall = kLargestMapHeight;
  struct Case {
    const char* what;
    MapPoint vertex;
    MapPoint link;
    bool built;
  };
  const Case cases[] = {
      {"the far corners of the map's reach", {-kWide, -kTall}, {kWide, kTall}, true},
      {"just off the map's edge", {-1, -1}, {10, 10}, true},
      {"left of the reach", {-kWide - 1, 0}, {10, 10}, false},
      {"above the reach", {0, -kTall - 1}, {10, 10}, false},
      {"right of the reach", {kWide + 1, 0}, {10, 10}, false},
      {"below the reach", {0, kTall + 1}, {10, 10}, false},
      {"a link out of reach", {10, 10}, {10, kTall + 1}, false},
      {"the lowest coordinates", {kLow, kLow}, {10, 10}, false},
      {"the highest coordinates", {10, 10}, {kHigh, kHigh}, false},
  };
  for (const Case& c : cases) {
    MapGraphBuilder builder;
    const Handle v = builder.AddVertex(0, c.vertex);
    builder.Connect(v, builder.AddLink(c.link));
    const std::vector<std::uint8_t> bytes = builder.Build();
    CProcessLog::Instance().Flush();
    CMapGraph graph;
    EXPECT_EQ(graph.BuildFromData(bytes.data(), bytes.size()), c.built) << c.what;
    EXPECT_EQ(graph.IsBuilt(), c.built) << c.what;
    EXPECT_EQ(CProcessLog::Instance().PendingCount(), c.built ? 0u : 1u) << c.what;
  }
}

TEST(MapGraphFileTest, NearestVertexOfAFarPointIsTheNearestOne) {
  MapGraphBuilder builder;
  builder.AddVertex(0, {0, 0});
  builder.AddVertex(1, {kMapSquaresWide * CMapGraph::kDefaultSquare, 0});
  CMapGraph graph;
  ASSERT_TRUE(BuildGraph(graph, builder));
  // Points at the ends of the coordinate range, as a damaged save may place a unit.
  constexpr std::int32_t kLow = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kHigh = std::numeric_limits<std::int32_t>::max();
  EXPECT_EQ(graph.FindNearestNodeVertex({kLow, kLow}), graph.NodeVertices().Get(0));
  EXPECT_EQ(graph.FindNearestNodeVertex({kHigh, kLow}), graph.NodeVertices().Get(1));
  EXPECT_EQ(graph.FindNearestNodeVertex({kHigh, kHigh}), graph.NodeVertices().Get(1));
}

// A map of vertices without links builds; one without a vertex is no map (told as the other
// faults are), whether its counts are zeros or its entry is zeros throughout.
TEST(MapGraphFileTest, MapsWithoutLinksBuildAndMapsWithoutVerticesAreRefused) {
  MapGraphBuilder vertexOnly;
  vertexOnly.AddVertex(4, {10, 10});
  CMapGraph graph;
  ASSERT_TRUE(BuildGraph(graph, vertexOnly));
  EXPECT_EQ(graph.GetNodeVertex(4), graph.NodeVertices().Get(0));
  EXPECT_EQ(graph.GetElementById(1), nullptr);
  graph.Release();
  std::vector<std::uint8_t> noVertices = MapGraphBuilder().Build();
  noVertices.push_back(7);  // trailing bytes after the two zero counts
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* why;
  } cases[] = {
      {"zero-filled", std::vector<std::uint8_t>(64, 0),
       "zero-filled (64 bytes of zeros; no vertices)"},
      {"zero counts", noVertices, "empty (no vertices)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    EXPECT_FALSE(
        graph.BuildFromData(c.bytes.data(), c.bytes.size(), CMapGraph::kDefaultSquare, &why));
    EXPECT_EQ(why, c.why);
    EXPECT_FALSE(graph.IsBuilt());
    EXPECT_EQ(graph.FindNearestWithinRadius({0, 0}, 100), nullptr);
  }
}

TEST(MapGraphFileTest, AnyNegativeNeighbourIdIsNone) {
  MapGraphBuilder b;
  const Handle a = b.AddVertex(1, {0, 0});
  const Handle c = b.AddVertex(2, {100, 0});
  b.Connect(a, c);
  b.SetRawNeighbour(a, 0, -2);  // slot 0 now none
  b.SetRawNeighbour(a, 1, -32768);
  b.SetRawNeighbour(a, 2, 1);  // vertex c
  CMapGraph graph;
  ASSERT_TRUE(BuildGraph(graph, b));
  const CMapGraphVertex* va = graph.NodeVertices().Get(0);
  EXPECT_EQ(va->neighbourCount, 1);
  EXPECT_EQ(va->GetNeighbour(0), graph.NodeVertices().Get(1));
}

TEST(MapGraphFileTest, ALinkKeepsAtMostTwoNeighbours) {
  MapGraphBuilder b;
  const Handle a = b.AddVertex(1, {0, 0});
  const Handle c = b.AddVertex(2, {100, 0});
  const Handle d = b.AddVertex(3, {0, 100});
  const Handle link = b.AddLink({50, 50});
  b.SetRawNeighbour(link, 0, static_cast<std::int16_t>(b.IdOf(a)));
  b.SetRawNeighbour(link, 1, -1);
  b.SetRawNeighbour(link, 2, static_cast<std::int16_t>(b.IdOf(c)));
  b.SetRawNeighbour(link, 3, static_cast<std::int16_t>(b.IdOf(d)));
  CMapGraph graph;
  ASSERT_TRUE(BuildGraph(graph, b));
  const CMapGraphLink* l = graph.LinkVertices().Get(0);
  EXPECT_EQ(l->neighbourCount, 2);
  EXPECT_EQ(l->GetNeighbour(0), graph.NodeVertices().Get(0));
  EXPECT_EQ(l->GetNeighbour(1), graph.NodeVertices().Get(1));
  EXPECT_EQ(l->GetNeighbour(2), nullptr);
}

TEST(MapGraphFileTest, ARingOfLinksWithoutAVertexEndsTheWalk) {
  // a - l0 - l1, then l1 -> l2 -> l3 -> l1 -> l2 ... for ever: each step takes the first
  // neighbour that is not the previous element.
  MapGraphBuilder b;
  const Handle a = b.AddVertex(1, {0, 0});
  const Handle l[4] = {b.AddLink({10, 0}), b.AddLink({20, 0}), b.AddLink({30, 0}),
                       b.AddLink({30, 10})};
  auto id = [&](Handle h) { return static_cast<std::int16_t>(b.IdOf(h)); };
  const std::vector<std::pair<Handle, std::vector<Handle>>> slots = {
      {a, {l[0]}},          {l[0], {a, l[1]}},    {l[1], {l[2], l[0]}},
      {l[2], {l[1], l[3]}}, {l[3], {l[2], l[1]}},
  };
  for (const auto& [element, neighbours] : slots) {
    for (std::size_t i = 0; i < neighbours.size(); ++i)
      b.SetRawNeighbour(element, static_cast<std::int32_t>(i), id(neighbours[i]));
  }
  CMapGraph graph;
  ASSERT_TRUE(BuildGraph(graph, b));
  graph.LinkKyotens();
  EXPECT_EQ(graph.NodeVertices().Get(0)->GetAdjacentVertex(0), nullptr);
  std::vector<CMapGraphElement*> out;
  graph.CollectChainEnds(graph.LinkVertices().Get(0), out, 0);
  EXPECT_EQ(out, (std::vector<CMapGraphElement*>{graph.NodeVertices().Get(0)}));
}

TEST(MapGraphFileTest, BuildWithoutTheResourceFails) {
  CMapGraph graph;
  EXPECT_FALSE(graph.Build());
  EXPECT_FALSE(graph.IsBuilt());
}

// ---- roads over the graph, with a world

class MapGraphRoadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Vertices 0 (node 100), 1 (node 101), 2 (node 102); 0 -> two links -> 1; 1 -> 2
    // directly; 0 -> one link -> 2.
    const Handle a = b_.AddVertex(100, {0, 0}, 3);
    const Handle c = b_.AddVertex(101, {1000, 0});
    const Handle d = b_.AddVertex(102, {1000, 1000});
    b_.Chain(a, {{300, 0}, {600, 0}}, c);
    b_.Connect(c, d);
    b_.Chain(a, {{100, 100}}, d);
    ASSERT_TRUE(BuildGraph(graph_, b_));
    for (std::int32_t n = 100; n <= 102; ++n) Node(n)->SetName("Node");
    graph_.LinkKyotens();
  }
  CMapNode* Node(std::int32_t id) { return world_.Record<CMapNode>(id); }
  CKaidou* Road(std::int32_t id) { return world_.Record<CKaidou>(id); }
  CMapGraphVertex* V(std::int32_t i) { return graph_.NodeVertices().Get(std::uint32_t(i)); }
  CMapGraphLink* L(std::int32_t i) { return graph_.LinkVertices().Get(std::uint32_t(i)); }

  fixtures::TestWorld world_;
  MapGraphBuilder b_;
  CMapGraph graph_;
};

TEST_F(MapGraphRoadsTest, RoadsAreFoundWithTheirEndsInEitherOrder) {
  Road(7)->ends[0] = Node(101);  // stored the other way round
  Road(7)->ends[1] = Node(100);
  Road(3)->ends[0] = Node(100);  // only one end: not valid
  EXPECT_EQ(graph_.FindKaidouBetween(V(0), V(1)), Road(7));
  EXPECT_EQ(graph_.FindKaidouBetween(V(1), V(0)), Road(7));
  // A link stands for the two end vertices of its chain.
  EXPECT_EQ(graph_.FindKaidouBetween(L(1), nullptr), Road(7));
  EXPECT_EQ(graph_.FindKaidouBetween(V(0), V(2)), nullptr);
  EXPECT_EQ(graph_.GetOtherRoadEndVertex(V(1), Road(7)), V(0));
  EXPECT_EQ(graph_.GetOtherRoadEndVertex(V(0), Road(7)), V(1));
}

TEST_F(MapGraphRoadsTest, AssignRoadsMarksChainsAndGivesVerticesTheirNearestLinksRoad) {
  Road(7)->ends[0] = Node(100);
  Road(7)->ends[1] = Node(101);
  Road(9)->ends[0] = Node(102);
  Road(9)->ends[1] = Node(100);
  graph_.AssignRoads();
  EXPECT_EQ(L(0)->roadId, 7);
  EXPECT_EQ(L(1)->roadId, 7);
  EXPECT_EQ(L(2)->roadId, 9);
  // A vertex takes its nearest link's road when its own turn comes: vertex 0's nearest
  // link (L2 at 141) gets its road only with vertex 2, after vertex 0's turn.
  EXPECT_EQ(V(0)->roadId, CMapGraphElement::kNoRoad);
  EXPECT_EQ(V(1)->roadId, 7);                 // its only link, L1
  EXPECT_EQ(V(2)->roadId, 9);                 // its only link, L2
  EXPECT_EQ(V(0)->GetKaidou(V(1)), Road(7));  // through adjacent slot 0
  EXPECT_EQ(V(0)->GetKaidou(L(2)), Road(9));
  EXPECT_EQ(V(0)->GetKaidou(), nullptr);
  EXPECT_EQ(V(1)->GetKaidou(V(2)), Road(9));  // a vertex neighbour: that vertex's road
  EXPECT_EQ(L(0)->GetKaidou(), Road(7));
  std::vector<CKaidou*> roads;
  CMapGraph::CollectNeighbourRoads(V(0), roads);
  EXPECT_EQ(roads, (std::vector<CKaidou*>{Road(7), Road(9)}));
  CMapGraph::CollectNeighbourRoads(L(2), roads);
  EXPECT_EQ(roads, (std::vector<CKaidou*>{Road(9)}));
  // The list carries each road's id beside it.
  const CMapGraphElement* elements[] = {V(0), V(1), V(2), L(0), L(2)};
  for (const CMapGraphElement* element : elements) {
    const CMapGraph::NeighbourRoadList list = CMapGraph::NeighbourRoadsOf(element);
    for (std::size_t i = 0; i < list.count; ++i)
      EXPECT_EQ(list.ids[i], static_cast<std::uint32_t>(list.roads[i]->GetIndex()));
  }
  EXPECT_EQ(std::strcmp(CMapGraph::GetElementName(V(1)), "Node"), 0);
}

// Two roads joining the same two nodes, in either direction: the chain takes the
// lower-numbered, as FindKaidouBetween answers; a road missing an end joins nothing.
TEST_F(MapGraphRoadsTest, AssignRoadsTakesTheLowerNumberedOfTwoRoadsBetweenTheSameNodes) {
  Road(5)->ends[0] = Node(100);
  Road(9)->ends[0] = Node(101);
  Road(9)->ends[1] = Node(100);
  Road(7)->ends[0] = Node(100);
  Road(7)->ends[1] = Node(101);
  ASSERT_EQ(graph_.FindKaidouBetween(V(0), V(1)), Road(7));
  graph_.AssignRoads();
  EXPECT_EQ(L(0)->roadId, 7);
  EXPECT_EQ(L(1)->roadId, 7);
  EXPECT_EQ(L(2)->roadId, CMapGraphElement::kNoRoad);  // no road joins nodes 100 and 102
  EXPECT_EQ(V(1)->roadId, 7);
}

TEST_F(MapGraphRoadsTest, VerticesFindTheBaseOfTheirNodeAfterLinkKyotens) {
  CKyoten* base = world_.PlaceKyoten(120, nullptr);
  base->SetNodeIndex(101);
  world_.World().AddKyoten(base);
  EXPECT_EQ(V(1)->GetKyoten(), nullptr);
  graph_.LinkKyotens();
  EXPECT_EQ(V(1)->GetKyoten(), base);
  EXPECT_TRUE(V(1)->HasKyoten());
  EXPECT_FALSE(V(0)->HasKyoten());
  EXPECT_FALSE(L(0)->HasKyoten());
}

// ---- the tables a test double fills by hand

class HandFilledGraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(graph_.CreateTables(4, 3, &memory_));
    const MapPoint points[4] = {{0, 0}, {100, 0}, {0, 100}, {100, 100}};
    const std::int32_t nodes[4] = {7, 1500, 9, 11};  // the second stands on no map node
    for (std::uint32_t i = 0; i < 4; ++i) {
      CMapGraphVertex* v = graph_.NodeVertices().Get(i);
      v->mapPoint = points[i];
      v->mapNodeIndex = nodes[i];
      graph_.SetNodeVertex(static_cast<std::uint32_t>(nodes[i]), v);
    }
  }
  void TearDown() override { graph_.ReleaseTables(); }

  fixtures::CountingAllocator memory_;
  CMapGraph graph_;
};

TEST_F(HandFilledGraphTest, NearestVertexSkipsOffNodeVerticesAndPrefersTheEarlierOnATie) {
  EXPECT_EQ(graph_.FindNearestNodeVertex({90, 5}), graph_.NodeVertices().Get(0));  // 1 skipped
  EXPECT_EQ(graph_.FindNearestNodeVertex({0, 50}), graph_.NodeVertices().Get(0));  // tie 0 / 2
  EXPECT_EQ(graph_.FindNearestNodeVertex({99, 99}), graph_.NodeVertices().Get(3));
  // Far points do not overflow the squared distance.
  EXPECT_EQ(graph_.FindNearestNodeVertex({-2000000000, 2000000000}), graph_.NodeVertices().Get(2));
}

TEST_F(HandFilledGraphTest, TheNodeVertexGridFindsTheSameNearestVertex) {
  const CNodeVertexGrid grid(graph_);
  for (const MapPoint p : std::vector<MapPoint>{
           {90, 5}, {0, 50}, {99, 99}, {50, 50}, {-2000000000, 2000000000}, {2000000000, -7}}) {
    EXPECT_EQ(grid.FindNearest(p), graph_.FindNearestNodeVertex(p)) << p.x << " " << p.y;
  }
}

// Many vertices on a coarse lattice, so that points often lie as near to several of them.
TEST(NodeVertexGridTest, AnswersAsTheScanOverEveryVertexTiesIncluded) {
  fixtures::CountingAllocator memory;
  CMapGraph graph;
  constexpr std::uint32_t kCount = 400;
  ASSERT_TRUE(graph.CreateTables(kCount, 0, &memory));
  std::uint32_t seed = 12345;
  const auto next = [&seed](std::uint32_t bound) {
    seed = seed * 1103515245U + 12345U;
    return static_cast<std::int32_t>((seed >> 16) % bound);
  };
  for (std::uint32_t i = 0; i < kCount; ++i) {
    CMapGraphVertex* v = graph.NodeVertices().Get(i);
    v->mapPoint = {250 * next(21), 250 * next(13)};
    // Every tenth stands on no map node, one of them below the range.
    v->mapNodeIndex = i % 10 == 3 ? 1500 : i % 10 == 7 ? -1 : static_cast<std::int32_t>(i);
  }
  const CNodeVertexGrid grid(graph);
  std::int32_t ties = 0;
  for (std::int32_t x = -3000; x <= 8000; x += 125) {
    for (std::int32_t y = -3000; y <= 6000; y += 125) {
      const MapPoint p{x, y};
      const CMapGraphVertex* expected = graph.FindNearestNodeVertex(p);
      ASSERT_EQ(grid.FindNearest(p), expected) << x << " " << y;
      for (std::uint32_t i = 0; i < kCount; ++i) {
        const CMapGraphVertex* v = graph.NodeVertices().Get(i);
        if (v != expected && v->mapNodeIndex >= 0 && v->mapNodeIndex < 1500 &&
            SquaredDistance(v->mapPoint, p) == SquaredDistance(expected->mapPoint, p)) {
          ++ties;
          break;
        }
      }
    }
  }
  EXPECT_GT(ties, 100);  // the lattice made the tie rule matter
  for (const MapPoint p : std::vector<MapPoint>{
           {-2000000000, -2000000000}, {2147483647, 2147483647}, {-2147483647 - 1, 3000}}) {
    EXPECT_EQ(grid.FindNearest(p), graph.FindNearestNodeVertex(p)) << p.x << " " << p.y;
  }
  graph.ReleaseTables();
}

TEST(NodeVertexGridTest, VerticesOnOnePointGiveTheEarliestOnANode) {
  fixtures::CountingAllocator memory;
  CMapGraph graph;
  ASSERT_TRUE(graph.CreateTables(3, 0, &memory));
  for (std::uint32_t i = 0; i < 3; ++i) {
    graph.NodeVertices().Get(i)->mapPoint = {-400, 900};
    graph.NodeVertices().Get(i)->mapNodeIndex = i == 0 ? -1 : static_cast<std::int32_t>(i);
  }
  const CNodeVertexGrid grid(graph);
  for (const MapPoint p : std::vector<MapPoint>{{-400, 900}, {0, 0}, {-2147483647 - 1, 2147483647}})
    EXPECT_EQ(grid.FindNearest(p), graph.NodeVertices().Get(1)) << p.x << " " << p.y;
  graph.ReleaseTables();
}

TEST(NodeVertexGridTest, AGraphWithoutNodeVerticesHasNoNearest) {
  fixtures::CountingAllocator memory;
  CMapGraph graph;
  ASSERT_TRUE(graph.CreateTables(2, 0, &memory));
  graph.NodeVertices().Get(0)->mapNodeIndex = 1500;
  graph.NodeVertices().Get(1)->mapNodeIndex = CMapGraphElement::kNoNode;
  EXPECT_EQ(CNodeVertexGrid(graph).FindNearest({0, 0}), nullptr);
  graph.ReleaseTables();
  EXPECT_EQ(CNodeVertexGrid(graph).FindNearest({0, 0}), nullptr);
}

TEST_F(HandFilledGraphTest, OccupantsAreKeyedByElement) {
  int unit = 0;
  ASSERT_NE(graph_.Occupants().Append(ToPoolValue(&unit), 6), nullptr);
  EXPECT_EQ(graph_.GetOccupants(6)->As<int>(), &unit);
  EXPECT_EQ(graph_.Occupants().Append(ToPoolValue(&unit), 7), nullptr);
}

}  // namespace
