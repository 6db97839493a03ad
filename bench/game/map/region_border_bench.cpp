// Region outlines on a border file of 76 provinces in a 10 x 8 grid (the last four cells are
// outside): about 400 polylines of 40 points. One run builds the territory outlines of four
// periods (19, 38, 57 and 76 provinces: their connected groups, then each group's rings),
// beside the plain chaining of the same segments without the gap rule.
#include "game/map/region_border.h"

#include "fixtures/world/map/border_file.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <limits>
#include <map>
#include <utility>
#include <vector>

namespace {

// Ten columns by eight rows make 80 cells; ids run along the rows, so the 76 provinces leave the
// last four cells of the bottom row empty.
constexpr std::int32_t kBenchColumns = 10;
constexpr std::int32_t kBenchRows = 8;
constexpr std::int32_t kBenchSide = 4000;
constexpr std::int32_t kBenchPoints = 40;

using BenchLine = std::vector<fixtures::BorderFilePoint>;

// pieces polylines of 40 points from a to b, each starting where the last ended.
void AddBenchEdge(std::vector<BenchLine>& lines, std::int32_t ax, std::int32_t ay, std::int32_t bx,
                  std::int32_t by, std::int32_t pieces) {
  for (std::int32_t p = 0; p < pieces; ++p) {
    BenchLine line;
    for (std::int32_t k = 0; k < kBenchPoints; ++k) {
      // Position along the whole edge in steps, with n steps in all. A piece advances 39 steps,
      // not 40, so its last point is the next one's first: for three pieces from 0 to 4,000, n is
      // 117, and step 39 gives 1,333 both as the end of piece 0 and as the start of piece 1. The
      // last step equals n and lands exactly on b.
      const std::int64_t t = static_cast<std::int64_t>(p) * (kBenchPoints - 1) + k;
      const std::int64_t n = static_cast<std::int64_t>(pieces) * (kBenchPoints - 1);
      line.push_back({static_cast<std::int32_t>(ax + (bx - ax) * t / n),
                      static_cast<std::int32_t>(ay + (by - ay) * t / n), k});
    }
    lines.push_back(std::move(line));
  }
}

// The column must be checked before the id is formed: column -1 of row 1 would otherwise give 9,
// the far end of row 0. In the bottom row, column 5 is province 75, while column 6 would be 76 and
// counts as outside.
std::int32_t BenchProvinceAt(std::int32_t col, std::int32_t row) {
  if (col < 0 || row < 0 || col >= kBenchColumns || row >= kBenchRows) return kBorderOutside;
  const std::int32_t id = row * kBenchColumns + col;
  return id < kBorderProvinceCount ? id : kBorderOutside;
}

std::vector<std::uint8_t> BenchBorderFile() {
  // Keyed by province and neighbour, so sides with the same pair share an entry: corner province 0
  // has two outside edges and collects six polylines under one key. The ordered map also gives the
  // builder the entries in a fixed order.
  std::map<std::pair<std::int32_t, std::int32_t>, std::vector<BenchLine>> entries;
  for (std::int32_t p = 0; p < kBorderProvinceCount; ++p) {
    const std::int32_t col = p % kBenchColumns;
    const std::int32_t row = p / kBenchColumns;
    const std::int32_t x = col * kBenchSide;
    const std::int32_t y = row * kBenchSide;
    struct Side {
      std::int32_t neighbour, ax, ay, bx, by;
    };
    // The four sides run round the square, each starting at the corner where the one before ended.
    const Side sides[] = {
        {BenchProvinceAt(col, row - 1), x, y, x + kBenchSide, y},
        {BenchProvinceAt(col + 1, row), x + kBenchSide, y, x + kBenchSide, y + kBenchSide},
        {BenchProvinceAt(col, row + 1), x + kBenchSide, y + kBenchSide, x, y + kBenchSide},
        {BenchProvinceAt(col - 1, row), x, y + kBenchSide, x, y},
    };
    for (const Side& s : sides) {
      // Each shared edge once, from the lower province, in two or three polylines; edges to
      // the outside in three.
      if (s.neighbour != kBorderOutside && s.neighbour < p) continue;
      auto& lines = entries[{p, s.neighbour}];
      const bool outside = s.neighbour == kBorderOutside;
      // A right-hand neighbour gives the odd sum 2p + 1, so that edge has two pieces. The
      // neighbour below gives 2p + 10: two pieces for province 0 (10), three for province 1 (12).
      AddBenchEdge(lines, s.ax, s.ay, s.bx, s.by, outside || (p + s.neighbour) % 6 == 0 ? 3 : 2);
    }
  }
  fixtures::BorderFileBuilder builder;
  for (const auto& [pair, lines] : entries) {
    builder.Entry(pair.first, pair.second);
    for (const BenchLine& line : lines) builder.Line(line);
  }
  return builder.Bytes();
}

struct BenchBorders {
  BenchBorders() : bytes(BenchBorderFile()) { data.Load(bytes); }
  std::vector<std::uint8_t> bytes;
  CBorderData data;
};

const BenchBorders& GetBenchBorders() {
  // Built on the first call and then shared read-only; both benchmarks fetch it before their timed
  // loops.
  static const BenchBorders borders;
  return borders;
}

std::vector<std::vector<std::int32_t>> BenchPeriods() {
  std::vector<std::vector<std::int32_t>> periods;
  // Each period is the first ids in ascending order, so it contains the smaller ones: 19 takes row
  // 0 and nine provinces of row 1.
  for (std::int32_t size : {19, 38, 57, 76}) {
    std::vector<std::int32_t> region;
    for (std::int32_t p = 0; p < size; ++p) region.push_back(p);
    periods.push_back(std::move(region));
  }
  return periods;
}

void BM_RegionOutlinesAllPeriods(benchmark::State& state) {
  const CBorderData& data = GetBenchBorders().data;
  const auto periods = BenchPeriods();
  std::size_t polylines = 0;
  for (const BorderEntry& e : data.Entries()) polylines += e.polylines.size();
  for (auto _ : state) {
    std::size_t rings = 0;
    for (const auto& region : periods) {
      for (const auto& group : GroupConnectedProvinces(data, region)) {
        // A fresh list per group, so its allocations are part of the measured time.
        std::vector<OutlineRing> out;
        BuildRegionOutlines(data, group, out, true);
        rings += out.size();
      }
    }
    benchmark::DoNotOptimize(rings);
  }
  state.counters["polylines"] = static_cast<double>(polylines);
}
BENCHMARK(BM_RegionOutlinesAllPeriods)->Unit(benchmark::kMillisecond);

// The baseline: the same outer segments of each period chained nearest end first into one
// point list, without groups, gap rule or repeated-point checks.
void BM_PlainChainingAllPeriods(benchmark::State& state) {
  const CBorderData& data = GetBenchBorders().data;
  const auto periods = BenchPeriods();
  for (auto _ : state) {
    std::size_t points = 0;
    for (const auto& region : periods) {
      std::vector<const CBorderPolyline*> left;
      for (std::int32_t x : region) {
        for (std::int32_t y = 0; y < kBorderProvinceCount; ++y) {
          const bool inside = std::find(region.begin(), region.end(), y) != region.end();
          // An edge between two provinces of the period is not on its outline. The province's own
          // id is let through, since the lookup below uses that turn for its outside entry. As a
          // period is a run of ids from 0, a neighbour left out is always the higher one, which
          // matches how the file stores shared edges: for 18 in the period of 19, 8 is skipped and
          // 19 is looked up.
          if (y != x && inside) continue;
          if (const BorderEntry* e = FindBorderEntry(data, x, y == x ? kBorderOutside : y))
            for (const CBorderPolyline& line : e->polylines) left.push_back(&line);
        }
      }
      std::vector<BorderPoint> chain;
      // Needs at least one segment. Province 0 is in every period and has outside edges, so there
      // is one.
      BorderPoint end = left.front()->GetLastPoint();
      left.erase(left.begin());
      while (!left.empty()) {
        std::size_t best = 0;
        std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
        for (std::size_t i = 0; i < left.size(); ++i) {
          const BorderPoint p = left[i]->GetPoint(0);
          // The squares need 64 bits: across the 40,000 by 32,000 grid the sum reaches
          // 2,624,000,000, beyond a signed 32-bit value.
          const std::int64_t dx = p.x - end.x;
          const std::int64_t dy = p.y - end.y;
          // Only first points are compared and no line is turned round; on equal distances the
          // earlier line stays.
          if (dx * dx + dy * dy < bestDistance) {
            bestDistance = dx * dx + dy * dy;
            best = i;
          }
        }
        for (std::int32_t k = 0; k < left[best]->GetPointCount(); ++k)
          chain.push_back(left[best]->GetPoint(k));
        // Read the new end before the erase, after which the index would name another line.
        end = left[best]->GetLastPoint();
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(best));
      }
      points += chain.size();
    }
    benchmark::DoNotOptimize(points);
  }
}
BENCHMARK(BM_PlainChainingAllPeriods)->Unit(benchmark::kMillisecond);

}  // namespace
