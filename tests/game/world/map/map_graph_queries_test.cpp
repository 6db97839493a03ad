// The map graph's walks that stop at hostile units and bases, the base-versus-unit
// hostility test, and the shuffled orderings.
#include "game/world/map/map_graph.h"

#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/map/map_graph_builder.h"
#include "fixtures/world/test_world.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_node.h"
#include "game/world/map/relation_cache.h"
#include "lib/owinsys/system/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using fixtures::MapGraphBuilder;
using fixtures::TestMapObject;

// Clans 1 and 2 are at war; clan 3 is allied to clan 1. The graph: vertex A (node 200) -
// l0 - l1 - vertex B (node 201), and A - l2 - vertex C (node 202).
class MapGraphPathTest : public ::testing::Test {
 protected:
  // Sets up the clans' relations first, then the graph, then the clan 1 unit from whose side the
  // walks are judged. The alliance is entered on both clans.
  void SetUp() override {
    for (int id = 1; id <= 3; ++id) world_.Seiryoku(id).SetDaimyou(&world_.Bushou(id));
    C(3).SetDoumeiMonths(&C(1), 12);
    C(1).SetDoumeiMonths(&C(3), 12);
    ASSERT_EQ(Cache().Init(&allocator_), 1);
    Cache().Reset();
    Cache().MarkPairsStale();

    MapGraphBuilder b;
    // Vertices take the first ids in the order they are added, and links follow in the order of
    // the chains. Reordering these calls would change the ids that the tests pass to E().
    const auto a = b.AddVertex(200, {0, 0});
    const auto vb = b.AddVertex(201, {300, 0});
    const auto vc = b.AddVertex(202, {0, 300});
    b.Chain(a, {{100, 0}, {200, 0}}, vb);
    b.Chain(a, {{0, 150}}, vc);
    const std::vector<std::uint8_t> bytes = b.Build();
    ASSERT_TRUE(graph_.BuildFromData(bytes.data(), bytes.size()));
    graph_.LinkKyotens();
    start_ = &map_.AddButai(&C(1));
  }
  // The cache is a shared instance holding memory from this fixture's allocator, so it is released
  // here, while the allocator member still exists.
  void TearDown() override { Cache().Release(); }

  static RelationCache& Cache() { return RelationCache::GetInstance(); }
  CSeiryoku& C(int id) { return world_.Seiryoku(id); }
  CMapGraphElement* E(std::int32_t id) { return graph_.GetElementById(id); }
  // Files the unit under an element id in the graph's occupant table, which is where the walks
  // meet it. The unit's own position is not set.
  void Register(TestMapObject& unit, std::int32_t elementId) {
    ASSERT_NE(graph_.Occupants().Append(ToPoolValue(unit.Object()),
                                        static_cast<std::uint32_t>(elementId)),
              nullptr);
  }
  // Collects from vertex A along both of its chains. Without a start argument the walk is made for
  // the clan 1 unit. The list begins with a leftover element, so a collector that only appended
  // would fail every comparison.
  std::vector<CMapGraphElement*> Path(bool units, bool bases,
                                      const CMapGraphElement* exclude = nullptr,
                                      const CMapObject* start = nullptr) {
    std::vector<CMapGraphElement*> out = {E(4)};  // emptied first
    graph_.CollectPathElements(E(0), out, start != nullptr ? start : start_->Object(), units, bases,
                               exclude);
    return out;
  }

  // The map double is built over the world, so the world has to be declared before it.
  fixtures::TestWorld world_;
  fixtures::MapDouble map_{world_};
  fixtures::CountingAllocator allocator_{8 * 1024 * 1024};
  CMapGraph graph_;
  TestMapObject* start_ = nullptr;
};

TEST_F(MapGraphPathTest, WalksStopAtHostileUnitsAndBases) {
  // Ids: A 0, B 1, C 2, l0 3, l1 4, l2 5.
  Register(map_.AddButai(&C(3)), 4);  // an ally does not stop the walk
  // Neither chain is blocked, so each gives its far vertex: B (1) and C (2).
  EXPECT_EQ(Path(true, false), (std::vector<CMapGraphElement*>{E(1), E(2)}));
  Register(map_.AddButai(&C(2)), 4);
  // The clan 2 unit on l1 ends that chain early, and its element 4 is listed in place of vertex B.
  EXPECT_EQ(Path(true, false), (std::vector<CMapGraphElement*>{E(4), E(2)}));
  // An excluded stop is left out altogether; the walk does not go on to vertex B instead.
  EXPECT_EQ(Path(true, false, E(4)), (std::vector<CMapGraphElement*>{E(2)}));

  TestMapObject& base = map_.AddKyoten(&C(2));
  world_.Record<CMapNode>(202)->SetOccupantKyoten(&base.Kyoten());
  // With the unit check off, the enemy on l1 is passed. The hostile base stands on C, which ends
  // its chain anyway, so C is still listed.
  EXPECT_EQ(Path(false, true), (std::vector<CMapGraphElement*>{E(1), E(2)}));
  EXPECT_EQ(Path(true, true, E(2)), (std::vector<CMapGraphElement*>{E(4)}));
  // An inactive unit stops nothing.
  map_.SetActive(*start_, false);
  // The inactive unit here is the one the walk starts for; the enemy on l1 is still active.
  EXPECT_EQ(Path(true, true), (std::vector<CMapGraphElement*>{E(1), E(2)}));
}

TEST_F(MapGraphPathTest, WithoutFlagsOrAUnitStartTheChainEndsAreTaken) {
  // The enemy stands on l0, the first link out of A, so a walk that heeded units would list
  // element 3 instead of B.
  Register(map_.AddButai(&C(2)), 3);
  const std::vector<CMapGraphElement*> ends = {E(1), E(2)};
  EXPECT_EQ(Path(false, false), ends);
  TestMapObject& base = map_.AddKyoten(&C(1));
  // Both checks are on, but the start object is a base, so the enemy unit does not stop the walk.
  EXPECT_EQ(Path(true, true, nullptr, base.Object()), ends);
}

TEST_F(MapGraphPathTest, BaseHostilityFollowsTheClansPledgesAndTribes) {
  TestMapObject& enemyBase = map_.AddKyoten(&C(2));
  TestMapObject& allyBase = map_.AddKyoten(&C(3));
  EXPECT_TRUE(IsBaseHostileToUnit(enemyBase.Object(), start_->Object()));
  EXPECT_FALSE(IsBaseHostileToUnit(allyBase.Object(), start_->Object()));
  EXPECT_FALSE(IsBaseHostileToUnit(nullptr, start_->Object()));
  EXPECT_FALSE(IsBaseHostileToUnit(enemyBase.Object(), nullptr));
  // A tribe without an owner or a supported clan leans to none: never hostile.
  TestMapObject& tribe = map_.AddKokujin(nullptr, 5);
  EXPECT_FALSE(IsBaseHostileToUnit(tribe.Object(), start_->Object()));
  map_.SetOwner(tribe, &C(2));
  // Once owned by clan 2, the tribe takes on that clan's war with clan 1.
  EXPECT_TRUE(IsBaseHostileToUnit(tribe.Object(), start_->Object()));
  map_.SetActive(enemyBase, false);
  // The same base was hostile above; being inactive is enough to change the answer.
  EXPECT_FALSE(IsBaseHostileToUnit(enemyBase.Object(), start_->Object()));
}

TEST_F(MapGraphPathTest, FriendlyBaseElements) {
  TestMapObject& own = map_.AddKyoten(&C(1));
  TestMapObject& enemy = map_.AddKyoten(&C(2));
  TestMapObject& ally = map_.AddKyoten(&C(3));
  CMapNode* nodeC = world_.Record<CMapNode>(202);
  EXPECT_FALSE(IsFriendlyBaseElement(start_->Object(), E(2)));  // no base
  // The graph is not linked again after this or the later changes of occupant, so the query has to
  // follow the node's current base.
  nodeC->SetOccupantKyoten(&own.Kyoten());
  EXPECT_TRUE(IsFriendlyBaseElement(start_->Object(), E(2)));
  nodeC->SetOccupantKyoten(&ally.Kyoten());
  EXPECT_TRUE(IsFriendlyBaseElement(start_->Object(), E(2)));
  nodeC->SetOccupantKyoten(&enemy.Kyoten());
  EXPECT_FALSE(IsFriendlyBaseElement(start_->Object(), E(2)));
  // A ceasefire with a clan of the relation table counts as friendly.
  C(1).SetTeisenMonths(&C(2), 12);
  // The cached relations predate the ceasefire and must be marked stale before the next query.
  Cache().MarkPairsStale();
  EXPECT_TRUE(IsFriendlyBaseElement(start_->Object(), E(2)));
  EXPECT_FALSE(IsFriendlyBaseElement(start_->Object(), E(3)));  // a link holds no base
  EXPECT_FALSE(IsFriendlyBaseElement(nullptr, E(2)));
}

TEST(MapGraphShuffleTest, ShuffledOrdersAreStrictAndRepeatable) {
  fixtures::TestWorld world;
  std::vector<CKaidou*> roads;
  for (std::int32_t id = 0; id < 200; ++id) roads.push_back(world.Record<CKaidou>(id));
  std::vector<CKaidou*> first = roads;
  // std::sort keeps no order among equal elements, so equal results from the forward and the
  // reversed list need a comparison that ranks every pair of roads.
  std::sort(first.begin(), first.end(), CompareKaidouShuffled);
  std::vector<CKaidou*> second = roads;
  std::reverse(second.begin(), second.end());
  std::sort(second.begin(), second.end(), CompareKaidouShuffled);
  EXPECT_EQ(first, second);
  EXPECT_NE(first, roads);  // not the id order
  // std::sort requires that no element compares less than itself.
  for (CKaidou* road : roads) EXPECT_FALSE(CompareKaidouShuffled(road, road));
  // Keys decide first, ids break ties.
  for (std::size_t i = 1; i < first.size(); ++i) {
    // The key depends on the road's index alone, which lets the test work it out again and check
    // each neighbouring pair.
    const std::int32_t a = RandomKeyedSingle(65535, std::uint32_t(first[i - 1]->GetIndex()));
    const std::int32_t b = RandomKeyedSingle(65535, std::uint32_t(first[i]->GetIndex()));
    EXPECT_TRUE(a < b || (a == b && first[i - 1]->GetIndex() < first[i]->GetIndex()));
  }
}

}  // namespace
