// The map geometry's share of a frame on the campaign-size terrain: the corners and the
// visibility test of every block of the main (1,152 blocks) and the second terrain (216),
// the camera's detail fade, and the road polylines meeting ten base rectangles of a
// 10,000-polyline road layer; beside a plain loop that only transforms the same corners.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/bench_fixture.h"
#include "engine/scene/camera.h"
#include "fixtures/map/layer_file_writer.h"
#include "fixtures/map/terrain_builder.h"
#include "game/map/geometry/clip_tests.h"
#include "game/map/geometry/layer_polyline_queries.h"
#include "game/map/terrain/terrain_height_field.h"

namespace {

struct FrameScene {
  fixtures::TerrainBuilder mainBuilder = fixtures::TerrainBuilder::CampaignSize();
  // 576 / 32 by 384 / 32 gives 18 x 12 = 216 blocks. The builders are members so that whatever
  // their descriptions refer to lives as long as the terrains.
  fixtures::TerrainBuilder secondBuilder = fixtures::TerrainBuilder(576, 384, 32).Hills(10, 40);
  CTerrainHeightField mainTerrain;
  CTerrainHeightField secondTerrain;
  CMapLayerData roads;
  obgl::CCamera camera;
  std::vector<Rect2> baseRects;

  FrameScene() {
    mainTerrain.Init(mainBuilder.Desc());
    secondTerrain.Init(secondBuilder.Desc());
    const std::vector<std::uint8_t> file = fixtures::GridRoadLayerFile(10000, 8);
    roads.Init({10000, 5000});
    roads.LoadFromMemory(file.data(), static_cast<std::uint32_t>(file.size()));
    // The eye is 400 above and 300 behind the target, so the view distance is 500.
    camera.Setup({1920, 400, 660, 1}, {1920, 0, 960, 1}, {0, 1, 0, 0}, 0.0f, 0.7853982f, 1.0f,
                 5000.0f, 16.0f / 9.0f, 0.0f);
    // Ten squares of side 60 run diagonally across the layer, from {300, 150} to {6600, 3300}. The
    // last one ends at {6660, 3360}, still inside the 10,000 x 5,000 given to the roads.
    for (int i = 0; i < 10; ++i) {
      const float x = 300.0f + static_cast<float>(i) * 700.0f;
      const float y = 150.0f + static_cast<float>(i) * 350.0f;
      baseRects.push_back({x, y, x + 60.0f, y + 60.0f});
    }
  }
};

// Both benchmarks fetch the scene before their timed loops, so building the terrains and loading
// the roads stays out of the measurement.
FrameScene& Scene() { return hzbench::Fixture<FrameScene>(); }

BoxCorners BlockCorners(const CTerrainHeightField& field, std::int32_t bx, std::int32_t bz) {
  // The field writes eight corners of four floats. The loop below is bounded by the size of
  // BoxCorners, which must not exceed eight.
  float raw[8][4];
  field.GetBlockCorners(bx, bz, raw);
  BoxCorners corners;
  for (std::size_t i = 0; i < corners.size(); ++i)
    corners[i] = {raw[i][0], raw[i][1], raw[i][2], raw[i][3]};
  return corners;
}

// Calls f(corners) for every block of both terrains.
template <class F>
void ForEachBlock(const FrameScene& scene, F&& f) {
  // Walks the fields by pointer, so neither terrain is copied. One pass makes 1,152 + 216 = 1,368
  // calls, or 10,944 corners.
  for (const CTerrainHeightField* field : {&scene.mainTerrain, &scene.secondTerrain}) {
    const auto blocksX = static_cast<std::int32_t>(field->GetBlocksX());
    const auto blocksZ = static_cast<std::int32_t>(field->GetBlocksZ());
    for (std::int32_t bz = 0; bz < blocksZ; ++bz)
      for (std::int32_t bx = 0; bx < blocksX; ++bx) f(BlockCorners(*field, bx, bz));
  }
}

// The baseline fetches the corners through the same ForEachBlock as the full benchmark, so the
// difference between them leaves out the cost of reading the height field.
void BM_TransformBlockCornersOnly(benchmark::State& state) {
  const FrameScene& scene = Scene();
  const Matrix44& m = scene.camera.viewProjectionMatrix;
  for (auto _ : state) {
    float sum = 0;
    ForEachBlock(scene, [&](const BoxCorners& corners) {
      // Summing w gives every transform a use; without it the compiler could drop the work being
      // timed.
      for (const Vec4& c : corners) sum += TransformPoint(c, m).w;
    });
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_TransformBlockCornersOnly)->Unit(benchmark::kMicrosecond);

void BM_MapGeometryOfAFrame(benchmark::State& state) {
  const FrameScene& scene = Scene();
  const Matrix44& m = scene.camera.viewProjectionMatrix;
  // Kept outside the loop so that the vector's storage can be reused from one rectangle and frame
  // to the next.
  std::vector<std::uint32_t> selected;
  std::size_t visible = 0;
  std::size_t roadsNearBases = 0;
  for (auto _ : state) {
    // Both totals restart in each iteration, so the counters report one frame however many
    // iterations run.
    visible = 0;
    ForEachBlock(scene, [&](const BoxCorners& corners) { visible += BoxMayBeVisible(corners, m); });
    benchmark::DoNotOptimize(CTerrainHeightField::CameraDetailFade(scene.camera));
    roadsNearBases = 0;
    for (const Rect2& rect : scene.baseRects) {
      CollectPolylinesInRect(scene.roads, &selected, rect);
      // Sizes are added per rectangle, so a polyline that meets two of them counts twice.
      roadsNearBases += selected.size();
    }
    benchmark::DoNotOptimize(visible);
  }
  state.counters["visible_blocks"] = static_cast<double>(visible);
  state.counters["roads_near_bases"] = static_cast<double>(roadsNearBases);
}
BENCHMARK(BM_MapGeometryOfAFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
