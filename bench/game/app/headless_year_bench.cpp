// A headless game year of the full-size scenario in watch mode at the fastest game speed:
// the scenario of the fixture builders loaded by the game's own path, the month-cycle scenes
// with every row as the program fills it and every rule real. Each run plays twelve months
// once (a run takes seconds) and reports the game days per wall second and the shares of the
// wall time spent in the command phase (its upkeep and the computer turns of the 24
// planners), in the real-time days (the think modules among them) and in the month-start
// turns. The baseline runs the same year with the think modules and the planners stubbed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <map>

#include "fixtures/save/temp_cloud.h"
#include "fixtures/world/grid_road_world.h"
#include "fixtures/world/scenario_builder.h"
#include "game/ai_turn_wait_row.h"
#include "game/army/ai_think_queue.h"
#include "game/command_phase_scene.h"
#include "game/core/scene_types.h"
#include "game/delegated_phase_scene.h"
#include "game/headless_game.h"
#include "game/phase_hook_scene.h"
#include "game/save/save_manager.h"
#include "game/save/system_config.h"
#include "game/save/world_file_manager.h"
#include "game/scene_manager.h"
#include "game/world/turn/game_date.h"
#include "game/world/world.h"

namespace {

constexpr std::int32_t kYearMonths = 12;
constexpr std::int64_t kYearFrameLimit = kYearMonths * (360 * 12 + 2000);
// Game setting 2 (the game speed) in the options word, at its fastest.
constexpr std::int32_t kYearSpeedOption = 3;
constexpr std::int32_t kYearFastestSpeed = 3;

// Think modules that think nothing.
class IdleThinkModules final : public IAiThinkModules {
 public:
  void Run(AiThinkModule, CGundan&) override {}
};

// The full-size scenario files in a temporary folder, the world they load into and the
// game's services, for the life of the benchmark program.
struct HeadlessYearWorld {
  HeadlessYearWorld() {
    previousFactory = SetSaveManagerFactory(nullptr);
    InstallWorldFileManager();
    fixtures::UseScenarioFolder(folder.Path());
    CSystemConfig::GetInstance().ResetToDefaults();
    CSystemConfig::GetInstance().GetOptions().Set(kYearSpeedOption, kYearFastestSpeed);
    fixtures::ScenarioFileDesc desc;
    desc.title = "Full Size";
    desc.startYear = fixtures::kFullSizeNewGameYear;
    desc.startMonth = fixtures::kFullSizeNewGameMonth;
    written = fixtures::WritePlayableScenarioFiles(folder.Path(), desc);
  }
  ~HeadlessYearWorld() {
    SetSaveManagerFactory(previousFactory);
    SetScenarioFolder("");
  }

  fixtures::CTempFolder folder;
  SaveManagerFactory previousFactory = nullptr;
  fixtures::GridRoadWorld grid{fixtures::FullSizeShape::NewGame,
                               fixtures::TestOrderRegistry::kProgram};
  bool written = false;
};

HeadlessYearWorld& YearWorld() {
  static HeadlessYearWorld world;
  return world;
}

// The command phase and the delegated phase as the program fills them; with stubbed
// planners their computer turns' rows request nothing.
void FillPhaseRows(bool planners) {
  RestoreCommandPhaseHooks();
  ClearDelegatedPhaseHooks();
  if (!planners) {
    SetCommandPhaseHook(CommandPhaseStep::kComputerTurns, [] { return true; });
    return;
  }
  SetDelegatedPhaseHook(DelegatedPhaseStep::kCorpsTurns,
                        AiTurnWaitRow<&RequestDelegatedPhaseAiTurns>{});
}

void RunHeadlessYear(benchmark::State& state, bool realAi) {
  if (!YearWorld().written) {
    state.SkipWithError("the scenario files were not written");
    return;
  }
  IdleThinkModules idle;
  IAiThinkModules* previousModules = realAi ? nullptr : SetAiThinkModules(&idle);
  FillPhaseRows(realAi);
  using Clock = std::chrono::steady_clock;
  std::map<std::int32_t, double> secondsByScene;
  double seconds = 0;
  std::int64_t days = 0;
  for (auto _ : state) {
    CHeadlessGame game;
    if (!game.StartFromScenario(1, CHeadlessGame::kWatchMode)) {
      state.SkipWithError(game.GetError().c_str());
      break;
    }
    const CGameDate start = game.GetDate();
    CGameDate end;
    start.AddHoursTo(end, kYearMonths * CGameDate::kHoursPerMonth);
    const auto runStart = Clock::now();
    for (std::int64_t frame = 0;
         frame < kYearFrameLimit && game.GetDate().ToHours() < end.ToHours(); ++frame) {
      const std::int32_t scene = game.GetCurrentSceneType();
      const auto frameStart = Clock::now();
      if (!game.RunFrame()) {
        state.SkipWithError(game.GetError().c_str());
        break;
      }
      secondsByScene[scene] += std::chrono::duration<double>(Clock::now() - frameStart).count();
    }
    seconds += std::chrono::duration<double>(Clock::now() - runStart).count();
    days += (game.GetDate().ToHours() - start.ToHours()) / CGameDate::kHoursPerDay;
  }
  if (!realAi) SetAiThinkModules(previousModules);
  ClearCommandPhaseHooks();
  ClearDelegatedPhaseHooks();
  if (seconds <= 0) return;
  const auto share = [&](std::initializer_list<std::int32_t> scenes) {
    double spent = 0;
    for (const std::int32_t scene : scenes) spent += secondsByScene[scene];
    return 100.0 * spent / seconds;
  };
  state.counters["game_days_per_s"] = static_cast<double>(days) / seconds;
  state.counters["command_phase_pct"] = share({scene_type::kStrategy, scene_type::kAiTurn});
  state.counters["real_time_pct"] = share({scene_type::kMainGame, scene_type::kFieldBattle});
  state.counters["month_turn_pct"] = share({scene_type::kMonthTurn});
}

void BM_HeadlessYearWithTheAi(benchmark::State& state) { RunHeadlessYear(state, true); }
BENCHMARK(BM_HeadlessYearWithTheAi)->Iterations(1)->Unit(benchmark::kSecond);

void BM_HeadlessYearWithTheAiStubbed(benchmark::State& state) { RunHeadlessYear(state, false); }
BENCHMARK(BM_HeadlessYearWithTheAiStubbed)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
