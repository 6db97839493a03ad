// CGungiRouteCache: the war council's planned routes by unit, for the route overlay to draw
// while the council is open. 256 slots found by open addressing from the unit's table index
// (a lookup passes over freed slots and stops only at the unit's entry or after 256 probes),
// the node arrays in one 262,144-byte arena that lives from the council's open to its close.
// A full cache or an exhausted arena simply caches nothing: the overlay then draws the
// unit's current route.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/core/memory_allocator.h"

class CButai;
class CMapGraphElement;

namespace gungi_route_cache {
inline constexpr std::size_t kSlots = 256;
inline constexpr std::size_t kArenaBytes = 0x40000;
inline constexpr std::uint16_t kAllocationTag = 43;
}  // namespace gungi_route_cache

class CGungiRouteCache {
 public:
  CGungiRouteCache() = default;
  ~CGungiRouteCache() { Close(); }
  CGungiRouteCache(const CGungiRouteCache&) = delete;
  CGungiRouteCache& operator=(const CGungiRouteCache&) = delete;

  // The arena when missing, every slot empty.
  void Open();
  // The arena freed and every slot zeroed.
  void Close();
  bool IsOpen() const { return arena_ != nullptr; }

  // The unit's cached nodes; empty when none.
  std::span<const CMapGraphElement* const> Find(const CButai* unit) const;
  // Drops the unit's entry, then copies the nodes into a new arena block; nothing for an
  // empty route, without the arena, or when no slot or block is free.
  void Store(const CButai* unit, std::span<const CMapGraphElement* const> nodes);
  // The unit's node array back to the arena, its slot zeroed (nothing without an entry).
  void Drop(const CButai* unit);
  // Drops every cached unit whose home base is the base.
  template <class IsHome>
  void DropWhere(IsHome isHome) {
    for (Slot& slot : slots_)
      if (slot.unit != nullptr && isHome(slot.unit)) Free(slot);
  }
  std::size_t Count() const;

 private:
  struct Slot {
    const CButai* unit = nullptr;
    const CMapGraphElement** nodes = nullptr;
    std::size_t count = 0;
  };
  // The unit's slot, or null.
  Slot* FindSlot(const CButai* unit);
  const Slot* FindSlot(const CButai* unit) const;
  void Free(Slot& slot);

  std::array<Slot, gungi_route_cache::kSlots> slots_{};
  std::unique_ptr<std::uint8_t[]> arena_;
  obgl::CMemoryAllocator allocator_;
};
