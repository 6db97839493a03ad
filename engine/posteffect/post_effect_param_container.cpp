/*
 * Keeps one user's parameter values and render targets in a single allocation: the object, then
 * storage that value nodes fill from the front and owned-texture bindings occupy at the back.
 * Creation binds an effect, which sizes the bindings and copies the effect's current values into a
 * linked list, and then makes the textures for those bindings. Lookups turn a name or semantic
 * into a hash, the hash into a list position and the position into a node. Setters store bytes and
 * raise the node's dirty flag; the shader's SetParameters later copies dirty values out and lowers
 * it.
 */
#include "engine/posteffect/post_effect_param_container.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/gfx/texture.h"
#include "engine/posteffect/post_effect.h"
#include "engine/posteffect/post_effect_file.h"
#include "engine/posteffect/post_effect_hash.h"
#include "engine/posteffect/post_effect_shader.h"
#include "engine/posteffect/post_effect_system.h"
#include "engine/posteffect/post_effect_vertex_shader.h"

namespace obgl {

namespace {

constexpr size_t kNodeAlign = alignof(S_POST_EFFECT_VALUE);

// Rounds up by division, so the alignment need not be a power of two: 20 bytes at alignment 8 give
// 27 / 8 * 8 = 24.
constexpr size_t ContainerAlignUp(size_t bytes, size_t align) {
  return (bytes + align - 1) / align * align;
}

size_t ContainerBytes() { return ContainerAlignUp(sizeof(CPostEffectParamContainer), kNodeAlign); }

uint32_t CountKind(const S_POST_EFFECT_TABLES& tables, PostEffectTextureKind kind) {
  uint32_t count = 0;
  for (uint32_t i = 0; i < tables.textureCount; ++i)
    if (tables.textures[i].kind == uint32_t(kind)) ++count;
  return count;
}

}  // namespace

// The result is a multiple of the node alignment because AddNode places nodes back to back, with
// no padding of its own.
size_t CPostEffectParamContainer::NodeBytes(uint32_t valueBytes) {
  return ContainerAlignUp(sizeof(S_POST_EFFECT_VALUE) + valueBytes + sizeof(void*), kNodeAlign);
}

CPostEffectParamContainer* CPostEffectParamContainer::Create(IMemoryAllocator* allocator,
                                                             CPostEffect* effect, size_t size) {
  if (allocator == nullptr || effect == nullptr) return nullptr;
  size = ContainerAlignUp(size, kNodeAlign);
  void* memory = allocator->AllocateZeroed(ContainerBytes() + size, kPostEffectObjectTag);
  if (memory == nullptr) return nullptr;
  auto* storage = static_cast<uint8_t*>(memory) + ContainerBytes();
  auto* container = new (memory) CPostEffectParamContainer(allocator, storage, size);
  // The count is set before the steps that can fail, so that the failure path can give the object
  // up with a plain Release.
  container->SetRefCount(1);
  // Rebind has to come first: it sets bindingCount_, which limits how many textures
  // CreateOwnedTextures makes.
  if (!container->Rebind(effect, size, effect->Device()) || !container->CreateOwnedTextures()) {
    container->Release();
    return nullptr;
  }
  return container;
}

CPostEffectParamContainer::~CPostEffectParamContainer() {
  ReleaseOwnedTextures();
  if (effect_ != nullptr) effect_->Release();
}

void CPostEffectParamContainer::Destroy() {
  // The allocator pointer is copied out because the destructor ends the object's life; freeing the
  // object also frees the storage behind it.
  IMemoryAllocator* allocator = allocator_;
  this->~CPostEffectParamContainer();
  allocator->Free(this);
}

// Walks the current bindingCount_, so it must run before that count or bindings_ changes. The
// slots are reset but stay usable, and a second call releases nothing.
void CPostEffectParamContainer::ReleaseOwnedTextures() {
  for (uint32_t i = 0; i < bindingCount_; ++i) {
    if (bindings_[i].texture != nullptr) bindings_[i].texture->Release();
    bindings_[i] = OwnedTexture{};
  }
}

// Appends a node at the end of the used bytes, so list order is creation order. Returns null, with
// nothing changed, when the node would pass capacity_.
S_POST_EFFECT_VALUE* CPostEffectParamContainer::AddNode(uint32_t valueBytes) {
  const size_t bytes = NodeBytes(valueBytes);
  if (used_ + bytes > capacity_) return nullptr;
  auto* node = new (storage_ + used_) S_POST_EFFECT_VALUE();
  std::memset(node->Data(), 0, bytes - sizeof(S_POST_EFFECT_VALUE));
  node->size = valueBytes;
  used_ += bytes;
  if (last_ != nullptr)
    last_->next = node;
  else
    first_ = node;
  last_ = node;
  ++valueCount_;
  return node;
}

bool CPostEffectParamContainer::Rebind(CPostEffect* effect, size_t capacity, CDX9GraphicsDevice*) {
  if (effect == nullptr || effect->Shader() == nullptr) return false;
  // The new effect is counted before the old one is released, so rebinding to the effect already
  // held cannot drop its last reference in between.
  effect->AddRef();
  if (effect_ != nullptr) effect_->Release();
  effect_ = effect;
  const S_POST_EFFECT_TABLES& tables = effect->Shader()->Tables();
  // The owned-texture bindings sit at the end of the storage; the values take the rest.
  ReleaseOwnedTextures();
  bindingCount_ = CountKind(tables, PostEffectTextureKind::PerContainer);
  const size_t bindingBytes = ContainerAlignUp(bindingCount_ * sizeof(OwnedTexture), kNodeAlign);
  // The count goes back to 0 because bindings_ was not moved; the destructor would otherwise walk
  // slots that were never built.
  if (bindingBytes > storageBytes_) {
    bindingCount_ = 0;
    return false;
  }
  bindings_ = reinterpret_cast<OwnedTexture*>(storage_ + storageBytes_ - bindingBytes);
  for (uint32_t i = 0; i < bindingCount_; ++i) new (&bindings_[i]) OwnedTexture();
  capacity_ = std::min(capacity, storageBytes_ - bindingBytes);
  return BuildValues();
}

// Starts the list again from the front of the storage, so node pointers and positions obtained
// earlier no longer hold.
bool CPostEffectParamContainer::BuildValues() {
  used_ = 0;
  valueCount_ = 0;
  first_ = last_ = nullptr;
  const S_POST_EFFECT_TABLES& tables = effect_->Shader()->Tables();
  for (uint32_t i = 0; i < tables.parameterCount; ++i) {
    const S_POST_EFFECT_PARAMETER& parameter = tables.parameters[i];
    // Skipped parameters make position and index differ: with parameters 0 and 2 used and 1
    // unused, positions 0 and 1 carry indices 0 and 2.
    if (parameter.used == 0) continue;
    S_POST_EFFECT_VALUE* node = AddNode(parameter.valueSize);
    if (node == nullptr) return false;
    node->nameHash = parameter.nameHash;
    node->semanticHash = parameter.semanticHash;
    node->index = i;
    node->type = parameter.type;
    node->elementCount = parameter.elementCount;
    std::memcpy(node->Data(), tables.values + parameter.valueOffset, parameter.valueSize);
    node->dirty = 1;
  }
  for (uint32_t i = 0; i < tables.textureCount; ++i) {
    const S_POST_EFFECT_TEXTURE& texture = tables.textures[i];
    if (texture.kind != uint32_t(PostEffectTextureKind::External)) continue;
    S_POST_EFFECT_VALUE* node = AddNode(sizeof(void*));
    if (node == nullptr) return false;
    node->nameHash = texture.nameHash;
    node->semanticHash = texture.semanticHash;
    node->index = i;
    node->type = kPostEffectTypeTexture;
    node->elementCount = 1;
  }
  return true;
}

// Fills the slots in texture-table order. When one texture cannot be made it returns false and
// leaves the earlier ones bound, to be released by the next ReleaseOwnedTextures.
bool CPostEffectParamContainer::CreateOwnedTextures() {
  if (effect_ == nullptr) return false;
  CPostEffectSystem* system = CPostEffectSystem::Get();
  const S_POST_EFFECT_TABLES& tables = effect_->Shader()->Tables();
  ReleaseOwnedTextures();
  uint32_t n = 0;
  for (uint32_t i = 0; i < tables.textureCount && n < bindingCount_; ++i) {
    const S_POST_EFFECT_TEXTURE& entry = tables.textures[i];
    if (entry.kind != uint32_t(PostEffectTextureKind::PerContainer)) continue;
    CDX9Texture* texture = system != nullptr ? system->CreateTextureForEntry(effect_, i) : nullptr;
    if (texture == nullptr) return false;
    bindings_[n++] = {i, texture, tables.String(entry.name),
                      entry.semanticHash != 0 ? tables.String(entry.semantic) : nullptr};
  }
  return true;
}

// A negative position gives null, which lets the by-name and by-semantic calls pass a failed
// search (-1) straight through.
S_POST_EFFECT_VALUE* CPostEffectParamContainer::At(int32_t position) const {
  if (position < 0) return nullptr;
  S_POST_EFFECT_VALUE* node = first_;
  for (int32_t i = 0; node != nullptr && i < position; ++i) node = node->next;
  return node;
}

int32_t CPostEffectParamContainer::Position(uint32_t hash, bool semantic) const {
  // Hash 0 stands for a null or empty name and for an entry without a semantic, so searching for
  // it would match unrelated nodes.
  if (hash == 0) return -1;
  int32_t position = 0;
  for (const S_POST_EFFECT_VALUE* node = first_; node != nullptr; node = node->next, ++position)
    if ((semantic ? node->semanticHash : node->nameHash) == hash) return position;
  return -1;
}

int32_t CPostEffectParamContainer::FindIndex(const char* name) const {
  return Position(PostEffectHash(name), false);
}

int32_t CPostEffectParamContainer::FindIndexBySemantic(const char* semantic) const {
  return Position(PostEffectHash(semantic), true);
}

const S_POST_EFFECT_VALUE* CPostEffectParamContainer::GetValue(int32_t position) const {
  return At(position);
}

const S_POST_EFFECT_VALUE* CPostEffectParamContainer::GetValueByName(const char* name) const {
  return At(FindIndex(name));
}

const S_POST_EFFECT_VALUE* CPostEffectParamContainer::GetValueBySemantic(
    const char* semantic) const {
  return At(FindIndexBySemantic(semantic));
}

bool CPostEffectParamContainer::SetValue(int32_t position, const void* data, uint32_t size) {
  S_POST_EFFECT_VALUE* node = At(position);
  if (node == nullptr || data == nullptr || node->type == kPostEffectTypeTexture ||
      size != node->size)
    return false;
  std::memcpy(node->Data(), data, size);
  node->dirty = 1;
  return true;
}

bool CPostEffectParamContainer::SetValueByName(const char* name, const void* data, uint32_t size) {
  return SetValue(FindIndex(name), data, size);
}

bool CPostEffectParamContainer::SetValueBySemantic(const char* semantic, const void* data,
                                                   uint32_t size) {
  return SetValue(FindIndexBySemantic(semantic), data, size);
}

bool CPostEffectParamContainer::SetTexture(int32_t position, const S_DX9_GD_TEX_RECORD* texture) {
  S_POST_EFFECT_VALUE* node = At(position);
  if (node == nullptr || node->type != kPostEffectTypeTexture || effect_ == nullptr ||
      node->index >= effect_->Shader()->Tables().textureCount)
    return false;
  // Stores the pointer itself, not the record, and takes no reference: the record must outlive its
  // use by the passes. Null is accepted and means no texture.
  std::memcpy(node->Data(), &texture, sizeof texture);
  node->dirty = 1;
  return true;
}

bool CPostEffectParamContainer::SetTextureByName(const char* name,
                                                 const S_DX9_GD_TEX_RECORD* texture) {
  return SetTexture(FindIndex(name), texture);
}

bool CPostEffectParamContainer::SetTextureBySemantic(const char* semantic,
                                                     const S_DX9_GD_TEX_RECORD* texture) {
  return SetTexture(FindIndexBySemantic(semantic), texture);
}

// Exchanges only the index fields, so each slot keeps its texture and name while the shader finds
// it under the other index. With a equal to b a single slot matches and the call returns false.
bool CPostEffectParamContainer::SwapIndices(uint32_t a, uint32_t b) {
  OwnedTexture* first = nullptr;
  OwnedTexture* second = nullptr;
  for (uint32_t i = 0; i < bindingCount_; ++i) {
    if (first == nullptr && bindings_[i].index == a)
      first = &bindings_[i];
    else if (second == nullptr && bindings_[i].index == b)
      second = &bindings_[i];
  }
  if (first == nullptr || second == nullptr) return false;
  std::swap(first->index, second->index);
  return true;
}

}  // namespace obgl
