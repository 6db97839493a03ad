// The spatial grid of map objects: node numbering, queries against a brute-force scan,
// re-indexing, removal, pool exhaustion and the allocator's pools.
#include "game/world/map/map_object_grid.h"

#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/map/grid_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace {

using fixtures::GridMapObject;
using fixtures::GridObjectSet;
using GridKind = fixtures::GridMapObject::Kind;

std::vector<const CMapObject*> GridResult(const CMapObjectGrid& grid) {
  std::vector<const CMapObject*> out;
  for (const MapObjectResult* e = grid.ResultHead(); e != nullptr; e = e->next) {
    out.push_back(e->payload);
  }
  return out;
}

bool GridResultHas(const CMapObjectGrid& grid, const CMapObject* object) {
  const std::vector<const CMapObject*> r = GridResult(grid);
  return std::find(r.begin(), r.end(), object) != r.end();
}

// The centre of deepest cell (cx, cy).
MapPoint GridCellCentre(const CMapObjectGrid& grid, std::int32_t cx, std::int32_t cy) {
  const CQuadTree& tree = grid.Tree(CMapObjectGrid::kOthers);
  return {CMapObjectGrid::kMinX + static_cast<std::int32_t>((cx + 0.5F) * tree.GetCellWidth()),
          CMapObjectGrid::kMinY + static_cast<std::int32_t>((cy + 0.5F) * tree.GetCellHeight())};
}

class MapObjectGridTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(grid_.Init(&allocator_)); }

  fixtures::CountingAllocator allocator_;
  CMapObjectGrid grid_;
};

TEST_F(MapObjectGridTest, TreesHaveFiveLevelsOf1365NodesNumberedByLevelAndMortonCode) {
  const CQuadTree& tree = grid_.Tree(CMapObjectGrid::kBases);
  EXPECT_EQ(tree.GetNodeCount(), 1365);
  EXPECT_EQ(tree.GetLevels(), 5);
  EXPECT_EQ(tree.CellCode(3, 5), 39u);
  EXPECT_EQ(tree.CellCode(31, 31), 1023u);
  // x 200 clamps to 31 (all x bits set); y 0x10001 keeps its low 16 bits: 1.
  EXPECT_EQ(tree.CellCode(200, 0x10001), 341u + 2u);
  const float w = tree.GetCellWidth();
  const float h = tree.GetCellHeight();
  const float x0 = CMapObjectGrid::kMinX;
  struct Case {
    float xa, ya, xb, yb;
    std::int32_t node;
  };
  const Case cases[] = {
      {x0 + 1, 1, x0 + 2, 2, 341},                  // deepest level starts at 341
      {x0 + w + 1, 1, x0 + w + 2, 2, 342},          // column 1: code 1
      {x0 + 1, h + 1, x0 + 2, h + 2, 343},          // row 1: code 2
      {x0 + w - 1, 1, x0 + w + 1, 2, 85},           // across columns 0 and 1: level 4
      {x0 + 1, 1, x0 + 4 * w - 1, 4 * h - 1, 21},   // columns and rows 0..3: level 3
      {x0 + 16 * w - 1, 1, x0 + 16 * w + 1, 2, 0},  // across the centre line: the root
      {x0 + 2, 2, x0 + 1, 1, 341},                  // corners in any order
      {-1e9F, -1e9F, -1e9F + 1, -1e9F + 1, 341},    // wholly outside: a border cell
      {1e9F, 1e9F, 1e9F, 1e9F, 1364},               // the last deepest cell
      {-1e9F, -1e9F, 1e9F, 1e9F, 0},                // the whole map and more
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tree.NodeOfRect(c.xa, c.ya, c.xb, c.yb), c.node) << c.xa << "," << c.ya;
  }
}

// 601 bases, 700 units and 200 tribes, some outside the map; every object whose square
// meets a query square is returned, once, and only objects of the asked trees.
TEST_F(MapObjectGridTest, QueriesReturnEveryObjectTheBruteForceScanFinds) {
  const GridObjectSet set = GridObjectSet::Make(601, 200, 700, 1234u, 5000);
  for (const auto& object : set.objects) ASSERT_TRUE(grid_.Insert(object.get()));
  EXPECT_EQ(grid_.Tree(CMapObjectGrid::kBases).GetCount(), 601);
  EXPECT_EQ(grid_.Tree(CMapObjectGrid::kOthers).GetCount(), 900);

  std::mt19937 rng(99u);
  std::uniform_int_distribution<std::int32_t> radii(0, 40000);
  std::uniform_int_distribution<std::int32_t> trees(1, 3);
  std::int64_t returned = 0;
  for (std::int32_t q = 0; q < 10000; ++q) {
    const MapPoint p = GridObjectSet::RandomPoint(rng, 20000);
    const std::int32_t r = radii(rng);
    const std::int32_t which = trees(rng);
    const bool others = (which & 1) != 0;
    const bool bases = (which & 2) != 0;
    grid_.CollectNear(p.x, p.y, r, others, bases, nullptr);
    const std::vector<const CMapObject*> result = GridResult(grid_);
    ASSERT_EQ(static_cast<std::int32_t>(result.size()), grid_.GetResultCount());
    const std::set<const CMapObject*> found(result.begin(), result.end());
    ASSERT_EQ(found.size(), result.size()) << "an object came twice";
    for (const CMapObject* o : result) ASSERT_TRUE(o->IsKyoten() ? bases : others);
    for (const auto& object : set.objects) {
      const bool asked = object->IsKyoten() ? bases : others;
      if (asked && fixtures::GridSquaresMeet(*object, p.x, p.y, r)) {
        ASSERT_TRUE(found.count(object.get()) == 1)
            << "query " << q << " at " << p.x << "," << p.y << " r " << r << " missed object "
            << object->GetIndex();
      }
    }
    returned += grid_.GetResultCount();
  }
  // The grid narrows the search: far fewer candidates than objects on average.
  EXPECT_LT(returned / 10000, 300);
}

// The whole walk of a query: the node, its entire subtree depth first, then its ancestors.
void GridFullWalk(const CQuadTree& tree, std::int32_t node, CMapObjectResultList& out) {
  tree.CollectNode(node, out, nullptr);
  if (4 * node + 1 >= tree.GetNodeCount()) return;
  for (std::int32_t child = 4 * node + 1; child <= 4 * node + 4; ++child) {
    GridFullWalk(tree, child, out);
  }
}

// Skipping the subtrees beside the query square leaves out only objects that cannot meet it:
// the grid's result keeps the whole walk's order, and the objects that meet the square are
// exactly the whole walk's.
TEST_F(MapObjectGridTest, QueriesKeepTheWholeWalksOrderAndItsObjectsThatMeetTheSquare) {
  const GridObjectSet set = GridObjectSet::Make(601, 200, 700, 4321u, 5000);
  for (const auto& object : set.objects) ASSERT_TRUE(grid_.Insert(object.get()));
  CMapObjectResultList walk;
  ASSERT_EQ(walk.Init(CMapObjectGrid::kResultCapacity, &allocator_), 1);
  std::mt19937 rng(7u);
  std::uniform_int_distribution<std::int32_t> radii(0, 60000);
  for (std::int32_t q = 0; q < 10000; ++q) {
    const MapPoint p = GridObjectSet::RandomPoint(rng, 20000);
    const std::int32_t r = radii(rng);
    grid_.CollectNear(p.x, p.y, r, true, true, nullptr);
    walk.Clear();
    for (std::int32_t t : {CMapObjectGrid::kOthers, CMapObjectGrid::kBases}) {
      const CQuadTree& tree = grid_.Tree(t);
      const std::int32_t node =
          tree.NodeOfRect(static_cast<float>(p.x - r), static_cast<float>(p.y - r),
                          static_cast<float>(p.x + r), static_cast<float>(p.y + r));
      GridFullWalk(tree, node, walk);
      tree.CollectAncestors(node, walk, nullptr);
    }
    std::vector<const CMapObject*> whole;
    for (const MapObjectResult* e = walk.Head(); e != nullptr; e = e->next) {
      whole.push_back(e->payload);
    }
    const std::vector<const CMapObject*> got = GridResult(grid_);
    // A subsequence of the whole walk.
    auto at = whole.begin();
    for (const CMapObject* o : got) {
      at = std::find(at, whole.end(), o);
      ASSERT_NE(at, whole.end()) << "query " << q << ": out of the whole walk's order";
    }
    const auto meets = [&](const std::vector<const CMapObject*>& list) {
      std::vector<const CMapObject*> out;
      for (const CMapObject* o : list) {
        if (fixtures::GridSquaresMeet(*static_cast<const GridMapObject*>(o), p.x, p.y, r)) {
          out.push_back(o);
        }
      }
      return out;
    };
    ASSERT_EQ(meets(got), meets(whole)) << "query " << q;
  }
  walk.Release();
}

TEST_F(MapObjectGridTest, AnObjectAcrossTheCentreLineLivesInTheRootAndEveryQueryFindsIt) {
  const std::int32_t centreX =
      CMapObjectGrid::kMinX + (CMapObjectGrid::kMaxX - CMapObjectGrid::kMinX) / 2;
  GridMapObject unit(GridKind::kUnit, 0, {centreX, 1000});
  GridMapObject corner(GridKind::kTribe, 1, GridCellCentre(grid_, 31, 31));
  ASSERT_TRUE(grid_.Insert(&unit));
  ASSERT_TRUE(grid_.Insert(&corner));
  EXPECT_EQ(unit.GetGridNode(), 0);
  EXPECT_EQ(corner.GetGridNode(), 1364);
  const MapPoint far = GridCellCentre(grid_, 0, 0);
  grid_.CollectNear(far.x, far.y, 10, true, true, nullptr);
  EXPECT_EQ(GridResult(grid_), std::vector<const CMapObject*>{&unit});
  // The other tree does not see it.
  grid_.CollectNear(centreX, 1000, 10, false, true, nullptr);
  EXPECT_EQ(grid_.GetResultCount(), 0);
}

TEST_F(MapObjectGridTest, ResultOrderIsNodeSubtreeThenAncestorsNewestFirstAndTree0First) {
  const MapPoint c0 = GridCellCentre(grid_, 0, 0);
  const MapPoint c1 = GridCellCentre(grid_, 1, 0);
  GridMapObject rootUnit(
      GridKind::kUnit, 0,
      {CMapObjectGrid::kMinX + (CMapObjectGrid::kMaxX - CMapObjectGrid::kMinX) / 2, 10});
  GridMapObject deep0(GridKind::kTribe, 1, c0);
  GridMapObject deep0b(GridKind::kTribe, 2, c0);
  GridMapObject deep1(GridKind::kTribe, 3, c1);
  GridMapObject base(GridKind::kBase, 4, c0);
  for (CMapObject* o :
       std::initializer_list<CMapObject*>{&base, &rootUnit, &deep0, &deep0b, &deep1}) {
    ASSERT_TRUE(grid_.Insert(o));
  }
  // The square across columns 0 and 1 lands in node 85: its children 341 and 342, then
  // the ancestors up to the root; the base tree last.
  const std::int32_t between = (c0.x + c1.x) / 2;
  grid_.CollectNear(between, c0.y, 100, true, true, nullptr);
  EXPECT_EQ(GridResult(grid_),
            (std::vector<const CMapObject*>{&deep0b, &deep0, &deep1, &rootUnit, &base}));
  // The object to skip is left out; a query for neither tree is empty and discards the last.
  grid_.CollectAround(&deep0, 100, true, false);
  EXPECT_EQ(GridResult(grid_), (std::vector<const CMapObject*>{&deep0b, &rootUnit}));
  grid_.CollectNear(between, c0.y, 100, false, false, nullptr);
  EXPECT_EQ(grid_.ResultHead(), nullptr);
  EXPECT_EQ(grid_.GetResultCount(), 0);
}

// A visit walks what a collection lists, in its order and with its skipped object left
// out, and leaves the last collection's result list as it stood.
TEST_F(MapObjectGridTest, AVisitSeesWhatACollectionListsInItsOrderAndKeepsTheResultList) {
  const GridObjectSet set = GridObjectSet::Make(601, 200, 700, 2468u, 5000);
  for (const auto& object : set.objects) ASSERT_TRUE(grid_.Insert(object.get()));
  std::mt19937 rng(11u);
  std::uniform_int_distribution<std::int32_t> radii(0, 40000);
  std::uniform_int_distribution<std::size_t> picks(0, set.objects.size() - 1);
  for (std::int32_t q = 0; q < 2000; ++q) {
    const MapPoint p = GridObjectSet::RandomPoint(rng, 20000);
    const std::int32_t r = radii(rng);
    const bool others = q % 3 != 1;
    const bool bases = q % 3 != 2;
    const CMapObject* skip = q % 2 == 0 ? set.objects[picks(rng)].get() : nullptr;
    grid_.CollectNear(p.x, p.y, r, others, bases, skip);
    const std::vector<const CMapObject*> listed = GridResult(grid_);
    std::vector<const CMapObject*> visited;
    grid_.VisitNear(p.x, p.y, r, others, bases, skip,
                    [&](const CMapObject* o) { visited.push_back(o); });
    ASSERT_EQ(visited, listed) << "query " << q;
    ASSERT_EQ(GridResult(grid_), listed) << "query " << q;
  }
}

// The depth-first walk of the whole tree (each node before its children) meets the nodes in
// the order of their places; each node's level and cell are those of its number.
TEST_F(MapObjectGridTest, NodePlacesFollowTheDepthFirstWalkOfTheWholeTree) {
  const CQuadTree& tree = grid_.Tree(CMapObjectGrid::kOthers);
  std::vector<std::int32_t> walk;
  const auto visit = [&](const auto& self, std::int32_t node) -> void {
    walk.push_back(node);
    if (4 * node + 1 >= tree.GetNodeCount()) return;
    for (std::int32_t child = 4 * node + 1; child <= 4 * node + 4; ++child) self(self, child);
  };
  visit(visit, 0);
  ASSERT_EQ(static_cast<std::int32_t>(walk.size()), tree.GetNodeCount());
  for (std::size_t i = 0; i < walk.size(); ++i) {
    const CQuadTree::NodePlace place = tree.PlaceOfNode(walk[i]);
    ASSERT_EQ(place.preorder, static_cast<std::int32_t>(i)) << "node " << walk[i];
    const std::int32_t first = ((1 << (2 * place.level)) - 1) / 3;
    ASSERT_EQ(tree.CellCode(place.cx << (5 - place.level), place.cy << (5 - place.level)) >>
                  (2 * (5 - place.level)),
              static_cast<std::uint32_t>(walk[i] - first))
        << "node " << walk[i];
  }
  const CQuadTree::NodePlace deep = tree.PlaceOfNode(341 + 39);
  EXPECT_EQ(deep.level, 5);
  EXPECT_EQ(deep.cx, 3u);
  EXPECT_EQ(deep.cy, 5u);
}

// Objects in clusters (units of contact radius 1,024, bases and tribes of 1, a few tribes
// wider), many across the tree's cell borders: a frozen scan finds what the walk finds whose
// contact circle overlaps the scan circle, in the walk's order.
TEST_F(MapObjectGridTest, FrozenContactScansFindWhatTheWalkFindsInItsOrder) {
  std::mt19937 rng(31u);
  const CQuadTree& tree = grid_.Tree(CMapObjectGrid::kOthers);
  std::vector<MapPoint> centres;
  for (std::int32_t i = 0; i < 24; ++i) centres.push_back(GridObjectSet::RandomPoint(rng, 0));
  // Clusters on the centre lines and on a deepest cell's corner.
  centres.push_back(GridCellCentre(grid_, 16, 16));
  centres.push_back({CMapObjectGrid::kMinX + static_cast<std::int32_t>(3 * tree.GetCellWidth()),
                     static_cast<std::int32_t>(7 * tree.GetCellHeight())});
  std::uniform_int_distribution<std::size_t> pick(0, centres.size() - 1);
  std::uniform_int_distribution<std::int32_t> spread(-4000, 4000);
  std::vector<std::unique_ptr<GridMapObject>> objects;
  const auto add = [&](GridKind kind, std::int32_t index, std::int32_t radius) {
    const MapPoint c = centres[pick(rng)];
    objects.push_back(std::make_unique<GridMapObject>(
        kind, index, MapPoint{c.x + spread(rng), c.y + spread(rng)}));
    objects.back()->SetContactRadius(radius);
    ASSERT_TRUE(grid_.Insert(objects.back().get()));
  };
  for (std::int32_t i = 0; i < 300; ++i) add(GridKind::kBase, i, 1);
  for (std::int32_t i = 0; i < 120; ++i) add(GridKind::kTribe, i, i % 10 == 0 ? 3000 : 1);
  for (std::int32_t i = 0; i < 500; ++i) add(GridKind::kUnit, i, 1024);

  const auto scan = [&](const CMapObject& scanner) {
    std::vector<const CMapObject*> out;
    const MapPoint at = scanner.GetPosition();
    grid_.VisitContacts(at, 1152 + 128, at, 1152, &scanner,
                        [&](const CMapObject* q) { out.push_back(q); });
    return out;
  };
  std::int64_t contacts = 0;
  for (std::int32_t round = 0; round < 3; ++round) {
    std::vector<std::vector<const CMapObject*>> walked;
    for (const auto& object : objects) walked.push_back(scan(*object));
    grid_.FreezeContacts();
    ASSERT_TRUE(grid_.AreContactsFrozen());
    // Twice: the second pass finds the placements of the first kept (some squares share a
    // slot of the kept placements and are placed anew).
    for (std::int32_t pass = 0; pass < 2; ++pass) {
      for (std::size_t i = 0; i < objects.size(); ++i) {
        ASSERT_EQ(scan(*objects[i]), walked[i])
            << "round " << round << " pass " << pass << " object " << i;
        if (pass == 0) contacts += static_cast<std::int64_t>(walked[i].size());
      }
    }
    grid_.ThawContacts();
    EXPECT_FALSE(grid_.AreContactsFrozen());
    // The units move between the steps, but every third stands still, as units that halt,
    // besiege or fight do.
    for (std::size_t i = 0; i < objects.size(); ++i) {
      auto& object = objects[i];
      if (object->GetKind() == GridKind::kUnit && i % 3 != 0) {
        const MapPoint p = object->GetPosition();
        object->SetPosition({p.x + spread(rng) / 4, p.y + spread(rng) / 4});
      }
    }
    grid_.ReindexMoved();
  }
  // The clusters give the scans much to find.
  EXPECT_GT(contacts, 3 * 920 * 3);
}

// After the freeze a link change (a unit moved to another node, an object inserted or
// removed) sends the scans back to the trees; the bases' and tribes' copy is made again after
// theirs change.
TEST_F(MapObjectGridTest, ALinkChangeAfterTheFreezeSendsTheScansBackToTheTrees) {
  const MapPoint here = GridCellCentre(grid_, 5, 5);
  const MapPoint there = GridCellCentre(grid_, 20, 9);
  GridMapObject scanner(GridKind::kUnit, 0, here);
  GridMapObject mover(GridKind::kUnit, 1, there);
  GridMapObject base(GridKind::kBase, 0, {here.x + 500, here.y});
  GridMapObject tribe(GridKind::kTribe, 0, {here.x - 500, here.y});
  GridMapObject lateBase(GridKind::kBase, 1, {here.x, here.y + 500});
  for (GridMapObject* o : {&scanner, &mover, &base, &tribe}) ASSERT_TRUE(grid_.Insert(o));
  const auto scan = [&] {
    std::vector<const CMapObject*> out;
    grid_.VisitContacts(here, 1280, here, 1152, &scanner,
                        [&](const CMapObject* q) { out.push_back(q); });
    return out;
  };
  using Found = std::vector<const CMapObject*>;
  grid_.FreezeContacts();
  EXPECT_EQ(scan(), (Found{&tribe, &base}));
  mover.SetPosition({here.x + 100, here.y + 100});
  grid_.ReindexMoved();
  EXPECT_EQ(scan(), (Found{&mover, &tribe, &base}));
  ASSERT_TRUE(grid_.Insert(&lateBase));
  EXPECT_EQ(scan(), (Found{&mover, &tribe, &lateBase, &base}));
  grid_.Remove(&tribe);
  EXPECT_EQ(scan(), (Found{&mover, &lateBase, &base}));
  grid_.ThawContacts();

  grid_.FreezeContacts();
  EXPECT_EQ(scan(), (Found{&mover, &lateBase, &base}));
  grid_.ThawContacts();
  grid_.Remove(&base);
  ASSERT_TRUE(grid_.Insert(&tribe));
  grid_.FreezeContacts();
  EXPECT_EQ(scan(), (Found{&mover, &tribe, &lateBase}));
  grid_.ThawContacts();
  // A grid brought up again holds none of the old objects.
  ASSERT_TRUE(grid_.Init(&allocator_));
  grid_.FreezeContacts();
  EXPECT_EQ(scan(), Found{});
  grid_.ThawContacts();
}

// A tribe's place follows its camp: one that moves inside its node (no link changes) is
// found where it stands at the next freeze.
TEST_F(MapObjectGridTest, AFrozenScanFindsATribeWhereItStandsAfterAMoveInItsNode) {
  const MapPoint here = GridCellCentre(grid_, 12, 3);
  GridMapObject scanner(GridKind::kUnit, 0, here);
  GridMapObject tribe(GridKind::kTribe, 0, {here.x + 500, here.y});
  ASSERT_TRUE(grid_.Insert(&scanner));
  ASSERT_TRUE(grid_.Insert(&tribe));
  const auto scan = [&] {
    std::vector<const CMapObject*> out;
    grid_.VisitContacts(here, 1280, here, 1152, &scanner,
                        [&](const CMapObject* q) { out.push_back(q); });
    return out;
  };
  using Found = std::vector<const CMapObject*>;
  grid_.FreezeContacts();
  EXPECT_EQ(scan(), Found{&tribe});
  grid_.ThawContacts();
  const std::int32_t node = tribe.GetGridNode();
  tribe.SetPosition({here.x + 5000, here.y});
  grid_.ReindexMoved();
  ASSERT_EQ(tribe.GetGridNode(), node);
  grid_.FreezeContacts();
  EXPECT_EQ(scan(), Found{});
  grid_.ThawContacts();
  tribe.SetPosition({here.x - 300, here.y + 300});
  tribe.SetContactRadius(2);
  grid_.FreezeContacts();
  EXPECT_EQ(scan(), Found{&tribe});
  grid_.ThawContacts();
}

TEST_F(MapObjectGridTest, AMovedUnitIsFoundOnlyAtItsNewPlaceAfterReindexing) {
  const MapPoint from = GridCellCentre(grid_, 2, 2);
  const MapPoint to = GridCellCentre(grid_, 29, 27);
  GridMapObject unit(GridKind::kUnit, 0, from);
  GridMapObject base(GridKind::kBase, 1, from);
  ASSERT_TRUE(grid_.Insert(&unit));
  ASSERT_TRUE(grid_.Insert(&base));
  const std::int32_t node = unit.GetGridNode();

  // A move inside the node changes nothing.
  unit.SetPosition({from.x + 10, from.y - 10});
  grid_.ReindexMoved();
  EXPECT_EQ(unit.GetGridNode(), node);
  EXPECT_EQ(grid_.Tree(CMapObjectGrid::kOthers).GetCount(), 1);

  unit.SetPosition(to);
  base.SetPosition(to);  // bases are never re-indexed
  grid_.ReindexMoved();
  EXPECT_NE(unit.GetGridNode(), node);
  EXPECT_EQ(unit.GetGridNode(), grid_.NodeOf(&unit));
  EXPECT_EQ(grid_.Tree(CMapObjectGrid::kOthers).GetCount(), 1);
  EXPECT_EQ(grid_.Tree(CMapObjectGrid::kOthers).GetSubtreeCount(node), 0);
  EXPECT_EQ(grid_.Tree(CMapObjectGrid::kOthers).GetSubtreeCount(unit.GetGridNode()), 1);
  grid_.CollectNear(from.x, from.y, 10, true, false, nullptr);
  EXPECT_FALSE(GridResultHas(grid_, &unit));
  grid_.CollectNear(to.x, to.y, 10, true, false, nullptr);
  EXPECT_TRUE(GridResultHas(grid_, &unit));
  grid_.CollectNear(from.x, from.y, 10, false, true, nullptr);
  EXPECT_TRUE(GridResultHas(grid_, &base));
}

// A unit re-indexed into a node takes its place in the node's list there: army units
// before tribes, each by record id, the highest first.
TEST_F(MapObjectGridTest, AReindexedUnitTakesItsPlaceInItsNewNodesList) {
  const MapPoint here = GridCellCentre(grid_, 3, 3);
  GridMapObject low(GridKind::kUnit, 5, here);
  GridMapObject tribe(GridKind::kTribe, 8, here);
  GridMapObject high(GridKind::kUnit, 7, here);
  GridMapObject arriving(GridKind::kUnit, 6, GridCellCentre(grid_, 20, 20));
  for (CMapObject* o : std::initializer_list<CMapObject*>{&low, &tribe, &high, &arriving})
    ASSERT_TRUE(grid_.Insert(o));
  arriving.SetPosition(here);
  grid_.ReindexMoved();
  grid_.CollectNear(here.x, here.y, 10, true, false, nullptr);
  EXPECT_EQ(GridResult(grid_), (std::vector<const CMapObject*>{&high, &arriving, &low, &tribe}));
}

// Units that wander off and come back to the rectangle they were placed by, stand still, or
// had their node written over are each found at their own rectangle's node after every
// re-indexing.
TEST_F(MapObjectGridTest, ReindexingPlacesEveryUnitByItsRectangleWhateverItsPath) {
  const MapPoint home = GridCellCentre(grid_, 7, 7);
  const MapPoint away = GridCellCentre(grid_, 25, 18);
  std::vector<std::unique_ptr<GridMapObject>> units;
  for (std::int32_t i = 0; i < 6; ++i) {
    units.push_back(std::make_unique<GridMapObject>(GridKind::kUnit, i, home));
    ASSERT_TRUE(grid_.Insert(units.back().get()));
  }
  GridMapObject& still = *units[0];
  GridMapObject& wanderer = *units[1];
  GridMapObject& overwritten = *units[2];
  const auto check = [&](const char* when) {
    for (const auto& unit : units) {
      ASSERT_EQ(unit->GetGridNode(), grid_.NodeOf(unit.get())) << when;
      const MapPoint p = unit->GetPosition();
      grid_.CollectNear(p.x, p.y, 1, true, false, nullptr);
      EXPECT_TRUE(GridResultHas(grid_, unit.get())) << when;
    }
    EXPECT_EQ(grid_.Tree(CMapObjectGrid::kOthers).GetCount(), 6) << when;
  };
  const std::int32_t homeNode = still.GetGridNode();
  wanderer.SetPosition(away);
  grid_.ReindexMoved();
  check("away");
  wanderer.SetPosition(home);
  grid_.ReindexMoved();
  check("back home");
  EXPECT_EQ(wanderer.GetGridNode(), homeNode);
  overwritten.SetGridNode(0);
  grid_.ReindexMoved();
  check("node written over");
  EXPECT_EQ(overwritten.GetGridNode(), homeNode);
  for (std::int32_t step = 0; step < 8; ++step) {
    for (std::size_t i = 3; i < units.size(); ++i) {
      const MapPoint p = units[i]->GetPosition();
      units[i]->SetPosition({p.x + 700 * static_cast<std::int32_t>(i), p.y + 300 * step});
    }
    grid_.ReindexMoved();
    check("walking");
  }
  EXPECT_EQ(still.GetGridNode(), homeNode);
}

TEST_F(MapObjectGridTest, RemovingUnlinksAndANeverInsertedObjectChangesNothing) {
  const GridObjectSet set = GridObjectSet::Make(20, 20, 20, 7u);
  for (const auto& object : set.objects) ASSERT_TRUE(grid_.Insert(object.get()));
  const MapPoint p = set.objects[25]->GetPosition();
  grid_.CollectNear(p.x, p.y, 300000, true, true, nullptr);
  const std::vector<const CMapObject*> before = GridResult(grid_);

  GridMapObject stranger(GridKind::kUnit, 99, p);
  GridMapObject strangerBase(GridKind::kBase, 99, p);
  grid_.Remove(&stranger);
  grid_.Remove(&strangerBase);
  grid_.Remove(nullptr);
  EXPECT_EQ(stranger.GetGridNode(), -1);
  EXPECT_EQ(grid_.Pool(CMapObjectGrid::kOthers).Count(), 40u);
  EXPECT_EQ(grid_.Pool(CMapObjectGrid::kBases).Count(), 20u);
  grid_.CollectNear(p.x, p.y, 300000, true, true, nullptr);
  EXPECT_EQ(GridResult(grid_), before);

  GridMapObject* gone = set.objects[25].get();
  const std::int32_t node = gone->GetGridNode();
  const std::int32_t nodeSubtree = grid_.Tree(CMapObjectGrid::kOthers).GetSubtreeCount(node);
  grid_.Remove(gone);
  EXPECT_EQ(gone->GetGridNode(), node);  // left as it was
  EXPECT_EQ(grid_.Tree(CMapObjectGrid::kOthers).GetCount(), 39);
  EXPECT_EQ(grid_.Tree(CMapObjectGrid::kOthers).GetSubtreeCount(0), 39);
  EXPECT_EQ(grid_.Tree(CMapObjectGrid::kOthers).GetSubtreeCount(node), nodeSubtree - 1);
  EXPECT_EQ(grid_.Pool(CMapObjectGrid::kOthers).Count(), 39u);
  grid_.CollectNear(p.x, p.y, 300000, true, true, nullptr);
  EXPECT_EQ(grid_.GetResultCount(), static_cast<std::int32_t>(before.size()) - 1);
  EXPECT_FALSE(GridResultHas(grid_, gone));
  // Its link is free again.
  EXPECT_TRUE(grid_.Insert(gone));
  // A second insertion is refused: one removal takes the object out for good.
  EXPECT_FALSE(grid_.Insert(gone));
  EXPECT_EQ(grid_.Pool(CMapObjectGrid::kOthers).Count(), 40u);
  EXPECT_EQ(grid_.GetRefusedCount(), 0);
  grid_.Remove(gone);
  grid_.CollectNear(p.x, p.y, 300000, true, true, nullptr);
  EXPECT_FALSE(GridResultHas(grid_, gone));
}

// The non-base pool holds 700 units and 256 tribes; one more is refused, counted, and the
// grid stays whole.
TEST_F(MapObjectGridTest, AnInsertionBeyondThePoolIsRefusedAndReported) {
  const GridObjectSet set = GridObjectSet::Make(601, 256, 700, 5u);
  for (const auto& object : set.objects) ASSERT_TRUE(grid_.Insert(object.get()));
  EXPECT_EQ(grid_.GetRefusedCount(), 0);
  GridMapObject extraUnit(GridKind::kUnit, 700, {100000, 100000});
  GridMapObject extraBase(GridKind::kBase, 601, {100000, 100000});
  EXPECT_FALSE(grid_.Insert(&extraUnit));
  EXPECT_FALSE(grid_.Insert(&extraBase));
  EXPECT_EQ(grid_.GetRefusedCount(), 2);
  EXPECT_EQ(extraUnit.GetGridNode(), -1);
  EXPECT_EQ(grid_.Tree(CMapObjectGrid::kOthers).GetCount(), 956);
  EXPECT_EQ(grid_.Tree(CMapObjectGrid::kBases).GetCount(), 601);
  // A query over everything returns every object once.
  grid_.CollectNear(400000, 200000, 1000000, true, true, nullptr);
  EXPECT_EQ(grid_.GetResultCount(), 601 + 256 + 700);
  grid_.Remove(&extraUnit);
  EXPECT_EQ(grid_.Pool(CMapObjectGrid::kOthers).Count(), 956u);
  // Freeing one link lets the next insertion in.
  grid_.Remove(set.objects[700].get());
  EXPECT_TRUE(grid_.Insert(&extraUnit));
}

TEST(MapObjectGridPoolsTest, InitFailsOnAFailedAllocationAndReleaseReturnsEverything) {
  fixtures::CountingAllocator allocator;
  for (int failAt = 0; failAt < 5; ++failAt) {
    CMapObjectGrid grid;
    allocator.FailFrom(failAt);
    EXPECT_FALSE(grid.Init(&allocator)) << failAt;
    GridMapObject unit(GridKind::kUnit, 0, {10000, 10000});
    if (!grid.IsReady()) {
      EXPECT_FALSE(grid.Insert(&unit));
    }
    grid.Release();
    EXPECT_EQ(allocator.LiveBlocks(), 0);
  }
  allocator.FailFrom(-1);
  CMapObjectGrid grid;
  ASSERT_TRUE(grid.Init(&allocator));
  EXPECT_TRUE(allocator.AllTagged(43, 0));
  EXPECT_EQ(allocator.LiveBlocks(), 5);
  // A second Init starts over without leaking.
  ASSERT_TRUE(grid.Init(&allocator));
  EXPECT_EQ(allocator.LiveBlocks(), 5);
  grid.Release();
  EXPECT_EQ(allocator.LiveBlocks(), 0);
  EXPECT_EQ(allocator.GetUsedSize(), 0u);
}

}  // namespace
