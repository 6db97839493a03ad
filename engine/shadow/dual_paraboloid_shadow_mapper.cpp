/*
 * Allocates the mapper that stores the fitted matrices and masks of two hemispheres; its setters
 * copy values in and compute nothing.
 */
#include "engine/shadow/dual_paraboloid_shadow_mapper.h"

#include <new>

namespace obgl {

CDualParaboloidShadowMapper* CDualParaboloidShadowMapper::Create(
    IMemoryAllocator* allocator, const S_SHADER_PARAM_DESC* description) {
  CShaderParamBlock* block = nullptr;
  // The allocator goes in by address, so the constructor has to take the value this call leaves;
  // null memory makes Create return null.
  void* memory =
      AllocateWithBlock(&allocator, description, sizeof(CDualParaboloidShadowMapper), &block);
  return memory ? new (memory) CDualParaboloidShadowMapper(allocator, block) : nullptr;
}

CDualParaboloidShadowMapper::CDualParaboloidShadowMapper(IMemoryAllocator* allocator,
                                                         CShaderParamBlock* block)
    : CShadowMapper(allocator, block) {
  SetSliceCount(kDualParaboloidHemispheres);
  SetActiveMask(0);
}

CDualParaboloidShadowMapper::~CDualParaboloidShadowMapper() = default;

void CDualParaboloidShadowMapper::SetHemisphereMatrices(uint32_t hemisphere, const Matrix44& view,
                                                        const Matrix44& viewProjection) {
  // An index of 2 or more is dropped here, whereas the matrix getters index their arrays
  // unchecked.
  if (hemisphere >= kDualParaboloidHemispheres) return;
  views_[hemisphere] = view;
  viewProjections_[hemisphere] = viewProjection;
}

void CDualParaboloidShadowMapper::SetMasks(uint32_t hemispheres, uint32_t casters) {
  hemisphereMask_ = hemispheres;
  casterMask_ = casters;
}

}  // namespace obgl
