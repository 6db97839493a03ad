// The map display mode's application of one frame on the full-size world (601 bases, 120
// clans) at zoom 4 with the overlay on: the base markers of every base sorted by its owner's
// relation to the player (the clan of the first base) into the icon batch of the recording
// device, the style and the marker switches; beside a plain walk of the base list that reads
// what the markers read. Goal: 150 µs, and no allocation in a frame (counted by the program's
// operator new).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/game/ui/bench_allocation_count.h"
#include "bench/support/bench_fixture.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/map/overlay/base_icon_batch.h"
#include "game/screens/hud/map_display_mode_apply.h"
#include "game/screens/view/game_view_screen.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/turn/map_display_mode.h"
#include "game/world/world.h"

namespace {

constexpr std::int32_t kApplyZoom = 4;

// The world with every clan in play and the clan of the player's base as the player's, the display
// mode record in mode 0 with the overlay on, and the icon batch on the recording device.
struct ApplyBenchWorld {
  fixtures::TestWorld world;
  fixtures::RecordingDeviceHost host;
  CBaseIconBatch icons{host.Device()};
  GameViewOverlayState overlay;
  bool createdRecord = false;
  bool ready = false;
  bool hasPlayer = false;

  ApplyBenchWorld() {
    fixtures::BuildFullSizeWorld(world);
    fixtures::PutFullSizeClansInPlay(world);
    const CKyoten* home = world.GameState().PlayerKyoten;
    CGundan* corps = home != nullptr ? home->GetGundan() : nullptr;
    if (corps == nullptr || corps->GetSeiryoku() == nullptr) return;
    corps->GetSeiryoku()->SetPlayer(true);
    world.GameState().SetPlayerGundan(corps);
    hasPlayer = true;
    createdRecord = CreateMapDisplayMode();
    GetMapDisplayMode()->SetMode(0);
    GetMapDisplayMode()->SetOverlayOn(true);
    ready = icons.CreateDeviceObjects() >= 0 && icons.RestoreDeviceObjects() >= 0;
  }
  ~ApplyBenchWorld() {
    icons.InvalidateDeviceObjects();
    icons.DeleteDeviceObjects();
    if (createdRecord) DeleteMapDisplayMode();
  }
  MapDisplayFrame Frame() {
    MapDisplayFrame frame;
    frame.zoom = kApplyZoom;
    frame.overlay = &overlay;
    frame.icons = &icons;
    frame.world = &world.World();
    return frame;
  }
};

ApplyBenchWorld& BenchWorld() { return hzbench::Fixture<ApplyBenchWorld>(); }

void BM_MapDisplayApplyAtZoom4(benchmark::State& state) {
  ApplyBenchWorld& bench = BenchWorld();
  if (!bench.hasPlayer || !bench.ready) {
    state.SkipWithError(bench.hasPlayer ? "no icon streams" : "no player clan");
    return;
  }
  CMapDisplayMode& display = *GetMapDisplayMode();
  const MapDisplayFrame frame = bench.Frame();
  display.Apply(frame);  // the relation cache's first answers
  const std::uint64_t before = BenchAllocationCount();
  std::uint64_t frames = 0;
  std::uint32_t markers = 0;
  for (auto _ : state) {
    display.Apply(frame);
    markers = bench.icons.QuadCount();
    benchmark::DoNotOptimize(markers);
    bench.icons.Clear();
    ++frames;
  }
  const std::uint64_t allocations = BenchAllocationCount() - before;
  state.counters["markers"] = double(markers);
  state.counters["enemy+other"] = double(bench.icons.GroupStart(2));
  state.counters["bases"] = double(bench.world.World().GetKyotenList().size());
  state.counters["allocations/frame"] = frames != 0 ? double(allocations) / double(frames) : 0.0;
  if (allocations != 0) state.SkipWithError("the application allocated");
}
BENCHMARK(BM_MapDisplayApplyAtZoom4)->Unit(benchmark::kMicrosecond);

// What the markers read of each base: whether it is on the map, its owner and its soldiers.
void BM_BaseListPlainWalk(benchmark::State& state) {
  ApplyBenchWorld& bench = BenchWorld();
  for (auto _ : state) {
    std::int64_t soldiers = 0;
    std::int32_t owned = 0;
    for (const CKyoten* base : bench.world.World().GetKyotenList()) {
      if (!IsActiveMapObject(base) || base->GetSeiryoku() == nullptr) continue;
      soldiers += base->GetSoldiers();
      owned += base->GetSeiryoku()->IsPlayer() ? 1 : 0;
    }
    benchmark::DoNotOptimize(soldiers);
    benchmark::DoNotOptimize(owned);
  }
}
BENCHMARK(BM_BaseListPlainWalk)->Unit(benchmark::kMicrosecond);

}  // namespace
