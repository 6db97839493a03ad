// The war council's route cache.
#include "game/screens/command/panels/military/gungi_route_cache.h"

#include <algorithm>
#include <new>

#include "game/army/butai.h"

namespace grc = gungi_route_cache;

namespace {

// Keeps a copied array of node pointers per unit, so a route given to Store can be read through
// Find after the caller's array is gone; the graph elements themselves are not copied. Slots point
// into the arena, so Open, Close and Free empty the slots along with the blocks behind them. Store
// and Drop do nothing until Open has attached the allocator.
constexpr int kArenaAlignmentShift = 4;
constexpr int kArenaClassShift = 4;
constexpr int kArenaFreeLists = 16;

// The unsigned cast keeps the remainder within 0 to 255 even for a negative index: 300 gives slot
// 44, and -1 would give 255.
std::size_t HomeSlot(const CButai* unit) {
  return static_cast<std::size_t>(static_cast<std::uint32_t>(unit->GetIndex())) % grc::kSlots;
}

}  // namespace

void CGungiRouteCache::Open() {
  if (arena_ == nullptr) {
    arena_.reset(new (std::nothrow) std::uint8_t[grc::kArenaBytes]);
    if (arena_ != nullptr &&
        !allocator_.Initialize(arena_.get(), grc::kArenaBytes, kArenaAlignmentShift,
                               kArenaClassShift, kArenaFreeLists))
      arena_.reset();
  }
  slots_.fill(Slot{});
  // A repeated Open keeps the arena and only resets it; the slots were emptied first, so none
  // still points at a discarded block.
  if (allocator_.IsAttached()) allocator_.Reset();
}

void CGungiRouteCache::Close() {
  if (allocator_.IsAttached()) allocator_.Clear();
  arena_.reset();
  slots_.fill(Slot{});
}

CGungiRouteCache::Slot* CGungiRouteCache::FindSlot(const CButai* unit) {
  return const_cast<Slot*>(std::as_const(*this).FindSlot(unit));
}

const CGungiRouteCache::Slot* CGungiRouteCache::FindSlot(const CButai* unit) const {
  // Empty slots hold a null unit, so a null argument would otherwise match one of them.
  if (unit == nullptr) return nullptr;
  const std::size_t home = HomeSlot(unit);
  for (std::size_t probe = 0; probe < grc::kSlots; ++probe) {
    const Slot& slot = slots_[(home + probe) % grc::kSlots];
    if (slot.unit == unit) return &slot;
  }
  return nullptr;
}

// The span views the arena block itself: it is valid only until the unit's entry is dropped or
// replaced, or the cache is reopened or closed.
std::span<const CMapGraphElement* const> CGungiRouteCache::Find(const CButai* unit) const {
  const Slot* slot = FindSlot(unit);
  if (slot == nullptr) return {};
  return {slot->nodes, slot->count};
}

void CGungiRouteCache::Free(Slot& slot) {
  if (slot.nodes != nullptr && allocator_.IsAttached()) allocator_.Free(slot.nodes);
  slot = Slot{};
}

void CGungiRouteCache::Drop(const CButai* unit) {
  if (!allocator_.IsAttached()) return;
  if (Slot* slot = FindSlot(unit)) Free(*slot);
}

void CGungiRouteCache::Store(const CButai* unit, std::span<const CMapGraphElement* const> nodes) {
  if (unit == nullptr || nodes.empty() || !allocator_.IsAttached()) return;
  // The old entry goes even if the new route then finds no room, so Find cannot return an outdated
  // one. The nodes must not be the unit's own span from Find, whose block is freed here.
  Drop(unit);
  const std::size_t home = HomeSlot(unit);
  Slot* free = nullptr;
  for (std::size_t probe = 0; probe < grc::kSlots && free == nullptr; ++probe) {
    Slot& slot = slots_[(home + probe) % grc::kSlots];
    if (slot.unit == nullptr) free = &slot;
  }
  if (free == nullptr) return;
  void* block = allocator_.Allocate(nodes.size_bytes(), {grc::kAllocationTag, 0});
  if (block == nullptr) return;
  auto* copy = static_cast<const CMapGraphElement**>(block);
  std::copy(nodes.begin(), nodes.end(), copy);
  *free = {unit, copy, nodes.size()};
}

std::size_t CGungiRouteCache::Count() const {
  return static_cast<std::size_t>(
      std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.unit != nullptr; }));
}
