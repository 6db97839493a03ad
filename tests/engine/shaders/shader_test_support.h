// What the shader system's tests share: programs of one instruction whose constant table
// lists the constants a test binds, and a binding list over such a program resolved for a
// parameter block.
#pragma once

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "engine/shaders/shader_param_block.h"
#include "engine/shaders/shader_program.h"
#include "fixtures/shader/shader_assembler.h"

namespace obgl::testing {

inline constexpr std::string_view kMovVertexProgram =
    "vs_3_0\n"
    "dcl_position v0\n"
    "dcl_position o0\n"
    "mov o0, v0\n";
inline constexpr std::string_view kMovPixelProgram =
    "ps_3_0\n"
    "mov oC0, c0\n";

inline std::vector<uint32_t> AssembleWithConstants(
    std::string_view text, const std::vector<fixtures::ShaderConstant>& constants) {
  fixtures::ShaderConstantTable table;
  table.constants = constants;
  const fixtures::AssembledShader shader = fixtures::AssembleShader(text, &table);
  EXPECT_TRUE(shader.ok()) << shader.error;
  return shader.code;
}

inline fixtures::ShaderConstant Constant(const char* name, gfx9::D3DXREGISTER_SET set,
                                         uint16_t index, uint16_t count = 1,
                                         uint16_t elements = 1) {
  fixtures::ShaderConstant c;
  c.name = name;
  c.set = set;
  c.index = index;
  c.count = count;
  c.elements = elements;
  if (set == gfx9::D3DXREGISTER_SET::D3DXRS_INT4) c.type = gfx9::D3DXPARAMETER_TYPE::D3DXPT_INT;
  if (set == gfx9::D3DXREGISTER_SET::D3DXRS_BOOL) c.type = gfx9::D3DXPARAMETER_TYPE::D3DXPT_BOOL;
  return c;
}

// A program of `pixel` stage listing `constants`, with a binding list of `count` entries
// resolved for every parameter of `block` from entry 0; null when a step fails.
inline CShaderBindingList* BindProgram(CDX9GraphicsDevice* device, bool pixel,
                                       const std::vector<fixtures::ShaderConstant>& constants,
                                       const CShaderParamBlock& block, uint32_t count,
                                       IMemoryAllocator* allocator) {
  const std::vector<uint32_t> code =
      AssembleWithConstants(pixel ? kMovPixelProgram : kMovVertexProgram, constants);
  CDX9ShaderConstTable* program =
      pixel
          ? static_cast<CDX9ShaderConstTable*>(device->CreatePixelShader(code.data(), code.size()))
          : device->CreateVertexShader(code.data(), code.size());
  if (!program) return nullptr;
  CShaderBindingList* list = CShaderBindingList::Create(count, program, allocator);
  program->Release();
  if (!list) return nullptr;
  const bool ok = pixel ? list->ResolvePixelBindings(block, 0, ~uint64_t{0})
                        : list->ResolveVertexBindings(block, 0, ~uint64_t{0});
  if (!ok) {
    list->Destroy();
    return nullptr;
  }
  return list;
}

}  // namespace obgl::testing
