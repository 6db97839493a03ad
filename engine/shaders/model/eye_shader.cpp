/*
 * Keeps the eye shaders' view matrix and highlight limit up to date and creates both shader forms.
 * OnInitialize binds the member matrix to its slot; each commit then refreshes that member from
 * the state manager when the technique uses it, derives the limit, and hands over to the base
 * commit. The translucence form inherits this commit and adds two scales in slots that only its
 * own description has.
 */
#include "engine/shaders/model/eye_shader.h"

#include <cstring>
#include <iterator>

namespace obgl {
namespace {

constexpr S_SHADER_PARAM_ENTRY kEyeParams[] = {
    ParamEntryFromWord("mTwinkleW2V", 0x701),
    ParamEntryFromWord("spMax", 0x100),
    ParamEntryFromWord("prvSpMax", 0x102),
};
// The first three entries must repeat kEyeParams in the same order, because the inherited
// initialisation and commit write them through the same eye_slot indices.
constexpr S_SHADER_PARAM_ENTRY kTranslucenceParams[] = {
    ParamEntryFromWord("mTwinkleW2V", 0x701),        ParamEntryFromWord("spMax", 0x100),
    ParamEntryFromWord("prvSpMax", 0x102),           ParamEntryFromWord("mTwinkleRGBScale", 0x102),
    ParamEntryFromWord("mTwinkleAlphaScale", 0x102),
};
constexpr S_SHADER_PARAM_DESC kEyeDescription{
    nullptr, 0, static_cast<uint32_t>(std::size(kEyeParams)), kEyeParams};
constexpr S_SHADER_PARAM_DESC kTranslucenceDescription{
    nullptr, 0, static_cast<uint32_t>(std::size(kTranslucenceParams)), kTranslucenceParams};

// The world-to-view matrix the state manager keeps for the current view (its "mWV" rows).
const void* ManagerWorldToView(const CShaderStateManager& manager) {
  const S_SHADER_PARAM_SLOT& slot = manager.Builtin(BuiltinBlock::PerDraw)->Slot(draw_slot::mWV);
  // Null unless a whole matrix is bound to the slot; the commit then leaves its copy as it was.
  return slot.value.array.bytes >= sizeof(Matrix44) ? slot.value.array.data : nullptr;
}

}  // namespace

const S_SHADER_PARAM_DESC* CTwinkleEyeShader::OwnParamDescription() { return &kEyeDescription; }
const S_SHADER_PARAM_DESC* CTwinkleEyeTranslucenceShader::OwnParamDescription() {
  return &kTranslucenceDescription;
}

bool CTwinkleEyeShader::OnInitialize() {
  if (!CShader::OnInitialize()) return false;
  CShaderParamBlock* block = GetOwnBlock();
  if (!block) return false;
  block->SetFloat(eye_slot::spMax, 0.0f);
  block->SetFloat(eye_slot::prvSpMax, kNoHighlightLimit);
  w2v_ = Matrix44{};
  for (int i = 0; i < 4; ++i) w2v_.m[i][i] = 1.0f;
  // The slot refers to the member itself, so w2v_ can be rewritten in place later, provided the
  // rows are marked changed.
  block->SetArrayAlt(eye_slot::mTwinkleW2V, &w2v_, sizeof w2v_);
  return true;
}

void CTwinkleEyeShader::CommitChanges() {
  CShaderParamBlock* block = GetOwnBlock();
  if (block) {
    const void* view = ManagerWorldToView(*GetStateManager());
    // The bitwise comparison avoids marking the rows when the view is the same. While the
    // technique doesn't use the matrix the copy may lag behind; the first commit that uses it
    // again finds the difference.
    if ((block->UseMask() >> eye_slot::mTwinkleW2V & 1u) && view &&
        !SameBits(&w2v_, view, sizeof w2v_)) {
      std::memcpy(&w2v_, view, sizeof w2v_);
      block->MarkRowsChanged(eye_slot::mTwinkleW2V, 0, 1);
    }
    if (block->ChangeMask() >> eye_slot::spMax & 1u) {
      const float limit = block->Slot(eye_slot::spMax).value.f[0];
      // A limit of 0 becomes the largest float, which no finite highlight exceeds; 0.8 passes
      // through as 0.8.
      block->SetFloat(eye_slot::prvSpMax, limit == 0.0f ? kNoHighlightLimit : limit);
    }
  }
  // Comes last, so the base commit sees the matrix and limit written above.
  CShader::CommitChanges();
}

bool CTwinkleEyeTranslucenceShader::OnInitialize() {
  // The base must succeed first: it checks that the own block exists, which the scale setters
  // would otherwise skip silently.
  if (!CTwinkleEyeShader::OnInitialize()) return false;
  SetRGBScale(1.0f);
  SetAlphaScale(1.0f);
  return true;
}

void CTwinkleEyeTranslucenceShader::SetRGBScale(float scale) {
  // Without an own block the call does nothing and the scale is lost.
  if (GetOwnBlock()) GetOwnBlock()->SetFloat(eye_slot::mTwinkleRGBScale, scale);
}

void CTwinkleEyeTranslucenceShader::SetAlphaScale(float scale) {
  if (GetOwnBlock()) GetOwnBlock()->SetFloat(eye_slot::mTwinkleAlphaScale, scale);
}

CShader* CreateTwinkleEyeShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                                IMemoryAllocator* blobAllocator) {
  return CreateShaderFromStream<CTwinkleEyeShader>(stream, args, blobAllocator);
}

CShader* CreateTwinkleEyeTranslucenceShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                                            IMemoryAllocator* blobAllocator) {
  return CreateShaderFromStream<CTwinkleEyeTranslucenceShader>(stream, args, blobAllocator);
}

}  // namespace obgl
