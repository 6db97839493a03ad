// CGraphSearch: the best-first search engine under every route. One node record per graph
// node (flags, cost, parent). The open list hands out nodes by (cost, insertion order):
// among equal costs the node inserted first comes out first, and a node whose cost
// improves is inserted again (its older entry is skipped when it surfaces). As no step
// cost is negative, no node enters the list below the cost last taken out, so the list is
// a radix queue: a bucket > 0 holds the entries whose cost first differs from that last
// cost at a given byte with a given value, bucket 0 those equal to it in insertion order.
// Equal costs always share a bucket and a bucket keeps its insertion order when it is
// spread over the lower ones, so the order is exactly that of a (cost, insertion order)
// heap.
//
// Each record carries the number of the search that last wrote it: a record of an older
// search reads as cleared, so a new search clears nothing, and the queue empties only the
// buckets it filled.
//
// A concrete search says how a node expands (Expand, which relaxes admissible neighbours
// through Relax with the cost of each step) and which nodes it marks avoided or allowed
// before each search. The result is written into a pooled route (route_pool.h).
#pragma once

#include "game/army/route_pool.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

// A route cost: 0..0xFFFFFFFF, or kNoRoute when the goal cannot be reached.
using RouteCost = std::int64_t;
inline constexpr RouteCost kNoRoute = -1;

class CGraphSearch {
 public:
  // Node flag bits, cleared for every search.
  static constexpr std::int32_t kOpened = 0x1;
  static constexpr std::int32_t kClosed = 0x2;
  static constexpr std::int32_t kAvoided = 0x4;
  static constexpr std::int32_t kHostileOccupant = 0x8;
  static constexpr std::int32_t kOccupantsClear = 0x10;
  static constexpr std::int32_t kHostileObject = 0x20;
  static constexpr std::int32_t kAllowed = 0x40;
  static constexpr std::uint32_t kMaxCost = 0xFFFFFFFFu;

  CGraphSearch() { std::fill(std::begin(bucketLeast_), std::end(bucketLeast_), kMaxCost); }
  virtual ~CGraphSearch() = default;
  CGraphSearch(const CGraphSearch&) = delete;
  CGraphSearch& operator=(const CGraphSearch&) = delete;

  // Sizes the node records for nodeCount nodes and the instance's route pool. False for a
  // negative count.
  bool Allocate(std::int32_t nodeCount, CRoutePool* pool, std::int32_t routeCells,
                std::int32_t routeIds);
  // Frees the records and the pool.
  void Free();
  std::int32_t NodeCount() const { return static_cast<std::int32_t>(nodes_.size()); }
  // The pool the routes of this search live in (null before Allocate).
  CRoutePool* Pool() const { return pool_; }

  // One search from node start to node goal; the path (start and goal included) goes into
  // route, cleared first unless append, else added after the route's former last element.
  // The goal's cost, or kNoRoute with the route untouched. An exhausted pool stores no
  // path but the cost is still returned.
  RouteCost Search(std::int32_t start, std::int32_t goal, CRoute& route, bool append);
  // Clears the node records for a new search, then marks avoided and allowed nodes.
  void Reset();

  std::int32_t FlagsOf(std::int32_t node) const {
    const NodeRecord& record = nodes_[Idx(node)];
    return record.search == search_ ? record.flags : 0;
  }
  std::uint32_t CostOf(std::int32_t node) const {
    const NodeRecord& record = nodes_[Idx(node)];
    return record.search == search_ ? record.cost : 0;
  }
  std::int32_t ParentOf(std::int32_t node) const {
    const NodeRecord& record = nodes_[Idx(node)];
    return record.search == search_ ? record.parent : -1;
  }

 protected:
  // Relaxes every admissible neighbour of the current node towards goal.
  virtual void Expand(std::int32_t current, std::int32_t goal) = 0;
  virtual void MarkAvoided() {}
  virtual void MarkAllowed() {}
  // The element a node stands for, written into routes.
  virtual void* ElementOf(std::int32_t node) const = 0;

  // Sets flag bits on a node.
  void AddFlags(std::int32_t node, std::int32_t flags) { Touch(node).flags |= flags; }
  // Opens the start of a search: cost 0, no parent.
  void OpenStart(std::int32_t start);
  // The open node of least cost (the earliest inserted among equal costs), closed by the
  // caller; -1 when the open list is empty.
  std::int32_t PopCheapest();
  // Reaches candidate from current at the given step cost: a node reached first is opened
  // with the sum (held at kMaxCost) and current as parent; a node reached again takes a
  // strictly smaller sum and is opened again, also when it was closed.
  void Relax(std::int32_t current, std::int32_t candidate, std::uint32_t step) {
    RelaxTouched(Touch(candidate), current, candidate,
                 CostAfterStep(nodes_[Idx(current)].cost, step));
  }

  struct NodeRecord {
    std::uint32_t search = 0;  // the search that wrote the record last
    std::int32_t flags = 0;
    std::uint32_t cost = 0;
    std::int32_t parent = -1;
  };
  // The node's record, cleared first when an older search wrote it. An expansion reads a
  // candidate's flags and relaxes it through one touch.
  NodeRecord& Touch(std::int32_t node) {
    NodeRecord& record = nodes_[Idx(node)];
    if (record.search != search_) record = NodeRecord{search_, 0, 0, -1};
    return record;
  }
  // The record of a node the search has touched already (the node being expanded).
  const NodeRecord& Touched(std::int32_t node) const { return nodes_[Idx(node)]; }
  // The cost of a step taken from base, held at kMaxCost.
  static std::uint32_t CostAfterStep(std::uint32_t base, std::uint32_t step) {
    const std::uint64_t sum = std::uint64_t{base} + step;
    return sum < kMaxCost ? static_cast<std::uint32_t>(sum) : kMaxCost;
  }
  // Relax for a candidate whose record is touched and whose new cost is known.
  void RelaxTouched(NodeRecord& record, std::int32_t current, std::int32_t candidate,
                    std::uint32_t cost) {
    if ((record.flags & (kOpened | kClosed)) != 0) {
      if (cost >= record.cost) return;
      record.flags &= ~kClosed;
    }
    record.flags |= kOpened;
    record.cost = cost;
    record.parent = current;
    Insert(candidate, cost);
  }
  // Starts a new search: every record reads as cleared, the open list is emptied.
  void ClearRecords();
  // The path the last search found from start to goal, goal first.
  void PathOf(std::int32_t start, std::int32_t goal, std::vector<std::int32_t>& out) const;
  // Writes a path (goal first) into the route as a search writes the path it found.
  void WritePath(const std::vector<std::int32_t>& path, CRoute& route, bool append);

 private:
  struct QueueEntry {
    std::uint32_t cost;
    std::int32_t node;
  };
  // The queue's radix is 256: bucket 0 holds the costs equal to the last cost taken out,
  // bucket 1 + 256 * k + d those whose highest byte differing from it is byte k, of value
  // d. Bucket order is cost order, and an entry moves at most once per byte (the costs of
  // one search mostly span two or three bytes, so entries move about twice).
  static constexpr std::size_t kDigitBits = 8;
  static constexpr std::size_t kDigitValues = std::size_t{1} << kDigitBits;
  static constexpr std::size_t kBuckets = 1 + 32 / kDigitBits * kDigitValues;
  static constexpr std::size_t kFilledWords = (kBuckets + 63) / 64;
  static std::size_t Idx(std::int32_t i) { return static_cast<std::size_t>(i); }
  void ClearQueue();
  void WriteRoute(std::int32_t start, std::int32_t goal, CRoute& route, bool append);

  std::vector<NodeRecord> nodes_;
  std::uint32_t search_ = 1;
  // The bucket of a cost relative to the last cost taken out.
  std::size_t BucketOf(std::uint32_t cost) const {
    const std::uint32_t differ = cost ^ lastCost_;
    if (differ == 0) return 0;
    const auto shift =
        static_cast<std::size_t>(31 - std::countl_zero(differ)) / kDigitBits * kDigitBits;
    return 1 + shift / kDigitBits * kDigitValues + ((cost >> shift) & (kDigitValues - 1));
  }
  void Insert(std::int32_t node, std::uint32_t cost) {
    const std::size_t b = BucketOf(cost);
    buckets_[b].push_back({cost, node});
    bucketLeast_[b] = std::min(bucketLeast_[b], cost);
    filled_[b / 64] |= std::uint64_t{1} << (b % 64);
  }
  std::vector<QueueEntry> buckets_[kBuckets];
  std::uint64_t filled_[kFilledWords] = {};  // bit b: bucket b holds entries (bucket 0: may hold)
  // The least cost in each bucket (kMaxCost: empty).
  std::uint32_t bucketLeast_[kBuckets] = {};
  std::size_t firstUnread_ = 0;  // the next entry of bucket 0
  std::uint32_t lastCost_ = 0;
  std::vector<std::int32_t> path_;
  CRoutePool* pool_ = nullptr;
};
