// What the shader benchmarks share: a shader made on a device from a library's bytes with
// every program made at once, and the state an unchanged-commit loop starts from.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/shaders/shader_create.h"
#include "engine/shaders/shader_state_manager.h"
#include "fixtures/shader/shader_library_writer.h"

namespace obgl::bench {

// The shader `create` (an engine create function: stream, arguments, allocator) makes from
// the library's bytes; null when it refuses them.
template <class Create>
CShader* CreateBenchShader(CDX9GraphicsDevice* device, IMemoryAllocator* heap,
                           CShaderStateManager* manager, const std::vector<uint8_t>& library,
                           Create create) {
  CByteArrayInputStream stream;
  stream.Open(library.data(), 0, static_cast<uint32_t>(library.size()));
  S_SHADER_CREATE_ARGS args;
  args.device = device;
  args.allocator = heap;
  args.createPrograms = true;
  args.stateManager = manager;
  return create(stream, args, heap);
}

// The create function of class T.
template <class T>
CShader* CreateOfClass(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                       IMemoryAllocator* heap) {
  return CreateShaderFromStream<T>(stream, args, heap);
}

// The same programs without techniques or sampler lists: what the standard shader's
// unchanged commit, the baseline beside each class's, draws with.
inline fixtures::ShaderLibraryContent WithoutTechniques(fixtures::ShaderLibraryContent content) {
  content.techniques.clear();
  content.techniqueSize = 0;
  content.pass = nullptr;
  return content;
}

// Current and in the pass after one full commit: where an unchanged-commit loop starts.
inline CShader* CommitInPass(CShader* shader, int32_t pass = 0) {
  shader->Begin();
  shader->GetPassCount();
  shader->BeginPass(pass);
  shader->CommitChanges();
  return shader;
}

}  // namespace obgl::bench
