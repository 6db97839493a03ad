// Making shadow mappers by kind. A kind without a registered creator is the engine's own
// mapper (engine/shadow/); a registered creator, which knows the mapper's size, its settings
// records and its constructor, takes its place: the creation forms then lay the mapper and a
// copy of its settings out in one zero-filled allocation (tag 6). `CreateShadowMapperByType`
// maps the type numbers of scene files to kinds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/memory_allocator.h"

namespace obgl {

class CShadowMapper;

enum class ShadowMapperKind : uint32_t { Plain, LSP, Cube, CascadeLSP };
inline constexpr uint32_t kShadowMapperKinds = 4;
// A settings record is a fixed part followed by this many bytes per announced entry.
inline constexpr size_t kShadowSettingsEntryBytes = 48;

// The maker of one mapper kind. Constructing one registers it for its kind; among creators
// of one kind the latest registered is used, and destroying one unregisters it.
class CShadowMapperCreator {
 public:
  explicit CShadowMapperCreator(ShadowMapperKind kind);
  CShadowMapperCreator(const CShadowMapperCreator&) = delete;
  CShadowMapperCreator& operator=(const CShadowMapperCreator&) = delete;
  virtual ~CShadowMapperCreator();

  // Bytes of the mapper object; its settings copy follows at the next multiple of 16.
  virtual size_t GetObjectSize() const = 0;
  // The fixed part of the kind's settings record, and the entries its two counts announce.
  virtual size_t GetSettingsFixedSize() const = 0;
  virtual uint32_t CountSettingsEntries(const void* settings) const = 0;
  // The record the default-settings forms pass.
  virtual const void* GetDefaultSettings() const = 0;
  // Runs the mapper's constructor in `memory` with the allocator and the settings copy; the
  // mapper holds one reference and gives `memory` back to `allocator` when destroyed. Null
  // when it cannot be built (the caller frees `memory`).
  virtual CShadowMapper* Construct(void* memory, IMemoryAllocator* allocator,
                                   void* settings) const = 0;

  ShadowMapperKind GetKind() const { return kind_; }
  // The creator in use for a kind, or null.
  static const CShadowMapperCreator* Find(ShadowMapperKind kind);

 private:
  ShadowMapperKind kind_;
  CShadowMapperCreator* next_ = nullptr;  // the one registered before
};

// Bytes of a settings record of `creator`'s kind: its fixed part plus 48 per entry.
size_t ShadowSettingsBytes(const CShadowMapperCreator& creator, const void* settings);

// A mapper of `kind` with a copy of `settings` behind it, holding one reference; null
// allocator: the engine system's default. Without a creator the kind's own mapper (the
// settings are not read). Null when the allocation or the constructor fails.
CShadowMapper* CreateShadowMapper(ShadowMapperKind kind, IMemoryAllocator* allocator,
                                  const void* settings);
// The same with the kind's default settings.
CShadowMapper* CreateShadowMapper(ShadowMapperKind kind, IMemoryAllocator* allocator);

inline CShadowMapper* CreateLSPShadowMapper(IMemoryAllocator* allocator, const void* settings) {
  return CreateShadowMapper(ShadowMapperKind::LSP, allocator, settings);
}
inline CShadowMapper* CreateLSPShadowMapper(IMemoryAllocator* allocator) {
  return CreateShadowMapper(ShadowMapperKind::LSP, allocator);
}
inline CShadowMapper* CreateCubeShadowMapper(IMemoryAllocator* allocator, const void* settings) {
  return CreateShadowMapper(ShadowMapperKind::Cube, allocator, settings);
}
inline CShadowMapper* CreateCubeShadowMapper(IMemoryAllocator* allocator) {
  return CreateShadowMapper(ShadowMapperKind::Cube, allocator);
}
inline CShadowMapper* CreateCascadeLSPShadowMapper(IMemoryAllocator* allocator,
                                                   const void* settings) {
  return CreateShadowMapper(ShadowMapperKind::CascadeLSP, allocator, settings);
}
inline CShadowMapper* CreateCascadeLSPShadowMapper(IMemoryAllocator* allocator) {
  return CreateShadowMapper(ShadowMapperKind::CascadeLSP, allocator);
}

// The mapper a scene file's header type asks for, with default settings: 0 the plain
// mapper, 1 LSP, 2 and 3 cube, 6 to 8 cascade LSP; null for any other type.
CShadowMapper* CreateShadowMapperByType(uint32_t type, IMemoryAllocator* allocator);

}  // namespace obgl
