// CMapObjectGrid: the two quad trees of map objects, their link pools and the result list.
#include "game/world/map/map_object_grid.h"

#include "game/core/bucketed_node_pool.h"
#include "game/world/map/map_object.h"

#include <algorithm>

namespace {

// Gives a block taken with TakeZeroedManagerBlock back and nulls the pointer.
template <class E>
void FreeGridBlock(obgl::IMemoryAllocator* allocator, E*& block) {
  if (block != nullptr && allocator != nullptr) allocator->Free(block);
  block = nullptr;
}

// Deepest-level column or row of a coordinate already clamped into the bounds.
std::uint32_t GridCellIndex(float v, float origin, float cellSize) {
  const float index = (v - origin) / cellSize;
  return index > 0 ? static_cast<std::uint32_t>(index) : 0u;
}

}  // namespace

// ---- link pool

bool CMapObjectLinkPool::Init(std::int32_t capacity, obgl::IMemoryAllocator* allocator) {
  Release();
  if (capacity <= 0 || allocator == nullptr) return false;
  allocator_ = allocator;
  links_ = TakeZeroedManagerBlock<MapObjectLink>(allocator, static_cast<std::uint32_t>(capacity));
  if (links_ == nullptr) return false;
  capacity_ = capacity;
  for (std::int32_t i = 0; i < capacity; ++i) {
    links_[i].cell = -1;
    links_[i].poolNext = i + 1 < capacity ? &links_[i + 1] : nullptr;
  }
  freeHead_ = links_;
  return true;
}

void CMapObjectLinkPool::Release() {
  FreeGridBlock(allocator_, links_);
  allocator_ = nullptr;
  usedHead_ = usedTail_ = freeHead_ = nullptr;
  used_ = capacity_ = 0;
}

MapObjectLink* CMapObjectLinkPool::Take(CMapObject* object) {
  MapObjectLink* link = freeHead_;
  if (link == nullptr) return nullptr;
  freeHead_ = link->poolNext;
  *link = MapObjectLink{object, -1, nullptr, nullptr, nullptr, usedTail_};
  if (usedTail_ != nullptr) {
    usedTail_->poolNext = link;
  } else {
    usedHead_ = link;
  }
  usedTail_ = link;
  ++used_;
  return link;
}

void CMapObjectLinkPool::Give(MapObjectLink* link) {
  if (link->poolPrev != nullptr) {
    link->poolPrev->poolNext = link->poolNext;
  } else {
    usedHead_ = link->poolNext;
  }
  if (link->poolNext != nullptr) {
    link->poolNext->poolPrev = link->poolPrev;
  } else {
    usedTail_ = link->poolPrev;
  }
  *link = MapObjectLink{nullptr, -1, nullptr, nullptr, freeHead_, nullptr};
  freeHead_ = link;
  --used_;
}

MapObjectLink* CMapObjectLinkPool::Find(const CMapObject* object) const {
  for (MapObjectLink* link = usedHead_; link != nullptr; link = link->poolNext) {
    if (link->object == object) return link;
  }
  return nullptr;
}

// ---- result list

bool CMapObjectResultList::Init(std::int32_t capacity, obgl::IMemoryAllocator* allocator) {
  Release();
  if (capacity <= 0 || allocator == nullptr) return false;
  allocator_ = allocator;
  entries_ =
      TakeZeroedManagerBlock<MapObjectResult>(allocator, static_cast<std::uint32_t>(capacity));
  if (entries_ == nullptr) return false;
  capacity_ = capacity;
  for (std::int32_t i = 0; i + 1 < capacity; ++i) entries_[i].next = &entries_[i + 1];
  freeHead_ = entries_;
  return true;
}

void CMapObjectResultList::Release() {
  FreeGridBlock(allocator_, entries_);
  allocator_ = nullptr;
  head_ = tail_ = freeHead_ = nullptr;
  count_ = capacity_ = 0;
}

void CMapObjectResultList::Clear() {
  if (head_ == nullptr) return;
  tail_->next = freeHead_;
  freeHead_ = head_;
  head_ = tail_ = nullptr;
  count_ = 0;
}

bool CMapObjectResultList::Append(CMapObject* object) {
  MapObjectResult* entry = freeHead_;
  if (entry == nullptr) return false;
  freeHead_ = entry->next;
  *entry = MapObjectResult{object, nullptr, tail_};
  if (tail_ != nullptr) {
    tail_->next = entry;
  } else {
    head_ = entry;
  }
  tail_ = entry;
  ++count_;
  return true;
}

// ---- quad tree

bool CQuadTree::Init(std::int32_t levels, float minX, float minY, float maxX, float maxY,
                     obgl::IMemoryAllocator* allocator) {
  Release();
  if (levels < 1 || levels > kMaxLevels || !(maxX > minX) || !(maxY > minY) ||
      allocator == nullptr) {
    return false;
  }
  for (std::int32_t k = 0; k < kMaxLevels + 2; ++k) levelSize_[k] = 1 << (2 * k);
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
  return true;
}

void CQuadTree::Release() {
  FreeGridBlock(allocator_, cells_);
  allocator_ = nullptr;
  nodeCount_ = levels_ = count_ = 0;
  width_ = height_ = minX_ = minY_ = maxX_ = maxY_ = cellWidth_ = cellHeight_ = 0;
}

std::uint32_t CQuadTree::CellCode(std::uint32_t cx, std::uint32_t cy) const {
  const std::uint32_t last = (1u << levels_) - 1;
  const std::uint32_t x = std::min(cx & 0xFFFFu, last);
  const std::uint32_t y = std::min(cy & 0xFFFFu, last);
  std::uint32_t code = 0;
  for (std::int32_t bit = 0; bit < levels_; ++bit) {
    code |= ((x >> bit) & 1u) << (2 * bit);
    code |= ((y >> bit) & 1u) << (2 * bit + 1);
  }
  return code;
}

std::uint32_t CQuadTree::CodeOfPoint(float x, float y) const {
  const float cx = std::clamp(x, minX_, maxX_);
  const float cy = std::clamp(y, minY_, maxY_);
  return CellCode(GridCellIndex(cx, minX_, cellWidth_), GridCellIndex(cy, minY_, cellHeight_));
}

std::int32_t CQuadTree::NodeOfRect(float xa, float ya, float xb, float yb) const {
  if (nodeCount_ == 0) return 0;
  const std::uint32_t lower = CodeOfPoint(std::min(xa, xb), std::min(ya, yb));
  const std::uint32_t upper = CodeOfPoint(std::max(xa, xb), std::max(ya, yb));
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
  return node < nodeCount_ ? static_cast<std::int32_t>(node) : 0;
}

void CQuadTree::AddToSubtreeCounts(std::int32_t node, std::int32_t delta) {
  for (;;) {
    cells_[node].subtreeCount += delta;
    if (node == 0) return;
    node = (node - 1) / 4;
  }
}

void CQuadTree::PushFront(MapObjectLink* link, std::int32_t node) {
  MapObjectLink*& head = cells_[node].head;
  link->cell = node;
  link->cellPrev = nullptr;
  link->cellNext = head;
  if (head != nullptr) head->cellPrev = link;
  head = link;
  AddToSubtreeCounts(node, 1);
  ++count_;
}

void CQuadTree::Unlink(MapObjectLink* link) {
  if (link->cell < 0 || link->cell >= nodeCount_) return;
  if (link->cellPrev != nullptr) {
    link->cellPrev->cellNext = link->cellNext;
  } else {
    cells_[link->cell].head = link->cellNext;
  }
  if (link->cellNext != nullptr) link->cellNext->cellPrev = link->cellPrev;
  AddToSubtreeCounts(link->cell, -1);
  link->cell = -1;
  link->cellPrev = link->cellNext = nullptr;
  --count_;
}

void CQuadTree::CollectNode(std::int32_t node, CMapObjectResultList& out,
                            const CMapObject* skip) const {
  if (node < 0 || node >= nodeCount_) return;
  for (const MapObjectLink* link = cells_[node].head; link != nullptr; link = link->cellNext) {
    if (link->object != skip && !out.Append(link->object)) return;
  }
}

void CQuadTree::CollectDescendants(std::int32_t node, CMapObjectResultList& out,
                                   const CMapObject* skip) const {
  if (node < 0 || 4 * node + 1 >= nodeCount_) return;
  for (std::int32_t child = 4 * node + 1; child <= 4 * node + 4; ++child) {
    if (cells_[child].subtreeCount == 0) continue;
    CollectNode(child, out, skip);
    CollectDescendants(child, out, skip);
  }
}

void CQuadTree::CollectAncestors(std::int32_t node, CMapObjectResultList& out,
                                 const CMapObject* skip) const {
  if (node >= nodeCount_) return;
  while (node > 0) {
    node = (node - 1) / 4;
    CollectNode(node, out, skip);
  }
}

void CQuadTree::CollectRelated(std::int32_t node, CMapObjectResultList& out,
                               const CMapObject* skip) const {
  if (node < 0 || node >= nodeCount_) return;
  if (cells_[node].subtreeCount > 0) {
    CollectNode(node, out, skip);
    CollectDescendants(node, out, skip);
  }
  CollectAncestors(node, out, skip);
}

// ---- grid

bool CMapObjectGrid::Init(obgl::IMemoryAllocator* allocator) {
  refused_ = 0;
  if (!results_.Init(kResultCapacity, allocator)) return false;
  if (!links_[kOthers].Init(kOtherCapacity, allocator)) return false;
  if (!links_[kBases].Init(kBaseCapacity, allocator)) return false;
  for (CQuadTree& tree : trees_) {
    if (!tree.Init(kLevels, static_cast<float>(kMinX), static_cast<float>(kMinY),
                   static_cast<float>(kMaxX), static_cast<float>(kMaxY), allocator)) {
      return false;
    }
  }
  return true;
}

void CMapObjectGrid::Release() {
  for (CQuadTree& tree : trees_) tree.Release();
  for (CMapObjectLinkPool& pool : links_) pool.Release();
  results_.Release();
}

std::int32_t CMapObjectGrid::IndexOf(const CMapObject* object) {
  return object->IsKyoten() ? kBases : kOthers;
}

std::int32_t CMapObjectGrid::NodeOf(const CMapObject* object) const {
  const MapBounds r = object->GetGridRect(object->GetGridHalfSize());
  return trees_[IndexOf(object)].NodeOfRect(static_cast<float>(r.left), static_cast<float>(r.top),
                                            static_cast<float>(r.right),
                                            static_cast<float>(r.bottom));
}

bool CMapObjectGrid::Insert(CMapObject* object) {
  if (object == nullptr || !IsReady()) return false;
  const std::int32_t index = IndexOf(object);
  // A second link would outlive the object's removal and point at it after it is gone.
  if (links_[index].Find(object) != nullptr) return false;
  MapObjectLink* link = links_[index].Take(object);
  if (link == nullptr) {
    ++refused_;
    return false;
  }
  const std::int32_t node = NodeOf(object);
  trees_[index].PushFront(link, node);
  object->SetGridNode(node);
  return true;
}

void CMapObjectGrid::Remove(CMapObject* object) {
  if (object == nullptr) return;
  const std::int32_t index = IndexOf(object);
  MapObjectLink* link = links_[index].Find(object);
  if (link == nullptr) return;
  trees_[index].Unlink(link);
  links_[index].Give(link);
}

void CMapObjectGrid::ReindexMoved() {
  CQuadTree& tree = trees_[kOthers];
  for (MapObjectLink* link = links_[kOthers].UsedHead(); link != nullptr; link = link->poolNext) {
    CMapObject* object = link->object;
    const std::int32_t node = NodeOf(object);
    if (node == object->GetGridNode() && node == link->cell) continue;
    tree.Unlink(link);
    tree.PushFront(link, node);
    object->SetGridNode(node);
  }
}

void CMapObjectGrid::CollectNear(std::int32_t x, std::int32_t y, std::int32_t radius, bool others,
                                 bool bases, const CMapObject* skip) {
  results_.Clear();
  const float x0 = static_cast<float>(x) - static_cast<float>(radius);
  const float y0 = static_cast<float>(y) - static_cast<float>(radius);
  const float x1 = static_cast<float>(x) + static_cast<float>(radius);
  const float y1 = static_cast<float>(y) + static_cast<float>(radius);
  const bool wanted[2] = {others, bases};
  for (std::int32_t i = 0; i < 2; ++i) {
    if (!wanted[i]) continue;
    trees_[i].CollectRelated(trees_[i].NodeOfRect(x0, y0, x1, y1), results_, skip);
  }
}

void CMapObjectGrid::CollectAround(const CMapObject* object, std::int32_t radius, bool others,
                                   bool bases) {
  if (object == nullptr) {
    results_.Clear();
    return;
  }
  const MapPoint p = object->GetPosition();
  CollectNear(p.x, p.y, radius, others, bases, object);
}

CMapObjectGrid& GetMapObjectGrid() {
  static CMapObjectGrid grid;
  return grid;
}
