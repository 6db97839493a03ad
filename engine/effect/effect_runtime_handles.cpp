/*
 * Maps 32-bit handles to live objects and, through a second hashed index, object addresses back to
 * handles. Add and Remove change the slot array and the index together under the lock, so the two
 * agree whenever the lock is free. Find reads one slot without locking, which is why Remove can
 * call it while already inside the lock.
 */
#include "engine/effect/effect_runtime_handles.h"

namespace obgl {
namespace {

// Low 16 bits: slot index + 1 (so no handle is 0); high 16 bits: the slot's generation.
constexpr uint32_t kRuntimeIndexBits = 16;
// The largest stored value is index + 1 = 32768, which must fit the low 16 bits without reaching
// the generation.
static_assert(CEffectRuntimeHandles::kCapacity < (1u << kRuntimeIndexBits));

constexpr EffectHandle MakeRuntimeHandle(uint32_t index, uint16_t generation) {
  return (static_cast<uint32_t>(generation) << kRuntimeIndexBits) | (index + 1);
}

}  // namespace

CEffectRuntimeHandles& CEffectRuntimeHandles::Instance() {
  static CEffectRuntimeHandles table;
  return table;
}

EffectHandle CEffectRuntimeHandles::Add(void* object, EffectRuntimeKind kind) {
  if (object == nullptr || kind == EffectRuntimeKind::None) return kNoEffectHandle;
  lock_.Enter();
  if (count_.load(std::memory_order_relaxed) == kCapacity) {
    lock_.Leave();
    return kNoEffectHandle;
  }
  uint32_t index = nextFree_;
  while (slots_[index].kind != EffectRuntimeKind::None) index = (index + 1) % kCapacity;
  Slot& slot = slots_[index];
  slot.object = object;
  slot.kind = kind;
  count_.fetch_add(1, std::memory_order_relaxed);
  nextFree_ = (index + 1) % kCapacity;
  // IndexInsert hashes the address held in the slot, so the slot has to be filled first.
  IndexInsert(index);
  const EffectHandle handle = MakeRuntimeHandle(index, slot.generation);
  lock_.Leave();
  return handle;
}

bool CEffectRuntimeHandles::Remove(EffectHandle handle, EffectRuntimeKind kind) {
  lock_.Enter();
  const bool found = Find(handle, kind) != nullptr;
  if (found) {
    const uint32_t index = (handle & 0xFFFFu) - 1;
    // The index entry goes before the slot is cleared, because IndexErase finds it by the address
    // still stored there.
    IndexErase(index);
    Slot& slot = slots_[index];
    slot = Slot{nullptr, static_cast<uint16_t>(slot.generation + 1), EffectRuntimeKind::None};
    count_.fetch_sub(1, std::memory_order_relaxed);
  }
  lock_.Leave();
  return found;
}

void* CEffectRuntimeHandles::Find(EffectHandle handle, EffectRuntimeKind kind) const {
  const uint32_t low = handle & 0xFFFFu;
  if (low == 0 || low > kCapacity || kind == EffectRuntimeKind::None) return nullptr;
  const Slot& slot = slots_[low - 1];
  if (slot.kind != kind || slot.generation != (handle >> kRuntimeIndexBits)) return nullptr;
  return slot.object;
}

uint32_t CEffectRuntimeHandles::IndexPosition(const void* object) const {
  const uint64_t key = reinterpret_cast<uintptr_t>(object) >> 4;
  // The top 16 bits of the product give a start position in 0..65535.
  return static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ull) >> 48) % kIndexSize;
}

void CEffectRuntimeHandles::IndexInsert(uint32_t slot) {
  // At most half of the index is occupied, so a probe meets an empty cell.
  uint32_t at = IndexPosition(slots_[slot].object);
  while (index_[at] != 0) at = (at + 1) % kIndexSize;
  index_[at] = slot + 1;
}

// Backward-shift deletion keeps every probe chain unbroken without tombstones.
void CEffectRuntimeHandles::IndexErase(uint32_t slot) {
  uint32_t at = IndexPosition(slots_[slot].object);
  while (index_[at] != slot + 1) at = (at + 1) % kIndexSize;
  uint32_t hole = at;
  // With the hole at 5 and an entry at 7, a home of 6 stays put, since a probe from 6 does not
  // cross the hole; a home of 4 moves into 5 and the hole becomes 7.
  for (uint32_t next = (hole + 1) % kIndexSize; index_[next] != 0; next = (next + 1) % kIndexSize) {
    const uint32_t home = IndexPosition(slots_[index_[next] - 1].object);
    // The entry at `next` may fill the hole when its home does not lie in (hole, next].
    const bool between =
        hole < next ? (home > hole && home <= next) : (home > hole || home <= next);
    if (!between) {
      index_[hole] = index_[next];
      hole = next;
    }
  }
  index_[hole] = 0;
}

EffectHandle CEffectRuntimeHandles::HandleOf(const void* object, EffectRuntimeKind kind) const {
  if (object == nullptr) return kNoEffectHandle;
  lock_.Enter();
  EffectHandle handle = kNoEffectHandle;
  for (uint32_t at = IndexPosition(object); index_[at] != 0; at = (at + 1) % kIndexSize) {
    const uint32_t slot = index_[at] - 1;
    // One address can be indexed under several kinds, so a kind mismatch continues the probe.
    if (slots_[slot].object == object && slots_[slot].kind == kind) {
      handle = MakeRuntimeHandle(slot, slots_[slot].generation);
      break;
    }
  }
  lock_.Leave();
  return handle;
}

}  // namespace obgl
