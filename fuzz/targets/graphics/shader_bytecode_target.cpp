// Fuzz target: shader bytecode handed to the device. The input is shader bytecode (whole
// 32-bit words; a last partial word is dropped), created as a vertex or pixel program as its
// version word says. A program the device accepts must print as text that the assembler
// turns back into the same instruction words: the reader, validator and printer agree on
// every program they let through. The GLSL translators run over every accepted pixel and
// vertex program and write a shader or refuse it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "fixtures/shader/shader_assembler.h"
#include "fixtures/shader/shader_samples.h"
#include "fuzz/targets/fuzz_device.h"
#include "fuzz/targets/fuzz_target.h"
#include "platform/gfx9/device.h"
#include "platform/gfx9/shader/glsl_pixel_emitter.h"
#include "platform/gfx9/shader/glsl_vertex_emitter.h"
#include "platform/gfx9/shader/shader_printer.h"
#include "platform/gfx9/shader/shader_tokens.h"

namespace hzfuzz {
namespace {

// The code without its comment blocks, as the assembler writes a program without a table.
std::vector<std::uint32_t> ShaderFuzzWithoutComments(const gfx9::shader::ShaderProgram& program,
                                                     const std::vector<gfx9::DWORD>& code) {
  std::vector<std::uint32_t> out;
  std::size_t at = 0;
  std::size_t comment = 0;
  while (at < code.size()) {
    if (comment < program.comments.size() && program.comments[comment].offset == at) {
      at += 1 + program.comments[comment].words.size();
      ++comment;
      continue;
    }
    out.push_back(code[at++]);
  }
  return out;
}

template <class TShader>
void CheckShaderFuzzRoundTrip(TShader* shader) {
  const gfx9::shader::ShaderProgram& program = shader->Program();
  const std::string text = gfx9::shader::PrintShaderProgram(program);
  const fixtures::AssembledShader again = fixtures::AssembleShader(text);
  if (!again.ok() || again.code != ShaderFuzzWithoutComments(program, shader->Code())) std::abort();
}

}  // namespace

bool RunShaderBytecodeInput(std::span<const std::uint8_t> input) {
  std::vector<gfx9::DWORD> code(input.size() / 4);
  if (code.empty()) return false;
  std::memcpy(code.data(), input.data(), code.size() * 4);
  obgl::CDX9GraphicsDevice* graphics = FuzzDevice();
  gfx9::IDirect3DDevice9* device = graphics != nullptr ? graphics->D3DDevice() : nullptr;
  if (device == nullptr) return false;
  if (code[0] >> 16 == gfx9::shader::kPixelVersionHigh) {
    gfx9::IDirect3DPixelShader9* shader = nullptr;
    if (device->CreatePixelShader(code.data(), &shader, code.size()) < 0) return false;
    CheckShaderFuzzRoundTrip(shader);
    gfx9::shader::EmittedPixelProgram emitted;
    if (!gfx9::shader::EmitPixelProgram(shader->Program(), {}, &emitted) &&
        emitted.source.empty()) {
      std::abort();
    }
    shader->Release();
    return true;
  }
  gfx9::IDirect3DVertexShader9* shader = nullptr;
  if (device->CreateVertexShader(code.data(), &shader, code.size()) < 0) return false;
  CheckShaderFuzzRoundTrip(shader);
  gfx9::shader::EmittedVertexProgram emitted;
  if (!gfx9::shader::EmitVertexProgram(shader->Program(), {}, &emitted) && emitted.source.empty()) {
    std::abort();
  }
  shader->Release();
  return true;
}

// Programs of every model, each with a constant table, and the long pixel and vertex programs.
std::vector<FuzzBytes> ShaderBytecodeSeeds() {
  fixtures::ShaderConstantTable table;
  fixtures::ShaderConstant param;
  param.name = "param";
  table.constants.push_back(param);
  std::vector<FuzzBytes> seeds;
  const auto add = [&](std::string_view text) {
    const fixtures::AssembledShader shader = fixtures::AssembleShader(text, &table);
    FuzzBytes bytes(shader.code.size() * 4);
    if (!bytes.empty()) std::memcpy(bytes.data(), shader.code.data(), bytes.size());
    seeds.push_back(std::move(bytes));
  };
  for (const fixtures::ShaderSample& sample : fixtures::EveryInstructionShaders()) add(sample.text);
  add(fixtures::LongPixelShader(64));
  add(fixtures::LongVertexShader(200));
  return seeds;
}

}  // namespace hzfuzz
