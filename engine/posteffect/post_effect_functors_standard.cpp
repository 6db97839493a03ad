#include "engine/posteffect/post_effect_functors_standard.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/pixel_format.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/texture.h"
#include "engine/posteffect/post_effect.h"
#include "engine/posteffect/post_effect_param_container.h"
#include "engine/posteffect/post_effect_shader.h"
#include "engine/posteffect/post_effect_texture_creator.h"
#include "engine/posteffect/post_effect_texture_list.h"

namespace obgl {

namespace {

// Weight-texture formats as the device makes them for the processor to write.
constexpr struct { uint32_t from, to; } kWeightFormats[] = {{9, 0}, {10, 1}, {24, 15}};

uint32_t WeightFormat(uint32_t format) {
  for (const auto& f : kWeightFormats)
    if (f.from == format) return f.to;
  return format;
}

// The floats of a container value, when it has at least `count` of them.
bool ReadFloats(const S_POST_EFFECT_VALUE* value, float* out, uint32_t count) {
  if (value == nullptr || value->size < count * sizeof(float)) return false;
  std::memcpy(out, value->Data(), count * sizeof(float));
  return true;
}

// A float of type 21 by semantic; false when missing or of another type.
bool ReadFloatBySemantic(const CPostEffectParamContainer* container, const char* semantic,
                         float& out) {
  const S_POST_EFFECT_VALUE* value = container->GetValueBySemantic(semantic);
  return value != nullptr && value->type == kPostEffectTypeFloat && ReadFloats(value, &out, 1);
}

// The render-target texture index of a pass (kPostEffectNoIndex16 when it names none).
uint32_t PassTargetIndex(const CPostEffectShader& shader, uint32_t passIndex) {
  const S_POST_EFFECT_PASS_RECORD* record = shader.TargetRecord(passIndex);
  return record != nullptr ? record->renderTarget : kPostEffectNoIndex16;
}

// The texture index of the first sampler a pass binds (kPostEffectNoIndex when none).
uint32_t FirstSamplerTexture(const CPostEffectShader& shader, uint32_t passIndex) {
  const S_POST_EFFECT_PASS* pass = shader.RuntimePass(passIndex);
  const S_POST_EFFECT_TABLES& tables = shader.Tables();
  if (pass == nullptr || pass->samplerCount == 0) return kPostEffectNoIndex;
  const uint32_t sampler = pass->samplers[0].sampler;
  if (sampler >= tables.samplerCount) return kPostEffectNoIndex;
  const uint32_t state = tables.samplers[sampler].state;
  return state < tables.samplerCount ? tables.samplerStates[state].texture : kPostEffectNoIndex;
}

void Hold(CDX9Texture*& slot, CDX9Texture* texture) {
  if (texture != nullptr) texture->AddRef();
  if (slot != nullptr) slot->Release();
  slot = texture;
}

}  // namespace

void S_POST_EFFECT_COLOUR_WRITES::Save(const CDX9GraphicsDevice& device, uint32_t count) {
  for (uint32_t i = 0; i < std::min(count, kTargets); ++i) {
    rgb[i] = device.GetColorWriteRGB(i);
    alpha[i] = device.GetColorWriteAlpha(i);
  }
}

void S_POST_EFFECT_COLOUR_WRITES::Restore(CDX9GraphicsDevice& device, uint32_t count) const {
  for (uint32_t i = 0; i < std::min(count, kTargets); ++i)
    device.SetColorWriteEnable(i, rgb[i], alpha[i]);
}

CPostEffect2DPixelModeScope::CPostEffect2DPixelModeScope(CDX9GraphicsDevice& device)
    : device_(device), mode_(device.Get2DPixelMode()), shader_(device.Get2DPixelShader()) {
  // The device lets go of the 2D pixel shader when the mode changes: it is held to be put back.
  if (shader_ != nullptr) shader_->AddRef();
  device_.Set2DPixelMode(kPostEffect2DPixelMode, nullptr);
}

CPostEffect2DPixelModeScope::~CPostEffect2DPixelModeScope() {
  device_.Set2DPixelMode(mode_, shader_);
  if (shader_ != nullptr) shader_->Release();
}

// ---- SwitchTex ----------------------------------------------------------------------------

void CPostEffectFunctorSwitchTex::SetParams(const float* block) {
  indexA_ = uint32_t(PostEffectIntegerParam(block[0]));
  indexB_ = uint32_t(PostEffectIntegerParam(block[1]));
}

bool CPostEffectFunctorSwitchTex::AfterRun(CPostEffectParamContainer* container,
                                           CDX9GraphicsDevice*, CPostEffectShader*) {
  toggle_ ^= 1;
  if (container != nullptr) container->SwapIndices(indexA_, indexB_);
  return true;
}

// ---- MRT ----------------------------------------------------------------------------------

void CPostEffectFunctorMRT::SetParams(const float* block) {
  count_ = uint32_t(PostEffectIntegerParam(block[0]));
  for (uint32_t i = 1; i < std::min(count_, kMaxTargets); ++i)
    further_[i - 1] = uint32_t(PostEffectIntegerParam(block[i]));
}

bool CPostEffectFunctorMRT::ShouldRun(CPostEffectParamContainer*, CDX9GraphicsDevice* device,
                                      CPostEffectShader*) {
  if (count_ > kMaxTargets) return false;
  saved_.Save(*device, count_);
  for (uint32_t i = 1; i < count_; ++i)
    device->SetColorWriteEnable(i, saved_.rgb[0], saved_.alpha[0]);
  return true;
}

bool CPostEffectFunctorMRT::Render(CPostEffectParamContainer* container, CDX9GraphicsDevice* device,
                                   CPostEffectShader* shader) {
  CDX9Texture* targets[kMaxTargets] = {};
  bool found = textureList_ != nullptr;
  for (uint32_t i = 0; found && i < count_; ++i) {
    const uint32_t index =
        i == 0 ? PassTargetIndex(*shader, shader->PassIndex(technique_, pass_)) : further_[i - 1];
    targets[i] = textureList_->Find(index);
    found = targets[i] != nullptr;
  }
  if (found && shader->BeginPass(this, technique_, pass_, targets, count_, true) &&
      RunOpenPass(container, device, shader))
    return true;
  // AfterRun does not follow a failed pass: the masks go back here.
  saved_.Restore(*device, count_);
  return false;
}

bool CPostEffectFunctorMRT::AfterRun(CPostEffectParamContainer*, CDX9GraphicsDevice* device,
                                     CPostEffectShader*) {
  saved_.Restore(*device, count_);
  return true;
}

// ---- DOF merge ----------------------------------------------------------------------------

CPostEffectFunctorDOFMerge::~CPostEffectFunctorDOFMerge() {
  for (CDX9Texture*& weight : weights_) Hold(weight, nullptr);
}

bool CPostEffectFunctorDOFMerge::Initialize(CPostEffect*, CPostEffectShader* shader,
                                            IPostEffectTextureCreator*,
                                            CDX9GraphicsDevice* device) {
  S_POST_EFFECT_RT_DESC_INFO desc;
  const uint32_t texture = shader->FindTexture("texWeight");
  if (texture == kPostEffectNoIndex || !shader->GetRenderTargetDesc(texture, desc)) return true;
  for (CDX9Texture*& weight : weights_) {
    CDX9Texture* made = device->CreateSurfaceTexture(int32_t(desc.width), int32_t(desc.height), 1,
                                                     int32_t(WeightFormat(desc.format)), true);
    if (made == nullptr) return false;
    Hold(weight, made);
    made->Release();
  }
  return true;
}

bool CPostEffectFunctorDOFMerge::WriteWeights(CPostEffectParamContainer* container,
                                              CDX9GraphicsDevice* device,
                                              CPostEffectShader* shader) {
  float m = 0, fov = 0, aperture = 0, n = 0, f = 0;
  if (container == nullptr || !ReadFloatBySemantic(container, "CAMERA_PARAM_EYE_TO_AT_LENGTH", m) ||
      !ReadFloatBySemantic(container, "CAMERA_PARAM_FOV", fov) ||
      !ReadFloatBySemantic(container, "CAMERA_PARAM_APERTURE", aperture) ||
      !ReadFloatBySemantic(container, "CAMERA_PARAM_NEAR", n) ||
      !ReadFloatBySemantic(container, "CAMERA_PARAM_FAR", f))
    return false;
  CDX9Texture* weight = weights_[current_];
  const float t = std::tan(fov * 0.5f);
  int32_t width = 0, height = 0;
  shader->GetBaseSize(width, height);
  const float screenHeight = float(height);
  const uint32_t texels = weight->Record().width;
  const float z0 = device->GetDepthRangeNear(), z1 = device->GetDepthRangeFar();
  const float k = 1.0f / (z1 - z0);
  const int format = weight->Record().Format();
  const uint32_t texelBytes = format == 15 || format == 24 ? 1 : 4;
  int32_t pitch = 0;
  auto* texelsOut = static_cast<uint8_t*>(weight->LockRect(0, 1, pitch));
  if (texelsOut == nullptr) return false;
  for (uint32_t i = 0; i < texels; ++i) {
    const float x = texels > 1 ? float(i) / float(texels - 1) : 0.0f;
    const float z =
        1.0f / ((n - f) / (f * n) * k * x + (k * z0 * (f - n) / f + 1.0f) / n) + 0.00001f;
    const float g = std::clamp(
        1.0f / (std::fabs(1.0f - m / z) * screenHeight * aperture / (2.0f * m * t) + 0.00001f),
        0.0f, 1.0f);
    const float s = z > m ? 1.0f : -1.0f;
    const auto byte = uint8_t(std::clamp(((1.0f - g) * 0.5f * s + 0.5f) * 255.0f, 0.0f, 255.0f));
    std::memset(texelsOut + i * texelBytes, byte, texelBytes);
  }
  weight->UnlockRect(0);
  return container->SetTextureByName("texWeight", &weight->Record());
}

bool CPostEffectFunctorDOFMerge::Execute(CPostEffectParamContainer* container,
                                         CDX9GraphicsDevice* device, CPostEffectShader* shader) {
  if (weights_[current_] != nullptr && !WriteWeights(container, device, shader)) return false;
  const CPostEffectTextureList::Item* scene =
      textureList_ != nullptr ? textureList_->InputScene() : nullptr;
  CDX9Texture* target = scene != nullptr ? scene->texture : nullptr;
  saved_.Save(*device, 1);
  device->SetColorWriteEnable(0, false, true);
  const bool result = target != nullptr &&
                      shader->BeginPass(this, technique_, pass_, &target, 1, false) &&
                      RunOpenPass(container, device, shader);
  if (result && weights_[1 - current_] != nullptr) current_ = 1 - current_;
  // The masks go back on every path: a failed pass must not leave the frame alpha-only.
  saved_.Restore(*device, 1);
  return result;
}

// ---- colour corrections ---------------------------------------------------------------------

void CImageBasedColorCorrectFunctor::BeforeCommit(CPostEffectParamContainer* container,
                                                  CDX9GraphicsDevice*, CPostEffectShader*) {
  float nearFar[2];
  if (container == nullptr || !ReadFloats(container->GetValueByName("NearFar"), nearFar, 2)) return;
  const float x = nearFar[0], y = nearFar[1];
  const float z2w[4] = {y, x * y / (y - x), x - y, -x / (y - x)};
  container->SetValueByName("z2w", z2w, sizeof z2w);
}

S_BRIGHTNESS_CONTRAST BrightnessContrastConstants(const float b[3], const float c[3],
                                                  const float a[3]) {
  S_BRIGHTNESS_CONTRAST k{};
  for (int i = 0; i < 3; ++i) {
    if (c[i] > 0.0f) {
      k.scale[i] = 1.0f / (1.0f - c[i]);
      k.offset[i] = (b[i] - c[i] * a[i]) / (1.0f - c[i]);
    } else {
      k.scale[i] = 1.0f - c[i];
      k.offset[i] = a[i] * c[i] + b[i];
    }
  }
  return k;
}

S_BRIGHTNESS_CONTRAST BrightnessContrastShaderAverageConstants(const float b[3], const float c[3]) {
  S_BRIGHTNESS_CONTRAST k{};
  for (int i = 0; i < 3; ++i) {
    if (c[i] > 0.0f) {
      k.scale[i] = 1.0f / (1.0f - c[i]);
      k.averageScale[i] = -c[i] / (1.0f - c[i]);
      k.offset[i] = b[i] / (1.0f - c[i]);
    } else {
      k.scale[i] = 1.0f - c[i];
      k.averageScale[i] = c[i];
      k.offset[i] = b[i];
    }
  }
  return k;
}

void CBrightnessAndContrastFunctor::BeforeCommit(CPostEffectParamContainer* container,
                                                 CDX9GraphicsDevice*, CPostEffectShader*) {
  float b[3], c[3], a[3];
  if (container == nullptr || !ReadFloats(container->GetValueByName("cBrightness"), b, 3) ||
      !ReadFloats(container->GetValueByName("cContrast"), c, 3) ||
      !ReadFloats(container->GetValueByName("cAverage"), a, 3))
    return;
  const S_BRIGHTNESS_CONTRAST k = BrightnessContrastConstants(b, c, a);
  container->SetValueByName("ccSc", k.scale, sizeof k.scale);
  container->SetValueByName("ccOff", k.offset, sizeof k.offset);
}

void CBrightnessAndContrastFunctor::SetShaderAverageConstants(
    CPostEffectParamContainer* container) {
  float b[3], c[3];
  if (container == nullptr || !ReadFloats(container->GetValueByName("cBrightness"), b, 3) ||
      !ReadFloats(container->GetValueByName("cContrast"), c, 3))
    return;
  const S_BRIGHTNESS_CONTRAST k = BrightnessContrastShaderAverageConstants(b, c);
  container->SetValueByName("ccSc", k.scale, sizeof k.scale);
  container->SetValueByName("ccAveSc", k.averageScale, sizeof k.averageScale);
  container->SetValueByName("ccOff", k.offset, sizeof k.offset);
}

// ---- MGF --------------------------------------------------------------------------------------

namespace {

// The engine's address index of clamped coordinates.
constexpr uint32_t kClampAddress = 1;

bool HoldsEightBitTexels(const CDX9Texture& texture) {
  using enum gfx9::D3DFORMAT;
  const gfx9::D3DFORMAT format = FormatToD3D(texture.Record().Format());
  return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8B8G8R8 ||
         format == D3DFMT_X8B8G8R8;
}

// Texels first..last of one axis; first > last: none.
struct PyramidSpan {
  int32_t first = 0;
  int32_t last = -1;
};

// The pixels along one axis of a target `targetSize` long whose taps can read colour when the
// source, `sourceSize` long and sampled with clamped coordinates, holds colour only in the
// span: pixel x samples around u = origin + scale * (x + 0.5) / targetSize, each tap at most
// `reach` away, and a tap at u reads the two texels around u * sourceSize - 0.5. A pixel of
// margin on each side takes in the rounding and the quad's half-pixel shift.
PyramidSpan PyramidTapSpan(PyramidSpan coloured, int32_t sourceSize, int32_t targetSize,
                           float origin, float scale, float reach) {
  if (coloured.first > coloured.last || targetSize <= 0) return {};
  if (!(scale > 0.0f) || sourceSize <= 0) return {0, targetSize - 1};
  constexpr double kUnbounded = std::numeric_limits<double>::infinity();
  // Taps past an edge read its texel.
  const double size = sourceSize;
  const double low = coloured.first <= 0 ? -kUnbounded : (coloured.first - 0.5) / size - reach;
  const double high =
      coloured.last >= sourceSize - 1 ? kUnbounded : (coloured.last + 1.5) / size + reach;
  const double first = std::floor((low - origin) / scale * targetSize - 0.5) - 1.0;
  const double last = std::ceil((high - origin) / scale * targetSize - 0.5) + 1.0;
  return {int32_t(std::max(first, 0.0)), int32_t(std::min(last, double(targetSize - 1)))};
}

// PyramidTapSpan on both axes; an empty rectangle (width or height 0) when no pixel can.
S_DX9_GD_RECT PyramidTapRect(const S_DX9_GD_RECT& coloured, const S_DX9_GD_TEX_RECORD& source,
                             const S_DX9_GD_TEX_RECORD& target,
                             const CPostEffectShader::SamplingWindow& window) {
  const PyramidSpan x = PyramidTapSpan({coloured.x, coloured.x + coloured.width - 1}, source.width,
                                       target.width, window.originU, window.scaleU, window.reachU);
  const PyramidSpan y =
      PyramidTapSpan({coloured.y, coloured.y + coloured.height - 1}, source.height, target.height,
                     window.originV, window.scaleV, window.reachV);
  if (x.first > x.last || y.first > y.last) return {};
  return {x.first, y.first, x.last - x.first + 1, y.last - y.first + 1};
}

}  // namespace

CPostEffectFunctorMGF::~CPostEffectFunctorMGF() { ReleaseGroups(); }

const S_DX9_GD_RECT* CPostEffectFunctorMGF::ColouredRect(const CDX9Texture* texture) const {
  for (const ColouredArea& area : coloured_)
    if (area.texture == texture) return &area.rect;
  return nullptr;
}

void CPostEffectFunctorMGF::SetColouredRect(const CDX9Texture* texture, const S_DX9_GD_RECT* rect) {
  std::erase_if(coloured_, [texture](const ColouredArea& area) { return area.texture == texture; });
  if (rect != nullptr) coloured_.push_back({texture, *rect});
}

void CPostEffectFunctorMGF::BeforeCommit(CPostEffectParamContainer*, CDX9GraphicsDevice* device,
                                         CPostEffectShader* shader) {
  if (drawing_ == nullptr || drawing_->textureB == nullptr) return;
  const CDX9Texture* target = drawing_->textureB;
  const S_DX9_GD_RECT* source =
      drawing_->textureA != nullptr ? ColouredRect(drawing_->textureA) : nullptr;
  CPostEffectShader::SamplingWindow window;
  // A pass already cut to its destination rectangle is drawn as it stands.
  if (source == nullptr || device->GetScissorTestEnable() || !shader->OpenPassSampling(window)) {
    SetColouredRect(target, nullptr);
    return;
  }
  const S_DX9_GD_RECT rect =
      PyramidTapRect(*source, drawing_->textureA->Record(), target->Record(), window);
  // Outside the rectangle the whole draw would give no colour: the cleared target holds that.
  device->Clear(kClearColour, 0, 1.0f, 0);
  device->SetScissorRect(rect.x, rect.y, rect.width, rect.height);
  device->SetScissorTestEnable(true);
  scissored_ = true;
  SetColouredRect(target, &rect);
}

void CPostEffectFunctorMGF::ReleaseGroups() {
  for (Group& group : groups_) {
    Hold(group.textureA, nullptr);
    Hold(group.textureB, nullptr);
  }
  Hold(composite_, nullptr);
}

bool CPostEffectFunctorMGF::Initialize(CPostEffect*, CPostEffectShader* shader,
                                       IPostEffectTextureCreator* textureCreator,
                                       CDX9GraphicsDevice*) {
  if (textureList_ == nullptr || textureCreator == nullptr) return false;
  ReleaseGroups();
  const uint32_t own = shader->PassIndex(technique_, pass_);
  uint32_t blurPass[3];
  for (uint32_t k = 0; k < 3; ++k) blurPass[k] = shader->PassIndex(technique_, options_[k]);
  for (uint32_t level = 0; level < kLevels; ++level) {
    groups_[4 * level].indexA = FirstSamplerTexture(*shader, own);
    groups_[4 * level].indexB = PassTargetIndex(*shader, own);
    for (uint32_t k = 1; k <= 3; ++k) {
      groups_[4 * level + k].indexA = FirstSamplerTexture(*shader, blurPass[k - 1]);
      groups_[4 * level + k].indexB = PassTargetIndex(*shader, blurPass[k - 1]);
    }
  }
  for (uint32_t g = 0; g < 4; ++g) {
    Hold(groups_[g].textureA, textureList_->Find(groups_[g].indexA));
    if (g < 3) Hold(groups_[g].textureB, textureList_->Find(groups_[g].indexB));
  }
  const auto pooled = [&](const CDX9Texture* like, int32_t width, int32_t height) {
    return textureCreator->CreateTexture(width, height, like->Record().Format(),
                                         like->ColourSpace(), 1, 0,
                                         uint32_t(PostEffectTextureKind::Pooled));
  };
  if (groups_[2].textureB == nullptr) return false;
  groups_[3].textureB = pooled(groups_[2].textureB, groups_[2].textureB->Record().width,
                               groups_[2].textureB->Record().height);
  if (groups_[3].textureB == nullptr) return false;
  for (uint32_t level = 1; level < kLevels; ++level) {
    CDX9Texture* input = groups_[4 * (level - 1)].textureB;
    const CDX9Texture* format = groups_[4 * (level - 1)].textureA;
    if (input == nullptr || format == nullptr) return false;
    const int32_t w = input->Record().width, h = input->Record().height;
    // Inputs narrower than 2 texels keep 1-texel levels instead of negative sizes.
    const int32_t levelWidth = w < 2 ? 1 : (w - 2) >> 1;
    const int32_t levelHeight = h < 2 ? 1 : (h - 2) >> 1;
    if (levelWidth == 0 || levelHeight == 0) break;
    CDX9Texture* p = pooled(format, levelWidth + 2, levelHeight + 2);
    CDX9Texture* q = p != nullptr ? pooled(p, levelWidth + 2, levelHeight + 2) : nullptr;
    CDX9Texture* r = q != nullptr ? pooled(p, levelWidth, levelHeight) : nullptr;
    if (r == nullptr) {
      for (CDX9Texture* t : {p, q})
        if (t != nullptr) t->Release();
      return false;
    }
    Group* groups = &groups_[4 * level];
    Hold(groups[0].textureA, input);
    Hold(groups[0].textureB, p);
    Hold(groups[1].textureA, p);
    Hold(groups[1].textureB, q);
    Hold(groups[2].textureA, q);
    Hold(groups[2].textureB, p);
    Hold(groups[3].textureA, p);
    groups[3].textureB = r;
    p->Release();
    q->Release();
  }
  Hold(composite_, textureList_->Find(PassTargetIndex(*shader, blurPass[2])));
  return true;
}

bool CPostEffectFunctorMGF::RunWithGroup(const Group& group, CPostEffectParamContainer* container,
                                         CDX9GraphicsDevice* device, CPostEffectShader* shader) {
  struct Swapped {
    const CPostEffectTextureList::Item* item;
    CDX9Texture* previous;
  } swapped[2] = {};
  const uint32_t indices[2] = {group.indexA, group.indexB};
  CDX9Texture* const textures[2] = {group.textureA, group.textureB};
  for (int i = 0; i < 2; ++i) {
    const CPostEffectTextureList::Item* item = textureList_->FindItem(indices[i]);
    if (item == nullptr) continue;
    swapped[i] = {item, item->texture};
    if (item->texture != nullptr) item->texture->AddRef();
    textureList_->Set(indices[i], textures[i], item->name, item->semantic);
  }
  drawing_ = &group;
  const bool result = CPostEffectFunctorDefault::Render(container, device, shader);
  drawing_ = nullptr;
  if (scissored_) {
    device->SetScissorTestEnable(false);
    scissored_ = false;
  }
  for (int i = 1; i >= 0; --i) {
    if (swapped[i].item == nullptr) continue;
    textureList_->Set(indices[i], swapped[i].previous, swapped[i].item->name,
                      swapped[i].item->semantic);
    if (swapped[i].previous != nullptr) swapped[i].previous->Release();
  }
  return result;
}

bool CPostEffectFunctorMGF::CompositeReach(CDX9GraphicsDevice* device, S_DX9_GD_RECT& reach) {
  if (!passesCut_ || coloured_.empty()) return false;
  S_DX9_GD_RECT total{};
  for (uint32_t level = 0; level < kLevels; ++level) {
    CDX9Texture* result = groups_[4 * level + 3].textureB;
    if (result == nullptr) continue;
    // A deeper level's rectangle of reach, scaled up to the composite, spans most of it, while
    // its colour (the few lit texels averaged down to 8 bits) is far smaller or gone: those
    // levels, a few thousand texels, are read back. Level 0's rectangle is already tight.
    S_DX9_GD_RECT read;
    const S_DX9_GD_RECT* coloured = ColouredRect(result);
    if (level > 0 && device->FindRenderTextureColour(*result, read)) coloured = &read;
    if (coloured == nullptr) return false;
    // The composite's bilinear taps read past an edge only where the level's sampler clamps.
    const uint16_t address = result->Record().sampler.address;
    if ((address & 15u) != kClampAddress || (address >> 4 & 15u) != kClampAddress) return false;
    const S_DX9_GD_RECT rect =
        PyramidTapRect(*coloured, result->Record(), composite_->Record(), {});
    if (rect.width == 0 || rect.height == 0) continue;
    if (total.width == 0) {
      total = rect;
      continue;
    }
    const int32_t right = std::max(total.x + total.width, rect.x + rect.width);
    const int32_t bottom = std::max(total.y + total.height, rect.y + rect.height);
    total.x = std::min(total.x, rect.x);
    total.y = std::min(total.y, rect.y);
    total.width = right - total.x;
    total.height = bottom - total.y;
  }
  reach = total;
  return true;
}

bool CPostEffectFunctorMGF::Composite(CDX9GraphicsDevice* device) {
  CDX9Surface* surface = composite_ != nullptr ? composite_->LevelSurface(0) : nullptr;
  if (surface == nullptr) return false;
  // Outside the pixels whose taps reach a level's colour every level adds zero to the cleared
  // target (the chain's 2D pixel mode multiplies the texel): the draw is cut to them, or left
  // out when there are none.
  S_DX9_GD_RECT reach;
  const bool cut = !device->GetScissorTestEnable() && CompositeReach(device, reach);
  if (!device->PushColourTargets(&surface, 1, true, kPostEffectClearAllColour, 0)) return false;
  if (cut && (reach.width == 0 || reach.height == 0)) {
    device->PopRenderTarget();
    return true;
  }
  const bool drawing = device->Begin2D();
  if (drawing) {
    if (cut) {
      device->SetScissorRect(reach.x, reach.y, reach.width, reach.height);
      device->SetScissorTestEnable(true);
    }
    DrawLevels(device);
    device->End2D();
    if (cut) device->SetScissorTestEnable(false);
  }
  device->PopRenderTarget();
  return drawing;
}

void CPostEffectFunctorMGF::DrawLevels(CDX9GraphicsDevice* device) const {
  const CPostEffect2DPixelModeScope mode(*device);
  device->SetAlphaBlendEnable(0, true);
  device->SetBlendMode(kPostEffectAddBlend);
  device->SetAlphaTestEnable(false);
  const float width = float(composite_->Record().width);
  const float height = float(composite_->Record().height);
  const S_DX9_GD_TEX_RECORD* results[kLevels] = {};
  uint32_t count = 0;
  bool eightBit = HoldsEightBitTexels(*composite_);
  for (uint32_t level = 0; level < kLevels; ++level) {
    if (const CDX9Texture* result = groups_[4 * level + 3].textureB) {
      results[count++] = &result->Record();
      eightBit = eightBit && HoldsEightBitTexels(*result);
    }
  }
  // With 8-bit levels and target the levels' sum in one draw gives each pixel the bits of one
  // draw per level; other formats (float targets keep sums past 1) draw each level.
  static_assert(kLevels <= CDX9GraphicsDevice::kMaxSummedTextures2D);
  const bool summed = eightBit && device->DrawSummedRect2D(results, count, 0.0f, 0.0f, width,
                                                           height, 0.0f, 0.0f, 1.0f, 1.0f);
  for (uint32_t i = 0; !summed && i < count; ++i) {
    device->SetTexture(0, results[i]);
    device->DrawRect2D(0.0f, 0.0f, width, height, 0.0f, 0.0f, 1.0f, 1.0f, 0xFFFFFFFFu, 0.0f);
  }
}

bool CPostEffectFunctorMGF::ClearTargets(CDX9GraphicsDevice* device) {
  // Level 0 draws into the list's textures, which later passes may read; the deeper levels'
  // textures are the pyramid's own, each drawn whole before it is read.
  CDX9Texture* cleared[4] = {};
  uint32_t count = 0;
  for (CDX9Texture* texture :
       {groups_[0].textureB, groups_[1].textureB, groups_[2].textureB, composite_}) {
    if (texture == nullptr || std::find(cleared, cleared + count, texture) != cleared + count)
      continue;
    cleared[count++] = texture;
    CDX9Surface* surface = texture->LevelSurface(0);
    if (surface == nullptr ||
        !device->PushColourTargets(&surface, 1, true, kPostEffectClearAllColour, 0))
      return false;
    device->PopRenderTarget();
  }
  return composite_ != nullptr;
}

bool CPostEffectFunctorMGF::Execute(CPostEffectParamContainer* container,
                                    CDX9GraphicsDevice* device, CPostEffectShader* shader) {
  if (textureList_ == nullptr) return false;
  // Blurs of an input without colour (a bright pass that found nothing above its threshold)
  // give levels and a composite without colour: where the device can tell, the passes are not
  // drawn and the targets are left cleared. Where it finds colour, each pass is cut to the
  // pixels whose taps can reach its input's coloured rectangle (a few lit texels near the
  // horizon need a small part of each level), the rest of its target cleared.
  S_DX9_GD_RECT coloured;
  const bool known = groups_[0].textureA != nullptr &&
                     device->FindRenderTextureColour(*groups_[0].textureA, coloured);
  if (known && (coloured.width == 0 || coloured.height == 0)) return ClearTargets(device);
  coloured_.clear();
  if (known && passesCut_) SetColouredRect(groups_[0].textureA, &coloured);
  // Levels the pyramid stopped before have no textures: their passes are skipped.
  for (uint32_t level = 0; level < kLevels; ++level) {
    const Group& group = groups_[4 * level];
    if (group.textureB == nullptr) continue;
    if (!RunWithGroup(group, container, device, shader)) return false;
  }
  const uint32_t ownPass = pass_;
  for (uint32_t level = 0; level < kLevels; ++level) {
    for (uint32_t k = 1; k <= 3; ++k) {
      const Group& group = groups_[4 * level + k];
      if (group.textureB == nullptr) continue;
      SetPassIndex(technique_, options_[k - 1]);
      const bool ok = RunWithGroup(group, container, device, shader);
      if (!ok) {
        SetPassIndex(technique_, ownPass);
        return false;
      }
    }
  }
  SetPassIndex(technique_, ownPass);
  return Composite(device);
}

}  // namespace obgl
