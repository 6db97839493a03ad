// The glare and bokeh functors: a star of several streak lines, an anamorphic (horizontal)
// streak, lens-flare ghosts mirrored through the screen centre and a hexagonal depth-of-field
// blur. The streak and blur functors run one technique pass several times with growing tap
// spacing, ping-ponging between two work textures and adding each line into the target.
#pragma once

#include <cstdint>

#include "engine/posteffect/post_effect_functor.h"
#include "engine/posteffect/post_effect_functors_standard.h"
#include "engine/posteffect/post_effect_vertex_shader.h"

namespace obgl {

class CDX9Texture;

// The ghosts of the lens flare: scale through the centre (negative mirrors) and colour.
struct S_LENS_FLARE_GHOST {
  float scale;
  uint32_t colour;  // A8R8G8B8
};
inline constexpr S_LENS_FLARE_GHOST kLensFlareGhosts[] = {
    {0.7f, 0xFFFF6060},    {0.4f, 0xFF60FF60},   {0.325f, 0xFF6060FF}, {0.25f, 0xFFFF6060},
    {0.13f, 0xFF60FF60},   {0.1f, 0xFF6060FF},   {-0.7f, 0x80FF6060},  {-0.4f, 0x8060FF60},
    {-0.325f, 0x806060FF}, {-0.25f, 0x80FF6060}, {-0.13f, 0x8060FF60}, {-0.1f, 0x806060FF},
    {-6.0f, 0x60FFA4A4}};

// The eight taps of one streak pass: offsets in texture units, two per float4, and colours.
struct S_STAR_TAPS {
  S_POST_EFFECT_FLOAT4 offsets[4];
  S_POST_EFFECT_FLOAT4 colours[8];
};
// Zeroes a tap whose offset reaches 0.9 texture units or more.
void ApplyTapCutOff(S_STAR_TAPS& taps);

// Work textures of the multi-pass functors, pooled like the source texture.
class CPostEffectWorkTextures {
 public:
  static constexpr uint32_t kSlots = 8;
  ~CPostEffectWorkTextures() { Release(); }
  bool Create(IPostEffectTextureCreator* creator, const CDX9Texture* like, uint32_t count);
  CDX9Texture* operator[](uint32_t i) const { return i < kSlots ? slots_[i] : nullptr; }
  void Release();

 private:
  CDX9Texture* slots_[kSlots] = {};  // counted
};

// What the star and the anamorphic streak share: the work textures made like the source, the
// subclass hooks, and one line of three passes with the tap spacing growing eightfold a pass,
// the first two into the work textures in turn, the last adding into the target.
class CPostEffectStreakFunctor : public CPostEffectFunctor {
 public:
  bool Initialize(CPostEffect* effect, CPostEffectShader* shader,
                  IPostEffectTextureCreator* textureCreator, CDX9GraphicsDevice* device) override;
  virtual bool Finish(CPostEffectParamContainer*, CDX9GraphicsDevice*, CPostEffectShader*) {
    return true;
  }
  // The list's texture at the pass record's render-target index.
  virtual CDX9Texture* GetTarget(CPostEffectShader* shader);
  virtual uint32_t GetWorkTextureCount() const { return 2; }
  virtual void SetBlendOverride(CPostEffectShader* shader, uint8_t alphaBlend, uint32_t blendWord);

  CDX9Texture* WorkTexture(uint32_t i) const { return work_[i]; }

 protected:
  // The source and the target, false when either or a work texture is missing.
  bool StreakTextures(CPostEffectShader* shader, CDX9Texture** source, CDX9Texture** target);
  // One line from `source` stepping (du, dv); `taps(pass, du, dv, e)` gives a pass's taps, the
  // last pass merges with `lastMerge` and clears the target on the first line only.
  template <class PassTaps>
  bool RunLine(CPostEffectParamContainer* container, CPostEffectShader* shader, CDX9Texture* source,
               CDX9Texture* target, bool firstLine, float lastMerge, float du, float dv,
               const PassTaps& taps);

  uint32_t source_ = 0;

 private:
  CPostEffectWorkTextures work_;
  uint32_t current_ = 0;
};

class CPostEffectFunctorRenderStarBase : public CPostEffectStreakFunctor {
 public:
  static constexpr int32_t kDefaultLines = 4;
  // Each line is three drawn passes; no authored star comes near this many, and a damaged
  // count beyond it would hold the frame: such a star does not run.
  static constexpr int32_t kStarMaxLines = 64;

  // Block: the line count (0 keeps 4) and the source texture index.
  void SetParams(const float* block) override;
  bool Execute(CPostEffectParamContainer* container, CDX9GraphicsDevice* device,
               CPostEffectShader* shader) override;

  // The taps of pass p (0..2) of a line stepping (du, dv) with exponent step e.
  static S_STAR_TAPS Taps(uint32_t pass, float du, float dv, float e, float attenuation);
  int32_t LineCount() const { return lines_; }

 private:
  bool ReadParams(const CPostEffectParamContainer* container);

  int32_t maxLines_ = kDefaultLines;
  int32_t lines_ = kDefaultLines;
  float length_ = 1.0f;
  float attenuation_ = 0.95f;
  float inclination_ = 25.0f;
};

class CPostEffectFunctorRenderAnamorphicStarBase : public CPostEffectStreakFunctor {
 public:
  // Block: the source texture index.
  void SetParams(const float* block) override;
  bool Execute(CPostEffectParamContainer* container, CDX9GraphicsDevice* device,
               CPostEffectShader* shader) override;

  static S_STAR_TAPS Taps(float du, float e, const float attenuation[4]);

 private:
  bool ReadParams(const CPostEffectParamContainer* container);

  float length_ = 1.0f;
  float attenuation_[4] = {0.95f, 0.95f, 0.95f, 1.0f};
};

class CPostEffectFunctorRenderLensFlare final : public CPostEffectFunctor {
 public:
  // Block: the source texture index.
  void SetParams(const float* block) override;
  bool Execute(CPostEffectParamContainer* container, CDX9GraphicsDevice* device,
               CPostEffectShader* shader) override;

 private:
  uint32_t source_ = 0;
};

class CPostEffectFunctorRenderHexDOFBase : public CPostEffectFunctorDefault {
 public:
  bool Initialize(CPostEffect* effect, CPostEffectShader* shader,
                  IPostEffectTextureCreator* textureCreator, CDX9GraphicsDevice* device) override;
  // Block: the second target, colour source and weight source texture indices.
  void SetParams(const float* block) override;
  bool Render(CPostEffectParamContainer* container, CDX9GraphicsDevice* device,
              CPostEffectShader* shader) override;
  // Target 1 writes as target 0 while the passes run.
  bool ShouldRun(CPostEffectParamContainer* container, CDX9GraphicsDevice* device,
                 CPostEffectShader* shader) override;
  bool AfterRun(CPostEffectParamContainer* container, CDX9GraphicsDevice* device,
                CPostEffectShader* shader) override;
  virtual bool Finish(CPostEffectParamContainer*, CDX9GraphicsDevice*, CPostEffectShader*) {
    return true;
  }
  virtual CDX9Texture* GetTarget(CPostEffectShader* shader);
  virtual CDX9Texture* GetSecondTarget();
  virtual uint32_t GetWorkTextureCount() const { return 2; }
  virtual void SetBlendOverride(CPostEffectShader* shader, uint8_t alphaBlend, uint32_t blendWord);

 private:
  bool ReadParams(const CPostEffectParamContainer* container);
  bool RenderPasses(CPostEffectParamContainer* container, CPostEffectShader* shader);

  CPostEffectWorkTextures work_;
  float inclination_ = 0.0f;
  float scale_ = 1.0f;
  uint32_t colourSource_ = 0;
  uint32_t weightSource_ = 0;
  uint32_t secondTarget_ = 0;
  S_POST_EFFECT_COLOUR_WRITES saved_;
};

}  // namespace obgl
