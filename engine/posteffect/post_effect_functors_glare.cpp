/*
 * Draws glare and blur effects that need several draws per functor: star streaks, a two-way
 * horizontal streak, lens ghosts and a hexagonal blur. The streak and blur functors pass their
 * image through two work textures and add the last step of each line or axis into the record's
 * target. Initialize sizes those work textures from the source texture, so SetParams and
 * SetTextureList must come before it. Container values are read again on each run, and a missing
 * one keeps the member's last value. The lens ghosts use the device's 2D batch instead of a shader
 * pass.
 */
#include "engine/posteffect/post_effect_functors_glare.h"

#include <cmath>
#include <cstring>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/texture.h"
#include "engine/posteffect/post_effect_param_container.h"
#include "engine/posteffect/post_effect_shader.h"
#include "engine/posteffect/post_effect_texture_creator.h"
#include "engine/posteffect/post_effect_texture_list.h"

namespace obgl {

namespace {

// Additive with the source's alpha.
constexpr uint32_t kAddSourceAlphaBlend = 0x114400;
// Radians per degree, pi / 180.
constexpr float kDegrees = 0.017453292f;
// 120 degrees in radians.
constexpr float kThirdTurn = 2.0943952f;
// Three passes of eight taps reach 8 * 8 * 8 = 512 positions along a line with 24 samples.
constexpr uint32_t kStarPasses = 3;
constexpr uint32_t kStarTaps = 8;

// Tints for taps 0 to 7, which Taps mixes with grey. Their fourth component is not used there.
constexpr S_POST_EFFECT_FLOAT4 kStarBaseColours[kStarTaps] = {
    {0.5f, 0.5f, 0.5f, 0.0f}, {0.8f, 0.3f, 0.3f, 0.0f}, {1.0f, 0.2f, 0.2f, 0.0f},
    {0.5f, 0.2f, 0.6f, 0.0f}, {0.2f, 0.2f, 1.0f, 0.0f}, {0.2f, 0.3f, 0.7f, 0.0f},
    {0.2f, 0.6f, 0.2f, 0.0f}, {0.3f, 0.5f, 0.3f, 0.0f}};

// The 2D batch's colour (red in the low byte) of an A8R8G8B8 colour.
constexpr uint32_t EngineColour(uint32_t argb) {
  // Alpha and green stay in place while red and blue swap: 0xFF112233 becomes 0xFF332211.
  return (argb & 0xFF00FF00u) | (argb >> 16 & 0xFFu) | (argb & 0xFFu) << 16;
}

// The exponent step of the tap weights.
float ExponentStep() { return std::atan(0.39269909f) + 0.1f; }

// Reads a value of one type by semantic: a missing one keeps `out` (true), one of another
// type fails.
template <class T>
bool ReadOptional(const CPostEffectParamContainer* container, const char* semantic, uint32_t type,
                  T* out, uint32_t count = 1) {
  // A null container counts as a missing value, so it also succeeds and leaves the output alone.
  const S_POST_EFFECT_VALUE* value =
      container != nullptr ? container->GetValueBySemantic(semantic) : nullptr;
  if (value == nullptr) return true;
  // A stored value may be larger than asked for, and only the first `count` elements are copied.
  // On failure nothing is written.
  if (value->type != type || value->size < count * sizeof(T)) return false;
  std::memcpy(out, value->Data(), count * sizeof(T));
  return true;
}

CDX9Texture* ListTexture(const CPostEffectTextureList* list, uint32_t index) {
  return list != nullptr ? list->Find(index) : nullptr;
}

CDX9Texture* RecordTarget(const CPostEffectTextureList* list, const CPostEffectShader& shader,
                          uint32_t technique, uint32_t pass) {
  // The target is looked up on each call from the pass record, so it follows the current list and
  // pass index.
  const S_POST_EFFECT_PASS_RECORD* record = shader.TargetRecord(shader.PassIndex(technique, pass));
  return record != nullptr ? ListTexture(list, record->renderTarget) : nullptr;
}

// One streak pass after its BeginPass: the taps, the weights, the input and the quad. The pass
// is ended on every path.
bool RunStreakPass(CPostEffectShader& shader, CPostEffectParamContainer* container,
                   const S_STAR_TAPS& taps, float mergeWeight, uint32_t sourceIndex,
                   const CDX9Texture* input) {
  shader.SetOffsets(taps.offsets, 4);
  const bool named = shader.SetValueByName("g_vStarWeight", taps.colours, sizeof taps.colours) &&
                     shader.SetValueByName("g_fStarMergeWeight", &mergeWeight, sizeof mergeWeight);
  // If either weight name is refused the draw is skipped, but EndPass below still runs to balance
  // the caller's BeginPass.
  if (named) {
    shader.SetParameters(container);
    // The shader samples the source under its texture index, so binding `input` to that index
    // feeds it the previous pass's output without a second sampler.
    shader.SetTexturePointer(sourceIndex, &input->Record());
    shader.SetRects(nullptr, nullptr);
    shader.CommitPass();
    shader.DrawPass();
  }
  shader.EndPass();
  return named;
}

}  // namespace

void ApplyTapCutOff(S_STAR_TAPS& taps) {
  for (uint32_t s = 0; s < kStarTaps; ++s) {
    // Each offset vector holds two taps, the even one in xy and the odd one in zw. Tap 5, for
    // example, is offsets[2].zw.
    S_POST_EFFECT_FLOAT4& pair = taps.offsets[s / 2];
    float& u = s % 2 == 0 ? pair.x : pair.z;
    float& v = s % 2 == 0 ? pair.y : pair.w;
    // A tap 0.9 of the texture or more away on either axis gets zero colour, so it adds nothing.
    // With a step of 0.128, tap 7 at 0.896 stays; with 0.13 it lies at 0.91 and is dropped.
    if (std::fabs(u) >= 0.9f || std::fabs(v) >= 0.9f) {
      u = v = 0.0f;
      taps.colours[s] = {};
    }
  }
}

bool CPostEffectWorkTextures::Create(IPostEffectTextureCreator* creator, const CDX9Texture* like,
                                     uint32_t count) {
  // A null `like` is how a source index that names no texture makes Initialize fail.
  if (creator == nullptr || like == nullptr) return false;
  for (uint32_t i = 0; i < count && i < kSlots; ++i) {
    CDX9Texture* made =
        creator->CreateTexture(like->Record().width, like->Record().height, like->Record().Format(),
                               like->ColourSpace(), 1, 0, uint32_t(PostEffectTextureKind::Pooled));
    // The old texture is released only once its replacement exists, so a failure leaves this slot
    // as it was. Slots already filled stay filled until Release, and a count above kSlots is cut
    // to it.
    if (made == nullptr) return false;
    if (slots_[i] != nullptr) slots_[i]->Release();
    slots_[i] = made;
  }
  return true;
}

void CPostEffectWorkTextures::Release() {
  for (CDX9Texture*& slot : slots_) {
    if (slot != nullptr) slot->Release();
    // Clearing the slot makes a second Release harmless and lets the null checks before rendering
    // fail.
    slot = nullptr;
  }
}

// ---- streaks --------------------------------------------------------------------------------

bool CPostEffectStreakFunctor::Initialize(CPostEffect*, CPostEffectShader*,
                                          IPostEffectTextureCreator* textureCreator,
                                          CDX9GraphicsDevice*) {
  // The list and source_ must be set by now, since the work textures copy the source's size,
  // format and colour space.
  return work_.Create(textureCreator, ListTexture(textureList_, source_), GetWorkTextureCount());
}

CDX9Texture* CPostEffectStreakFunctor::GetTarget(CPostEffectShader* shader) {
  return RecordTarget(textureList_, *shader, technique_, pass_);
}

void CPostEffectStreakFunctor::SetBlendOverride(CPostEffectShader* shader, uint8_t alphaBlend,
                                                uint32_t blendWord) {
  shader->SetPassStateOverride(alphaBlend, blendWord);
}

bool CPostEffectStreakFunctor::StreakTextures(CPostEffectShader* shader, CDX9Texture** source,
                                              CDX9Texture** target) {
  *source = ListTexture(textureList_, source_);
  *target = GetTarget(shader);
  // Both work textures are required here whatever GetWorkTextureCount returned, because RunLine
  // uses both.
  return *source != nullptr && *target != nullptr && work_[0] != nullptr && work_[1] != nullptr;
}

template <class PassTaps>
bool CPostEffectStreakFunctor::RunLine(CPostEffectParamContainer* container,
                                       CPostEffectShader* shader, CDX9Texture* source,
                                       CDX9Texture* target, bool firstLine, float lastMerge,
                                       float du, float dv, const PassTaps& taps) {
  // The exponent step starts near 0.474 and grows with the tap spacing, to about 3.8 and then
  // 30.3.
  float e = ExponentStep();
  CDX9Texture* input = source;
  // Restarting at 0 for each line fixes the chain as source, work_[0], work_[1], target, so no
  // pass reads the texture it writes.
  current_ = 0;
  for (uint32_t p = 0; p < kStarPasses; ++p) {
    CDX9Texture* passTarget = p < 2 ? work_[current_] : target;
    const S_STAR_TAPS passTaps = taps(p, du, dv, e);
    SetBlendOverride(shader, 1, kPostEffectAddBlend);
    // Work textures are cleared for each line because blending is additive and the last line's
    // image would remain. The target is cleared for the first line only, so later lines add to it.
    const bool clear = p < 2 || firstLine;
    if (!shader->BeginPass(this, technique_, pass_, &passTarget, 1, clear)) return false;
    // Only the pass into the target is scaled by the line's share; the two before it keep full
    // weight.
    const float merge = p == 2 ? lastMerge : 1.0f;
    if (!RunStreakPass(*shader, container, passTaps, merge, source_, input)) return false;
    input = passTarget;
    // The spacing grows by the tap count, so the passes interleave: steps 0 to 7, then multiples
    // of 8 up to 56, then multiples of 64 up to 448, reaching step 511 without gaps. Scaling the
    // exponent equally makes the falloff depend on total distance.
    du *= 8.0f;
    dv *= 8.0f;
    e *= 8.0f;
    current_ ^= 1;
  }
  return true;
}

// ---- star -----------------------------------------------------------------------------------

void CPostEffectFunctorRenderStarBase::SetParams(const float* block) {
  // Zero keeps the present count and limit. Any other value sets both, so the container can later
  // lower the line count but not raise it above this.
  if (const int32_t lines = PostEffectIntegerParam(block[0]); lines != 0)
    maxLines_ = lines_ = lines;
  // An unusable float gives -1, which becomes the largest uint32_t and finds no texture.
  source_ = uint32_t(PostEffectIntegerParam(block[1]));
}

bool CPostEffectFunctorRenderStarBase::ReadParams(const CPostEffectParamContainer* container) {
  // Values go into the members before the range checks, and reading stops at the first one of a
  // wrong type. A false result makes Execute draw nothing.
  return ReadOptional(container, "STAR_PARAM_LINE_NUM", kPostEffectTypeInt, &lines_) &&
         ReadOptional(container, "STAR_PARAM_LENGTH", kPostEffectTypeFloat, &length_) &&
         ReadOptional(container, "STAR_PARAM_ATTENUATION", kPostEffectTypeFloat, &attenuation_) &&
         ReadOptional(container, "STAR_PARAM_INCLINATION", kPostEffectTypeFloat, &inclination_) &&
         lines_ <= maxLines_ && lines_ <= kStarMaxLines && length_ >= 0.0f &&
         attenuation_ >= 0.0f && attenuation_ <= 1.0f;
}

S_STAR_TAPS CPostEffectFunctorRenderStarBase::Taps(uint32_t pass, float du, float dv, float e,
                                                   float attenuation) {
  S_STAR_TAPS taps{};
  // The grey share is 1, 2/3 and 1/3 for passes 0, 1 and 2, so colour appears further along the
  // streak. In pass 2 a base of 0.5 gives (0.333 + 0.21) * 0.5 + 0.315 = 0.587, times 1.5 for tap
  // 0, or 0.88.
  const float r = float(kStarPasses - pass) / float(kStarPasses);
  for (uint32_t s = 0; s < kStarTaps; ++s) {
    // Tap 0 has exponent 0 and so weight 1 even at attenuation 0, where the other taps vanish.
    const float factor = std::pow(attenuation, float(s) * e) * float(pass + 1) * 0.5f;
    const auto channel = [&](float base) {
      return ((base * (1.0f - r) + 0.63f * r) * 0.5f + 0.315f) * factor;
    };
    const S_POST_EFFECT_FLOAT4& base = kStarBaseColours[s];
    taps.colours[s] = {channel(base.x), channel(base.y), channel(base.z), 0.0f};
    S_POST_EFFECT_FLOAT4& pair = taps.offsets[s / 2];
    (s % 2 == 0 ? pair.x : pair.z) = float(s) * du;
    (s % 2 == 0 ? pair.y : pair.w) = float(s) * dv;
  }
  ApplyTapCutOff(taps);
  return taps;
}

bool CPostEffectFunctorRenderStarBase::Execute(CPostEffectParamContainer* container,
                                               CDX9GraphicsDevice* device,
                                               CPostEffectShader* shader) {
  CDX9Texture* source = nullptr;
  CDX9Texture* target = nullptr;
  // Values and textures are checked before any pass is opened, so a failure here leaves the target
  // untouched.
  if (!ReadParams(container) || !StreakTextures(shader, &source, &target)) return false;
  const float width = float(source->Record().width), height = float(source->Record().height);
  const float angleOffset = inclination_ * kDegrees;
  const int32_t n = lines_;
  const auto taps = [this](uint32_t p, float du, float dv, float e) {
    return Taps(p, du, dv, e, attenuation_);
  };
  // With no lines the loop is skipped, so the divisions by n never see zero.
  for (int32_t line = 0; line < n; ++line) {
    // Lines are spread evenly over the full circle: four lines point to 0, 90, 180 and 270 degrees
    // plus the inclination. Each is one-sided, so an even count gives opposite pairs.
    const float angle = float(line) * 6.2831855f / float(n) + angleOffset;
    // Dividing by width here and height below turns a step of 0.3 * length_ texels into texture
    // coordinates, so streaks have equal pixel length in all directions on a non-square source.
    const float du = std::sin(angle) * 0.3f / width * length_;
    const float dv = std::cos(angle) * 0.3f / height * length_;
    // Each line adds 1/n of its brightness, so the total does not grow with the line count.
    if (!RunLine(container, shader, source, target, line == 0, 1.0f / float(n), du, dv, taps))
      return false;
  }
  return Finish(container, device, shader);
}

// ---- anamorphic streak ------------------------------------------------------------------------

void CPostEffectFunctorRenderAnamorphicStarBase::SetParams(const float* block) {
  source_ = uint32_t(PostEffectIntegerParam(block[0]));
}

bool CPostEffectFunctorRenderAnamorphicStarBase::ReadParams(
    const CPostEffectParamContainer* container) {
  // The attenuation is one four-float value, so its size must cover all 16 bytes.
  if (!ReadOptional(container, "STAR_PARAM_ANAMORPHIC_LENGTH", kPostEffectTypeFloat, &length_) ||
      !ReadOptional(container, "STAR_PARAM_ANAMORPHIC_ATTENUATION", kPostEffectTypeFloat4,
                    attenuation_, 4) ||
      length_ < 0.0f)
    return false;
  // All four components must lie in 0 to 1, although the weights use only the first three.
  for (float a : attenuation_)
    if (a < 0.0f || a > 1.0f) return false;
  return true;
}

S_STAR_TAPS CPostEffectFunctorRenderAnamorphicStarBase::Taps(float du, float e,
                                                             const float attenuation[4]) {
  S_STAR_TAPS taps{};
  for (uint32_t s = 0; s < kStarTaps; ++s) {
    // Each channel has its own falloff, so the streak changes colour with distance. Tap 0 is 0.63
    // in all three, and a channel with higher attenuation reaches further.
    const auto channel = [&](float a) { return 0.63f * std::pow(a, float(s) * e); };
    taps.colours[s] = {channel(attenuation[0]), channel(attenuation[1]), channel(attenuation[2]),
                       0.0f};
    (s % 2 == 0 ? taps.offsets[s / 2].x : taps.offsets[s / 2].z) = float(s) * du;
  }
  // The v offsets were left at zero by the initialiser, so only u can trigger the cut-off.
  ApplyTapCutOff(taps);
  return taps;
}

bool CPostEffectFunctorRenderAnamorphicStarBase::Execute(CPostEffectParamContainer* container,
                                                         CDX9GraphicsDevice* device,
                                                         CPostEffectShader* shader) {
  CDX9Texture* source = nullptr;
  CDX9Texture* target = nullptr;
  if (!ReadParams(container) || !StreakTextures(shader, &source, &target)) return false;
  const float d = 0.3f / float(source->Record().width) * length_;
  // The pass number and the vertical step are ignored; the signature only has to suit RunLine.
  const auto taps = [this](uint32_t, float du, float, float e) {
    return Taps(du, e, attenuation_);
  };
  // The second line runs the other way and adds to the first, each at half weight, giving a streak
  // on both sides.
  for (int32_t line = 0; line < 2; ++line)
    if (!RunLine(container, shader, source, target, line == 0, 0.5f, line == 0 ? d : -d, 0.0f,
                 taps))
      return false;
  return Finish(container, device, shader);
}

// ---- lens flare -------------------------------------------------------------------------------

void CPostEffectFunctorRenderLensFlare::SetParams(const float* block) {
  source_ = uint32_t(PostEffectIntegerParam(block[0]));
}

bool CPostEffectFunctorRenderLensFlare::Execute(CPostEffectParamContainer*,
                                                CDX9GraphicsDevice* device,
                                                CPostEffectShader* shader) {
  CDX9Texture* target = RecordTarget(textureList_, *shader, technique_, pass_);
  CDX9Texture* source = ListTexture(textureList_, source_);
  CDX9Surface* surface = target != nullptr ? target->LevelSurface(0) : nullptr;
  // The source is tested before the push, so every early return leaves the render target stack as
  // it was.
  if (surface == nullptr || source == nullptr ||
      !device->PushColourTargets(&surface, 1, true, kPostEffectClearAllColour, 0))
    return false;
  const float cx = float(target->Record().width) / 2.0f;
  const float cy = float(target->Record().height) / 2.0f;
  // Filter code 3 in both nibbles: linear magnification and minification.
  uint16_t& filter = source->Record().sampler.filter;
  // This changes the source texture's own record, so the filter stays set after the call. The
  // upper byte is kept: 0x1211 becomes 0x1233.
  filter = uint16_t((filter & ~0xFFu) | 0x33u);
  const bool drawing = device->Begin2D();
  if (drawing) {
    {
      // The inner block ends this scope's lifetime before End2D is called.
      const CPostEffect2DPixelModeScope mode(*device);
      device->SetAlphaBlendEnable(0, true);
      device->SetBlendMode(kAddSourceAlphaBlend);
      device->SetAlphaTestEnable(false);
      device->SetTexture(0, &source->Record());
      for (const S_LENS_FLARE_GHOST& ghost : kLensFlareGhosts) {
        // Each ghost is the whole source scaled about the target's centre. On a 640-wide target a
        // scale of 0.5 spans x from 160 to 480, and a negative scale would swap the corners and
        // mirror the image.
        const float kx = ghost.scale * cx, ky = ghost.scale * cy;
        device->DrawRect2D(cx - kx, cy - ky, cx + kx, cy + ky, 0.0f, 0.0f, 1.0f, 1.0f,
                           EngineColour(ghost.colour), 0.0f);
      }
    }
    device->End2D();
  }
  // The pop matches the push above even when Begin2D failed and nothing was drawn.
  device->PopRenderTarget();
  return drawing;
}

// ---- hexagonal depth of field ---------------------------------------------------------------

bool CPostEffectFunctorRenderHexDOFBase::Initialize(CPostEffect*, CPostEffectShader*,
                                                    IPostEffectTextureCreator* textureCreator,
                                                    CDX9GraphicsDevice*) {
  // The colour source must already be in the list; the weight work texture takes its size and
  // format too.
  return work_.Create(textureCreator, ListTexture(textureList_, colourSource_),
                      GetWorkTextureCount());
}

void CPostEffectFunctorRenderHexDOFBase::SetParams(const float* block) {
  secondTarget_ = uint32_t(PostEffectIntegerParam(block[0]));
  colourSource_ = uint32_t(PostEffectIntegerParam(block[1]));
  weightSource_ = uint32_t(PostEffectIntegerParam(block[2]));
}

CDX9Texture* CPostEffectFunctorRenderHexDOFBase::GetTarget(CPostEffectShader* shader) {
  return RecordTarget(textureList_, *shader, technique_, pass_);
}

CDX9Texture* CPostEffectFunctorRenderHexDOFBase::GetSecondTarget() {
  return ListTexture(textureList_, secondTarget_);
}

void CPostEffectFunctorRenderHexDOFBase::SetBlendOverride(CPostEffectShader* shader,
                                                          uint8_t alphaBlend, uint32_t blendWord) {
  shader->SetPassStateOverride(alphaBlend, blendWord);
}

bool CPostEffectFunctorRenderHexDOFBase::ShouldRun(CPostEffectParamContainer*,
                                                   CDX9GraphicsDevice* device, CPostEffectShader*) {
  // The passes draw into two targets at once, so target 1 borrows target 0's write mask. Both
  // masks are saved first, as the restore needs target 1's old one.
  saved_.Save(*device, 2);
  device->SetColorWriteEnable(1, saved_.rgb[0], saved_.alpha[0]);
  return true;
}

bool CPostEffectFunctorRenderHexDOFBase::AfterRun(CPostEffectParamContainer*,
                                                  CDX9GraphicsDevice* device, CPostEffectShader*) {
  // Only target 1 is put back, since ShouldRun did not change target 0.
  device->SetColorWriteEnable(1, saved_.rgb[1], saved_.alpha[1]);
  return true;
}

bool CPostEffectFunctorRenderHexDOFBase::ReadParams(const CPostEffectParamContainer* container) {
  return ReadOptional(container, "HEX_DOF_PARAM_INCLINATION", kPostEffectTypeFloat,
                      &inclination_) &&
         ReadOptional(container, "HEX_DOF_PARAM_SCALE", kPostEffectTypeFloat, &scale_);
}

bool CPostEffectFunctorRenderHexDOFBase::RenderPasses(CPostEffectParamContainer* container,
                                                      CPostEffectShader* shader) {
  CDX9Texture* colour = ListTexture(textureList_, colourSource_);
  CDX9Texture* weight = ListTexture(textureList_, weightSource_);
  CDX9Texture* target = GetTarget(shader);
  CDX9Texture* second = GetSecondTarget();
  // Everything is checked before the first pass, so a missing texture leaves both targets
  // untouched.
  if (colour == nullptr || weight == nullptr || target == nullptr || second == nullptr ||
      work_[0] == nullptr || work_[1] == nullptr)
    return false;
  const float width = float(colour->Record().width), height = float(colour->Record().height);
  const float baseAngle = inclination_ * kDegrees;
  for (uint32_t axis = 0; axis < 3; ++axis) {
    // Each axis blurs along two directions 120 degrees apart, which spreads a point into a
    // rhombus. The three axes start at 0, 120 and 240 degrees plus the inclination, and their
    // rhombi together fill a hexagon.
    const float base = float(axis) * kThirdTurn + baseAngle;
    for (uint32_t q = 0; q < 2; ++q) {
      const float direction = base + float(q) * kThirdTurn;
      const float f = std::sin(direction) / width, g = std::cos(direction) / height;
      S_POST_EFFECT_FLOAT4 offsets[4];
      for (uint32_t i = 0; i < 4; ++i) {
        // Taps lie on one side of the pixel at 0.5, 1.5 and so on up to 7.5 steps, two to a
        // vector. One-sided blurs keep the three rhombi from overlapping.
        const float k0 = float(2 * i) + 0.5f, k1 = k0 + 1.0f;
        offsets[i] = {f * k0 * scale_, g * k0 * scale_, f * k1 * scale_, g * k1 * scale_};
      }
      // The first blur writes colour and weight to the work textures, and the second reads those
      // and writes the real targets.
      CDX9Texture* targets[2] = {q == 0 ? work_[0] : target, q == 0 ? work_[1] : second};
      // Work textures are cleared for each axis, the final targets only on the first, so the three
      // results add up.
      const bool clear = q == 0 || axis == 0;
      SetBlendOverride(shader, 1, kPostEffectAddBlend);
      if (!shader->BeginPass(this, technique_, pass_, targets, 2, clear)) return false;
      shader->SetOffsets(offsets, 4);
      // One third on the second blur makes the three added rhombi an average instead of a
      // triple-bright sum.
      const float renderWeight = q == 1 ? 0.33333334f : 1.0f;
      const bool named = shader->SetValueBySemantic("HEX_DOF_PARAM_RENDER_WEIGHT", &renderWeight,
                                                    sizeof renderWeight);
      if (named) {
        shader->SetParameters(container);
        shader->SetTexturePointer(colourSource_, &(q == 0 ? colour : work_[0])->Record());
        shader->SetTexturePointer(weightSource_, &(q == 0 ? weight : work_[1])->Record());
        shader->SetRects(nullptr, nullptr);
        shader->CommitPass();
        shader->DrawPass();
      }
      shader->EndPass();
      // The pass has been ended by now, so returning leaves none open.
      if (!named) return false;
    }
  }
  return true;
}

bool CPostEffectFunctorRenderHexDOFBase::Render(CPostEffectParamContainer* container,
                                                CDX9GraphicsDevice* device,
                                                CPostEffectShader* shader) {
  // RenderPasses opens and ends its own six passes, so this override never goes through the
  // single-pass RunOpenPass.
  if (ReadParams(container) && RenderPasses(container, shader))
    return Finish(container, device, shader);
  // AfterRun does not follow a failed pass: target 1's settings go back here.
  device->SetColorWriteEnable(1, saved_.rgb[1], saved_.alpha[1]);
  return false;
}

}  // namespace obgl
