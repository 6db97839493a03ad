// CMapObjectGrid: the spatial index of the objects on the strategy map, so that neighbour
// queries look at a few tree nodes instead of every base, tribe and army unit.
//
// Two linear quad trees over one fixed map rectangle: tree 0 holds the objects that are not
// bases (army units and tribes), tree 1 the bases. Nodes are numbered level by level, level
// k starting at (4^k - 1) / 3 with its 4^k cells in Morton order (column bits on the even
// positions, row bits on the odd ones); the children of node i are 4i + 1 .. 4i + 4 and its
// parent (i - 1) / 4. An object is linked into the smallest node whose square holds its
// grid rectangle. A query collects the node of the query square, the nodes of its subtree
// whose cells meet the square, and its ancestors: every object that can meet the square,
// and some that do not, so callers filter by exact distance themselves. The result is in
// the order of a walk over the whole subtree; skipping the subtrees beside the square
// leaves out only objects that cannot meet it.
//
// Links and result entries are nodes of fixed pools taken from the allocator at Init, so
// nothing allocates afterwards. The non-base pool holds every army unit and every tribe;
// an insertion that finds its pool empty is refused.
#pragma once

#include "engine/core/memory_allocator.h"
#include "game/core/bucketed_node_pool.h"
#include "game/core/map_point.h"

#include <cstdint>
#include <utility>
#include <vector>

class CMapObject;

// The object's contact circle overlaps the circle of scanRadius around centre.
bool ContactCirclesMeet(MapPoint centre, std::int32_t scanRadius, const CMapObject& object);

struct MapObjectLinkData;
// A link of an object into a tree node: a node of its pool, in the pool's used list (new
// links at the back) and, while placed, in the list of its tree node.
using MapObjectLink = BucketedPoolNode<MapObjectLinkData>;
struct MapObjectLinkData {
  CMapObject* object;
  // Node whose list holds the link; -1 when in none.
  std::int32_t cell;
  MapObjectLink* cellPrev;
  MapObjectLink* cellNext;
  // The grid rectangle the link was last placed by: while the object's rectangle stays it,
  // its node stays `cell`.
  MapBounds placedRect;
  // The object's place in a node's list, taken when it is inserted: army units before the
  // others, each kind by its record id, the highest first (neither ever changes).
  std::int64_t listKey;
};
using CMapObjectLinkPool = CNodeListPool<MapObjectLinkData>;

// The result list of a query: its entries (object in `payload`) read from the head through
// `next`.
using CMapObjectResultList = CNodeListPool<CMapObject*>;
using MapObjectResult = CMapObjectResultList::Node;

// A node of a quad tree: its list of links and the number of links in the node and all its
// descendants, so that collecting passes over empty subtrees. A node's links stand in a fixed
// order of their objects, whatever the order in which they came (army units first, then by
// record id, the highest first): a loaded game, whose objects come back in id order, finds
// its neighbours in the order the saving game found them.
struct QuadTreeCell {
  MapObjectLink* head;
  std::int32_t subtreeCount;
};

// A linear quad tree over a rectangle.
class CQuadTree {
 public:
  static constexpr std::int32_t kMaxLevels = 9;

  CQuadTree() = default;
  CQuadTree(const CQuadTree&) = delete;
  CQuadTree& operator=(const CQuadTree&) = delete;
  ~CQuadTree() { Release(); }

  // Levels 0..levels (levels in 1..kMaxLevels) over (minX, minY)..(maxX, maxY); false for a
  // level count out of range, an empty rectangle or a failed allocation.
  bool Init(std::int32_t levels, float minX, float minY, float maxX, float maxY,
            obgl::IMemoryAllocator* allocator);
  void Release();

  // Morton code of deepest-level cell (cx, cy): each index taken as 16 bits unsigned and
  // clamped to the last cell.
  std::uint32_t CellCode(std::uint32_t cx, std::uint32_t cy) const;
  // Cell code of the deepest cell holding the point, clamped into the bounds.
  std::uint32_t CodeOfPoint(float x, float y) const;
  // The smallest node holding both corners after clamping them into the bounds.
  std::int32_t NodeOfRect(float xa, float ya, float xb, float yb) const;

  // Link lists of the nodes: a link goes to its object's place in the node's order.
  void Link(MapObjectLink* link, std::int32_t node);
  void Unlink(MapObjectLink* link);

  // Appends the objects of the node (nothing for a node out of range) / of its ancestors
  // (parent to root), skipping `skip`.
  void CollectNode(std::int32_t node, CMapObjectResultList& out, const CMapObject* skip) const;
  void CollectAncestors(std::int32_t node, CMapObjectResultList& out, const CMapObject* skip) const;
  // The objects that may meet the rectangle: those of its node, of the nodes below whose
  // cells meet it (depth first, children in order) and of the ancestors, skipping `skip`.
  void CollectNear(float xa, float ya, float xb, float yb, CMapObjectResultList& out,
                   const CMapObject* skip) const;
  // Calls visit(object) for every object CollectNear would append, in the same order, without
  // writing a result list. The tree must not change during the walk.
  template <class Visit>
  void VisitNear(float xa, float ya, float xb, float yb, const CMapObject* skip,
                 Visit&& visit) const;

  // Deepest-level cells of a rectangle clamped into the bounds, both corners inclusive.
  struct CellSpan {
    std::uint32_t x0, y0, x1, y1;
  };
  // Where a query rectangle falls: its cells and the smallest node holding them. Trees of
  // equal levels over equal bounds place a rectangle alike, so one placement serves both.
  struct Placement {
    CellSpan span;
    std::int32_t node;
  };
  Placement Place(float xa, float ya, float xb, float yb) const;
  // VisitNear of a placed rectangle.
  template <class Visit>
  void VisitPlaced(const Placement& placed, const CMapObject* skip, Visit&& visit) const;

  // Where a node stands: its level, its cell on that level and its place in a depth-first
  // walk of the whole tree (each node before its children, children in order). A walk of a
  // node's subtree meets its nodes in the same order as the walk of the whole tree.
  struct NodePlace {
    std::int32_t level = 0;
    std::uint32_t cx = 0, cy = 0;
    std::int32_t preorder = 0;
  };
  const NodePlace& PlaceOfNode(std::int32_t node) const {
    return places_[static_cast<std::size_t>(node)];
  }
  // VisitPlaced visits a node's objects exactly when the node's cell meets the placement's
  // cells: the nodes of its subtree that do and its ancestors, whose cells hold it.
  bool NodeMeets(const NodePlace& place, const CellSpan& span) const;

  // Links and unlinks since the program started (Init and Release count too), of all
  // objects and of those that are not army units.
  std::uint64_t GetChangeCount() const { return changes_; }
  std::uint64_t GetFixedChangeCount() const { return fixedChanges_; }

  std::int32_t GetNodeCount() const { return nodeCount_; }
  std::int32_t GetLevels() const { return levels_; }
  // Links placed in nodes.
  std::int32_t GetCount() const { return count_; }
  // Links in the node and its descendants; 0 for a node out of range.
  std::int32_t GetSubtreeCount(std::int32_t node) const {
    return node >= 0 && node < nodeCount_ ? cells_[node].subtreeCount : 0;
  }
  float GetCellWidth() const { return cellWidth_; }
  float GetCellHeight() const { return cellHeight_; }

 private:
  // Adds delta to the subtree counts of the node and of its ancestors.
  void AddToSubtreeCounts(std::int32_t node, std::int32_t delta);
  CellSpan SpanOf(float xa, float ya, float xb, float yb) const;
  std::int32_t NodeOfSpan(const CellSpan& span) const;
  // The node's cell on its level, `shift` levels above the deepest: the span's corner cells
  // agree above the node's level.
  std::int32_t ShiftOf(std::int32_t node) const;
  NodePlace FindPlace(std::int32_t node) const;
  template <class Visit>
  void VisitNode(std::int32_t node, const CMapObject* skip, Visit& visit) const;
  // The children of the node at cell (cx, cy), `shift` levels above the deepest, whose
  // cells meet the span, and their subtrees likewise.
  template <class Visit>
  void VisitMeeting(std::int32_t node, std::uint32_t cx, std::uint32_t cy, std::int32_t shift,
                    const CellSpan& span, const CMapObject* skip, Visit& visit) const;

  obgl::IMemoryAllocator* allocator_ = nullptr;
  QuadTreeCell* cells_ = nullptr;
  std::int32_t levelSize_[kMaxLevels + 2] = {};
  float width_ = 0, height_ = 0;
  float minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
  float cellWidth_ = 0, cellHeight_ = 0;
  std::int32_t nodeCount_ = 0;
  std::int32_t levels_ = 0;
  std::int32_t count_ = 0;
  std::uint64_t changes_ = 0;
  std::uint64_t fixedChanges_ = 0;
  // Every node's place, by node number.
  std::vector<NodePlace> places_;
};

class CMapObjectGrid {
 public:
  // Tree and pool of the objects that are not bases, and of the bases.
  static constexpr std::int32_t kOthers = 0;
  static constexpr std::int32_t kBases = 1;
  // 700 army units and 256 tribes share the first pool; 601 bases.
  static constexpr std::int32_t kOtherCapacity = 700 + 256;
  static constexpr std::int32_t kBaseCapacity = 601;
  static constexpr std::int32_t kResultCapacity = kOtherCapacity + kBaseCapacity;
  static constexpr std::int32_t kLevels = 5;
  // The map rectangle both trees cover, in map units.
  static constexpr std::int32_t kMinX = 4135;
  static constexpr std::int32_t kMinY = 0;
  static constexpr std::int32_t kMaxX = 760768;
  static constexpr std::int32_t kMaxY = 391721;

  CMapObjectGrid() = default;
  CMapObjectGrid(const CMapObjectGrid&) = delete;
  CMapObjectGrid& operator=(const CMapObjectGrid&) = delete;
  ~CMapObjectGrid() { Release(); }

  // Takes the result pool, the two link pools and the two trees from the allocator; false
  // at the first failed allocation (what was taken stays until Release).
  bool Init(obgl::IMemoryAllocator* allocator);
  void Release();
  bool IsReady() const { return trees_[kBases].GetNodeCount() > 0; }

  // Links the object into the node of its grid rectangle and stores the node in the
  // object. False, with nothing changed, for null, before Init, for an object already
  // linked, or when the object's pool is used up (that refusal is counted).
  bool Insert(CMapObject* object);
  // Unlinks the object; an object that is not linked is ignored. Its grid node stays.
  void Remove(CMapObject* object);
  // Moves every non-base object whose grid rectangle now lands in another node.
  void ReindexMoved();

  // Replaces the result list with the objects of the chosen trees that may meet the square
  // of half size `radius` around (x, y), skipping `skip`: tree 0's before tree 1's.
  void CollectNear(std::int32_t x, std::int32_t y, std::int32_t radius, bool others, bool bases,
                   const CMapObject* skip);
  // CollectNear around the object's position, skipping the object.
  void CollectAround(const CMapObject* object, std::int32_t radius, bool others, bool bases);
  // Calls visit(object) for every object CollectNear would list, in the same order, and
  // leaves the result list as it was. The grid must not change during the walk.
  template <class Visit>
  void VisitNear(std::int32_t x, std::int32_t y, std::int32_t radius, bool others, bool bases,
                 const CMapObject* skip, Visit&& visit) const;

  // The contact scans of one step, all made while nothing moves or changes the trees: while
  // frozen, VisitContacts answers from a copy of where every placed object stood at the
  // freeze, sorted by rows and columns, so a scan looks at the few objects near it instead
  // of every object of the tree nodes around it. The bases' copy is kept until their links
  // change (a base takes its place before it is linked and keeps it while linked), the
  // tribes' while their links and places hold; the units are copied at every freeze. Any
  // link change after the freeze sends the scans back to the trees.
  void FreezeContacts();
  void ThawContacts();
  bool AreContactsFrozen() const { return frozen_; }
  // Calls visit(object) for every object VisitNear(at, radius, both trees, skip) visits
  // whose contact circle overlaps the circle of scanRadius around centre, in VisitNear's
  // order. Nothing the visit does may move an object or change the grid.
  template <class Visit>
  void VisitContacts(MapPoint at, std::int32_t radius, MapPoint centre, std::int32_t scanRadius,
                     const CMapObject* skip, Visit&& visit);

  const MapObjectResult* ResultHead() const { return results_.Head(); }
  std::int32_t GetResultCount() const { return static_cast<std::int32_t>(results_.Count()); }

  // The node of an object's current grid rectangle in its tree.
  std::int32_t NodeOf(const CMapObject* object) const;
  const CQuadTree& Tree(std::int32_t index) const { return trees_[index]; }
  const CMapObjectLinkPool& Pool(std::int32_t index) const { return links_[index]; }
  // Insertions refused because the pool was used up, since Init.
  std::int32_t GetRefusedCount() const { return refused_; }

 private:
  static std::int32_t IndexOf(const CMapObject* object);
  // The node of a grid rectangle in the object's tree.
  std::int32_t NodeOfRect(const CMapObject* object, const MapBounds& rect) const;
  // Where the square of half size radius around (x, y) falls in both trees (they cover the
  // map rectangle with kLevels levels).
  CQuadTree::Placement PlaceNear(std::int32_t x, std::int32_t y, std::int32_t radius) const;
  // The used link of the object in the pool; null when it has none.
  MapObjectLink* FindLink(std::int32_t index, const CMapObject* object) const;

  // A copy of placed objects for the frozen contact scans: entries sorted by row band, then
  // column; bandStart[b] is the first entry of band b.
  struct SweepEntry {
    // Band, then column.
    std::uint64_t sortKey;
    MapPoint at;
    std::int32_t radius;
    std::int32_t tree;
    CQuadTree::NodePlace place;
    // The object's place in its node's list (MapObjectLinkData::listKey).
    std::int64_t linkKey;
    CMapObject* object;
  };
  struct Sweep {
    std::vector<SweepEntry> entries;
    // The entries' places again, packed: a scan searches these and reads only the entries
    // near it.
    std::vector<MapPoint> points;
    std::vector<std::int32_t> bandStart;
    std::int32_t maxRadius = 0;
  };
  // The objects a copy holds.
  enum class SweepKind { kUnits, kTribes, kBases };
  // Copies the placed links of the kind's objects.
  void BuildSweep(Sweep& sweep, SweepKind kind) const;
  // Every object of the copy stands where it stood, with its contact radius.
  static bool SweepStillStands(const Sweep& sweep);
  // Appends the walk-order key and object of every entry the frozen scan finds.
  void FindInSweep(const Sweep& sweep, const CQuadTree::Placement& placed, MapPoint centre,
                   std::int32_t scanRadius, const CMapObject* skip);
  // The frozen copies still hold: no link changed since the freeze.
  bool SweepHolds() const;
  // The objects of a frozen scan, in walk order, into found_.
  void FindFrozenContacts(MapPoint at, std::int32_t radius, MapPoint centre,
                          std::int32_t scanRadius, const CMapObject* skip);
  // PlaceNear through the kept placements of the frozen scans: a placement is a function of
  // its square alone, and a unit that stood still since the last step asks for the one it
  // asked for then.
  CQuadTree::Placement PlaceScan(MapPoint at, std::int32_t radius);
  struct KeptPlacement {
    bool held = false;
    MapPoint at;
    std::int32_t radius = 0;
    CQuadTree::Placement placed{};
  };
  static constexpr std::size_t kKeptPlacements = 1024;

  CQuadTree trees_[2];
  CMapObjectLinkPool links_[2];
  CMapObjectResultList results_;
  std::int32_t refused_ = 0;
  Sweep units_;
  Sweep tribes_;
  Sweep bases_;
  // The change counts the tribes' and the bases' copies were made at; every change count at
  // the freeze.
  std::uint64_t tribesAt_ = ~std::uint64_t{0};
  std::uint64_t basesAt_ = ~std::uint64_t{0};
  std::uint64_t frozenAt_[2] = {0, 0};
  bool frozen_ = false;
  std::vector<std::pair<std::uint64_t, CMapObject*>> found_;
  // By a hash of the square; emptied with the trees.
  std::vector<KeptPlacement> keptPlacements_;
};

template <class Visit>
void CQuadTree::VisitNode(std::int32_t node, const CMapObject* skip, Visit& visit) const {
  if (node < 0 || node >= nodeCount_) return;
  for (const MapObjectLink* link = cells_[node].head; link != nullptr;
       link = link->payload.cellNext) {
    if (link->payload.object != skip) visit(link->payload.object);
  }
}

template <class Visit>
void CQuadTree::VisitMeeting(std::int32_t node, std::uint32_t cx, std::uint32_t cy,
                             std::int32_t shift, const CellSpan& span, const CMapObject* skip,
                             Visit& visit) const {
  if (shift == 0) return;
  const std::int32_t below = shift - 1;
  const std::uint32_t x0 = span.x0 >> below, x1 = span.x1 >> below;
  const std::uint32_t y0 = span.y0 >> below, y1 = span.y1 >> below;
  // Children in Morton order: column bit first, then row bit.
  for (std::uint32_t k = 0; k < 4; ++k) {
    const std::int32_t child = 4 * node + 1 + static_cast<std::int32_t>(k);
    if (cells_[child].subtreeCount == 0) continue;
    const std::uint32_t ccx = 2 * cx + (k & 1u);
    const std::uint32_t ccy = 2 * cy + (k >> 1);
    if (ccx < x0 || ccx > x1 || ccy < y0 || ccy > y1) continue;
    VisitNode(child, skip, visit);
    VisitMeeting(child, ccx, ccy, below, span, skip, visit);
  }
}

template <class Visit>
void CQuadTree::VisitNear(float xa, float ya, float xb, float yb, const CMapObject* skip,
                          Visit&& visit) const {
  VisitPlaced(Place(xa, ya, xb, yb), skip, visit);
}

template <class Visit>
void CQuadTree::VisitPlaced(const Placement& placed, const CMapObject* skip, Visit&& visit) const {
  if (nodeCount_ == 0) return;
  const CellSpan& span = placed.span;
  std::int32_t node = placed.node;
  if (cells_[node].subtreeCount > 0) {
    const std::int32_t shift = ShiftOf(node);
    VisitNode(node, skip, visit);
    VisitMeeting(node, span.x1 >> shift, span.y1 >> shift, shift, span, skip, visit);
  }
  while (node > 0) {
    node = (node - 1) / 4;
    VisitNode(node, skip, visit);
  }
}

template <class Visit>
void CMapObjectGrid::VisitNear(std::int32_t x, std::int32_t y, std::int32_t radius, bool others,
                               bool bases, const CMapObject* skip, Visit&& visit) const {
  const CQuadTree::Placement placed = PlaceNear(x, y, radius);
  if (others) trees_[kOthers].VisitPlaced(placed, skip, visit);
  if (bases) trees_[kBases].VisitPlaced(placed, skip, visit);
}

template <class Visit>
void CMapObjectGrid::VisitContacts(MapPoint at, std::int32_t radius, MapPoint centre,
                                   std::int32_t scanRadius, const CMapObject* skip, Visit&& visit) {
  if (frozen_ && SweepHolds()) {
    FindFrozenContacts(at, radius, centre, scanRadius, skip);
    for (const auto& [key, object] : found_) visit(object);
    return;
  }
  VisitNear(at.x, at.y, radius, true, true, skip, [&](CMapObject* q) {
    if (q != nullptr && ContactCirclesMeet(centre, scanRadius, *q)) visit(q);
  });
}

// The one grid of the game, constructed on first use. Its owner releases it before the
// allocator it was brought up on goes away.
CMapObjectGrid& GetMapObjectGrid();
