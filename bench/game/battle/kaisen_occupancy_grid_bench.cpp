// The occupancy grid's unit queries over a full field (18 units, 1,728 sub-units in 96-block
// formations, 9 units a side facing each other) beside a scan of every sub-unit of the side
// that answers the same question from the sub-units' positions.
#include "bench/support/bench_fixture.h"
#include "game/battle/kaisen_occupancy_grid.h"

#include "engine/core/memory_allocator.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using battle_math::IntVec;

constexpr std::int32_t kGridBenchUnits = 18;
constexpr std::int32_t kGridBenchBlocksPerUnit = 96;
constexpr std::int32_t kGridBenchRadius = 4 * 1024;

struct GridBenchSubUnit : KaisenGridOccupant {
  IntVec position;
};

// The field: side 0's units in a line across the field's lower half, side 1's facing them;
// each unit's blocks in 12 ranks of 8 around its centre, 300 units apart.
struct GridBenchField {
  GridBenchField() : block(new std::uint8_t[kArea]) {
    allocator.Initialize(block.get(), kArea, 4, 4, 16);
    grid.Init(&allocator);
    for (std::int32_t u = 0; u < kGridBenchUnits; ++u) {
      const std::int32_t side = u < 9 ? 0 : 1;
      units[u] = {0, side, u};
      centres[u] = {(10 + 10 * (u % 9)) * 1024, (side == 0 ? 40 : 60) * 1024};
      for (std::int32_t b = 0; b < kGridBenchBlocksPerUnit; ++b) {
        GridBenchSubUnit s{};
        s.gridUnit = &units[u];
        s.position = {centres[u].x + (b % 8 - 4) * 300, centres[u].y + (b / 8 - 6) * 300};
        subUnits.push_back(s);
      }
    }
    for (GridBenchSubUnit& s : subUnits) grid.MoveTo(&s, CKaisenOccupancyGrid::CellOf(s.position));
  }
  ~GridBenchField() { grid.Release(); }

  static constexpr std::size_t kArea = 1 << 20;
  std::unique_ptr<std::uint8_t[]> block;
  obgl::CMemoryAllocator allocator;
  CKaisenOccupancyGrid grid;
  std::array<KaisenGridUnit, kGridBenchUnits> units{};
  std::array<IntVec, kGridBenchUnits> centres{};
  std::vector<GridBenchSubUnit> subUnits;
};

GridBenchField& Field() { return hzbench::Fixture<GridBenchField>(); }

std::int32_t GridBenchCell(std::int32_t v) { return v < 0 ? 0 : (v / 1024 > 107 ? 107 : v / 1024); }

// Every unit asks for the enemies in the square around it.
void BM_UnitMaskAround(benchmark::State& state) {
  GridBenchField& f = Field();
  for (auto _ : state) {
    for (std::int32_t u = 0; u < kGridBenchUnits; ++u) {
      std::uint32_t mask = 0;
      f.grid.UnitMaskAround(&mask, f.centres[u], kGridBenchRadius, 1 - f.units[u].side);
      benchmark::DoNotOptimize(mask);
    }
  }
}
BENCHMARK(BM_UnitMaskAround);

void BM_UnitMaskAroundByScan(benchmark::State& state) {
  GridBenchField& f = Field();
  for (auto _ : state) {
    for (std::int32_t u = 0; u < kGridBenchUnits; ++u) {
      const std::int32_t side = 1 - f.units[u].side;
      const std::int32_t c = GridBenchCell(f.centres[u].x), r = GridBenchCell(f.centres[u].y);
      const std::int32_t n = GridBenchCell(f.centres[u].x + kGridBenchRadius) - c;
      std::uint32_t mask = 0;
      for (const GridBenchSubUnit& s : f.subUnits) {
        if (s.gridUnit->side != side) continue;
        const std::int32_t dc = GridBenchCell(s.position.x) - c;
        const std::int32_t dr = GridBenchCell(s.position.y) - r;
        if (dc > -n && dc < n && dr > -n && dr < n) mask |= 1u << s.gridUnit->index;
      }
      benchmark::DoNotOptimize(mask);
    }
  }
}
BENCHMARK(BM_UnitMaskAroundByScan);

// Every unit looks along the line to the enemy unit facing it.
void BM_UnitMaskOnLine(benchmark::State& state) {
  GridBenchField& f = Field();
  for (auto _ : state) {
    for (std::int32_t u = 0; u < kGridBenchUnits; ++u) {
      std::uint32_t mask = 0;
      f.grid.UnitMaskOnLine(&mask, f.centres[u], f.centres[(u + 9) % 18], 1 - f.units[u].side,
                            false, true, nullptr, nullptr);
      benchmark::DoNotOptimize(mask);
    }
  }
}
BENCHMARK(BM_UnitMaskOnLine);

void BM_UnitMaskOnLineByScan(benchmark::State& state) {
  GridBenchField& f = Field();
  for (auto _ : state) {
    for (std::int32_t u = 0; u < kGridBenchUnits; ++u) {
      const std::int32_t side = 1 - f.units[u].side;
      const IntVec a = f.centres[u];
      const IntVec b = f.centres[(u + 9) % 18];
      const std::int64_t dx = b.x - a.x, dy = b.y - a.y;
      const std::int64_t length2 = dx * dx + dy * dy;
      std::uint32_t mask = 0;
      // A sub-unit within half a cell of the segment.
      for (const GridBenchSubUnit& s : f.subUnits) {
        if (s.gridUnit->side != side) continue;
        const std::int64_t px = s.position.x - a.x, py = s.position.y - a.y;
        const std::int64_t along = px * dx + py * dy;
        if (along < 0 || along > length2) continue;
        const std::int64_t across = px * dy - py * dx;
        if (across * across < length2 * 512 * 512) mask |= 1u << s.gridUnit->index;
      }
      benchmark::DoNotOptimize(mask);
    }
  }
}
BENCHMARK(BM_UnitMaskOnLineByScan);

}  // namespace
