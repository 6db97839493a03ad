// The world container at full size: making and emptying it, saving and loading every
// record of an empty world to memory, and the memory it holds.
#include "game/save/archive.h"
#include "game/world/shared_record_transfer.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_misc.h"
#include "game/world/world_record.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <vector>

namespace {

// Every record of every table in table order, then the game state and the misc record.
bool TransferWholeWorld(CWorld& world, CArchive& archive) {
  // Saving and loading both run this walk, and the archive's mode picks the direction, so the
  // order below is the record order of the data. The shared-object pass must begin anew before the
  // first record of each walk.
  BeginSharedObjectPass();
  bool ok = true;
  for (std::size_t t = 0; t < kRecordTableCount; ++t) {
    const auto table = static_cast<RecordTable>(t);
    const std::int32_t count = world.GetTableView(table).count;
    // The call stands before "&& ok", so a record that fails does not stop the later ones from
    // being serialized. With the operands swapped, the first failure would skip every record after
    // it.
    for (std::int32_t id = 0; id < count; ++id)
      ok = world.GetRecord(table, id)->Serialize(archive) && ok;
  }
  ok = world.GetGameState()->Serialize(archive) && ok;
  ok = world.GetMisc()->Serialize(archive) && ok;
  return ok;
}

// Returns the number of bytes written, or -1 if any record failed. The archive writes into the
// buffer as it is sized now, so the caller must make it large enough beforehand.
std::int32_t SaveWholeWorld(CWorld& world, std::vector<std::uint8_t>& buffer) {
  CArchive archive;
  archive.OpenFixedBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()),
                          CArchive::kModeSave, false);
  // The version is set by hand on both sides. BM_LoadEmptyWorldRecords sets the same one, and the
  // two must agree for the records to be read in the layout they were written in.
  archive.SetVersion(static_cast<std::int32_t>(GameStateVersion::Current));
  return TransferWholeWorld(world, archive) ? archive.GetPosition() : -1;
}

void BM_WorldCreateAndDestroy(benchmark::State& state) {
  // Removes a world left over from before, so that the first Create starts from none like the
  // later ones.
  DestroyWorld();
  for (auto _ : state) {
    CWorld::Create();
    benchmark::DoNotOptimize(GetWorld());
    DestroyWorld();
  }
}
BENCHMARK(BM_WorldCreateAndDestroy)->Unit(benchmark::kMillisecond);

void BM_WorldCreateAndClear(benchmark::State& state) {
  DestroyWorld();
  for (auto _ : state) {
    CWorld::Create();
    GetWorld()->Clear();
    // Only Create and Clear are timed here, while BM_WorldCreateAndDestroy has the teardown inside
    // its time.
    state.PauseTiming();
    DestroyWorld();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WorldCreateAndClear)->Unit(benchmark::kMillisecond);

void BM_WorldClear(benchmark::State& state) {
  CWorld::Create();
  // The first round empties a newly created world, and the later rounds empty one that is already
  // clear.
  for (auto _ : state) GetWorld()->Clear();
  DestroyWorld();
}
BENCHMARK(BM_WorldClear)->Unit(benchmark::kMillisecond);

void BM_SaveEmptyWorldRecords(benchmark::State& state) {
  CWorld::Create();
  GetWorld()->Clear();
  std::vector<std::uint8_t> buffer(16 * 1024 * 1024);
  std::int32_t bytes = 0;
  for (auto _ : state) {
    bytes = SaveWholeWorld(*GetWorld(), buffer);
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["saved_bytes"] = bytes;
  state.SetBytesProcessed(state.iterations() * bytes);
  DestroyWorld();
}
BENCHMARK(BM_SaveEmptyWorldRecords)->Unit(benchmark::kMillisecond);

void BM_LoadEmptyWorldRecords(benchmark::State& state) {
  CWorld::Create();
  GetWorld()->Clear();
  std::vector<std::uint8_t> buffer(16 * 1024 * 1024);
  const std::int32_t bytes = SaveWholeWorld(*GetWorld(), buffer);
  // Skipping before the loop makes the loop run no rounds, so the size of -1 never reaches
  // OpenFixedBuffer below.
  if (bytes < 0) state.SkipWithError("the save failed");
  for (auto _ : state) {
    CArchive archive;
    archive.OpenFixedBuffer(buffer.data(), bytes, CArchive::kModeLoad, false);
    archive.SetVersion(static_cast<std::int32_t>(GameStateVersion::Current));
    // A load must use up exactly the bytes the save produced. Bytes left over mean that the two
    // directions disagree about some record, even if every Serialize reported success.
    if (!TransferWholeWorld(*GetWorld(), archive) || archive.GetRemaining() != 0)
      state.SkipWithError("the load failed");
  }
  state.counters["loaded_bytes"] = bytes;
  state.SetBytesProcessed(state.iterations() * bytes);
  DestroyWorld();
}
BENCHMARK(BM_LoadEmptyWorldRecords)->Unit(benchmark::kMillisecond);

// The heap the full-size world holds: the tables as laid out, and the heap in use before
// and after creating it.
void BM_WorldFootprint(benchmark::State& state) {
  DestroyWorld();
  std::int64_t heap = 0;
  std::int64_t tables = 0;
  for (auto _ : state) {
    // What the rest of the process already has in use is subtracted, leaving the growth caused by
    // Create and Clear.
    const std::int64_t before = static_cast<std::int64_t>(mallinfo2().uordblks);
    CWorld::Create();
    GetWorld()->Clear();
    heap = static_cast<std::int64_t>(mallinfo2().uordblks) - before;
    tables = 0;
    for (std::size_t t = 0; t < kRecordTableCount; ++t) {
      const RecordTableView view = GetWorld()->GetTableView(static_cast<RecordTable>(t));
      // Counts the rows themselves, used or not: 1,000 rows with a stride of 512 add 512,000
      // bytes. Memory that a record allocates elsewhere is not in this sum. The cast comes first
      // so that the product is formed in 64 bits.
      tables += static_cast<std::int64_t>(view.stride) * view.count;
    }
    DestroyWorld();
  }
  state.counters["heap_MiB"] = static_cast<double>(heap) / (1024.0 * 1024.0);
  state.counters["tables_MiB"] = static_cast<double>(tables) / (1024.0 * 1024.0);
}
BENCHMARK(BM_WorldFootprint)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
