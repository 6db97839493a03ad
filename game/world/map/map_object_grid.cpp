// CMapObjectGrid: the two quad trees of map objects, their link pools and the result list.
#include "game/world/map/map_object_grid.h"

#include "game/world/map/map_object.h"

#include <algorithm>

namespace {

// Gives a block taken with TakeZeroedManagerBlock back and nulls the pointer.
template <class E>
void FreeGridBlock(obgl::IMemoryAllocator* allocator, E*& block) {
  // Nulling the pointer lets Release run repeatedly without giving the same block back twice.
  if (block != nullptr && allocator != nullptr) allocator->Free(block);
  block = nullptr;
}

// Deepest-level column or row of a coordinate already clamped into the bounds.
std::uint32_t GridCellIndex(float v, float origin, float cellSize) {
  // A coordinate on the upper bound gives 2^levels, one past the last cell, so callers must still
  // limit the result.
  const float index = (v - origin) / cellSize;
  // The comparison also sends a NaN to 0; converting it, or a negative number, to unsigned would
  // be undefined.
  return index > 0 ? static_cast<std::uint32_t>(index) : 0u;
}

// The 16 low bits of v moved to the even bit positions.
std::uint32_t SpreadGridBits(std::uint32_t v) {
  // Each step halves the size of the groups and moves the upper half of each apart. For v = 5
  // (binary 101) the result is 17 (binary 10001). Callers must pass no more than 16 bits.
  v = (v | (v << 8)) & 0x00FF00FFu;
  v = (v | (v << 4)) & 0x0F0F0F0Fu;
  v = (v | (v << 2)) & 0x33333333u;
  return (v | (v << 1)) & 0x55555555u;
}

}  // namespace

// ---- quad tree

bool CQuadTree::Init(std::int32_t levels, float minX, float minY, float maxX, float maxY,
                     obgl::IMemoryAllocator* allocator) {
  // Releasing first returns an earlier block to the allocator that supplied it, before allocator_
  // is overwritten.
  Release();
  // The negated comparisons also refuse NaN bounds, which a plain maxX <= minX would let through.
  if (levels < 1 || levels > kMaxLevels || !(maxX > minX) || !(maxY > minY) ||
      allocator == nullptr) {
    return false;
  }
  // levelSize_[k] is 4^k, the number of nodes on level k. The levels above level k together hold
  // (4^k - 1) / 3 nodes, which is also the number of the first node on level k. Two extra entries
  // are needed because the node count reads levelSize_[levels + 1].
  for (std::int32_t k = 0; k < kMaxLevels + 2; ++k) levelSize_[k] = 1 << (2 * k);
  // With 2 levels this is (64 - 1) / 3 = 21: the root, 4 nodes and 16 cells.
  const std::int32_t nodeCount = (levelSize_[levels + 1] - 1) / 3;
  allocator_ = allocator;
  cells_ = TakeZeroedManagerBlock<QuadTreeCell>(allocator, static_cast<std::uint32_t>(nodeCount));
  if (cells_ == nullptr) return false;
  nodeCount_ = nodeCount;
  levels_ = levels;
  minX_ = minX;
  minY_ = minY;
  maxX_ = maxX;
  maxY_ = maxY;
  width_ = maxX - minX;
  height_ = maxY - minY;
  cellWidth_ = width_ / static_cast<float>(1 << levels);
  cellHeight_ = height_ / static_cast<float>(1 << levels);
  count_ = 0;
  places_.resize(static_cast<std::size_t>(nodeCount));
  // FindPlace reads levels_ and levelSize_, so the places can only be filled once both are set.
  for (std::int32_t node = 0; node < nodeCount; ++node)
    places_[static_cast<std::size_t>(node)] = FindPlace(node);
  ++changes_;
  ++fixedChanges_;
  return true;
}

void CQuadTree::Release() {
  // The change counts rise here and are never reset, so a sweep built from the old tree cannot
  // match the count of a rebuilt one.
  ++changes_;
  ++fixedChanges_;
  // Must precede clearing allocator_, which is needed to free the cells.
  FreeGridBlock(allocator_, cells_);
  allocator_ = nullptr;
  nodeCount_ = levels_ = count_ = 0;
  places_.clear();
  width_ = height_ = minX_ = minY_ = maxX_ = maxY_ = cellWidth_ = cellHeight_ = 0;
}

// Interleaves the column into the even bits and the row into the odd ones, so each bit pair names
// the child taken on one level, the top level first. Column 3, row 1 gives 5 | 2 = 7: with 2
// levels that is child 1, then child 3. Indices past the edge fall into the last cell.
std::uint32_t CQuadTree::CellCode(std::uint32_t cx, std::uint32_t cy) const {
  const std::uint32_t last = (1u << levels_) - 1;
  const std::uint32_t x = std::min(cx & 0xFFFFu, last);
  const std::uint32_t y = std::min(cy & 0xFFFFu, last);
  return SpreadGridBits(x) | (SpreadGridBits(y) << 1);
}

// A point outside the bounds gets the code of the nearest border cell.
std::uint32_t CQuadTree::CodeOfPoint(float x, float y) const {
  const float cx = std::clamp(x, minX_, maxX_);
  const float cy = std::clamp(y, minY_, maxY_);
  return CellCode(GridCellIndex(cx, minX_, cellWidth_), GridCellIndex(cy, minY_, cellHeight_));
}

// Accepts the two corners in any order and returns inclusive cell ranges. A rectangle outside the
// bounds collapses onto the border cells, so it still has a valid span.
CQuadTree::CellSpan CQuadTree::SpanOf(float xa, float ya, float xb, float yb) const {
  const std::uint32_t last = (1u << levels_) - 1;
  const auto column = [&](float x) {
    return std::min(GridCellIndex(std::clamp(x, minX_, maxX_), minX_, cellWidth_) & 0xFFFFu, last);
  };
  const auto row = [&](float y) {
    return std::min(GridCellIndex(std::clamp(y, minY_, maxY_), minY_, cellHeight_) & 0xFFFFu, last);
  };
  return {column(std::min(xa, xb)), row(std::min(ya, yb)), column(std::max(xa, xb)),
          row(std::max(ya, yb))};
}

// Finds the smallest node that contains both corner cells. The highest bit pair in which their
// codes differ tells how many levels to climb. With 2 levels, cells (0, 0) and (1, 1) have codes 0
// and 3, so w = 1 and the node is 0 + 1 = 1. Cells (1, 1) and (2, 2) have codes 3 and 12 and
// differ in the top pair, so even this small rectangle lands on the root.
std::int32_t CQuadTree::NodeOfSpan(const CellSpan& span) const {
  const std::uint32_t lower = CellCode(span.x0, span.y0);
  const std::uint32_t upper = CellCode(span.x1, span.y1);
  const std::uint32_t diff = lower ^ upper;
  std::int32_t w = 0;
  for (std::int32_t i = levels_ - 1; i >= 0; --i) {
    if (((diff >> (2 * i)) & 3u) != 0) {
      w = i + 1;
      break;
    }
  }
  const std::int64_t node =
      static_cast<std::int64_t>(upper >> (2 * w)) + (levelSize_[levels_ - w] - 1) / 3;
  // The root contains every cell, so it is a valid fallback.
  return node < nodeCount_ ? static_cast<std::int32_t>(node) : 0;
}

CQuadTree::Placement CQuadTree::Place(float xa, float ya, float xb, float yb) const {
  // A tree that is not set up returns a default placement rather than dividing by a cell size of
  // zero.
  if (nodeCount_ == 0) return {};
  const CellSpan span = SpanOf(xa, ya, xb, yb);
  return {span, NodeOfSpan(span)};
}

std::int32_t CQuadTree::NodeOfRect(float xa, float ya, float xb, float yb) const {
  if (nodeCount_ == 0) return 0;
  return NodeOfSpan(SpanOf(xa, ya, xb, yb));
}

// Each node's count covers its own list and all nodes below it, so a change must climb to the
// root. The parent is (node - 1) / 4: in a tree of 2 levels, node 20 passes to 4 and then to 0.
void CQuadTree::AddToSubtreeCounts(std::int32_t node, std::int32_t delta) {
  for (;;) {
    cells_[node].subtreeCount += delta;
    if (node == 0) return;
    node = (node - 1) / 4;
  }
}

namespace {

// The place of an object in a node's list: army units before the others (tribes, bases),
// each kind by its record id, the highest first.
std::int64_t GridListKey(const CMapObject* object) {
  if (object == nullptr) return -1;
  // Adding 2^32 puts any unit above any object that is not a unit, whatever their ids.
  return (object->IsButai() ? std::int64_t{1} << 32 : 0) + object->GetIndex();
}

// Counts a link change of the object in the tree's change counts.
void CountGridChange(const MapObjectLink* link, std::uint64_t& changes,
                     std::uint64_t& fixedChanges) {
  // The second count leaves units out, so their constant moving does not force the tribes' sweep
  // to be rebuilt.
  ++changes;
  const CMapObject* object = link->payload.object;
  if (object == nullptr || !object->IsButai()) ++fixedChanges;
}

}  // namespace

// The link must be in no list and the node must exist; neither is checked here. The list stays in
// descending key order, and a link with an equal key goes in front of the one already there.
void CQuadTree::Link(MapObjectLink* link, std::int32_t node) {
  CountGridChange(link, changes_, fixedChanges_);
  MapObjectLink*& head = cells_[node].head;
  const std::int64_t key = link->payload.listKey;
  MapObjectLink* prev = nullptr;
  MapObjectLink* next = head;
  while (next != nullptr && next->payload.listKey > key) {
    prev = next;
    next = next->payload.cellNext;
  }
  link->payload.cell = node;
  link->payload.cellPrev = prev;
  link->payload.cellNext = next;
  if (next != nullptr) next->payload.cellPrev = link;
  if (prev != nullptr)
    prev->payload.cellNext = link;
  else
    head = link;
  AddToSubtreeCounts(node, 1);
  ++count_;
}

void CQuadTree::Unlink(MapObjectLink* link) {
  MapObjectLinkData& l = link->payload;
  // A link in no list has cell -1, so unlinking it again changes neither the lists nor the counts.
  if (l.cell < 0 || l.cell >= nodeCount_) return;
  CountGridChange(link, changes_, fixedChanges_);
  if (l.cellPrev != nullptr) {
    l.cellPrev->payload.cellNext = l.cellNext;
  } else {
    cells_[l.cell].head = l.cellNext;
  }
  if (l.cellNext != nullptr) l.cellNext->payload.cellPrev = l.cellPrev;
  AddToSubtreeCounts(l.cell, -1);
  // Marks the link as being in no list, which both the guard above and BuildSweep rely on.
  l.cell = -1;
  l.cellPrev = l.cellNext = nullptr;
  --count_;
}

namespace {

// Appends each visited object to a result list until the list's pool runs out.
class ResultAppender {
 public:
  explicit ResultAppender(CMapObjectResultList& out) : out_(out) {}
  void operator()(CMapObject* object) {
    if (full_) return;
    MapObjectResult* entry = out_.Take(true);
    // Once the pool is empty the remaining objects are passed over, so the caller receives a
    // shortened list and no error.
    if (entry == nullptr) {
      full_ = true;
      return;
    }
    entry->payload = object;
  }

 private:
  CMapObjectResultList& out_;
  bool full_ = false;
};

}  // namespace

void CQuadTree::CollectNode(std::int32_t node, CMapObjectResultList& out,
                            const CMapObject* skip) const {
  ResultAppender append(out);
  VisitNode(node, skip, append);
}

// Goes from the parent up to the root and leaves out the node itself, so the root yields nothing.
// Results are appended to what the list already holds.
void CQuadTree::CollectAncestors(std::int32_t node, CMapObjectResultList& out,
                                 const CMapObject* skip) const {
  if (node >= nodeCount_) return;
  ResultAppender append(out);
  while (node > 0) {
    node = (node - 1) / 4;
    VisitNode(node, skip, append);
  }
}

// Tells how many levels lie below the node. With 2 levels the root gives 2, nodes 1 to 4 give 1
// and nodes 5 to 20 give 0. A number past the last node is treated like the root.
std::int32_t CQuadTree::ShiftOf(std::int32_t node) const {
  for (std::int32_t level = 0; level <= levels_; ++level)
    if (node < (levelSize_[level + 1] - 1) / 3) return levels_ - level;
  return levels_;
}

CQuadTree::NodePlace CQuadTree::FindPlace(std::int32_t node) const {
  NodePlace place;
  while (place.level < levels_ && node >= (levelSize_[place.level + 1] - 1) / 3) ++place.level;
  // The number within the level, whose bit pairs spell the path down from the root.
  const auto code = static_cast<std::uint32_t>(node - (levelSize_[place.level] - 1) / 3);
  for (std::int32_t j = 1; j <= place.level; ++j) {
    const std::uint32_t child = (code >> (2 * (place.level - j))) & 3u;
    // Each child of a node on level j - 1 stands before its following siblings' subtrees.
    const std::int32_t subtree = (levelSize_[levels_ - j + 1] - 1) / 3;
    // The step passes the parent and the complete subtrees of earlier siblings. With 2 levels node
    // 7 has code 2: child 0 gives preorder 1, then child 2 adds 1 + 2 * 1, making 4. That matches
    // the depth-first order 0, 1, 5, 6, 7.
    place.preorder += 1 + static_cast<std::int32_t>(child) * subtree;
    place.cx = 2 * place.cx + (child & 1u);
    place.cy = 2 * place.cy + (child >> 1);
  }
  return place;
}

// The span is in deepest-level cells, so it is shifted to the node's own level before comparing:
// columns 5 to 6 become 2 to 3 one level up. The root meets every span.
bool CQuadTree::NodeMeets(const NodePlace& place, const CellSpan& span) const {
  const std::int32_t shift = levels_ - place.level;
  return place.cx >= span.x0 >> shift && place.cx <= span.x1 >> shift &&
         place.cy >= span.y0 >> shift && place.cy <= span.y1 >> shift;
}

void CQuadTree::CollectNear(float xa, float ya, float xb, float yb, CMapObjectResultList& out,
                            const CMapObject* skip) const {
  // Adds to the list without clearing it; the grid's own CollectNear clears first.
  VisitNear(xa, ya, xb, yb, skip, ResultAppender(out));
}

// ---- grid

bool CMapObjectGrid::Init(obgl::IMemoryAllocator* allocator) {
  // False can come back with some pools or trees already set up; Release takes all of them down.
  refused_ = 0;
  keptPlacements_.clear();
  if (allocator == nullptr) return false;
  if (results_.Init(kResultCapacity, allocator) == 0) return false;
  if (links_[kOthers].Init(kOtherCapacity, allocator) == 0) return false;
  if (links_[kBases].Init(kBaseCapacity, allocator) == 0) return false;
  // Both trees get the same bounds and depth. PlaceNear and FindInSweep depend on this, since they
  // use a placement computed in one tree to test nodes of the other.
  for (CQuadTree& tree : trees_) {
    if (!tree.Init(kLevels, static_cast<float>(kMinX), static_cast<float>(kMinY),
                   static_cast<float>(kMaxX), static_cast<float>(kMaxY), allocator)) {
      return false;
    }
  }
  return true;
}

void CMapObjectGrid::Release() {
  // Kept placements hold node numbers and cell spans of the current trees, so they must not
  // outlive them.
  keptPlacements_.clear();
  for (CQuadTree& tree : trees_) tree.Release();
  for (CMapObjectLinkPool& pool : links_) pool.Release();
  results_.Release();
}

// The answer selects both the tree and the link pool, so it must not change while an object is
// linked, or Remove would search the wrong pool.
std::int32_t CMapObjectGrid::IndexOf(const CMapObject* object) {
  return object->IsKyoten() ? kBases : kOthers;
}

// Walks the pool's whole list, so inserting or removing costs time in proportion to the objects
// linked.
MapObjectLink* CMapObjectGrid::FindLink(std::int32_t index, const CMapObject* object) const {
  for (MapObjectLink* link = links_[index].Head(); link != nullptr; link = link->next) {
    if (link->payload.object == object) return link;
  }
  return nullptr;
}

CQuadTree::Placement CMapObjectGrid::PlaceNear(std::int32_t x, std::int32_t y,
                                               std::int32_t radius) const {
  // Converting before subtracting or adding keeps a large radius from overflowing 32-bit integers.
  const float x0 = static_cast<float>(x) - static_cast<float>(radius);
  const float y0 = static_cast<float>(y) - static_cast<float>(radius);
  const float x1 = static_cast<float>(x) + static_cast<float>(radius);
  const float y1 = static_cast<float>(y) + static_cast<float>(radius);
  return trees_[kOthers].Place(x0, y0, x1, y1);
}

std::int32_t CMapObjectGrid::NodeOf(const CMapObject* object) const {
  return NodeOfRect(object, object->GetGridRect(object->GetGridHalfSize()));
}

std::int32_t CMapObjectGrid::NodeOfRect(const CMapObject* object, const MapBounds& r) const {
  return trees_[IndexOf(object)].NodeOfRect(static_cast<float>(r.left), static_cast<float>(r.top),
                                            static_cast<float>(r.right),
                                            static_cast<float>(r.bottom));
}

bool CMapObjectGrid::Insert(CMapObject* object) {
  if (object == nullptr || !IsReady()) return false;
  const std::int32_t index = IndexOf(object);
  // A second link would outlive the object's removal and point at it after it is gone.
  if (FindLink(index, object) != nullptr) return false;
  MapObjectLink* link = links_[index].Take(true);
  if (link == nullptr) {
    ++refused_;
    return false;
  }
  const MapBounds rect = object->GetGridRect(object->GetGridHalfSize());
  // The list key is fixed here from the object's kind and id and is not recomputed on later moves.
  // The rectangle is kept so that ReindexMoved can tell whether the object has moved.
  link->payload = MapObjectLinkData{object, -1, nullptr, nullptr, rect, GridListKey(object)};
  const std::int32_t node = NodeOfRect(object, rect);
  trees_[index].Link(link, node);
  object->SetGridNode(node);
  return true;
}

void CMapObjectGrid::Remove(CMapObject* object) {
  if (object == nullptr) return;
  const std::int32_t index = IndexOf(object);
  MapObjectLink* link = FindLink(index, object);
  if (link == nullptr) return;
  // The tree goes first because it needs the cell and list pointers in the payload, which must not
  // be relied on once the pool has taken the link back.
  trees_[index].Unlink(link);
  links_[index].Unlink(link);
}

// Covers only the tree of units and tribes; bases keep the node they were inserted in.
void CMapObjectGrid::ReindexMoved() {
  CQuadTree& tree = trees_[kOthers];
  for (MapObjectLink* link = links_[kOthers].Head(); link != nullptr; link = link->next) {
    CMapObject* object = link->payload.object;
    const MapBounds rect = object->GetGridRect(object->GetGridHalfSize());
    // Most units stand still between steps: an unchanged rectangle keeps its node.
    const std::int32_t placed = link->payload.cell;
    // All three must hold: an equal rectangle alone is not enough if the link is in no list or the
    // object records another node.
    if (rect == link->payload.placedRect && placed >= 0 && placed == object->GetGridNode())
      continue;
    const std::int32_t node = NodeOfRect(object, rect);
    link->payload.placedRect = rect;
    // A move within one node needs only the new rectangle. Skipping the relink leaves the list
    // order and the change counts as they are.
    if (node == object->GetGridNode() && node == placed) continue;
    // Relinking is possible during this loop because the tree uses cellNext and cellPrev, while
    // the loop follows the pool's own next.
    tree.Unlink(link);
    tree.Link(link, node);
    object->SetGridNode(node);
  }
}

// All queries share one result list, so the results must be used before the next call replaces
// them.
void CMapObjectGrid::CollectNear(std::int32_t x, std::int32_t y, std::int32_t radius, bool others,
                                 bool bases, const CMapObject* skip) {
  results_.Clear();
  VisitNear(x, y, radius, others, bases, skip, ResultAppender(results_));
}

void CMapObjectGrid::CollectAround(const CMapObject* object, std::int32_t radius, bool others,
                                   bool bases) {
  if (object == nullptr) {
    // Clearing keeps the results of an earlier query from being taken for this one's.
    results_.Clear();
    return;
  }
  const MapPoint p = object->GetPosition();
  CollectNear(p.x, p.y, radius, others, bases, object);
}

// ---- frozen contact scans

namespace {

// Rows of the sweep copies: bands of 2,048 map units.
constexpr std::int32_t kSweepBandShift = 11;
constexpr std::int32_t kSweepBands =
    ((CMapObjectGrid::kMaxY - CMapObjectGrid::kMinY) >> kSweepBandShift) + 1;

std::int32_t SweepBandOf(std::int32_t y) {
  // A y outside the map goes to the first or last band instead of being lost. Entries and queries
  // use the same rule, so they still meet. An offset of 5,000 from the lower edge falls in band 2,
  // which covers 4,096 to 6,143.
  return std::clamp((y - CMapObjectGrid::kMinY) >> kSweepBandShift, 0, kSweepBands - 1);
}

}  // namespace

// Measures to the object's position, not its centre, as the sweep does with its copied points.
bool ContactCirclesMeet(MapPoint centre, std::int32_t scanRadius, const CMapObject& object) {
  return CirclesOverlap(centre, scanRadius, object.GetPosition(), object.GetContactRadius());
}

// Copies the linked objects of one kind into a list sorted by band and then by x, with a start
// index for each band. FindInSweep can then read positions and radii without calling the objects.
void CMapObjectGrid::BuildSweep(Sweep& sweep, SweepKind kind) const {
  sweep.entries.clear();
  sweep.maxRadius = 0;
  const std::int32_t tree = kind == SweepKind::kBases ? kBases : kOthers;
  for (const MapObjectLink* link = links_[tree].Head(); link != nullptr; link = link->next) {
    CMapObject* object = link->payload.object;
    if (object == nullptr || link->payload.cell < 0) continue;
    // Units and tribes share one tree, so each kind picks out its own here.
    if (tree == kOthers && object->IsButai() != (kind == SweepKind::kUnits)) continue;
    const std::int32_t radius = object->GetContactRadius();
    sweep.maxRadius = std::max(sweep.maxRadius, radius);
    const MapPoint at = object->GetPosition();
    // The band fills the upper half of the key and x the lower. Flipping the sign bit makes
    // unsigned order match signed order: -1 becomes 0x7FFFFFFF and 0 becomes 0x80000000. Equal
    // keys may end up in either order, which does no harm because FindFrozenContacts sorts its
    // finds again.
    const std::uint64_t sortKey = static_cast<std::uint64_t>(SweepBandOf(at.y)) << 32 |
                                  (static_cast<std::uint32_t>(at.x) ^ 0x80000000u);
    sweep.entries.push_back({sortKey, at, radius, tree,
                             trees_[tree].PlaceOfNode(link->payload.cell), link->payload.listKey,
                             object});
  }
  std::sort(sweep.entries.begin(), sweep.entries.end(),
            [](const SweepEntry& a, const SweepEntry& b) { return a.sortKey < b.sortKey; });
  // points[i] and entries[i] must describe the same object: FindInSweep searches the points and
  // uses the position found as an index into the entries.
  sweep.points.clear();
  sweep.bandStart.assign(kSweepBands + 1, 0);
  for (const SweepEntry& entry : sweep.entries) {
    sweep.points.push_back(entry.at);
    ++sweep.bandStart[(entry.sortKey >> 32) + 1];
  }
  // The counts were stored one slot late, so summing turns them into starts: bands of 2, 0 and 3
  // entries go from 0, 2, 0, 3 to 0, 2, 2, 5. Band b runs from bandStart[b] up to, but not
  // including, bandStart[b + 1].
  for (std::int32_t band = 0; band < kSweepBands; ++band)
    sweep.bandStart[band + 1] += sweep.bandStart[band];
}

// Follows the stored object pointers, so FreezeContacts first compares the change count and calls
// this only when no tribe has been linked or unlinked since the sweep was built.
bool CMapObjectGrid::SweepStillStands(const Sweep& sweep) {
  return std::all_of(sweep.entries.begin(), sweep.entries.end(), [](const SweepEntry& e) {
    return e.object->GetPosition() == e.at && e.object->GetContactRadius() == e.radius;
  });
}

void CMapObjectGrid::FreezeContacts() {
  // With the grid down nothing is frozen, and the old sweeps stay unused.
  frozen_ = IsReady();
  if (!frozen_) return;
  // Bases are copied again only after one enters or leaves the tree, so a base's position and
  // contact radius must hold still in between.
  if (basesAt_ != trees_[kBases].GetChangeCount()) {
    BuildSweep(bases_, SweepKind::kBases);
    basesAt_ = trees_[kBases].GetChangeCount();
  }
  // A tribe's place follows its camp, which it can lose.
  if (tribesAt_ != trees_[kOthers].GetFixedChangeCount() || !SweepStillStands(tribes_)) {
    BuildSweep(tribes_, SweepKind::kTribes);
    tribesAt_ = trees_[kOthers].GetFixedChangeCount();
  }
  // Units are copied at every freeze, since they can move within a node without raising any change
  // count.
  BuildSweep(units_, SweepKind::kUnits);
  // Taken last, these counts stand for the state the three sweeps were copied from.
  frozenAt_[0] = trees_[0].GetChangeCount();
  frozenAt_[1] = trees_[1].GetChangeCount();
}

void CMapObjectGrid::ThawContacts() {
  frozen_ = false;
  // Clearing the entries is enough, because FindInSweep returns early on an empty list and never
  // reaches the old points. The other two sweeps are kept for the next freeze.
  units_.entries.clear();
}

// Compares link changes only; positions and radii are answered as they were copied at the freeze.
bool CMapObjectGrid::SweepHolds() const {
  return frozenAt_[0] == trees_[0].GetChangeCount() && frozenAt_[1] == trees_[1].GetChangeCount();
}

void CMapObjectGrid::FindInSweep(const Sweep& sweep, const CQuadTree::Placement& placed,
                                 MapPoint centre, std::int32_t scanRadius, const CMapObject* skip) {
  if (sweep.entries.empty()) return;
  // Every object whose contact circle overlaps the scan circle stands within reach of the
  // centre on both axes.
  const std::int64_t reach = std::int64_t{scanRadius} + sweep.maxRadius;
  // Limited to 32 bits because SweepBandOf takes a 32-bit y. The reach uses the largest contact
  // radius in the sweep, so a wide object is not missed: scan radius 50 and largest radius 30
  // search 80 units each way.
  const auto lowY = static_cast<std::int32_t>(std::max<std::int64_t>(centre.y - reach, INT32_MIN));
  const auto highY = static_cast<std::int32_t>(std::min<std::int64_t>(centre.y + reach, INT32_MAX));
  const std::int64_t lowX = centre.x - reach;
  const std::int64_t highX = centre.x + reach;
  const std::int32_t queryLevel = trees_[kOthers].PlaceOfNode(placed.node).level;
  const std::int32_t levels = trees_[kOthers].GetLevels();
  for (std::int32_t band = SweepBandOf(lowY); band <= SweepBandOf(highY); ++band) {
    const auto begin = sweep.points.begin() + sweep.bandStart[band];
    const auto end = sweep.points.begin() + sweep.bandStart[band + 1];
    // The binary search needs x ascending within the band, which the sort key provides; the loop
    // can then stop at the first x beyond the reach.
    for (auto it = std::lower_bound(begin, end, lowX,
                                    [](const MapPoint&p, std::int64_t x) { return p.x < x; });
         it != end && it->x <= highX; ++it) {
      // Bands are much coarser than most reaches, so y still has to be tested point by point.
      if (it->y < lowY || it->y > highY) continue;
      const SweepEntry& e = sweep.entries[static_cast<std::size_t>(it - sweep.points.begin())];
      // The circle test alone would accept objects in nodes the tree walk does not visit. The span
      // lies inside the query's node, so an entry that meets it sits in that node, below it or in
      // one of its ancestors.
      if (e.object == skip || !CirclesOverlap(centre, scanRadius, e.at, e.radius) ||
          !trees_[e.tree].NodeMeets(e.place, placed.span)) {
        continue;
      }
      // The walk: the trees in turn; in a tree the query's node and the nodes below it in
      // depth-first order, then its ancestors from the parent up; in a node its list order.
      const bool ancestor = e.place.level < queryLevel;
      const auto node =
          static_cast<std::uint64_t>(ancestor ? levels - e.place.level : e.place.preorder);
      constexpr std::uint64_t kListMask = (std::uint64_t{1} << 40) - 1;
      // From the top the key holds the tree, the ancestor flag, the node from bit 40 and the list
      // key in the low 40 bits. The list key is subtracted from the mask because lists run from
      // the highest key down. The node number must stay below 2^21 or it would spill into the
      // ancestor flag.
      const std::uint64_t key = static_cast<std::uint64_t>(e.tree) << 62 |
                                static_cast<std::uint64_t>(ancestor) << 61 | node << 40 |
                                (kListMask - static_cast<std::uint64_t>(e.linkKey));
      found_.emplace_back(key, e.object);
    }
  }
}

// Two shapes are involved: the square around at decides which nodes count, and the circle around
// centre decides which objects touch. The finds stay in found_ until the next call clears it.
void CMapObjectGrid::FindFrozenContacts(MapPoint at, std::int32_t radius, MapPoint centre,
                                        std::int32_t scanRadius, const CMapObject* skip) {
  found_.clear();
  const CQuadTree::Placement placed = PlaceScan(at, radius);
  // The order of the sweeps does not matter, since the keys sorted below restore the order of the
  // walk.
  for (const Sweep* sweep : {&units_, &tribes_, &bases_})
    FindInSweep(*sweep, placed, centre, scanRadius, skip);
  std::sort(found_.begin(), found_.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
}

// A placement depends only on the query and the tree's shape, not on the objects, so it stays
// valid while they move. Each slot keeps one query, and a different query with the same hash
// replaces it.
CQuadTree::Placement CMapObjectGrid::PlaceScan(MapPoint at, std::int32_t radius) {
  if (keptPlacements_.empty()) keptPlacements_.resize(kKeptPlacements);
  // The unsigned casts let negative coordinates multiply with defined wrap-around.
  const std::uint32_t hash = (static_cast<std::uint32_t>(at.x) * 73856093u) ^
                             (static_cast<std::uint32_t>(at.y) * 19349663u) ^
                             (static_cast<std::uint32_t>(radius) * 83492791u);
  KeptPlacement& kept = keptPlacements_[hash % kKeptPlacements];
  // Different queries can share a slot, so the full position and radius are compared, not just the
  // hash.
  if (!kept.held || kept.radius != radius || !(kept.at == at))
    kept = {true, at, radius, PlaceNear(at.x, at.y, radius)};
  return kept.placed;
}

CMapObjectGrid& GetMapObjectGrid() {
  // Built on the first call and shared by all callers; it holds no pools or trees until Init
  // succeeds.
  static CMapObjectGrid grid;
  return grid;
}
