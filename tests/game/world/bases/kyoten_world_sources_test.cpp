// The world's answers to the base formulas, read from the real records of a test world with
// no double installed.
#include "game/world/bases/kyoten_world_sources.h"

#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/test_world.h"
#include "game/save/system_config.h"
#include "game/world/bases/kuni.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"

#include <gtest/gtest.h>

#include <array>
#include <tuple>

namespace {

// The graph's tables for one test, released however the test ends.
struct KyotenSourcesGraphTables {
  // The tables are created from the member initialiser, through this object's own allocator. A
  // constructor returns nothing, so the outcome is kept in created for the test to assert on.
  explicit KyotenSourcesGraphTables(std::uint32_t vertices, std::uint32_t links)
      : created(CMapGraph::GetInstance().CreateTables(vertices, links, &memory)) {}
  // The destructor body runs before the members are destroyed, so the tables are released while
  // the allocator they came from still exists.
  ~KyotenSourcesGraphTables() { CMapGraph::GetInstance().ReleaseTables(); }
  // Must stay declared above created: members are initialised in declaration order, and the
  // initialiser of created already hands out this allocator's address.
  fixtures::CountingAllocator memory{1024 * 1024};
  bool created;
};

class KyotenWorldSourcesTest : public ::testing::Test {
 protected:
  // Looks the installed sources up again on each call and dereferences them unchecked, so it may
  // be used only while the world exists. After DestroyWorldNow the pointer is null.
  IKyotenSources& Sources() { return *GetKyotenSources(); }

  fixtures::TestWorld world_;
};

TEST_F(KyotenWorldSourcesTest, InstalledWhileTheWorldExists) {
  EXPECT_EQ(GetKyotenSources(), &WorldKyotenSources());
  // Destroying the world early, inside the test, is the way to see that its sources are
  // uninstalled with it and no stale pointer is left behind.
  world_.DestroyWorldNow();
  EXPECT_EQ(GetKyotenSources(), nullptr);
}

TEST_F(KyotenWorldSourcesTest, ClanEffectsFlagsAndCounters) {
  CSeiryoku* clan = &world_.Seiryoku(4);
  world_.MakeSeiryokuValid(clan);
  clan->AddEffect(20, 35);
  clan->AddEffect(5, -12);
  // The player mark is what TestClanFlag reports as flag 1 further down.
  clan->SetPlayer(true);
  // Slots 0 and 10 get different values so that the counter checks can tell a real read of slot 10
  // from a fall back to slot 0.
  clan->SetSmallTable(0, 9);
  clan->SetSmallTable(10, 7);
  // This clan gets an effect too but is never made valid, so the 0 expected from it below comes
  // from the validity check and not from an empty effect table.
  CSeiryoku* unused = &world_.Seiryoku(5);
  unused->AddEffect(20, 50);

  // Effect numbers 64 and -1 must answer 0 just like the unset effect 6. The last row shows that
  // withPolicies selects another sum instead of adding to the clan's own: effect 20 gives 0, not
  // 35.
  const struct {
    std::int32_t n;
    bool withPolicies;
    std::int32_t expected;
  } effects[] = {{20, false, 35},
                 {5, false, -12},
                 {6, false, 0},
                 {64, false, 0},
                 {-1, false, 0},
                 // Policies carry no effect values yet: their sum is 0.
                 {20, true, 0}};
  for (const auto& c : effects)
    EXPECT_EQ(Sources().GetClanEffect(clan, c.n, c.withPolicies), c.expected) << c.n;
  EXPECT_EQ(Sources().GetClanEffect(unused, 20, false), 0);  // a clan without lord
  EXPECT_EQ(Sources().GetClanEffect(nullptr, 20, false), 0);

  const std::array<std::tuple<std::int32_t, bool>, 5> flags = {
      {{1, true}, {2, false}, {0, false}, {21, false}, {-1, false}}};
  for (const auto& [n, expected] : flags) EXPECT_EQ(Sources().TestClanFlag(clan, n), expected) << n;
  EXPECT_FALSE(Sources().TestClanFlag(nullptr, 1));

  // An index outside the table reads slot 0: 16 and -1 give 9, the value stored there, while the
  // unset slot 3 gives 0.
  const std::array<std::tuple<std::int32_t, std::int32_t>, 5> counters = {
      {{10, 7}, {0, 9}, {3, 0}, {16, 9}, {-1, 9}}};
  for (const auto& [i, expected] : counters)
    EXPECT_EQ(Sources().GetClanAbilityCounter(clan, i), expected) << i;
  EXPECT_EQ(Sources().GetClanAbilityCounter(nullptr, 10), 0);

  // No clan record holds these yet.
  for (ClanRate rate : {ClanRate::Market, ClanRate::SecondBuilding, ClanRate::Rice})
    EXPECT_EQ(Sources().GetClanRate(clan, rate), 0);
  EXPECT_EQ(Sources().GetBuildingIncome(world_.World().GetShisetsuObj(0)), 0);
}

TEST_F(KyotenWorldSourcesTest, SystemOptionsComeFromTheActiveOptions) {
  CSystemOptions& options = CSystemConfig::GetInstance().GetOptions();
  // The options are shared by the whole process, so they are copied here and put back at the end.
  // The checks between are EXPECT, which does not leave the test early, so the restoring line is
  // still reached after a failure.
  const CSystemOptions saved = options;
  options.Set(36, 3);
  options.Set(2, 0);
  EXPECT_EQ(Sources().GetSystemOption(36), 3);
  EXPECT_EQ(Sources().GetSystemOption(2), 0);
  // An invalid option number answers -1, which stays distinct from an option that is stored as 0.
  EXPECT_EQ(Sources().GetSystemOption(-1), -1);
  options = saved;
}

TEST_F(KyotenWorldSourcesTest, MapNodesAndProvinces) {
  CWorld& world = world_.World();
  CKuni* kuni = world.GetKuni(39);
  CKyoten* castle = world_.PlaceKyoten(12, &world_.Seiryoku(4), true);
  CKyoten* branch = world_.PlaceKyoten(13, &world_.Seiryoku(4), false);
  kuni->SetName("Kuni");
  // The branch is added before the main castle on purpose: a lookup that merely returned the first
  // base of the province would fail the check for the castle.
  kuni->AddBase(branch);
  kuni->AddBase(castle);
  kuni->SetFlag(CKuni::kFlagBadHarvest, true);

  CMapNode* node = world.GetMapNode(5);
  node->SetKuni(kuni);
  node->SetPoint(MapPoint{1234, -56});
  node->SetTerrainFlags(0x4);
  CMapNode* plain = world.GetMapNode(6);
  // Both bits below 0x4 are set, so the mountain test has to look at that one bit and not at
  // whether there are flags at all.
  plain->SetTerrainFlags(0x3);

  EXPECT_EQ(Sources().GetNodeProvince(5), 39);
  EXPECT_EQ(Sources().GetNodeProvince(6), -1);  // no province
  // Node numbers 1500 and -1 give the same -1 as an existing node without a province, so callers
  // need only one check.
  EXPECT_EQ(Sources().GetNodeProvince(1500), -1);
  EXPECT_EQ(Sources().GetNodeProvince(-1), -1);
  EXPECT_EQ(Sources().GetNodeMapPoint(5), (MapPoint{1234, -56}));
  EXPECT_EQ(Sources().GetNodeMapPoint(1500), MapPoint{});
  EXPECT_TRUE(Sources().IsMountainNode(5));
  EXPECT_FALSE(Sources().IsMountainNode(6));  // tribe site and bit 1 only
  EXPECT_FALSE(Sources().IsMountainNode(-1));

  EXPECT_FALSE(Sources().TestProvinceFlag(39, CKuni::kFlagBumperHarvest));
  EXPECT_TRUE(Sources().TestProvinceFlag(39, CKuni::kFlagBadHarvest));
  EXPECT_FALSE(Sources().TestProvinceFlag(39, 4));
  EXPECT_FALSE(Sources().TestProvinceFlag(76, CKuni::kFlagBadHarvest));

  EXPECT_EQ(Sources().GetProvinceMainCastle(39), castle);
  EXPECT_EQ(Sources().GetProvinceMainCastle(40), nullptr);  // not a valid province
  EXPECT_EQ(Sources().GetProvinceMainCastle(-1), nullptr);
}

TEST_F(KyotenWorldSourcesTest, RoadGradesAtTheBasesVertex) {
  CWorld& world = world_.World();
  // Two vertices and three links are just what the test takes out below. As a local it is released
  // before the fixture's world is destroyed.
  const KyotenSourcesGraphTables tables(2, 3);
  ASSERT_TRUE(tables.created);
  CMapGraph& graph = CMapGraph::GetInstance();
  CMapGraphVertex* vertex = graph.NodeVertices().Get(0);
  CMapGraphVertex* other = graph.NodeVertices().Get(1);
  // The link between node and vertex is set in both directions. The lookup then runs from the
  // base's node index to the vertex, over its neighbours to their road ids, and from there to the
  // road grades.
  vertex->mapNodeIndex = 20;
  graph.SetNodeVertex(20, vertex);
  other->mapNodeIndex = 21;
  graph.SetNodeVertex(21, other);

  CKaidou* good = world.GetKaidou(3);
  good->ends[0] = world.GetMapNode(20);
  good->ends[1] = world.GetMapNode(21);
  good->SetGrade(2);
  CKaidou* second = world.GetKaidou(4);
  second->ends[0] = world.GetMapNode(20);
  second->ends[1] = world.GetMapNode(21);
  second->SetGrade(4);
  // Its grade 3 would appear among the results if roads were not checked for validity.
  CKaidou* unfinished = world.GetKaidou(5);  // no ends: not a valid road
  unfinished->SetGrade(3);

  CMapGraphLink* a = graph.LinkVertices().Get(0);
  CMapGraphLink* b = graph.LinkVertices().Get(1);
  CMapGraphLink* c = graph.LinkVertices().Get(2);
  a->roadId = 3;
  b->roadId = 5;
  c->roadId = 4;
  other->roadId = CMapGraphElement::kNoRoad;
  // In neighbour order these are road 3 with grade 2, the invalid road 5, a vertex without a road,
  // and road 4 with grade 4. The two in the middle are skipped and leave no gap, so the output is
  // 2, 4.
  vertex->SetNeighbour(0, a);
  vertex->SetNeighbour(1, b);
  vertex->SetNeighbour(2, other);
  vertex->SetNeighbour(3, c);
  vertex->neighbourCount = 4;

  CKyoten* base = world_.PlaceKyoten(30, &world_.Seiryoku(4));
  base->SetNodeIndex(20);
  std::array<std::int32_t, 16> grades{};
  ASSERT_EQ(Sources().GetRoadGrades(base, grades.data(), 16), 2);
  EXPECT_EQ(grades[0], 2);
  EXPECT_EQ(grades[1], 4);

  // Only the counted neighbours, and at most max grades.
  vertex->neighbourCount = 3;
  // With a count of 3 the link in slot 3 is still stored but no longer read, which leaves only the
  // grade of road 3.
  EXPECT_EQ(Sources().GetRoadGrades(base, grades.data(), 16), 1);
  vertex->neighbourCount = 4;
  // The -1 fill makes a write past the limit visible: with a maximum of 1, grades[1] must keep it.
  grades.fill(-1);
  EXPECT_EQ(Sources().GetRoadGrades(base, grades.data(), 1), 1);
  EXPECT_EQ(grades[1], -1);
  EXPECT_EQ(Sources().GetRoadGrades(base, grades.data(), 0), 0);

  base->SetNodeIndex(21);  // a vertex without neighbours
  EXPECT_EQ(Sources().GetRoadGrades(base, grades.data(), 16), 0);
  EXPECT_EQ(Sources().GetRoadGrades(nullptr, grades.data(), 16), 0);
}

}  // namespace
