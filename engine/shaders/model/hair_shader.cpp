/*
 * Supplies a hair shader's default highlight parameters and narrows technique selection to an
 * exact match on the first key word. The defaults are written once at initialisation, and nothing
 * here recomputes them per draw.
 */
#include "engine/shaders/model/hair_shader.h"

#include <iterator>

namespace obgl {
namespace {

// Entry order must match hair_slot; the count follows the table by itself.
constexpr S_SHADER_PARAM_ENTRY kHairParams[] = {
    ParamEntryFromWord("clSp2", 0x402),
    ParamEntryFromWord("spShif", 0x202),
};
constexpr S_SHADER_PARAM_DESC kHairDescription{
    nullptr, 0, static_cast<uint32_t>(std::size(kHairParams)), kHairParams};
// Slightly above 0.1 and 0.7 in single precision, as the materials were tuned with.
constexpr float kShift[2] = {0.100000024f, 0.70000005f};

}  // namespace

const S_SHADER_PARAM_DESC* CHairShader::OwnParamDescription() { return &kHairDescription; }

bool CHairShader::OnInitialize() {
  if (!CShader::OnInitialize()) return false;
  CShaderParamBlock* block = GetOwnBlock();
  // Initialisation fails without a parameter block, since the defaults would have nowhere to go.
  if (!block) return false;
  block->SetFloat2(hair_slot::spShif, kShift);
  block->SetVector(hair_slot::clSp2, Vector4{1, 1, 1, 5});
  return true;
}

bool CHairShader::IsTechniqueUsable(const uint8_t* candidate, uint8_t* request) {
  // Equality refuses a mismatch in either direction, so a technique with the feature never stands
  // in for a request without it. The comparison is reached only if the base accepts the candidate.
  return CShader::IsTechniqueUsable(candidate, request) &&
         KeyWord(candidate, 0) == KeyWord(request, 0);
}

CShader* CreateHairShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                          IMemoryAllocator* blobAllocator) {
  return CreateShaderFromStream<CHairShader>(stream, args, blobAllocator);
}

}  // namespace obgl
