// The pattern-map accessory, its creator and the pattern projections.
#include "engine/shaders/map/pattern_map_accessory.h"

#include <cmath>
#include <new>

#include "engine/gfx/texture.h"
#include "engine/shaders/shader.h"

namespace obgl {

namespace {

// Feeds a pattern texture and its projection parameters to a shader, and computes world-to-pattern
// matrices. OnHook takes in the texture, OnApplySamplerList finds the stage that samples it, and
// OnCommit joins the two. Linking has to come before OnInitialize and OnCommit, which address
// parameters relative to the linked first slot.
constexpr S_SHADER_PARAM_ENTRY kPatternEntries[] = {
    ParamEntryFromWord("mW2Pt", 0x703), ParamEntryFromWord("fPtn", 0x102),
    ParamEntryFromWord("fPtnPlSub", 0x20402), ParamEntryFromWord("fPtn1", 0x202)};
static_assert(std::size(kPatternEntries) == pattern_param::kCount);

// p . column `c` of m.
float PatternColumnDot(const float* p, const Matrix44& m, int c) {
  return p[0] * m.m[0][c] + p[1] * m.m[1][c] + p[2] * m.m[2][c] + p[3] * m.m[3][c];
}

// The matrix that puts p's view position on the texture's centre line; r is its depth.
Matrix44 PatternCentreMatrix(const float* p, const Matrix44& view, float r) {
  // Depth r must be nonzero. For view position (2, 0, 4), m[2][0] is 0.5 and x becomes -2 + 4 *
  // 0.5 = 0. The depth column stays zero for the callers to fill.
  Matrix44 m{};
  m.m[0][0] = -1.0f;
  m.m[1][1] = -1.0f;
  m.m[2][0] = PatternColumnDot(p, view, 0) / r;
  m.m[2][1] = PatternColumnDot(p, view, 1) / r;
  m.m[3][3] = 1.0f;
  return m;
}

}  // namespace

CPatternMapAccessory::~CPatternMapAccessory() {
  if (holder_) holder_->Release();
}

const S_SHADER_PARAM_DESC* CPatternMapAccessory::LinkParamDescription(
    const S_SHADER_PARAM_DESC* previous) {
  header_ = S_SHADER_PARAM_DESC{previous, previous ? previous->first + previous->count : 0,
                                pattern_param::kCount, kPatternEntries};
  return &header_;
}

bool CPatternMapAccessory::OnInitialize(CShader& shader) {
  CShaderParamBlock& block = *shader.GetOwnBlock();
  gfx9::D3DXMatrixIdentity(&projection_);
  block.SetArray(FirstSlot() + pattern_param::mW2Pt, &projection_, sizeof projection_);
  block.SetFloat(FirstSlot() + pattern_param::fPtn, 1.0f);
  planes_[0] = planes_[1] = Vector4{0, 0, 0, 0};
  block.SetArray(FirstSlot() + pattern_param::fPtnPlSub, planes_, sizeof planes_);
  return true;
}

void CPatternMapAccessory::OnCommit(CShader& shader) {
  CShaderParamBlock& block = *shader.GetOwnBlock();
  const uint32_t target = FirstSlot() + pattern_param::fPtn1;
  const uint32_t source = FirstSlot() + pattern_param::fPtnPlSub;
  // The first plane's x and y are copied only if the technique reads the target and the source
  // slot is marked changed.
  if ((block.UseMask() >> target & 1u) && (block.ChangeMask() >> source & 1u)) {
    const float plane[2] = {planes_[0].x, planes_[0].y};
    block.SetFloat2(target, plane);
  }
  // No stage is bound before a pass named one: stage 0 belongs to the material.
  if (stage_ >= 0) shader.SetSamplerTexture(static_cast<uint32_t>(stage_), texture_);
}

void CPatternMapAccessory::OnApplySamplerList(CShader& shader) {
  // The pixel table takes precedence over the other one. If neither names a valid stage, the
  // earlier stage_ is kept.
  for (const bool pixel : {true, false}) {
    const S_SAMPLER_REGISTER* record = shader.GetRegisterTable(pixel).Find(kPatternMapCode);
    if (record && record->stage < kShaderSamplers) {
      stage_ = record->stage;
      return;
    }
  }
}

void CPatternMapAccessory::OnHook(uint32_t kind, const void* value, const void* object,
                                  CShader& /*shader*/) {
  if (kind != kPatternMapCode) return;
  auto* holder = static_cast<CResource*>(const_cast<void*>(object));
  // Taking the new reference before dropping the old keeps a holder alive when the same one is
  // hooked again. texture_ gets no reference of its own.
  if (holder) holder->AddRef();
  if (holder_) holder_->Release();
  holder_ = holder;
  texture_ = static_cast<const S_DX9_GD_TEX_RECORD*>(value);
}

CShaderAccessory* CPatternMapAccessoryCreator::Construct(void* memory,
                                                         const S_ACCESSORY_RECORD& record) {
  // Only the presence of "MapType" matters here; its value is not read.
  return HasMapType(record) ? new (memory) CPatternMapAccessory() : nullptr;
}

bool CPatternMapAccessoryCreator::HasMapType(const S_ACCESSORY_RECORD& record) {
  return GetAccessoryOption(record, "MapType") != nullptr;
}

CPatternMapAccessoryCreator& CPatternMapAccessoryCreator::RegisterInstance() {
  static CPatternMapAccessoryCreator creator;
  return creator;
}

void MakePatternOrthoMatrix(Matrix44& out, const float* point, const Matrix44& view, float a,
                            float b, float c, float d) {
  const float r = PatternColumnDot(point, view, 2);
  Matrix44 m = PatternCentreMatrix(point, view, r);
  // Matching the sign of r makes the point's depth positive: r = -5 gives 5.
  m.m[2][2] = r < 0.0f ? -1.0f : 1.0f;
  Matrix44 s{};
  s.m[0][0] = 1.0f / a;
  s.m[1][1] = 1.0f / b;
  s.m[2][2] = 1.0f;
  // The point itself lands at (c + 0.5, d + 0.5). With a = 4 and c = 0, a centred x of 1 maps to
  // 0.25 + 0.5 = 0.75.
  s.m[3][0] = c + 0.5f;
  s.m[3][1] = d + 0.5f;
  s.m[3][3] = 1.0f;
  out = MatrixProduct(MatrixProduct(view, m), s);
}

void MakePatternPerspectiveMatrix(Matrix44& out, const float* point, const Matrix44& view, float a,
                                  float b, float c, float d) {
  const float r = PatternColumnDot(point, view, 2);
  Matrix44 m = PatternCentreMatrix(point, view, r);
  m.m[2][2] = -1.0f;
  // Depth becomes r - z, which is 0 at the point and r at the eye, so the projection spreads out
  // from the point.
  m.m[3][2] = r;
  // Unlike the orthographic version, this reads point[15], the squared far distance, so the array
  // needs 16 floats. The root takes r's sign and must differ from r.
  const float far = r < 0.0f ? -std::sqrt(point[15]) : std::sqrt(point[15]);
  Matrix44 p{};
  p.m[0][0] = 2.0f * r / a;
  p.m[1][1] = 2.0f * r / b;
  // Depth r maps to 0 and far to 1. With r = 2 and far = 10 the terms are 1.25 and -2.5, so depth
  // 10 gives (12.5 - 2.5) / 10 = 1.
  p.m[2][2] = far / (far - r);
  p.m[2][3] = 1.0f;
  p.m[3][2] = far * r / (r - far);
  Matrix44 t{};
  t.m[0][0] = 0.5f;
  t.m[1][1] = 0.5f;
  t.m[2][2] = 1.0f;
  t.m[3][0] = c + 0.5f;
  t.m[3][1] = d + 0.5f;
  t.m[3][3] = 1.0f;
  // Points are row vectors, so the factors apply from left to right. The offsets in t are
  // multiplied by w and come out of the later divide as c + 0.5 and d + 0.5.
  out = MatrixProduct(MatrixProduct(MatrixProduct(view, m), p), t);
}

}  // namespace obgl
