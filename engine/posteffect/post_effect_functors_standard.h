// The standard post-effect functors: a pass run once, a pass that swaps two textures every
// frame, a pass with several render targets, the depth-of-field merge that writes a blur
// factor into the scene's alpha, the two colour corrections that derive their constants from
// user values, and the five-level blur pyramid added back together.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/gfx/streams.h"
#include "engine/gfx/surface.h"
#include "engine/posteffect/post_effect_functor.h"

namespace obgl {

class CDX9Texture;

// Parameter types the functors read: one float, a float4, one integer.
inline constexpr uint32_t kPostEffectTypeFloat = 21;
inline constexpr uint32_t kPostEffectTypeFloat4 = 25;
inline constexpr uint32_t kPostEffectTypeInt = 42;
// Clear mask of every colour target.
inline constexpr uint32_t kPostEffectClearAllColour = 15;
// Additive blending, one and one.
inline constexpr uint32_t kPostEffectAddBlend = 0x111100;
// The 2D pixel mode of the chain's own 2D draws (the composite, the lens flare's ghosts):
// texel x colour x 2, the mode the device's render-state reset gives and every 2D draw of the
// game's frame assumes, so that a bloom reads the same whatever 2D drawing came before.
inline constexpr int32_t kPostEffect2DPixelMode = 4;

// Inside an open 2D section: sets the chain's 2D pixel mode and, on leaving the scope, puts
// back the mode and 2D pixel shader found (before the section ends, which unbinds the shader).
class CPostEffect2DPixelModeScope {
 public:
  explicit CPostEffect2DPixelModeScope(CDX9GraphicsDevice& device);
  ~CPostEffect2DPixelModeScope();
  CPostEffect2DPixelModeScope(const CPostEffect2DPixelModeScope&) = delete;
  CPostEffect2DPixelModeScope& operator=(const CPostEffect2DPixelModeScope&) = delete;

 private:
  CDX9GraphicsDevice& device_;
  int32_t mode_;
  CDX9HLPixelShader* shader_;
};

// The colour-write settings (colour, alpha) of render targets, saved to be put back.
struct S_POST_EFFECT_COLOUR_WRITES {
  static constexpr uint32_t kTargets = 4;
  bool rgb[kTargets] = {};
  bool alpha[kTargets] = {};

  void Save(const CDX9GraphicsDevice& device, uint32_t count);
  void Restore(CDX9GraphicsDevice& device, uint32_t count) const;
};

class CPostEffectFunctorOnce final : public CPostEffectFunctorDefault {
 public:
  void Reset() override { done_ = 0; }
  bool ShouldRun(CPostEffectParamContainer*, CDX9GraphicsDevice*, CPostEffectShader*) override {
    return done_ == 0;
  }
  bool AfterRun(CPostEffectParamContainer*, CDX9GraphicsDevice*, CPostEffectShader*) override {
    done_ = 1;
    return true;
  }

 private:
  uint8_t done_ = 0;
};

// Block: texture indices A and B, whose owned textures trade places after every run.
class CPostEffectFunctorSwitchTex final : public CPostEffectFunctorDefault {
 public:
  void Reset() override { toggle_ = 0; }
  void SetParams(const float* block) override;
  bool AfterRun(CPostEffectParamContainer* container, CDX9GraphicsDevice*,
                CPostEffectShader*) override;
  uint8_t Toggle() const { return toggle_; }

 private:
  uint8_t toggle_ = 0;
  uint32_t indexA_ = kPostEffectNoIndex;
  uint32_t indexB_ = kPostEffectNoIndex;
};

// Block: the target count n (at most 4), then the texture indices of targets 1 .. n - 1.
// Targets 1 .. n - 1 write as target 0 does while the pass runs.
class CPostEffectFunctorMRT final : public CPostEffectFunctorDefault {
 public:
  static constexpr uint32_t kMaxTargets = 4;

  void SetParams(const float* block) override;
  bool Render(CPostEffectParamContainer* container, CDX9GraphicsDevice* device,
              CPostEffectShader* shader) override;
  bool ShouldRun(CPostEffectParamContainer* container, CDX9GraphicsDevice* device,
                 CPostEffectShader* shader) override;
  bool AfterRun(CPostEffectParamContainer* container, CDX9GraphicsDevice* device,
                CPostEffectShader* shader) override;
  uint32_t TargetCount() const { return count_; }

 private:
  uint32_t count_ = 0;
  uint32_t further_[kMaxTargets - 1] = {kPostEffectNoIndex, kPostEffectNoIndex, kPostEffectNoIndex};
  S_POST_EFFECT_COLOUR_WRITES saved_;
};

// Writes the blur factor of each depth into a weight texture (bound as "texWeight") and runs
// its pass into the input scene's alpha. The two weight textures alternate by frame.
class CPostEffectFunctorDOFMerge final : public CPostEffectFunctorDefault {
 public:
  ~CPostEffectFunctorDOFMerge() override;
  bool Initialize(CPostEffect* effect, CPostEffectShader* shader,
                  IPostEffectTextureCreator* textureCreator, CDX9GraphicsDevice* device) override;
  bool Execute(CPostEffectParamContainer* container, CDX9GraphicsDevice* device,
               CPostEffectShader* shader) override;
  CDX9Texture* WeightTexture(uint32_t i) const { return i < 2 ? weights_[i] : nullptr; }
  uint32_t CurrentWeight() const { return current_; }

 private:
  bool WriteWeights(CPostEffectParamContainer* container, CDX9GraphicsDevice* device,
                    CPostEffectShader* shader);

  uint32_t current_ = 0;
  CDX9Texture* weights_[2] = {};  // counted
  S_POST_EFFECT_COLOUR_WRITES saved_;
};

// Sets "z2w" from "NearFar" (near, far) for the shader's depth-to-view conversion.
class CImageBasedColorCorrectFunctor final : public CPostEffectFunctorDefault {
 protected:
  void BeforeCommit(CPostEffectParamContainer* container, CDX9GraphicsDevice*,
                    CPostEffectShader*) override;
};

// Scale and offset per channel from brightness b, contrast c and average a.
struct S_BRIGHTNESS_CONTRAST {
  float scale[3];
  float offset[3];
  float averageScale[3];  // the form that leaves the average to the shader
};
// "ccSc" and "ccOff" with the average folded into the offset.
S_BRIGHTNESS_CONTRAST BrightnessContrastConstants(const float b[3], const float c[3],
                                                  const float a[3]);
// "ccSc", "ccAveSc" and "ccOff" for a shader that applies the average itself.
S_BRIGHTNESS_CONTRAST BrightnessContrastShaderAverageConstants(const float b[3], const float c[3]);

class CBrightnessAndContrastFunctor final : public CPostEffectFunctorDefault {
 public:
  // Sets "ccSc", "ccAveSc" and "ccOff" from "cBrightness" and "cContrast"; nothing when either
  // is missing.
  static void SetShaderAverageConstants(CPostEffectParamContainer* container);

 protected:
  void BeforeCommit(CPostEffectParamContainer* container, CDX9GraphicsDevice*,
                    CPostEffectShader*) override;
};

// The blur pyramid: options 0..2 name the three blur passes. Level L uses binding group 4L
// (downsample) and 4L + 1 .. 4L + 3 (blur); the composite adds each level's result up.
class CPostEffectFunctorMGF final : public CPostEffectFunctorDefault {
 public:
  static constexpr uint32_t kLevels = 5;
  static constexpr uint32_t kGroups = 21;

  struct Group {
    CDX9Texture* textureA = nullptr;  // counted
    CDX9Texture* textureB = nullptr;  // counted
    uint32_t indexA = 0;
    uint32_t indexB = 0;
  };

  ~CPostEffectFunctorMGF() override;
  bool Initialize(CPostEffect* effect, CPostEffectShader* shader,
                  IPostEffectTextureCreator* textureCreator, CDX9GraphicsDevice* device) override;
  bool Execute(CPostEffectParamContainer* container, CDX9GraphicsDevice* device,
               CPostEffectShader* shader) override;
  const Group& GroupAt(uint32_t i) const { return groups_[i]; }
  CDX9Texture* CompositeTarget() const { return composite_; }
  // Whether each pass is cut to the pixels its taps can take colour from (on); off, every pass
  // is drawn whole: the pictures the cut passes must match.
  void SetPassesCut(bool cut) { passesCut_ = cut; }

 protected:
  // Cuts the pass of the group being drawn to the pixels its taps can take colour from.
  void BeforeCommit(CPostEffectParamContainer* container, CDX9GraphicsDevice* device,
                    CPostEffectShader* shader) override;

 private:
  // A texture drawn this frame and the rectangle outside which it holds no colour.
  struct ColouredArea {
    const CDX9Texture* texture = nullptr;
    S_DX9_GD_RECT rect;
  };

  // Runs the default pass with the group's textures in the list, then puts the old ones back.
  bool RunWithGroup(const Group& group, CPostEffectParamContainer* container,
                    CDX9GraphicsDevice* device, CPostEffectShader* shader);
  bool Composite(CDX9GraphicsDevice* device);
  // The levels added onto the composite target, in the chain's 2D pixel mode (2D drawing open).
  void DrawLevels(CDX9GraphicsDevice* device) const;
  // The composite's pixels whose taps can take colour from a level (empty: none), from the
  // levels' coloured rectangles; false when a level's colour may lie anywhere.
  bool CompositeReach(CDX9GraphicsDevice* device, S_DX9_GD_RECT& reach);
  // What the pyramid gives over an input without colour: the list's targets it draws and the
  // composite cleared to zero.
  bool ClearTargets(CDX9GraphicsDevice* device);
  void ReleaseGroups();
  // The coloured rectangle known for a texture this frame, or null (its colour may be anywhere).
  const S_DX9_GD_RECT* ColouredRect(const CDX9Texture* texture) const;
  void SetColouredRect(const CDX9Texture* texture, const S_DX9_GD_RECT* rect);

  Group groups_[kGroups];
  CDX9Texture* composite_ = nullptr;  // counted
  // The group whose pass runs, for BeforeCommit.
  const Group* drawing_ = nullptr;
  // Whether BeforeCommit turned the scissor test on for the running pass.
  bool scissored_ = false;
  bool passesCut_ = true;
  std::vector<ColouredArea> coloured_;
};

}  // namespace obgl
