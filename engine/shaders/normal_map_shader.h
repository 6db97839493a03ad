// The standard shader with the normal-map switch: its techniques with and without normal
// mapping follow the bound material.
#pragma once

#include "engine/shaders/normal_map_shader_template.h"
#include "engine/shaders/standard_shaders.h"

namespace obgl {

class CNormalMapShader : public CNormalMapShaderTemplate<CStandardShader> {
 public:
  using CNormalMapShaderTemplate::CNormalMapShaderTemplate;

 protected:
  ~CNormalMapShader() override = default;
};

CShader* CreateNormalMapShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                               IMemoryAllocator* blobAllocator);

}  // namespace obgl
