// The post-effect chain's values of every frame: which passes the next latch switches on
// and what they are sent, from the camera, the sun, the render options, the field battle's
// state and the tuning table.
#include <cmath>
#include <numbers>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/texture.h"
#include "engine/posteffect/post_effect.h"
#include "game/map/stage/stage_post_effect.h"
#include "game/map/stage/stage_root.h"
#include "game/save/system_config.h"

namespace {

constexpr float kPeVLightDistance = 5000.0f;
constexpr float kPeVLightElevationDegrees = 4.0f;
// Sent as z of the light position in place of the projected depth, so it does not vary with the
// camera.
constexpr float kPeVMapLightPositionZ = 0.85f;
constexpr float kPeVBattleLightPositionZ = 0.98f;
constexpr float kPeVMapRadialScale = 0.015f;
constexpr float kPeVNoiseBase = 0.4f;
// The single-precision factor of the noise growth beyond distance 180.
constexpr float kPeVNoiseGrowth = 0.20000002f;
constexpr float kPeVWeightBlurMap = 1.2f;
constexpr float kPeVWeightBlurStrong = 2.0f;
constexpr int32_t kPeVStrongShaftBlurState = 4;

struct PeVFixedShaftValue {
  const char* name;
  float value;
};
// Step 10 sends these unchanged in every frame that has a game view.
constexpr PeVFixedShaftValue kPeVFixedShaftValues[] = {
    {"g_fLen", 0.3f},
    {"g_fDistAbsXLowLimit", 0.0f},
    {"g_fDistAbsXHighLimit", 1.0f},
    {"g_fBlurY", 0.1f},
};

// A zero vector gives 0 / 0, hence NaN components; the caller has to test the result with
// IsFiniteVector4. The w of the input is dropped.
Vector4 PeVNormalised3(const Vector4& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return Vector4{v.x / length, v.y / length, v.z / length, 0.0f};
}

// Row vector times matrix: the translation sits in row 3 and is scaled by p.w, so points must come
// with w = 1. The result is not yet divided by w.
Vector4 PeVTimesMatrix(const Vector4& p, const Matrix44& m) {
  Vector4 out;
  out.x = p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + p.w * m.m[3][0];
  out.y = p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + p.w * m.m[3][1];
  out.z = p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + p.w * m.m[3][2];
  out.w = p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + p.w * m.m[3][3];
  return out;
}

// Byte 0 is the lowest one. The cast to unsigned keeps the shift free of sign bits; a byte of 51
// becomes 0.2.
float PeVColourByte(int32_t packed, int32_t index) {
  return float(uint32_t(packed) >> (8 * index) & 0xFFu) / 255.0f;
}

}  // namespace

// ---- pure steps -------------------------------------------------------------------------

PostEffectZoomBands PostEffectBandsAt(float distance) {
  // The thresholds must descend. Between two of them s runs from 0 at the farther to 1 at the
  // nearer, and callers blend from band a to band b by it. With made-up thresholds 30, 20, 10, a
  // distance of 17 fails the test against 20, passes the one against 10 and gives {1, 2, 0.3}.
  const float* threshold = kPostEffectZoomThresholds;
  if (distance > threshold[0]) return {0, 0, 0.0f};
  if (distance <= threshold[2]) return {2, 2, 1.0f};
  for (int32_t k = 0; k < 2; ++k) {
    if (distance > threshold[k + 1]) {
      const float s = PostEffectClamp01(1.0f - (distance - threshold[k + 1]) /
                                                   (threshold[k] - threshold[k + 1]));
      return {k, k + 1, s};
    }
  }
  // Reached when every comparison above fails, as with a NaN distance; ordinary distances have
  // returned by now.
  return {2, 2, 1.0f};
}

// Finds the first table distance that d does not exceed and interpolates from the entry before it.
// Up to the first entry the first pair of values holds. Beyond the fourth the result is false and
// *out stays untouched, so callers must test it before reading.
bool PostEffectDepthBlurAt(const CStagePostEffectTuning& tuning, float d,
                           PostEffectDepthBlur* out) {
  const int32_t* camera = tuning.depthCameraDistance;
  for (int32_t i = 0; i < 4; ++i) {
    if (d > float(camera[i])) continue;
    if (i == 0) {
      *out = {float(tuning.depthStartDistance[0]), float(tuning.depthScale[0])};
    } else {
      // d lies above entry i - 1 and not above entry i, so the divisor is positive even if the
      // table repeats a distance. Entries 10 and 20 with d = 15 give t = 0.5.
      const float t = (d - float(camera[i - 1])) / float(camera[i] - camera[i - 1]);
      out->distance = PostEffectLerp(float(tuning.depthStartDistance[i - 1]),
                                     float(tuning.depthStartDistance[i]), t);
      out->scale = PostEffectLerp(float(tuning.depthScale[i - 1]), float(tuning.depthScale[i]), t);
    }
    return true;
  }
  return false;
}

std::array<float, 16> PostEffectBlurWeights() {
  std::array<float, 16> weights{};
  float sum = 0.0f;
  for (size_t k = 0; k < weights.size(); ++k) {
    // A bell curve falling from the first sample: before scaling, k = 0 gives 1, k = 5 about 0.61
    // and k = 15 about 0.011. Dividing by the sum afterwards makes the sixteen weights add up to
    // 1.
    weights[k] = std::exp(-0.02f * float(k * k));
    sum += weights[k];
  }
  for (float& w : weights) w /= sum;
  return weights;
}

// ---- the chain's value helpers ------------------------------------------------------------

bool CStagePostEffect::IsFiniteVector4(const Vector4& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

// The centre is stored in back-buffer pixels: x = 640 on a width of 1280 gives 0.5. Without a
// device the divisor is 1 and the pixel values come back as they are, before any clamping.
Vector4 CStagePostEffect::GetBlurCentreUV(bool clamp) const {
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  const float width = device != nullptr ? float(device->GetBackBufferWidth()) : 1.0f;
  const float height = device != nullptr ? float(device->GetBackBufferHeight()) : 1.0f;
  Vector4 uv{blurCentre_.x / width, blurCentre_.y / height, 0.0f, 0.0f};
  if (clamp) {
    uv.x = PostEffectClamp01(uv.x);
    uv.y = PostEffectClamp01(uv.y);
  }
  return uv;
}

obgl::S_CAMERA CStagePostEffect::StageCamera() const {
  return root_ != nullptr ? static_cast<const obgl::S_CAMERA&>(root_->GetCamera())
                          : obgl::S_CAMERA{};
}

// Without a root the light points straight down, which keeps the bloom and shaft calculations
// defined.
Vector4 CStagePostEffect::MainLightDirection() const {
  return root_ != nullptr ? root_->PassLighting(0).light0Direction
                          : Vector4{0.0f, -1.0f, 0.0f, 0.0f};
}

Vector4 CStagePostEffect::ProjectToScreen(const Vector4& point) const {
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  const float width = device != nullptr ? float(device->GetBackBufferWidth()) : 0.0f;
  const float height = device != nullptr ? float(device->GetBackBufferHeight()) : 0.0f;
  const Vector4 q = PeVTimesMatrix(point, StageCamera().viewProjectionMatrix);
  // Same as (q.x / q.w + 1) * width / 2 once divided below. For y the sign is turned because pixel
  // rows count downwards: on 1280 x 720, clip coordinates (0.5, 0.5) with w = 1 land at (960,
  // 180).
  const float x = q.x * (width / 2) + q.w * (width / 2);
  const float y = q.y * (-height / 2) + q.w * (height / 2);
  return Vector4{x / q.w, y / q.w, q.z / q.w, 1.0f};
}

// ---- the frame's values -------------------------------------------------------------------

void CStagePostEffect::UpdateValues() {
  if (!active_) return;
  const StagePostEffectView& view = view_;
  const float d = view.cameraDistance;
  const bool battle = battleMode_ != 0;
  auto& request = passRequest_;
  // passOn_ still holds the previous latch here, so a pass that is just being switched off counts
  // as on and receives its values once more.
  const auto on = [this](PostEffectPass p) {
    return passOn_[size_t(p)] != 0 || passRequest_[size_t(p)] != 0;
  };
  // Writes the request alone; LatchPasses turns it into the frame's pass. Later steps may
  // therefore overrule an earlier answer within the same call.
  const auto ask = [&request](PostEffectPass p, bool value) { request[size_t(p)] = value ? 1 : 0; };

  // 1. Zoom bands of the battle camera.
  PostEffectZoomBands bands;
  ask(PostEffectPass::kBattleLook, battle);
  if (battle && view.gameView) bands = PostEffectBandsAt(d);

  // 2. Screen blur.
  ask(PostEffectPass::kScreenBlur, screenBlur_ != 0);
  // blurPower_ keeps its last value after the screen blur ends, and the radial blur is sent that
  // same value.
  if (screenBlur_ != 0) blurPower_ = 2.0f * screenBlurPower_;
  if (on(PostEffectPass::kScreenBlur) || on(PostEffectPass::kRadialBlur))
    QueueValue("fBlurPower", blurPower_);

  // 3. Bloom inputs.
  const CStagePostEffectTuning& t = tuning_;
  // The tables hold whole percentages, so 90 means 0.9. The casts in the map branch matter, as
  // integer division would cut 90 / 100 to 0.
  if (battle) {
    bloomAlong_ = {bands.Of(t.battleBloomAlong.threshold) / 100,
                   bands.Of(t.battleBloomAlong.scale) / 100,
                   bands.Of(t.battleBloomAlong.weight) / 100};
    bloomAgainst_ = {bands.Of(t.battleBloomAgainst.threshold) / 100,
                     bands.Of(t.battleBloomAgainst.scale) / 100,
                     bands.Of(t.battleBloomAgainst.weight) / 100};
  } else {
    bloomAlong_ = {float(t.mapBloomAlong.threshold) / 100, float(t.mapBloomAlong.scale) / 100,
                   float(t.mapBloomAlong.weight) / 100};
    bloomAgainst_ = {float(t.mapBloomAgainst.threshold) / 100, float(t.mapBloomAgainst.scale) / 100,
                     float(t.mapBloomAgainst.weight) / 100};
  }

  // 4. Bloom values by how far the view looks along the light.
  const obgl::S_CAMERA camera = StageCamera();
  Vector4 v = PeVNormalised3(Vector4{camera.target.x - camera.eye.x, camera.target.y - camera.eye.y,
                                     camera.target.z - camera.eye.z, 0.0f});
  // Eye and target at the same point have no direction; looking along +z instead keeps NaN out of
  // the bloom factor and the depth-blur point.
  if (!IsFiniteVector4(v)) v = Vector4{0.0f, 0.0f, 1.0f, 0.0f};
  const Vector4 light = MainLightDirection();
  if (on(PostEffectPass::kBloom)) {
    // f is 1 looking along the light's direction, 0 looking against it and 0.5 across it. With 0.6
    // against and 0.9 along, looking across sends 0.75. The handles must stay in the order of the
    // arrays: threshold, scale, weight.
    const float f = PostEffectClamp01((1.0f + light.x * v.x + light.y * v.y + light.z * v.z) / 2);
    const int32_t handles[3] = {brightThresholdHandle_, brightScaleHandle_, bloomWeightHandle_};
    for (size_t i = 0; i < 3; ++i) {
      const float value = PostEffectLerp(bloomAgainst_[i], bloomAlong_[i], f);
      queue_.PushByHandle(0, handles[i], &value, sizeof value);
    }
  }

  // 5. Radial blur.
  const float battleRadial = bands.Of(t.battleRadial) / 10000;
  // Radial weights are stored in ten-thousandths: 150 means 0.015.
  const float transitionRadial = float(t.transitionRadial) / 10000;
  // The order sets the priority: zoom transition, then battle, then movement blur on the map. A
  // transition in battle starts from the battle's own weight, on the map from 0.
  if (zoomTransition_ != 0) {
    radialWeight_ = battle ? PostEffectLerp(battleRadial, transitionRadial, zoomTransitionProgress_)
                           : transitionRadial * zoomTransitionProgress_;
    ask(PostEffectPass::kRadialBlur, true);
  } else if (battle) {
    radialWeight_ =
        battleRadialBlend_ > 0.0f
            ? PostEffectLerp(battleRadial, float(t.battleStrongRadial) / 10000, battleRadialBlend_)
            : battleRadial;
    ask(PostEffectPass::kRadialBlur, true);
  } else if (view.gameView && view.moveBlur) {
    radialWeight_ = kPeVMapRadialScale * view.moveBlurAmount;
    ask(PostEffectPass::kRadialBlur, true);
  } else {
    radialWeight_ = 0.0f;
    ask(PostEffectPass::kRadialBlur, false);
  }
  // TechniqueCode prefers radial to depth blur when both bits are set, so step 8 leaves out the
  // depth values in such a frame.
  bool radialFrame = false;
  if (on(PostEffectPass::kRadialBlur)) {
    QueueValue("vCenterTexCoord", GetBlurCentreUV(true));
    QueueValue("fLerpWeight", radialWeight_);
    radialFrame = true;
  }

  // 6. Colour correction: the offset is chosen once per tactic activation.
  ask(PostEffectPass::kColourCorrection, false);
  // An offset of -1 means that none is chosen. Once chosen it is kept, even if tacticValue
  // changes, until the battle ends or the weight falls to 0.
  if (!battle) {
    correctOffset_ = -1.0f;
  } else {
    correctWeight_ = bands.Of(t.battleCorrectWeight) / 100;
    if (correctWeight_ <= 0.0f) {
      correctOffset_ = -1.0f;
    } else if (view.tacticActivation && view.tacticState == 0) {
      ask(PostEffectPass::kColourCorrection, true);
      if (correctOffset_ < 0.0f)
        correctOffset_ = view.tacticValue == 1 ? 0.3f : view.tacticValue == 2 ? 0.6f : 0.0f;
    }
  }
  if (on(PostEffectPass::kColourCorrection)) {
    QueueValue("fCorrectWeight", correctWeight_);
    QueueValue("fCorrectOffset", correctOffset_);
  }

  // 7. Depth-blur distance on the map.
  if (battle) {
    // With neither a battle nor a game view no branch runs, and the earlier request stands.
    ask(PostEffectPass::kDepthBlur, false);
  } else if (view.gameView) {
    PostEffectDepthBlur blur;
    const bool inTable = PostEffectDepthBlurAt(t, d, &blur);
    // Beyond the table the last distance and scale stay in place while the pass is asked off.
    if (inTable) {
      depthDistance_ = blur.distance;
      depthScale_ = blur.scale;
    }
    ask(PostEffectPass::kDepthBlur, inTable);
  }

  // 8. Depth-blur values, except in a radial frame.
  if (!radialFrame && on(PostEffectPass::kDepthBlur)) {
    // The point depthDistance_ ahead of the eye on the view axis, which relies on v having unit
    // length. Projecting it turns the world distance into projected depth; the pixel position is
    // unused.
    const Vector4 p{camera.eye.x + depthDistance_ * v.x, camera.eye.y + depthDistance_ * v.y,
                    camera.eye.z + depthDistance_ * v.z, 1.0f};
    lastDepthThreshold_ = ProjectToScreen(p).z;
    QueueValue("fDepthThreshold", lastDepthThreshold_);
    QueueValue("fDepthScale", depthScale_);
  }

  // 9. The fog pass stays off; the battle's fog values are kept for it.
  ask(PostEffectPass::kFog, false);
  if (battle) {
    fogDistance_ = bands.Of(t.battleFogDistance);
    fogRange_ = bands.Of(t.battleFogRange);
    float colour[4];
    // Each channel is unpacked before blending, because interpolating the packed integers would
    // carry from one channel into the next.
    for (int32_t c = 0; c < 4; ++c)
      colour[c] = PostEffectLerp(PeVColourByte(t.battleFogColour[bands.a], c),
                                 PeVColourByte(t.battleFogColour[bands.b], c), bands.s);
    fogColour_ = Vector4{colour[0], colour[1], colour[2], colour[3]};
  }

  // 10. Light shafts and adaptation.
  if (!view.gameView) {
    ask(PostEffectPass::kLightShafts, false);
  } else {
    PostEffectShaftSet& set = battle ? shaftBattle_ : shaftMap_;
    const int32_t state = view.battleUnitState;
    ask(PostEffectPass::kLightShafts,
        battle ? !(state == 1 || state == 2 || state == 3) : view.zoomLevel < 4);
    // Runs from 0 to 1 over distances 5 to 12 in battle and 24 to 180 on the map, then stays at 1.
    // At 102 on the map it is 78 / 156 = 0.5.
    const float shaftT =
        battle ? (std::fmin(d, 12.0f) - 5.0f) / 7.0f : (std::fmin(d, 180.0f) - 24.0f) / 156.0f;
    if (PassRequested(PostEffectPass::kLightShafts)) {
      const float h = std::atan2(light.x, light.z);
      const float elevation = kPeVLightElevationDegrees * std::numbers::pi_v<float> / 180.0f;
      float centreX = 0.0f, centreZ = 0.0f;
      if (root_ != nullptr) {
        centreX = float(root_->Render().CellsX()) * root_->Render().CellSize() * 0.5f;
        centreZ = float(root_->Render().CellsZ()) * root_->Render().CellSize() * 0.5f;
      }
      // The minus signs put the point opposite to where the light travels. A light heading along
      // +z gives h = 0 and a point about 4988 behind the map's centre in z and 349 up.
      const Vector4 p{-kPeVLightDistance * std::cos(elevation) * std::sin(h) + centreX,
                      kPeVLightDistance * std::sin(elevation),
                      -kPeVLightDistance * std::cos(elevation) * std::cos(h) + centreZ, 1.0f};
      const Vector4 q = PeVTimesMatrix(p, camera.viewProjectionMatrix);
      // A negative clip z means the point is not in front of the camera, where dividing by w would
      // mirror it onto the screen. Otherwise x and y go out as normalised device coordinates, not
      // as the pixels of ProjectToScreen.
      if (q.z >= 0.0f) {
        SetValue("g_vLightPos",
                 Vector4{q.x / q.w, q.y / q.w,
                         battle ? kPeVBattleLightPositionZ : kPeVMapLightPositionZ, 1.0f});
      } else {
        ask(PostEffectPass::kLightShafts, false);
        SetValue("g_vLightPos", q);
      }
    }
    // Asked again because the branch above may have withdrawn the request. Power falls from
    // powerMax to powerMin with distance, the reverse of the noise blend below, which follows
    // shaftT directly.
    if (PassRequested(PostEffectPass::kLightShafts))
      SetValue(
          "g_vLightShaftPower",
          Vector4{0.9f, 0.9f, 0.9f, PostEffectLerp(set.powerMin, set.powerMax, 1.0f - shaftT)});

    const S_STAGE_TONE_MAPPING& tone = toneMapping_;
    QueueValue("fInitAdaptedColor", tone.initAdaptedColor);
    QueueValue("fMiddleGray", tone.middleGray);
    QueueValue("vExposureRange", tone.exposureRange);
    QueueValue("fAdaptBaseRate", tone.adaptBaseRate);
    QueueValue("fAdaptTime", tone.adaptTime);
    QueueValue("fMaxLum", tone.maxLum);
    QueueValue("fThreshold", tone.threshold);
    QueueValue("fHue", colourGrading_.hue);
    QueueValue("fSaturate", colourGrading_.saturate);
    QueueValue("fValue", colourGrading_.value);
    QueueValue("fGamma", colourGrading_.gamma);

    // 0.4 up to distance 180, 0.5 at 271 and 0.6 from 362 on.
    const float noiseY = kPeVNoiseBase + kPeVNoiseGrowth * PostEffectClamp01((d - 180.0f) / 182.0f);
    SetValue("g_vNoizeParams", Vector4{kPeVNoiseBase, noiseY,
                                       PostEffectLerp(set.noiseMin, set.noiseMax, shaftT), 0.0f});
    static const std::array<float, 16> kBlurWeights = PostEffectBlurWeights();
    SetValue("g_vBlurWeights", kBlurWeights);
    for (const PeVFixedShaftValue& fixed : kPeVFixedShaftValues) SetValue(fixed.name, fixed.value);
    SetValue("g_fDistY", set.distY);
    SetValue("g_fWeightUpper", set.weightUpper);
    SetValue("g_fWeightDowner", set.weightDowner);
    SetValue("g_fLightShaftBrightThreshold", set.brightThreshold);
    SetValue("g_fLightShaftBrightScale", set.brightScale);
    // Rewritten in every battle frame with a game view, so a weightBlur1 set through
    // ShaftSet(true) does not last; the map set's own value is not read here.
    if (battle)
      set.weightBlur1 =
          state == kPeVStrongShaftBlurState ? kPeVWeightBlurStrong : kPeVWeightBlurMap;
    SetValue("g_fWeightBlur1", battle ? set.weightBlur1 : kPeVWeightBlurMap);
    obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
    SetValue("vQuadScreenSize",
             Vector4{device != nullptr ? float(device->GetBackBufferWidth()) : 0.0f,
                     device != nullptr ? float(device->GetBackBufferHeight()) : 0.0f, 0.0f, 0.0f});
  }

  // 11. High dynamic range: the bindings follow the option while a game view exists.
  const bool hdr = CSystemConfig::GetInstance().GetOption58() != 0 && view.gameView;
  // Rebinding happens on a change alone. HighRange() reads the request, so request and bindings
  // have to change together; otherwise the stage could be drawn into one range's targets while the
  // effect reads the other's.
  if (hdr != PassRequested(PostEffectPass::kHighDynamicRange)) {
    passOn_[size_t(PostEffectPass::kHighDynamicRange)] = hdr ? 1 : 0;
    ask(PostEffectPass::kHighDynamicRange, hdr);
    BindRange(hdr);
  }
}
