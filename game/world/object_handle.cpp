// The object handle registry: control blocks shared by the handles of one object.
#include "game/world/object_handle.h"

#include <unordered_map>
#include <unordered_set>

namespace {

struct HandleRegistry {
  // Every block the registry made and that still has handles; an expired block stays here
  // (no longer in byAddress) until its last handle goes.
  std::unordered_set<CObjectHandleBlock*> blocks;
  // The live block of each tracked address.
  std::unordered_map<std::uintptr_t, CObjectHandleBlock*> byAddress;
};

// A plain pointer, so that handles released during static destruction still find it.
constinit HandleRegistry* gRegistry = nullptr;

}  // namespace

void CreateHandleRegistry() {
  if (gRegistry == nullptr) gRegistry = new HandleRegistry();
}

void DestroyHandleRegistry() {
  if (gRegistry == nullptr) return;
  // Blocks still held are left to their handles, expired; the last handle frees each.
  for (CObjectHandleBlock* block : gRegistry->blocks) block->object = nullptr;
  delete gRegistry;
  gRegistry = nullptr;
}

void EnsureHandleRegistry() { CreateHandleRegistry(); }

std::int32_t HandleRegistryBlockCount() {
  return gRegistry != nullptr ? static_cast<std::int32_t>(gRegistry->blocks.size()) : 0;
}

CObjectHandleBlock* CObjectHandle::NullBlock() {
  static CObjectHandleBlock null;
  return &null;
}

CObjectHandle CObjectHandle::FromObject(void* object) {
  CObjectHandle handle;
  if (object == nullptr) return handle;
  EnsureHandleRegistry();
  HandleRegistry& registry = *gRegistry;
  const auto key = reinterpret_cast<std::uintptr_t>(object);
  CObjectHandleBlock*& block = registry.byAddress[key];
  if (block == nullptr) {
    block = new CObjectHandleBlock{key, object, 0};
    registry.blocks.insert(block);
  }
  ++block->count;
  handle.block_ = block;
  return handle;
}

CObjectHandle& CObjectHandle::operator=(CObjectHandle&& other) noexcept {
  if (this != &other) {
    Release();
    block_ = other.block_;
    other.block_ = NullBlock();
  }
  return *this;
}

void CObjectHandle::CopyFrom(const CObjectHandle& other) {
  block_ = other.block_;
  if (block_->key != 0) ++block_->count;
}

void CObjectHandle::Assign(const CObjectHandle& other) {
  if (block_ == other.block_) return;
  Release();
  CopyFrom(other);
}

void CObjectHandle::Release() {
  CObjectHandleBlock* block = block_;
  block_ = NullBlock();
  if (block->key == 0 || --block->count > 0) return;
  if (HandleRegistry* registry = gRegistry) {
    const auto at = registry->byAddress.find(block->key);
    if (at != registry->byAddress.end() && at->second == block) registry->byAddress.erase(at);
    registry->blocks.erase(block);
  }
  delete block;
}

void CObjectHandle::NotifyDestroyed(const void* object) {
  HandleRegistry* registry = gRegistry;
  if (registry == nullptr || object == nullptr) return;
  const auto at = registry->byAddress.find(reinterpret_cast<std::uintptr_t>(object));
  if (at == registry->byAddress.end()) return;
  at->second->object = nullptr;
  registry->byAddress.erase(at);
}
