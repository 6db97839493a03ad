/*
 * Turns the main light into a projection matrix for one drifting texture and hands texture, matrix
 * and a strength pair to a list of shaders. The root overload of Update gathers light, camera and
 * 36 targets, then calls the other overload, which does the work. Each call advances scroll, pulse
 * and fade by one fixed step, so their speed follows the number of calls, not elapsed time.
 * Initialize loads the texture and resets that state; without a texture the matrix and strengths
 * are still sent.
 */
#include "game/map/stage/stage_pattern.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/texture.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene_context.h"
#include "engine/shaders/map/pattern_map_accessory.h"
#include "engine/shaders/shader.h"
#include "game/map/layers/sky_dome_layer.h"
#include "game/map/stage/stage_root.h"

namespace {

constexpr float kProjectorDistance = 100.0f;
constexpr float kProjectorScaleBase = 100.0f;
// A light whose horizontal part is below this is vertical: the projector's up is then +z.
constexpr float kVerticalLightEpsilon = 1.19209e-5f;
constexpr float kFrameTime = 1.0f / 30.0f;
constexpr float kScrollRateU = 0.0125f;
constexpr float kScrollRateV = -0.025f;
constexpr float kPulseFrequency = 0.1f;
constexpr float kFadeStep = 0.02f;
constexpr float kFadeDistance = 300.0f;
constexpr Vector4 kStraightDown{0.0f, -1.0f, 0.0f, 0.0f};

}  // namespace

Vector4 StageMainLightDirection(CStageRoot& root) {
  const obgl::CSceneContext* context = root.PassContext(0);
  if (context == nullptr || context->GetCount(obgl::LightKind::Directional) == 0)
    return kStraightDown;
  const Vector4* lights = context->GetLights(obgl::LightKind::Directional);
  return lights != nullptr ? lights[0] : kStraightDown;
}

void CStagePattern::Initialize(obgl::CDX9GraphicsDevice* device) {
  // Releasing first keeps a second Initialize from leaking the earlier texture. The shader set
  // pointer is not reset here, so it holds across calls.
  Release();
  if (device != nullptr) texture_ = LoadArchiveTexture(*device, kStagePatternTextureFile);
  worldToPattern_ = IdentityMatrix44();
  scrollU_ = scrollV_ = phase_ = 0.0f;
  fade_ = 1.0f;
  preset_ = StagePatternPreset{};
  strength_[0] = 0.0f;
  strength_[1] = 1.0f;
}

void CStagePattern::Release() {
  if (texture_ != nullptr) texture_->Release();
  texture_ = nullptr;
}

void CStagePattern::Update(const Vector4& lightDirection, const obgl::S_CAMERA& camera,
                           std::span<obgl::CShader* const> shaders) {
  Vector4 light = lightDirection;
  // A zero vector would put the eye on the target and leave the look-at without a direction.
  if (light.x * light.x + light.y * light.y + light.z * light.z <= 0.0f) light = kStraightDown;
  // The projector looks along the light at the world's origin from 100 units away.
  const bool vertical =
      std::fabs(light.x) < kVerticalLightEpsilon && std::fabs(light.z) < kVerticalLightEpsilon;
  const gfx9::D3DXVECTOR3 eye{-kProjectorDistance * light.x, -kProjectorDistance * light.y,
                              -kProjectorDistance * light.z};
  const gfx9::D3DXVECTOR3 target{0.0f, 0.0f, 0.0f};
  // Up must not be parallel to the view: a light of (0, -1, 0) puts the eye at (0, 100, 0), where
  // +y would give a degenerate look-at.
  const gfx9::D3DXVECTOR3 up =
      vertical ? gfx9::D3DXVECTOR3{0.0f, 0.0f, 1.0f} : gfx9::D3DXVECTOR3{0.0f, 1.0f, 0.0f};
  Matrix44 view{};
  gfx9::D3DXMatrixLookAtRH(&view, &eye, &target, &up);

  // fmod keeps the sign of its argument: v drifts through negative fractions.
  scrollU_ = std::fmod(scrollU_ + preset_.scrollSpeed * kScrollRateU * kFrameTime, 1.0f);
  // At speed 0.8 a call adds 0.8 * -0.025 / 30, about -0.00067, so v wraps after some 1500 calls;
  // u moves half as fast the other way.
  scrollV_ = std::fmod(scrollV_ + preset_.scrollSpeed * kScrollRateV * kFrameTime, 1.0f);
  const float point[4] = {light.x, light.y, light.z, 0.0f};
  const float scale = preset_.patternScale * kProjectorScaleBase;
  obgl::MakePatternOrthoMatrix(worldToPattern_, point, view, scale, scale, scrollU_, scrollV_);

  const float s = std::sin(phase_ * kPulseFrequency);
  phase_ += kFrameTime;
  // Maps the sine to the pulse range: with 0.2 to 0.6, s = -1 gives 0.2, 0 gives 0.4 and 1 gives
  // 0.6, each times the fade left by the previous call.
  const float strength =
      ((s + 1.0f) * (preset_.pulseMax - preset_.pulseMin) * 0.5f + preset_.pulseMin) * fade_;

  const Vector4& e = camera.eye;
  const Vector4& t = camera.target;
  const float distance = std::sqrt((e.x - t.x) * (e.x - t.x) + (e.y - t.y) * (e.y - t.y) +
                                   (e.z - t.z) * (e.z - t.z) + (e.w - t.w) * (e.w - t.w));
  // Fifty steps of 0.02 take the fade from 1 to 0. The shaders get the unclamped value: a near
  // camera at full fade sends 1.02 while fade_ stays 1.
  const float fade = distance > kFadeDistance ? fade_ - kFadeStep : fade_ + kFadeStep;
  strength_[0] = strength;
  strength_[1] = fade;
  fade_ = std::clamp(fade, 0.0f, 1.0f);

  const obgl::S_DX9_GD_TEX_RECORD* record = texture_ != nullptr ? texture_->Record(0) : nullptr;
  const obgl::CResource* holder = record != nullptr ? texture_ : nullptr;
  for (obgl::CShader* shader : shaders) {
    if (shader == nullptr) continue;
    shader->SetTexture(obgl::kPatternMapCode, record, holder);
    shader->SetParamByName("mW2Pt", obgl::ShaderParamType::Matrix, 1, &worldToPattern_);
    shader->SetParamByName("fPtn", obgl::ShaderParamType::Float2, 1, strength_);
  }
}

void CStagePattern::Update(CStageRoot& root) {
  std::array<obgl::CShader*, kStagePatternTargets> targets{};
  size_t n = 0;
  for (uint32_t slot : kStagePatternShaderSlots)
    targets[n++] = stageShaders_ != nullptr ? (*stageShaders_)[slot] : nullptr;
  for (uint32_t slot : kStagePatternMaterialSlots) targets[n++] = root.GetShader(int32_t(slot));
  Update(StageMainLightDirection(root), root.GetCamera(), targets);
}
