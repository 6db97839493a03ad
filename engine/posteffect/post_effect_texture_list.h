// CPostEffectTextureList: the textures a post effect's passes read and write, by the texture
// index of the effect file, as they exist at run time. The input scene is found by its semantic.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/resource.h"

namespace obgl {

class CDX9Texture;

class CPostEffectTextureList final : public CResource {
 public:
  static constexpr uint32_t kFreeIndex = 0x7FFFFFFF;

  struct Item {
    uint32_t index = kFreeIndex;
    const char* name = nullptr;
    const char* semantic = nullptr;
    uint32_t nameHash = 0;
    uint32_t semanticHash = 0;
    CDX9Texture* texture = nullptr;  // counted
  };

  // Bytes of a list with `capacity` items, placed by `Construct`.
  static size_t BlockSize(uint32_t capacity);
  // Builds the list in `memory` (BlockSize bytes, owned by the caller) with one reference.
  static CPostEffectTextureList* Construct(void* memory, uint32_t capacity);
  // Destructs in place: the memory belongs to the effect.
  void Destroy() override;

  // Updates the item of `index` or fills the next free one (the new texture gains a reference,
  // the old one loses one); false when all items hold other indices.
  bool Set(uint32_t index, CDX9Texture* texture, const char* name, const char* semantic);
  // The texture of the item whose semantic is "INPUT_SCENE"; false when there is none.
  bool SetInputScene(CDX9Texture* texture);
  // The input-scene item, or null.
  const Item* InputScene() const;
  // The texture of the item with `index`, or null.
  CDX9Texture* Find(uint32_t index) const;
  const Item* FindItem(uint32_t index) const;

  uint32_t Capacity() const { return capacity_; }
  uint32_t Count() const { return count_; }
  const Item& ItemAt(uint32_t position) const { return items_[position]; }

 private:
  CPostEffectTextureList(uint32_t capacity, Item* items) : capacity_(capacity), items_(items) {}
  ~CPostEffectTextureList() override;
  Item* FindMutable(uint32_t index) const;

  uint32_t capacity_;
  uint32_t count_ = 0;
  Item* items_;
};

}  // namespace obgl
