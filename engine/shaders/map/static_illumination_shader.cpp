/*
 * Converts an illumination span into the reciprocal that a pixel program can multiply by, once per
 * commit rather than per pixel. OnInitialize fills the shader's own parameter block with four
 * inputs, and CommitChanges watches that block's change mask to decide when the derived slot is
 * stale. The derived value has to be in the block before the base commit runs. The remaining
 * functions forward to the shared stage, material and creation templates.
 */
#include "engine/shaders/map/static_illumination_shader.h"

#include <cmath>

#include "engine/shaders/normal_map_shader_template.h"

namespace obgl {
namespace {

using namespace static_illum_slot;

constexpr float kStaticIllumMinDivisor = 1.1920929e-05f;

// The programs read all but the maximum, which only feeds the range.
constexpr S_SHADER_PARAM_ENTRY kStaticIllumParams[kCount] = {
    {"cstAm", kParamPixel, ShaderParamType::Float3, 0},
    {"cstRan", kParamPixel, ShaderParamType::Float3, 0},
    {"cstEm", kParamPixel, ShaderParamType::Float3, 0},
    {"cstSc", kParamPixel, ShaderParamType::Float3, 0},
    {"cstMax", 0, ShaderParamType::Float3, 0},
};
constexpr S_SHADER_PARAM_DESC kStaticIllumDescription{nullptr, 0, kCount, kStaticIllumParams};

// Leaves out cstRan, the result, so that storing it does not count as an input change.
constexpr uint64_t kRangeInputs =
    uint64_t{1} << cstAm | uint64_t{1} << cstEm | uint64_t{1} << cstSc | uint64_t{1} << cstMax;

void SetStaticIllumFloat3(CShaderParamBlock& block, uint32_t slot, float x, float y, float z) {
  const float v[3] = {x, y, z};
  block.SetFloat3(slot, v);
}

}  // namespace

const S_SHADER_PARAM_DESC* CStaticIlluminationShader::OwnParamDescription() {
  return &kStaticIllumDescription;
}

bool CStaticIlluminationShader::OnInitialize() {
  if (!CShader::OnInitialize()) return false;
  CShaderParamBlock* block = GetOwnBlock();
  if (!block) return false;
  // cstRan gets no default here. CommitChanges derives it: with these values each channel becomes
  // 1 / (1 x 1 + 0 - 0.15), about 1.176.
  SetStaticIllumFloat3(*block, cstAm, 0.15f, 0.15f, 0.15f);
  SetStaticIllumFloat3(*block, cstEm, 0, 0, 0);
  SetStaticIllumFloat3(*block, cstSc, 1, 1, 1);
  SetStaticIllumFloat3(*block, cstMax, 1, 1, 1);
  return true;
}

void CStaticIlluminationShader::CommitChanges() {
  CShaderParamBlock* block = GetOwnBlock();
  if (block && (block->ChangeMask() & kRangeInputs)) {
    const float* am = block->Slot(cstAm).value.f;
    const float* em = block->Slot(cstEm).value.f;
    const float* sc = block->Slot(cstSc).value.f;
    const float* mx = block->Slot(cstMax).value.f;
    float range[3];
    for (int c = 0; c < 3; ++c) {
      // The difference may be negative when the floor lies above the scaled maximum. The test uses
      // its magnitude, so the reciprocal then keeps the negative sign.
      const float d = mx[c] * sc[c] + em[c] - am[c];
      // A vanishing range keeps its own small value rather than an infinity.
      range[c] = std::fabs(d) > kStaticIllumMinDivisor ? 1.0f / d : d;
    }
    block->SetFloat3(cstRan, range);
  }
  CShader::CommitChanges();
}

const S_STAGE_ENTRY* CStaticIlluminationShader::GetVariantRecord() const {
  return StageVariantRecord(*this);
}

bool CStaticIlluminationShader::IsMaterialSet() const { return HasMaterialEntries(*this); }

CShader* CreateStaticIlluminationShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                                        IMemoryAllocator* blobAllocator) {
  return CreateShaderFromStream<CStaticIlluminationShader>(stream, args, blobAllocator);
}

}  // namespace obgl
