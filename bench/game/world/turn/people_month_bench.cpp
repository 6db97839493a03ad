// One month-start turn with every step real over the full-size world in its new-game shape
// (every officer with a death year, four lords dying in the year after the start), in
// January (births, portraits and the yearly passes) and in September (harvest), in the
// game's second year so that deaths and illness run; beside it the same turn with every
// step a placeholder. The world is built afresh before each turn, outside the timing.
#include "game/world/turn/month_turn.h"

#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/save/system_config.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/month_turn_services.h"
#include "game/world/turn/month_turn_steps.h"

#include <benchmark/benchmark.h>

#include <utility>

namespace {

constexpr std::int32_t kPeopleBenchLifespanOption = 5;

template <std::size_t N>
bool PeopleBenchPlaceholderStep(MonthTurn& turn) {
  static_cast<void>(turn);
  return true;
}

template <std::size_t... I>
constexpr MonthTurn::StepTable MakePeopleBenchPlaceholders(std::index_sequence<I...>) {
  return {PeopleBenchPlaceholderStep<I>...};
}

constexpr MonthTurn::StepTable kPeopleBenchPlaceholders =
    MakePeopleBenchPlaceholders(std::make_index_sequence<MonthTurn::kStepCount>{});

void RunPeopleMonthTurn(benchmark::State& state, const MonthTurn::StepTable& steps) {
  CSystemOptions& options = CSystemConfig::GetInstance().GetOptions();
  const std::int32_t lifespan = options.Get(kPeopleBenchLifespanOption);
  options.Set(kPeopleBenchLifespanOption, 1);
  fixtures::TestWorld world;
  for (auto _ : state) {
    state.PauseTiming();
    world.World().Clear();
    fixtures::BuildFullSizeWorld(world, fixtures::FullSizeShape::NewGame);
    world.StartGame(CGameDate().Set(fixtures::kFullSizeNewGameYear + 1,
                                    static_cast<std::int32_t>(state.range(0)), 1, 0));
    world.GameState().ElapsedMonths = 21;
    GetHeadlessMonthTurnServices().Clear();
    GetHeadlessPresentation().Clear();
    state.ResumeTiming();
    MonthTurn turn(steps);
    while (turn.step < MonthTurn::kStepCount) turn.Run();
    benchmark::DoNotOptimize(turn.step);
  }
  options.Set(kPeopleBenchLifespanOption, lifespan);
  GetHeadlessMonthTurnServices().Clear();
  GetHeadlessSceneRequests().requests.clear();
  GetHeadlessPresentation().Clear();
}

void BM_PeopleMonthTurnPlaceholders(benchmark::State& state) {
  RunPeopleMonthTurn(state, kPeopleBenchPlaceholders);
}
// The argument is the month: January and September.
BENCHMARK(BM_PeopleMonthTurnPlaceholders)
    ->Arg(1)
    ->Arg(9)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

void BM_PeopleMonthTurnEveryStepReal(benchmark::State& state) {
  RunPeopleMonthTurn(state, GetMonthStepTable());
}
BENCHMARK(BM_PeopleMonthTurnEveryStepReal)
    ->Arg(1)
    ->Arg(9)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
