// Reading and validating a 64-instruction ps_3_0 program, the work the device does in
// CreatePixelShader before a backend sees it, then with the GLSL emitter's step (target:
// read, validate and emit within 50 us), beside a plain copy of its bytecode; what
// compiling and linking the emitted program costs on the OpenGL driver (llvmpipe in tests);
// and reading and validating a 200-instruction vs_3_0 with loops and calls, then with the
// vertex emitter's step (target: 150 us), beside a copy of its bytecode.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "fixtures/shader/shader_assembler.h"
#include "fixtures/shader/shader_samples.h"
#include "platform/gfx9/fixed_function.h"
#include "platform/gfx9/gl_context.h"
#include "platform/gfx9/shader/glsl_pixel_emitter.h"
#include "platform/gfx9/shader/glsl_vertex_emitter.h"
#include "platform/gfx9/shader/shader_validator.h"

namespace gfx9::shader {
namespace {

std::vector<uint32_t> LongProgramCode() {
  fixtures::ShaderConstantTable table;
  fixtures::ShaderConstant param;
  param.name = "param";
  table.constants.push_back(param);
  return fixtures::AssembleShader(fixtures::LongPixelShader(64), &table).code;
}

void BM_ReadAndValidatePs30(benchmark::State& state) {
  const std::vector<uint32_t> code = LongProgramCode();
  for (auto _ : state) {
    ShaderProgram program;
    auto refusal = ReadValidShader(code, ShaderStage::kPixel, program);
    benchmark::DoNotOptimize(refusal);
    benchmark::DoNotOptimize(program.instructions.data());
  }
  state.counters["words"] = static_cast<double>(code.size());
}
BENCHMARK(BM_ReadAndValidatePs30);

void BM_ReadValidateAndEmitPs30(benchmark::State& state) {
  const std::vector<uint32_t> code = LongProgramCode();
  size_t glsl_bytes = 0;
  for (auto _ : state) {
    ShaderProgram program;
    EmittedPixelProgram emitted;
    if (ReadValidShader(code, ShaderStage::kPixel, program) ||
        EmitPixelProgram(program, {}, &emitted)) {
      state.SkipWithError("the program is refused");
      return;
    }
    glsl_bytes = emitted.source.size();
    benchmark::DoNotOptimize(emitted.source.data());
  }
  state.counters["glsl_bytes"] = static_cast<double>(glsl_bytes);
}
BENCHMARK(BM_ReadValidateAndEmitPs30)->Unit(benchmark::kMicrosecond);

GLuint ShaderBenchCompile(GLenum kind, const std::string& source) {
  const GLuint shader = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  return shader;
}

// The driver's share of a pixel program's first draw: compiling the emitted fragment stage
// and the fixed-function vertex stage, and linking them.
void BM_GlCompileAndLinkPs30(benchmark::State& state) {
  std::string why;
  std::shared_ptr<GlContext> context = CreateSurfacelessContext(&why);
  if (!context || !context->MakeCurrent()) {
    state.SkipWithError(why.c_str());
    return;
  }
  const std::vector<uint32_t> code = LongProgramCode();
  ShaderProgram program;
  EmittedPixelProgram emitted;
  if (ReadValidShader(code, ShaderStage::kPixel, program) ||
      EmitPixelProgram(program, {}, &emitted)) {
    state.SkipWithError("the program is refused");
    return;
  }
  const std::string vertex = FixedFunctionVertexSource(
      FixedFunctionVertexOptions{true, FogMode::kNone, 0, emitted.varyings});
  for (auto _ : state) {
    const GLuint vs = ShaderBenchCompile(GL_VERTEX_SHADER, vertex);
    const GLuint fs = ShaderBenchCompile(GL_FRAGMENT_SHADER, emitted.source);
    const GLuint linked = glCreateProgram();
    glAttachShader(linked, vs);
    glAttachShader(linked, fs);
    glLinkProgram(linked);
    GLint ok = 0;
    glGetProgramiv(linked, GL_LINK_STATUS, &ok);
    glDeleteShader(vs);
    glDeleteShader(fs);
    glDeleteProgram(linked);
    if (!ok) {
      state.SkipWithError("the emitted program does not link");
      return;
    }
  }
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  state.SetLabel(renderer ? renderer : "");
}
BENCHMARK(BM_GlCompileAndLinkPs30)->Unit(benchmark::kMillisecond);

// The 200-instruction vs_3_0 with loops and calls: read and validated as the device does in
// CreateVertexShader (target with the emitter's step: 150 us), beside a copy of its bytecode.
std::vector<uint32_t> LongVertexProgramCode() {
  return fixtures::AssembleShader(fixtures::LongVertexShader(200)).code;
}

void BM_ReadAndValidateVs30(benchmark::State& state) {
  const std::vector<uint32_t> code = LongVertexProgramCode();
  for (auto _ : state) {
    ShaderProgram program;
    auto refusal = ReadValidShader(code, ShaderStage::kVertex, program);
    if (refusal) {
      state.SkipWithError("the program is refused");
      return;
    }
    benchmark::DoNotOptimize(program.instructions.data());
  }
  state.counters["words"] = static_cast<double>(code.size());
}
BENCHMARK(BM_ReadAndValidateVs30)->Unit(benchmark::kMicrosecond);

void BM_ReadValidateAndEmitVs30(benchmark::State& state) {
  const std::vector<uint32_t> code = LongVertexProgramCode();
  size_t glsl_bytes = 0;
  for (auto _ : state) {
    ShaderProgram program;
    EmittedVertexProgram emitted;
    if (ReadValidShader(code, ShaderStage::kVertex, program) ||
        EmitVertexProgram(program, {}, &emitted)) {
      state.SkipWithError("the program is refused");
      return;
    }
    glsl_bytes = emitted.source.size();
    benchmark::DoNotOptimize(emitted.source.data());
  }
  state.counters["glsl_bytes"] = static_cast<double>(glsl_bytes);
}
BENCHMARK(BM_ReadValidateAndEmitVs30)->Unit(benchmark::kMicrosecond);

void BM_CopyVs30Bytecode(benchmark::State& state) {
  const std::vector<uint32_t> code = LongVertexProgramCode();
  for (auto _ : state) {
    std::vector<uint32_t> copy(code);
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_CopyVs30Bytecode);

void BM_CopyPs30Bytecode(benchmark::State& state) {
  const std::vector<uint32_t> code = LongProgramCode();
  for (auto _ : state) {
    std::vector<uint32_t> copy(code);
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_CopyPs30Bytecode);

}  // namespace
}  // namespace gfx9::shader
