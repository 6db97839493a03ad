// The skin shader: light that bleeds under the surface. Pass 0 renders the lit surface in the
// model's texture space into blur target 0; its EndPass blurs that texture twice with a
// separable Gaussian whose width differs per colour channel (target 0 into 1 horizontally,
// 1 into 2 vertically) on a full-screen quad of its own; pass 1 draws the model sampling
// target 2. The caller owns and sizes the targets (`SetBlurTargets`). Key words: 0 the taps on
// each side of the centre (1..7), 1 an option, 2 the blurred-light mode.
#pragma once

#include <cstdint>

#include "engine/gfx/graphics_device.h"
#include "engine/shaders/normal_map_shader_template.h"
#include "engine/shaders/shader_create.h"

namespace obgl {

namespace skin_param {
inline constexpr uint32_t gbDis = 0, gbPix = 1, gbOff = 2, gbW = 3, vLMOf = 4;
inline constexpr uint32_t kCount = 5;
}  // namespace skin_param

namespace skin_key {
inline constexpr uint32_t kTaps = 0, kOption = 1, kBlurredLight = 2;
inline constexpr int32_t kMaxTaps = 7;
}  // namespace skin_key

// Usage code of the blurred-light texture the final pass samples.
inline constexpr uint32_t kBlurredLightUsage = 128;
// The library's four technique passes behind the caller's two.
inline constexpr int32_t kSkinLightPass = 0, kSkinHorizontalPass = 1, kSkinVerticalPass = 2,
                         kSkinFinalPass = 3;
// Variances at or below this count as none.
inline constexpr float kSkinVarianceEpsilon = 0.0011920929f;

class CSkinShader : public CShader {
 public:
  explicit CSkinShader(IMemoryAllocator* allocator);

  static const S_SHADER_PARAM_DESC* OwnParamDescription();

  void Destroy() override;
  uint32_t GetPassCount() override;
  bool BeginPass(int32_t index) override;
  void EndPass() override;
  void CommitChanges() override;
  bool OnInitialize() override;
  bool IsTechniqueUsable(const uint8_t* candidate, uint8_t* request) override;

  // False, changing nothing, when target 1 is given and is target 0 or target 2. Each target
  // is referenced and set to wrap and filter linearly without mip levels; target 2 also sets
  // "vLMOf". Null targets are allowed.
  bool SetBlurTargets(CDX9Texture* target0, CDX9Texture* target1, CDX9Texture* target2);
  bool SetBlurTargets(CDX9Texture* target0, CDX9Texture* target1) {
    return SetBlurTargets(target0, target1, target0);
  }
  CDX9Texture* GetBlurTarget(uint32_t index) const { return index < 3 ? targets_[index] : nullptr; }

  // ---- Key accessors --------------------------------------------------------------------
  int32_t GetTapCount() const { return CurrentKeyWord(skin_key::kTaps); }
  // Below 2 asks for 1, above 7 for 7.
  void SetTapCount(int32_t taps);
  bool GetOptionKey() const { return CurrentKeyWord(skin_key::kOption) != 0; }
  void SetOptionKey(bool on) { RequestKeyWord(skin_key::kOption, on ? 1 : 0); }
  int32_t GetBlurredLightKey() const { return CurrentKeyWord(skin_key::kBlurredLight); }
  void SetBlurredLightKey(int32_t mode) { RequestKeyWord(skin_key::kBlurredLight, mode); }
  // Taps between two texels, so that one filtered sample covers two; the weights follow.
  void SetBilinearTaps(bool on);
  bool GetBilinearTaps() const { return bilinear_; }

  // The arrays the blur reads: weights per tap (red, green, blue, fourth), offsets per tap.
  const Vector4* Weights() const { return weights_; }
  const float* HorizontalOffsets() const { return &horizontal_[0][0]; }
  const float* VerticalOffsets() const { return &vertical_[0][0]; }
  int32_t SourceWidth() const { return sourceWidth_; }
  int32_t SourceHeight() const { return sourceHeight_; }

  // The offsets for a source of the stored size, then the weights (no-ops for a size of 0).
  void ComputeTapOffsets();
  void ComputeWeights();

 protected:
  ~CSkinShader() override = default;

 private:
  struct SavedStates {
    uint32_t cull = 0;
    bool alphaTest = false;
    bool alphaBlend = false;
    bool zEnable = false;
    uint8_t zWrite = 0;
    bool colourWrite = true;
    bool alphaWrite = true;
  };

  bool Blur(CDX9Texture* source, CDX9Texture* destination, int32_t pass);
  void RunBlurs();
  void SetBlurStates();
  void ReleaseQuadAndTargets();
  // The taps of the current key, 0 without one.
  uint32_t KeyTaps() const;

  CDX9Texture* targets_[3] = {};
  bool bilinear_ = false;
  int32_t sourceWidth_ = 0;
  int32_t sourceHeight_ = 0;
  Vector4 weights_[8] = {};
  float horizontal_[8][2] = {};
  float vertical_[8][2] = {};
  CDX9VertexDeclaration* quadDeclaration_ = nullptr;
  CDX9VertexStream* quadStream_ = nullptr;
  SavedStates saved_;
};

class CSkinNormalMapShader : public CNormalMapShaderTemplate<CSkinShader, 3> {
 public:
  using CNormalMapShaderTemplate::CNormalMapShaderTemplate;

 protected:
  ~CSkinNormalMapShader() override = default;
};

CShader* CreateSkinShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                          IMemoryAllocator* blobAllocator);
CShader* CreateSkinNormalMapShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                                   IMemoryAllocator* blobAllocator);

}  // namespace obgl
