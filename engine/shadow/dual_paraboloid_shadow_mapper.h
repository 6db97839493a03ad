// The mapper record of a point light's dual-paraboloid shadow: the fitting setting its channel
// hands to the worker (the state's minimum near) and the fitted values the channel applies
// (both hemispheres' view and view-projection matrices, the masks and the depth mapping).
// Its rendering is the base mapper's: nothing in the program draws hemispheres yet.
#pragma once

#include <cstdint>

#include "engine/shadow/dual_paraboloid_state.h"
#include "engine/shadow/shadow_mapper.h"

namespace obgl {

inline constexpr uint32_t kDualParaboloidHemispheres = 2;

class CDualParaboloidShadowMapper : public CShadowMapper {
 public:
  static CDualParaboloidShadowMapper* Create(IMemoryAllocator* allocator,
                                             const S_SHADER_PARAM_DESC* description = nullptr);

  S_DUAL_PARABOLOID_STATE& ParaboloidState() { return state_; }
  const S_DUAL_PARABOLOID_STATE& ParaboloidState() const { return state_; }
  // Hemisphere 0 front (+z), 1 back (-z).
  const Matrix44& GetHemisphereView(uint32_t hemisphere) const { return views_[hemisphere]; }
  const Matrix44& GetHemisphereViewProjection(uint32_t hemisphere) const {
    return viewProjections_[hemisphere];
  }
  void SetHemisphereMatrices(uint32_t hemisphere, const Matrix44& view,
                             const Matrix44& viewProjection);
  // The hemispheres the receivers needed and those that took casters.
  uint32_t GetHemisphereMask() const { return hemisphereMask_; }
  uint32_t GetCasterMask() const { return casterMask_; }
  void SetMasks(uint32_t hemispheres, uint32_t casters);
  const S_DUAL_PARABOLOID_LIGHT& GetParaboloidLight() const { return light_; }
  void SetParaboloidLight(const S_DUAL_PARABOLOID_LIGHT& light) { light_ = light; }

 protected:
  CDualParaboloidShadowMapper(IMemoryAllocator* allocator, CShaderParamBlock* block);
  ~CDualParaboloidShadowMapper() override;

 private:
  S_DUAL_PARABOLOID_STATE state_{};
  Matrix44 views_[kDualParaboloidHemispheres]{};
  Matrix44 viewProjections_[kDualParaboloidHemispheres]{};
  uint32_t hemisphereMask_ = 0;
  uint32_t casterMask_ = 0;
  S_DUAL_PARABOLOID_LIGHT light_{};
};

}  // namespace obgl
