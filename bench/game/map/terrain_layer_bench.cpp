// The terrain and layer build steps on the campaign-size terrain: ComputeBlockBounds of the
// whole grid beside a pass that only reads the vertex bytes, the tile rebuild of the grid and
// of one block, MarkDistrictCells over the map and over one base's town, and the load of a
// 10,000-polyline road layer beside a memcpy of its bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/support/bench_fixture.h"
#include "fixtures/map/layer_file_writer.h"
#include "fixtures/map/terrain_builder.h"
#include "fixtures/world/map/district_outlines.h"
#include "fixtures/world/test_world.h"
#include "game/map/geometry/geometry_2d.h"
#include "game/map/geometry/map_scales.h"
#include "game/map/layers/map_layer_data.h"
#include "game/map/terrain/base_display_rect.h"
#include "game/map/terrain/terrain_height_field.h"
#include "game/world/bases/kyoten.h"

namespace {

// Times terrain rebuild passes and a road layer load, with plain read and copy loops to compare
// them against. The terrain passes run in place on the field that Terrain() returns, so its
// construction is not part of what they measure. The district marking runs also need Towns(),
// whose constructor registers the callback that turns a base's district outlines into a rectangle.
// Both road runs take their input from RoadFile().
struct CampaignTerrain {
  // Declared before the field, so it is built first and destroyed last; Init in the constructor
  // body reads its description.
  fixtures::TerrainBuilder builder = fixtures::TerrainBuilder::CampaignSize();
  CTerrainHeightField field;
  CampaignTerrain() { field.Init(builder.Desc()); }
};

CampaignTerrain& Terrain() { return hzbench::Fixture<CampaignTerrain>(); }

void BM_ReadVertexBytes(benchmark::State& state) {
  const std::vector<TerrainVertex>& vertices = Terrain().builder.Vertices();
  for (auto _ : state) {
    std::uint32_t sum = 0;
    // Both fields go into the sum, and DoNotOptimize then keeps the compiler from dropping the
    // reads.
    for (const TerrainVertex& v : vertices) sum += v.height + v.waterCover;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_ReadVertexBytes)->Unit(benchmark::kMillisecond);

void BM_ComputeBlockBounds(benchmark::State& state) {
  for (auto _ : state) Terrain().field.ComputeBlockBounds();
}
BENCHMARK(BM_ComputeBlockBounds)->Unit(benchmark::kMillisecond);

void BM_RebuildTiles(benchmark::State& state) {
  for (auto _ : state) Terrain().field.RebuildTiles();
}
BENCHMARK(BM_RebuildTiles)->Unit(benchmark::kMillisecond);

void BM_RebuildBlockTiles(benchmark::State& state) {
  for (auto _ : state) Terrain().field.RebuildBlockTiles(20, 12);
}
BENCHMARK(BM_RebuildBlockTiles)->Unit(benchmark::kMicrosecond);

// Forty towns spread over the map, each answering the box of its district outlines.
struct TownWorld {
  fixtures::TestWorld world;
  std::vector<CKyoten*> bases;
  TownWorld() {
    for (std::int32_t i = 0; i < 40; ++i) {
      CKyoten* base = world.PlaceKyoten(i + 1, nullptr);
      // Eight towns a row, five rows: i = 9 is column 1, row 1, so its centre is (130000, 110000).
      const MapPoint centre{40000 + (i % 8) * 90000, 40000 + (i / 8) * 70000};
      fixtures::OutlineDistricts(*base, centre, 6000, std::uint32_t(i));
      bases.push_back(base);
    }
    // The lambda captures nothing, so it holds no reference to this object.
    SetBaseDisplayRectQuery([](const CKyoten& base, Rect2* out) {
      // Starts inverted so that the first point sets all four sides; a base without outline points
      // returns it unchanged, still with true.
      Rect2 box{1e30f, 1e30f, -1e30f, -1e30f};
      for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
        const CKukaku& district = base.District(d);
        // The second bound keeps k inside the outline array even if outlineCount is larger.
        for (std::int32_t k = 0; k < district.outlineCount && k < CKukaku::kOutlinePoints; ++k) {
          const Vec2 p = MapPointToWorldXZ(CPoint(district.outline[k].x, district.outline[k].y));
          box = Rect2{std::min(box.x0, p.x), std::min(box.y0, p.y), std::max(box.x1, p.x),
                      std::max(box.y1, p.y)};
        }
      }
      *out = box;
      return true;
    });
  }
};

TownWorld& Towns() { return hzbench::Fixture<TownWorld>(); }

void BM_MarkDistrictCellsWholeMap(benchmark::State& state) {
  // Called only for its effect: the towns and the rectangle callback must exist before the marking
  // starts.
  Towns();
  // 3840 by 1920 world units.
  const Rect2 map{0, 0, 1536 * 2.5f, 768 * 2.5f};
  for (auto _ : state) Terrain().field.MarkDistrictCells(map);
}
BENCHMARK(BM_MarkDistrictCellsWholeMap)->Unit(benchmark::kMillisecond);

void BM_MarkDistrictCellsOneBase(benchmark::State& state) {
  Rect2 town;
  // Evaluating the argument calls Towns() first, so the callback is registered before the query
  // runs. The rectangle is fetched once, outside the timed loop.
  GetBaseDisplayRect(*Towns().bases[9], &town);
  for (auto _ : state) Terrain().field.MarkDistrictCells(town);
}
BENCHMARK(BM_MarkDistrictCellsOneBase)->Unit(benchmark::kMicrosecond);

const std::vector<std::uint8_t>& RoadFile() {
  // Built on the first call and kept, so later calls only return the reference.
  static const auto bytes = fixtures::GridRoadLayerFile(10000, 8);
  return bytes;
}

void BM_CopyRoadLayerBytes(benchmark::State& state) {
  std::vector<std::uint8_t> copy(RoadFile().size());
  for (auto _ : state) {
    std::memcpy(copy.data(), RoadFile().data(), copy.size());
    // Makes the copied bytes count as observed, so the memcpy can't be removed.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyRoadLayerBytes)->Unit(benchmark::kMillisecond);

void BM_LoadRoadLayer(benchmark::State& state) {
  CMapLayerData layer;
  layer.Init({10000, 5000});
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        layer.LoadFromMemory(RoadFile().data(), std::uint32_t(RoadFile().size())));
  }
  // Runs once after the loop, so iterations load into the same layer with no Release between them.
  layer.Release();
}
BENCHMARK(BM_LoadRoadLayer)->Unit(benchmark::kMillisecond);

}  // namespace
