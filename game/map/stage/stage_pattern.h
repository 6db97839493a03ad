// The moving cloud-shadow pattern of the stage: a texture projected onto the whole map from
// the main light's direction, drifting slowly, its strength pulsing gently and fading out
// when the camera is zoomed far out. It reaches the stage shaders as the pattern texture of
// sampler stage 7 and the parameters "mW2Pt" (world to pattern) and "fPtn" (strength, fade).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "engine/math/matrix_builders.h"
#include "game/map/layers/stage_layer_records.h"

namespace obgl {
struct S_CAMERA;
class CDX9GraphicsDevice;
class CDX9TexContext;
class CShader;
}  // namespace obgl
class CStageRoot;

// The archive file of the pattern texture.
inline constexpr uint32_t kStagePatternTextureFile = 1299;
// The stage shader set's shaders and the material slots that draw the pattern, in order.
inline constexpr std::array<uint32_t, 7> kStagePatternShaderSlots = {0, 1, 2, 3, 5, 7, 10};
inline constexpr std::array<uint32_t, 29> kStagePatternMaterialSlots = {
    0,  1,  2,  3,  33, 34, 35, 36, 4,  5,  6,  7,  37, 38, 39,
    40, 16, 17, 49, 50, 54, 41, 42, 43, 44, 45, 46, 47, 48};
inline constexpr size_t kStagePatternTargets =
    kStagePatternShaderSlots.size() + kStagePatternMaterialSlots.size();

// The four fields the presets set, in the block's order.
struct StagePatternPreset {
  float pulseMin = 0.0f;
  float pulseMax = 0.1f;
  float scrollSpeed = 0.8f;
  float patternScale = 1.0f;
  bool operator==(const StagePatternPreset&) const = default;
};
inline constexpr StagePatternPreset kStagePatternMapPreset{0.2f, 0.6f, 0.8f, 1.0f};
inline constexpr StagePatternPreset kStagePatternBattlePreset{0.2f, 1.0f, 1.1f, 1.5f};

// The direction of the stage's main light: the first directional light of the root's pass
// context 0, straight down while it has none.
Vector4 StageMainLightDirection(CStageRoot& root);

class CStagePattern {
 public:
  CStagePattern() = default;
  ~CStagePattern() { Release(); }
  CStagePattern(const CStagePattern&) = delete;
  CStagePattern& operator=(const CStagePattern&) = delete;

  // Loads the pattern texture (a missing file leaves it null) and sets every other field to
  // the block's defaults.
  void Initialize(obgl::CDX9GraphicsDevice* device);
  void Release();
  // One frame: the projector from the light direction, the scroll, the pulse and the fade,
  // then the texture and both parameters on every shader given (null ones are skipped).
  void Update(const Vector4& lightDirection, const obgl::S_CAMERA& camera,
              std::span<obgl::CShader* const> shaders);
  // The same for the stage root: the first light of its pass context 0, its camera, the
  // stage shader set (when one is given) and the material slots.
  void Update(CStageRoot& root);

  void SetPulseRange(float low, float high) {
    preset_.pulseMin = low;
    preset_.pulseMax = high;
  }
  void SetPreset(const StagePatternPreset& preset) { preset_ = preset; }
  // The stage shader set the pattern reaches besides the material slots; null: none yet.
  void SetStageShaderSet(const std::array<obgl::CShader*, kStageShaderCount>* shaders) {
    stageShaders_ = shaders;
  }

  const StagePatternPreset& Preset() const { return preset_; }
  float PulseLow() const { return preset_.pulseMin; }
  float PulseHigh() const { return preset_.pulseMax; }
  const obgl::CDX9TexContext* Texture() const { return texture_; }
  const Matrix44& WorldToPattern() const { return worldToPattern_; }
  float ScrollU() const { return scrollU_; }
  float ScrollV() const { return scrollV_; }
  float Phase() const { return phase_; }
  float Fade() const { return fade_; }
  // The last "fPtn": strength and the fade before its clamp.
  const float* Strength() const { return strength_; }

 private:
  obgl::CDX9TexContext* texture_ = nullptr;
  Matrix44 worldToPattern_ = IdentityMatrix44();
  float scrollU_ = 0.0f;
  float scrollV_ = 0.0f;
  float phase_ = 0.0f;
  float fade_ = 1.0f;
  StagePatternPreset preset_;
  float strength_[2] = {0.0f, 1.0f};
  const std::array<obgl::CShader*, kStageShaderCount>* stageShaders_ = nullptr;
};
