// A fixed set of render-target textures of one size and format made together (the fur
// shaders' ring of direction maps), and the per-layer colours and offsets of shell fur.
#pragma once

#include <cstdint>

#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"
#include "engine/math/matrix_builders.h"

namespace obgl {

class CDX9GraphicsDevice;
class CDX9Texture;
class CDX9VertexStream;

class CTextureArray final : public CResource {
 public:
  // `count` textures of the device's CreateTexture (width, height, levels, format,
  // multisample, colour space) in one allocation with the array (the engine system's
  // default allocator for null). Null for a count of 0, a size that is not positive, no
  // allocator or memory, or a texture that cannot be made (nothing is left behind).
  static CTextureArray* Create(CDX9GraphicsDevice* device, uint32_t count, int32_t width,
                               int32_t height, int32_t levels, int32_t format, int32_t multisample,
                               int32_t colourSpace, IMemoryAllocator* allocator);
  // Releases every texture, then gives the memory back.
  void Destroy() override;

  uint32_t Count() const { return count_; }
  // Texture `index`, null outside the array or for an empty slot.
  CDX9Texture* Texture(uint32_t index) const {
    return index < count_ ? textures()[index] : nullptr;
  }

  // As a ring of render targets: the texture last rendered into.
  int32_t GetRingPosition() const { return ringPosition_; }
  CDX9Texture* RingTexture() const { return Texture(static_cast<uint32_t>(ringPosition_)); }
  // The texture after position `a`: index (a + 1) mod count.
  CDX9Texture* TextureAfter(int32_t a) const;
  // Moves the ring position back by one, from 0 to count - 1.
  void StepRingBack() {
    ringPosition_ = ringPosition_ > 0 ? ringPosition_ - 1 : int32_t(count_) - 1;
  }

 private:
  CTextureArray(IMemoryAllocator* allocator, uint32_t count)
      : allocator_(allocator), count_(count) {}
  ~CTextureArray() override = default;
  CDX9Texture** textures() const {
    return reinterpret_cast<CDX9Texture**>(const_cast<CTextureArray*>(this) + 1);
  }

  IMemoryAllocator* allocator_;
  uint32_t count_;
  int32_t ringPosition_ = 0;
};

// The root and tip description of a fur surface.
struct S_FUR_LAYER_DESC {
  Vector4 rootColour;        // A
  Vector4 rootSecondColour;  // A2
  Vector4 tipColour;         // B
  Vector4 tipSecondColour;   // B2
  Vector4 direction;         // D
  int32_t layerCount = 0;    // n
  float length = 0.0f;       // L
  float colourCurve = 0.0f;  // g: the first colour's alpha
  float secondCurve = 0.0f;  // h: the second colour's w
};

// One layer's values, also the record of a layer vertex stream.
struct S_FUR_LAYER_PARAMS {
  Vector4 colour;
  Vector4 secondColour;
  Vector4 offset;
};
static_assert(sizeof(S_FUR_LAYER_PARAMS) == 48);

// t raised to the power exp(5.5 e |e|): linear for e = 0, slow start for e > 0, fast start
// for e < 0.
float FurCurve(float t, float e);
// Layer i of n (t = (i + 1) / n): colours blended from root to tip, the first alpha and the
// second w along the curves, the offset (D.x s, D.y s, L t, max(t, 0.00001)) with
// s = -(D.z t^2 + D.w t) L.
void MakeFurLayerParams(S_FUR_LAYER_PARAMS& out, int32_t layer, const S_FUR_LAYER_DESC& desc);
// A static vertex stream of the records of layers 0..n - 1; null when n is not positive or
// the stream cannot be made or locked.
CDX9VertexStream* CreateFurLayerBuffer(CDX9GraphicsDevice* device, const S_FUR_LAYER_DESC& desc);

constexpr bool TestFlags(uint32_t value, uint32_t mask) { return (value & mask) != 0; }
constexpr uint32_t UpdateFlags(uint32_t value, uint32_t mask, bool on) {
  return on ? value | mask : value & ~mask;
}

}  // namespace obgl
