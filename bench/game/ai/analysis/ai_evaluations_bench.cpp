// The AI evaluations on the full-size world laid out on a road map: the front-line refresh
// of every base at game start, the clan alert analysis over 700 army units, and the
// think modules (one game step's think slice with every army marching, beside that step's
// unit movement; a whole think cycle of every corps through every module; the alert
// analysis of a 60-base clan; the relief and unit review runs of the largest corps). Each reports
// the route searches it ran per iteration
// ("searches"), the cost that drives them.
#include "bench/support/bench_fixture.h"
#include "fixtures/world/map/grid_road_world.h"
#include "fixtures/world/map/map_graph_builder.h"
#include "fixtures/world/map/road_map.h"
#include "fixtures/world/scenario_builder.h"
#include "game/ai/analysis/clan_alert.h"
#include "game/ai/analysis/front_line.h"
#include "game/ai/analysis/march_distances.h"
#include "game/ai/think/think_modules.h"
#include "game/ai/think/think_shared.h"
#include "game/army/ai_think_queue.h"
#include "game/army/butai.h"
#include "game/army/butai_step_driver.h"
#include "game/army/kuni_search.h"
#include "game/army/route_search.h"
#include "game/army/route_search_queries.h"
#include "game/army/travel_cost.h"
#include "game/core/param_table.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/live/live_contracts.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_route_queries.h"
#include "game/world/map_contract.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/front_line_refresh.h"
#include "game/world/turn/game_state.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <random>
#include <vector>

namespace {

fixtures::GridRoadWorld& BenchWorld() { return hzbench::Fixture<fixtures::GridRoadWorld>(); }

void BM_FrontLineFullRefreshAtGameStart(benchmark::State& state) {
  CWorld& w = BenchWorld().world.World();
  fixtures::RouteSearchSpy spy;
  std::int32_t frontLine = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (CKyoten* base : w.GetKyotenList()) base->SetRefreshPending(true);
    state.ResumeTiming();
    benchmark::DoNotOptimize(RefreshPendingMapObjects(-1));
  }
  for (const CKyoten* base : w.GetKyotenList()) frontLine += base->TestFlag(23) ? 1 : 0;
  state.counters["bases"] = static_cast<double>(w.GetKyotenList().size());
  state.counters["frontLineBases"] = frontLine;
  state.counters["searches"] =
      static_cast<double>(spy.Searches()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrontLineFullRefreshAtGameStart)->Unit(benchmark::kMillisecond);

// The 700 units of the full-size world, each near one to three bases at 0..3 steps, half of
// them sent against a target.
void PrepareAlertUnits(CWorld& w) {
  std::mt19937 random(20261218);
  std::uniform_int_distribution<std::int32_t> pickBase(0, fixtures::kFullSizeBases - 1);
  std::uniform_int_distribution<std::int32_t> steps(0, 3);
  std::int32_t i = 0;
  for (CButai* unit : w.GetButaiList()) {
    unit->SetSoldiers(500 + (i * 37) % 3000);
    unit->SetMissionKind(i % 2 == 0 ? 0 : CButai::kNoMission);
    unit->NearbyBases().clear();
    for (std::int32_t k = 0; k <= i % 3; ++k)
      unit->NearbyBases()[w.GetKyoten(pickBase(random))] = steps(random);
    ++i;
  }
}

struct AlertBenchWorld : fixtures::GridRoadWorld {
  AlertBenchWorld() { PrepareAlertUnits(world.World()); }
};

// The clan alert analysis of the clan, once an iteration; the last run's alert and unit
// levels, and the route searches of all runs.
double RunClanAlert(benchmark::State& state, CSeiryoku* clan, BaseValueMap& alert,
                    UnitValueMap& levels) {
  BaseValueMap soldiers;
  ThreatUnitLists lists;
  ThreatUnitsByBase byBase;
  fixtures::RouteSearchSpy spy;
  for (auto _ : state) {
    ClanAlert(clan, &soldiers, &alert, &lists, &byBase, &levels);
    benchmark::DoNotOptimize(soldiers.size());
  }
  return static_cast<double>(spy.Searches());
}

void BM_ClanAlert700Units(benchmark::State& state) {
  CWorld& w = hzbench::Fixture<AlertBenchWorld>().world.World();
  CSeiryoku* clan = w.GetSeiryoku(1);
  BaseValueMap alert;
  UnitValueMap levels;
  const double searches = RunClanAlert(state, clan, alert, levels);
  state.counters["units"] = static_cast<double>(w.GetButaiList().size());
  state.counters["countedUnits"] = static_cast<double>(levels.size());
  state.counters["searches"] = searches / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ClanAlert700Units)->Unit(benchmark::kMicrosecond);

// The think benchmarks below run on the alert world reshaped: the corps of base 1 takes every tenth
// base (60 bases spread over the map), and every unit is stationed at a base of its corps and
// marches, as a capture sortie (op 0), for the next base of another clan. A quarter of the units
// serve that large corps.
struct ThinkBenchWorld : fixtures::GridRoadWorld {
  CGundan* big = nullptr;
  // Units placed for the large corps.
  std::int32_t bigCorpsUnits = 0;
  ThinkBenchWorld();
};

ThinkBenchWorld& ThinkWorld() { return hzbench::Fixture<ThinkBenchWorld>(); }

ThinkBenchWorld::ThinkBenchWorld() {
  CWorld& w = world.World();
  PrepareAlertUnits(w);
  big = w.GetKyoten(1)->GetGundan();
  for (std::int32_t b = 1; b < fixtures::kFullSizeBases; b += 10) {
    CKyoten* base = w.GetKyoten(b);
    if (CGundan* old = base->GetGundan(); old != nullptr && old != big) old->RemoveMemberBase(base);
    if (base->GetGundan() != big) {
      big->AddMemberBase(base);
      base->SetGundan(big);
    }
  }
  for (CKyoten* base : w.GetKyotenList()) {
    base->Units().clear();
    if (CGundan* corps = base->GetGundan()) corps->GetSeiryoku()->AddGundan(corps, false);
  }
  std::int32_t i = 0;
  for (CButai* unit : w.GetButaiList()) {
    if (i % 4 == 0) unit->SetGundan(big);
    CGundan* corps = unit->GetGundan();
    if (corps == nullptr) continue;
    const auto& bases = corps->MemberBases();
    CKyoten* home = nullptr;
    if (!bases.empty())
      home = *std::next(bases.begin(),
                        static_cast<std::ptrdiff_t>(static_cast<std::size_t>(i) % bases.size()));
    ++i;
    if (home == nullptr) continue;
    CKyoten* target = nullptr;
    for (std::int32_t step = 1; step < fixtures::kFullSizeBases && target == nullptr; ++step) {
      CKyoten* next = w.GetKyoten((home->GetIndex() + step) % fixtures::kFullSizeBases);
      if (next->GetSeiryoku() != home->GetSeiryoku()) target = next;
    }
    if (target == nullptr) continue;
    CMapGraphVertex* start = GetKyotenNetworkVertex(home);
    CMapGraphVertex* goal = GetKyotenNetworkVertex(target);
    if (start == nullptr || goal == nullptr) continue;
    unit->SetOrigin(home);
    home->Units().push_back(unit);
    CBushou* leader = w.GetBushou(2000 + i);
    leader->SetGundan(corps);
    leader->location.SetButai(unit);
    unit->Officers() = {leader};
    if (corps == big) ++bigCorpsUnits;
    unit->SetFlags(unit->GetFlags() | CButai::kFlagGroupHead);
    unit->SetProvisions(100);
    unit->SetPosition(start->mapPoint);
    unit->SetPreviousPosition(start->mapPoint);
    unit->SetCurrentElement(start);
    unit->SetCurrentNode(start);
    unit->SetPosture(1);
    unit->SetMissionKind(kOpCapture);
    CEntityRef goalRef;
    goalRef.SetKyoten(target);
    unit->SetGoal(goalRef);
    unit->Destination().SetMapNetworkElement(goal);
    unit->Actions().Push(1, CEntityRef(), 0);
  }
}

// Mean and p99 of per-iteration times, in milliseconds.
void ReportThinkTimes(benchmark::State& state, std::vector<double>& ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  double sum = 0;
  for (const double t : ms) sum += t;
  state.counters["mean_ms"] = sum / static_cast<double>(ms.size());
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  state.counters["max_ms"] = ms.back();
}

void BM_ClanAlert60BaseClan(benchmark::State& state) {
  CSeiryoku* clan = ThinkWorld().big->GetSeiryoku();
  BaseValueMap alert;
  UnitValueMap levels;
  const double searches = RunClanAlert(state, clan, alert, levels);
  state.counters["bases"] = static_cast<double>(clan->CountKyoten(false));
  state.counters["alertBases"] = static_cast<double>(alert.size());
  state.counters["searches"] = searches / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ClanAlert60BaseClan)->Unit(benchmark::kMicrosecond);

// One run of a think module for the large corps, on a fresh copy of its units' orders each
// time (the run sends units elsewhere); the clan analysis is built once, outside the timing,
// as the queue serves it from its cache to every module of the step.
void RunThinkModuleOnLargeCorps(benchmark::State& state, void (*module)(CGundan*)) {
  CGundan* corps = ThinkWorld().big;
  CWorld& w = ThinkWorld().world.World();
  struct Orders {
    CButai* unit;
    std::uint8_t op;
    CEntityRef goal;
    std::uint16_t ai;
  };
  std::vector<Orders> saved;
  for (CButai* unit : w.GetButaiList())
    saved.push_back({unit, unit->GetMissionKind(), unit->UnitGoal(), unit->GetAiFlags()});
  std::vector<std::pair<CKyoten*, std::int32_t>> soldiers;
  for (CKyoten* base : w.GetKyotenList()) soldiers.emplace_back(base, base->GetSoldiers());
  CAiThinkQueue& queue = ThinkWorld().world.GameState().GetCommandCandidates();
  fixtures::RouteSearchSpy spy;
  std::uint64_t searches = 0;
  std::vector<double> ms;
  for (auto _ : state) {
    state.PauseTiming();
    for (const Orders& o : saved) {
      o.unit->SetMissionKind(o.op);
      o.unit->SetGoal(o.goal);
      o.unit->SetAiFlags(o.ai);
    }
    for (const auto& [base, count] : soldiers) base->SetSoldiers(count);
    queue.DropAnalysis();
    ThinkAnalysisFor(corps);
    spy.Restart();
    state.ResumeTiming();
    const auto begin = std::chrono::steady_clock::now();
    module(corps);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
                     .count());
    state.PauseTiming();
    searches += spy.Searches();
    state.ResumeTiming();
  }
  ReportThinkTimes(state, ms);
  state.counters["units"] = ThinkWorld().bigCorpsUnits;
  state.counters["searches"] = static_cast<double>(searches) / static_cast<double>(ms.size());
}

void BM_KyuuenLargestCorps(benchmark::State& state) {
  RunThinkModuleOnLargeCorps(state, AiThinkKyuuen);
}
BENCHMARK(BM_KyuuenLargestCorps)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_TettaiLargestCorps(benchmark::State& state) {
  RunThinkModuleOnLargeCorps(state, AiThinkTettai);
}
BENCHMARK(BM_TettaiLargestCorps)->Unit(benchmark::kMillisecond)->Iterations(50);

// One game step's think slice: the queue holds every corps, the steps per tick follow
// from the corps count and the think interval; the slice runs steps-per-tick module runs
// and builds the clan analyses they read over the marching armies. The unit step itself
// runs beside it, last, as it moves the world on.
void BM_ThinkQueueSliceMarching(benchmark::State& state) {
  CWorld& w = ThinkWorld().world.World();
  CAiThinkQueue& queue = ThinkWorld().world.GameState().GetCommandCandidates();
  std::int32_t runsPerStep = 0;
  std::size_t corpsCount = 0;
  const auto fill = [&w, &queue, &runsPerStep, &corpsCount] {
    queue.Reset();
    for (CKyoten* base : w.GetKyotenList()) {
      CGundan* corps = base->GetGundan();
      if (IsValidRecord(corps) &&
          std::find(queue.corps.begin(), queue.corps.end(), corps) == queue.corps.end())
        queue.corps.push_back(corps);
    }
    const std::int32_t interval = std::max(GetParam(ParamId::ALGO_H07_PROGRESS_ALGO_INTERVAL), 1);
    const std::int32_t runs = static_cast<std::int32_t>(queue.corps.size()) * kAiThinkModuleCount;
    const std::int32_t ticks = CAiThinkQueue::kStepsPerDay * interval;
    queue.stepsPerTick = (runs + ticks - 1) / ticks;
    runsPerStep = queue.stepsPerTick;
    corpsCount = queue.corps.size();
  };
  fill();
  fixtures::RouteSearchSpy spy;
  std::uint64_t searches = 0;
  std::vector<double> ms;
  for (auto _ : state) {
    state.PauseTiming();
    if (queue.corps.empty()) fill();
    spy.Restart();
    state.ResumeTiming();
    const auto begin = std::chrono::steady_clock::now();
    queue.Step();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
                     .count());
    state.PauseTiming();
    searches += spy.Searches();
    state.ResumeTiming();
  }
  ReportThinkTimes(state, ms);
  state.counters["runsPerStep"] = runsPerStep;
  state.counters["corps"] = static_cast<double>(corpsCount);
  state.counters["searches"] = static_cast<double>(searches) / static_cast<double>(ms.size());
}
BENCHMARK(BM_ThinkQueueSliceMarching)->Unit(benchmark::kMillisecond)->Iterations(300);

// A whole think cycle: the queue filled with every corps runs the 12 x interval game steps
// (5 days by default) in which every corps passes through every module, each step
// building the clan analyses it needs. The units' orders and the bases' soldiers are put
// back before each cycle, as the cycle redirects units and raises new ones.
void BM_ThinkCycleWholeInterval(benchmark::State& state) {
  CWorld& w = ThinkWorld().world.World();
  CAiThinkQueue& queue = ThinkWorld().world.GameState().GetCommandCandidates();
  struct Orders {
    CButai* unit;
    std::uint8_t op;
    CEntityRef goal;
    std::uint16_t ai;
    std::uint32_t flags;
  };
  std::vector<Orders> saved;
  for (CButai* unit : w.GetButaiList())
    saved.push_back(
        {unit, unit->GetMissionKind(), unit->UnitGoal(), unit->GetAiFlags(), unit->GetFlags()});
  std::vector<std::pair<CKyoten*, std::int32_t>> soldiers;
  for (CKyoten* base : w.GetKyotenList()) soldiers.emplace_back(base, base->GetSoldiers());
  const std::int32_t interval = std::max(GetParam(ParamId::ALGO_H07_PROGRESS_ALGO_INTERVAL), 1);
  const std::int32_t steps = CAiThinkQueue::kStepsPerDay * interval;
  std::size_t corpsCount = 0;
  fixtures::RouteSearchSpy spy;
  std::uint64_t searches = 0;
  std::vector<double> ms;
  for (auto _ : state) {
    state.PauseTiming();
    for (const Orders& o : saved) {
      o.unit->SetMissionKind(o.op);
      o.unit->SetGoal(o.goal);
      o.unit->SetAiFlags(o.ai);
      o.unit->SetFlags(o.flags);
    }
    for (const auto& [base, count] : soldiers) base->SetSoldiers(count);
    queue.Reset();
    for (CKyoten* base : w.GetKyotenList()) {
      CGundan* corps = base->GetGundan();
      if (IsValidRecord(corps) &&
          std::find(queue.corps.begin(), queue.corps.end(), corps) == queue.corps.end())
        queue.corps.push_back(corps);
    }
    corpsCount = queue.corps.size();
    const std::int32_t runs = static_cast<std::int32_t>(corpsCount) * kAiThinkModuleCount;
    queue.stepsPerTick = (runs + steps - 1) / steps;
    spy.Restart();
    state.ResumeTiming();
    const auto begin = std::chrono::steady_clock::now();
    for (std::int32_t step = 0; step < steps && !queue.corps.empty(); ++step) queue.Step();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
                     .count());
    state.PauseTiming();
    searches += spy.Searches();
    state.ResumeTiming();
  }
  ReportThinkTimes(state, ms);
  state.counters["corps"] = static_cast<double>(corpsCount);
  state.counters["steps"] = steps;
  state.counters["searches"] = static_cast<double>(searches) / static_cast<double>(ms.size());
}
BENCHMARK(BM_ThinkCycleWholeInterval)->Unit(benchmark::kMillisecond)->Iterations(10);

// Beside it: the same game step's unit movement on the same world.
void BM_ButaiStepBesideThinkSlice(benchmark::State& state) {
  std::vector<double> ms;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    UpdateButaiStep();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
                     .count());
  }
  ReportThinkTimes(state, ms);
}
BENCHMARK(BM_ButaiStepBesideThinkSlice)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
