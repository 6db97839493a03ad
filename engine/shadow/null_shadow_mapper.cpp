/*
 * Provides a shadow mapper that draws nothing: it refuses to begin a pass and accepts receivers
 * unchanged, yet still holds references to the targets bound to it.
 */
#include "engine/shadow/null_shadow_mapper.h"

#include <new>

#include "engine/gfx/surface.h"
#include "engine/gfx/texture.h"
#include "engine/shadow/shadow_allocation.h"

namespace obgl {

CNullShadowMapper* CNullShadowMapper::Create(const S_SHADOW_MAPPER_DESC& desc,
                                             IMemoryAllocator* allocator) {
  allocator = ShadowAllocatorOrDefault(allocator);
  if (allocator == nullptr) return nullptr;
  void* memory = allocator->AllocateZeroed(sizeof(CNullShadowMapper), kShadowAllocationTag);
  if (memory == nullptr) return nullptr;
  auto* mapper = new (memory) CNullShadowMapper(desc, allocator);
  mapper->SetRefCount(1);
  return mapper;
}

void CNullShadowMapper::Destroy() {
  DetachTargets();
  // The allocator is copied out first, because the member may not be read once the destructor has
  // run.
  IMemoryAllocator* allocator = allocator_;
  this->~CNullShadowMapper();
  allocator->Free(this);
}

bool CNullShadowMapper::BeginRender(CDX9GraphicsDevice*, uint32_t) { return false; }

void CNullShadowMapper::EndRender(CDX9GraphicsDevice*) {}

bool CNullShadowMapper::ApplyToShader(IShadowReceiver&) { return true; }

void CNullShadowMapper::BindTargets(CDX9Texture* colour, CDX9Surface* depth) {
  // New targets gain their reference before the old ones lose theirs, so binding the same object
  // again cannot drop its last reference. Null unbinds.
  if (colour != nullptr) colour->AddRef();
  if (depth != nullptr) depth->AddRef();
  if (colour_ != nullptr) colour_->Release();
  if (depth_ != nullptr) depth_->Release();
  colour_ = colour;
  depth_ = depth;
}

}  // namespace obgl
