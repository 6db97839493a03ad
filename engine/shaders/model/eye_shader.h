// The twinkle-eye shaders: a highlight in the eye computed in view space. The commit keeps the
// shader's copy of the current world-to-view matrix for techniques that read "mTwinkleW2V",
// and turns the highlight limit "spMax" (0: none) into "prvSpMax". The translucence form adds
// a colour and an alpha scale. Every technique fits.
#pragma once

#include "engine/shaders/shader_create.h"

namespace obgl {

namespace eye_slot {
inline constexpr uint32_t mTwinkleW2V = 0, spMax = 1, prvSpMax = 2, mTwinkleRGBScale = 3,
                          mTwinkleAlphaScale = 4;
}
// The highlight limit standing for "none".
inline constexpr float kNoHighlightLimit = 3.4028235e38f;

class CTwinkleEyeShader : public CShader {
 public:
  using CShader::CShader;
  static const S_SHADER_PARAM_DESC* OwnParamDescription();

  // The base's; "spMax" 0, "prvSpMax" none, the matrix the identity, bound to "mTwinkleW2V".
  bool OnInitialize() override;
  void CommitChanges() override;
  const Matrix44& GetWorldToView() const { return w2v_; }

 protected:
  ~CTwinkleEyeShader() override = default;

 private:
  Matrix44 w2v_{};
};

class CTwinkleEyeTranslucenceShader : public CTwinkleEyeShader {
 public:
  using CTwinkleEyeShader::CTwinkleEyeShader;
  static const S_SHADER_PARAM_DESC* OwnParamDescription();

  // The eye's defaults and both scales 1.
  bool OnInitialize() override;
  void SetRGBScale(float scale);
  void SetAlphaScale(float scale);

 protected:
  ~CTwinkleEyeTranslucenceShader() override = default;
};

CShader* CreateTwinkleEyeShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                                IMemoryAllocator* blobAllocator);
CShader* CreateTwinkleEyeTranslucenceShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                                            IMemoryAllocator* blobAllocator);

}  // namespace obgl
