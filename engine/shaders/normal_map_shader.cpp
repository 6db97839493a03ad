// Entry point of the normal-mapped standard shader.
#include "engine/shaders/normal_map_shader.h"

namespace obgl {

CShader* CreateNormalMapShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                               IMemoryAllocator* blobAllocator) {
  return CreateShaderFromStream<CNormalMapShader>(stream, args, blobAllocator);
}

}  // namespace obgl
