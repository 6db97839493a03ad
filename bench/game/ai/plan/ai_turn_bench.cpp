// The strategy turn on the full-size world laid out on a road map, every clan's corps its
// lord corps, past the opening period: both phases of every corps' turn with the planners
// that exist, beside the baseline of building the sequencer's ordered list of the computer
// corps.
#include "fixtures/world/grid_road_world.h"
#include "game/ai/plan/ai_turn.h"
#include "game/ai/plan/ai_turn_sequencer.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

fixtures::GridRoadWorld& AiTurnWorld() {
  static fixtures::GridRoadWorld state;
  static const bool prepared = [] {
    CWorld& world = state.world.World();
    // The placed bases' corps take their clans' first slots; the world's lists follow.
    std::vector<CSeiryoku*> clans;
    for (CKyoten* base : world.GetKyotenList()) {
      CGundan* corps = base->GetGundan();
      CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
      if (!IsValidRecord(clan) || clan->GetGundanCount() != 0) continue;
      clan->AddGundan(corps, false);
      clans.push_back(clan);
    }
    state.world.SetSeiryokuInPlay(clans);
    world.GetGameState()->ElapsedDays = 1000;
    return true;
  }();
  benchmark::DoNotOptimize(prepared);
  return state;
}

std::vector<CGundan*> LiveCorps() {
  std::vector<CGundan*> corps;
  for (CGundan* c : AiTurnWorld().world.World().GetGundanList())
    if (IsValidRecord(c)) corps.push_back(c);
  return corps;
}

// Baseline: the sequencer's list of the computer corps, ordered by the clan order.
void BM_AiTurnComputerCorpsList(benchmark::State& state) {
  AiTurnWorld();
  GameList<CGundan*> list;
  for (auto _ : state) {
    CAiTurnSequencer::BuildCorpsList(CAiTurnSequencer::Request::kComputerTurns, list);
    benchmark::DoNotOptimize(list.size());
  }
}
BENCHMARK(BM_AiTurnComputerCorpsList)->Unit(benchmark::kMicrosecond);

// Phases 0 and 1 of every live corps; the counter gives the slowest single corps-phase.
void BM_AiTurnEveryCorps(benchmark::State& state) {
  const std::vector<CGundan*> corps = LiveCorps();
  double slowestMs = 0;
  for (auto _ : state) {
    for (CGundan* c : corps) {
      for (std::int32_t phase = 0; phase < 2; ++phase) {
        const auto start = std::chrono::steady_clock::now();
        AiTurn(c, phase, 0, 1);
        const std::chrono::duration<double, std::milli> spent =
            std::chrono::steady_clock::now() - start;
        slowestMs = std::max(slowestMs, spent.count());
      }
    }
  }
  state.counters["corps"] = static_cast<double>(corps.size());
  state.counters["slowest_phase_ms"] = slowestMs;
}
BENCHMARK(BM_AiTurnEveryCorps)->Unit(benchmark::kMillisecond);

}  // namespace
