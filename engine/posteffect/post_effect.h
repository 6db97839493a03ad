// The engine's post-effect system as the stage's chain uses it: the process-wide system with
// its texture-creator slot, the effects it makes from post-effect files, their parameter
// containers and the texture creators. This is the null implementation: it accepts any
// effect file, keeps every value and texture binding a container is given, counts the
// draws with their technique codes and draws nothing, so the chain runs its whole frame on
// any device.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/input_stream.h"
#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"

namespace obgl {

class CDX9GraphicsDevice;
class CDX9Texture;
struct S_DX9_GD_TEX_RECORD;

inline constexpr S_ALLOCATION_TAG kPostEffectAllocationTag{39, 0};

// The values and texture bindings of one parameter set of an effect, by name or by the
// handle a name is given.
class CPostEffectParamContainer final : public CResource {
 public:
  static constexpr uint32_t kMaxParams = 128;
  static constexpr uint32_t kMaxNameLength = 31;
  // The widest value: sixteen floats.
  static constexpr uint32_t kMaxValueBytes = 64;
  static constexpr int32_t kNoHandle = -1;

  struct Param {
    std::array<char, kMaxNameLength + 1> name{};
    uint32_t hash = 0;
    std::array<uint8_t, kMaxValueBytes> value{};
    uint32_t size = 0;    // value bytes last set
    uint32_t writes = 0;  // value sets so far
    const S_DX9_GD_TEX_RECORD* texture = nullptr;
    std::string_view Name() const { return name.data(); }
  };

  static CPostEffectParamContainer* Create(IMemoryAllocator* allocator);
  void Destroy() override;

  // The parameter's handle (every name the effect is asked for is one of its parameters);
  // kNoHandle for an empty or too long name or when the set is full.
  int32_t GetHandleByName(std::string_view name);
  // size is at most kMaxValueBytes; false (nothing set) otherwise or for an unknown handle.
  bool SetValueByName(std::string_view name, const void* data, uint32_t size);
  bool SetValueByHandle(int32_t handle, const void* data, uint32_t size);
  // Binds a texture (null unbinds it).
  bool SetTextureByName(std::string_view name, const S_DX9_GD_TEX_RECORD* texture);

  // ---- What the null effect keeps ----------------------------------------------------
  const Param* Find(std::string_view name) const;
  // The first `count` floats of a value (false when it is not set or shorter).
  bool GetFloats(std::string_view name, float* out, uint32_t count) const;
  float GetFloat(std::string_view name) const;
  const S_DX9_GD_TEX_RECORD* BoundTexture(std::string_view name) const;
  uint32_t ParamCount() const { return count_; }
  // Value sets of every parameter together.
  uint32_t TotalWrites() const { return totalWrites_; }

 private:
  explicit CPostEffectParamContainer(IMemoryAllocator* allocator) : allocator_(allocator) {}
  ~CPostEffectParamContainer() override = default;
  int32_t IndexOf(std::string_view name, uint32_t hash) const;

  IMemoryAllocator* allocator_;
  std::array<Param, kMaxParams> params_{};
  uint32_t count_ = 0;
  uint32_t totalWrites_ = 0;
};

// An effect made from a post-effect file: its parameter containers by index and the draw of
// a technique from a source texture onto the current render target.
class CPostEffect final : public CResource {
 public:
  static constexpr uint32_t kContainers = 1;

  void Destroy() override;
  // Container `index` with one reference for the caller; null outside the effect.
  CPostEffectParamContainer* GetParamContainer(uint32_t index);
  // Renders technique `technique` (the null effect counts the draw and keeps its technique).
  bool Draw(const S_DX9_GD_TEX_RECORD* source, int32_t technique,
            CPostEffectParamContainer* container);

  uint32_t FileBytes() const { return fileBytes_; }
  uint32_t DrawCount() const { return draws_; }
  int32_t LastTechnique() const { return lastTechnique_; }
  const S_DX9_GD_TEX_RECORD* LastSource() const { return lastSource_; }
  const CPostEffectParamContainer* LastContainer() const { return lastContainer_; }

 private:
  friend class CPostEffectSystem;
  CPostEffect(IMemoryAllocator* allocator, uint32_t fileBytes)
      : allocator_(allocator), fileBytes_(fileBytes) {}
  ~CPostEffect() override = default;

  IMemoryAllocator* allocator_;
  uint32_t fileBytes_;
  std::array<CPostEffectParamContainer*, kContainers> containers_{};
  uint32_t draws_ = 0;
  int32_t lastTechnique_ = -1;
  const S_DX9_GD_TEX_RECORD* lastSource_ = nullptr;
  const CPostEffectParamContainer* lastContainer_ = nullptr;
};

// The intermediate textures of the effects: a creator for `count` textures; textures 0..2
// are the ones its owner hands in (each held by one reference).
class CPostEffectTextureCreator final : public CResource {
 public:
  static constexpr uint32_t kGivenTextures = 3;

  // Null without an allocator, for a count of 0 or when memory runs out.
  static CPostEffectTextureCreator* Create(IMemoryAllocator* allocator, CDX9GraphicsDevice* device,
                                           uint32_t count);
  void Destroy() override;
  // False for an index above 2; a null texture empties the slot.
  bool SetTexture(CDX9Texture* texture, uint32_t index);
  CDX9Texture* Texture(uint32_t index) const {
    return index < kGivenTextures ? textures_[index] : nullptr;
  }
  uint32_t Count() const { return count_; }
  CDX9GraphicsDevice* Device() const { return device_; }

 private:
  CPostEffectTextureCreator(IMemoryAllocator* allocator, CDX9GraphicsDevice* device, uint32_t count)
      : allocator_(allocator), device_(device), count_(count) {}
  ~CPostEffectTextureCreator() override = default;

  IMemoryAllocator* allocator_;
  CDX9GraphicsDevice* device_;
  uint32_t count_;
  std::array<CDX9Texture*, kGivenTextures> textures_{};
};

// The process-wide post-effect system: made once on an allocator and a device, shared by
// reference; it goes when its last reference is released.
class CPostEffectSystem final : public CResource {
 public:
  // The existing system with one more reference, or a new one (the engine system's default
  // allocator for a null allocator); null when memory runs out.
  static CPostEffectSystem* GetOrCreate(IMemoryAllocator* allocator, CDX9GraphicsDevice* device);
  // The existing system without a reference, or null.
  static CPostEffectSystem* Get();
  void Destroy() override;

  // An effect from a post-effect file (one reference); null for an empty file or when
  // memory runs out.
  CPostEffect* CreateEffect(IInputStream& stream);
  // Takes a reference on the creator (null empties the slot) and releases the one it held.
  void SetTextureCreator(CPostEffectTextureCreator* creator);
  CPostEffectTextureCreator* TextureCreator() const { return creator_; }
  IMemoryAllocator* Allocator() const { return allocator_; }
  CDX9GraphicsDevice* Device() const { return device_; }

 private:
  CPostEffectSystem(IMemoryAllocator* allocator, CDX9GraphicsDevice* device)
      : allocator_(allocator), device_(device) {}
  ~CPostEffectSystem() override = default;

  IMemoryAllocator* allocator_;
  CDX9GraphicsDevice* device_;
  CPostEffectTextureCreator* creator_ = nullptr;
};

}  // namespace obgl
