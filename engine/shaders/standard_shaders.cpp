// Entry points of the standard and constant-colour shaders.
#include "engine/shaders/standard_shaders.h"

namespace obgl {

CShader* CreateStandardShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                              IMemoryAllocator* blobAllocator) {
  // The template argument alone decides which class is made; the stream, arguments and allocator
  // go through unchanged, and so does the returned pointer.
  return CreateShaderFromStream<CStandardShader>(stream, args, blobAllocator);
}

CShader* CreateConstantColorShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                                   IMemoryAllocator* blobAllocator) {
  return CreateShaderFromStream<CConstantColorShader>(stream, args, blobAllocator);
}

}  // namespace obgl
