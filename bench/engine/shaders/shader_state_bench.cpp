// The shader system's hot paths on the recording backend, each beside a baseline in the
// same run. Targets: committing the per-draw block with 5 of its 44 slots changed in at most
// 1 us, beside a memcpy of those registers; choosing a lighting variation among 64 entries
// in at most 2 us.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <vector>

#include "bench/engine/gfx/recorder_device.h"
#include "engine/core/input_stream.h"
#include "engine/shaders/shader_file.h"
#include "engine/shaders/shader_program.h"
#include "engine/shaders/shader_state_manager.h"
#include "engine/shaders/shader_state_tables.h"
#include "fixtures/shader/shader_assembler.h"
#include "fixtures/shader/shader_library_writer.h"

namespace obgl {
namespace {

CShaderFile* LoadLibrary(const fixtures::ShaderLibraryContent& content, IMemoryAllocator* heap) {
  const std::vector<uint8_t> bytes = fixtures::WriteShaderLibrary(content);
  CByteArrayInputStream stream;
  stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size()));
  return CShaderFile::Load(stream, heap, heap);
}

// A vertex program whose constant table names every per-draw parameter at its own registers.
std::vector<uint32_t> PerDrawProgram() {
  fixtures::ShaderConstantTable table;
  uint16_t next[3] = {0, 0, 0};  // bool, int4, float4
  for (const S_SHADER_PARAM_ENTRY& e : state_tables::kPerDraw) {
    fixtures::ShaderConstant c;
    c.name = e.name;
    const uint16_t elements = e.count ? e.count : 1;
    const uint16_t perElement = e.type == ShaderParamType::Matrix ? 4 : 1;
    c.set = e.type == ShaderParamType::Int    ? gfx9::D3DXREGISTER_SET::D3DXRS_INT4
            : e.type == ShaderParamType::Bool ? gfx9::D3DXREGISTER_SET::D3DXRS_BOOL
                                              : gfx9::D3DXREGISTER_SET::D3DXRS_FLOAT4;
    uint16_t& index = next[static_cast<uint32_t>(c.set)];
    c.index = index;
    c.count = static_cast<uint16_t>(elements * perElement);
    c.elements = elements;
    index = static_cast<uint16_t>(index + c.count);
    table.constants.push_back(c);
  }
  return fixtures::AssembleShader("vs_3_0\ndcl_position v0\ndcl_position o0\nmov o0, v0\n", &table)
      .code;
}

// Five vectors the vertex program reads.
constexpr uint32_t kChangedSlots[5] = {draw_slot::txTrs01, draw_slot::txTrs23, draw_slot::txTrs45,
                                       draw_slot::txTrs67, draw_slot::fogParam1For3PL};

void BM_CommitPerDrawBlockFiveOf44Changed(benchmark::State& state) {
  bench::RecorderDevice r;
  CShaderStateManager* manager = CShaderStateManager::Create(r.device, &r.heap);
  fixtures::ShaderLibraryContent content;
  content.passes = 0;
  content.padding = 4;
  content.selection = (uint64_t{1} << draw_slot::kCount) - 1;
  CShaderFile* library = LoadLibrary(content, &r.heap);
  S_CURRENT_SHADER current;
  current.shader = reinterpret_cast<const CShader*>(library);
  current.library = library;
  manager->SetCurrentShader(&current);
  const std::vector<uint32_t> code = PerDrawProgram();
  CDX9HLVertexShader* shader = r.device->CreateVertexShader(code.data(), code.size());
  CShaderBindingList* program =
      CShaderBindingList::Create(manager->VertexRegisterBase(library), shader, &r.heap);
  manager->RegisterVertexProgram(program, library);
  manager->SetVertexProgram(program);
  CShaderParamBlock* block = manager->Builtin(BuiltinBlock::PerDraw);
  block->Commit(r.device);
  float value = 0.0f;
  for (auto _ : state) {
    value += 1.0f;
    for (uint32_t slot : kChangedSlots) block->SetVector(slot, Vector4{value, value, value, 1});
    block->Commit(r.device);
  }
  state.counters["used_slots"] = static_cast<double>(__builtin_popcountll(block->UseMask()));
  manager->SetVertexProgram(nullptr);
  manager->SetCurrentShader(nullptr);
  program->Destroy();
  shader->Release();
  library->Release();
  manager->Release();
}
BENCHMARK(BM_CommitPerDrawBlockFiveOf44Changed)->Unit(benchmark::kNanosecond);

// The baseline: the five registers copied into a register file.
void BM_MemcpyOfFiveRegisters(benchmark::State& state) {
  std::array<std::array<float, 4>, 256> registers{};
  float value = 0.0f;
  for (auto _ : state) {
    value += 1.0f;
    const std::array<float, 4> v = {value, value, value, 1};
    for (uint32_t k = 0; k < 5; ++k) std::memcpy(&registers[40 + 3 * k], &v, 16);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpyOfFiveRegisters)->Unit(benchmark::kNanosecond);

// 64 lighting entries: every count of directional (0..3), point (0..3) and spot (0..3)
// lights; the request fits the last one, so the scan runs through all.
void BM_LightingVariationAmong64(benchmark::State& state) {
  bench::HeapAllocator heap;
  fixtures::ShaderLibraryContent content;
  content.passes = 0;
  content.padding = 4;
  for (uint32_t i = 0; i < 64; ++i) {
    content.lighting.push_back({0, i & 3, (i >> 2) & 3, (i >> 4) & 3, 0, 0, 0, 1, 0, 0, 0, 0});
  }
  CShaderFile* library = LoadLibrary(content, &heap);
  S_LIGHTING_ENTRY request;
  request.counts[0] = 3;
  request.counts[1] = 3;
  request.counts[2] = 3;
  request.fogMode = 1;
  bool exact = false;
  for (auto _ : state) {
    benchmark::DoNotOptimize(library->FindLighting(request, &exact));
    benchmark::DoNotOptimize(exact);
  }
  library->Release();
}
BENCHMARK(BM_LightingVariationAmong64)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace obgl
