// The post-effect texture creator: fixed slots and the shared render-target pool.
#include "engine/posteffect/post_effect_texture_creator.h"

#include <new>

#include "engine/core/system.h"
#include "engine/gfx/graphics_device.h"
#include "engine/posteffect/post_effect_file.h"
#include "engine/posteffect/post_effect_vertex_shader.h"

namespace obgl {

namespace {
// Kinds below kFixedSlots need no constant, since the kind itself is the slot index.
constexpr uint32_t kPooledKind = static_cast<uint32_t>(PostEffectTextureKind::Pooled);
constexpr uint32_t kOwnedKind = static_cast<uint32_t>(PostEffectTextureKind::PerContainer);
}  // namespace

CPostEffectTextureCreator* CPostEffectTextureCreator::Create(IMemoryAllocator* allocator,
                                                             CDX9GraphicsDevice* device,
                                                             uint32_t poolSize) {
  if (!allocator) {
    CDX9System* system = CDX9System::Get();
    allocator = system ? system->GetDefaultAllocator() : nullptr;
  }
  if (!allocator || !device) return nullptr;
  // Object and slots share one block: the creator first, then the fixed slots, then poolSize
  // pooled ones. Pooled slot i is therefore slots_[kFixedSlots + i], and the pool cannot grow
  // after creation.
  const size_t slotCount = kFixedSlots + size_t{poolSize};
  const size_t size = sizeof(CPostEffectTextureCreator) + slotCount * sizeof(Slot);
  void* memory = allocator->Allocate(size, kPostEffectObjectTag);
  if (!memory) return nullptr;
  Slot* slots =
      reinterpret_cast<Slot*>(static_cast<uint8_t*>(memory) + sizeof(CPostEffectTextureCreator));
  // Allocate is not the zeroing call, so each slot is constructed before anything reads its
  // texture pointer or flags.
  for (size_t i = 0; i < slotCount; ++i) new (&slots[i]) Slot();
  auto* creator = new (memory) CPostEffectTextureCreator(allocator, device, poolSize, slots);
  creator->SetRefCount(1);
  return creator;
}

CPostEffectTextureCreator::CPostEffectTextureCreator(IMemoryAllocator* allocator,
                                                     CDX9GraphicsDevice* device, uint32_t poolSize,
                                                     Slot* slots)
    : allocator_(allocator), device_(device), poolSize_(poolSize), slots_(slots) {
  device_->AddRef();
}

CPostEffectTextureCreator::~CPostEffectTextureCreator() {
  // The slot textures are released while the device reference is still held.
  ClearAll();
  device_->Release();
}

void CPostEffectTextureCreator::Destroy() {
  IMemoryAllocator* allocator = allocator_;
  this->~CPostEffectTextureCreator();
  // Frees the slots too, as they lie in the same block.
  allocator->Free(this);
}

void CPostEffectTextureCreator::SetTexture(CDX9Texture* texture, uint32_t kind) {
  Slot* slot = nullptr;
  if (kind < kFixedSlots) {
    slot = &slots_[kind];
  } else if (kind == kPooledKind && poolSize_ > 0) {
    // Fallback for a full pool: if the loop finds no empty slot, the first pooled slot is
    // replaced. Its old texture loses the pool's reference but lives on for others who hold one.
    slot = &slots_[kFixedSlots];
    for (uint32_t i = 0; i < poolSize_; ++i) {
      if (!slots_[kFixedSlots + i].texture) {
        slot = &slots_[kFixedSlots + i];
        break;
      }
    }
    // Marks the slot as taken for the current round, so the next request of the same size does not
    // receive this texture as well.
    slot->flags |= kInUse;
  } else {
    return;
  }
  // Add before release, so storing the texture a slot already holds does not free it.
  if (texture) texture->AddRef();
  if (slot->texture) slot->texture->Release();
  slot->texture = texture;
}

void CPostEffectTextureCreator::BeginCreation() {
  // Clears the marks but keeps the textures. Say an effect asks for two 640 x 360 textures of one
  // format with two empty pooled slots: the first mark forces a second texture. After the next
  // BeginCreation, another effect asking for the same two gets both back, so effects share pooled
  // textures and their contents.
  for (uint32_t i = 0; i < kFixedSlots + poolSize_; ++i) slots_[i].flags &= ~kInUse;
}

bool CPostEffectTextureCreator::Matches(const Slot& slot, int32_t width, int32_t height,
                                        int32_t format, int32_t usageClass) const {
  if (!slot.texture || (slot.flags & kInUse)) return false;
  const S_DX9_GD_TEX_RECORD& r = slot.texture->Record();
  // Sizes must be equal; a larger free texture is not used for a smaller request.
  return r.width == width && r.height == height && r.Format() == format &&
         slot.texture->ColourSpace() == usageClass;
}

// Only looks: unlike CreateTexture it neither adds a reference nor marks the slot, so the result
// is borrowed from the pool.
CDX9Texture* CPostEffectTextureCreator::FindPooled(int32_t width, int32_t height, int32_t format,
                                                   int32_t usageClass) {
  for (uint32_t i = 0; i < poolSize_; ++i) {
    Slot& slot = slots_[kFixedSlots + i];
    if (Matches(slot, width, height, format, usageClass)) return slot.texture;
  }
  return nullptr;
}

CDX9Texture* CPostEffectTextureCreator::CreateTexture(int32_t width, int32_t height, int32_t format,
                                                      int32_t usageClass, uint8_t createChoice,
                                                      uint8_t surfaceFlag, uint32_t kind) {
  // Size, format and the other arguments are ignored for a fixed slot: the caller gets whatever
  // SetTexture stored there, or null.
  if (kind < kFixedSlots) {
    CDX9Texture* texture = slots_[kind].texture;
    if (texture) texture->AddRef();
    return texture;
  }
  if (kind == kPooledKind) {
    for (uint32_t i = 0; i < poolSize_; ++i) {
      Slot& slot = slots_[kFixedSlots + i];
      if (Matches(slot, width, height, format, usageClass)) {
        slot.flags |= kInUse;
        slot.texture->AddRef();
        return slot.texture;
      }
    }
    // No free match. The reference from the device goes to the caller and SetTexture adds one for
    // the pool. With a pool size of 0 SetTexture does nothing and the texture is simply not
    // shared.
    CDX9Texture* texture = device_->CreateTexture(width, height, 1, format, 0, usageClass);
    if (texture) SetTexture(texture, kPooledKind);
    return texture;
  }
  if (kind == kOwnedKind) {
    // Owned textures bypass the slots, so each request makes a new one. createChoice selects the
    // call: nonzero passes usageClass on, zero passes surfaceFlag instead.
    if (createChoice) return device_->CreateTexture(width, height, 1, format, 0, usageClass);
    return device_->CreateSurfaceTexture(width, height, 1, format, surfaceFlag != 0);
  }
  return nullptr;
}

void CPostEffectTextureCreator::ClearAll() {
  for (uint32_t i = 0; i < kFixedSlots + poolSize_; ++i) {
    if (slots_[i].texture) slots_[i].texture->Release();
    // Resets pointer and flags together, so a second call finds empty slots and releases nothing
    // twice.
    slots_[i] = Slot();
  }
}

}  // namespace obgl
