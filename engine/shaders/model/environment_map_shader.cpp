// The environment-map parameter set, the scale and Fresnel helpers and the create functions.
#include "engine/shaders/model/environment_map_shader.h"

#include <cmath>
#include <iterator>

namespace obgl {

namespace {

// The order must follow env_param, because the shaders address the slots by those indices; the
// assertion below checks only the count.
constexpr S_SHADER_PARAM_ENTRY kEnvironmentEntries[] = {
    ParamEntryFromWord("cRefl", 0x400),   ParamEntryFromWord("cF0", 0x403),
    ParamEntryFromWord("mW2E", 0x30403),  ParamEntryFromWord("cRefr", 0x403),
    ParamEntryFromWord("rRefIdx", 0x403), ParamEntryFromWord("cRefIdx", 0x400),
    ParamEntryFromWord("cRl", 0x403),
};
static_assert(std::size(kEnvironmentEntries) == env_param::kCount);
constexpr S_SHADER_PARAM_DESC kEnvironmentDesc{nullptr, 0, env_param::kCount, kEnvironmentEntries};

}  // namespace

const S_SHADER_PARAM_DESC* EnvironmentMapParamDescription() { return &kEnvironmentDesc; }

S_ENVIRONMENT_SCALE ReadEnvironmentScale(const S_DX9_GD_TEX_RECORD* context) {
  const void* data = nullptr;
  uint32_t bytes = 0;
  // A missing texture, a missing attribute or one shorter than two words gives the default result:
  // not stored, scale 1.
  if (!context || !FindTextureParameter(context, kEnvironmentScaleAttribute, data, bytes) ||
      bytes < 8)
    return {};
  uint32_t words[2];
  // Copied bytewise, so the attribute data needs no particular alignment; the second word is then
  // reinterpreted as a float, not converted.
  std::memcpy(words, data, sizeof words);
  if (!(words[0] & 1u)) return {};
  S_ENVIRONMENT_SCALE read;
  read.stored = true;
  std::memcpy(&read.scale, &words[1], sizeof read.scale);
  return read;
}

float EnvironmentRatio(float num, float den) {
  // A NaN divisor fails the comparison as well and gives 0.
  return std::fabs(den) > kEnvironmentEpsilon ? num / den : 0.0f;
}

Vector4 EnvironmentFresnelTerms(const Vector4& n) {
  // An exact comparison: only w = 1 selects the index per channel. The index 1.4 in x, y and z
  // gives 0.4 / 2.4 = 0.167 per channel and 3 / 4.2 = 0.714 in w.
  if (n.w == 1.0f)
    return Vector4{
        EnvironmentRatio(n.x - 1.0f, n.x + 1.0f), EnvironmentRatio(n.y - 1.0f, n.y + 1.0f),
        EnvironmentRatio(n.z - 1.0f, n.z + 1.0f), EnvironmentRatio(3.0f, n.x + n.y + n.z)};
  // With n.w = 1.5 each channel gets 0.5 / 2.5 = 0.2 and the fourth component is 0.667; x, y and z
  // of n are ignored.
  const float k = EnvironmentRatio(n.w - 1.0f, n.w + 1.0f);
  return Vector4{k, k, k, EnvironmentRatio(1.0f, n.w)};
}

CShader* CreateStandardEnvMapShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                                    IMemoryAllocator* blobAllocator) {
  return CreateShaderFromStream<CStandardEnvMapShader>(stream, args, blobAllocator);
}

CShader* CreatePerPixelEnvMapShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                                    IMemoryAllocator* blobAllocator) {
  return CreateShaderFromStream<CPerPixelEnvMapShader>(stream, args, blobAllocator);
}

CShader* CreateNormalMapEnvMapShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                                     IMemoryAllocator* blobAllocator) {
  return CreateShaderFromStream<CNormalMapEnvMapShader>(stream, args, blobAllocator);
}

}  // namespace obgl
