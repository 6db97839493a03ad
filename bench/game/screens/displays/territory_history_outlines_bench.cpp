// The history screen's outline build for one record (its budget: 5 ms): 76 provinces on a
// 10 x 8 grid, every common border a polyline of 24 points, the player's clan holding 38 of
// them, 30 of which it held at the previous record.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "fixtures/world/map/border_file.h"
#include "fixtures/world/test_world.h"
#include "game/screens/displays/territory_history_outlines.h"

namespace {

constexpr int32_t kOutlineBenchColumns = 10;
constexpr int32_t kOutlineBenchSide = 400;
constexpr int32_t kOutlineBenchPoints = 24;

std::vector<fixtures::BorderFilePoint> OutlineBenchEdge(int32_t x0, int32_t y0, int32_t x1,
                                                        int32_t y1) {
  std::vector<fixtures::BorderFilePoint> line;
  for (int32_t k = 0; k < kOutlineBenchPoints; ++k)
    line.push_back({x0 + (x1 - x0) * k / (kOutlineBenchPoints - 1),
                    y0 + (y1 - y0) * k / (kOutlineBenchPoints - 1), k});
  return line;
}

// Province p at column p % 10, row p / 10; an edge with no province beyond borders the outside.
std::vector<uint8_t> OutlineBenchBorders() {
  fixtures::BorderFileBuilder file;
  const auto province = [](int32_t column, int32_t row) {
    const int32_t p = row * kOutlineBenchColumns + column;
    return column < 0 || column >= kOutlineBenchColumns || row < 0 || p >= kBorderProvinceCount
               ? kBorderOutside
               : p;
  };
  for (int32_t p = 0; p < kBorderProvinceCount; ++p) {
    const int32_t c = p % kOutlineBenchColumns;
    const int32_t r = p / kOutlineBenchColumns;
    const int32_t x = c * kOutlineBenchSide;
    const int32_t y = r * kOutlineBenchSide;
    const int32_t s = kOutlineBenchSide;
    // Each common edge once (from the lower number), each outside edge with the province.
    struct Side {
      int32_t other, x0, y0, x1, y1;
    };
    const Side sides[4] = {{province(c, r - 1), x, y, x + s, y},
                           {province(c + 1, r), x + s, y, x + s, y + s},
                           {province(c, r + 1), x + s, y + s, x, y + s},
                           {province(c - 1, r), x, y + s, x, y}};
    for (const Side& side : sides) {
      if (side.other != kBorderOutside && side.other < p) continue;
      file.Entry(p, side.other).Line(OutlineBenchEdge(side.x0, side.y0, side.x1, side.y1));
    }
  }
  return file.Bytes();
}

void BM_TerritoryHistoryOutlineBuild(benchmark::State& state) {
  const std::vector<uint8_t> bytes = OutlineBenchBorders();
  CBorderData borders;
  if (!borders.Load(bytes)) {
    state.SkipWithError("the border file did not load");
    return;
  }
  fixtures::TestWorld world;
  CSeiryoku* player = &world.Seiryoku(1);
  std::vector<CSeiryoku*> owners(kBorderProvinceCount, nullptr);
  for (int32_t p = 0; p < 38; ++p) owners[std::size_t(p)] = player;
  std::vector<int32_t> held;
  for (int32_t p = 0; p < 30; ++p) held.push_back(p);
  size_t rings = 0;
  for (auto _ : state) {
    HistoryProvinceLists lists{{}, held};
    const HistoryOutlines outlines = BuildHistoryOutlines(borders, owners, player, lists, false);
    rings = outlines.rings.size();
    benchmark::DoNotOptimize(outlines.rings.data());
  }
  state.counters["rings"] = double(rings);
}
BENCHMARK(BM_TerritoryHistoryOutlineBuild)->Unit(benchmark::kMillisecond);

}  // namespace
