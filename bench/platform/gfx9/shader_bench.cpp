// Reading and validating a 64-instruction ps_3_0 program, the work the device does in
// CreatePixelShader before a backend sees it, beside a plain copy of its bytecode.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "fixtures/shader/shader_assembler.h"
#include "fixtures/shader/shader_samples.h"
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
