/*
 * Builds reference-counted sets of equal textures and computes the per-layer values of shell fur.
 * A set and its texture pointers share one block of memory, which Create fills and Destroy empties
 * and frees. The fur half is independent of it: each layer's place between root and tip gives its
 * colours and offset, and these records can be written into a vertex stream.
 */
#include "engine/shaders/model/texture_array.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/core/system.h"
#include "engine/gfx/graphics_device.h"
#include "engine/shaders/shader_param_block.h"

namespace obgl {

CTextureArray* CTextureArray::Create(CDX9GraphicsDevice* device, uint32_t count, int32_t width,
                                     int32_t height, int32_t levels, int32_t format,
                                     int32_t multisample, int32_t colourSpace,
                                     IMemoryAllocator* allocator) {
  if (!device || count == 0 || width <= 0 || height <= 0) return nullptr;
  if (!allocator) {
    CDX9System* system = CDX9System::Get();
    allocator = system ? system->GetDefaultAllocator() : nullptr;
    if (!allocator) return nullptr;
  }
  // NOLINTNEXTLINE(bugprone-sizeof-expression): an array of pointers follows the object.
  const size_t bytes = sizeof(CTextureArray) + size_t{count} * sizeof(CDX9Texture*);
  // The zeroed memory matters: if a texture fails part way, Destroy meets null in the unfilled
  // slots and skips them.
  void* memory = allocator->AllocateZeroed(bytes, kShaderAllocationTag);
  if (!memory) return nullptr;
  auto* array = new (memory) CTextureArray(allocator, count);
  // The count of 1 belongs to the caller, and it is what lets Release in the failure path below
  // destroy the array.
  array->SetRefCount(1);
  for (uint32_t i = 0; i < count; ++i) {
    array->textures()[i] =
        device->CreateTexture(width, height, levels, format, multisample, colourSpace);
    if (!array->textures()[i]) {
      array->Release();
      return nullptr;
    }
  }
  return array;
}

void CTextureArray::Destroy() {
  for (uint32_t i = 0; i < count_; ++i) {
    CDX9Texture*& texture = textures()[i];
    if (texture) texture->Release();
    texture = nullptr;
  }
  // Copied out first, because the member is gone once the destructor has run and the allocator is
  // still needed to free the block.
  IMemoryAllocator* allocator = allocator_;
  this->~CTextureArray();
  allocator->Free(this);
}

CDX9Texture* CTextureArray::TextureAfter(int32_t a) const {
  if (count_ == 0) return nullptr;
  const int64_t n = count_;
  // The second modulo brings negative positions into range: with 3 textures, a = 2 gives 0 and a =
  // -5 gives 2. The 64-bit sum keeps a + 1 from overflowing.
  return Texture(static_cast<uint32_t>(((int64_t{a} + 1) % n + n) % n));
}

// For t = 0.5, e = 0.5 gives about 0.064 and e = -0.5 about 0.84; t = 1 stays 1 for any finite e.
float FurCurve(float t, float e) { return std::pow(t, std::exp(5.5f * e * std::fabs(e))); }

namespace {

Vector4 FurLerp(const Vector4& p, const Vector4& q, float t) {
  return Vector4{p.x * (1 - t) + q.x * t, p.y * (1 - t) + q.y * t, p.z * (1 - t) + q.z * t,
                 p.w * (1 - t) + q.w * t};
}

}  // namespace

void MakeFurLayerParams(S_FUR_LAYER_PARAMS& out, int32_t layer, const S_FUR_LAYER_DESC& desc) {
  // A description without layers draws its one layer at the tip.
  const float n = desc.layerCount > 0 ? static_cast<float>(desc.layerCount) : 1.0f;
  // Layer 1 of 4 gives 0.5 and the last layer gives 1, so no layer sits at the root itself.
  const float t = static_cast<float>(layer + 1) / n;
  const Vector4 first = FurLerp(desc.rootColour, desc.tipColour, t);
  const Vector4 second = FurLerp(desc.rootSecondColour, desc.tipSecondColour, t);
  const float a = FurCurve(t, desc.colourCurve);
  // Replaces the straight blend's alpha, which is dropped; the second colour's w is the curve
  // value alone.
  const float alpha = desc.rootColour.w * (1 - a) + desc.tipColour.w * a;
  out.colour = Vector4{first.x, first.y, first.z, alpha};
  out.secondColour = Vector4{second.x, second.y, second.z, FurCurve(t, desc.secondCurve)};
  const Vector4& d = desc.direction;
  // With D.z = 1, D.w = 0, length 2 and t = 0.5, s is -0.5 and the layer's height is 1.
  const float s = -(d.z * t * t + d.w * t) * desc.length;
  out.offset = Vector4{d.x * s, d.y * s, desc.length * t, std::max(t, 0.00001f)};
}

CDX9VertexStream* CreateFurLayerBuffer(CDX9GraphicsDevice* device, const S_FUR_LAYER_DESC& desc) {
  if (!device || desc.layerCount <= 0) return nullptr;
  const auto layers = static_cast<uint32_t>(desc.layerCount);
  CDX9VertexStream* stream = device->CreateVertexStream(
      nullptr, static_cast<int32_t>(layers * sizeof(S_FUR_LAYER_PARAMS)), 0);
  if (!stream) return nullptr;
  void* data = stream->Lock(1);
  if (!data) {
    stream->Release();
    return nullptr;
  }
  auto* records = static_cast<uint8_t*>(data);
  for (uint32_t i = 0; i < layers; ++i) {
    S_FUR_LAYER_PARAMS p;
    MakeFurLayerParams(p, static_cast<int32_t>(i), desc);
    // Layer i starts at byte 48 i, filling exactly the size the stream was created with.
    std::memcpy(records + i * sizeof p, &p, sizeof p);
  }
  stream->Unlock();
  return stream;
}

}  // namespace obgl
