// CGraphSearch: the best-first search engine under every route. One node record per graph
// node (flags, cost, parent); the open list is a binary heap keyed on (cost, insertion
// order), so that among equal costs the node inserted first comes out first, and a node
// whose cost improves is inserted again (its older heap entry is skipped when it surfaces).
// Only the records of the previous search are cleared at the start of a search, unless
// that search touched more of them than the touched list holds.
//
// A concrete search says how a node expands (Expand, which relaxes admissible neighbours
// through Relax), what a step costs, and which nodes it marks avoided or allowed before
// each search. The result is written into a pooled route (route_pool.h).
#pragma once

#include "game/army/route_pool.h"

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

  CGraphSearch() = default;
  virtual ~CGraphSearch() = default;
  CGraphSearch(const CGraphSearch&) = delete;
  CGraphSearch& operator=(const CGraphSearch&) = delete;

  // Sizes the node records for nodeCount nodes and the touched list (0: every reset clears
  // all records), and sizes the instance's route pool. False for a negative count.
  bool Allocate(std::int32_t nodeCount, std::int32_t touchedCapacity, CRoutePool* pool,
                std::int32_t routeCells, std::int32_t routeIds);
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

  std::int32_t FlagsOf(std::int32_t node) const { return nodes_[Idx(node)].flags; }
  std::uint32_t CostOf(std::int32_t node) const { return nodes_[Idx(node)].cost; }
  std::int32_t ParentOf(std::int32_t node) const { return nodes_[Idx(node)].parent; }

 protected:
  // Relaxes every admissible neighbour of the current node towards goal.
  virtual void Expand(std::int32_t current, std::int32_t goal) = 0;
  virtual std::uint32_t StepCost(std::int32_t current, std::int32_t candidate,
                                 std::int32_t tag) = 0;
  virtual void MarkAvoided() {}
  virtual void MarkAllowed() {}
  // The element a node stands for, written into routes.
  virtual void* ElementOf(std::int32_t node) const = 0;

  // Sets flag bits on a node, recording it as touched when it had none.
  void AddFlags(std::int32_t node, std::int32_t flags);
  // Opens the start of a search: cost 0, no parent.
  void OpenStart(std::int32_t start);
  // The open node of least cost (the earliest inserted among equal costs), closed by the
  // caller; -1 when the open list is empty.
  std::int32_t PopCheapest();
  // Reaches candidate from current with the step cost of tag (see the search rules).
  void Relax(std::int32_t current, std::int32_t candidate, std::int32_t tag);
  // Clears only the records of the previous search (all when it overflowed the list).
  void ClearRecords();

 private:
  struct NodeRecord {
    std::int32_t flags = 0;
    std::uint32_t cost = 0;
    std::int32_t parent = -1;
    std::uint32_t stamp = 0;  // insertion order of the node's live heap entry
  };
  struct HeapEntry {
    std::uint32_t cost;
    std::uint32_t stamp;
    std::int32_t node;
  };
  static std::size_t Idx(std::int32_t i) { return static_cast<std::size_t>(i); }
  void Insert(std::int32_t node);
  void WriteRoute(std::int32_t start, std::int32_t goal, CRoute& route, bool append);

  std::vector<NodeRecord> nodes_;
  std::vector<std::int32_t> touched_;
  std::size_t touchedCapacity_ = 0;
  bool touchedOverflow_ = true;
  std::vector<HeapEntry> heap_;
  std::vector<std::int32_t> path_;
  std::uint32_t nextStamp_ = 0;
  CRoutePool* pool_ = nullptr;
};
