// The saved form of the battle resume ring at its largest: sixteen records of 18 units, each
// with four waypoints and 32 effects, written at the current data version, beside a memcpy
// of the same number of bytes.
#include "game/battle/kaisen_resume_store.h"
#include "game/save/archive.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Both benchmarks build the same ring with FullResumeRing and save it through a CArchive opened
// over a buffer that the benchmark owns. The first saves the ring again on every timed pass. The
// second saves it once before timing starts, then times a memcpy of exactly the length the archive
// reported. Each reports the same byte count, so the gap between them is the cost of walking and
// encoding the records.
constexpr std::int32_t kResumeBenchVersion = 34;
constexpr std::size_t kResumeBenchBufferBytes = 1024 * 1024;

// A ring whose every record holds 18 units with every waypoint and effect in use.
std::unique_ptr<CKaisenResumeStore> FullResumeRing() {
  auto store = std::make_unique<CKaisenResumeStore>();
  for (std::int32_t r = 0; r < CKaisenResumeStore::kRecords; ++r) {
    KaisenResumeRecord& record = store->Record(r);
    record.unitCount = KaisenResumeRecord::kMaxUnits;
    record.gauge0 = 1000 + r;
    record.gauge1 = 2000 + r;
    for (std::size_t s = 0; s < record.structureStrength.size(); ++s)
      record.structureStrength[s] = static_cast<std::int16_t>(s);
    record.pointX = 20480 + r;
    record.pointY = 40960;
    // With r from 0 to 15, the second argument wraps (r = 11 gives 12, r = 12 gives 1) while the
    // third climbs to 16, so no two records share a date.
    record.date.Set(1560, 1 + r % 12, 1 + r, 0);
    for (std::int32_t u = 0; u < record.unitCount; ++u) {
      KaisenUnitSnapshot& unit = record.units[static_cast<std::size_t>(u)];
      unit.officerIds = {static_cast<std::int16_t>(u), static_cast<std::int16_t>(100 + u), -1};
      unit.troops = 10000 + u;
      unit.position = {1024 * u, 2048 * r};
      unit.side = static_cast<std::uint8_t>(u % 2);
      // The counts take the maxima while the loops below run over the arrays' own sizes, so no
      // slot is left unset.
      unit.waypointCount = KaisenUnitSnapshot::kMaxWaypoints;
      unit.effectCount = KaisenUnitSnapshot::kMaxEffects;
      for (std::size_t w = 0; w < unit.waypoints.size(); ++w) unit.waypoints[w] = {512, 512};
      for (std::size_t e = 0; e < unit.effects.size(); ++e)
        unit.effects[e] = {static_cast<std::uint16_t>(e), 3, 600, 2, 1};
    }
  }
  return store;
}

void BM_ResumeRingSerializeSixteenFullRecords(benchmark::State& state) {
  std::unique_ptr<CKaisenResumeStore> store = FullResumeRing();
  std::vector<std::uint8_t> buffer(kResumeBenchBufferBytes);
  std::int64_t bytes = 0;
  for (auto _ : state) {
    // A new archive on each pass writes from the start of the same buffer, which keeps the
    // allocation out of the timing.
    CArchive archive(kResumeBenchVersion);
    archive.OpenFixedBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()),
                            CArchive::kModeSave, false);
    if (!store->Serialize(archive)) {
      // SkipWithError does not leave the loop by itself, so the return must follow it.
      state.SkipWithError("the ring did not save");
      return;
    }
    // The position after a save is the saved length. The ring does not change, so each pass stores
    // the same value.
    bytes = archive.GetPosition();
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ResumeRingSerializeSixteenFullRecords);

// The baseline: the saved bytes copied in one go.
void BM_ResumeRingMemcpySameBytes(benchmark::State& state) {
  std::unique_ptr<CKaisenResumeStore> store = FullResumeRing();
  std::vector<std::uint8_t> saved(kResumeBenchBufferBytes);
  CArchive archive(kResumeBenchVersion);
  archive.OpenFixedBuffer(saved.data(), static_cast<std::int32_t>(saved.size()),
                          CArchive::kModeSave, false);
  if (!store->Serialize(archive)) {
    state.SkipWithError("the ring did not save");
    return;
  }
  const auto bytes = static_cast<std::size_t>(archive.GetPosition());
  // The copy is sized to the written length, not to the whole megabyte.
  std::vector<std::uint8_t> copy(bytes);
  for (auto _ : state) {
    std::memcpy(copy.data(), saved.data(), bytes);
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ResumeRingMemcpySameBytes);

}  // namespace
