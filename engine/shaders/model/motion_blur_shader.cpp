/*
 * Supplies one blended pass with matrices of the previous and the current frame and a texture at
 * stage 0. OnInitialize ties four parameters to members; the setters fill those members, or hand
 * over external rows, and then mark what changed. Around a draw, GetPassCount saves and replaces
 * the blend state, CommitChanges applies pass, texture and parameters, and EndPasses puts the
 * saved state back. EndPasses relies on the values GetPassCount stored, so the two belong in
 * pairs.
 */
#include "engine/shaders/model/motion_blur_shader.h"

#include <algorithm>
#include <iterator>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/texture.h"
#include "engine/scene/camera.h"

namespace obgl {

namespace {

// The entries stand in the order of the motion_blur_slot constants that address them; the assert
// below checks their count, not their order.
constexpr S_SHADER_PARAM_ENTRY kMotionBlurEntries[] = {
    ParamEntryFromWord("mPrevL2W", 0x600401),
    ParamEntryFromWord("mPrevW2P", 0x701),
    ParamEntryFromWord("mCurW2V", 0x701),
    ParamEntryFromWord("mPrevW2V", 0x701),
};
static_assert(std::size(kMotionBlurEntries) == motion_blur_slot::kCount);
constexpr S_SHADER_PARAM_DESC kMotionBlurDesc{nullptr, 0, motion_blur_slot::kCount,
                                              kMotionBlurEntries};

constexpr uint32_t kMotionBlurRowBytes = sizeof(Vector4);
constexpr uint32_t kMotionBlurMatrixBytes =
    CShaderParamBlock::kWorldMatrixRows * kMotionBlurRowBytes;
constexpr uint16_t kMotionBlurKeptFilter = 0xF011;
constexpr uint16_t kMotionBlurFilter = 0x0011;

}  // namespace

CMotionBlurShader::CMotionBlurShader(IMemoryAllocator* allocator) : CShader(allocator) {
  // One blended pass: never the draw loop's several-pass form.
  ClearFlags(shader_flag::kMultiPass);
}

CMotionBlurShader::~CMotionBlurShader() {
  if (source_) source_->Release();
}

const S_SHADER_PARAM_DESC* CMotionBlurShader::OwnParamDescription() { return &kMotionBlurDesc; }

bool CMotionBlurShader::OnInitialize() {
  CShaderParamBlock* block = GetOwnBlock();
  if (!CShader::OnInitialize() || !block) return false;
  using namespace motion_blur_slot;
  block->SetArray(kPrevL2W, store_, static_cast<uint32_t>(sizeof(store_)));
  block->SetArray(kPrevW2P, &prevW2P_, sizeof(Matrix44));
  block->SetArray(kCurW2V, &curW2V_, sizeof(Matrix44));
  block->SetArray(kPrevW2V, &prevW2V_, sizeof(Matrix44));
  return true;
}

uint32_t CMotionBlurShader::GetPassCount() {
  CDX9GraphicsDevice* device = GetDevice();
  if (!device) return 1;
  for (uint32_t stage = 0; stage < kShaderSamplers; ++stage) device->SetTexture(stage, nullptr);
  // Both values are read before anything is changed, since EndPasses has no other record of them.
  savedBlendEnable_ = device->GetAlphaBlendEnable(0);
  savedBlendWord_ = device->GetBlendMode();
  // The device draws the pending 2D batch before the state changes.
  if (!savedBlendEnable_) device->SetAlphaBlendEnable(0, true);
  device->SetBlendMode(kMotionBlurBlendWord);
  return 1;
}

void CMotionBlurShader::EndPasses() {
  CDX9GraphicsDevice* device = GetDevice();
  if (!device) return;
  if (device->GetAlphaBlendEnable(0) != savedBlendEnable_)
    device->SetAlphaBlendEnable(0, savedBlendEnable_);
  device->SetBlendMode(savedBlendWord_);
}

void CMotionBlurShader::CommitChanges() {
  if (GetFlags() & shader_flag::kChooseTechnique) ChooseTechnique();
  // The flags are read again here, so a bit that ChooseTechnique changed counts in this same
  // commit. A negative current pass is replaced by pass 0.
  if (GetFlags() & shader_flag::kCreatePrograms)
    ApplyPass(GetCurrentPass() < 0 ? 0 : GetCurrentPass());
  if (CDX9GraphicsDevice* device = GetDevice())
    device->SetTexture(0, source_ ? &source_->Record() : nullptr);
  GetStateManager()->CommitAll();
}

bool CMotionBlurShader::IsTechniqueUsable(const uint8_t* candidate, uint8_t* request) {
  using motion_blur_key::kSampleCount;
  return CShader::IsTechniqueUsable(candidate, request) &&
         KeyWord(candidate, kSampleCount) == KeyWord(request, kSampleCount);
}

void CMotionBlurShader::SetSourceTexture(CDX9Texture* texture) {
  if (texture) {
    // The new reference is taken before the old one is released below, so setting the texture
    // already held cannot drop its last reference.
    texture->AddRef();
    // The settings are written into the texture's own record, so they stay with the texture after
    // this shader lets go of it. A filter word of 0x2F22 becomes 0x2011.
    S_DX9_GD_TEX_SAMPLER& sampler = texture->Record().sampler;
    sampler.address = static_cast<uint16_t>(sampler.address & 0xFF00u);
    sampler.filter =
        static_cast<uint16_t>((sampler.filter & kMotionBlurKeptFilter) | kMotionBlurFilter);
  }
  if (source_) source_->Release();
  source_ = texture;
}

void CMotionBlurShader::SetSampleCount(int32_t n) {
  using namespace motion_blur_key;
  RequestKeyWord(kSampleCount, std::clamp(n, kMinSamples, kMaxSamples));
}

void CMotionBlurShader::SetViewMatrices(const S_CAMERA& current, const S_CAMERA& previous) {
  using namespace motion_blur_slot;
  prevW2P_ = previous.viewProjectionMatrix;
  curW2V_ = current.viewMatrix;
  prevW2V_ = previous.viewMatrix;
  if (CShaderParamBlock* block = GetOwnBlock()) {
    for (uint32_t slot : {kPrevW2P, kCurW2V, kPrevW2V}) block->MarkRangeDirty(slot, 0, 1);
  }
}

void CMotionBlurShader::SetPrevLocalToWorld(const Vector4* rows, uint32_t count) {
  using motion_blur_slot::kPrevL2W;
  CShaderParamBlock* block = GetOwnBlock();
  if (!block) return;
  const S_SHADER_PARAM_SLOT& slot = block->Slot(kPrevL2W);
  // The end of the range still waiting is taken before SetArray touches the slot. With rows 3 to 8
  // pending it is 9, so a new palette of 2 matrices, 6 rows, still marks rows 0 to 8.
  const uint32_t pendingEnd =
      slot.changedCount != 0 ? uint32_t{slot.firstChanged} + slot.changedCount : 0;
  // SetArray stands first, so it also runs for null rows or a zero count; those cases then return
  // without marking rows.
  const bool bound =
      block->SetArray(kPrevL2W, const_cast<Vector4*>(rows), count * kMotionBlurMatrixBytes) &&
      rows && count != 0;
  if (!bound) return;
  block->SetChangedRows(kPrevL2W, 0,
                        std::max(pendingEnd, count * CShaderParamBlock::kWorldMatrixRows));
}

CShader* CreateMotionBlurShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                                IMemoryAllocator* blobAllocator) {
  return CreateShaderFromStream<CMotionBlurShader>(stream, args, blobAllocator);
}

}  // namespace obgl
