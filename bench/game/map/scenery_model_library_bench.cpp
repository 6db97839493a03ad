// The scenery model library's load of the fixture model set (451 model files, four remap
// tables, the season's textures) on the recording device, beside reading and loading the
// same files alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <vector>

#include "bench/support/bench_fixture.h"
#include "engine/core/input_stream.h"
#include "engine/gfx/graphics_device.h"
#include "engine/gfx/texture.h"
#include "engine/model/model_data.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/map/scenery_model_data.h"
#include "game/map/render/scenery_model_library.h"

namespace {

// Times a full library load against the bare work of copying and loading the same files. The
// constructor runs one load through a recording file loader, which leaves the ids in reads; the
// baseline then replays that list, and both benchmarks divide their time by its length. The
// library under test gets its sources without a recorder, so the list stays as the constructor
// left it.
struct SceneryLibraryBench {
  fixtures::RecordingDeviceHost host;
  std::map<std::uint32_t, std::vector<std::uint8_t>> files = fixtures::SceneryModelEntries();
  // The files one load reads, in its order.
  std::vector<std::uint32_t> reads;

  SceneryLibraryBench() {
    CMapSceneryModelLibrary library(Sources(&reads));
    library.Load(0);
  }
  SceneryModelSources Sources(std::vector<std::uint32_t>* record = nullptr) {
    SceneryModelSources s;
    s.device = host.Device();
    s.allocator = &host.Heap();
    // An id is recorded only after its file was found, so the baseline's files.at(id) cannot
    // throw. The bytes are copied out here, as the baseline copies them into its own vector.
    s.loadFile = [this, record](std::uint32_t id, std::vector<std::uint8_t>& data) {
      const auto found = files.find(id);
      if (found == files.end()) return false;
      data = found->second;
      if (record) record->push_back(id);
      return true;
    };
    return s;
  }
};

SceneryLibraryBench& TheSceneryBench() { return hzbench::Fixture<SceneryLibraryBench>(); }

bool IsSceneryTextureFile(std::uint32_t id) {
  return id >= kScenerySeasonTextureFileFirst &&
         id < kScenerySeasonTextureFileFirst + kScenerySeasonTextureCount;
}

void BM_ReadTheSceneryModelFilesAlone(benchmark::State& state) {
  SceneryLibraryBench& bench = TheSceneryBench();
  std::vector<obgl::CResource*> loaded;
  for (auto _ : state) {
    for (std::uint32_t id : bench.reads) {
      const std::vector<std::uint8_t> data = bench.files.at(id);
      obgl::CByteArrayInputStream stream;
      stream.Open(data.data(), 0, static_cast<std::uint32_t>(data.size()));
      obgl::CResource* resource = nullptr;
      // The texture range is tested first, so an id inside it never reaches the model test even if
      // it is 759 or above. Other ids below 759 are copied and opened but create no resource, and
      // the null check keeps them out of the list.
      if (IsSceneryTextureFile(id))
        resource = bench.host.Device()->LoadTexture(stream, 0, -1);
      else if (id >= 759)
        resource = obgl::CModelData::CreateModelData(stream, bench.host.Device(),
                                                     &bench.host.Heap(), nullptr);
      if (resource) loaded.push_back(resource);
    }
    benchmark::DoNotOptimize(loaded.data());
    // Releasing is part of the timed pass, as library.Release() is in the library's benchmark.
    // clear() keeps the vector's capacity, so later passes need not grow it again.
    for (obgl::CResource* resource : loaded) resource->Release();
    loaded.clear();
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(bench.reads.size()));
}
BENCHMARK(BM_ReadTheSceneryModelFilesAlone)->Unit(benchmark::kMillisecond);

void BM_SceneryModelLibraryLoad(benchmark::State& state) {
  SceneryLibraryBench& bench = TheSceneryBench();
  CMapSceneryModelLibrary library(bench.Sources());
  for (auto _ : state) {
    // Load and Release are paired in each pass, so no pass begins with the previous one's models
    // still loaded.
    library.Load(0);
    benchmark::DoNotOptimize(library.Slot(0));
    library.Release();
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(bench.reads.size()));
}
BENCHMARK(BM_SceneryModelLibraryLoad)->Unit(benchmark::kMillisecond);

}  // namespace
