// The shadow mapper as scenes and shaders use it: it renders a light's shadow map between
// a begin and an end that nest (a use count), is told when a scene's frame begins and ends,
// prepares the shaders that sample its shadows, and holds the textures they bind. The
// mapper kinds themselves derive from this class.
#pragma once

#include <cstdint>

#include "engine/core/resource.h"
#include "engine/scene/camera.h"

namespace obgl {

class CDX9GraphicsDevice;
class CShader;
class CShaderParamBlock;
struct S_DX9_GD_TEX_RECORD;

inline constexpr uint32_t kMaxShadowTextures = 4;

class CShadowMapper : public CResource {
 public:
  // Renders into the shadow map from here on; false when that cannot start.
  virtual bool BeginShadowMap(CDX9GraphicsDevice* device, uint32_t argument) = 0;
  virtual void EndShadowMap(CDX9GraphicsDevice* device) = 0;
  virtual void OnBeginFrame() = 0;
  virtual void OnEndFrame() = 0;
  // Readies a shader that samples this mapper's shadows for its next draws.
  virtual void PrepareShader(CShader& shader) = 0;

  // Nesting begin: the first use begins the shadow map (false when it fails), and every use
  // records the mapper in its current-mapper cell.
  bool BeginShadowMapUse(CDX9GraphicsDevice* device, uint32_t argument);
  // The last use ends the shadow map and clears the cell.
  void EndShadowMapUse(CDX9GraphicsDevice* device);

  int32_t GetUseCount() const { return useCount_; }
  void SetCurrentMapperCell(CShadowMapper** cell) { currentMapperCell_ = cell; }
  CShadowMapper** GetCurrentMapperCell() const { return currentMapperCell_; }
  const S_CAMERA& GetCamera() const { return camera_; }
  S_CAMERA& GetCamera() { return camera_; }
  CShaderParamBlock* GetParamBlock() const { return paramBlock_; }
  // Texture of shadow map `index`, or null.
  const S_DX9_GD_TEX_RECORD* GetShadowTexture(uint32_t index) const {
    return index < kMaxShadowTextures ? shadowTextures_[index] : nullptr;
  }
  const S_DX9_GD_TEX_RECORD* GetJitterTexture() const { return jitterTexture_; }
  // The mapper being rendered now: a cascade split, a cube face or the mapper itself; null
  // while none is.
  CShadowMapper* GetActiveMapper() const { return activeMapper_; }
  // The mapper's kind, which shadow-map shaders put in their technique key; kind 5 leaves
  // the key as it is.
  int32_t GetKind() const { return kind_; }

 protected:
  CShadowMapper() = default;
  void SetParamBlock(CShaderParamBlock* block) { paramBlock_ = block; }
  void SetShadowTexture(uint32_t index, const S_DX9_GD_TEX_RECORD* texture) {
    if (index < kMaxShadowTextures) shadowTextures_[index] = texture;
  }
  void SetJitterTexture(const S_DX9_GD_TEX_RECORD* texture) { jitterTexture_ = texture; }
  void SetActiveMapper(CShadowMapper* mapper) { activeMapper_ = mapper; }
  void SetKind(int32_t kind) { kind_ = kind; }

 private:
  int32_t useCount_ = 0;
  CShadowMapper** currentMapperCell_ = nullptr;
  S_CAMERA camera_{};
  CShaderParamBlock* paramBlock_ = nullptr;
  const S_DX9_GD_TEX_RECORD* shadowTextures_[kMaxShadowTextures] = {};
  const S_DX9_GD_TEX_RECORD* jitterTexture_ = nullptr;
  CShadowMapper* activeMapper_ = nullptr;
  int32_t kind_ = 0;
};

}  // namespace obgl
