/*
 * Hands out handles to a fixed array of slots, each handle packing a slot index with the
 * generation the slot had when it was filled. Remove bumps that generation, so Find rejects
 * handles issued before it.
 */
#include "engine/effect/effect_reference_table.h"

namespace obgl {
namespace {

// Low 16 bits: slot index + 1 (so no handle is 0); high 16 bits: the slot's generation.
constexpr EffectHandle MakeEffectHandle(uint32_t index, uint16_t generation) {
  // Index 4 with generation 2 gives 0x00020005.
  return (static_cast<uint32_t>(generation) << 16) | (index + 1);
}

}  // namespace

EffectHandle CEffectReferenceTable::Add(const S_EFFECT_REFERENCE& reference) {
  if (reference.object == nullptr || count_ == kCapacity) return kNoEffectHandle;
  // The full check above guarantees a free slot, so the probe ends; starting after the last slot
  // filled delays reuse of a freed one.
  uint32_t index = nextFree_;
  while (slots_[index].used) index = (index + 1) % kCapacity;
  Slot& slot = slots_[index];
  slot.reference = reference;
  slot.used = true;
  ++count_;
  nextFree_ = (index + 1) % kCapacity;
  return MakeEffectHandle(index, slot.generation);
}

bool CEffectReferenceTable::Remove(EffectHandle handle) {
  if (Find(handle) == nullptr) return false;
  Slot& slot = slots_[(handle & 0xFFFFu) - 1];
  slot.used = false;
  slot.reference = {};
  ++slot.generation;
  --count_;
  return true;
}

const S_EFFECT_REFERENCE* CEffectReferenceTable::Find(EffectHandle handle) const {
  const uint32_t low = handle & 0xFFFFu;
  if (low == 0 || low > kCapacity) return nullptr;
  const Slot& slot = slots_[low - 1];
  if (!slot.used || slot.generation != (handle >> 16)) return nullptr;
  return &slot.reference;
}

}  // namespace obgl
