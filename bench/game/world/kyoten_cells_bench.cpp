// The town-cell sync of all 601 bases at load (full towns, empty cells, values up to their
// maxima), with the game's grid choice and with the plain reference choice.
#include "fixtures/world/map/town_builder.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_cells.h"
#include "game/world/world.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// The world with its populated towns, and the empty cell values to restore.
class LoadTowns {
 public:
  LoadTowns() {
    CWorld::Create();
    fixtures::PopulateTownsForLoad(*GetWorld(), 601);
  }
  ~LoadTowns() { DestroyWorld(); }
  LoadTowns(const LoadTowns&) = delete;
  LoadTowns& operator=(const LoadTowns&) = delete;

  void EmptyCells() const {
    for (std::int32_t id = 0; id < GetRecordTableCount(RecordTable::Kyoten); ++id) {
      CKyoten& base = *GetWorld()->GetKyoten(id);
      for (std::int32_t i = 0; i < CKyoten::kCellCount; ++i) base.Cell(i).value = 0;
    }
  }

  // The forced sync of every category of every base; the number of syncs that placed all.
  static std::int32_t SyncAll(CellChooser& chooser) {
    std::int32_t placed = 0;
    for (std::int32_t id = 0; id < GetRecordTableCount(RecordTable::Kyoten); ++id) {
      CKyoten* base = GetWorld()->GetKyoten(id);
      for (std::int32_t c = 0; c < 3; ++c)
        placed += SyncCellsToStockWith(base, c, nullptr, nullptr, true, chooser) ? 1 : 0;
    }
    return placed;
  }
};

template <class Chooser>
void RunCellSync(benchmark::State& state, Chooser& chooser) {
  DestroyWorld();
  const LoadTowns towns;
  std::int32_t placed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    towns.EmptyCells();
    state.ResumeTiming();
    placed = LoadTowns::SyncAll(chooser);
    benchmark::DoNotOptimize(placed);
  }
  state.counters["placed"] = placed;
}

void BM_CellSyncAllBasesGrid(benchmark::State& state) {
  const std::unique_ptr<CellChooser> chooser = MakeGridCellChooser();
  RunCellSync(state, *chooser);
}
BENCHMARK(BM_CellSyncAllBasesGrid)->Unit(benchmark::kMillisecond);

void BM_CellSyncAllBasesReference(benchmark::State& state) {
  fixtures::ReferenceCellChooser chooser;
  RunCellSync(state, chooser);
}
BENCHMARK(BM_CellSyncAllBasesReference)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
