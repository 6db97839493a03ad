// Reading the town layout file of a full map (601 sites, one variant each with 40 cells and 4
// districts) into the layouts, beside a plain copy of the file's bytes.
#include "fixtures/map/town_layout_writer.h"
#include "game/world/bases/town_layout.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr std::int32_t kTownBenchSites = 601;

const std::vector<std::uint8_t>& TownBenchFile() {
  // The file is built on the first call and kept, so both benchmarks work on identical bytes and
  // the returned reference stays valid. Both call this before their loops, which keeps the
  // building untimed.
  static const std::vector<std::uint8_t> file = [] {
    std::vector<fixtures::TownLayoutSiteDesc> sites;
    for (std::int32_t i = 0; i < kTownBenchSites; ++i) {
      // Sites fill rows of 40, 64 apart: site 41 lies at (704, 704), and the last, site 600,
      // starts row 15 at (640, 1600).
      const MapPoint origin{640 + 64 * (i % 40), 640 + 64 * (i / 40)};
      sites.push_back(
          {static_cast<std::uint32_t>(i),
           {fixtures::WriteTownLayoutVariant(fixtures::SampleTownLayout(origin, 40, 4, i))}});
    }
    return fixtures::WriteTownLayoutFile(sites);
  }();
  return file;
}

bool TownBenchGrid(STownTerrainGrid* out) {
  *out = {0.0f, 0.0f, 2.5f, 2.5f};
  return true;
}

void BM_ReadTownLayoutFile(benchmark::State& state) {
  const std::vector<std::uint8_t>& file = TownBenchFile();
  const TownTerrainGridQuery previous = SetTownTerrainGridQuery(&TownBenchGrid);
  // The same object receives every read, so later iterations start with the entries of the one
  // before.
  CTownLayouts layouts;
  for (auto _ : state) {
    const TownLayoutFault fault = ReadTownLayoutFile(layouts, file);
    benchmark::DoNotOptimize(fault);
    benchmark::DoNotOptimize(layouts.Entries().size());
  }
  // The query is global state, so the earlier one is put back for whatever runs next.
  SetTownTerrainGridQuery(previous);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_ReadTownLayoutFile)->Unit(benchmark::kMicrosecond);

// The baseline: the file's bytes copied once.
void BM_CopyTownLayoutFile(benchmark::State& state) {
  const std::vector<std::uint8_t>& file = TownBenchFile();
  // The buffer is allocated once ahead of the loop, leaving only the copy in the timing.
  std::vector<std::uint8_t> copy(file.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), file.data(), file.size());
    benchmark::DoNotOptimize(copy.data());
    // This makes the compiler treat the copied bytes as read, so the memcpy cannot be removed.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_CopyTownLayoutFile)->Unit(benchmark::kMicrosecond);

}  // namespace
