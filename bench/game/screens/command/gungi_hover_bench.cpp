// The war council's hover on a corps of 60 bases while units are assembled: the bases to mark
// (each member base holding a council unit or able to send one) and the test of the hovered
// base, as the panel runs them every hover update; beside it the baseline, a plain walk of
// the corps' member bases that reads each one's soldiers.
#include "game/command/military/gungi_council.h"
#include "game/screens/command/panels/military/gungi_cmd_ctrl.h"
#include "game/world/corps/gundan.h"
#include "tests/game/command/military/plan_world.h"

#include <benchmark/benchmark.h>

namespace {

// The plan world's corps with 57 further bases: 60 in all.
constexpr std::int32_t kExtraBases = 57;

class CouncilHoverWorld {
 public:
  CouncilHoverWorld() : plan_(kExtraBases) {
    plan_.Province().SetSoldiers(plan_.target, 5000);
    council_.Open();
    council_.Update();
    council_.PickTarget(plan_.target);
  }
  const GungiCouncilState& State() const { return council_.State(); }
  plan_test::PlanWorld& Plan() { return plan_; }

 private:
  plan_test::PlanWorld plan_;
  CGungiCouncil council_;
};

void BM_CouncilHover60Bases(benchmark::State& state) {
  CouncilHoverWorld world;
  PlanMapMarks marks;
  marks.first.reserve(64);
  marks.second.reserve(64);
  CMapObject* hovered = world.Plan().extra.back();
  for (auto _ : state) {
    const bool acceptable = GungiHover(world.State(), hovered, marks);
    benchmark::DoNotOptimize(acceptable);
    benchmark::DoNotOptimize(marks.first.data());
  }
  state.counters["marks"] = static_cast<double>(marks.first.size());
  state.counters["bases"] = static_cast<double>(world.Plan().corps->MemberBases().size());
}
BENCHMARK(BM_CouncilHover60Bases)->Unit(benchmark::kMicrosecond);

void BM_CouncilHoverBaselineSoldierWalk(benchmark::State& state) {
  CouncilHoverWorld world;
  for (auto _ : state) {
    std::int64_t soldiers = 0;
    for (const CKyoten* base : world.Plan().corps->MemberBases())
      if (base != nullptr) soldiers += base->GetSoldiers();
    benchmark::DoNotOptimize(soldiers);
  }
}
BENCHMARK(BM_CouncilHoverBaselineSoldierWalk)->Unit(benchmark::kMicrosecond);

}  // namespace
