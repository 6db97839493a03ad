// CPostEffectSystem: the process-wide owner of what post effects share (the functor
// registry, the two banks of built-in vertex shaders with the screen quad, the texture
// creator, the allocator and the device). It loads post-effect files into effects and makes
// the textures their texture tables declare. At most one exists.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/input_stream.h"
#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"
#include "engine/posteffect/post_effect.h"
#include "engine/posteffect/post_effect_functor.h"
#include "engine/posteffect/post_effect_vertex_shader.h"

namespace obgl {

class CDX9GraphicsDevice;
class CDX9Surface;
class CDX9Texture;
class CPostEffectParamContainer;
class IPostEffectTextureCreator;

class CPostEffectSystem final : public CResource {
 public:
  // The existing system, or a new one on the allocator (the engine system's default one when
  // null) and the device; either way with one reference for the caller. Null (and no
  // system) when it cannot be made.
  static CPostEffectSystem* GetOrCreate(IMemoryAllocator* allocator, CDX9GraphicsDevice* device);
  // The system without a reference, or null.
  static CPostEffectSystem* Get();
  // Unlinks the creators, releases the banks, the quad, the device and the texture creator.
  void Destroy() override;
  // The shared quad, then the twelve functor creators linked in registry order (each once);
  // false when the quad cannot be made.
  bool Initialize();

  // Takes a reference on the creator (null empties the slot) and drops the one it held.
  void SetTextureCreator(IPostEffectTextureCreator* creator);
  IPostEffectTextureCreator* TextureCreator() const { return textureCreator_; }
  CPostEffectFunctor* CreateFunctor(void* memory, const char* typeName, size_t& size) const {
    return registry_.CreateFunctor(memory, typeName, size);
  }
  size_t GetFunctorSize(const char* typeName) const { return registry_.GetFunctorSize(typeName); }
  const CPostEffectFunctorRegistry& Registry() const { return registry_; }

  // The effect of the file in the stream, its textures made and its programs attached; null
  // with nothing left allocated on failure.
  CPostEffect* LoadPostEffect(IInputStream& stream, const S_POST_EFFECT_SCREEN_SIZE* screenSize);
  // Every texture entry of kinds 0..3 into the effect's list, then each functor's Initialize.
  bool CreateTextures(CPostEffect* effect);
  // The texture of entry `textureIndex` from its render-target descriptor (one reference).
  CDX9Texture* CreateTextureForEntry(CPostEffect* effect, uint32_t textureIndex);
  // After a device reset: the effect's textures and the container's owned ones again.
  bool ReloadTextures(CPostEffect* effect, CPostEffectParamContainer* container);
  // A colour list of one format the device takes as a target list, pushed with its clears.
  bool PushRenderTargetList(CDX9Surface* const* colours, CDX9Surface* depth, int32_t count,
                            bool resetViewport, uint32_t clearFlags, uint32_t colour,
                            float clearDepth, uint32_t clearStencil);

  IMemoryAllocator* Allocator() const { return allocator_; }
  CDX9GraphicsDevice* Device() const { return device_; }
  const S_POST_EFFECT_VS_BANKS& Banks() const { return banks_; }

 private:
  CPostEffectSystem(IMemoryAllocator* allocator, CDX9GraphicsDevice* device)
      : allocator_(allocator), device_(device) {}
  ~CPostEffectSystem() override;

  IMemoryAllocator* allocator_;
  CDX9GraphicsDevice* device_;                           // counted
  IPostEffectTextureCreator* textureCreator_ = nullptr;  // counted
  CPostEffectFunctorRegistry registry_;
  S_POST_EFFECT_VS_BANKS banks_;
};

// False for a count of 0 or a null first surface; true when surfaces 1 .. count - 1 all exist
// and carry the first one's format code.
bool HaveSameTargetFormat(CDX9Surface* const* colours, int32_t count);
// The format codes a target list may have: 2, 3, 4, 11, 12 and 13.
bool IsTargetListFormat(int32_t format);
// The same push on a given device, without the two checks.
bool PushRenderTargetList(CDX9GraphicsDevice* device, CDX9Surface* const* colours,
                          CDX9Surface* depth, int32_t count, bool resetViewport,
                          uint32_t clearFlags, uint32_t colour, float clearDepth,
                          uint32_t clearStencil);

}  // namespace obgl
