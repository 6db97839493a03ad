// CGraphSearch: best-first search with a (cost, insertion order) heap.
#include "game/army/graph_search.h"

#include <algorithm>

namespace {

// The heap's order: least cost first, then the earliest insertion.
struct GraphHeapLater {
  template <class Entry>
  bool operator()(const Entry& a, const Entry& b) const {
    return a.cost != b.cost ? a.cost > b.cost : a.stamp > b.stamp;
  }
};

}  // namespace

bool CGraphSearch::Allocate(std::int32_t nodeCount, std::int32_t touchedCapacity, CRoutePool* pool,
                            std::int32_t routeCells, std::int32_t routeIds) {
  if (nodeCount < 0 || touchedCapacity < 0 || pool == nullptr) return false;
  nodes_.assign(Idx(nodeCount), NodeRecord{});
  touchedCapacity_ = Idx(touchedCapacity);
  touched_.clear();
  touched_.reserve(touchedCapacity_);
  touchedOverflow_ = true;
  heap_.clear();
  heap_.reserve(Idx(nodeCount) * 2 + 16);
  path_.reserve(Idx(nodeCount));
  pool_ = pool;
  pool_->Allocate(routeCells, routeIds);
  return true;
}

void CGraphSearch::Free() {
  nodes_.clear();
  nodes_.shrink_to_fit();
  touched_.clear();
  heap_.clear();
  if (pool_ != nullptr) pool_->Free();
}

void CGraphSearch::AddFlags(std::int32_t node, std::int32_t flags) {
  NodeRecord& record = nodes_[Idx(node)];
  if (record.flags == 0) {
    if (touched_.size() < touchedCapacity_)
      touched_.push_back(node);
    else
      touchedOverflow_ = true;
  }
  record.flags |= flags;
}

void CGraphSearch::ClearRecords() {
  if (touchedCapacity_ > 0 && !touchedOverflow_) {
    for (const std::int32_t node : touched_) nodes_[Idx(node)] = NodeRecord{};
  } else {
    std::fill(nodes_.begin(), nodes_.end(), NodeRecord{});
  }
  touched_.clear();
  touchedOverflow_ = false;
  heap_.clear();
  nextStamp_ = 0;
}

void CGraphSearch::Reset() {
  ClearRecords();
  MarkAvoided();
  MarkAllowed();
}

void CGraphSearch::Insert(std::int32_t node) {
  NodeRecord& record = nodes_[Idx(node)];
  record.stamp = nextStamp_++;
  heap_.push_back({record.cost, record.stamp, node});
  std::push_heap(heap_.begin(), heap_.end(), GraphHeapLater{});
}

void CGraphSearch::OpenStart(std::int32_t start) {
  AddFlags(start, kOpened);
  NodeRecord& record = nodes_[Idx(start)];
  record.cost = 0;
  record.parent = -1;
  Insert(start);
}

std::int32_t CGraphSearch::PopCheapest() {
  while (!heap_.empty()) {
    std::pop_heap(heap_.begin(), heap_.end(), GraphHeapLater{});
    const HeapEntry entry = heap_.back();
    heap_.pop_back();
    const NodeRecord& record = nodes_[Idx(entry.node)];
    // An entry left behind by a later insertion, or a node taken already, is skipped.
    if (entry.stamp != record.stamp || (record.flags & kClosed) != 0) continue;
    return entry.node;
  }
  return -1;
}

void CGraphSearch::Relax(std::int32_t current, std::int32_t candidate, std::int32_t tag) {
  const std::uint64_t sum =
      std::uint64_t{nodes_[Idx(current)].cost} + StepCost(current, candidate, tag);
  const auto cost = static_cast<std::uint32_t>(std::min<std::uint64_t>(sum, kMaxCost));
  NodeRecord& record = nodes_[Idx(candidate)];
  if ((record.flags & (kOpened | kClosed)) == 0) {
    AddFlags(candidate, kOpened);
    record.cost = cost;
    record.parent = current;
    Insert(candidate);
    return;
  }
  if (cost >= record.cost) return;
  record.cost = cost;
  record.parent = current;
  // A closed node that improves is opened again and expanded once more.
  record.flags = (record.flags & ~kClosed) | kOpened;
  Insert(candidate);
}

RouteCost CGraphSearch::Search(std::int32_t start, std::int32_t goal, CRoute& route, bool append) {
  const std::int32_t count = NodeCount();
  if (start < 0 || goal < 0 || start >= count || goal >= count) return kNoRoute;
  Reset();
  OpenStart(start);
  for (;;) {
    const std::int32_t current = PopCheapest();
    if (current < 0) return kNoRoute;
    if (current == goal) break;
    AddFlags(current, kClosed);
    nodes_[Idx(current)].flags &= ~kOpened;
    Expand(current, goal);
  }
  WriteRoute(start, goal, route, append);
  return nodes_[Idx(goal)].cost;
}

void CGraphSearch::WriteRoute(std::int32_t start, std::int32_t goal, CRoute& route, bool append) {
  if (!append) route.Clear();
  if (!route.EnsureId()) return;
  path_.clear();
  for (std::int32_t node = goal; node >= 0; node = nodes_[Idx(node)].parent) {
    path_.push_back(node);
    if (node == start) break;
  }
  if (!append) {
    for (const std::int32_t node : path_) route.PushFront(ElementOf(node));
    return;
  }
  for (auto it = path_.rbegin(); it != path_.rend(); ++it) route.Append(ElementOf(*it));
}
