// The pattern-map accessory: projects an extra texture onto whatever the shader draws. It
// owns the projection matrix and two plane rows the programs read and binds the pattern
// texture at the stage the pass's sampler list gives register code 7; two free functions
// build the owner's projections.
#pragma once

#include <cstdint>

#include "engine/core/resource.h"
#include "engine/shaders/shader_accessory.h"
#include "engine/shaders/shader_param_block.h"

namespace obgl {

struct S_DX9_GD_TEX_RECORD;

// The register code and `SetTexture` kind of the pattern texture.
inline constexpr uint32_t kPatternMapCode = 7;

// Positions of the accessory's parameters after its first slot.
namespace pattern_param {
inline constexpr uint32_t mW2Pt = 0, fPtn = 1, fPtnPlSub = 2, fPtn1 = 3;
inline constexpr uint32_t kCount = 4;
}  // namespace pattern_param

class CPatternMapAccessory final : public CShaderAccessory {
 public:
  CPatternMapAccessory() = default;
  ~CPatternMapAccessory() override;

  const S_SHADER_PARAM_DESC* LinkParamDescription(const S_SHADER_PARAM_DESC* previous) override;
  bool OnInitialize(CShader& shader) override;
  void OnCommit(CShader& shader) override;
  // Records the stage of register code 7 in the pass's sampler lists (kept without one).
  void OnApplySamplerList(CShader& shader) override;
  // Kind 7: `value` the texture record, `object` its owner as a CResource (or null).
  void OnHook(uint32_t kind, const void* value, const void* object, CShader& shader) override;

  uint32_t FirstSlot() const { return header_.first; }
  // The stage last recorded, -1 before any pass named code 7.
  int32_t GetRecordedStage() const { return stage_; }
  const S_DX9_GD_TEX_RECORD* GetPatternTexture() const { return texture_; }
  Matrix44& ProjectionMatrix() { return projection_; }
  Vector4* PlaneRows() { return planes_; }

 private:
  S_SHADER_PARAM_DESC header_{};
  CResource* holder_ = nullptr;
  const S_DX9_GD_TEX_RECORD* texture_ = nullptr;
  int32_t stage_ = -1;
  Matrix44 projection_{};
  Vector4 planes_[2] = {};
};

class CPatternMapAccessoryCreator final : public CShaderAccessoryCreator {
 public:
  CPatternMapAccessoryCreator() : CShaderAccessoryCreator("PatternMap") {}
  uint32_t GetParamCount(const S_ACCESSORY_RECORD&) const override { return pattern_param::kCount; }
  uint32_t GetObjectSize(const S_ACCESSORY_RECORD&) const override {
    return sizeof(CPatternMapAccessory);
  }
  // Null for a record without "MapType" (its value is not used).
  CShaderAccessory* Construct(void* memory, const S_ACCESSORY_RECORD& record) override;
  static bool HasMapType(const S_ACCESSORY_RECORD& record);
  static CPatternMapAccessoryCreator& RegisterInstance();
};

// The pattern projections of a point p (x, y, z, w), a view V and (a, b, c, d): an
// orthographic one, V x M x S, that maps p to (c + 0.5, d + 0.5) with a by b units to the
// texture; and a perspective one, V x M x P x T, whose far distance is the square root of
// float 15 of the point record (which must hold 16 floats).
void MakePatternOrthoMatrix(Matrix44& out, const float* point, const Matrix44& view, float a,
                            float b, float c, float d);
void MakePatternPerspectiveMatrix(Matrix44& out, const float* point, const Matrix44& view, float a,
                                  float b, float c, float d);

}  // namespace obgl
