// The static-illumination shader with the normal-map switch in front of its range step.
#pragma once

#include "engine/shaders/map/static_illumination_shader.h"
#include "engine/shaders/normal_map_shader_template.h"

namespace obgl {

class CStaticIlluminationNormalMapShader
    : public CNormalMapShaderTemplate<CStaticIlluminationShader> {
 public:
  using CNormalMapShaderTemplate::CNormalMapShaderTemplate;

 protected:
  ~CStaticIlluminationNormalMapShader() override = default;
};

CShader* CreateStaticIlluminationNormalMapShader(IInputStream& stream,
                                                 const S_SHADER_CREATE_ARGS& args,
                                                 IMemoryAllocator* blobAllocator);

}  // namespace obgl
