/*
 * Keeps a post effect's textures in a fixed-capacity table that shares one memory block with the
 * list object. The caller sizes the block with BlockSize, and Construct places the items behind
 * the object. Set fills items in order and holds one reference per texture, which a replacement or
 * the destructor gives back. Lookups scan only the filled items, by index or by semantic hash.
 */
#include "engine/posteffect/post_effect_texture_list.h"

#include <new>

#include "engine/gfx/texture.h"
#include "engine/posteffect/post_effect_hash.h"

namespace obgl {

namespace {

size_t ItemsOffset() {
  // Rounds the object size up to the item alignment: 44 bytes at alignment 8 would give 51 / 8 * 8
  // = 48.
  return (sizeof(CPostEffectTextureList) + alignof(CPostEffectTextureList::Item) - 1) /
         alignof(CPostEffectTextureList::Item) * alignof(CPostEffectTextureList::Item);
}

}  // namespace

size_t CPostEffectTextureList::BlockSize(uint32_t capacity) {
  return ItemsOffset() + capacity * sizeof(Item);
}

CPostEffectTextureList* CPostEffectTextureList::Construct(void* memory, uint32_t capacity) {
  auto* items = reinterpret_cast<Item*>(static_cast<uint8_t*>(memory) + ItemsOffset());
  for (uint32_t i = 0; i < capacity; ++i) new (&items[i]) Item();
  auto* list = new (memory) CPostEffectTextureList(capacity, items);
  list->SetRefCount(1);
  return list;
}

CPostEffectTextureList::~CPostEffectTextureList() {
  // Runs over the capacity, not the count, because Construct built every item; unfilled ones hold
  // a null texture.
  for (uint32_t i = 0; i < capacity_; ++i) {
    if (items_[i].texture != nullptr) items_[i].texture->Release();
    items_[i].~Item();
  }
}

void CPostEffectTextureList::Destroy() { this->~CPostEffectTextureList(); }

CPostEffectTextureList::Item* CPostEffectTextureList::FindMutable(uint32_t index) const {
  for (uint32_t i = 0; i < count_; ++i)
    if (items_[i].index == index) return &items_[i];
  return nullptr;
}

const CPostEffectTextureList::Item* CPostEffectTextureList::FindItem(uint32_t index) const {
  return FindMutable(index);
}

bool CPostEffectTextureList::Set(uint32_t index, CDX9Texture* texture, const char* name,
                                 const char* semantic) {
  Item* item = FindMutable(index);
  if (item == nullptr) {
    if (count_ == capacity_) return false;
    item = &items_[count_++];
    item->index = index;
  }
  // Only the pointers are kept, so both strings must outlive their use through the item.
  item->name = name;
  item->semantic = semantic;
  item->nameHash = PostEffectHash(name);
  item->semanticHash = PostEffectHash(semantic);
  // The new reference is taken first, so setting the same texture again cannot drop its last one.
  if (texture != nullptr) texture->AddRef();
  if (item->texture != nullptr) item->texture->Release();
  item->texture = texture;
  return true;
}

const CPostEffectTextureList::Item* CPostEffectTextureList::InputScene() const {
  const uint32_t hash = PostEffectHash("INPUT_SCENE");
  for (uint32_t i = 0; i < count_; ++i)
    if (items_[i].semanticHash == hash) return &items_[i];
  return nullptr;
}

bool CPostEffectTextureList::SetInputScene(CDX9Texture* texture) {
  auto* item = const_cast<Item*>(InputScene());
  if (item == nullptr) return false;
  if (texture != nullptr) texture->AddRef();
  if (item->texture != nullptr) item->texture->Release();
  item->texture = texture;
  return true;
}

CDX9Texture* CPostEffectTextureList::Find(uint32_t index) const {
  const Item* item = FindMutable(index);
  return item != nullptr ? item->texture : nullptr;
}

}  // namespace obgl
