/*
 * Keeps a material shader's parameters and its technique key in step with the bound material.
 * Initialisation binds the scale rows to the shader's own parameter block and starts with no
 * lobes. On a commit with material entries, the stored lobe count is kept or zeroed, then goes to
 * both the block and the key, and the technique is refreshed before the base commits. The
 * technique test accepts a candidate only when both key words equal the request.
 */
#include "engine/shaders/model/ndf_shader.h"

#include <iterator>

#include "engine/shaders/model/material_usage.h"

namespace obgl {
namespace {

// Entries stand in the order of the ndf_slot indices, which address them by position.
constexpr S_SHADER_PARAM_ENTRY kNdfParams[] = {
    ParamEntryFromWord("Nsc", 0x40302),
    ParamEntryFromWord("NDFNum", 0x502),
};
constexpr S_SHADER_PARAM_DESC kNdfDescription{
    nullptr, 0, static_cast<uint32_t>(std::size(kNdfParams)), kNdfParams};

}  // namespace

const S_SHADER_PARAM_DESC* CNDFShader::OwnParamDescription() { return &kNdfDescription; }

bool CNDFShader::OnInitialize() {
  if (!CShader::OnInitialize()) return false;
  CShaderParamBlock* block = GetOwnBlock();
  if (!block) return false;
  block->SetArrayAlt(ndf_slot::Nsc, scale_, sizeof scale_);
  block->SetInt(ndf_slot::NDFNum, 0);
  for (float& f : scale_) f = 1.0f;
  block->MarkRowsChanged(ndf_slot::Nsc, 0, kNdfScaleRows);
  return true;
}

void CNDFShader::SetLobeCount(int32_t count) {
  if (GetOwnBlock()) GetOwnBlock()->SetInt(ndf_slot::NDFNum, count);
  RequestKeyWord(ndf_key::kLobes, count);
}

void CNDFShader::CommitChanges() {
  CShaderParamBlock* block = GetOwnBlock();
  if (block && HasMaterialEntries(*this)) {
    RefreshTechniqueAndStages(*this);
    // The slot itself stores the count: 3 stays 3 while the material has the entry, becomes 0
    // without it, and stays 0 until the slot is written again.
    const int32_t lobes = MaterialEntryForUsage(*this, kNdfLobeUsage) >= 0
                              ? block->Slot(ndf_slot::NDFNum).value.i[0]
                              : 0;
    block->SetInt(ndf_slot::NDFNum, lobes);
    RequestKeyWord(ndf_key::kLobes, lobes);
    RequestKeyWord(ndf_key::kLobeMap, MaterialEntryForUsage(*this, kNdfLobeMapUsage) >= 0 ? 1 : 0);
    // Refreshed again because the requests above can change which technique fits.
    RefreshTechniqueAndStages(*this);
  }
  CShader::CommitChanges();
}

bool CNDFShader::IsTechniqueUsable(const uint8_t* candidate, uint8_t* request) {
  return CShader::IsTechniqueUsable(candidate, request) &&
         KeyWord(candidate, ndf_key::kLobes) == KeyWord(request, ndf_key::kLobes) &&
         KeyWord(candidate, ndf_key::kLobeMap) == KeyWord(request, ndf_key::kLobeMap);
}

CShader* CreateNDFShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                         IMemoryAllocator* blobAllocator) {
  return CreateShaderFromStream<CNDFShader>(stream, args, blobAllocator);
}

CShader* CreateNDFNormalMapShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                                  IMemoryAllocator* blobAllocator) {
  return CreateShaderFromStream<CNDFNormalMapShader>(stream, args, blobAllocator);
}

}  // namespace obgl
