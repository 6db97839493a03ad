// The creation the two cloud shader classes share: a library read from a stream (the
// loader refuses a stream whose header is not a shader library's), the shader made through
// the decorator factory and, with validation, a technique of the library that fits it.
#pragma once

#include "engine/core/input_stream.h"
#include "engine/model/model_memory.h"
#include "engine/shaders/shader_create.h"
#include "engine/shaders/shader_file.h"
#include "engine/shaders/shader_state_manager.h"

namespace obgl {

template <class T>
T* CreateCloudShader(CDX9GraphicsDevice* device, CShaderFile* library, IMemoryAllocator* allocator,
                     bool validate, const S_SHADER_CREATE_ARGS* extra) {
  if (!library) return nullptr;
  S_SHADER_CREATE_ARGS args = extra ? *extra : S_SHADER_CREATE_ARGS{};
  args.device = device;
  args.allocator = allocator;
  args.createPrograms = true;
  if (!args.stateManager) args.stateManager = CShaderStateManager::Instance();
  CShader* shader = CreateShaderFromLibrary<T>(library, args);
  if (!shader) return nullptr;
  if (validate && (!shader->ChooseTechnique() || shader->GetPassCount() == 0)) {
    shader->Release();
    return nullptr;
  }
  return static_cast<T*>(shader);
}

template <class T>
T* CreateCloudShaderFromStream(CDX9GraphicsDevice* device, IInputStream& stream,
                               IMemoryAllocator* allocator, bool validate,
                               const S_SHADER_CREATE_ARGS* extra) {
  IMemoryAllocator* resolved = ResolveModelAllocator(allocator);
  if (!resolved) return nullptr;
  CShaderFile* library = CShaderFile::Load(stream, resolved, resolved);
  return CreateCloudShader<T>(device, library, resolved, validate, extra);
}

}  // namespace obgl
