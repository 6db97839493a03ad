// The route search over the map graph: costs against an independent shortest-path search,
// tie order, endpoint handling, waypoints, and the travel-cost arithmetic.
#include "game/army/route_search.h"

#include "fixtures/world/map/map_graph_builder.h"
#include "fixtures/world/test_world.h"
#include "game/army/kuni_search.h"
#include "game/army/route_search_queries.h"
#include "game/army/travel_cost.h"
#include "game/core/param_table.h"
#include "game/save/archive.h"
#include "game/world/bases/kuni.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_route_queries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <queue>
#include <random>
#include <tuple>
#include <vector>

namespace {

using fixtures::MapGraphBuilder;
using Handle = MapGraphBuilder::Handle;

// Builds the program's map graph from a builder, gives every chain a road, and sizes the
// route search for it; releases both afterwards.
class RouteSearchTest : public ::testing::Test {
 protected:
  void TearDown() override {
    CRouteSearch::GetInstance().Free();
    CKuniSearch::GetInstance().Free();
    CMapGraph::GetInstance().Release();
    RebuildRoadSpeedTable();
  }

  // Builds the graph; chain k (in the order of vertices and their slots) takes road
  // roadOf(k).
  void BuildMap(const MapGraphBuilder& builder, std::int32_t (*roadOf)(std::int32_t) = nullptr) {
    const std::vector<std::uint8_t> bytes = builder.Build();
    CMapGraph& graph = CMapGraph::GetInstance();
    ASSERT_TRUE(graph.BuildFromData(bytes.data(), bytes.size()));
    ASSERT_TRUE(graph.LinkKyotens());
    for (std::int32_t id = 0; id < 10; ++id) world_.World().GetKaidou(id)->SetGrade(id % 5);
    fixtures::AssignLinkRoads(graph, [roadOf](std::int32_t chain) {
      return static_cast<std::uint16_t>(roadOf != nullptr ? roadOf(chain) : chain % 10);
    });
    ASSERT_TRUE(CRouteSearch::GetInstance().Allocate());
    ASSERT_TRUE(CKuniSearch::GetInstance().Allocate());
  }

  static CMapGraphElement* E(const MapGraphBuilder& b, Handle h) {
    return CMapGraph::GetInstance().GetElementById(b.IdOf(h));
  }
  static std::int32_t Id(const CMapGraphElement* e) {
    return CMapGraph::GetInstance().GetNodeIndex(e);
  }
  static std::vector<std::int32_t> Ids(const CRoute& route) {
    std::vector<std::int32_t> ids;
    for (const CMapGraphElement* e : route.Elements()) ids.push_back(Id(e));
    return ids;
  }

  fixtures::TestWorld world_;
};

// The step cost of a vertex-level hop as the search defines it, for a unit of no
// strength: the road cost of the whole road's length.
std::uint32_t HopCost(const CMapGraphVertex* v, std::int32_t slot) {
  const CMapGraphElement* first = v->GetNeighbour(slot);
  return static_cast<std::uint32_t>(
      RoadMoveCost(v->GetPathLength(slot), first->GetKaidou(), 0, 0, true, true, false));
}

// Dijkstra over the vertices, written apart from the engine.
std::int64_t ReferenceCost(const CMapGraph& graph, std::int32_t from, std::int32_t to) {
  const auto count = graph.VertexCount();
  std::vector<std::uint64_t> best(count, UINT64_MAX);
  using Item = std::pair<std::uint64_t, std::int32_t>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  best[std::size_t(from)] = 0;
  open.push({0, from});
  while (!open.empty()) {
    const auto [cost, v] = open.top();
    open.pop();
    if (cost != best[std::size_t(v)]) continue;
    if (v == to) return static_cast<std::int64_t>(std::min<std::uint64_t>(cost, 0xFFFFFFFFu));
    const CMapGraphVertex* vertex = graph.NodeVertices().Get(std::uint32_t(v));
    for (std::int32_t i = 0; i < CMapGraphVertex::kSlots; ++i) {
      const CMapGraphVertex* w = vertex->GetAdjacentVertex(i);
      if (w == nullptr) continue;
      const std::uint64_t next = cost + HopCost(vertex, i);
      const auto wi = std::size_t(graph.GetNodeIndex(w));
      if (next < best[wi]) {
        best[wi] = next;
        open.push({next, std::int32_t(wi)});
      }
    }
  }
  return -1;
}

// Adjacent vertices are joined along their own road: the cheapest direct road.
std::int64_t DirectCost(const CMapGraphVertex* a, const CMapGraphVertex* b) {
  std::int64_t best = -1;
  for (std::int32_t i = 0; i < CMapGraphVertex::kSlots; ++i) {
    if (a->GetAdjacentVertex(i) != b) continue;
    const std::int64_t cost = HopCost(a, i);
    if (best < 0 || cost < best) best = cost;
  }
  return best;
}

TEST_F(RouteSearchTest, VertexSearchMatchesAnIndependentShortestPathOnARandomMap) {
  std::mt19937 random(20261217);
  const MapGraphBuilder builder = fixtures::RandomMapGraph(random, 1500, 6000, 16);
  BuildMap(builder);
  const CMapGraph& graph = CMapGraph::GetInstance();
  ASSERT_GE(graph.LinkCount(), 5900u);
  CRouteSearch& search = CRouteSearch::GetInstance();
  std::uniform_int_distribution<std::int32_t> pick(0, 1499);
  std::int32_t reached = 0;
  for (std::int32_t n = 0; n < 1000; ++n) {
    const std::int32_t a = pick(random);
    const std::int32_t b = pick(random);
    search.Setup(CRouteSearch::kNoExpand, nullptr, nullptr, -1, nullptr);
    CRoute route;
    const RouteCost cost = search.FindRouteByIndex(a, b, route);
    const auto* va = graph.NodeVertices().Get(std::uint32_t(a));
    const auto* vb = graph.NodeVertices().Get(std::uint32_t(b));
    const std::int64_t direct = DirectCost(va, vb);
    const std::int64_t expected = a == b ? 0 : direct >= 0 ? direct : ReferenceCost(graph, a, b);
    ASSERT_EQ(cost, expected) << a << " -> " << b;
    if (cost < 0) {
      EXPECT_TRUE(route.IsEmpty());
      continue;
    }
    ++reached;
    ASSERT_FALSE(route.IsEmpty());
    EXPECT_EQ(Id(route.First()), a);
    EXPECT_EQ(Id(route.Last()), b);
  }
  EXPECT_GT(reached, 900) << "the random map is mostly connected";
}

TEST_F(RouteSearchTest, CostsSaturateAndUnreachableGoalsLeaveTheRouteAlone) {
  MapGraphBuilder b;
  std::vector<Handle> v;
  for (std::int32_t i = 0; i < 5; ++i) v.push_back(b.AddVertex(100 + i, {i * 10000, 0}));
  for (std::int32_t i = 0; i < 3; ++i)
    b.Chain(v[std::size_t(i)], {{i * 10000 + 5000, 100}}, v[std::size_t(i + 1)]);
  // v[4] stands alone.
  SetParam(ParamId::KAIDOU_LEVEL2_PARAM, 2000000000);
  RebuildRoadSpeedTable();
  BuildMap(b, [](std::int32_t) { return 2; });  // level 2 roads
  CRouteSearch& search = CRouteSearch::GetInstance();
  search.Setup(CRouteSearch::kNoExpand, nullptr, nullptr, -1, nullptr);
  CRoute route;
  EXPECT_EQ(search.FindRoute(E(b, v[0]), E(b, v[3]), route), RouteCost{0xFFFFFFFF});
  EXPECT_EQ(route.Length(), 4);
  const std::vector<std::int32_t> before = Ids(route);
  EXPECT_EQ(search.FindRoute(E(b, v[0]), E(b, v[4]), route), kNoRoute);
  EXPECT_EQ(Ids(route), before);
  SetParam(ParamId::KAIDOU_LEVEL2_PARAM, GetParamDecl(ParamId::KAIDOU_LEVEL2_PARAM).defaultValue);
}

// A line v0 - v1 - v2 - v5 on roads 1, 2 and 3 and apart from it v3 - v4 on road 4: each
// way of not reaching the goal answers -1 and leaves the route of the last search as it
// was; the rows that reach show the same request succeeding without the obstacle.
TEST_F(RouteSearchTest, EveryUnreachableGoalGivesNoRouteAndLeavesTheRouteAlone) {
  enum class Origin { None, PlayerUnit, ComputerUnit };
  struct Case {
    const char* name;
    std::size_t start, goal;             // vertex indices
    std::int32_t closedForGood, closed;  // road ids, 0 for none
    Origin origin;
    bool avoidV1;
    bool reached;
  };
  const Case cases[] = {
      {"into another part of the map", 0, 3, 0, 0, Origin::None, false, false},
      {"out of another part, for a unit", 4, 5, 0, 0, Origin::ComputerUnit, false, false},
      {"within the other part", 3, 4, 0, 0, Origin::None, false, true},
      {"along the open line", 0, 5, 0, 0, Origin::None, false, true},
      {"over a road closed for good", 0, 5, 2, 0, Origin::None, false, false},
      {"over a closed road, for the player's unit", 0, 5, 0, 2, Origin::PlayerUnit, false, false},
      {"over a closed road, for a computer clan's unit", 0, 5, 0, 2, Origin::ComputerUnit, false,
       true},
      {"over a closed road, for no unit", 0, 5, 0, 2, Origin::None, false, true},
      {"through the avoided vertex", 0, 5, 0, 0, Origin::None, true, false},
      {"to the avoided vertex", 0, 1, 0, 0, Origin::None, true, true},
  };
  MapGraphBuilder b;
  std::vector<Handle> v;
  for (std::int32_t i = 0; i < 6; ++i) v.push_back(b.AddVertex(40 + i, {i * 4000, i % 2 * 1000}));
  b.Chain(v[0], {{2000, 0}}, v[1]);
  b.Chain(v[1], {{6000, 500}}, v[2]);
  b.Chain(v[2], {{18000, 0}}, v[5]);
  b.Chain(v[3], {{14000, 500}}, v[4]);
  BuildMap(b, [](std::int32_t chain) { return chain + 1; });
  CWorld& w = world_.World();
  world_.MakeSeiryokuValid(&world_.Seiryoku(1));
  world_.MakeSeiryokuValid(&world_.Seiryoku(2));
  world_.Seiryoku(1).SetPlayer(true);
  const CMapObject* origins[] = {nullptr, world_.PlaceButai(3, &world_.Seiryoku(1)),
                                 world_.PlaceButai(4, &world_.Seiryoku(2))};
  GameList<CEntityRef> avoid(1);
  avoid.front().SetMapNetworkElement(E(b, v[1]));
  CRouteSearch& search = CRouteSearch::GetInstance();
  for (const Case& c : cases) {
    CRoute route;
    search.Setup(CRouteSearch::kNoExpand, nullptr, nullptr, -1, nullptr);
    ASSERT_GT(search.FindRoute(E(b, v[0]), E(b, v[2]), route), 0) << c.name;
    const std::vector<std::int32_t> before = Ids(route);
    if (c.closedForGood != 0) w.GetKaidou(c.closedForGood)->SetClosedForGood(true);
    if (c.closed != 0) w.GetKaidou(c.closed)->SetClosed();
    search.Setup(CRouteSearch::kNoExpand, origins[static_cast<std::size_t>(c.origin)],
                 c.avoidV1 ? &avoid : nullptr, -1, nullptr);
    const RouteCost cost = search.FindRoute(E(b, v[c.start]), E(b, v[c.goal]), route);
    if (c.reached) {
      EXPECT_GT(cost, 0) << c.name;
      EXPECT_EQ(Id(route.Last()), b.IdOf(v[c.goal])) << c.name;
    } else {
      EXPECT_EQ(cost, kNoRoute) << c.name;
      EXPECT_EQ(Ids(route), before) << c.name;
    }
    for (std::int32_t id = 1; id <= 4; ++id) {
      w.GetKaidou(id)->SetClosedForGood(false);
      w.GetKaidou(id)->ClearClosed();
    }
  }
}

// S - X - G and S - Y - G with equal lengths: the route goes through the neighbour whose
// slot S lists first; S to S costs 0.
TEST_F(RouteSearchTest, EqualCostsAreBrokenByInsertionOrder) {
  for (const bool xFirst : {true, false}) {
    MapGraphBuilder b;
    const Handle s = b.AddVertex(1, {0, 0});
    const Handle x = b.AddVertex(2, {1000, 1000});
    const Handle y = b.AddVertex(3, {1000, -1000});
    const Handle g = b.AddVertex(4, {2000, 0});
    if (xFirst) {
      b.Chain(s, {{500, 500}}, x);
      b.Chain(s, {{500, -500}}, y);
    } else {
      b.Chain(s, {{500, -500}}, y);
      b.Chain(s, {{500, 500}}, x);
    }
    b.Chain(x, {{1500, 500}}, g);
    b.Chain(y, {{1500, -500}}, g);
    BuildMap(b, [](std::int32_t) { return 4; });
    CRouteSearch& search = CRouteSearch::GetInstance();
    search.Setup(CRouteSearch::kNoExpand, nullptr, nullptr, -1, nullptr);
    CRoute route;
    ASSERT_GT(search.FindRoute(E(b, s), E(b, g), route), 0);
    const std::vector<std::int32_t> expected = {b.IdOf(s), b.IdOf(xFirst ? x : y), b.IdOf(g)};
    EXPECT_EQ(Ids(route), expected) << "x first: " << xFirst;
    CRoute self;
    EXPECT_EQ(search.FindRoute(E(b, s), E(b, s), self), 0);
    EXPECT_EQ(Ids(self), std::vector<std::int32_t>{b.IdOf(s)});
    route.Release();
    self.Release();
    TearDown();
  }
}

// The vertex path that a best-first search with an explicit (cost, insertion order) heap
// takes, written apart from the engine: neighbours in slot order, the parent skipped, a
// node reached again only for a strictly smaller cost.
std::vector<std::int32_t> ReferenceTiePath(const CMapGraph& graph, std::int32_t from,
                                           std::int32_t to) {
  struct Record {
    bool reached = false;
    bool closed = false;
    std::uint64_t cost = 0;
    std::int32_t parent = -1;
  };
  std::vector<Record> records(graph.VertexCount());
  using Item = std::tuple<std::uint64_t, std::uint64_t, std::int32_t>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  std::uint64_t inserted = 0;
  records[std::size_t(from)].reached = true;
  open.push({0, inserted++, from});
  while (!open.empty()) {
    const auto [cost, order, v] = open.top();
    open.pop();
    Record& here = records[std::size_t(v)];
    if (cost != here.cost || here.closed) continue;
    if (v == to) break;
    here.closed = true;
    const CMapGraphVertex* vertex = graph.NodeVertices().Get(std::uint32_t(v));
    for (std::int32_t i = 0; i < CMapGraphVertex::kSlots; ++i) {
      const CMapGraphVertex* w = vertex->GetAdjacentVertex(i);
      if (w == nullptr) continue;
      const std::int32_t wi = graph.GetNodeIndex(w);
      if (wi == here.parent) continue;
      const std::uint64_t next = cost + HopCost(vertex, i);
      Record& there = records[std::size_t(wi)];
      if (there.reached && next >= there.cost) continue;
      there = {true, false, next, v};
      open.push({next, inserted++, wi});
    }
  }
  std::vector<std::int32_t> path;
  if (!records[std::size_t(to)].reached) return path;
  for (std::int32_t n = to; n >= 0; n = records[std::size_t(n)].parent)
    path.insert(path.begin(), n);
  return path;
}

// A 12 x 12 grid of equal roads is full of equal-cost paths: for every pair of vertices
// that are not neighbours the route is the one the reference heap search takes.
TEST_F(RouteSearchTest, EqualCostGridRoutesFollowTheInsertionOrderExactly) {
  MapGraphBuilder b;
  constexpr std::int32_t kSide = 12;
  std::vector<Handle> v;
  for (std::int32_t i = 0; i < kSide * kSide; ++i)
    v.push_back(b.AddVertex(i, {i % kSide * 2000, i / kSide * 2000}));
  for (std::int32_t i = 0; i < kSide * kSide; ++i) {
    const MapPoint p{i % kSide * 2000, i / kSide * 2000};
    if (i % kSide + 1 < kSide)
      b.Chain(v[std::size_t(i)], {{p.x + 1000, p.y}}, v[std::size_t(i + 1)]);
    if (i / kSide + 1 < kSide)
      b.Chain(v[std::size_t(i)], {{p.x, p.y + 1000}}, v[std::size_t(i + kSide)]);
  }
  BuildMap(b, [](std::int32_t) { return 4; });
  const CMapGraph& graph = CMapGraph::GetInstance();
  CRouteSearch& search = CRouteSearch::GetInstance();
  std::int32_t compared = 0;
  for (std::int32_t a = 0; a < kSide * kSide; a += 7) {
    for (std::int32_t g = 0; g < kSide * kSide; g += 5) {
      const auto* va = graph.NodeVertices().Get(std::uint32_t(b.IdOf(v[std::size_t(a)])));
      const auto* vg = graph.NodeVertices().Get(std::uint32_t(b.IdOf(v[std::size_t(g)])));
      if (a == g || DirectCost(va, vg) >= 0) continue;
      search.Setup(CRouteSearch::kNoExpand, nullptr, nullptr, -1, nullptr);
      CRoute route;
      ASSERT_GT(search.FindRoute(va, vg, route), 0);
      ASSERT_EQ(Ids(route), ReferenceTiePath(graph, Id(va), Id(vg))) << a << " -> " << g;
      ++compared;
    }
  }
  EXPECT_GT(compared, 500);
}

// Costs on a random map spread over several digits and nodes are reached again at lower
// costs: the open list still hands nodes out exactly as the reference heap does.
TEST_F(RouteSearchTest, RandomMapRoutesFollowTheReferenceHeapExactly) {
  std::mt19937 random(20261218);
  BuildMap(fixtures::RandomMapGraph(random, 600, 2400, 16));
  const CMapGraph& graph = CMapGraph::GetInstance();
  CRouteSearch& search = CRouteSearch::GetInstance();
  std::uniform_int_distribution<std::int32_t> pick(0, 599);
  std::int32_t compared = 0;
  for (std::int32_t n = 0; n < 300; ++n) {
    const std::int32_t a = pick(random);
    const std::int32_t g = pick(random);
    const auto* va = graph.NodeVertices().Get(std::uint32_t(a));
    const auto* vg = graph.NodeVertices().Get(std::uint32_t(g));
    if (a == g || DirectCost(va, vg) >= 0) continue;
    const std::vector<std::int32_t> expected = ReferenceTiePath(graph, a, g);
    search.Setup(CRouteSearch::kNoExpand, nullptr, nullptr, -1, nullptr);
    CRoute route;
    const RouteCost cost = search.FindRouteByIndex(a, g, route);
    ASSERT_EQ(cost < 0, expected.empty()) << a << " -> " << g;
    if (cost < 0) continue;
    ASSERT_EQ(Ids(route), expected) << a << " -> " << g;
    ++compared;
  }
  EXPECT_GT(compared, 250);
}

TEST_F(RouteSearchTest, ABoundKeepsTheRoutesWithinItAndGivesUpOnDearerOnes) {
  std::mt19937 random(20261230);
  BuildMap(fixtures::RandomMapGraph(random, 600, 2400, 16));
  CRouteSearch& search = CRouteSearch::GetInstance();
  std::uniform_int_distribution<std::int32_t> pick(0, 599);
  std::int32_t within = 0;
  std::int32_t beyond = 0;
  for (std::int32_t n = 0; n < 200; ++n) {
    const std::int32_t a = pick(random);
    const std::int32_t g = pick(random);
    search.Setup(CRouteSearch::kNoExpand, nullptr, nullptr, -1, nullptr);
    CRoute free;
    const RouteCost cost = search.FindRouteByIndex(a, g, free);
    if (cost <= 0) continue;
    for (const RouteCost bound : {cost, cost - 1, cost / 2}) {
      search.Setup(CRouteSearch::kNoExpand, nullptr, nullptr, -1, nullptr);
      search.BoundCost(bound);
      CRoute route;
      const RouteCost bounded = search.FindRouteByIndex(a, g, route);
      if (bound >= cost) {
        ASSERT_EQ(bounded, cost) << a << " -> " << g;
        EXPECT_EQ(Ids(route), Ids(free)) << a << " -> " << g;
        ++within;
      } else {
        EXPECT_TRUE(bounded < 0 || bounded > bound) << a << " -> " << g << " within " << bound;
        ++beyond;
      }
    }
    // Setup lifts the bound.
    search.Setup(CRouteSearch::kNoExpand, nullptr, nullptr, -1, nullptr);
    CRoute again;
    EXPECT_EQ(search.FindRouteByIndex(a, g, again), cost);
  }
  EXPECT_GT(within, 150);
  EXPECT_GT(beyond, 300);
}

// A reachable set within a limit is the part of the whole set (limit unbounded) that costs
// no more than the limit, in the same order, on sparse and dense maps, by hops and by road
// cost; a search stopped at its limit leaves nothing behind for the next.
TEST_F(RouteSearchTest, ReachableSetsWithinALimitAreTheCheaperPartOfTheWholeSet) {
  struct Map {
    std::uint32_t seed;
    std::int32_t links;
  };
  constexpr Map kMaps[] = {{20270104, 700}, {20270105, 1200}, {20270106, 2400}};
  constexpr std::uint32_t kFlags[] = {0, CRouteSearch::kReachRoadCost,
                                      CRouteSearch::kReachRoadCost | CRouteSearch::kReachSkipStart};
  constexpr std::int32_t kWhole = std::numeric_limits<std::int32_t>::max();
  using Reached = std::vector<std::pair<CMapGraphElement*, std::int32_t>>;
  CRouteSearch& search = CRouteSearch::GetInstance();
  const auto reach = [&search](std::uint32_t flags, const CMapGraphElement* start,
                               std::int32_t limit) {
    search.Setup(flags, nullptr, nullptr, -1, nullptr);
    std::vector<ReachedElement> out;
    search.ReachableElements(start, out, limit);
    Reached pairs;
    for (const ReachedElement& r : out) pairs.emplace_back(r.element, r.cost);
    return pairs;
  };
  std::int32_t cut = 0;
  for (const Map& map : kMaps) {
    std::mt19937 random(map.seed);
    BuildMap(fixtures::RandomMapGraph(random, 600, map.links, 16));
    const CMapGraph& graph = CMapGraph::GetInstance();
    std::uniform_int_distribution<std::int32_t> pick(0, 599);
    for (const std::uint32_t flags : kFlags) {
      for (std::int32_t n = 0; n < 12; ++n) {
        const CMapGraphElement* start = graph.NodeVertices().Get(std::uint32_t(pick(random)));
        const Reached whole = reach(flags, start, kWhole);
        ASSERT_TRUE(std::is_sorted(whole.begin(), whole.end(), [](const auto& a, const auto& b) {
          return a.second < b.second;
        }));
        std::vector<std::int32_t> limits = {-1, 0, 1, 2, 3, kWhole};
        for (std::size_t k = 1; k < whole.size(); k += std::max<std::size_t>(1, whole.size() / 5)) {
          limits.push_back(whole[k].second);
          limits.push_back(whole[k].second - 1);
        }
        for (const std::int32_t limit : limits) {
          Reached expected;
          for (const auto& r : whole)
            if (r.second <= limit) expected.push_back(r);
          ASSERT_EQ(reach(flags, start, limit), expected)
              << "map " << map.seed << " flags " << flags << " limit " << limit;
          if (expected.size() < whole.size()) ++cut;
        }
        ASSERT_EQ(reach(flags, start, kWhole), whole) << "map " << map.seed;
      }
    }
    TearDown();
  }
  EXPECT_GT(cut, 500);
}

// A -(3 links)- B -(1 link)- C, A -(1 link)- D -(1 link)- C, and a lone vertex E; every
// road is of level 4, so costs follow lengths. B-C is long: B to C through A and D is
// shorter than their own road.
class RouteEndpointTest : public RouteSearchTest {
 protected:
  void SetUp() override {
    a_ = b_.AddVertex(10, {0, 0});
    bv_ = b_.AddVertex(11, {7500, 0});
    c_ = b_.AddVertex(12, {10000, 0});
    d_ = b_.AddVertex(13, {5000, 2500});
    e_ = b_.AddVertex(14, {20000, 20000});
    ab_ = b_.Chain(a_, {{2500, 5000}, {3750, 5000}, {5000, 5000}}, bv_);  // 13,680
    bc_ = b_.Chain(bv_, {{8750, 15000}}, c_);                             // 30,104
    ad_ = b_.Chain(a_, {{2500, 1250}}, d_);                               // 5,590
    dc_ = b_.Chain(d_, {{7500, 1250}}, c_);                               // 5,590
    BuildMap(b_, [](std::int32_t) { return 4; });
  }
  CMapGraphElement* E(Handle h) { return RouteSearchTest::E(b_, h); }
  std::int32_t I(Handle h) { return b_.IdOf(h); }

  MapGraphBuilder b_;
  Handle a_, bv_, c_, d_, e_;
  std::vector<Handle> ab_, bc_, ad_, dc_;
};

TEST_F(RouteEndpointTest, LinksOnOneRoadAreJoinedAlongThatRoad) {
  CRouteSearch& search = CRouteSearch::GetInstance();
  search.Setup(0, nullptr, nullptr, -1, nullptr);
  CRoute route;
  ASSERT_GE(search.FindRoute(E(ab_[0]), E(ab_[2]), route), 0);
  EXPECT_EQ(Ids(route), (std::vector<std::int32_t>{I(ab_[0]), I(ab_[1]), I(ab_[2])}));
}

TEST_F(RouteEndpointTest, LinksOnTwoRoadsAreJoinedThroughTheCheapestEndPair) {
  CRouteSearch& search = CRouteSearch::GetInstance();
  search.Setup(0, nullptr, nullptr, -1, nullptr);
  CRoute route;
  // From the last link before B to the link between B and C: through B alone.
  const RouteCost cost = search.FindRoute(E(ab_[2]), E(bc_[0]), route);
  ASSERT_EQ(cost, 0) << "the partial roads at the ends are not costed";
  EXPECT_EQ(Ids(route), (std::vector<std::int32_t>{I(ab_[2]), I(bv_), I(bc_[0])}));
  // From the first link after A to the link after D: A and D are the cheapest pair.
  ASSERT_GT(search.FindRoute(E(ab_[0]), E(dc_[0]), route), 0);
  EXPECT_EQ(Ids(route), (std::vector<std::int32_t>{I(ab_[0]), I(a_), I(ad_[0]), I(d_), I(dc_[0])}));
}

TEST_F(RouteEndpointTest, VertexRoutesAreExpandedAndAdjacentVerticesUseTheirRoad) {
  CRouteSearch& search = CRouteSearch::GetInstance();
  search.Setup(0, nullptr, nullptr, -1, nullptr);
  CRoute route;
  ASSERT_GT(search.FindRoute(E(a_), E(c_), route), 0);
  // A to C: the two roads through D are shorter than A-B-C.
  EXPECT_EQ(Ids(route), (std::vector<std::int32_t>{I(a_), I(ad_[0]), I(d_), I(dc_[0]), I(c_)}));
  // B and C are adjacent: their own road, although the way through A and D is shorter.
  ASSERT_GT(search.FindRoute(E(bv_), E(c_), route), 0);
  EXPECT_EQ(Ids(route), (std::vector<std::int32_t>{I(bv_), I(bc_[0]), I(c_)}));
  EXPECT_EQ(CountRouteVertices(route), 2);
  EXPECT_EQ(CountRouteVertexHops(route), 1);
  const auto* b = static_cast<const CMapGraphVertex*>(E(bv_));
  const std::int32_t slot =
      CMapGraph::IndexOfAdjacentVertex(b, static_cast<const CMapGraphVertex*>(E(c_)));
  EXPECT_EQ(RouteLength(route), b->GetPathLength(slot));
  EXPECT_GT(RouteLength(route), 30000);
}

TEST_F(RouteEndpointTest, ABoundBelowTheOwnRoadOfAdjacentVerticesTakesNoDetour) {
  CRouteSearch& search = CRouteSearch::GetInstance();
  search.Setup(0, nullptr, nullptr, -1, nullptr);
  CRoute route;
  const RouteCost own = search.FindRoute(E(bv_), E(c_), route);
  ASSERT_GT(own, 0);
  // The way through A and D is cheaper than B-C's own road, but unbounded the answer is the
  // own road, so a bound just below it must not turn up the detour.
  search.Setup(0, nullptr, nullptr, -1, nullptr);
  search.BoundCost(own - 1);
  const RouteCost bounded = search.FindRoute(E(bv_), E(c_), route);
  EXPECT_TRUE(bounded < 0 || bounded > own - 1) << bounded;
  search.Setup(0, nullptr, nullptr, -1, nullptr);
  search.BoundCost(own);
  EXPECT_EQ(search.FindRoute(E(bv_), E(c_), route), own);
  EXPECT_EQ(Ids(route), (std::vector<std::int32_t>{I(bv_), I(bc_[0]), I(c_)}));
}

TEST_F(RouteEndpointTest, AWaypointRouteWithAFailingLegIsEmpty) {
  CRouteSearch& search = CRouteSearch::GetInstance();
  search.Setup(0, nullptr, nullptr, -1, nullptr);
  GameList<CEntityRef> waypoints(2);
  waypoints.front().SetMapNetworkElement(E(bv_));
  waypoints.back().SetMapNetworkElement(E(d_));
  CRoute route;
  const RouteCost both = search.RouteThroughWaypoints(E(a_), waypoints, route);
  ASSERT_GT(both, 0);
  EXPECT_EQ(Id(route.First()), I(a_));
  EXPECT_EQ(Id(route.Last()), I(d_));
  const std::vector<std::int32_t> ids = Ids(route);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), I(bv_)), 1) << "no doubled joint";
  // The lone vertex E cannot be reached: the second leg fails.
  waypoints.back().SetMapNetworkElement(E(e_));
  waypoints.emplace_back().SetMapNetworkElement(E(d_));
  EXPECT_EQ(search.RouteThroughWaypoints(E(a_), waypoints, route), kNoRoute);
  EXPECT_TRUE(route.IsEmpty());
}

// Searches that start or end on a link run to the link's end vertices, which the link
// lists in its slot order (here the road's first vertex, then its last). Between a vertex
// and a link the cheaper end wins and the second on equal costs; an end the request avoids
// is no start. S stands below the road P - g - Q, joined to P and Q by roads of level 4
// whose bends lengthen them.
TEST_F(RouteSearchTest, VertexToLinkEndsPreferTheSecondOnEqualCost) {
  enum class Way { VertexToLink, LinkToVertex };
  struct Case {
    const char* name;
    Way way;
    std::int32_t bendP, bendQ;  // how far the bend of S-P and of S-Q is pushed out
    bool avoidQ;
    bool throughQ;
  };
  const Case cases[] = {
      {"equal, to the link", Way::VertexToLink, 0, 0, false, true},
      {"P nearer, to the link", Way::VertexToLink, 0, 3000, false, false},
      {"Q nearer, to the link", Way::VertexToLink, 3000, 0, false, true},
      {"equal, from the link", Way::LinkToVertex, 0, 0, false, true},
      {"P nearer, from the link", Way::LinkToVertex, 0, 3000, false, false},
      {"Q nearer but avoided, from the link", Way::LinkToVertex, 3000, 0, true, false},
  };
  for (const Case& c : cases) {
    MapGraphBuilder b;
    const Handle sv = b.AddVertex(1, {10000, 0});
    const Handle p = b.AddVertex(2, {0, 10000});
    const Handle q = b.AddVertex(3, {20000, 10000});
    const Handle g = b.Chain(p, {{10000, 13000}}, q).front();
    b.Chain(sv, {{5000 - c.bendP, 5000 - c.bendP}}, p);
    b.Chain(sv, {{15000 + c.bendQ, 5000 - c.bendQ}}, q);
    BuildMap(b, [](std::int32_t) { return 4; });
    ASSERT_EQ(E(b, g)->GetNeighbour(0), E(b, p)) << c.name;
    CRouteSearch& search = CRouteSearch::GetInstance();
    GameList<CEntityRef> avoid(1);
    avoid.front().SetMapNetworkElement(E(b, q));
    search.Setup(0, nullptr, c.avoidQ ? &avoid : nullptr, -1, nullptr);
    CRoute route;
    const bool toLink = c.way == Way::VertexToLink;
    ASSERT_GT(toLink ? search.FindRoute(E(b, sv), E(b, g), route)
                     : search.FindRoute(E(b, g), E(b, sv), route),
              0)
        << c.name;
    const std::vector<std::int32_t> ids = Ids(route);
    const std::int32_t end = b.IdOf(c.throughQ ? q : p);
    EXPECT_EQ(ids.front(), b.IdOf(toLink ? sv : g)) << c.name;
    EXPECT_EQ(ids.back(), b.IdOf(toLink ? g : sv)) << c.name;
    EXPECT_NE(std::find(ids.begin(), ids.end(), end), ids.end()) << c.name;
    route.Release();
    TearDown();
  }
}

// Between links on two roads the four pairs of end vertices are tried, the first road's
// ends in their slot order, each with the second road's ends in theirs; the cheapest pair
// wins, the earlier on equal costs. The road A1 - s - A2 lies below B1 - g - B2; A1-B1 and
// A2-B2 are straight down unless bent, the crossing roads A1-B2 and A2-B1 longer.
TEST_F(RouteSearchTest, LinkToLinkTakesTheCheapestOfFourEndPairsAndTheEarlierOnEqualCost) {
  struct Case {
    const char* name;
    std::int32_t bendA1B1, bendA2B2, bendA1B2;
    bool fromA2, toB2;
  };
  const Case cases[] = {
      {"A1-B1 and A2-B2 equal", 0, 0, 0, false, false},
      {"A1-B1 bent", 4000, 0, 0, true, true},
      {"both straight roads bent far: the crossing roads are equal", 12000, 12000, 0, false, true},
      {"A1-B2 bent too", 12000, 12000, 6000, true, false},
  };
  for (const Case& c : cases) {
    MapGraphBuilder b;
    const Handle a1 = b.AddVertex(1, {0, 0});
    const Handle a2 = b.AddVertex(2, {20000, 0});
    const Handle b1 = b.AddVertex(3, {0, 10000});
    const Handle b2 = b.AddVertex(4, {20000, 10000});
    const Handle s = b.Chain(a1, {{10000, -3000}}, a2).front();
    const Handle g = b.Chain(b1, {{10000, 13000}}, b2).front();
    b.Chain(a1, {{-c.bendA1B1, 5000}}, b1);
    b.Chain(a2, {{20000 + c.bendA2B2, 5000}}, b2);
    b.Chain(a1, {{9000, 4500 + c.bendA1B2}}, b2);
    b.Chain(a2, {{11000, 4500}}, b1);
    BuildMap(b, [](std::int32_t) { return 4; });
    ASSERT_EQ(E(b, s)->GetNeighbour(0), E(b, a1)) << c.name;
    ASSERT_EQ(E(b, g)->GetNeighbour(0), E(b, b1)) << c.name;
    CRouteSearch& search = CRouteSearch::GetInstance();
    search.Setup(0, nullptr, nullptr, -1, nullptr);
    CRoute route;
    const RouteCost cost = search.FindRoute(E(b, s), E(b, g), route);
    ASSERT_GT(cost, 0) << c.name;
    const std::vector<std::int32_t> ids = Ids(route);
    ASSERT_GE(ids.size(), 4u) << c.name;
    EXPECT_EQ(ids.front(), b.IdOf(s)) << c.name;
    EXPECT_EQ(ids[1], b.IdOf(c.fromA2 ? a2 : a1)) << c.name;
    EXPECT_EQ(ids[ids.size() - 2], b.IdOf(c.toB2 ? b2 : b1)) << c.name;
    EXPECT_EQ(ids.back(), b.IdOf(g)) << c.name;
    // The cost is that of the chosen pair alone.
    CRoute pair;
    search.Setup(CRouteSearch::kNoExpand, nullptr, nullptr, -1, nullptr);
    EXPECT_EQ(search.FindRoute(E(b, c.fromA2 ? a2 : a1), E(b, c.toB2 ? b2 : b1), pair), cost)
        << c.name;
    route.Release();
    pair.Release();
    TearDown();
  }
}

TEST(TravelCostTest, RoadMoveCostFollowsStrengthLevelAndInverse) {
  RebuildRoadSpeedTable();
  const RoadSpeedTable& speed = GetRoadSpeedTable();
  struct Case {
    std::int32_t level, strength, factor;
  };
  const Case cases[] = {
      {0, 5000, 100}, {0, 20000, 125}, {0, 0, 75}, {3, 20000, 95}, {4, 5000000, 75}, {4, 0, 75},
  };
  for (const Case& c : cases) {
    const std::int64_t expected =
        std::int64_t{c.factor} * speed[std::size_t(c.level)] * 10000 / 10000 * 100 / 100;
    EXPECT_EQ(RoadMoveCostByKind(10000, c.level, 0, 0, c.strength, 0), expected)
        << "level " << c.level << " strength " << c.strength;
  }
  EXPECT_EQ(RoadMoveCost(1234, nullptr, 5000, 20, true, true, false), 1234) << "no road";
  // The inverse gives back the length within the truncations.
  for (const std::int32_t length : {1, 77, 1000, 32767, 65535}) {
    for (const std::int32_t bonus : {0, 30, -50}) {
      const std::int32_t cost = RoadMoveCostByKind(length, 1, 1, 0, 3000, bonus);
      const std::int32_t back = RoadReachLengthByKind(cost, 1, 1, 0, 3000, bonus);
      EXPECT_LE(back, length);
      EXPECT_GE(back, length - 300) << length << " " << bonus;
    }
  }
}

// Two strengths share a class exactly when every road kind costs them alike: checked for
// each strength against the one before it, and for strengths far apart.
TEST(TravelCostTest, StrengthsShareAClassExactlyWhenEveryRoadKindCostsThemAlike) {
  RebuildRoadSpeedTable();
  const auto sameRates = [](std::int32_t a, std::int32_t b) {
    for (std::int32_t level = 0; level < 5; ++level)
      for (std::int32_t snow = 0; snow < 2; ++snow)
        for (std::int32_t sea = 0; sea < 2; ++sea)
          if (RoadCostRate(level, snow, sea, a) != RoadCostRate(level, snow, sea, b)) return false;
    return true;
  };
  for (std::int32_t strength = 1; strength <= 60000; ++strength) {
    ASSERT_EQ(RoadStrengthClass(strength) == RoadStrengthClass(strength - 1),
              sameRates(strength, strength - 1))
        << strength;
  }
  const std::pair<std::int32_t, std::int32_t> pairs[] = {{0, 199},         {0, 200}, {10000, 49999},
                                                         {50000, 2000000}, {-1, 0},  {-1, -2}};
  for (const auto& [a, b] : pairs)
    EXPECT_EQ(RoadStrengthClass(a) == RoadStrengthClass(b), a >= 0 && b >= 0 && sameRates(a, b))
        << a << " " << b;
}

// RoadMoveCost along a road record: the road's grade, its end provinces' snow and the
// request's switches pick the speed entry, the strength against the level's capacity the
// factor; RoadReachLength along the same road gives the length back within the
// truncations.
TEST(TravelCostTest, RoadMoveCostAlongARoadFollowsItsGradeSnowAndTheSwitches) {
  fixtures::TestWorld world;
  RebuildRoadSpeedTable();
  const RoadSpeedTable& speed = GetRoadSpeedTable();
  CWorld& w = world.World();
  CKaidou& road = *w.GetKaidou(7);
  road.ends[0] = w.GetMapNode(30);
  road.ends[1] = w.GetMapNode(31);
  road.ends[0]->SetKuni(w.GetKuni(3));
  road.ends[1]->SetKuni(w.GetKuni(4));
  struct Case {
    std::int32_t grade, strength, bonus;
    bool useLevel, snowyEnd, useSnow;
    std::int32_t factor;
    std::size_t speedIndex;
  };
  const Case cases[] = {
      {0, 5000, 0, true, false, true, 100, 0},
      {0, 20000, 0, true, false, true, 125, 0},
      {0, 0, 0, true, false, true, 75, 0},
      {1, 4000, 0, true, false, true, 95, 1},
      {4, 5000000, 0, true, false, true, 75, 4},
      {3, 20000, 0, true, false, true, 95, 3},
      // Without the level switch levels below 2 count as 2 (capacity and speed).
      {0, 3000, 0, false, false, true, 90, 2},
      {1, 20000, 0, false, false, true, 125, 2},
      {3, 20000, 0, false, false, true, 95, 3},
      // Snow at either end counts only with the snow switch.
      {3, 20000, 0, true, true, true, 95, 8},
      {3, 20000, 0, true, true, false, 95, 3},
      {0, 0, 0, false, true, true, 75, 7},
      // The march bonus takes its share after the first truncation.
      {2, 1000, 30, true, false, true, 80, 2},
      {2, 1000, -50, true, false, true, 80, 2},
  };
  for (const Case& c : cases) {
    road.SetGrade(c.grade);
    w.GetKuni(4)->SetFlag(2, c.snowyEnd);
    for (const std::int32_t length : {1, 999, 12345, 65535}) {
      const std::int64_t expected =
          std::int64_t{c.factor} * speed[c.speedIndex] * length / 10000 * (100 - c.bonus) / 100;
      const std::int32_t cost =
          RoadMoveCost(length, &road, c.strength, c.bonus, c.useLevel, c.useSnow, false);
      EXPECT_EQ(cost, expected) << "grade " << c.grade << " strength " << c.strength << " length "
                                << length;
      const std::int32_t back =
          RoadReachLength(cost, &road, c.strength, c.bonus, c.useLevel, c.useSnow, false);
      const double rate = double(c.factor) * speed[c.speedIndex];
      const double slack = 10000 / rate + 1e6 / (rate * (100 - c.bonus)) + 100.0 / (100 - c.bonus);
      EXPECT_LE(back, length) << "grade " << c.grade << " length " << length;
      EXPECT_GE(back, length - slack - 1) << "grade " << c.grade << " length " << length;
    }
  }
  EXPECT_EQ(RoadMoveCost(1234, nullptr, 5000, 20, false, false, true), 1234) << "no road";
  EXPECT_EQ(RoadReachLength(1234, nullptr, 5000, 20, true, true, false), 1234) << "no road";
  w.GetKuni(4)->SetFlag(2, false);
}

TEST(TravelCostTest, LargeProductsDoNotOverflowAndZeroSpeedsCountAsOne) {
  SetParam(ParamId::KAIDOU_LEVEL0_PARAM, 0);
  SetParam(ParamId::KAIDOU_LEVEL2_PARAM, 1000);
  RebuildRoadSpeedTable();
  EXPECT_EQ(GetRoadSpeedTable()[0], 1);
  EXPECT_EQ(RoadMoveCostByKind(100000, 0, 0, 0, 0, 0), 75 * 100000 / 10000);
  // 125 x 1000 x 40000 overflows 32 bits; 64-bit arithmetic keeps the cost exact.
  EXPECT_EQ(RoadMoveCostByKind(40000, 2, 0, 0, 1000000, 0),
            std::int64_t{125} * 1000 * 40000 / 10000);
  EXPECT_GT(RoadReachLengthByKind(1000, 0, 0, 0, 0, 0), 0);
  for (ParamId id : {ParamId::KAIDOU_LEVEL0_PARAM, ParamId::KAIDOU_LEVEL2_PARAM})
    SetParam(id, GetParamDecl(id).defaultValue);
  RebuildRoadSpeedTable();
  EXPECT_EQ(DaysToCost(1),
            RoadMoveCostByKind(RoadReachLengthByKind(64, 4, 0, 0, 0, 0), 4, 0, 0, 0, 0) * 12);
}

}  // namespace

namespace {

// The next vertex of a route is its first vertex that is not the excluded one; a route of
// links alone leads, when asked to follow its road, to the vertex the road runs on to.
TEST_F(RouteEndpointTest, TheNextVertexIsTheFirstNotExcludedOrTheEndOfTheRoad) {
  CRoute route;
  ASSERT_TRUE(route.EnsureId());
  for (const Handle h : {ab_[1], ab_[2], bv_, bc_[0], c_}) route.Append(E(h));
  EXPECT_EQ(NextRouteVertex(route, nullptr, false), E(bv_));
  EXPECT_EQ(NextRouteVertex(route, E(bv_), false), E(c_));
  EXPECT_EQ(NextRouteVertex(route, E(bv_), true), E(c_));

  CRoute links;
  ASSERT_TRUE(links.EnsureId());
  for (const Handle h : {ab_[0], ab_[1]}) links.Append(E(h));
  EXPECT_EQ(NextRouteVertex(links, nullptr, false), nullptr);
  EXPECT_EQ(NextRouteVertex(links, nullptr, true), E(bv_));
  EXPECT_EQ(NextRouteVertex(links, E(bv_), true), nullptr);
  CRoute none;
  EXPECT_EQ(NextRouteVertex(none, nullptr, true), nullptr);
}

TEST_F(RouteEndpointTest, TheMapQueriesReachElementsThroughTheRouteSearch) {
  IMapRouteSearch* previous = SetMapRouteSearch(&GetRouteSearchQueries());
  std::vector<CMapGraphElement*> out;
  // Hops count without the road-cost flag: A reaches B and D in one hop, C in two.
  CollectElementsWithin(out, E(a_), 1, 0);
  EXPECT_EQ(out, (std::vector<CMapGraphElement*>{E(a_), E(bv_), E(d_)}));
  CollectElementsWithin(out, E(a_), 2, CRouteSearch::kReachSkipStart);
  EXPECT_EQ(out, (std::vector<CMapGraphElement*>{E(bv_), E(d_), E(c_)}));
  CollectElementsWithin(out, E(a_), 5, CRouteSearch::kReachFirstOnly);
  EXPECT_EQ(out, std::vector<CMapGraphElement*>{E(a_)}) << "at most one element";
  EXPECT_TRUE(CanReachWithin(E(a_), E(c_), 11180, false, nullptr, nullptr));
  EXPECT_FALSE(CanReachWithin(E(a_), E(c_), 11179, false, nullptr, nullptr));
  EXPECT_FALSE(CanReachWithin(E(a_), E(e_), 1000000, false, nullptr, nullptr));
  SetMapRouteSearch(previous);
}

TEST_F(RouteEndpointTest, ProvinceHopsAndDistances) {
  CWorld& w = world_.World();
  CKuni* k[4] = {w.GetKuni(0), w.GetKuni(1), w.GetKuni(2), w.GetKuni(3)};
  auto link = [](CKuni* a, CKuni* b) {
    a->Adjacency().emplace_back(b, 0);
    b->Adjacency().emplace_back(a, 0);
  };
  link(k[0], k[1]);
  link(k[1], k[2]);
  CKuniSearch& provinces = CKuniSearch::GetInstance();
  std::vector<std::pair<CKuni*, std::int32_t>> within;
  provinces.KuniWithinHops(k[0], within, 1);
  EXPECT_EQ(within, (std::vector<std::pair<CKuni*, std::int32_t>>{{k[0], 0}, {k[1], 1}}));
  EXPECT_EQ(provinces.KuniDistance(k[0], k[2], false), 2);
  EXPECT_EQ(provinces.KuniDistance(k[0], k[0], false), 0);
  EXPECT_EQ(provinces.KuniDistance(k[0], k[3], false), -1);
  EXPECT_EQ(provinces.KuniDistance(k[0], k[2], true), CKuniSearch::kUnknownDistance);
  CRoute route(provinces.Pool());
  EXPECT_EQ(provinces.KuniRouteThrough(k[0], {k[2], k[1]}, route), 3);
  // Each appended leg starts with the province the route ended on.
  EXPECT_EQ(route.RawElements(), (std::vector<void*>{k[0], k[1], k[2], k[2], k[1]}));
  EXPECT_EQ(provinces.KuniRouteThrough(k[0], {k[2], k[3]}, route), kNoRoute);
  EXPECT_TRUE(route.IsEmpty());
}

}  // namespace

namespace {

// An army unit of clan 1 marches from A to C; D holds what the flags avoid.
class RouteHostilityTest : public RouteEndpointTest {
 protected:
  void SetUp() override {
    RouteEndpointTest::SetUp();
    world_.MakeSeiryokuValid(&world_.Seiryoku(1));
    world_.MakeSeiryokuValid(&world_.Seiryoku(2));
    unit_ = world_.PlaceButai(3, &world_.Seiryoku(1));
  }
  std::vector<std::int32_t> RouteAToC(std::uint32_t flags) {
    CRouteSearch& search = CRouteSearch::GetInstance();
    search.Setup(flags, unit_, nullptr, -1, nullptr);
    CRoute route;
    if (search.FindRoute(E(a_), E(c_), route) < 0) return {};
    std::vector<std::int32_t> vertices;
    for (const CMapGraphElement* e : route.Elements())
      if (e->IsVertex()) vertices.push_back(Id(e));
    return vertices;
  }

  CButai* unit_ = nullptr;
};

TEST_F(RouteHostilityTest, HostileBasesAndUnitsAreGoneAroundWhenAsked) {
  const std::vector<std::int32_t> throughD = {I(a_), I(d_), I(c_)};
  const std::vector<std::int32_t> throughB = {I(a_), I(bv_), I(c_)};
  CKyoten* enemyBase = world_.PlaceKyoten(30, &world_.Seiryoku(2));
  world_.World().GetMapNode(13)->SetOccupantKyoten(enemyBase);
  ASSERT_EQ(E(d_)->GetKyoten(), enemyBase);
  EXPECT_EQ(RouteAToC(CRouteSearch::kNoExpand), throughD);
  EXPECT_EQ(RouteAToC(CRouteSearch::kNoExpand | CRouteSearch::kAvoidHostileBases), throughB);
  world_.World().GetMapNode(13)->SetOccupantKyoten(nullptr);
  // A hostile unit standing at D.
  CButai* enemy = world_.PlaceButai(4, &world_.Seiryoku(2));
  CMapGraph::GetInstance().Occupants().Append(ToPoolValue(static_cast<CMapObject*>(enemy)),
                                              static_cast<std::uint32_t>(I(d_)));
  EXPECT_EQ(RouteAToC(CRouteSearch::kNoExpand), throughD);
  EXPECT_EQ(RouteAToC(CRouteSearch::kNoExpand | CRouteSearch::kAvoidHostileUnits), throughB);
  // A friendly unit there is no obstacle.
  enemy->SetGundan(world_.CorpsOf(&world_.Seiryoku(1)));
  EXPECT_EQ(RouteAToC(CRouteSearch::kNoExpand | CRouteSearch::kAvoidHostileUnits), throughD);
}

// Route ids are handed out lowest first whatever order they came back in, and a loaded
// route takes back its saved id (an empty one too): the ids in a save follow from the routes
// alive, so a loaded game saves them alike.
TEST_F(RouteEndpointTest, RouteIdsComeLowestFirstAndALoadedRouteKeepsItsId) {
  CRoute a, b, c;
  ASSERT_TRUE(a.EnsureId() && b.EnsureId() && c.EnsureId());
  const std::int32_t first = a.GetId();
  EXPECT_EQ(b.GetId(), first + 1);
  EXPECT_EQ(c.GetId(), first + 2);
  c.Release();
  a.Release();
  CRoute d;
  ASSERT_TRUE(d.EnsureId());
  EXPECT_EQ(d.GetId(), first);

  CRoute routed;
  CRouteSearch::GetInstance().Setup(CRouteSearch::kNoExpand, nullptr, nullptr, -1, nullptr);
  ASSERT_GT(CRouteSearch::GetInstance().FindRoute(E(a_), E(c_), routed), 0);
  CRoute empty;
  ASSERT_TRUE(empty.EnsureId());
  const auto save = [](CRoute& route) {
    std::vector<std::uint8_t> buffer(4096);
    CArchive archive(34);
    archive.OpenFixedBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()),
                            CArchive::kModeSave, false);
    EXPECT_TRUE(route.Serialize(archive));
    buffer.resize(static_cast<std::size_t>(archive.GetPosition()));
    return buffer;
  };
  const auto load = [](CRoute& route, std::vector<std::uint8_t> bytes) {
    CArchive archive(34);
    archive.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                            CArchive::kModeLoad, false);
    EXPECT_TRUE(route.Serialize(archive));
  };
  for (CRoute* route : {&routed, &empty}) {
    const std::vector<std::uint8_t> bytes = save(*route);
    const std::int32_t id = route->GetId();
    route->Release();
    CRoute loaded;
    load(loaded, bytes);
    EXPECT_EQ(loaded.GetId(), id);
    EXPECT_EQ(save(loaded), bytes);
    *route = std::move(loaded);
  }
  // An id that is taken is not handed out twice: the loaded route takes the lowest free one.
  CRoute copy;
  load(copy, save(routed));
  EXPECT_NE(copy.GetId(), routed.GetId());
  EXPECT_EQ(copy.Elements(), routed.Elements());
}

// A save writes a route expanded to link level without taking an id of the shared pool (the
// save may run on its own thread while the main thread reads the routes): with every id
// taken, the vertex route is still saved expanded.
TEST_F(RouteEndpointTest, ASavedRouteIsExpandedWithoutAnIdOfThePool) {
  CRouteSearch::GetInstance().Setup(CRouteSearch::kNoExpand, nullptr, nullptr, -1, nullptr);
  CRoute routed;
  ASSERT_GT(CRouteSearch::GetInstance().FindRoute(E(a_), E(c_), routed), 0);
  ASSERT_EQ(Ids(routed), (std::vector<std::int32_t>{I(a_), I(d_), I(c_)}));
  std::vector<std::unique_ptr<CRoute>> held;
  for (;;) {
    auto route = std::make_unique<CRoute>();
    if (!route->EnsureId()) break;
    held.push_back(std::move(route));
  }
  std::vector<std::uint8_t> buffer(4096);
  CArchive archive(34);
  archive.OpenFixedBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()),
                          CArchive::kModeSave, false);
  ASSERT_TRUE(routed.Serialize(archive));
  std::vector<std::int32_t> words(static_cast<std::size_t>(archive.GetPosition()) / 4);
  std::memcpy(words.data(), buffer.data(), words.size() * 4);
  EXPECT_EQ(words, (std::vector<std::int32_t>{routed.GetId(), 5, I(a_), I(ad_[0]), I(d_), I(dc_[0]),
                                              I(c_)}));
  EXPECT_EQ(Ids(routed), (std::vector<std::int32_t>{I(a_), I(d_), I(c_)}));
}

// A route's saved form is what a save and load of it give back: at link level before its
// first vertex and for its first three vertex hops, vertices beyond. A route in that form
// is left as it is by its save, and the load reads the same route back. The loop A - B - C -
// D - A has four hops.
TEST_F(RouteEndpointTest, ARouteInItsSavedFormIsWhatALoadOfItsSaveReadsBack) {
  struct Case {
    const char* what;
    std::vector<std::int32_t> laid;
    std::vector<std::int32_t> saved;
  };
  const Case cases[] = {
      {"vertices from A",
       {I(a_), I(bv_), I(c_), I(d_), I(a_)},
       {I(a_), I(ab_[0]), I(ab_[1]), I(ab_[2]), I(bv_), I(bc_[0]), I(c_), I(dc_[0]), I(d_), I(a_)}},
      {"a head in the middle of its first hop",
       {I(ab_[1]), I(ab_[2]), I(bv_), I(c_), I(d_), I(a_)},
       {I(ab_[1]), I(ab_[2]), I(bv_), I(bc_[0]), I(c_), I(dc_[0]), I(d_), I(ad_[0]), I(a_)}},
      {"links only", {I(ab_[0]), I(ab_[1])}, {I(ab_[0]), I(ab_[1])}},
  };
  const CMapGraph& graph = CMapGraph::GetInstance();
  for (const Case& c : cases) {
    CRoute route;
    ASSERT_TRUE(route.EnsureId());
    for (const std::int32_t id : c.laid) route.Append(graph.GetElementById(id));
    EXPECT_EQ(route.IsInSavedForm(), c.laid == c.saved) << c.what;
    route.TakeSavedForm();
    EXPECT_EQ(Ids(route), c.saved) << c.what;
    EXPECT_TRUE(route.IsInSavedForm()) << c.what;

    std::vector<std::uint8_t> buffer(4096);
    CArchive writing(34);
    writing.OpenFixedBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()),
                            CArchive::kModeSave, false);
    ASSERT_TRUE(route.Serialize(writing)) << c.what;
    EXPECT_EQ(Ids(route), c.saved) << c.what << ": the save leaves it as it is";
    CRoute loaded;
    CArchive reading(34);
    reading.OpenFixedBuffer(buffer.data(), writing.GetPosition(), CArchive::kModeLoad, false);
    ASSERT_TRUE(loaded.Serialize(reading)) << c.what;
    EXPECT_EQ(Ids(loaded), c.saved) << c.what;
  }
}

// Saves a record and loads it back into itself, as a load of a game writes it.
template <class Record>
void SaveAndLoad(Record& record) {
  std::vector<std::uint8_t> buffer(4096);
  CArchive writing(34);
  writing.OpenFixedBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()),
                          CArchive::kModeSave, false);
  ASSERT_TRUE(record.Serialize(writing));
  CArchive reading(34);
  reading.OpenFixedBuffer(buffer.data(), writing.GetPosition(), CArchive::kModeLoad, false);
  ASSERT_TRUE(record.Serialize(reading));
}

// A search that keeps off no hostile object is answered again from what it found while
// nothing it reads has changed: the same cost and route, with the search's bookkeeping
// (its count, the route's id) as a search leaves it. Every kind of change to what it reads
// is seen by the next search, which searches anew.
TEST_F(RouteEndpointTest, KeptAnswersServeRepeatedSearchesUntilAnythingTheyReadChanges) {
  CRouteSearch& search = CRouteSearch::GetInstance();
  CWorld& w = world_.World();
  CKaidou& road = *w.GetKaidou(4);
  CKuni& kuni = *w.GetKuni(3);
  struct Answer {
    RouteCost cost;
    std::vector<std::int32_t> route;
    bool kept;
  };
  const auto ask = [&](RouteCost bound = -1) {
    search.Setup(CRouteSearch::kNoExpand, nullptr, nullptr, -1, nullptr);
    if (bound >= 0) search.BoundCost(bound);
    const std::uint64_t searches = search.GetSearchCount();
    const std::uint64_t kept = search.GetKeptAnswerCount();
    CRoute route;
    const RouteCost cost = search.FindRoute(E(a_), E(c_), route);
    EXPECT_EQ(search.GetSearchCount(), searches + 1) << "a kept answer counts as a search";
    return Answer{cost, Ids(route), search.GetKeptAnswerCount() != kept};
  };
  const Answer first = ask();
  ASSERT_GT(first.cost, 0);
  EXPECT_FALSE(first.kept);
  const Answer again = ask();
  EXPECT_TRUE(again.kept);
  EXPECT_EQ(again.cost, first.cost);
  EXPECT_EQ(again.route, first.route);
  // Another bound is another request: searched, and kept apart.
  const Answer bounded = ask(first.cost - 1);
  EXPECT_FALSE(bounded.kept);
  const Answer boundedAgain = ask(first.cost - 1);
  EXPECT_TRUE(boundedAgain.kept);
  EXPECT_EQ(boundedAgain.cost, bounded.cost);
  EXPECT_TRUE(ask().kept);

  const std::int32_t grade = road.GetGrade();
  const auto restoreRoad = [&] {
    road.SetGrade(grade);
    road.ClearClosed();
    road.SetClosedForGood(false);
  };
  struct Writer {
    const char* what;
    std::function<void()> change;
  };
  const Writer writers[] = {
      {"a road's grade", [&] { road.SetGrade(grade == 0 ? 1 : 0); }},
      {"a road closed", [&] { road.SetClosed(); }},
      {"a road reopened", [&] { road.ClearClosed(); }},
      {"a road closed for good", [&] { road.SetClosedForGood(true); }},
      {"a road's other flag", [&] { road.SetFlag3((road.GetFlags() & CKaidou::kFlag3) == 0); }},
      {"a road reset",
       [&] {
         CMapNode* ends[2] = {road.ends[0], road.ends[1]};
         road.Reset();
         road.ends[0] = ends[0];
         road.ends[1] = ends[1];
       }},
      {"a road loaded", [&] { SaveAndLoad(road); }},
      {"a province's snow", [&] { kuni.SetFlag(2, !kuni.GetFlag(2)); }},
      {"a province reset", [&] { kuni.Reset(); }},
      {"a province loaded", [&] { SaveAndLoad(kuni); }},
      {"the road speed table rebuilt", [] { RebuildRoadSpeedTable(); }},
      {"the search rebuilt", [&] { search.Build(); }},
  };
  for (const Writer& writer : writers) {
    SCOPED_TRACE(writer.what);
    ASSERT_TRUE(ask().kept);
    writer.change();
    const Answer changed = ask();
    EXPECT_FALSE(changed.kept);
    EXPECT_TRUE(ask().kept) << "the new answer is kept in turn";
    restoreRoad();
    EXPECT_FALSE(ask().kept);
  }
  // What the changes decide: a dearer road costs more, a road closed for good leaves none.
  road.SetGrade(0);
  const Answer slower = ask();
  EXPECT_GT(slower.cost, first.cost);
  road.SetClosedForGood(true);
  EXPECT_EQ(ask().cost, kNoRoute);
  restoreRoad();
  EXPECT_EQ(ask().cost, first.cost);
  // Setting a province's flag to what it holds changes nothing.
  ASSERT_TRUE(ask().kept);
  kuni.SetFlag(2, kuni.GetFlag(2));
  EXPECT_TRUE(ask().kept);
}

TEST_F(RouteEndpointTest, AnExhaustedPoolStillGivesTheCost) {
  std::vector<std::unique_ptr<CRoute>> held;
  for (;;) {
    auto route = std::make_unique<CRoute>();
    if (!route->EnsureId()) break;
    held.push_back(std::move(route));
  }
  EXPECT_EQ(held.size(), static_cast<std::size_t>(CRoutePool::kRoadRouteIds));
  CRouteSearch& search = CRouteSearch::GetInstance();
  search.Setup(CRouteSearch::kNoExpand, nullptr, nullptr, -1, nullptr);
  CRoute route;
  EXPECT_GT(search.FindRoute(E(a_), E(c_), route), 0);
  EXPECT_TRUE(route.IsEmpty()) << "callers take an empty route after a cost as a failure";
  held.pop_back();
  EXPECT_GT(search.FindRoute(E(a_), E(c_), route), 0);
  EXPECT_EQ(route.Length(), 3);
}

}  // namespace
