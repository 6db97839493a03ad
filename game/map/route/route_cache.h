// CRouteCache: the computed march routes of up to 100 of the player's units, so that the
// map shows every route without a route search per unit and frame. An entry keeps a unit's
// route elements (at most 1,016) and the bases of its first eight stops. A unit owns one
// entry at most: filling it again reuses its entry, and a lookup walks all 100 entries, freed
// ones included.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "game/map/route/route_line.h"

class CButai;
class CRoute;
class CKyoten;
class CMapGraphElement;

inline constexpr std::int32_t kRouteCacheEntries = 100;

struct RouteCacheEntry {
  CButai* unit = nullptr;
  std::array<const CMapGraphElement*, kRouteLineNodes> nodes{};
  std::array<const CKyoten*, kRouteLineStops> stops{};
  std::int32_t nodeCount = 0;
  std::int32_t stopCount = 0;

  bool HasRoute() const { return nodeCount != 0; }
  std::span<const CMapGraphElement* const> Nodes() const {
    return {nodes.data(), static_cast<std::size_t>(nodeCount)};
  }
  std::span<const CKyoten* const> Stops() const {
    return {stops.data(), static_cast<std::size_t>(stopCount)};
  }
};

// A unit's current route into the buffer (at most its size) and the bases of its stops (its
// stop list, or, with neither stops nor destination, its second stop list; the first eight
// count): the route search runs on a route handle of its own, given back at once, so the
// unit and the route pool stay as they were. Answers the element count.
std::int32_t CopyUnitRoute(const CButai& unit, std::span<const CMapGraphElement*> nodes);
// A searched route's elements in order into the buffer (at most its size), walking the pool's
// cells; 0 for a route without an id.
std::int32_t CopyRouteCells(const CRoute& route, std::span<const CMapGraphElement*> nodes);
std::int32_t CopyUnitStops(const CButai& unit, std::span<const CKyoten*> stops);

class CRouteCache {
 public:
  // The singleton, made once at start-up; Create answers 1 when it made it, 0 when it
  // existed already.
  static std::int32_t Create();
  static void Destroy();
  static CRouteCache* Instance();

  CRouteCache();

  // The game view the cache serves (its header word); null when none.
  void SetScreen(const void* screen) { screen_ = screen; }
  const void* Screen() const { return screen_; }

  // A unit on the map gets its route and stops: into its own entry when it has one, else
  // into the first free entry; false when the unit is not on the map or all entries are
  // taken (then it stays uncached).
  bool Fill(CButai& unit);
  // The unit's entry, or null.
  const RouteCacheEntry* Find(const CButai* unit) const;
  const RouteCacheEntry& Entry(std::int32_t i) const {
    return (*entries_)[static_cast<std::size_t>(i)];
  }
  void ZeroEntry(std::int32_t i);
  // Every entry free.
  void ZeroAll();
  std::int32_t UsedCount() const;

 private:
  std::int32_t FindIndex(const CButai* unit) const;
  RouteCacheEntry& MutableEntry(std::int32_t i) { return (*entries_)[static_cast<std::size_t>(i)]; }

  const void* screen_ = nullptr;
  // The entries' units side by side, so that a lookup does not walk the 8 KB entries.
  std::array<CButai*, kRouteCacheEntries> owners_{};
  std::unique_ptr<std::array<RouteCacheEntry, kRouteCacheEntries>> entries_;
};
