// The textures of post effects: three fixed slots the owner fills (slot 0 carries the
// rendered scene) and a pool of render targets shared between effects but never between
// two entries of one effect.
#pragma once

#include <cstdint>

#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"

namespace obgl {

class CDX9GraphicsDevice;
class CDX9Texture;

class IPostEffectTextureCreator : public CResource {
 public:
  // Starts one effect's textures: every pooled texture is free to take again.
  virtual void BeginCreation() {}
  virtual void EndCreation() {}
  // A texture with one reference for the caller, or null. Kinds 0..2: the fixed slot; 3: a
  // pooled render target; 4: a new texture, by the device's texture creation when
  // `createChoice` is non-zero, else its surface-texture creation with `surfaceFlag`.
  virtual CDX9Texture* CreateTexture(int32_t width, int32_t height, int32_t format,
                                     int32_t usageClass, uint8_t createChoice, uint8_t surfaceFlag,
                                     uint32_t kind) = 0;
  // The first free pooled texture of that size, format and usage class (no reference), or null.
  virtual CDX9Texture* FindPooled(int32_t width, int32_t height, int32_t format,
                                  int32_t usageClass) = 0;
};

class CPostEffectTextureCreator final : public IPostEffectTextureCreator {
 public:
  static constexpr uint32_t kFixedSlots = 3;
  static constexpr uint8_t kInUse = 1;

  struct Slot {
    CDX9Texture* texture = nullptr;
    uint8_t flags = 0;
  };

  // The engine system's default allocator for a null allocator; null when there is none or
  // the allocation fails.
  static CPostEffectTextureCreator* Create(IMemoryAllocator* allocator, CDX9GraphicsDevice* device,
                                           uint32_t poolSize);
  void Destroy() override;

  // Kinds 0..2 replace a fixed slot; kind 3 takes the first empty pool slot (pool slot 0 when
  // the pool is full) and marks it in use; other kinds do nothing.
  void SetTexture(CDX9Texture* texture, uint32_t kind);
  void BeginCreation() override;
  CDX9Texture* CreateTexture(int32_t width, int32_t height, int32_t format, int32_t usageClass,
                             uint8_t createChoice, uint8_t surfaceFlag, uint32_t kind) override;
  CDX9Texture* FindPooled(int32_t width, int32_t height, int32_t format,
                          int32_t usageClass) override;
  // Releases every slot's texture and clears all flags.
  void ClearAll();

  uint32_t PoolSize() const { return poolSize_; }
  const Slot& SlotAt(uint32_t index) const { return slots_[index]; }
  CDX9Texture* Fixed(uint32_t kind) const {
    return kind < kFixedSlots ? slots_[kind].texture : nullptr;
  }
  CDX9GraphicsDevice* Device() const { return device_; }

 private:
  CPostEffectTextureCreator(IMemoryAllocator* allocator, CDX9GraphicsDevice* device,
                            uint32_t poolSize, Slot* slots);
  ~CPostEffectTextureCreator() override;
  bool Matches(const Slot& slot, int32_t width, int32_t height, int32_t format,
               int32_t usageClass) const;

  IMemoryAllocator* allocator_;
  CDX9GraphicsDevice* device_;
  uint32_t poolSize_;
  Slot* slots_;  // kFixedSlots + poolSize_, directly after the object
};

}  // namespace obgl
