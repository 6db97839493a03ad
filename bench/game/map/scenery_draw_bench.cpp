// The scenery table's frame pass over 20,000 objects 7 apart in the middle of the campaign
// terrain (town blocks, district buildings and decorations) with the fixture model set: a camera
// that stays put, and one that sweeps across the map so that objects change their levels every
// frame; beside a plain loop computing the same objects' squared distances from the eye.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "bench/engine/gfx/recorder_device.h"
#include "bench/support/bench_fixture.h"
#include "engine/scene/camera.h"
#include "fixtures/map/scenery_model_data.h"
#include "fixtures/map/terrain_builder.h"
#include "game/map/geometry/stage_access.h"
#include "game/map/layers/stage_layer_records.h"
#include "game/map/render/scenery_model_library.h"
#include "game/map/scenery/scenery_impostors.h"
#include "game/map/scenery/scenery_instances.h"
#include "game/map/scenery/scenery_table.h"
#include "game/map/terrain/terrain_height_field.h"
#include "game/save/system_config.h"
#include "tests/game/map/scenery/scenery_draw_recorder.h"

namespace {

constexpr std::uint32_t kSceneryBenchObjects = 20000;

struct SceneryDrawBenchWorld {
  obgl::bench::RecorderDevice recorder;
  fixtures::TerrainBuilder terrain = fixtures::TerrainBuilder::CampaignSize();
  CTerrainHeightField field;
  CSceneryImpostorBatch impostors;
  scenerytest::CRecordingSceneryDrawQueue queue;
  std::unique_ptr<CSceneryTable> table;
  CMapSceneryModelLibrary* models = nullptr;
  std::vector<std::uint32_t> indices;
  bool ready = false;

  SceneryDrawBenchWorld() {
    if (field.Init(terrain.Desc()) != 1) return;
    RegisterStageInstances(nullptr, &field);
    CreateSceneryInstancePool();
    SceneryModelSources sources;
    sources.device = recorder.device;
    sources.allocator = &recorder.heap;
    sources.loadFile = [](std::uint32_t id, std::vector<std::uint8_t>& data) {
      static const std::map<std::uint32_t, std::vector<std::uint8_t>> files =
          fixtures::SceneryModelEntries();
      const auto found = files.find(id);
      if (found == files.end()) return false;
      data = found->second;
      return true;
    };
    CMapSceneryModelLibrary::Instance(sources);
    models = CMapSceneryModelLibrary::Get();
    impostors.Init(recorder.device, &field);
    table = std::make_unique<CSceneryTable>();
    SceneryTableLinks links;
    links.drawQueue = &queue;
    links.impostors = &impostors;
    table->Setup(links);
    // "ItemLOD" 3: near 50, middle 180, far 600.
    CSystemConfig::GetInstance().GetOptions().Set(18, 3);
    // A 200 x 100 lattice 7 apart around the middle of the map, a quarter of it town blocks.
    for (std::uint32_t i = 0; i < kSceneryBenchObjects; ++i) {
      SceneryDesc desc;
      const std::uint32_t k = i % 8;
      desc.kind = k < 2 ? std::int32_t(1 + k) : k < 6 ? std::int32_t(3 + i % 42) : 55;
      desc.x = 1200.0f + float(i % 200) * 7.0f;
      desc.z = 350.0f + float(i / 200) * 7.0f;
      desc.rotation = float(i % 360) * 0.0174533f;
      desc.level = std::int32_t(i % 6);
      desc.param = std::int32_t(i % 9);
      const std::int32_t index = table->Add(desc);
      if (index >= 0) indices.push_back(std::uint32_t(index));
    }
    ready = models != nullptr && indices.size() == kSceneryBenchObjects;
  }
  ~SceneryDrawBenchWorld() {
    table.reset();
    CMapSceneryModelLibrary::DestroyInstance();
    DestroySceneryInstancePool();
    RegisterStageInstances(nullptr, nullptr);
  }
};

SceneryDrawBenchWorld& SceneryWorld() { return hzbench::Fixture<SceneryDrawBenchWorld>(); }

// The map camera over (x, z): 50 above, looking 100 ahead.
StageFrameState SceneryBenchFrame(float x, float z) {
  obgl::CCamera camera;
  camera.Setup({x, 50, z, 1}, {x, 0, z + 100, 1}, {0, 1, 0, 0}, 0.0f, 0.8f, 1.0f, 5000.0f,
               16.0f / 9.0f, 0.0f);
  StageFrameState frame;
  frame.camera = camera;
  return frame;
}

void SceneryDrawFrame(SceneryDrawBenchWorld& w, const StageFrameState& frame) {
  w.models->BeginFrame();
  w.queue.Clear();
  w.table->DrawInstances(frame);
}

void BM_SceneryDrawSteadyCamera(benchmark::State& state) {
  SceneryDrawBenchWorld& w = SceneryWorld();
  if (!w.ready) {
    state.SkipWithError("no scenery");
    return;
  }
  const StageFrameState frame = SceneryBenchFrame(1900, 700);
  SceneryDrawFrame(w, frame);
  for (auto _ : state) {
    SceneryDrawFrame(w, frame);
    benchmark::DoNotOptimize(w.queue.Draws().data());
  }
  state.counters["draws"] = double(w.queue.Draws().size());
  state.counters["impostors"] = double(w.impostors.Count());
}
BENCHMARK(BM_SceneryDrawSteadyCamera)->Unit(benchmark::kMicrosecond);

void BM_SceneryDrawCameraSweep(benchmark::State& state) {
  SceneryDrawBenchWorld& w = SceneryWorld();
  if (!w.ready) {
    state.SkipWithError("no scenery");
    return;
  }
  // 6 units a frame across the objects and back.
  std::uint32_t step = 0;
  for (auto _ : state) {
    const std::uint32_t t = step++ % 400;
    const float x = 1300.0f + 6.0f * float(t < 200 ? t : 400 - t);
    SceneryDrawFrame(w, SceneryBenchFrame(x, 500.0f + float(t % 50)));
    benchmark::DoNotOptimize(w.queue.Draws().data());
  }
  state.counters["draws"] = double(w.queue.Draws().size());
}
BENCHMARK(BM_SceneryDrawCameraSweep)->Unit(benchmark::kMicrosecond);

// The baseline: the squared distance of every object from the eye, nothing else.
void BM_SceneryEyeDistancesOnly(benchmark::State& state) {
  SceneryDrawBenchWorld& w = SceneryWorld();
  if (!w.ready) {
    state.SkipWithError("no scenery");
    return;
  }
  const Vector4 eye{1900, 50, 700, 1};
  for (auto _ : state) {
    float nearest = 1e30f;
    for (std::uint32_t index : w.indices) {
      const SceneryEntry* e = w.table->Entry(index);
      const float dx = e->x - eye.x;
      const float dy = e->y - eye.y;
      const float dz = e->z - eye.z;
      nearest = std::min(nearest, dx * dx + dy * dy + dz * dz);
    }
    benchmark::DoNotOptimize(nearest);
  }
}
BENCHMARK(BM_SceneryEyeDistancesOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
