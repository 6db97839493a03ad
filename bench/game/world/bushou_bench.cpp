// Saving all 3,622 officers to memory and loading them back.
#include "fixtures/world/test_world.h"
#include "game/save/archive.h"
#include "game/world/officers/bushou.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using fixtures::TestWorld;

// A world whose officers carry names, lists, traits and dates like a running game's.
void FillOfficers(TestWorld& world) {
  for (std::int32_t id = 0; id < kBushouCount; ++id) {
    CBushou& b = world.Bushou(id);
    b.SetFamilyName("Family");
    b.SetGivenName("Given");
    // The links wrap round at the end of the table, so every officer has valid targets: officer
    // 3,621 likes officer 0, dislikes officer 6 and has officer 2 as father.
    b.likedBushou.push_back(&world.Bushou((id + 1) % kBushouCount));
    b.dislikedBushou.push_back(&world.Bushou((id + 7) % kBushouCount));
    b.senpouList.push_back(world.Record<CSenpou>(id % 120));
    b.father = &world.Bushou((id + 3) % kBushouCount);
    b.gundan = world.Record<CGundan>(id % 376);
    b.SetLocationKyoten(world.Record<CKyoten>(id % 601));
    b.tempTokusei[world.Record<CTokusei>(id % 247)] = id;
    b.SetTokusei(id % 247, 1);
  }
}

// Writes the officers in id order into the caller's buffer and returns the final archive position,
// which the benchmarks use as the byte count and as the size to load.
std::int32_t SaveAll(TestWorld& world, std::vector<std::uint8_t>& buffer) {
  CArchive archive;
  archive.OpenFixedBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()),
                          CArchive::kModeSave, false);
  for (std::int32_t id = 0; id < kBushouCount; ++id) world.Bushou(id).Serialize(archive);
  return archive.GetPosition();
}

void BM_SaveAllOfficers(benchmark::State& state) {
  TestWorld world;
  FillOfficers(world);
  // Allocated once, outside the loop; 4 MiB leaves about 1,158 bytes for each officer.
  std::vector<std::uint8_t> buffer(4 * 1024 * 1024);
  std::int32_t bytes = 0;
  for (auto _ : state) bytes = SaveAll(world, buffer);
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_SaveAllOfficers)->Unit(benchmark::kMillisecond);

void BM_LoadAllOfficers(benchmark::State& state) {
  TestWorld world;
  FillOfficers(world);
  std::vector<std::uint8_t> buffer(4 * 1024 * 1024);
  const std::int32_t bytes = SaveAll(world, buffer);
  for (auto _ : state) {
    // A fresh archive per iteration starts reading at the front of the buffer again.
    CArchive archive;
    archive.OpenFixedBuffer(buffer.data(), bytes, CArchive::kModeLoad, false);
    // The same Serialize call loads here because of the archive's mode. The ids must run in the
    // order SaveAll wrote them, since the data is read back in sequence.
    for (std::int32_t id = 0; id < kBushouCount; ++id) world.Bushou(id).Serialize(archive);
    if (archive.GetErrorCount() != 0) state.SkipWithError("load failed");
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_LoadAllOfficers)->Unit(benchmark::kMillisecond);

}  // namespace
