// The hair shader: a second specular colour and the two highlight shifts along the strand.
// Key: word 0 (compared for equality).
#pragma once

#include "engine/shaders/shader_create.h"

namespace obgl {

namespace hair_slot {
inline constexpr uint32_t clSp2 = 0, spShif = 1;
}

class CHairShader : public CShader {
 public:
  using CShader::CShader;
  static const S_SHADER_PARAM_DESC* OwnParamDescription();

  // The base's; "spShif" (0.100000024, 0.70000005), "clSp2" (1, 1, 1, 5).
  bool OnInitialize() override;
  bool IsTechniqueUsable(const uint8_t* candidate, uint8_t* request) override;
  void SetHairKey(bool on) { RequestKeyWord(0, on ? 1 : 0); }

 protected:
  ~CHairShader() override = default;
};

CShader* CreateHairShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                          IMemoryAllocator* blobAllocator);

}  // namespace obgl
