// The walks over an element's pool blocks and their live particles that the element
// operations share, and the particle header and element fields they read beside the
// record layout's own.
#pragma once

#include <cstdint>

#include "engine/effect/effect_runtime_handles.h"
#include "engine/effect/particle/effect_record.h"
#include "engine/effect/particle_element.h"
#include "engine/effect/particle_pool.h"

namespace obgl {

// Element flag bit 5: the element runs its per-element update.
inline constexpr uint32_t kElementActive = 0x20;

// The particle's 16-bit flags word (byte 6; the pool's in-use word) and its bits.
inline constexpr int kParticleFlagsOffset = 6;
inline constexpr uint16_t kParticleRunning = 0x1;
inline constexpr uint16_t kParticleFinishesOnStop = 0x4;
inline constexpr uint16_t kParticleNoCustomUpdate = 0x10;
inline constexpr uint16_t kParticleDying = 0x20;

inline uint16_t& ParticleFlags(uint8_t* particle) {
  return RecordField<uint16_t>(particle, kParticleFlagsOffset);
}
// Whether the record is still handed out (the pool clears the word when it takes it back).
inline bool ParticleInUse(const uint8_t* particle) {
  return RecordField<uint16_t>(particle, kParticleFlagsOffset) != 0;
}
inline bool IsGroupElement(const S_PARTICLE_ELEMENT* e) {
  return FamilyOf(TypeOf(e)) == ElementFamily::Group;
}
// Entry i of the particle field offset table (-1 when absent).
inline int32_t FieldOffset(const S_PARTICLE_ELEMENT* e, int entry) {
  return ElementEntry(e, static_cast<uint32_t>(entry));
}
template <typename T>
inline T& ElementField(S_PARTICLE_ELEMENT* e, uint32_t offset) {
  return RecordField<T>(e, offset);
}
template <typename T>
inline const T& ElementField(const S_PARTICLE_ELEMENT* e, uint32_t offset) {
  return RecordField<T>(e, offset);
}
// Member i of the self-relative offset array at `arrayOffset`.
inline uint8_t* ArrayMember(S_PARTICLE_ELEMENT* e, uint32_t arrayOffset, int32_t i) {
  auto* array = static_cast<uint8_t*>(RelativeTarget(e, arrayOffset));
  if (array == nullptr) return nullptr;
  return static_cast<uint8_t*>(RelativeTarget(array, 4 * i));
}

// The element's pool chain and the cursor of the running walk.
inline ParticlePoolBlock* FirstPoolBlock(const S_PARTICLE_ELEMENT* e) {
  return FindPool(e->firstPool);
}
inline void SetFirstPoolBlock(S_PARTICLE_ELEMENT* e, ParticlePoolBlock* block) {
  e->firstPool = block != nullptr ? PoolHandle(block) : kNoEffectHandle;
}
inline ParticlePoolBlock* PoolCursor(const S_PARTICLE_ELEMENT* e) {
  return FindPool(e->poolCursor);
}
inline void SetPoolCursor(S_PARTICLE_ELEMENT* e, ParticlePoolBlock* block) {
  e->poolCursor = block != nullptr ? PoolHandle(block) : kNoEffectHandle;
}

// Calls fn(particle, block) for every live particle; the next particle is read before the
// call, so fn may release the one it gets. The cursor names the particle's block meanwhile.
// A walk visits at most a block's item count of particles: a particle field that a damaged
// file lays over an item's list link can close the live list into a cycle.
template <typename Fn>
void ForEachLiveParticle(S_PARTICLE_ELEMENT* e, Fn&& fn) {
  for (ParticlePoolBlock* b = FirstPoolBlock(e); b != nullptr; b = NextPool(b)) {
    SetPoolCursor(e, b);
    uint32_t left = b->itemCount;
    for (uint8_t* p = FirstLive(b); p != nullptr && left > 0; --left) {
      uint8_t* next = NextLive(b, p);
      fn(p, b);
      p = next;
    }
  }
}

}  // namespace obgl
