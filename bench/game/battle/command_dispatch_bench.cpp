// One full update's worth of battle commands: 128 commands for 18 units (64 a side, the
// queue's whole capacity) queued and dispatched through the handler table, beside copying
// the same 128 commands into a plain array.
#include "engine/core/memory_allocator.h"
#include "game/battle/commands/kaisen_command_queue.h"
#include "game/battle/kaisen_butai_manager.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>

namespace {

constexpr std::size_t kDispatchHeapBytes = 6 * 1024 * 1024;
constexpr std::size_t kDispatchCommands = CKaisenCommandQueue::kCommandNodes;

// The manager up on its own battle heap with 18 active units, nine a side.
class DispatchBenchField {
 public:
  DispatchBenchField() : block_(new std::uint8_t[kDispatchHeapBytes]) {
    up_ = heap_.Initialize(block_.get(), kDispatchHeapBytes, 4, 4, 16) &&
          GetUnitManager().Init(&heap_);
    for (std::int32_t i = 0; up_ && i < kKaisenUnits; ++i) {
      CKaisenButai& unit = *GetUnitManager().GetUnit(i);
      unit.flags = kUnitActive;
      unit.side = i < 9 ? 0 : 1;
    }
  }
  ~DispatchBenchField() { GetUnitManager().Term(); }
  DispatchBenchField(const DispatchBenchField&) = delete;
  DispatchBenchField& operator=(const DispatchBenchField&) = delete;

  bool Up() const { return up_; }

 private:
  std::unique_ptr<std::uint8_t[]> block_;
  obgl::CMemoryAllocator heap_;
  bool up_ = false;
};

// Commands whose handlers only set what they name: steering, hold modes, panic, flags and
// gauges, so that every round finds the same field.
std::array<KaisenCommand, kDispatchCommands> DispatchBenchCommands() {
  constexpr KaisenCommandKind kinds[] = {
      KaisenCommandKind::kSetForcedDirection,
      KaisenCommandKind::kSetHoldMode,
      KaisenCommandKind::kSetPanic,
      KaisenCommandKind::kSetAiExcluded,
      KaisenCommandKind::kSetGauge,
      KaisenCommandKind::kSetFlag27,
      KaisenCommandKind::kNone,
      KaisenCommandKind::kSetOffField,
  };
  std::array<KaisenCommand, kDispatchCommands> commands{};
  for (std::size_t i = 0; i < commands.size(); ++i) {
    KaisenCommand& c = commands[i];
    c.unit = static_cast<std::uint8_t>(i % kKaisenUnits);
    c.kind = static_cast<std::uint8_t>(kinds[i % std::size(kinds)]);
    c.argA = static_cast<std::uint8_t>(i / std::size(kinds) % 2);
    c.argB = c.argA;
    c.valueA = static_cast<std::int32_t>(i);
    c.valueB = 32768;
  }
  return commands;
}

void BM_QueueAndDispatch128Commands(benchmark::State& state) {
  DispatchBenchField field;
  if (!field.Up()) {
    state.SkipWithError("the battle heap did not come up");
    return;
  }
  const std::array<KaisenCommand, kDispatchCommands> commands = DispatchBenchCommands();
  CKaisenCommandQueue& queue = GetKaisenCommandQueue();
  for (auto _ : state) {
    for (const KaisenCommand& c : commands) queue.Post(c, c.unit < 9 ? 0u : 1u, false);
    queue.Dispatch();
    benchmark::DoNotOptimize(GetUnitManager().GetUnit(0)->panicTime);
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t(kDispatchCommands));
}
BENCHMARK(BM_QueueAndDispatch128Commands);

void BM_Copy128CommandsIntoArray(benchmark::State& state) {
  const std::array<KaisenCommand, kDispatchCommands> commands = DispatchBenchCommands();
  std::array<KaisenCommand, kDispatchCommands> copy{};
  for (auto _ : state) {
    for (std::size_t i = 0; i < commands.size(); ++i) copy[i] = commands[i];
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t(kDispatchCommands));
}
BENCHMARK(BM_Copy128CommandsIntoArray);

}  // namespace
