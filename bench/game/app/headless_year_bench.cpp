// Game years of the full-size world played headless in watch mode on the hard level at the
// fastest game speed: the scenario of the fixture builders loaded by the game's own path,
// the month-cycle scenes with every row as the program fills it and every rule real. One
// game is played through three years (once per program run and kind of AI; a year takes
// seconds), and each benchmark reports one year: its game days per wall second, that figure
// over the first year's, and the shares of the wall time spent in the command phase (its
// upkeep and the computer turns of the 24 planners), in the real-time days (the think
// modules among them) and in the month-start turns, and the policies the clans hold in force
// at the year's end (the scenario's clans adopt and renew policies, and pay for them). The
// baselines play the same years with the think modules and the planners stubbed. A second benchmark
// times single real-time steps at months 1 and 24 beside a step of a world without orders and
// units.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>

#include "fixtures/game/full_size_game.h"
#include "game/army/ai_think_queue.h"
#include "game/core/scene_types.h"
#include "game/headless_game.h"
#include "game/month/ai_turn_wait_row.h"
#include "game/month/command_phase_scene.h"
#include "game/month/delegated_phase_scene.h"
#include "game/save/system_config.h"
#include "game/scenes/scene_manager.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/turn/game_date.h"
#include "game/world/world.h"

namespace {

constexpr std::int32_t kYearCount = 3;
constexpr std::int64_t kYearFrameLimit = 12 * (360 * 12 + 2000);
// Game setting 2 (the game speed) in the options word, at its fastest.
constexpr std::int32_t kYearSpeedOption = 3;
constexpr std::int32_t kYearFastestSpeed = 3;

// Think modules that think nothing.
class IdleThinkModules final : public IAiThinkModules {
 public:
  void Run(AiThinkModule, CGundan&) override {}
};

struct YearFigures {
  double seconds = 0;
  std::int64_t days = 0;
  std::int64_t policiesInForce = 0;
  std::map<std::int32_t, double> secondsByScene;
};

struct GameYears {
  std::array<YearFigures, kYearCount> years;
  std::string error;
};

// With stubbed planners the computer turns' rows request nothing.
void StubThePlanners() {
  SetCommandPhaseHook(CommandPhaseStep::kComputerTurns, [] { return true; });
  ClearDelegatedPhaseHooks();
}

GameYears PlayGameYears(bool realAi) {
  GameYears out;
  fixtures::FullSizeGameHost host;
  if (!host.IsReady()) {
    out.error = "the scenario files were not written";
    return out;
  }
  CSystemConfig::GetInstance().GetOptions().Set(kYearSpeedOption, kYearFastestSpeed);
  IdleThinkModules idle;
  IAiThinkModules* previousModules = realAi ? nullptr : SetAiThinkModules(&idle);
  if (!realAi) StubThePlanners();
  {
    CHeadlessGame game;
    if (!game.StartFromScenario(1, CHeadlessGame::kWatchMode)) {
      out.error = game.GetError();
    } else {
      using Clock = std::chrono::steady_clock;
      for (YearFigures& year : out.years) {
        const CGameDate start = game.GetDate();
        CGameDate end;
        start.AddHoursTo(end, CGameDate::kHoursPerYear);
        const auto yearStart = Clock::now();
        for (std::int64_t frame = 0; frame < kYearFrameLimit && game.GetDate() < end; ++frame) {
          const std::int32_t scene = game.GetCurrentSceneType();
          const auto frameStart = Clock::now();
          if (!game.RunFrame()) {
            out.error = game.GetError();
            break;
          }
          year.secondsByScene[scene] +=
              std::chrono::duration<double>(Clock::now() - frameStart).count();
        }
        year.seconds = std::chrono::duration<double>(Clock::now() - yearStart).count();
        year.days = (game.GetDate().ToHours() - start.ToHours()) / CGameDate::kHoursPerDay;
        for (const CSeiryoku* clan : GetWorld()->GetSeiryokuList())
          year.policiesInForce += CountPoliciesInForce(clan);
        if (!out.error.empty()) break;
      }
    }
  }
  if (!realAi) SetAiThinkModules(previousModules);
  return out;
}

const GameYears& Years(bool realAi) {
  static std::map<bool, GameYears> played;
  const auto it = played.find(realAi);
  return it != played.end() ? it->second
                            : played.emplace(realAi, PlayGameYears(realAi)).first->second;
}

void RunGameYear(benchmark::State& state, bool realAi) {
  const GameYears& game = Years(realAi);
  if (!game.error.empty()) {
    state.SkipWithError(game.error.c_str());
    return;
  }
  const auto index = static_cast<std::size_t>(state.range(0) - 1);
  const YearFigures& year = game.years[index];
  for (auto _ : state) state.SetIterationTime(year.seconds);
  if (year.seconds <= 0) return;
  const auto share = [&](std::initializer_list<std::int32_t> scenes) {
    double spent = 0;
    for (const std::int32_t scene : scenes) {
      const auto it = year.secondsByScene.find(scene);
      if (it != year.secondsByScene.end()) spent += it->second;
    }
    return 100.0 * spent / year.seconds;
  };
  const auto rate = [](const YearFigures& y) {
    return y.seconds > 0 ? static_cast<double>(y.days) / y.seconds : 0.0;
  };
  state.counters["game_days_per_s"] = rate(year);
  state.counters["vs_year_1"] = rate(game.years[0]) > 0 ? rate(year) / rate(game.years[0]) : 0;
  state.counters["command_phase_pct"] = share({scene_type::kStrategy, scene_type::kAiTurn});
  state.counters["real_time_pct"] = share({scene_type::kMainGame, scene_type::kFieldBattle});
  state.counters["month_turn_pct"] = share({scene_type::kMonthTurn});
  state.counters["policies_in_force"] = static_cast<double>(year.policiesInForce);
}

void BM_HeadlessYearWithTheAi(benchmark::State& state) { RunGameYear(state, true); }
BENCHMARK(BM_HeadlessYearWithTheAi)
    ->DenseRange(1, kYearCount)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

void BM_HeadlessYearWithTheAiStubbed(benchmark::State& state) { RunGameYear(state, false); }
BENCHMARK(BM_HeadlessYearWithTheAiStubbed)
    ->DenseRange(1, kYearCount)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

namespace {

constexpr std::int64_t kStepFrameLimit = 2 * (360 * 12 + 2000);

// Real-time steps of the full-size world at the fastest speed (one step a frame) from day 2
// of a month of the game: with the real AI at months 1 and 24, and beside them at month 1
// with the think modules and planners stubbed, so that no order and no unit exists.
void BM_RealTimeStep(benchmark::State& state) {
  const auto month = static_cast<std::int32_t>(state.range(0));
  const bool realAi = state.range(1) != 0;
  fixtures::FullSizeGameHost host;
  if (!host.IsReady()) {
    state.SkipWithError("the scenario files were not written");
    return;
  }
  CSystemConfig::GetInstance().GetOptions().Set(kYearSpeedOption, kYearFastestSpeed);
  IdleThinkModules idle;
  IAiThinkModules* previousModules = realAi ? nullptr : SetAiThinkModules(&idle);
  if (!realAi) StubThePlanners();
  {
    CHeadlessGame game;
    bool ready = game.StartFromScenario(1, CHeadlessGame::kWatchMode);
    fixtures::GamePointRunner runner(game);
    CGameDate target;
    game.GetDate().AddHoursTo(target,
                              (month - 1) * CGameDate::kHoursPerMonth + CGameDate::kHoursPerDay);
    // A month at a time: the runner guards each leg against a hang.
    while (ready && game.GetDate() < target) {
      CGameDate leg;
      game.GetDate().AddHoursTo(leg, CGameDate::kHoursPerMonth);
      ready = runner.RunUntil(leg < target ? leg : target);
    }
    // Frames outside the time-running scene (a command phase, a month-start turn) are not
    // steps: they run untimed.
    const auto toTheNextStep = [&game] {
      for (std::int64_t frame = 0; frame < kStepFrameLimit; ++frame) {
        if (game.GetCurrentSceneType() == scene_type::kMainGame) return true;
        if (!game.RunFrame()) return false;
      }
      return false;
    };
    if (!ready || !toTheNextStep()) {
      state.SkipWithError(ready ? "no time-running scene" : runner.GetError().c_str());
    } else {
      for (auto _ : state) {
        if (!game.RunFrame()) {
          state.SkipWithError(game.GetError().c_str());
          break;
        }
        state.PauseTiming();
        const bool next = toTheNextStep();
        state.ResumeTiming();
        if (!next) {
          state.SkipWithError("no time-running scene");
          break;
        }
      }
    }
  }
  if (!realAi) SetAiThinkModules(previousModules);
}
BENCHMARK(BM_RealTimeStep)
    ->Args({1, 1})
    ->Args({24, 1})
    ->Args({1, 0})
    ->ArgNames({"month", "ai"})
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
