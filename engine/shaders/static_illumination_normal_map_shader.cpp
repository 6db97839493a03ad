// Entry point of the normal-mapped static-illumination shader.
#include "engine/shaders/static_illumination_normal_map_shader.h"

namespace obgl {

CShader* CreateStaticIlluminationNormalMapShader(IInputStream& stream,
                                                 const S_SHADER_CREATE_ARGS& args,
                                                 IMemoryAllocator* blobAllocator) {
  return CreateShaderFromStream<CStaticIlluminationNormalMapShader>(stream, args, blobAllocator);
}

}  // namespace obgl
