// The map shaders' commits on the recording backend, beside the standard shader's unchanged
// commit in the same run. Targets: an unchanged commit of the water shader and of a
// billboard-decorated shader in at most 1 us each; the water's scattering after a light
// change in at most 2 us.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/engine/gfx/recorder_device.h"
#include "engine/core/input_stream.h"
#include "engine/shaders/map/billboard_accessory.h"
#include "engine/shaders/map/water_shader.h"
#include "engine/shaders/standard_shaders.h"
#include "fixtures/shader/map_shader_libraries_accessories.h"
#include "fixtures/shader/map_shader_libraries_water.h"
#include "fixtures/shader/shader_assembler.h"

namespace obgl {
namespace {

// The device, the manager and a scene with a sun, a hemisphere light, ambient light and a
// camera, as the map stage sets them.
struct MapShaderBench {
  MapShaderBench() {
    manager = CShaderStateManager::Create(r.device, &r.heap);
    camera.Setup({0, 40, 60, 1}, {0, 0, 0, 1}, {0, 1, 0, 0}, 0.0f, 0.8f, 1.0f, 500.0f, 1.6f, 0.0f);
    lights.counts[0] = 1;
    lights.lights[0] = sun;
    lights.counts[3] = 1;
    lights.lights[3] = hemisphere;
    lights.ambient = Vector4{0.3f, 0.3f, 0.35f, 1.0f};
    lights.camera = &camera;
    manager->SetLightSet(&lights);
    manager->Builtin(BuiltinBlock::Material)
        ->SetVector(material_slot::cDiff, Vector4{0.2f, 0.4f, 0.5f, 0.6f});
    const Vector4 rows[3] = {{1, 0, 0, 5}, {0, 1, 0, 0}, {0, 0, 1, -3}};
    manager->Builtin(BuiltinBlock::Transforms)->SetVectorArray(transform_slot::mL2W, 0, 3, rows);
  }
  ~MapShaderBench() {
    if (shader) shader->Release();
    manager->SetLightSet(nullptr);
    manager->Release();
  }
  template <class T>
  void Make(const fixtures::ShaderLibraryContent& content) {
    bytes = fixtures::WriteShaderLibrary(content);
    CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size()));
    S_SHADER_CREATE_ARGS args;
    args.device = r.device;
    args.allocator = &r.heap;
    args.createPrograms = true;
    args.stateManager = manager;
    shader = CreateShaderFromStream<T>(stream, args, nullptr);
    shader->Begin();
    shader->BeginPass(0);
    shader->CommitChanges();
  }

  bench::RecorderDevice r;
  CShaderStateManager* manager = nullptr;
  CCamera camera;
  Vector4 sun[2] = {{0, -0.8f, 0.6f, 0}, {1, 0.95f, 0.9f, 1}};
  Vector4 hemisphere[3] = {{0, 1, 0, 0}, {0.2f, 0.3f, 0.4f, 1}, {0.1f, 0.1f, 0.05f, 1}};
  S_SCENE_LIGHT_SET lights;
  std::vector<uint8_t> bytes;
  CShader* shader = nullptr;
};

fixtures::ShaderLibraryContent StandardLibrary() {
  fixtures::ShaderLibraryContent c;
  fixtures::ShaderConstantTable vertex;
  fixtures::ShaderConstant w2p;
  w2p.name = "mW2P";
  w2p.count = 4;
  vertex.constants = {w2p};
  c.vertexPrograms = {fixtures::AssembleShader("vs_3_0\ndcl_position v0\ndcl_position o0\n"
                                               "dp4 o0.x, v0, c0\ndp4 o0.y, v0, c1\n"
                                               "dp4 o0.z, v0, c2\ndp4 o0.w, v0, c3\n",
                                               &vertex)
                          .code};
  const fixtures::ShaderConstantTable none;
  c.pixelPrograms = {fixtures::AssembleShader("ps_3_0\nmov oC0, c0\n", &none).code};
  return c;
}

void BM_StandardShaderUnchangedCommit(benchmark::State& state) {
  MapShaderBench b;
  b.Make<CStandardShader>(StandardLibrary());
  for (auto _ : state) b.shader->CommitChanges();
}
BENCHMARK(BM_StandardShaderUnchangedCommit);

void BM_WaterShaderUnchangedCommit(benchmark::State& state) {
  MapShaderBench b;
  b.Make<CCalmWaterShader2>(fixtures::CalmWaterShader2Library());
  for (auto _ : state) b.shader->CommitChanges();
}
BENCHMARK(BM_WaterShaderUnchangedCommit);

void BM_BillboardShaderUnchangedCommit(benchmark::State& state) {
  CBillboardAccessoryCreator creator;
  MapShaderBench b;
  b.Make<CStandardShader>(fixtures::BillboardShaderLibrary());
  for (auto _ : state) b.shader->CommitChanges();
}
BENCHMARK(BM_BillboardShaderUnchangedCommit);

// The ambient light alternates between two colours: every commit recomputes the scattering
// and sends the changed water colours.
void BM_WaterScatteringAfterALightChange(benchmark::State& state) {
  MapShaderBench b;
  b.Make<CCalmWaterShader2>(fixtures::CalmWaterShader2Library());
  const Vector4 ambient[2] = {{0.3f, 0.3f, 0.35f, 1.0f}, {0.32f, 0.3f, 0.35f, 1.0f}};
  uint32_t i = 0;
  for (auto _ : state) {
    b.manager->SetAmbientLight(ambient[++i & 1]);
    b.lights.ambient = ambient[i & 1];
    b.shader->CommitChanges();
  }
}
BENCHMARK(BM_WaterScatteringAfterALightChange);

}  // namespace
}  // namespace obgl
