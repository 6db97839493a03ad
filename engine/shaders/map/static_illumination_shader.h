// The static-illumination shader: geometry whose lighting is baked. Its programs map the
// stored illumination between an ambient floor "cstAm" and the scaled maximum
// "cstMax" x "cstSc" + "cstEm"; the shader keeps the reciprocal range "cstRan" in step with
// those four inputs.
#pragma once

#include "engine/shaders/shader_create.h"

namespace obgl {

namespace static_illum_slot {
inline constexpr uint32_t cstAm = 0, cstRan = 1, cstEm = 2, cstSc = 3, cstMax = 4;
inline constexpr uint32_t kCount = 5;
}  // namespace static_illum_slot

class CStaticIlluminationShader : public CShader {
 public:
  using CShader::CShader;
  static const S_SHADER_PARAM_DESC* OwnParamDescription();
  // The creator: the decorated class when the library or the caller names accessories.
  static CShader* Create(CShaderFile* library, const S_SHADER_CREATE_ARGS& args) {
    return CreateShaderFromLibrary<CStaticIlluminationShader>(library, args);
  }

  // The base's, then the defaults: "cstAm" 0.15, "cstEm" 0, "cstSc" and "cstMax" 1.
  bool OnInitialize() override;
  // "cstRan" from the inputs when one of them changed, then the base's commit.
  void CommitChanges() override;
  // The stage variation in use; null without a stage table.
  const S_STAGE_ENTRY* GetVariantRecord() const;
  // Whether a material with texture entries is bound.
  bool IsMaterialSet() const;

 protected:
  ~CStaticIlluminationShader() override = default;
};

CShader* CreateStaticIlluminationShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                                        IMemoryAllocator* blobAllocator);

}  // namespace obgl
