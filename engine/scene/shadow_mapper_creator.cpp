/*
 * Builds shadow mappers by kind, letting registered creators replace the built-in classes.
 * Creators link themselves into one list per kind, and Find returns the head, which is the newest.
 * The creation functions ask Find first: with a creator they place the mapper and its settings
 * copy in a single block, otherwise they call the built-in class's Create. Scene-file types are
 * turned into kinds by a table before joining the same path. The lists are shared static state
 * without a lock here.
 */
#include "engine/scene/shadow_mapper_creator.h"

#include <cstring>
#include <iterator>
#include <optional>

#include "engine/model/model_memory.h"
#include "engine/shadow/cascade_lsp_shadow_mapper.h"
#include "engine/shadow/cube_shadow_mapper.h"
#include "engine/shadow/lsp_shadow_mapper.h"
#include "engine/shadow/shadow_mapper.h"

namespace obgl {

namespace {

constexpr size_t kMapperSettingsAlignment = 16;

// The latest registered creator of each kind; each links to the one before it.
CShadowMapperCreator*& CreatorHead(ShadowMapperKind kind) {
  // Being a function-local static that starts as nulls, the array is usable by creators
  // constructed as globals in any source file, whatever their initialisation order. The kind
  // indexes it directly, so it must be below kShadowMapperKinds; Find tests that first.
  static CShadowMapperCreator* heads[kShadowMapperKinds] = {};
  return heads[static_cast<uint32_t>(kind)];
}

// The kind of each scene-file mapper type; types past the table ask for none.
constexpr std::optional<ShadowMapperKind> kMapperKindOfType[] = {
    ShadowMapperKind::Plain,
    ShadowMapperKind::LSP,
    ShadowMapperKind::Cube,
    ShadowMapperKind::Cube,
    std::nullopt,
    std::nullopt,
    ShadowMapperKind::CascadeLSP,
    ShadowMapperKind::CascadeLSP,
    ShadowMapperKind::CascadeLSP,
};

// The engine's own mapper of each kind, made when no creator is registered for it.
CShadowMapper* CreateBuiltinShadowMapper(ShadowMapperKind kind, IMemoryAllocator* allocator) {
  switch (kind) {
    case ShadowMapperKind::Plain:
      return CShadowMapper::Create(allocator);
    case ShadowMapperKind::LSP:
      return CLSPShadowMapper::Create(allocator);
    case ShadowMapperKind::Cube:
      return CCubeShadowMapper::Create(allocator);
    case ShadowMapperKind::CascadeLSP:
      return CCascadeLSPShadowMapper::Create(allocator);
  }
  return nullptr;
}

}  // namespace

CShadowMapperCreator::CShadowMapperCreator(ShadowMapperKind kind) : kind_(kind) {
  CShadowMapperCreator*& head = CreatorHead(kind);
  next_ = head;
  head = this;
}

CShadowMapperCreator::~CShadowMapperCreator() {
  // Walks the links rather than the nodes, so removing the head and removing a later creator are
  // the same store. With A registered before B, destroying B puts A back in use, while destroying
  // A leaves B as it was.
  for (CShadowMapperCreator** link = &CreatorHead(kind_); *link; link = &(*link)->next_) {
    if (*link == this) {
      *link = next_;
      return;
    }
  }
}

const CShadowMapperCreator* CShadowMapperCreator::Find(ShadowMapperKind kind) {
  return static_cast<uint32_t>(kind) < kShadowMapperKinds ? CreatorHead(kind) : nullptr;
}

size_t ShadowSettingsBytes(const CShadowMapperCreator& creator, const void* settings) {
  if (!settings) return 0;
  return creator.GetSettingsFixedSize() +
         kShadowSettingsEntryBytes * creator.CountSettingsEntries(settings);
}

CShadowMapper* CreateShadowMapper(ShadowMapperKind kind, IMemoryAllocator* allocator,
                                  const void* settings) {
  const CShadowMapperCreator* creator = CShadowMapperCreator::Find(kind);
  if (!creator) return CreateBuiltinShadowMapper(kind, allocator);
  allocator = ResolveModelAllocator(allocator);
  if (!allocator) return nullptr;
  // Rounds the object size up to a multiple of 16 so the settings copy behind it is aligned too:
  // 100 bytes become 112.
  const size_t objectBytes =
      (creator->GetObjectSize() + kMapperSettingsAlignment - 1) & ~(kMapperSettingsAlignment - 1);
  const size_t settingsBytes = ShadowSettingsBytes(*creator, settings);
  auto* memory = static_cast<uint8_t*>(allocator->AllocateAlignedZeroed(
      objectBytes + settingsBytes, kMapperSettingsAlignment, kShadowMapperTag));
  if (!memory) return nullptr;
  uint8_t* copy = memory + objectBytes;
  if (settingsBytes) std::memcpy(copy, settings, settingsBytes);
  // Null settings reach the creator as null, not as a pointer to an empty copy. Once Construct
  // succeeds the block belongs to the mapper, so it is freed here only on failure.
  CShadowMapper* mapper = creator->Construct(memory, allocator, settings ? copy : nullptr);
  if (!mapper) allocator->Free(memory);
  return mapper;
}

CShadowMapper* CreateShadowMapper(ShadowMapperKind kind, IMemoryAllocator* allocator) {
  const CShadowMapperCreator* creator = CShadowMapperCreator::Find(kind);
  return creator ? CreateShadowMapper(kind, allocator, creator->GetDefaultSettings())
                 : CreateBuiltinShadowMapper(kind, allocator);
}

CShadowMapper* CreateShadowMapperByType(uint32_t type, IMemoryAllocator* allocator) {
  // The size test must come first, since it guards the table index: type 9 stops there, while
  // types 4 and 5 are in the table but hold no kind.
  if (type >= std::size(kMapperKindOfType) || !kMapperKindOfType[type]) return nullptr;
  return CreateShadowMapper(*kMapperKindOfType[type], allocator);
}

}  // namespace obgl
