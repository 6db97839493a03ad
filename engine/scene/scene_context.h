// A lighting environment: fixed-capacity arrays of directional, point, spot and hemisphere
// lights and an optional ambient colour, sized once from a packed capacity word. A scene
// takes one context as its frame's base and switches to others; the context writes its
// lights into the scene's light set and the render-state manager.
#pragma once

#include <cstdint>

#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"
#include "engine/scene/scene_light_set.h"

namespace obgl {

class CShaderStateManager;

// Packed capacity and active words: 4 bits per kind for directional, point and spot
// lights, 3 for hemisphere lights, bit 15 ambient, and (active word) the kind in bits 25-31.
inline constexpr uint32_t kContextAmbientBit = 0x8000;
inline constexpr uint32_t kContextKindShift = 25;
// Kind 0 replaces the lights of the context before it; kind 1 adds to the base context's.
inline constexpr uint32_t kContextReplaces = 0;
inline constexpr uint32_t kContextAdds = 1;

constexpr uint32_t PackContextWord(uint32_t directional, uint32_t point, uint32_t spot,
                                   uint32_t hemisphere, bool ambient) {
  return (directional & 15u) | (point & 15u) << 4 | (spot & 15u) << 8 | (hemisphere & 7u) << 12 |
         (ambient ? kContextAmbientBit : 0u);
}

class CSceneContext final : public CResource {
 public:
  // One zero-filled block (the engine system's default allocator for null) holding the
  // light data and the context; kind 0, nothing in use. Null when memory runs out.
  static CSceneContext* Create(uint32_t capacityWord, IMemoryAllocator* allocator);
  void Destroy() override;

  // Copy min(count, capacity) records of the kind and make that the in-use count.
  void SetLights(LightKind kind, uint32_t count, const Vector4* records);
  void SetDirectionalLights(uint32_t count, const Vector4* records) {
    SetLights(LightKind::Directional, count, records);
  }
  void SetPointLights(uint32_t count, const Vector4* records) {
    SetLights(LightKind::Point, count, records);
  }
  void SetSpotLights(uint32_t count, const Vector4* records) {
    SetLights(LightKind::Spot, count, records);
  }
  void SetHemisphereLights(uint32_t count, const Vector4* records) {
    SetLights(LightKind::Hemisphere, count, records);
  }
  // Nothing without ambient capacity.
  void SetAmbient(const Vector4& colour);
  void ClearAmbient() { active_ &= ~kContextAmbientBit; }

  uint32_t GetCapacityWord() const { return capacity_; }
  uint32_t GetActiveWord() const { return active_; }
  uint32_t GetCapacity(LightKind kind) const { return Field(capacity_, kind); }
  uint32_t GetCount(LightKind kind) const { return Field(active_, kind); }
  bool HasAmbient() const { return (active_ & kContextAmbientBit) != 0; }
  uint32_t GetKind() const { return active_ >> kContextKindShift; }
  // The kind stays open to the owner; nothing in the engine makes kind-1 contexts itself.
  void SetKind(uint32_t kind);
  const Vector4* GetLights(LightKind kind) const;
  const Vector4* GetAmbient() const { return ambient_; }

  // Counts, arrays and ambient (zero when not in use) into a light set.
  void DescribeLights(S_SCENE_LIGHT_SET& lights) const;
  // A kind-0 context taking over from `previous`.
  void ApplyInPlaceOf(S_SCENE_LIGHT_SET& lights, CShaderStateManager& manager,
                      const CSceneContext& previous) const;
  // A kind-1 context on top of the base context, and its undoing.
  void AddLights(S_SCENE_LIGHT_SET& lights, CShaderStateManager& manager) const;
  void RemoveLights(S_SCENE_LIGHT_SET& lights, CShaderStateManager& manager,
                    const CSceneContext& base) const;

 private:
  CSceneContext(IMemoryAllocator* allocator, Vector4* data, uint32_t capacity);
  ~CSceneContext() override = default;
  static uint32_t Field(uint32_t word, LightKind kind);

  IMemoryAllocator* allocator_;
  Vector4* data_;
  uint32_t capacity_;
  uint32_t active_ = 0;
  Vector4* lights_[kLightKindCount] = {};
  Vector4* ambient_ = nullptr;
};

}  // namespace obgl
