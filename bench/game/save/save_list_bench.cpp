// The save and load screens' slot scan over 50 saves and an autosave, beside reading the same
// files' header bytes straight from the store.
#include <benchmark/benchmark.h>

#include <array>

#include "fixtures/save/save_slot_fixtures.h"
#include "fixtures/save/temp_cloud.h"
#include "game/save/save_header.h"
#include "game/save/save_list.h"
#include "game/save/world_file_names.h"
#include "platform/store/store.h"

namespace {

// Both benchmarks call this after creating their CTempCloud and before the timed loop, so the
// writes are not measured. Slots 0 to kSlots - 1 each get one file, and the autosave goes in under
// its own number. With 50 slots, slot % 60 gives minutes 0 to 49, so no two numbered saves share a
// minute.
void WriteFiftyOneSaves() {
  for (std::int32_t slot = 0; slot < save_list::kSlots; ++slot)
    fixtures::WriteSaveSlot({.slot = slot, .minute = std::int16_t(slot % 60)});
  fixtures::WriteSaveSlot({.slot = kAutosaveSlotNumber});
}

void BM_BuildSaveList(benchmark::State& state) {
  fixtures::CTempCloud cloud;
  WriteFiftyOneSaves();
  SaveList list;
  for (auto _ : state) {
    BuildSaveList(list, SaveListMode::kLoad);
    benchmark::DoNotOptimize(list.latestRow);
  }
}
BENCHMARK(BM_BuildSaveList);

void BM_ReadSaveHeaderBytes(benchmark::State& state) {
  fixtures::CTempCloud cloud;
  WriteFiftyOneSaves();
  std::array<char, CSaveHeader::kBodyOffset> bytes{};
  for (auto _ : state) {
    // The bound is inclusive to make one extra pass: with 50 slots, i = 50 falls outside the
    // numbered range and is mapped to kAutosaveSlotNumber.
    for (std::int32_t i = 0; i <= save_list::kSlots; ++i) {
      const std::string name = GetSaveFileName(i < save_list::kSlots ? i : kAutosaveSlotNumber);
      if (!plat::store::FileExists(name)) continue;
      benchmark::DoNotOptimize(
          plat::store::FileRead(name, bytes.data(), std::int32_t(bytes.size())));
    }
  }
}
BENCHMARK(BM_ReadSaveHeaderBytes);

}  // namespace
