// CRoutePool and CRoute: the pooled routes of the route searches. A pool holds a fixed
// store of cells {element, next, previous} with a free-cell chain, and a fixed set of route
// ids; a route handle names one route id of its pool, and the route is the chain of cells
// from its first to its last cell. Nothing is allocated once the pool is sized, so routes
// are built and dropped many times per game step without touching the heap.
//
// The road-network pool (26,624 cells, 512 ids) serves every route over the map graph;
// each province search has its own small pool. A handle with id -1 holds no route.
#pragma once

#include <cstdint>
#include <vector>

class CArchive;
class CMapGraphElement;

class CRoutePool {
 public:
  static constexpr std::int32_t kRoadCells = 0x6800;
  static constexpr std::int32_t kRoadRouteIds = 512;
  static constexpr std::int32_t kKuniCells = 256;
  static constexpr std::int32_t kKuniRouteIds = 32;
  static constexpr std::int32_t kNone = -1;

  CRoutePool() = default;
  CRoutePool(const CRoutePool&) = delete;
  CRoutePool& operator=(const CRoutePool&) = delete;

  // Sizes the store: every cell and every id free. Routes handed out before are forgotten.
  void Allocate(std::int32_t cells, std::int32_t routeIds);
  // Frees the store; the pool no longer exists until the next Allocate.
  void Free();
  bool Exists() const { return !cells_.empty(); }
  // Every cell and every id free again (handles that still name an id must not be used).
  void ResetAll();

  // The lowest free route id, or -1 when none is left. The first exhaustion is logged once.
  // Lowest first makes the ids a function of the routes alive, not of their history: a
  // loaded game hands out the ids the saving game would have.
  std::int32_t TakeId();
  // Takes that id when it is free; false otherwise.
  bool TakeId(std::int32_t id);
  // Returns the route's cells and its id.
  void ReleaseId(std::int32_t id);
  // Returns the route's cells; the id stays taken.
  void ClearRoute(std::int32_t id);

  std::int32_t Length(std::int32_t id) const { return Valid(id) ? routes_[Idx(id)].count : 0; }
  void* First(std::int32_t id) const;
  void* Last(std::int32_t id) const;
  // The element after the first; null when the route has fewer than two.
  void* Second(std::int32_t id) const;
  // A cell at the end; false when the id is -1, the element null or no cell is free.
  bool PushBack(std::int32_t id, void* element);
  // A cell at the front (the search writes its path from the goal backwards).
  bool PushFront(std::int32_t id, void* element);
  // A cell after the given cell (-1: at the front); the new cell, or -1 when none is free.
  std::int32_t InsertAfter(std::int32_t id, std::int32_t cell, void* element);
  void RemoveLast(std::int32_t id);
  void RemoveFirst(std::int32_t id);
  std::int32_t LastCell(std::int32_t id) const { return Valid(id) ? routes_[Idx(id)].last : -1; }

  // Walking the cells of a route.
  std::int32_t FirstCell(std::int32_t id) const { return Valid(id) ? routes_[Idx(id)].first : -1; }
  std::int32_t NextCell(std::int32_t cell) const { return cells_[Idx(cell)].next; }
  void* CellElement(std::int32_t cell) const { return cells_[Idx(cell)].element; }

  std::int32_t FreeIdCount() const { return freeIdCount_; }
  // Counts the resets and reallocations: a handle taken before one no longer names a route.
  std::uint32_t Generation() const { return generation_; }
  std::int32_t FreeCellCount() const { return freeCellCount_; }

 private:
  struct Cell {
    void* element = nullptr;
    std::int32_t next = -1;
    std::int32_t previous = -1;
  };
  struct RouteCells {
    std::int32_t first = -1;
    std::int32_t last = -1;
    std::int32_t count = 0;
  };
  static std::size_t Idx(std::int32_t i) { return static_cast<std::size_t>(i); }
  bool Valid(std::int32_t id) const {
    return id >= 0 && id < static_cast<std::int32_t>(routes_.size()) && !IsFree(id);
  }
  std::int32_t TakeCell(void* element);

  std::vector<Cell> cells_;
  std::vector<RouteCells> routes_;
  void MarkTaken(std::int32_t id);
  bool IsFree(std::int32_t id) const {
    return ((freeIds_[Idx(id) / 64] >> (Idx(id) % 64)) & 1) != 0;
  }

  // Bit i of word i / 64 is set while id i is free.
  std::vector<std::uint64_t> freeIds_;
  std::int32_t freeIdCount_ = 0;
  std::uint32_t generation_ = 0;
  std::int32_t freeCell_ = -1;
  std::int32_t freeCellCount_ = 0;
  bool exhaustionLogged_ = false;
};

// The pool of every route over the map graph.
CRoutePool& GetRoadRoutePool();

// A route handle: an ordered list of elements from start to goal in its pool.
class CRoute {
 public:
  // A road route (the road-network pool), or a route of the given pool.
  CRoute() : pool_(&GetRoadRoutePool()) {}
  explicit CRoute(CRoutePool* pool) : pool_(pool) {}
  ~CRoute() { Release(); }
  CRoute(const CRoute&) = delete;
  CRoute& operator=(const CRoute&) = delete;
  // A route changes hands whole: the moved-from handle holds no id, so the id is given
  // back exactly once.
  CRoute(CRoute&& other) noexcept;
  CRoute& operator=(CRoute&& other) noexcept;

  CRoutePool* GetPool() const { return pool_; }
  // The route id; -1 when none, or when the pool was reset since it was taken.
  std::int32_t GetId() const { return generation_ == pool_->Generation() ? id_ : -1; }
  // Takes an id when the route has none; false when the pool has none left.
  bool EnsureId();
  // Gives back the id held and takes the wanted one when it is free, else the lowest free
  // one; false when the pool has none left.
  bool TakeIdNear(std::int32_t wanted);
  // Returns the cells and the id; the id becomes -1. The id given back, or -1 when the
  // handle held none (a second release does nothing).
  std::int32_t Release();
  // Returns the cells; the id is kept.
  void Clear();

  std::int32_t Length() const { return pool_->Length(GetId()); }
  bool IsEmpty() const { return Length() == 0; }
  // The route has an id and elements.
  bool IsValid() const { return GetId() >= 0 && !IsEmpty(); }
  CMapGraphElement* First() const { return static_cast<CMapGraphElement*>(pool_->First(GetId())); }
  CMapGraphElement* Second() const {
    return static_cast<CMapGraphElement*>(pool_->Second(GetId()));
  }
  CMapGraphElement* Last() const { return static_cast<CMapGraphElement*>(pool_->Last(GetId())); }
  void* FirstRaw() const { return pool_->First(GetId()); }
  void* LastRaw() const { return pool_->Last(GetId()); }
  void RemoveLast() { pool_->RemoveLast(GetId()); }
  void RemoveFirst() { pool_->RemoveFirst(GetId()); }
  // A cell at the end; nothing without an id, for null, or when no cell is free.
  void Append(void* element) { pool_->PushBack(GetId(), element); }
  void PushFront(void* element) { pool_->PushFront(GetId(), element); }
  // Appends every element of other in order (nothing without an id).
  void CopyFrom(const CRoute& other);
  // Clears, takes an id when there is none, then copies other.
  void Assign(const CRoute& other);
  // The elements in order.
  std::vector<CMapGraphElement*> Elements() const;
  // The first element, in order, that `accept` takes; null when it takes none.
  template <class Accept>
  CMapGraphElement* FindElement(Accept accept) const {
    for (std::int32_t cell = pool_->FirstCell(GetId()); cell >= 0; cell = pool_->NextCell(cell)) {
      auto* element = static_cast<CMapGraphElement*>(pool_->CellElement(cell));
      if (accept(element)) return element;
    }
    return nullptr;
  }
  std::vector<void*> RawElements() const;

  // The saved form: route id, count (at most 128), element ids; see route_pool.cpp. A
  // non-empty route is written from an expanded copy and read back compacted to 3 vertex
  // hops. Writing leaves the route as it is. True when the archive has counted no error.
  bool Serialize(CArchive& archive);
  // The elements a save and load of the route give back, taken through that round again
  // until it gives back what it was given: at link level for the hops before its first
  // vertex and its first 3 vertex hops, vertices beyond, no more than 128 elements at link
  // level reach. Worked out apart from the pool (a save may run on its own thread).
  std::vector<CMapGraphElement*> SavedForm() const;
  // The route is its saved form: a save writes what the game holds, and a game loaded from
  // the save holds the same route.
  bool IsInSavedForm() const;
  // The route becomes its saved form (the id kept). Every unit's route is kept so wherever
  // it is laid or moves on (the planner, the unit step), so that saving changes nothing.
  void TakeSavedForm();

 private:
  // The element ids the saved form holds.
  std::vector<std::int32_t> SavedElementIds() const;
  // Replaces the elements (the id kept) with the saved ids', compacted as a load does.
  void ReadSavedElements(const std::vector<std::int32_t>& ids);

  CRoutePool* pool_;
  std::int32_t id_ = -1;
  std::uint32_t generation_ = 0;
};
