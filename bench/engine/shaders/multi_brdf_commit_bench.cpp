// The multi-BRDF shader's commit without changes on the recording backend, beside the
// standard shader's unchanged commit in the same run. Target: at most 1 us. The multi-BRDF
// shader draws a material with entries of usage codes 128 and 129 and four models from a
// named table, so every step of its commit (slot fill check, usage states, lookup stage) runs.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/engine/gfx/recorder_device.h"
#include "bench/engine/shaders/bench_shaders.h"
#include "engine/core/input_stream.h"
#include "engine/gfx/texture.h"
#include "engine/shaders/model/multi_brdf_shader.h"
#include "engine/shaders/standard_shaders.h"
#include "fixtures/gfx/texture_file_builder.h"
#include "fixtures/shader/brdf_block_writer.h"
#include "fixtures/shader/model_shader_libraries_brdf.h"

namespace obgl {
namespace {

// Builds the library bytes in memory: four numbered entries with one name each, plus an embedded
// texture file that has to be built before the block is written, since the block carries its
// bytes.
std::vector<uint8_t> BrdfBenchLibrary() {
  fixtures::BrdfBlockContent block;
  for (uint32_t k = 0; k < 4; ++k) block.entries.push_back(fixtures::NumberedBrdfEntry(k));
  block.names = {"matte", "gloss", "velvet", "metal"};
  fixtures::TextureFileContent texture;
  texture.textures = {fixtures::SolidTexture(4, 0, 0xFFFFFFFFu)};
  block.texture = fixtures::BuildTextureFile(texture);
  return fixtures::WriteShaderLibraryWithBrdfBlock(fixtures::MultiBrdfShaderLibrary(),
                                                   fixtures::WriteBrdfBlock(block), 1);
}

// Three texture entries, one per row; the third value of a row is its usage code, here 1, 128 and
// 129.
ModelMaterial BrdfBenchMaterial() {
  ModelMaterial m;
  const uint16_t entries[3][4] = {{0, 3, 1, 1}, {1, 4, 128, 0}, {2, 5, 129, 0}};
  for (const auto& e : entries) {
    // The count doubles as the write index, so each row lands in the next free slot and the count
    // is right once the loop ends.
    ModelTextureEntry& t = m.textures[m.textureCount++];
    for (int k = 0; k < 4; ++k) t.values[k] = e[k];
  }
  m.usedCount = m.textureCount;
  return m;
}

void BM_MultiBrdfCommitUnchanged(benchmark::State& state) {
  bench::RecorderDevice r;
  CShaderStateManager* manager = CShaderStateManager::Create(r.device, &r.heap);
  CShader* shader = bench::CreateBenchShader(r.device, &r.heap, manager, BrdfBenchLibrary(),
                                             CreateMultiBRDFShader);
  // Three records, one for each texture entry of the material. They point into the textures, so
  // `owned` keeps those alive until the shader and the context are released.
  CDX9TexContext* textures = r.device->CreateTexContext(3, 0, 0);
  CDX9Texture* owned[3] = {};
  for (uint32_t i = 0; i < 3; ++i) {
    owned[i] = r.device->CreateTexture(4, 4, 1, 1, 0, 0);
    textures->Records()[i] = &owned[i]->Record();
  }
  shader->SetMaterial(BrdfBenchMaterial(), textures, 0);
  const int32_t four = 4;
  // Four values to match the count in `four`, each within 0..3, the range of the library's four
  // entries.
  const int32_t indices[4] = {3, 2, 1, 0};
  shader->SetParamByName("MBNum", ShaderParamType::Int, 1, &four);
  shader->SetParamByName("MBIdx", ShaderParamType::Int, 4, indices);
  // The first commit takes in the material and both parameters before timing starts, so the loop
  // measures commits with nothing new to send.
  bench::CommitInPass(shader);
  for (auto _ : state) shader->CommitChanges();
  shader->Release();
  textures->Release();
  for (CDX9Texture* t : owned) t->Release();
  manager->Release();
}
// In nanoseconds the 1 us target reads as 1000.
BENCHMARK(BM_MultiBrdfCommitUnchanged)->Unit(benchmark::kNanosecond);

// The baseline has its own device and manager, and its library is written without the BRDF block;
// no material or parameter is set.
void BM_StandardCommitBesideMultiBrdf(benchmark::State& state) {
  bench::RecorderDevice r;
  CShaderStateManager* manager = CShaderStateManager::Create(r.device, &r.heap);
  const fixtures::ShaderLibraryContent content =
      bench::WithoutTechniques(fixtures::MultiBrdfShaderLibrary());
  CShader* shader = bench::CommitInPass(bench::CreateBenchShader(
      r.device, &r.heap, manager, fixtures::WriteShaderLibrary(content), CreateStandardShader));
  for (auto _ : state) shader->CommitChanges();
  shader->Release();
  manager->Release();
}
BENCHMARK(BM_StandardCommitBesideMultiBrdf)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace obgl
