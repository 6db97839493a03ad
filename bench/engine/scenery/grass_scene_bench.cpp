// The grass scene over 128 x 128 cells of 100 units on the recording device: a cull for each
// of 100 seeded cameras (goal at most 0.5 ms) beside a brute-force test of every cell's box
// against the six planes, and the build of a full block of 1,024 instances (goal at most
// 0.3 ms) beside a plain copy of its 256 KiB of vertices.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "bench/support/bench_fixture.h"
#include "engine/scene/camera.h"
#include "engine/scenery/grass/grass_scene.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/gfx/grass_field_builder.h"

namespace {

using namespace obgl::grass;

// Times the two costly steps of the grass scene, finding visible cells and building a block's
// vertices, each against a simple baseline. The cull and the brute-force test both walk the same
// list of seeded cameras over a planted field, setting the camera inside the timed loop, so that
// cost is on both sides. The block build uses a separate one-cell scene whose single block is
// released and rebuilt in each iteration, and its baseline is a memcpy of as many bytes as a full
// block holds.
struct GrassBenchField {
  fixtures::RecordingDeviceHost host;
  CScene* scene = nullptr;
  std::vector<obgl::S_CAMERA> cameras;

  GrassBenchField() {
    S_GRASS_SCENE_PARAMETERS p;
    // 12,800 over 128 columns gives 100 a cell, the cell size that BruteForceVisible and the
    // camera positions below also assume.
    p.countX = p.countZ = 128 * 100;
    p.unit = 0.01f;
    p.rows = p.columns = 128;
    p.maximumBlocks = 160;
    p.maximumDistance = 3000.0f;
    p.vertexBudget = 8388608;
    scene = CScene::Create(host.Device(), &host.Heap(), p, 1024);
    scene->SetKeepNearest(true);
    scene->SetHeightCallback(fixtures::GrassTerrainHeight, nullptr);
    uint8_t ids[3];
    for (uint8_t& id : ids) {
      id = static_cast<uint8_t>(CGrassResource::Create(*scene, 2, 2));
      scene->Resource(id)->AddElement({0, 0, 2, 1, 3, 2, 4, 1, 1});
    }
    std::vector<uint8_t> cells = fixtures::GrassCellMap();
    // Turns the map's kinds into resource ids: 0 stays empty and 2 becomes ids[1]. The map may
    // hold nothing above 3, as ids has three entries.
    for (uint8_t& c : cells) c = c == 0 ? 0 : ids[c - 1];
    scene->LoadCells(cells.data());
    std::mt19937 random(20270101);
    std::uniform_real_distribution<float> across(0.0f, 12800.0f), height(300.0f, 900.0f),
        reach(-900.0f, 900.0f);
    for (int k = 0; k < 100; ++k) {
      // Values in braces are drawn from left to right, so the fixed seed gives the same cameras in
      // each run; reordering the draws would change them all.
      const Vector4 eye{across(random), height(random), across(random), 1};
      // The target lies at height 0, at least 300 below the eye, so the view direction is never
      // zero and points downward.
      const Vector4 target{eye.x + reach(random), 0, eye.z + reach(random) + 1, 1};
      obgl::CCamera camera;
      camera.Setup(eye, target, Vector4{0, 1, 0, 0}, 0.0f, 0.9f, 1.0f, 2000.0f, 1.0f, 0.0f);
      cameras.push_back(camera);
    }
  }
};

GrassBenchField& TheGrassBenchField() { return hzbench::Fixture<GrassBenchField>(); }

// Every cell with grass against the six planes, all eight corners of its box.
uint32_t BruteForceVisible(const CScene& scene, const obgl::S_VIEW_FRUSTUM& frustum) {
  uint32_t visible = 0;
  for (uint32_t row = 0; row < scene.Rows(); ++row) {
    for (uint32_t column = 0; column < scene.Columns(); ++column) {
      const CGrassResource* resource = scene.Resource(scene.CellValue(row, column));
      if (resource == nullptr) continue;
      const float low = scene.CellHeight(row, column) * 100.0f;
      const float lo[3] = {column * 100.0f, low, row * 100.0f};
      // The cell at row 2, column 3 spans x 300 to 400 and z 200 to 300; its top is the ground
      // height plus the tallest grass of its resource.
      const float hi[3] = {lo[0] + 100.0f, low + resource->MaximumHeight(), lo[2] + 100.0f};
      bool outside = false;
      for (const Vector4& p : frustum.planes) {
        // A plane rejects the box when all eight corners give zero or more, so the inner side is
        // negative. A box that straddles planes near a frustum corner can be outside and still
        // count as visible.
        bool allOut = true;
        for (int corner = 0; corner < 8 && allOut; ++corner) {
          // The bits of corner pick the low or high side per axis: 5 is binary 101, so high x, low
          // y, high z.
          const float x = corner & 1 ? hi[0] : lo[0], y = corner & 2 ? hi[1] : lo[1],
                      z = corner & 4 ? hi[2] : lo[2];
          allOut = p.x * x + p.y * y + p.z * z + p.w >= 0.0f;
        }
        outside = outside || allOut;
      }
      visible += outside ? 0 : 1;
    }
  }
  return visible;
}

void BM_GrassCullOverSeededCameras(benchmark::State& state) {
  GrassBenchField& field = TheGrassBenchField();
  size_t k = 0;
  for (auto _ : state) {
    field.scene->SetCamera(field.cameras[k++ % field.cameras.size()]);
    field.scene->Cull(field.host.Device());
    benchmark::DoNotOptimize(field.scene->BlockCount());
  }
}
BENCHMARK(BM_GrassCullOverSeededCameras)->Unit(benchmark::kMicrosecond);

void BM_GrassBruteForceBoxTest(benchmark::State& state) {
  GrassBenchField& field = TheGrassBenchField();
  size_t k = 0;
  for (auto _ : state) {
    field.scene->SetCamera(field.cameras[k++ % field.cameras.size()]);
    benchmark::DoNotOptimize(BruteForceVisible(*field.scene, field.scene->ViewVolume()));
  }
}
BENCHMARK(BM_GrassBruteForceBoxTest)->Unit(benchmark::kMicrosecond);

struct GrassBenchBlock {
  fixtures::RecordingDeviceHost host;
  CScene* scene = nullptr;
  CBlock* block = nullptr;
  S_GRASS_POOL_RECORD records[1];
  S_GRASS_POOL pool;
  S_GRASS_LOD table[2] = {};

  GrassBenchBlock() {
    S_GRASS_SCENE_PARAMETERS p;
    p.countX = p.countZ = 100;
    p.unit = 0.01f;
    p.rows = p.columns = 1;
    p.maximumBlocks = 1;
    p.maximumDistance = 3000.0f;
    p.vertexBudget = 8388608;
    scene = CScene::Create(host.Device(), &host.Heap(), p, 1024);
    const auto id = static_cast<uint8_t>(CGrassResource::Create(*scene, 2, 2));
    // Two elements of 600 on 10,000 square units: 1,200 asked, the block's 1,024 built.
    scene->Resource(id)->AddElement({0, 0, 2, 1, 3, 2, 600, 1, 1});
    scene->Resource(id)->AddElement({1, 1, 2, 1, 3, 2, 600, 1, 1});
    S_GRASS_BLOCK_DESC desc;
    desc.resource = scene->Resource(id);
    desc.cellWidth = desc.cellDepth = 100.0f;
    desc.seed = 99;
    // The pool points at this object's own records array, and count has to match its length; like
    // the block's description, it relies on the fixture staying in place.
    pool.records = records;
    pool.count = 1;
    pool.budget = 8388608;
    desc.pool = &pool;
    block = CBlock::Create(&host.Heap(), desc);
  }
};

GrassBenchBlock& TheGrassBenchBlock() { return hzbench::Fixture<GrassBenchBlock>(); }

void BM_GrassFullBlockBuild(benchmark::State& state) {
  GrassBenchBlock& b = TheGrassBenchBlock();
  for (auto _ : state) {
    b.block->ReleaseGeometry();
    // The released stream is free again at once: this measures the build, not the aging.
    b.records[0].state = PoolState::Free;
    b.block->BuildVertices(b.host.Device(), fixtures::GrassTerrainHeight, nullptr, b.table, 3000.0f,
                           0.0f, 1024, -1, &b.pool);
    benchmark::DoNotOptimize(b.block->InstanceCount());
  }
  // Shows whether the last build reached 1,024 instances; with fewer, the copy below would no
  // longer be a fair comparison.
  state.counters["instances"] = double(b.block->InstanceCount());
}
BENCHMARK(BM_GrassFullBlockBuild)->Unit(benchmark::kMicrosecond);

void BM_CopyOfAFullGrassBlocksVertices(benchmark::State& state) {
  // At 256 bytes an instance, 1,024 instances come to 262,144 bytes, the 256 KiB of a full block.
  const size_t bytes = size_t{1024} * kInstanceBytes;
  std::vector<std::byte> source(bytes), target(bytes);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), bytes);
    // Exposing the pointer and then clobbering memory makes the copied bytes count as read;
    // otherwise the compiler could drop the memcpy.
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_CopyOfAFullGrassBlocksVertices)->Unit(benchmark::kMicrosecond);

}  // namespace
