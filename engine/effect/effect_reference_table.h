// The effect engine's table of run-time references. Effect data images stay relocatable and
// byte-exact, so a slot that must name a live object (a tracker's source node, a shape's
// image resource, an owner, an attachment, the object an expression reads through) holds a
// 32-bit handle into this table instead of a pointer; 0 is none. A handle carries a
// generation, so one kept past its entry's removal finds nothing.
#pragma once

#include <array>
#include <cstdint>

#include "engine/math/matrix_builders.h"

namespace obgl {

using EffectHandle = uint32_t;
inline constexpr EffectHandle kNoEffectHandle = 0;

// What a referenced object answers; either operation may be null.
struct S_EFFECT_REFERENCE_OPS {
  // The vector the object computes (expression vector code 38).
  void (*computeVector)(const void* object, Vector4* out) = nullptr;
  // The object's matrix of a sub-index (a scene node's bone or attachment); false when it
  // has none.
  bool (*matrix)(const void* object, uint32_t subIndex, Matrix44* out) = nullptr;
};

struct S_EFFECT_REFERENCE {
  const void* object = nullptr;
  // Bytes readable at `object` when programs read it as a data block; 0 when they may not.
  uint32_t size = 0;
  const S_EFFECT_REFERENCE_OPS* ops = nullptr;
};

// A fixed table: adding and removing never allocate. Entries change between updates, on
// the thread that owns the effects; evaluations on any thread only look up.
class CEffectReferenceTable {
 public:
  static constexpr uint32_t kCapacity = 1024;

  // A new handle, or kNoEffectHandle when the table is full or the object is null.
  EffectHandle Add(const S_EFFECT_REFERENCE& reference);
  // False for none, stale or unknown handles.
  bool Remove(EffectHandle handle);
  // Null for none, stale or unknown handles.
  const S_EFFECT_REFERENCE* Find(EffectHandle handle) const;
  uint32_t Count() const { return count_; }

 private:
  struct Slot {
    S_EFFECT_REFERENCE reference;
    uint16_t generation = 0;
    bool used = false;
  };
  std::array<Slot, kCapacity> slots_{};
  uint32_t count_ = 0;
  uint32_t nextFree_ = 0;
};

}  // namespace obgl
