// The cost of one think of the battle AI with every pass due (the force flag set and every
// countdown run out) on a full field of 18 units standing close enough to fight, beside the
// unit manager's tick of the same field without the thinker (the scene out of its running
// state, where the manager does not think).
#include <benchmark/benchmark.h>

#include "bench/game/battle/bench_battle_field.h"
#include "game/battle/ai/kaisen_ai.h"
#include "game/battle/kaisen_scene.h"

namespace {

// Battle formulas 1 and 2, the evaluations of the assessment, as constants.
constexpr std::int32_t kThinkBenchFormulas[][2] = {{1, 300}, {2, 500}};

// The combat field with its contact lists built by one running tick.
class ThinkBenchField : public bench_battle::Field {
 public:
  ThinkBenchField() : Field(50, 54), previousState_(CKaisenScene::Get().GetState()) {
    for (const auto& [id, value] : kThinkBenchFormulas)
      up_ = Up() && GetFormulaStore().GetFormula(id)->Build(&value, 1);
    CKaisenScene::Get().SetState(kKaisenSceneRunningState);
    GetUnitManager().Tick();
  }
  ~ThinkBenchField() { CKaisenScene::Get().SetState(previousState_); }
  ThinkBenchField(const ThinkBenchField&) = delete;
  ThinkBenchField& operator=(const ThinkBenchField&) = delete;

  bool Ready() const { return up_; }

 private:
  std::int32_t previousState_;
  bool up_ = false;
};

void ThinkBenchRestoreTroops() {
  for (auto* node = GetUnitManager().LiveUnits().Head(); node != nullptr; node = node->next)
    node->payload->troops = bench_battle::kTroops;
}

void BM_KaisenAiThinkEveryPassDue(benchmark::State& state) {
  ThinkBenchField field;
  if (!field.Ready()) {
    state.SkipWithError("the field cannot be placed");
    return;
  }
  CKaisenAi& ai = GetKaisenAi();
  for (auto _ : state) {
    ai.forceReassess = 1;
    ai.cdAssessment = ai.cdPosture = ai.cdTactics = ai.cdUnitDecisions = 0;
    ai.UnitTacticalAi();
  }
  state.counters["melee_clusters"] = static_cast<double>(ai.clusterPool[0].ActiveCount());
  state.counters["near_clusters"] = static_cast<double>(ai.clusterPool[1].ActiveCount());
}
BENCHMARK(BM_KaisenAiThinkEveryPassDue)->Unit(benchmark::kMicrosecond);

void BM_ManagerTickWithoutThinker(benchmark::State& state) {
  ThinkBenchField field;
  if (!field.Ready()) {
    state.SkipWithError("the field cannot be placed");
    return;
  }
  CKaisenButaiManager& manager = GetUnitManager();
  CKaisenScene::Get().SetState(0);
  for (auto _ : state) {
    manager.periodicCounter = 16;
    manager.Tick();
    state.PauseTiming();
    ThinkBenchRestoreTroops();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ManagerTickWithoutThinker)->Unit(benchmark::kMicrosecond);

}  // namespace
