// The cube mapper of a point or spot light: six faces of a cube texture, each a slice. It
// binds the cube texture, renders the faces, classifies casters against them and gives the
// receivers the distance normalisation and the light term.
#pragma once

#include <cstdint>

#include "engine/shadow/cube_shadow_state.h"
#include "engine/shadow/shadow_mapper.h"

namespace obgl {

class CCubeShadowMapper : public CShadowMapper {
 public:
  static CCubeShadowMapper* Create(IMemoryAllocator* allocator,
                                   const S_SHADER_PARAM_DESC* description = nullptr);
  // The default description plus "vLit".
  static const S_SHADER_PARAM_DESC* CubeDescription();

  void Destroy() override;
  // A 2D texture is refused: cube maps are bound with SetCubeTarget.
  bool SetTarget(CDX9Texture* texture, CDX9Surface* companion, uint32_t reserved) override;
  bool SetTargetReserved(CDX9Texture* texture, CDX9Surface* companion, uint32_t a,
                         uint32_t b) override;
  void Focus() override;
  void BuildProjection() override;
  ShadowCasterFunction GetCasterCollector(EShadowLightKind kind, S_SHADOW_POINT_ARENA* arena,
                                          uint32_t casterCount) override;
  ShadowCasterFunction GetCasterTest(EShadowLightKind kind) override;
  bool BeginRender(CDX9GraphicsDevice* device, uint32_t face) override;
  void EndRender(CDX9GraphicsDevice* device) override;
  bool ResetBounds() override;
  bool ApplyToShader(IShadowReceiver& shader) override;

  bool SetCubeTarget(CDX9Texture* cube, CDX9Surface* companion);
  bool SetCubeTargetKeepMasks(CDX9Texture* cube, CDX9Surface* companion);
  CDX9Texture* GetCubeTexture() const { return cube_; }
  // Face i renders into surface i of the cube texture; null without one.
  CDX9Surface* FaceSurface(uint32_t face) const;
  uint32_t GetFaceMask() const { return state_.casterFaces; }
  const Matrix44& GetFaceMatrix(uint32_t face) const { return faceMatrices_[face]; }
  void SetFaceMatrix(uint32_t face, const Matrix44& m) { faceMatrices_[face] = m; }
  // Two four-float vectors: "vLit" (negated light position, distance scale) and, first, the
  // scaled nearest face near that becomes "sbias" z.
  const Vector4* GetLightTerm() const { return lightTerm_; }
  void SetLightTerm(const Vector4 term[2]);
  S_CUBE_SHADOW_STATE& CubeState() { return state_; }
  const S_CUBE_SHADOW_STATE& CubeState() const { return state_; }
  // The face test (visibility only): the mask of faces the box can reach, 0 when rejected.
  uint32_t TestCasterFaces(const Matrix44& box) const;

 protected:
  CCubeShadowMapper(IMemoryAllocator* allocator, CShaderParamBlock* block);
  ~CCubeShadowMapper() override;

 private:
  bool BindCube(CDX9Texture* cube, CDX9Surface* companion);

  Matrix44 faceMatrices_[kCubeFaceCount]{};
  Vector4 lightTerm_[2]{};
  S_CUBE_SHADOW_STATE state_{};
  CDX9Texture* cube_ = nullptr;
  CDX9Surface* cubeCompanion_ = nullptr;
};

}  // namespace obgl
