// Fuzz target: a scenery placement file (719 for the strategy map, one per battle field)
// placed into the map's scenery pool. The input's first byte chooses the stage's mode (bit 0:
// a field battle), the rest is the file. The pool, its stage (a flat terrain of 8 x 8 grid
// cells, every cell shown, the scatter mask full, the camera over the middle) and the fixture
// model library are made once; each input is placed, then one frame runs (scatter, visible
// cells, detail, the trees' sway) and both passes are submitted, and every element placed is
// found, looked up near its place and removed.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "fixtures/gfx/device_host.h"
#include "fixtures/map/scenery_model_data.h"
#include "fixtures/map/scenery_placement_writer.h"
#include "fixtures/map/terrain_builder.h"
#include "fuzz/targets/fuzz_device.h"
#include "fuzz/targets/fuzz_target.h"
#include "game/map/render/map_scenery_pool.h"
#include "game/map/render/scenery_model_library.h"
#include "game/map/terrain/terrain_height_field.h"
#include "game/world/map/ground/scenery_placement_file.h"

namespace hzfuzz {
namespace {

constexpr std::uint32_t kSceneryFuzzTerrainCells = 256;
// Words of the strategy map's scatter mask (1,536 x 768 bits).
constexpr std::size_t kSceneryFuzzMaskWords = 1536 * 768 / 32;

class SceneryFuzzStage final : public IMapSceneryStage {
 public:
  const CTerrainHeightField* Terrain() const override { return &terrain; }
  bool IsBattle() const override { return battle; }
  const obgl::CCamera* Camera() const override { return &camera; }
  std::span<const std::uint8_t> FogStates() const override { return fog; }
  std::span<const std::uint32_t> ScatterMask() const override { return mask; }
  CMapSceneryModelLibrary* Library() const override { return library.get(); }
  CStageCastleModelPool* Castles() const override { return nullptr; }
  CRandomStream& Random() override { return random; }

  CTerrainHeightField terrain;
  bool battle = false;
  obgl::CCamera camera;
  std::vector<std::uint8_t> fog = std::vector<std::uint8_t>(64, 0);
  std::vector<std::uint32_t> mask = std::vector<std::uint32_t>(kSceneryFuzzMaskWords, ~0u);
  std::unique_ptr<CMapSceneryModelLibrary> library;
  CRandomStream random{7};
};

// Takes a node of the pool's stack for every entry, as the stage's sink does.
class SceneryFuzzSink final : public IScenerySubmitSink {
 public:
  bool Submit(CStageDrawCoordinator&, CSceneryDrawNodes& nodes, std::uint32_t, const Matrix44&,
              float, std::int32_t, const float*, bool) override {
    obgl::ModelMatrix* matrices = nullptr;
    return nodes.Take(0, matrices) != nullptr;
  }
};

struct SceneryFuzzScene {
  // The terrain reads the builder's vertices.
  fixtures::TerrainBuilder builder{kSceneryFuzzTerrainCells, kSceneryFuzzTerrainCells};
  SceneryFuzzStage stage;
  SceneryFuzzSink sink;
  CMapSceneryPool pool;
};

SceneryFuzzScene* MakeSceneryFuzzScene() {
  obgl::CDX9GraphicsDevice* device = FuzzDevice();
  if (device == nullptr) return nullptr;
  auto* scene = new SceneryFuzzScene;
  scene->stage.terrain.Init(scene->builder.Desc());
  scene->stage.camera.Setup({320.0f, 400.0f, 100.0f, 1.0f}, {320.0f, 0.0f, 320.0f, 1.0f},
                            {0.0f, 1.0f, 0.0f, 0.0f}, 0.0f, 1.0471976f, 0.5f, 3000.0f, 1.0f, 0.0f);
  static const std::map<std::uint32_t, std::vector<std::uint8_t>> models =
      fixtures::SceneryModelEntries();
  SceneryModelSources sources;
  sources.device = device;
  sources.allocator = &FuzzHeap();
  sources.loadFile = [](std::uint32_t id, std::vector<std::uint8_t>& data) {
    const auto found = models.find(id);
    if (found == models.end()) return false;
    data = found->second;
    return true;
  };
  scene->stage.library = std::make_unique<CMapSceneryModelLibrary>(sources);
  scene->stage.library->Load(0);
  scene->pool.Initialize(&scene->stage);
  scene->pool.SetSubmitSink(&scene->sink);
  return scene;
}

// Made once and kept for the life of the process, as the stage keeps its pool.
SceneryFuzzScene* SceneryFuzz() {
  static SceneryFuzzScene* scene = MakeSceneryFuzzScene();
  return scene;
}

FuzzBytes SceneryInput(bool battle, const std::vector<SMapSceneryRecord>& records) {
  FuzzBytes bytes = {static_cast<std::uint8_t>(battle ? 1 : 0)};
  const std::vector<std::uint8_t> file = WriteSceneryPlacementFile(records);
  bytes.insert(bytes.end(), file.begin(), file.end());
  return bytes;
}

}  // namespace

bool RunMapSceneryInput(std::span<const uint8_t> input) {
  SceneryFuzzScene* scene = SceneryFuzz();
  if (scene == nullptr || input.empty()) return false;
  scene->stage.battle = (input[0] & 1) != 0;
  CMapSceneryPool& pool = scene->pool;
  std::vector<std::int32_t> placed;
  const bool whole = pool.PlaceList(input.subspan(1), &placed);
  pool.Update();
  pool.Submit(nullptr, false);
  pool.Submit(&pool.Queue(), true);
  std::vector<std::int32_t> inUse;
  pool.FindByKind(inUse, kMapSceneryFree);
  for (const std::int32_t index : placed) {
    if (index < 0 || std::uint32_t(index) >= kMapSceneryCapacity) std::abort();
    const CMapScenery& element = pool.Element(std::uint32_t(index));
    if (element.InUse())
      pool.FindNearest(element.position.x, element.position.z, element.kind, 50.0f);
  }
  for (const std::int32_t index : inUse) pool.Remove(std::uint32_t(index));
  pool.Reset();
  return whole;
}

// The strategy map's test file and a battle ground's, as the fixtures write them.
std::vector<FuzzBytes> MapScenerySeeds() {
  return {SceneryInput(false, fixtures::StrategySceneryRecords()),
          SceneryInput(true, fixtures::BattleSceneryRecords(0))};
}

}  // namespace hzfuzz
