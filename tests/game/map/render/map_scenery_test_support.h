// What the scenery pool's tests share: a stage double whose terrain, mode, camera, fog
// states, scatter mask, library and castles a test sets; a sink that records every submitted
// entry; and a test base with a flat terrain of 256 x 256 cells (8 x 8 grid cells of 80), the
// fixture model library on the recording device and an initialised pool over both.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "fixtures/map/scenery_model_data.h"
#include "fixtures/map/scenery_placement_writer.h"
#include "fixtures/map/terrain_builder.h"
#include "game/map/render/map_scenery_pool.h"
#include "game/map/render/scenery_model_library.h"
#include "game/map/stage/models/stage_castle_model.h"
#include "game/map/terrain/terrain_height_field.h"
#include "tests/engine/model/model_test_support.h"

namespace map_scenery_test {

class MapSceneryStageDouble final : public IMapSceneryStage {
 public:
  const CTerrainHeightField* Terrain() const override { return terrain; }
  bool IsBattle() const override { return battle; }
  const obgl::CCamera* Camera() const override { return camera; }
  std::span<const std::uint8_t> FogStates() const override { return fog; }
  std::span<const std::uint32_t> ScatterMask() const override { return mask; }
  CMapSceneryModelLibrary* Library() const override { return library; }
  CStageCastleModelPool* Castles() const override { return castles; }
  CRandomStream& Random() override { return random; }

  const CTerrainHeightField* terrain = nullptr;
  bool battle = false;
  const obgl::CCamera* camera = nullptr;
  std::vector<std::uint8_t> fog;
  std::vector<std::uint32_t> mask;
  CMapSceneryModelLibrary* library = nullptr;
  CStageCastleModelPool* castles = nullptr;
  CRandomStream random{7};
};

struct MapScenerySubmitted {
  const CStageDrawCoordinator* queue = nullptr;
  std::uint32_t slot = 0;
  const Matrix44* world = nullptr;
  float depth = 0.0f;
  std::int32_t variant = 0;
  bool tinted = false;
  std::array<float, 4> tint{};
  bool shadow = false;
};

// Keeps what it is handed; reserved so that recording allocates nothing.
class MapSceneryRecordingSink final : public IScenerySubmitSink {
 public:
  MapSceneryRecordingSink() { entries.reserve(2 * kMapSceneryCapacity); }
  void Submit(CStageDrawCoordinator& queue, S_STAGE_DRAW_ENTRY&, std::uint32_t slot,
              const Matrix44& world, float depth, std::int32_t variant, const float* tint,
              bool shadow) override {
    MapScenerySubmitted e;
    e.queue = &queue;
    e.slot = slot;
    e.world = &world;
    e.depth = depth;
    e.variant = variant;
    e.tinted = tint != nullptr;
    if (tint != nullptr) e.tint = {tint[0], tint[1], tint[2], tint[3]};
    e.shadow = shadow;
    entries.push_back(e);
  }
  std::vector<MapScenerySubmitted> entries;
};

inline constexpr std::uint32_t kTestTerrainCells = 256;
// World units along either axis of a grid cell (32 terrain cells of 2.5).
inline constexpr float kTestGridCell = 80.0f;
inline constexpr std::uint32_t kTestGridCells = 8;
// Words of the strategy map's scatter mask (1,536 x 768 bits).
inline constexpr std::size_t kScatterMaskWords = 1536 * 768 / 32;

// A camera at `eye` looking at `target` (up +y unless it looks straight down), a 60 degree
// field of view, square, near 0.5 and far 3,000.
inline obgl::CCamera LookingCamera(const Vector4& eye, const Vector4& target) {
  obgl::CCamera camera;
  const bool down = eye.x == target.x && eye.z == target.z;
  camera.Setup(eye, target,
               down ? Vector4{0.0f, 0.0f, 1.0f, 0.0f} : Vector4{0.0f, 1.0f, 0.0f, 0.0f}, 0.0f,
               1.0471976f, 0.5f, 3000.0f, 1.0f, 0.0f);
  return camera;
}

class MapSceneryPoolTest : public obgl::testing::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    files_ = fixtures::SceneryModelEntries();
    builder_ = std::make_unique<fixtures::TerrainBuilder>(kTestTerrainCells, kTestTerrainCells);
  }
  void TearDown() override {
    pool_.reset();
    castles_.reset();
    library_.reset();
    terrain_.reset();
    builder_.reset();
    ModelTest::TearDown();
  }

  // The terrain from the builder as it stands (a test shapes it first).
  CTerrainHeightField& Terrain() {
    if (!terrain_) {
      terrain_ = std::make_unique<CTerrainHeightField>();
      terrain_->Init(builder_->Desc());
      stage_.terrain = terrain_.get();
    }
    return *terrain_;
  }
  CMapSceneryModelLibrary& Library() {
    if (!library_) {
      SceneryModelSources sources;
      sources.device = device_;
      sources.allocator = &heap_;
      sources.loadFile = [this](std::uint32_t id, std::vector<std::uint8_t>& data) {
        const auto found = files_.find(id);
        if (found == files_.end()) return false;
        data = found->second;
        return true;
      };
      library_ = std::make_unique<CMapSceneryModelLibrary>(sources);
      library_->Load(0);
      stage_.library = library_.get();
    }
    return *library_;
  }
  CStageCastleModelPool& Castles() {
    if (!castles_) {
      castles_ = std::make_unique<CStageCastleModelPool>();
      castles_->SetLibrary(&Library());
      stage_.castles = castles_.get();
    }
    return *castles_;
  }
  // The pool initialised over the stage with the terrain and the library, every grid cell
  // shown.
  CMapSceneryPool& Pool() {
    if (!pool_) {
      Terrain();
      Library();
      stage_.fog.assign(std::size_t(kTestGridCells) * kTestGridCells, 0);
      pool_ = std::make_unique<CMapSceneryPool>();
      pool_->Initialize(&stage_);
      pool_->SetSubmitSink(&sink_);
    }
    return *pool_;
  }
  std::vector<std::int32_t> Place(const std::vector<SMapSceneryRecord>& records) {
    std::vector<std::int32_t> indices;
    Pool().PlaceList(WriteSceneryPlacementFile(records), &indices);
    return indices;
  }
  std::vector<std::int32_t> InUse() const {
    std::vector<std::int32_t> indices;
    pool_->FindByKind(indices, kMapSceneryFree);
    return indices;
  }
  void SetCamera(const Vector4& eye, const Vector4& target) {
    camera_ = LookingCamera(eye, target);
    stage_.camera = &camera_;
  }

  std::map<std::uint32_t, std::vector<std::uint8_t>> files_;
  std::unique_ptr<fixtures::TerrainBuilder> builder_;
  std::unique_ptr<CTerrainHeightField> terrain_;
  std::unique_ptr<CMapSceneryModelLibrary> library_;
  std::unique_ptr<CStageCastleModelPool> castles_;
  std::unique_ptr<CMapSceneryPool> pool_;
  MapSceneryStageDouble stage_;
  MapSceneryRecordingSink sink_;
  obgl::CCamera camera_;
};

}  // namespace map_scenery_test
