// The stage material set's Load over the fixture terrain materials (eighteen season texture
// files, the two raw blocks and the eleven stage shaders) on the recording device,
// beside reading and loading the same texture files alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <vector>

#include "bench/support/bench_fixture.h"
#include "engine/core/input_stream.h"
#include "engine/gfx/graphics_device.h"
#include "engine/gfx/texture.h"
#include "engine/shaders/shader_state_manager.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/map/stage_terrain_materials_data.h"
#include "game/map/render/stage_material_set.h"
#include "game/map/stage/render_options.h"

namespace {

// Times loading and releasing the terrain material set from files held in memory, so neither
// benchmark measures archive access. The constructor runs one untimed Load through a file callback
// that notes each texture file it hands out. That list then drives the baseline, which copies,
// loads and releases the same files in the same order, and it gives both benchmarks their item
// count.
struct MaterialBench {
  fixtures::RecordingDeviceHost host;
  std::map<std::uint32_t, std::vector<std::uint8_t>> files =
      fixtures::StageTerrainMaterialEntries();
  obgl::CShaderStateManager* manager =
      obgl::CShaderStateManager::Create(host.Device(), &host.Heap());
  CRenderOptions options;
  // The texture files one Load reads, in its order.
  std::vector<std::uint32_t> textureReads;

  MaterialBench() {
    options.textureSizeLevels = 12;
    CStageMaterialSet set;
    // Only this Load gets the list; the timed one passes none, so the list stays fixed while the
    // iterations run.
    set.SetSources(Sources(&textureReads));
    set.Load(nullptr, nullptr);
    set.Release();
  }
  ~MaterialBench() {
    // The destructor body runs before the members are destroyed, so the manager goes while the
    // host's device and heap still exist.
    if (manager != nullptr) manager->Release();
  }
  StageMaterialSources Sources(std::vector<std::uint32_t>* reads = nullptr) {
    StageMaterialSources s;
    s.device = host.Device();
    s.renderOptions = &options;
    s.stateManager = manager;
    s.shaderAllocator = &host.Heap();
    // The callback keeps pointers to this bench and to the list, so both must outlive the loads
    // that use it. An unknown id returns false and is not noted; a file read twice is noted twice.
    s.loadFile = [this, reads](std::uint32_t id, std::vector<std::uint8_t>& data) {
      const auto found = files.find(id);
      if (found == files.end()) return false;
      data = found->second;
      if (reads && fixtures::StageMaterialTextureCount(id) > 0) reads->push_back(id);
      return true;
    };
    return s;
  }
};

MaterialBench& TheBench() { return hzbench::Fixture<MaterialBench>(); }

void BM_ReadTheSetsTextureFilesAlone(benchmark::State& state) {
  MaterialBench& bench = TheBench();
  for (auto _ : state) {
    for (std::uint32_t id : bench.textureReads) {
      // Matches the copy the callback makes on each read, so both benchmarks pay for it.
      const std::vector<std::uint8_t> data = bench.files.at(id);
      obgl::CByteArrayInputStream stream;
      stream.Open(data.data(), 0, static_cast<std::uint32_t>(data.size()));
      obgl::CDX9TexContext* context = bench.host.Device()->LoadTexture(stream, 0, 12);
      benchmark::DoNotOptimize(context);
      if (context) context->Release();
    }
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()) *
                          std::int64_t(bench.textureReads.size()));
}
BENCHMARK(BM_ReadTheSetsTextureFilesAlone)->Unit(benchmark::kMillisecond);

void BM_StageMaterialSetLoad(benchmark::State& state) {
  MaterialBench& bench = TheBench();
  CStageMaterialSet set;
  set.SetSources(bench.Sources());
  for (auto _ : state) {
    set.Load(nullptr, nullptr);
    benchmark::DoNotOptimize(set.Shader(0));
    set.Release();
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()) *
                          std::int64_t(bench.textureReads.size()));
}
BENCHMARK(BM_StageMaterialSetLoad)->Unit(benchmark::kMillisecond);

}  // namespace
