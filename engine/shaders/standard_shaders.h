// The two shader classes that add nothing to the base but their class: the standard lit
// material shader and the constant-colour shader.
#pragma once

#include "engine/shaders/shader_create.h"

namespace obgl {

class CStandardShader : public CShader {
 public:
  using CShader::CShader;
  ShaderClassId GetClassId() const override { return ShaderClassId::Standard; }

 protected:
  ~CStandardShader() override = default;
};

class CConstantColorShader : public CShader {
 public:
  using CShader::CShader;
  ShaderClassId GetClassId() const override { return ShaderClassId::ConstantColor; }

 protected:
  ~CConstantColorShader() override = default;
};

CShader* CreateStandardShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                              IMemoryAllocator* blobAllocator);
CShader* CreateConstantColorShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                                   IMemoryAllocator* blobAllocator);

}  // namespace obgl
