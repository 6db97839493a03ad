// The NDF shader: a material lit through up to several lobes of a distribution texture. The
// bound material decides the technique: its entry of usage code 129 lets "NDFNum" lobes
// through (none without it), its entry of code 130 asks for the lobe map.
// Key: word 0 lobe count, word 1 lobe-map switch (0 or 1); the normal-mapped form appends
// the normal-map words at 2..4.
#pragma once

#include "engine/shaders/normal_map_shader_template.h"
#include "engine/shaders/shader_create.h"

namespace obgl {

namespace ndf_slot {
inline constexpr uint32_t Nsc = 0, NDFNum = 1;
}
namespace ndf_key {
inline constexpr uint32_t kLobes = 0, kLobeMap = 1, kWords = 2;
}
inline constexpr uint16_t kNdfLobeUsage = 129, kNdfLobeMapUsage = 130;
inline constexpr uint32_t kNdfScaleRows = 4;

class CNDFShader : public CShader {
 public:
  using CShader::CShader;
  static const S_SHADER_PARAM_DESC* OwnParamDescription();

  // The base's; "Nsc" bound to the scale rows, all (1, 1, 1); "NDFNum" 0.
  bool OnInitialize() override;
  // The lobe count and lobe-map switch the bound material allows, then the base's commit.
  void CommitChanges() override;
  bool IsTechniqueUsable(const uint8_t* candidate, uint8_t* request) override;

  // Writes "NDFNum" and asks for that lobe count.
  void SetLobeCount(int32_t count);
  void SetLobeCountKey(int32_t count) { RequestKeyWord(ndf_key::kLobes, count); }
  void SetLobeMapKey(bool on) { RequestKeyWord(ndf_key::kLobeMap, on ? 1 : 0); }
  const float* ScaleRows() const { return scale_; }

 protected:
  ~CNDFShader() override = default;

 private:
  float scale_[kNdfScaleRows * 3] = {};
};

class CNDFNormalMapShader : public CNormalMapShaderTemplate<CNDFShader, ndf_key::kWords> {
 public:
  using CNormalMapShaderTemplate::CNormalMapShaderTemplate;

 protected:
  ~CNDFNormalMapShader() override = default;
};

CShader* CreateNDFShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                         IMemoryAllocator* blobAllocator);
CShader* CreateNDFNormalMapShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                                  IMemoryAllocator* blobAllocator);

}  // namespace obgl
