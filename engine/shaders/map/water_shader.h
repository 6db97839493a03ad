// The water surface shaders: a base that owns the reflection texture and its projection, the
// shared depth-range block, the Fresnel terms of the surface and the colour of sunlight and
// sky light scattered in the water (recomputed from the scene's lights when they change),
// and three animated forms: a calm surface stepping through a texture set, a second calm
// surface and a stream, both with two textures and a phase that follows the scene clock.
#pragma once

#include <cstdint>

#include "engine/gfx/texture.h"
#include "engine/shaders/shader_create.h"

namespace obgl {

// Slots of the water shaders' own block; the concrete classes add 15 and 16.
namespace water_param {
inline constexpr uint32_t wtCol0 = 0, wtCol1 = 1, wtCol2 = 2, wtFad = 3, wtFDif = 4, wtFAmb = 5,
                          wtF0 = 6, wtF1 = 7, wtW2T = 8, wtW2E = 9, wtAmp = 10, wtRGBS = 11,
                          wtRfIdx = 12, wtDep = 13, wtRfCol = 14;
inline constexpr uint32_t kCount = 15;
// cwScl, cwTrs or swTrs, then cwCyc or swSpd.
inline constexpr uint32_t kAnimation = 15, kAnimationInput = 16;
}  // namespace water_param

// The technique key of a water library (16 bytes).
struct S_WATER_KEY {
  int32_t keyA = 0;          // set with the reflection texture of a reflection list
  int32_t lightingMode = 0;  // 0 or less: the sun model of the scattering, 1 or more the ratio
  int32_t textureKind = 0;   // the kind the technique's textures must have
  uint32_t reflectionScaled = 0;
};
static_assert(sizeof(S_WATER_KEY) == 16);
inline constexpr int32_t kAnyTextureKind = 4;

// `SetTexture`'s kind for the reflection texture.
inline constexpr uint32_t kReflectionTextureKind = 6;
// Texture attributes of a texture's parameter records: {valid bit, value}.
inline constexpr uint16_t kTextureScaleAttribute = 0;
inline constexpr uint16_t kTextureKindAttribute = 3;

// A set of reflection textures with, per entry, its scale (the texture's own when not
// positive) and key word A.
struct S_REFLECTION_ENTRY {
  float scale = 0;
  int32_t keyA = 0;
};
struct S_REFLECTION_LIST {
  CDX9TexContext* textures = nullptr;
  uint32_t count = 0;
  const S_REFLECTION_ENTRY* entries = nullptr;
};

// The phase of a rate (cycles per second) on the manager's clock "vTimer" (t seconds into
// period h of length p): frac(frac(p r) h + t r), exact however long the clock has run.
float SceneClockPhase(const CShaderStateManager& manager, float rate);

class CWaterShaderBase : public CShader {
 public:
  explicit CWaterShaderBase(IMemoryAllocator* allocator);
  static const S_SHADER_PARAM_DESC* OwnParamDescription();
  // The one-entry description of the shared block ("wtDRange").
  static const S_SHADER_PARAM_DESC* SharedWaterDescription();

  // Unbinds stages 0 and 1 of the device, then the base's.
  void ReleaseTextureArray() override;
  void CommitChanges() override;
  // Kind 6 takes the reflection texture: `context` a texture record, `resource` its owner as
  // a CResource (or null); other kinds go to the accessories.
  void SetTexture(uint32_t kind, const void* context, const void* resource) override;
  bool OnInitialize() override;
  bool IsTechniqueUsable(const uint8_t* candidate, uint8_t* requested) override;

  // The texture stages the base binds from the first free one.
  static constexpr uint32_t GetBaseTextureCount() { return 2; }
  // The stage's setters: a render texture, or texture `index` of a set (none outside it);
  // the half-texel offsets follow the texture's size.
  void SetReflectionTexture(CDX9Texture* texture);
  void SetReflectionTexture(CDX9TexContext* textures, int32_t index);
  // Entry `index` of the list; a null list clears the reflection.
  void SetReflectionTextureFromList(const S_REFLECTION_LIST* list, uint32_t index);
  // Record 0 of `textures` at the second base stage; null clears it.
  void SetSecondaryTexture(CDX9TexContext* textures);

  S_WATER_KEY GetCurrentKey() const;
  int32_t GetCurrentLightingMode() const { return GetCurrentKey().lightingMode; }
  int32_t GetCurrentTextureKind() const { return GetCurrentKey().textureKind; }
  S_WATER_KEY GetRequestedKey() const;

  // Attribute 0 when present and valid, else 1; attribute 3 when present and valid, else 0.
  static float GetTextureScale(const S_DX9_GD_TEX_RECORD* context);
  static int32_t GetTextureKind(const S_DX9_GD_TEX_RECORD* context);

  // The reflection projection (rows 0..2 reach "wtW2E": the projective coordinates x, y and
  // w) and the matrix of "wtW2T"; both mark their three rows for the next commit.
  void SetEyeMatrix(const Matrix44& m);
  void SetTextureMatrix(const Matrix44& m);
  const Matrix44& GetEyeMatrix() const { return w2e_; }
  const Matrix44& GetTextureMatrix() const { return w2t_; }
  const S_DX9_GD_TEX_RECORD* GetReflectionContext() const { return reflection_; }
  float GetReflectionScale() const { return reflectionScale_; }
  float GetHalfTexelU() const { return halfTexelU_; }
  float GetHalfTexelV() const { return halfTexelV_; }
  CShaderParamBlock* GetWaterBlock() const { return waterBlock_; }

 protected:
  ~CWaterShaderBase() override;
  // The first stage the water binds; the concrete classes bind theirs from + 2.
  uint32_t FirstWaterStage() const { return GetTotalSamplerCount(); }
  // Whether the commit rebuilds the texture bindings.
  bool RebindingStages() const { return (GetFlags() & shader_flag::kRefreshSamplers) != 0; }
  // Whether the manager's clock moved since the last call (and remembers it).
  bool ClockMoved();
  // Whether the current key's texture kind accepts `context`.
  bool KindFits(const S_DX9_GD_TEX_RECORD* context, bool anyOnKind4) const;

 private:
  // What the scattering reads, gathered at every commit so that a change made between two
  // draws (its change bit consumed by another shader's commit) still reaches the water.
  struct ScatterInputs {
    float depth = 0;
    Vector4 diffuse{};
    Vector4 lightSum{};
    float sunHeight = 0;  // 0 without a directional light that has a y component
    Vector4 ambient{};
    float cameraTerm = 1;
    int32_t mode = 0;
  };
  ScatterInputs GatherScatterInputs() const;
  void StoreReflection(const S_DX9_GD_TEX_RECORD* context, CResource* holder, bool fromTexture);
  void SetHalfTexels(const S_DX9_GD_TEX_RECORD* context);
  void RequestKey(const S_WATER_KEY& key);
  void ComputeFresnel();
  void ComputeScattering();
  bool ScatteringInputsChanged() const;

  Matrix44 w2e_{};
  Matrix44 w2t_{};
  CResource* reflectionHolder_ = nullptr;
  const S_DX9_GD_TEX_RECORD* reflection_ = nullptr;
  CDX9TexContext* secondary_ = nullptr;
  CShaderParamBlock* waterBlock_ = nullptr;
  float halfTexelU_ = 0;
  float halfTexelV_ = 0;
  float reflectionScale_ = 0;
  int32_t fresnelMode_ = INT32_MIN;  // the lighting mode of the last terms
  ScatterInputs lastScatter_{};
  bool scattered_ = false;
  float clock_[2] = {-1.0f, -1.0f};
};

// Steps through a texture set at "cycle speed" cycles per second ("cwScl" at 15).
class CCalmWaterShader : public CWaterShaderBase {
 public:
  using CWaterShaderBase::CWaterShaderBase;
  static const S_SHADER_PARAM_DESC* OwnParamDescription();
  void CommitChanges() override;
  bool OnInitialize() override;

  void SetTextureList(CDX9TexContext* textures);
  void SetCycleSpeed(float cyclesPerSecond) { cycleSpeed_ = cyclesPerSecond; }
  float GetCycleSpeed() const { return cycleSpeed_; }
  bool CanUseAllTextures(const CDX9TexContext* textures) const;
  bool CanUseListTextures(const CDX9TexContext* textures, int32_t i, int32_t j) const;

 protected:
  ~CCalmWaterShader() override;

 private:
  CDX9TexContext* textures_ = nullptr;
  float cycleSpeed_ = 0;
};

// The two textures of the second calm shader and the stream shader.
class CTwoTextureWaterShader : public CWaterShaderBase {
 public:
  using CWaterShaderBase::CWaterShaderBase;
  // Texture `firstIndex` of the first set and `secondIndex` of the second (none for a null
  // set or an index outside it); each set is held once, also when both are the same; the
  // old holders are released.
  void SetTextures(CDX9TexContext* first, CDX9TexContext* second, int32_t firstIndex = 0,
                   int32_t secondIndex = 0);
  // The two wave textures from one set: entries a and b, the set held twice.
  void SetWaveTextures(CDX9TexContext* textures, int32_t a, int32_t b) {
    SetTextures(textures, textures, a, b);
  }
  bool CanUseListTextures(const CDX9TexContext* textures, int32_t i, int32_t j) const;
  const S_DX9_GD_TEX_RECORD* GetFirstTexture() const { return first_; }
  const S_DX9_GD_TEX_RECORD* GetSecondTexture() const { return second_; }

 protected:
  ~CTwoTextureWaterShader() override;
  void BindTextures();
  // Before the new textures replace the old ones.
  virtual void OnTexturesReplaced(const S_DX9_GD_TEX_RECORD* /*first*/,
                                  const S_DX9_GD_TEX_RECORD* /*second*/) {}

  CDX9TexContext* firstHolder_ = nullptr;
  CDX9TexContext* secondHolder_ = nullptr;
  const S_DX9_GD_TEX_RECORD* first_ = nullptr;
  const S_DX9_GD_TEX_RECORD* second_ = nullptr;
};

// "cwTrs" (15) from "cwCyc" (16: scale divisor, cycle period in seconds) and the clock.
class CCalmWaterShader2 : public CTwoTextureWaterShader {
 public:
  using CTwoTextureWaterShader::CTwoTextureWaterShader;
  static const S_SHADER_PARAM_DESC* OwnParamDescription();
  void CommitChanges() override;
  bool OnInitialize() override;
  // Compares the kinds even when the key accepts any.
  bool CanUseTextures(const CDX9TexContext* a, const CDX9TexContext* b) const;

 protected:
  ~CCalmWaterShader2() override = default;
};

// "swTrs" (15) from "swSpd" (16: x, y passed through, z, w flow rates) and the clock.
class CStreamWaterShader : public CTwoTextureWaterShader {
 public:
  using CTwoTextureWaterShader::CTwoTextureWaterShader;
  static const S_SHADER_PARAM_DESC* OwnParamDescription();
  void CommitChanges() override;
  bool OnInitialize() override;
  bool CanUseTextures(const CDX9TexContext* a, const CDX9TexContext* b) const;

 protected:
  ~CStreamWaterShader() override;
  // Puts the new textures where the old ones were in the stage table.
  void OnTexturesReplaced(const S_DX9_GD_TEX_RECORD* first,
                          const S_DX9_GD_TEX_RECORD* second) override;
};

CShader* CreateCalmWaterShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                               IMemoryAllocator* blobAllocator);
CShader* CreateCalmWaterShader2(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                                IMemoryAllocator* blobAllocator);
CShader* CreateStreamWaterShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                                 IMemoryAllocator* blobAllocator);

}  // namespace obgl
