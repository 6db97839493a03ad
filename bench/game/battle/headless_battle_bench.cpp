// A whole headless field battle of 2 + 2 units under both battle thinkers, from the
// engagement's set-up through its frames to the decision and the release, beside the same
// number of frames of the scene with no battle to run. The battle's files are the fixture
// writers' (the battle harness's archive set); a battle's frame count is counter "frames".
#include <benchmark/benchmark.h>

#include <cstdint>

#include "game/battle/ai/kaisen_ai.h"
#include "game/battle/kaisen_scene.h"
#include "game/world/sim_presentation.h"
#include "tests/game/battle/setup/battle_harness.h"
#include "tests/game/battle/setup/warring_clans.h"

namespace {

constexpr std::int32_t kBenchUnitsPerSide = 2;
constexpr std::int32_t kBenchMaxTicks = 20000;

// One battle of seed `seed`: its ticks, or -1 when it could not be deployed.
std::int32_t FightBenchBattle(std::uint32_t seed) {
  battle_test::WarringClans clans(kBenchUnitsPerSide, {300, 240});
  battle_test::CBattleHarness harness(nullptr, seed);
  if (!harness.DeployEngagement(clans.Engagement())) return -1;
  harness.Open();
  const battle_test::BattleRun run = harness.Run(kBenchMaxTicks);
  harness.Finish();
  return run.ticks;
}

void BM_HeadlessBattleToItsDecision(benchmark::State& state) {
  battle_test::BattleArchives archives;
  if (!archives.Ready()) {
    state.SkipWithError("the battle's files could not be written");
    return;
  }
  SetSecondKaisenAi(true);
  std::int64_t ticks = 0;
  std::uint32_t seed = 1;
  for (auto _ : state) {
    const std::int32_t fought = FightBenchBattle(seed++);
    if (fought < 0) {
      state.SkipWithError("the battle was not deployed");
      break;
    }
    ticks += fought;
    GetHeadlessBattleView().Clear();
  }
  SetSecondKaisenAi(false);
  GetSetupBlock() = KaisenSetupBlock{};
  const double battles = static_cast<double>(state.iterations());
  state.counters["ticks"] = battles > 0 ? static_cast<double>(ticks) / battles : 0.0;
  // Frames of 16 ms at the battle pace's step divisor.
  state.counters["frames"] =
      battles > 0 ? static_cast<double>(ticks) * CKaisenScene::Get().StepDivisor() / battles : 0.0;
  state.counters["battles_per_minute"] =
      benchmark::Counter(60.0 * battles, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessBattleToItsDecision)->Unit(benchmark::kMillisecond);

// The baseline: the scene's frame with no engagement and no script, about as many frames as
// a battle of the first benchmark takes (its "frames" counter: some 300).
void BM_SceneFramesWithoutABattle(benchmark::State& state) {
  const std::int64_t frames = state.range(0);
  CKaisenScene& scene = CKaisenScene::Get();
  for (auto _ : state) {
    for (std::int64_t frame = 0; frame < frames; ++frame) scene.Update(0);
    benchmark::ClobberMemory();
  }
  state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_SceneFramesWithoutABattle)->Arg(320)->Unit(benchmark::kMillisecond);

}  // namespace
