// The process-wide table of the live objects that element records, pool blocks and particle
// records name by a 32-bit handle: instance blocks stay byte-exact and relocatable, so no
// native pointer is ever written into them, and a word that a loaded file could have set, or
// that a particle field of the file overlaps, never becomes an address. A handle carries its
// entry's kind and generation, so a stale, foreign or forged word finds nothing.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "engine/effect/effect_reference_table.h"
#include "platform/os/critical_section.h"

namespace obgl {

enum class EffectRuntimeKind : uint8_t {
  None = 0,
  WorkHeap = 1,        // a work heap's root block node (also a standalone pool's)
  PoolBlock = 2,       // a particle pool block
  Renderer = 3,        // an element's renderer object
  OwnerLink = 4,       // a group particle's emitter transform block
  Particle = 5,        // a particle record (a chain strip's spawn parent)
  Element = 6,         // an element record outside the block that names it
  MeshContainer = 7,   // the effect mesh container a mesh element keeps
  ParticleEffect = 8,  // the particle effect that owns an instance block
};

// Adding and removing take one lock and never allocate; `Find` takes none: an entry changes
// only while no thread can hold its handle (its object is being made or taken apart).
class CEffectRuntimeHandles {
 public:
  static constexpr uint32_t kCapacity = 32768;

  static CEffectRuntimeHandles& Instance();

  // A new handle, or kNoEffectHandle when the table is full or the object is null.
  EffectHandle Add(void* object, EffectRuntimeKind kind);
  // False for none, stale, unknown or other-kind handles.
  bool Remove(EffectHandle handle, EffectRuntimeKind kind);
  // Null for none, stale, unknown or other-kind handles.
  void* Find(EffectHandle handle, EffectRuntimeKind kind) const;
  template <typename T>
  T* Find(EffectHandle handle, EffectRuntimeKind kind) const {
    return static_cast<T*>(Find(handle, kind));
  }
  // The handle of an object added with this kind, or kNoEffectHandle; takes the lock.
  EffectHandle HandleOf(const void* object, EffectRuntimeKind kind) const;
  uint32_t Count() const { return count_.load(std::memory_order_relaxed); }

 private:
  CEffectRuntimeHandles() = default;

  struct Slot {
    void* object = nullptr;
    uint16_t generation = 0;
    EffectRuntimeKind kind = EffectRuntimeKind::None;
  };
  // Open-addressed index from an object's address to its slot + 1 (0 empty), so that an
  // object finds its own handle without keeping it.
  static constexpr uint32_t kIndexSize = 2 * kCapacity;
  uint32_t IndexPosition(const void* object) const;
  void IndexInsert(uint32_t slot);
  void IndexErase(uint32_t slot);

  std::array<Slot, kCapacity> slots_{};
  std::array<uint32_t, kIndexSize> index_{};
  std::atomic<uint32_t> count_{0};
  uint32_t nextFree_ = 0;
  mutable plat::os::CriticalSection lock_;
};

}  // namespace obgl
