// The shadow mapper that draws nothing: it keeps the description, the colour target and depth
// surface bound to it and its bias value, and refuses to begin a shadow map, so every
// scene, shader and frame that asks for shadows takes its path without them.
#pragma once

#include <cstdint>

#include "engine/core/memory_allocator.h"
#include "engine/shadow/shadow_mapper.h"

namespace obgl {

class CDX9Surface;
class CDX9Texture;

struct S_SHADOW_MAPPER_DESC {
  uint32_t mapSize = 1024;
  uint32_t splitCount = 1;
  float depthBias = 0.004f;
  float slopeScale = 1.0f;
};
inline constexpr S_SHADOW_MAPPER_DESC kDefaultShadowMapperDesc{};

class CNullShadowMapper final : public CShadowMapper {
 public:
  // One block of the allocator (the engine system's default allocator for null), one
  // reference; null when memory runs out.
  static CNullShadowMapper* Create(const S_SHADOW_MAPPER_DESC& desc, IMemoryAllocator* allocator);
  void Destroy() override;

  bool BeginRender(CDX9GraphicsDevice* device, uint32_t slice) override;
  void EndRender(CDX9GraphicsDevice* device) override;
  bool ApplyToShader(IShadowReceiver& shader) override;

  // Holds a reference on each target (either may be null); the previous ones are released.
  void BindTargets(CDX9Texture* colour, CDX9Surface* depth);
  void DetachTargets() { BindTargets(nullptr, nullptr); }
  CDX9Texture* ColourTarget() const { return colour_; }
  CDX9Surface* DepthTarget() const { return depth_; }
  void SetBiasValue(float value) { bias_ = value; }
  float BiasValue() const { return bias_; }
  const S_SHADOW_MAPPER_DESC& Desc() const { return desc_; }

 private:
  CNullShadowMapper(const S_SHADOW_MAPPER_DESC& desc, IMemoryAllocator* allocator)
      : CShadowMapper(allocator, nullptr), desc_(desc), allocator_(allocator) {}
  ~CNullShadowMapper() override = default;

  S_SHADOW_MAPPER_DESC desc_;
  IMemoryAllocator* allocator_;
  CDX9Texture* colour_ = nullptr;
  CDX9Surface* depth_ = nullptr;
  float bias_ = 0;
};

}  // namespace obgl
