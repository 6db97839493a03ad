// The skin shader: blur targets, the texture-space blur on its own quad, tap offsets and the
// per-channel Gaussian weights, and the blurred-light switch of its key.
#include "engine/shaders/model/skin_shader.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/gfx/vertex_elements.h"
#include "engine/shaders/model/usage_stage.h"

namespace obgl {

namespace {

namespace sslot = skin_param;

// The order must follow the skin_param indices, since slots are addressed by position; the
// assertion below catches a wrong count but not a wrong order.
constexpr S_SHADER_PARAM_ENTRY kSkinEntries[] = {
    ParamEntryFromWord("gbDis", 0x300),   ParamEntryFromWord("gbPix", 0x201),
    ParamEntryFromWord("gbOff", 0x40401), ParamEntryFromWord("gbW", 0x80402),
    ParamEntryFromWord("vLMOf", 0x202),
};
static_assert(std::size(kSkinEntries) == sslot::kCount);
constexpr S_SHADER_PARAM_DESC kSkinDesc{nullptr, 0, sslot::kCount, kSkinEntries};

// The full-screen strip at depth 0.5: position (x, y, z), texture coordinate (u, v).
constexpr float kSkinQuad[4][5] = {
    {-1, 1, 0.5f, 0, 0}, {1, 1, 0.5f, 1, 0}, {-1, -1, 0.5f, 0, 1}, {1, -1, 0.5f, 1, 1}};
constexpr int32_t kSkinQuadStride = 5 * sizeof(float);
constexpr int32_t kSkinTriangleStrip = 4;
constexpr uint32_t kSkinCullNone = 1;
// The clear of the light pass's target (colour, to 0).
constexpr uint32_t kSkinClearFlags = 15;

// A target's sampler words: wrap in u and v, linear filters, no mip filter.
void ForceBlurSampling(CDX9Texture& target) {
  // This edits the texture's own record, so the settings stay with the texture even after the
  // shader lets go of it.
  S_DX9_GD_TEX_SAMPLER& s = target.Record().sampler;
  s.address = static_cast<uint16_t>(s.address & ~0xFFu);
  // Bits outside both masks are cleared and the top four are kept: 0x3222 becomes 0x3011.
  s.filter = static_cast<uint16_t>((s.filter & 0xF011u) | 0x0011u);
}

CDX9Surface* SurfaceOf(CDX9Texture* texture) {
  return texture ? texture->LevelSurface(0) : nullptr;
}

// The sampler of a blur's source when the point filter reads what the linear one would: taps
// a whole number of texels from the centre of a texel, which holds when the destination has
// the source's size and the taps are not the bilinear ones (those fall between texels).
// Point sampling costs a fraction of linear on a software rasteriser.
S_DX9_GD_TEX_SAMPLER* WholeTexelSampler(CDX9Texture* source, CDX9Texture* destination,
                                        bool bilinear) {
  if (bilinear || !source || !destination) return nullptr;
  S_DX9_GD_TEX_RECORD& from = source->Record();
  const S_DX9_GD_TEX_RECORD& to = destination->Record();
  // A 512x512 source blurred into a 512x512 target returns its sampler; into a 256x256 target it
  // returns null and the linear filter stays in use. The pointer refers to the live record, so the
  // caller has to undo what it changes.
  return from.width == to.width && from.height == to.height ? &from.sampler : nullptr;
}

}  // namespace

CSkinShader::CSkinShader(IMemoryAllocator* allocator) : CShader(allocator) {
  SetFlags(shader_flag::kMultiPass);
}

const S_SHADER_PARAM_DESC* CSkinShader::OwnParamDescription() { return &kSkinDesc; }

// Gives back the references held by the quad and the three slots. Each pointer is nulled, so a
// second call does nothing.
void CSkinShader::ReleaseQuadAndTargets() {
  if (quadDeclaration_) quadDeclaration_->Release();
  if (quadStream_) quadStream_->Release();
  quadDeclaration_ = nullptr;
  quadStream_ = nullptr;
  for (CDX9Texture*& target : targets_) {
    if (target) target->Release();
    target = nullptr;
  }
}

// The destructor is defaulted and releases nothing, so the references are given back here, while
// the members are still usable.
void CSkinShader::Destroy() {
  ReleaseQuadAndTargets();
  CShader::Destroy();
}

bool CSkinShader::OnInitialize() {
  if (!CShader::OnInitialize()) return false;
  CShaderParamBlock* own = GetOwnBlock();
  if (!own || own->SlotCount() < sslot::kCount) return false;
  // The block is bound to the member arrays, so later writes to them need only a dirty mark. For
  // gbOff that array is the horizontal one; the vertical offsets are sent separately in Blur.
  own->SetArray(sslot::gbOff, horizontal_, sizeof horizontal_);
  own->SetArray(sslot::gbW, weights_, sizeof weights_);
  bilinear_ = false;
  // A stored size of 0 matches no real source, so the first Blur computes offsets and weights.
  sourceWidth_ = sourceHeight_ = 0;
  // Red spreads widest, green less, and blue, with variance 0, is not blurred at all.
  const float variance[3] = {25, 5, 0};
  own->SetFloat3(sslot::gbDis, variance);
  CDX9GraphicsDevice* device = GetDevice();
  if (!device) return false;
  // Quad objects left from an earlier initialisation are kept, so calling this again creates no
  // second pair. The offsets 0 and 12 and the stride of 20 bytes must match the rows of kSkinQuad.
  if (!quadDeclaration_) {
    const S_VERTEX_ELEMENT elements[] = {{0, 0, ElementTypeFromD3D(D3DDeclType::Float3), 0,
                                          static_cast<uint8_t>(D3DDeclUsage::Position), 0},
                                         {0, 12, ElementTypeFromD3D(D3DDeclType::Float2), 0,
                                          static_cast<uint8_t>(D3DDeclUsage::TexCoord), 0}};
    quadDeclaration_ = device->GetVertexDeclaration(elements, 2);
  }
  if (!quadStream_) quadStream_ = device->CreateVertexStream(kSkinQuad, sizeof kSkinQuad, 0);
  return quadDeclaration_ && quadStream_;
}

bool CSkinShader::SetBlurTargets(CDX9Texture* target0, CDX9Texture* target1, CDX9Texture* target2) {
  // Target 1 is written by the first blur and read by the second, so it can share a texture with
  // neither neighbour. Targets 0 and 2 may be the same, as the two-argument overload makes them.
  if (target1 && (target1 == target0 || target1 == target2)) return false;
  CDX9Texture* const next[3] = {target0, target1, target2};
  for (CDX9Texture* target : next) {
    if (!target) continue;
    // All new references are taken before the old ones are released below, so passing a texture
    // that is already set cannot drop its last reference.
    target->AddRef();
    ForceBlurSampling(*target);
  }
  if (target2) {
    const S_DX9_GD_TEX_RECORD& r = target2->Record();
    // Half a texel of target 2: a width of 512 gives 0.5 / 512 = 0.0009765625. With a null target
    // 2 the slot keeps its former value.
    const float half[2] = {r.width ? 0.5f / r.width : 0.0f, r.height ? 0.5f / r.height : 0.0f};
    if (CShaderParamBlock* own = GetOwnBlock()) own->SetFloat2(sslot::vLMOf, half);
  }
  for (uint32_t i = 0; i < 3; ++i) {
    if (targets_[i]) targets_[i]->Release();
    targets_[i] = next[i];
  }
  return true;
}

// Reports the caller's two passes, not the technique's four. It also empties every sampler stage,
// so a blur target left bound by an earlier final pass is not still being read when pass 0 renders
// into target 0.
uint32_t CSkinShader::GetPassCount() {
  for (uint32_t stage = 0; stage < kShaderSamplers; ++stage)
    GetDevice()->SetTexture(stage, nullptr);
  return 2;
}

void CSkinShader::SetBlurStates() {
  CDX9GraphicsDevice* device = GetDevice();
  device->SetZWriteEnable(0);
  device->SetZEnable(false);
  device->SetAlphaBlendEnable(0, false);
  device->SetAlphaTestEnable(false);
  device->SetCullMode(kSkinCullNone);
}

// Maps the caller's pass 1 to technique pass 3 and pass 0 to the light pass; the two blur passes
// between them are run by EndPass. Pass 0 fails without target 0, and a failure after the push
// pops the target again, so the render target stack stays balanced.
bool CSkinShader::BeginPass(int32_t index) {
  if (index == 1) return CShader::BeginPass(kSkinFinalPass);
  if (index != 0 || !targets_[0]) return false;
  CDX9GraphicsDevice* device = GetDevice();
  CDX9Surface* surface = SurfaceOf(targets_[0]);
  if (!surface || !device->PushColorTargetsAndClear(&surface, 1, true, kSkinClearFlags, 0))
    return false;
  if (!CShader::BeginPass(kSkinLightPass)) {
    device->PopRenderTarget();
    return false;
  }
  // Read before SetBlurStates overwrites them. EndPass puts them back after the blurs, so saved_
  // has meaning only between the start and the end of the light pass.
  saved_.cull = device->GetCullMode();
  saved_.alphaTest = device->GetAlphaTestEnable();
  saved_.alphaBlend = device->GetAlphaBlendEnable(0);
  saved_.zEnable = device->GetZEnable();
  saved_.zWrite = device->GetZWriteEnable();
  saved_.colourWrite = device->GetColorWriteRGB(0);
  saved_.alphaWrite = device->GetColorWriteAlpha(0);
  SetBlurStates();
  // The fourth channel is written too, since the blurs carry a weight for it.
  device->SetColorWriteEnable(0, true, true);
  return true;
}

void CSkinShader::EndPass() {
  // Read first, because the base's EndPass closes the pass.
  const int32_t ended = GetCurrentPass();
  CShader::EndPass();
  if (ended != kSkinLightPass) return;
  CDX9GraphicsDevice* device = GetDevice();
  // Target 0 has to stop being the render target before the first blur reads it. RunBlurs calls
  // the base's BeginPass and EndPass by qualified name, so it does not come back into this
  // function.
  device->PopRenderTarget();
  RunBlurs();
  device->SetZWriteEnable(saved_.zWrite);
  device->SetZEnable(saved_.zEnable);
  device->SetAlphaBlendEnable(0, saved_.alphaBlend);
  device->SetAlphaTestEnable(saved_.alphaTest);
  device->SetCullMode(saved_.cull);
  device->SetColorWriteEnable(0, saved_.colourWrite, saved_.alphaWrite);
}

void CSkinShader::RunBlurs() {
  CDX9GraphicsDevice* device = GetDevice();
  int32_t stride = 0, offset = 0;
  CDX9VertexStream* stream = device->GetStreamSource(0, &stride, &offset);
  CDX9VertexDeclaration* declaration = device->GetCurrentVertexDeclaration();
  // The extra references keep the caller's stream and declaration alive while the quad's take
  // their place; they are released once both are bound again.
  if (stream) stream->AddRef();
  if (declaration) declaration->AddRef();
  bool leaveStage = true;
  const S_DX9_GD_TEX_RECORD* stage0 = GetSamplerTexture(0, &leaveStage);
  device->SetStreamSource(0, quadStream_, kSkinQuadStride, 0);
  device->SetVertexDeclaration(quadDeclaration_);
  Blur(targets_[0], targets_[1], kSkinHorizontalPass);
  // Takes target 0 off the stage before the vertical blur, which may render into that same texture
  // when targets 0 and 2 are one.
  device->SetTexture(0, nullptr);
  Blur(targets_[1], targets_[2], kSkinVerticalPass);
  device->SetStreamSource(0, stream, stride, offset);
  device->SetVertexDeclaration(declaration);
  if (stream) stream->Release();
  if (declaration) declaration->Release();
  if (!leaveStage) device->SetTexture(0, stage0);
}

// The clamp to 7 keeps every index within the arrays of 8: weights use 0 to 7, with 0 as the
// centre, and offsets use 0 to 6.
uint32_t CSkinShader::KeyTaps() const {
  if (!GetCurrentTechnique()) return 0;
  return static_cast<uint32_t>(std::clamp(CurrentKeyWord(skin_key::kTaps), 0, skin_key::kMaxTaps));
}

// Draws the quad once with the source at stage 0 and the destination as render target. A null
// destination or a failed pass or push returns false before any sampler is changed, and a failed
// push also ends the pass it had begun.
bool CSkinShader::Blur(CDX9Texture* source, CDX9Texture* destination, int32_t pass) {
  CDX9GraphicsDevice* device = GetDevice();
  CDX9Surface* surface = SurfaceOf(destination);
  if (!surface || !CShader::BeginPass(pass)) return false;
  if (!device->PushColorTargets(&surface, 1, true)) {
    CShader::EndPass();
    return false;
  }
  const S_DX9_GD_TEX_RECORD* texture = source ? &source->Record() : nullptr;
  // The source reads whole texels by point for this draw; its linear filter comes back after
  // (a target may also be the one the final pass reads between texels).
  S_DX9_GD_TEX_SAMPLER* wholeTexels = WholeTexelSampler(source, destination, bilinear_);
  const uint16_t linearFilter = wholeTexels ? wholeTexels->filter : 0;
  // With a filter of 0x3011 this leaves 0x3000 for the draw. It is changed before the texture is
  // bound and restored after the draw, so both see the point filter.
  if (wholeTexels) wholeTexels->filter = static_cast<uint16_t>(linearFilter & 0xFF00u);
  device->SetTexture(0, texture);
  // Offsets and weights depend on the source size, so they are redone only when it differs from
  // the last one used. Targets 0 and 1 of different sizes cause that on each blur.
  if (texture && (texture->width != sourceWidth_ || texture->height != sourceHeight_)) {
    sourceWidth_ = texture->width;
    sourceHeight_ = texture->height;
    ComputeTapOffsets();
    ComputeWeights();
  }
  // Also at the first stage the technique's material leaves free.
  if (GetTotalSamplerCount() < kShaderSamplers) device->SetTexture(GetTotalSamplerCount(), texture);
  SetBlurStates();
  CShaderParamBlock* own = GetOwnBlock();
  own->Commit(device);
  if (pass == kSkinVerticalPass) {
    // Two taps share one four-float row, rounded up: 7 taps need 4 rows, 1 tap needs 1. They are
    // sent after Commit, which would otherwise put the horizontal offsets bound to the slot over
    // them.
    const uint32_t rows = (KeyTaps() + 1) / 2;
    own->SendRows(device, sslot::gbOff, reinterpret_cast<const Vector4*>(vertical_), rows);
  }
  device->DrawPrimitive(kSkinTriangleStrip, 0, 4);
  if (wholeTexels) wholeTexels->filter = linearFilter;
  CShader::EndPass();
  device->PopRenderTarget();
  return true;
}

// Fills both directions with distances in texture coordinates, leaving the centre out: offset i
// belongs to weight i + 1. A size of 0 returns early, as it would divide by zero.
void CSkinShader::ComputeTapOffsets() {
  if (sourceWidth_ == 0 || sourceHeight_ == 0) return;
  CShaderParamBlock* own = GetOwnBlock();
  const float w = static_cast<float>(sourceWidth_), h = static_cast<float>(sourceHeight_);
  const float half[2] = {0.5f / w, 0.5f / h};
  own->SetFloat2(sslot::gbPix, half);
  const float dx = 1.0f / w, dy = 1.0f / h;
  const float scale = bilinear_ ? 2.0f : 1.0f;
  // Plain taps lie 1, 2, 3 texels out. Bilinear ones lie 1.5, 3.5, 5.5 texels out, so the first
  // covers texels 1 and 2 and the second texels 3 and 4.
  const float first = bilinear_ ? 1.5f : 1.0f;
  const uint32_t n = KeyTaps();
  for (uint32_t i = 0; i < n; ++i) {
    horizontal_[i][0] = (first + static_cast<float>(i) * scale) * dx;
    horizontal_[i][1] = 0.0f;
    vertical_[i][0] = 0.0f;
    vertical_[i][1] = (first + static_cast<float>(i) * scale) * dy;
  }
  own->MarkRangeDirty(sslot::gbOff, 0, (n + 1) / 2);
}

// Computes one normalised half Gaussian per channel from the variances in gbDis; the fourth
// channel takes the largest of the three. The distances must match those in ComputeTapOffsets, so
// a change to the tap spacing belongs in both.
void CSkinShader::ComputeWeights() {
  CShaderParamBlock* own = GetOwnBlock();
  const float* variance = own->Slot(sslot::gbDis).value.f;
  // Distances are measured as on a 256-wide texture, so the blur keeps its relative width: at 512
  // the scale is 0.5 and tap 2 counts as distance 1. While the width is 0, all taps of a blurred
  // channel come out equal, until the first Blur computes them again.
  const float scale = sourceWidth_ ? 256.0f / static_cast<float>(sourceWidth_) : 0.0f;
  const uint32_t n = KeyTaps();
  const float channels[4] = {variance[0], variance[1], variance[2],
                             std::max({variance[0], variance[1], variance[2]})};
  for (uint32_t c = 0; c < 4; ++c) {
    const float v = channels[c];
    // Treats the Vector4 array as flat floats: tap j of channel c is float 4j + c.
    float* column = &weights_[0].x + c;
    const auto weight = [column](uint32_t j) -> float& { return column[4 * j]; };
    weight(0) = 1.0f;
    // With almost no variance the centre keeps weight 1 and the taps get 0, which passes the
    // channel through unchanged and avoids dividing by v.
    if (std::fabs(v) <= kSkinVarianceEpsilon) {
      for (uint32_t j = 1; j <= n; ++j) weight(j) = 0.0f;
      continue;
    }
    float sum = 1.0f;
    for (uint32_t j = 1; j <= n; ++j) {
      const float d =
          (bilinear_ ? 2.0f * static_cast<float>(j) - 0.5f : static_cast<float>(j)) * scale;
      weight(j) = std::exp(-0.5f * d * d / v);
      // Counted twice because each tap is sampled on both sides of the centre. For variance 5,
      // width 256 and one plain tap, the weight is exp(-0.1) = 0.905 and the sum 2.81, giving
      // 0.356 for the centre and 0.322 per side, which total 1.
      sum += 2.0f * weight(j);
    }
    if (std::fabs(sum) > kSkinVarianceEpsilon)
      for (uint32_t j = 0; j <= n; ++j) weight(j) /= sum;
  }
  own->MarkRangeDirty(sslot::gbW, 0, 8);
}

void CSkinShader::CommitChanges() {
  if (HasMaterialEntries(*this)) {
    if (GetFlags() & shader_flag::kChooseTechnique) ChooseTechnique();
    BuildSamplerNames();
    // The pass's registers learn which material entry carries each usage code when the
    // stages are bound.
    RefreshStageBinding();
    // The material entry of primary usage 128 (entry 0 when none carries it).
    const S_SAMPLER_REGISTER* record = GetRegisterTable(false).Find(kBlurredLightUsage);
    // The upper bound keeps the index inside the material's texture list.
    const uint32_t position =
        std::min<uint32_t>(record ? record->position : 0, kMaxMaterialTextures - 1);
    const float factor = GetStageList().textures[position].values[kEntryFactorWord];
    const bool hasKey = GetCurrentTechnique() != nullptr;
    const int32_t mode = CurrentKeyWord(skin_key::kBlurredLight);
    const S_STAGE_ENTRY* variant = StageVariantRecord(*this);
    const bool keep = variant && (variant->flags & kVariantKeepsNormalMap);
    // A non-zero factor needs any non-zero mode, so mode 2 is left alone and mode 0 becomes 1. A
    // zero factor asks for mode 0, unless the variant's flag keeps the present one or there is no
    // technique yet.
    const bool disagrees = factor != 0.0f ? (!hasKey || mode == 0) : (hasKey && mode != 0 && !keep);
    if (disagrees) {
      RequestKeyWord(skin_key::kBlurredLight, factor != 0.0f ? 1 : 0);
      if (GetFlags() & shader_flag::kChooseTechnique) ChooseTechnique();
      // The names belong to the technique, which may have just changed.
      BuildSamplerNames();
    }
  } else {
    BuildSamplerNames();
  }
  // Done before the base's commit, so that new variances and the weights made from them go out
  // together.
  if (GetOwnBlock()->ChangeMask() & (uint64_t{1} << sslot::gbDis)) ComputeWeights();
  CShader::CommitChanges();
  // Comes after the base's commit, so that a texture it binds at this stage does not replace
  // target 2.
  if (GetCurrentPass() == kSkinFinalPass && targets_[2]) {
    const uint32_t stage = StageOfUsage(*this, kBlurredLightUsage);
    if (stage < kShaderSamplers) {
      SetSamplerTexture(stage, &targets_[2]->Record());
      GetDevice()->SetTexture(stage, &targets_[2]->Record());
    }
  }
}

// Taps must match exactly and the option only as on or off. A candidate with blurred-light mode 1
// also serves a request for 0, but one with mode 0 does not serve a request for 1.
bool CSkinShader::IsTechniqueUsable(const uint8_t* candidate, uint8_t* request) {
  if (!CShader::IsTechniqueUsable(candidate, request)) return false;
  const int32_t light = KeyWord(candidate, skin_key::kBlurredLight);
  const int32_t wanted = KeyWord(request, skin_key::kBlurredLight);
  return KeyWord(candidate, skin_key::kTaps) == KeyWord(request, skin_key::kTaps) &&
         (KeyWord(candidate, skin_key::kOption) != 0) ==
             (KeyWord(request, skin_key::kOption) != 0) &&
         (light == wanted || (light == 1 && wanted == 0));
}

void CSkinShader::SetTapCount(int32_t taps) {
  RequestKeyWord(skin_key::kTaps, std::clamp(taps, 1, skin_key::kMaxTaps));
}

void CSkinShader::SetBilinearTaps(bool on) {
  if (on == bilinear_) return;
  bilinear_ = on;
  CShaderParamBlock* own = GetOwnBlock();
  // Marking the variances as changed makes the next CommitChanges redo the weights for the new
  // spacing.
  if (own && own->Slot(sslot::gbDis).value.f[0] != 0.0f) own->MarkRowsChanged(sslot::gbDis, 0, 1);
  // Forgetting the size makes the next Blur redo the offsets, and the weights with them, even for
  // a source of the same size.
  sourceWidth_ = sourceHeight_ = 0;
}

CShader* CreateSkinShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                          IMemoryAllocator* blobAllocator) {
  return CreateShaderFromStream<CSkinShader>(stream, args, blobAllocator);
}

CShader* CreateSkinNormalMapShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                                   IMemoryAllocator* blobAllocator) {
  return CreateShaderFromStream<CSkinNormalMapShader>(stream, args, blobAllocator);
}

}  // namespace obgl
