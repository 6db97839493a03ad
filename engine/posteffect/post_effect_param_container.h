// CPostEffectParamContainer: one user's values of a post effect's parameters (numbers and
// external textures) and the render targets that belong to that user. Values are set here at
// any time and reach the effect's shader at the next pass that uses them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"

namespace obgl {

class CDX9GraphicsDevice;
class CDX9Texture;
class CPostEffect;
struct S_DX9_GD_TEX_RECORD;

// One value of a container; its bytes follow the node.
struct S_POST_EFFECT_VALUE {
  uint32_t nameHash = 0;
  uint32_t semanticHash = 0;
  uint32_t index = 0;  // parameter index, or texture index for a texture reference
  uint32_t type = 0;
  uint32_t elementCount = 0;
  uint32_t size = 0;  // value bytes
  uint8_t dirty = 0;
  S_POST_EFFECT_VALUE* next = nullptr;

  uint8_t* Data() { return reinterpret_cast<uint8_t*>(this + 1); }
  const uint8_t* Data() const { return reinterpret_cast<const uint8_t*>(this + 1); }
  // The texture record of a texture reference (null: none yet).
  const S_DX9_GD_TEX_RECORD* Texture() const {
    return *reinterpret_cast<const S_DX9_GD_TEX_RECORD* const*>(Data());
  }
};

class CPostEffectParamContainer final : public CResource {
 public:
  // A render target of kind 4: made for each container.
  struct OwnedTexture {
    uint32_t index = 0;
    CDX9Texture* texture = nullptr;  // counted
    const char* name = nullptr;
    const char* semantic = nullptr;
  };

  // Node bytes of a value of `valueBytes`, with one pointer of slack.
  static size_t NodeBytes(uint32_t valueBytes);
  // `size` bytes of storage whose end holds the owned-texture bindings; null on failure.
  static CPostEffectParamContainer* Create(IMemoryAllocator* allocator, CPostEffect* effect,
                                           size_t size);
  void Destroy() override;

  // Position of the first value with that name (semantic), or -1.
  int32_t FindIndex(const char* name) const;
  int32_t FindIndexBySemantic(const char* semantic) const;
  // The value at a position, by name or by semantic; null when there is none.
  const S_POST_EFFECT_VALUE* GetValue(int32_t position) const;
  const S_POST_EFFECT_VALUE* GetValueByName(const char* name) const;
  const S_POST_EFFECT_VALUE* GetValueBySemantic(const char* semantic) const;
  // Copies `size` bytes (exactly the value's size) and marks the value dirty.
  bool SetValue(int32_t position, const void* data, uint32_t size);
  bool SetValueByName(const char* name, const void* data, uint32_t size);
  bool SetValueBySemantic(const char* semantic, const void* data, uint32_t size);
  // A texture reference naming one of the effect's texture entries; marks it dirty.
  bool SetTexture(int32_t position, const S_DX9_GD_TEX_RECORD* texture);
  bool SetTextureByName(const char* name, const S_DX9_GD_TEX_RECORD* texture);
  bool SetTextureBySemantic(const char* semantic, const S_DX9_GD_TEX_RECORD* texture);

  // Exchanges the texture indices of the owned textures carrying a and b; false unless both
  // exist.
  bool SwapIndices(uint32_t a, uint32_t b);
  // Takes `effect`, sets the storage capacity and builds the values again.
  bool Rebind(CPostEffect* effect, size_t capacity, CDX9GraphicsDevice* device);
  // Makes the owned textures of the effect's kind-4 entries again.
  bool CreateOwnedTextures();

  S_POST_EFFECT_VALUE* FirstValue() { return first_; }
  const S_POST_EFFECT_VALUE* FirstValue() const { return first_; }
  uint32_t ValueCount() const { return valueCount_; }
  uint32_t OwnedTextureCount() const { return bindingCount_; }
  const OwnedTexture& OwnedTextureAt(uint32_t i) const { return bindings_[i]; }
  CPostEffect* Effect() const { return effect_; }
  size_t UsedBytes() const { return used_; }
  size_t Capacity() const { return capacity_; }

 private:
  CPostEffectParamContainer(IMemoryAllocator* allocator, uint8_t* storage, size_t capacity)
      : allocator_(allocator), storage_(storage), storageBytes_(capacity), capacity_(capacity) {}
  ~CPostEffectParamContainer() override;
  S_POST_EFFECT_VALUE* AddNode(uint32_t valueBytes);
  S_POST_EFFECT_VALUE* At(int32_t position) const;
  int32_t Position(uint32_t hash, bool semantic) const;
  bool BuildValues();
  void ReleaseOwnedTextures();

  IMemoryAllocator* allocator_;
  uint8_t* storage_;
  size_t storageBytes_;
  size_t capacity_;  // bytes the values may take
  size_t used_ = 0;
  uint32_t valueCount_ = 0;
  S_POST_EFFECT_VALUE* first_ = nullptr;
  S_POST_EFFECT_VALUE* last_ = nullptr;
  OwnedTexture* bindings_ = nullptr;
  uint32_t bindingCount_ = 0;
  CPostEffect* effect_ = nullptr;  // counted
};

}  // namespace obgl
