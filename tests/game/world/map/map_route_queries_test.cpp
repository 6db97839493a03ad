// The map queries answered along the roads, over a route search double that reaches
// scripted elements.
#include "game/world/map/map_route_queries.h"

#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/map/map_graph_builder.h"
#include "fixtures/world/test_world.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/relation_cache.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using fixtures::TestMapObject;

// Reaches the scripted elements and answers one scripted route; records its set-ups.
class RouteSearchDouble final : public IMapRouteSearch {
 public:
  // Keeps the two set-up arguments the tests compare; the other two are ignored by the double.
  struct SetupCall {
    std::int32_t flags;
    const CMapObject* origin;
  };
  void Setup(std::int32_t flags, const CMapObject* origin, const void*, std::int32_t) override {
    setups.push_back({flags, origin});
  }
  // Appends to the list instead of replacing it, so the caller under test has to clear old
  // contents itself. The start element and limit are recorded for checking.
  void CollectElementsWithin(const CMapGraphElement* element, std::vector<CMapGraphElement*>& out,
                             std::int32_t limit) override {
    from = element;
    lastLimit = limit;
    out.insert(out.end(), reached.begin(), reached.end());
  }
  bool FindRoute(const CMapGraphElement* a, const CMapGraphElement* b, std::int32_t& length,
                 std::int32_t& travelTime) override {
    // On failure the two results are left untouched, so a caller must look at the return value
    // before reading them.
    if (!routeExists || a == nullptr || b == nullptr) return false;
    length = routeLength;
    travelTime = routeTime;
    return true;
  }

  // Replaces the output with the scripted route; an empty script counts as no route found.
  bool FindRouteToObject(const CMapGraphElement* a, const CMapObject* object,
                         std::vector<CMapGraphElement*>& out) override {
    routeAsked = {a, object};
    out = route;
    return !route.empty();
  }
  // Hands out the scripted pairs whatever is asked and records the question, so a test can check
  // what was passed through.
  void ListProvinceDistances(const CKuni* kuni, std::vector<std::pair<CKuni*, std::int32_t>>& out,
                             std::int32_t option) override {
    out = provinceDistances;
    provinceQuery = {kuni, option};
  }

  std::vector<SetupCall> setups;
  std::vector<CMapGraphElement*> route;
  std::pair<const CMapGraphElement*, const CMapObject*> routeAsked{nullptr, nullptr};
  std::vector<std::pair<CKuni*, std::int32_t>> provinceDistances;
  std::pair<const CKuni*, std::int32_t> provinceQuery{nullptr, 0};
  std::vector<CMapGraphElement*> reached;
  const CMapGraphElement* from = nullptr;
  std::int32_t lastLimit = 0;
  // Routes exist by default with length and time 0, so a test sets these before it compares
  // limits.
  bool routeExists = true;
  std::int32_t routeLength = 0;
  std::int32_t routeTime = 0;
};

// The graph: vertex A (node 210) - l0 - vertex B (node 211) - l1 - vertex C (node 212);
// roads 5 (A-B) and 6 (B-C). Clan 1 holds everything.
class MapRouteQueriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The search is a global hook; the earlier one is kept so that TearDown can put it back.
    previous_ = SetMapRouteSearch(&search_);
    ASSERT_EQ(Cache().Init(&allocator_), 1);
    Cache().Reset();
    fixtures::MapGraphBuilder b;
    // Elements are numbered vertices first and links after them, so the order of these calls fixes
    // the ids the tests use: 0 to 2 for the vertices, 3 and 4 for the links.
    const auto a = b.AddVertex(210, {0, 0});
    const auto vb = b.AddVertex(211, {100, 0});
    const auto c = b.AddVertex(212, {200, 0});
    b.Chain(a, {{50, 0}}, vb);
    b.Chain(vb, {{150, 0}}, c);
    const std::vector<std::uint8_t> bytes = b.Build();
    CMapGraph& graph = CMapGraph::GetInstance();
    graph.Release();  // the world's build found no map file
    ASSERT_TRUE(graph.BuildFromData(bytes.data(), bytes.size()));
    for (std::int32_t n = 210; n <= 212; ++n) Node(n)->SetName("Node");
    Road(5)->ends[0] = Node(210);
    Road(5)->ends[1] = Node(211);
    Road(6)->ends[0] = Node(211);
    Road(6)->ends[1] = Node(212);
    // Linking and road assignment come last, when the graph is built, the nodes are named and both
    // roads know their ends.
    graph.LinkKyotens();
    graph.AssignRoads();
  }
  // The graph and the cache are singletons and would carry this map into the next test. The cache
  // must also give its memory back before the allocator member is destroyed, and the hook must
  // stop pointing at the search double.
  void TearDown() override {
    CMapGraph::GetInstance().Release();
    Cache().Release();
    SetMapRouteSearch(previous_);
  }

  static RelationCache& Cache() { return RelationCache::GetInstance(); }
  static CMapGraphElement* E(std::int32_t id) {
    return CMapGraph::GetInstance().GetElementById(id);
  }
  CMapNode* Node(std::int32_t id) { return world_.Record<CMapNode>(id); }
  CKaidou* Road(std::int32_t id) { return world_.Record<CKaidou>(id); }
  // Enters the unit in the graph's occupant table, keyed by element id. It is separate from the
  // road table below, so a unit can stand in either or both.
  void RegisterOn(TestMapObject& unit, std::int32_t element) {
    CMapGraph::GetInstance().Occupants().Append(ToPoolValue(unit.Object()),
                                                static_cast<std::uint32_t>(element));
  }
  void RegisterOnRoad(TestMapObject& unit, std::int32_t road) {
    Cache().MutableRoadUnits().Append(ToPoolValue(unit.Object()), static_cast<std::uint32_t>(road));
  }

  fixtures::TestWorld world_;
  // Built on the world, so it has to be declared after it.
  fixtures::MapDouble map_{world_, 0};
  fixtures::CountingAllocator allocator_{8 * 1024 * 1024};
  RouteSearchDouble search_;
  IMapRouteSearch* previous_ = nullptr;
};

TEST_F(MapRouteQueriesTest, ElementSetsComeFromTheRouteSearchUnlessTheRadiusIsZero) {
  // Ids: A 0, B 1, C 2, l0 3, l1 4.
  std::vector<CMapGraphElement*> out = {E(2)};
  // Radius 0 answers with the start element alone and drops the stale entry. The search is not
  // even set up, as the next check shows.
  CollectElementsWithin(out, E(0), 0, 9);
  EXPECT_EQ(out, (std::vector<CMapGraphElement*>{E(0)}));
  EXPECT_TRUE(search_.setups.empty());
  search_.reached = {E(0), E(3), E(1)};
  CollectElementsWithin(out, E(0), 300, 9);
  EXPECT_EQ(out, search_.reached);
  ASSERT_EQ(search_.setups.size(), 1u);
  EXPECT_EQ(search_.setups[0].flags, 9);
  EXPECT_EQ(search_.lastLimit, 300);

  CKyoten* base = world_.PlaceKyoten(130, nullptr);
  // Node 211 is vertex B, element 1, so the search should start there with the base as its origin.
  base->SetNodeIndex(211);
  CollectElementsAroundKyoten(out, base, 200);
  EXPECT_EQ(out, search_.reached);
  EXPECT_EQ(search_.from, E(1));
  EXPECT_EQ(search_.setups.back().flags, kRouteSearchAroundKyoten);
  EXPECT_EQ(search_.setups.back().origin, base);
  // Without a node there is no start element, and the earlier result must be cleared, not left
  // standing.
  base->SetNodeIndex(-1);
  CollectElementsAroundKyoten(out, base, 200);
  EXPECT_TRUE(out.empty());

  SetMapRouteSearch(nullptr);
  CollectElementsWithin(out, E(0), 300, 9);
  EXPECT_TRUE(out.empty());
  // A negative radius is handled like 0, which needs no route search and so still works with none
  // installed.
  CollectElementsWithin(out, E(0), -1, 9);
  EXPECT_EQ(out, (std::vector<CMapGraphElement*>{E(0)}));
}

TEST_F(MapRouteQueriesTest, ObjectsNearListUnitsBasesAndRoadUnitsOnce) {
  CSeiryoku* clan = &world_.Seiryoku(1);
  TestMapObject& onA = map_.AddButai(clan);
  TestMapObject& onLink = map_.AddButai(clan);
  TestMapObject& onRoad6 = map_.AddButai(clan);
  TestMapObject& inactive = map_.AddButai(clan);
  map_.SetActive(inactive, false);
  TestMapObject& base = map_.AddKyoten(clan);
  Node(211)->SetOccupantKyoten(&base.Kyoten());
  RegisterOn(onA, 0);
  RegisterOn(inactive, 0);
  RegisterOn(onLink, 3);
  RegisterOnRoad(onLink, 5);  // also on road 5: listed once
  RegisterOnRoad(onRoad6, 6);

  // The script covers A, the link l0 and B, so the unit on road 6 can be found through its road
  // alone, which begins at B.
  search_.reached = {E(0), E(3), E(1)};
  std::vector<CMapObject*> out;
  CollectObjectsNear(out, E(0), 100, true, 0, false);
  // Units on the reached elements come first, then the base, then units known by road. The
  // inactive unit is left out although it is registered on A.
  EXPECT_EQ(out, (std::vector<CMapObject*>{onA.Object(), onLink.Object(), base.Object(),
                                           onRoad6.Object()}));
  CollectObjectsNear(out, E(0), 100, false, 0, false);
  EXPECT_EQ(out, (std::vector<CMapObject*>{onA.Object(), onLink.Object(), onRoad6.Object()}));
  // Radius 0: the element alone, and the units of the road of its neighbour.
  CollectObjectsNear(out, E(0), 0, true, 0, false);
  // The link itself is not in the set now; its unit is found because it is also registered on road
  // 5. The base at B and road 6 are out of range.
  EXPECT_EQ(out, (std::vector<CMapObject*>{onA.Object(), onLink.Object()}));
}

TEST_F(MapRouteQueriesTest, ReachabilityComparesTheLimitWithTheRouteLengthOrTime) {
  search_.routeLength = 500;
  search_.routeTime = 40;
  // The limit is inclusive: a route of 500 passes at 500 and fails at 499. With the time switch
  // on, the same limit is compared with 40 instead.
  EXPECT_TRUE(CanReachWithin(E(0), E(2), 500, false, nullptr, nullptr));
  EXPECT_FALSE(CanReachWithin(E(0), E(2), 499, false, nullptr, nullptr));
  EXPECT_TRUE(CanReachWithin(E(0), E(2), 40, true, nullptr, nullptr));
  EXPECT_FALSE(CanReachWithin(E(0), E(2), 39, true, nullptr, nullptr));
  EXPECT_EQ(search_.setups.back().flags, kRouteSearchReachability);
  CKyoten* base = world_.PlaceKyoten(131, nullptr);
  base->SetNodeIndex(212);
  EXPECT_TRUE(CanReachKyotenWithin(E(0), base, 600));
  base->SetNodeIndex(-1);
  EXPECT_FALSE(CanReachKyotenWithin(E(0), base, 600));
  search_.routeExists = false;
  EXPECT_FALSE(CanReachWithin(E(0), E(2), 100000, false, nullptr, nullptr));
  SetMapRouteSearch(nullptr);
  // Routes are allowed again, so the false answer below comes from having no search installed.
  search_.routeExists = true;
  EXPECT_FALSE(CanReachWithin(E(0), E(2), 100000, false, nullptr, nullptr));
}

TEST_F(MapRouteQueriesTest, ProvinceDistancesComeFromTheRouteSearch) {
  CKuni* kuni = world_.Record<CKuni>(10);
  CKuni* other = world_.Record<CKuni>(11);
  // The province is listed at 17 from itself, to show that its own distance stays 0 whatever the
  // search reports.
  search_.provinceDistances = {{other, 40}, {world_.Record<CKuni>(12), 90}, {kuni, 17}};
  kuni->RebuildDistances(3);
  EXPECT_EQ(search_.provinceQuery, (std::pair<const CKuni*, std::int32_t>{kuni, 3}));
  EXPECT_EQ(kuni->GetDistance(other), 40);
  EXPECT_EQ(kuni->GetDistance(world_.Record<CKuni>(12)), 90);
  EXPECT_EQ(kuni->GetDistance(kuni), 0);  // whatever the list holds
  search_.provinceDistances = {{world_.Record<CKuni>(12), 30}};
  kuni->RebuildDistances(0);
  // A province missing from the new list reads as the largest 32-bit value; the 40 from the
  // previous rebuild must not survive.
  EXPECT_EQ(kuni->GetDistance(other), 2147483647);
  SetMapRouteSearch(nullptr);
  kuni->RebuildDistances(0);
  // Without a route search the rebuild still clears the table, so the 30 stored just before is
  // gone.
  EXPECT_EQ(kuni->GetDistance(world_.Record<CKuni>(12)), 2147483647);
}

TEST_F(MapRouteQueriesTest, PathsToObjectsAlongANeighbourSlotOrThroughTheRouteSearch) {
  CSeiryoku* clan = &world_.Seiryoku(1);
  CMapGraphVertex* b = CMapGraph::GetInstance().NodeVertices().Get(1);
  TestMapObject& onLink = map_.AddButai(clan);
  RegisterOn(onLink, 4);  // l1, between B and C
  // Starts with an unrelated element, so a path that was appended to old contents would be
  // noticed.
  std::vector<CMapGraphElement*> out = {E(0)};
  FindPathToObject(b, onLink.Object(), out);
  EXPECT_EQ(out, (std::vector<CMapGraphElement*>{E(1), E(4)}));
  // The base of the vertex a slot ends at.
  TestMapObject& base = map_.AddKyoten(clan);
  Node(210)->SetOccupantKyoten(&base.Kyoten());
  FindPathToObject(b, base.Object(), out);
  // From B the slot along l0 leads to A, where the base stands, so the path holds B, the link and
  // the end vertex. For a unit on a link the path stops at the link.
  EXPECT_EQ(out, (std::vector<CMapGraphElement*>{E(1), E(3), E(0)}));
  // Not next to the vertex: the route search's route.
  TestMapObject& far = map_.AddButai(clan);
  // This unit is registered nowhere, so no neighbour slot can match and the scripted route has to
  // be used.
  search_.route = {E(0), E(3), E(1), E(4), E(2)};
  CMapGraphVertex* a = CMapGraph::GetInstance().NodeVertices().Get(0);
  FindPathToObject(a, far.Object(), out);
  EXPECT_EQ(out, search_.route);
  EXPECT_EQ(search_.routeAsked,
            (std::pair<const CMapGraphElement*, const CMapObject*>{a, far.Object()}));
  search_.route.clear();
  FindPathToObject(a, far.Object(), out);
  // With no route found the output is emptied, and the path from the previous call does not
  // remain.
  EXPECT_TRUE(out.empty());
}

}  // namespace
