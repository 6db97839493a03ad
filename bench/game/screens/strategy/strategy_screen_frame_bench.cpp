// A frame of the command phase's strategy screen waiting for the player's commands (state 11,
// the HUD built, a player's clan with its castle dated 1562-4-1), beside the plain HUD screen's
// frame on the same world, at 1280 x 720 on the recording device with the fixture UI packs and
// font. One frame is the widget update (the screen's Update and PostUpdate) and the drawing
// into the 2D batch, on a toolkit clock that stands still once the opening is over. The goal:
// the strategy screen adds at most 0.2 ms to the plain HUD screen's frame.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/game/ui/hud_bench_display.h"
#include "bench/game/ui/ui_bench_stage.h"
#include "fixtures/world/test_world.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/main_hud_screen.h"
#include "game/screens/strategy/strategy_screen.h"
#include "game/ui/core/widget_frame.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/turn/game_date.h"
#include "game/world/turn/game_state.h"
#include "platform/os/clock.h"

namespace {

class StrategyBenchScreen {
 public:
  explicit StrategyBenchScreen(bool strategy) {
    if (!display_.IsReady()) return;
    CGameDate today;
    today.Set(1562, 4, 1, 0);
    world_.StartGame(today);
    CSeiryoku* player = &world_.Seiryoku(3);
    world_.MakeSeiryokuValid(player, &world_.Bushou(10));
    world_.SetSeiryokuInPlay({player});
    player->SetPlayer(true);
    CGundan* corps = world_.CorpsOf(player);
    player->AddGundan(corps, false);
    corps->SetHeadquarters(world_.PlaceKyoten(10, player));
    world_.GameState().PlayerGundan = corps;
    world_.GameState().ElapsedTenDays = 3;
    GetMainHud().Build();
    if (strategy) {
      strategy_ = new CStrategyScreen();
      screen_ = strategy_;
    } else {
      screen_ = new CMainHudScreen();
    }
    SetRootWidget(screen_);
    screen_->Initialize();
    ready_ = true;
  }
  ~StrategyBenchScreen() { display_.Close(); }
  StrategyBenchScreen(const StrategyBenchScreen&) = delete;
  StrategyBenchScreen& operator=(const StrategyBenchScreen&) = delete;

  bool IsReady() const { return ready_; }
  // The plain screen has no phase: it counts as waiting for the player.
  bool IsWaiting() const { return strategy_ == nullptr || strategy_->IsPhaseStateRunning(); }
  void DrawFrame() {
    RunUiBenchFrame(display_.Device(), toolkitNews_, [] {});
  }

 private:
  HudBenchDisplay display_{"strategy screen"};
  fixtures::TestWorld world_;
  CMainHudScreen* screen_ = nullptr;
  CStrategyScreen* strategy_ = nullptr;
  std::uint64_t toolkitNews_ = 0;
  bool ready_ = false;
};

void RunStrategyFrames(benchmark::State& state, bool strategy) {
  StrategyBenchScreen screen(strategy);
  if (!screen.IsReady()) {
    state.SkipWithError("no device, font or packs");
    return;
  }
  // Settled: the phase's start sequence and the opening's transitions are over.
  for (std::int32_t i = 0; i < 200 && !screen.IsWaiting(); ++i) {
    plat::os::AdvanceTestClockMs(100);
    screen.DrawFrame();
  }
  for (std::int32_t i = 0; i < 12; ++i) {
    plat::os::AdvanceTestClockMs(100);
    screen.DrawFrame();
  }
  if (!screen.IsWaiting()) {
    state.SkipWithError("the phase did not reach the player's commands");
    return;
  }
  for (auto _ : state) screen.DrawFrame();
}

void BM_PlainHudScreenFrameOfACommandPhase(benchmark::State& state) {
  RunStrategyFrames(state, false);
}
BENCHMARK(BM_PlainHudScreenFrameOfACommandPhase)->Unit(benchmark::kMicrosecond);

void BM_StrategyScreenFrameWaitingForCommands(benchmark::State& state) {
  RunStrategyFrames(state, true);
}
BENCHMARK(BM_StrategyScreenFrameWaitingForCommands)->Unit(benchmark::kMicrosecond);

}  // namespace
