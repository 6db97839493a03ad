// CGraphSearch: best-first search with a (cost, insertion order) radix queue.
#include "game/army/graph_search.h"

#include <algorithm>
#include <iterator>

bool CGraphSearch::Allocate(std::int32_t nodeCount, CRoutePool* pool, std::int32_t routeCells,
                            std::int32_t routeIds) {
  if (nodeCount < 0 || pool == nullptr) return false;
  nodes_.assign(Idx(nodeCount), NodeRecord{});
  search_ = 1;
  ClearQueue();
  path_.reserve(Idx(nodeCount));
  pool_ = pool;
  pool_->Allocate(routeCells, routeIds);
  return true;
}

void CGraphSearch::Free() {
  nodes_.clear();
  nodes_.shrink_to_fit();
  ClearQueue();
  if (pool_ != nullptr) pool_->Free();
}

void CGraphSearch::ClearRecords() {
  // After 2^32 searches the numbers come round again: then the records are really cleared.
  if (++search_ == 0) {
    std::fill(nodes_.begin(), nodes_.end(), NodeRecord{});
    search_ = 1;
  }
  ClearQueue();
}

void CGraphSearch::ClearQueue() {
  // Only the buckets marked as holding entries hold any, or a least cost.
  for (std::size_t word = 0; word < kFilledWords; ++word) {
    for (std::uint64_t bits = filled_[word]; bits != 0; bits &= bits - 1) {
      const std::size_t b = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
      buckets_[b].clear();
      bucketLeast_[b] = kMaxCost;
    }
    filled_[word] = 0;
  }
  buckets_[0].clear();
  bucketLeast_[0] = kMaxCost;
  firstUnread_ = 0;
  lastCost_ = 0;
}

void CGraphSearch::Reset() {
  ClearRecords();
  MarkAvoided();
  MarkAllowed();
}

void CGraphSearch::OpenStart(std::int32_t start) {
  NodeRecord& record = Touch(start);
  record.flags |= kOpened;
  record.cost = 0;
  record.parent = -1;
  Insert(start, 0);
}

std::int32_t CGraphSearch::PopCheapest() {
  std::vector<QueueEntry>& equal = buckets_[0];
  for (;;) {
    while (firstUnread_ < equal.size()) {
      const QueueEntry entry = equal[firstUnread_++];
      const NodeRecord& record = nodes_[Idx(entry.node)];
      // Each insertion lowers the node's cost, so an entry whose cost is not the node's is
      // one left behind by a later insertion; a closed node is taken already.
      if (entry.cost == record.cost && (record.flags & kClosed) == 0) return entry.node;
    }
    // Bucket 0 is used up: the first bucket that holds entries is spread over the lower
    // ones around its least cost. Entries left behind are dropped on the way, as they
    // would be skipped when they surface.
    equal.clear();
    firstUnread_ = 0;
    filled_[0] &= ~std::uint64_t{1};
    std::size_t word = 0;
    while (word < kFilledWords && filled_[word] == 0) ++word;
    if (word == kFilledWords) return -1;
    const std::size_t b = word * 64 + static_cast<std::size_t>(std::countr_zero(filled_[word]));
    std::vector<QueueEntry>& spread = buckets_[b];
    filled_[word] &= ~(std::uint64_t{1} << (b % 64));
    lastCost_ = bucketLeast_[b];
    bucketLeast_[b] = kMaxCost;
    if (spread.size() == 1) {
      // A lone entry is the cheapest: it is taken without the move through bucket 0.
      const QueueEntry entry = spread.front();
      spread.clear();
      const NodeRecord& record = nodes_[Idx(entry.node)];
      if (entry.cost == record.cost && (record.flags & kClosed) == 0) return entry.node;
      continue;
    }
    for (const QueueEntry& entry : spread) {
      const NodeRecord& record = nodes_[Idx(entry.node)];
      if (entry.cost == record.cost && (record.flags & kClosed) == 0)
        Insert(entry.node, entry.cost);
    }
    spread.clear();
  }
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
    NodeRecord& record = nodes_[Idx(current)];
    record.flags = (record.flags | kClosed) & ~kOpened;
    Expand(current, goal);
  }
  WriteRoute(start, goal, route, append);
  return nodes_[Idx(goal)].cost;
}

void CGraphSearch::PathOf(std::int32_t start, std::int32_t goal,
                          std::vector<std::int32_t>& out) const {
  out.clear();
  for (std::int32_t node = goal; node >= 0; node = nodes_[Idx(node)].parent) {
    out.push_back(node);
    if (node == start) break;
  }
}

void CGraphSearch::WritePath(const std::vector<std::int32_t>& path, CRoute& route, bool append) {
  if (!append) route.Clear();
  if (!route.EnsureId()) return;
  if (!append) {
    for (const std::int32_t node : path) route.PushFront(ElementOf(node));
    return;
  }
  for (auto it = path.rbegin(); it != path.rend(); ++it) route.Append(ElementOf(*it));
}

void CGraphSearch::WriteRoute(std::int32_t start, std::int32_t goal, CRoute& route, bool append) {
  PathOf(start, goal, path_);
  WritePath(path_, route, append);
}
