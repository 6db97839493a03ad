// The fall of a clan by DestroySeiryoku on the full-size world: a clan of 20 bases, 40
// officers and 5 corps, beside the fall of a clan of one base, two officers and one corps
// as the baseline. The world is built anew, untimed, before every fall.
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/rules/lifecycle/officer_death.h"
#include "tests/game/world/rules/bushou_rules_world.h"
#include "tests/game/world/rules/order_rules_forwarder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// One world serves one fall only, since the fall changes the clan it is run on.
struct FallBenchWorld {
  rules_test::BushouRulesWorld world{true};
  rules_test::OrderRulesForwarder orders;
  CDeathRules rules;
  // This initialiser installs the rules as the world is built and keeps the former ones for the
  // destructor. It must stay below the rules member, which has to be constructed first.
  IDeathRules* previous = SetDeathRules(&rules);

  FallBenchWorld(std::int32_t corpsCount, std::int32_t baseCount, std::int32_t officerCount) {
    CSeiryoku* clan = world.clanB;
    clan->AddGundan(world.world_.CorpsOf(clan), false);
    std::vector<CGundan*> corps = {world.corpsB};
    // The clan's existing corps is entry 0, so counting starts at 1; five corps add ids 21 to 24.
    for (std::int32_t i = 1; i < corpsCount; ++i) corps.push_back(world.MakeCorps(20 + i, clan));
    std::vector<CKyoten*> bases = {world.baseB};
    // Bases go to the corps in turn, so 20 bases over 5 corps makes four entries for each, baseB
    // being entry 0.
    for (std::int32_t i = 1; i < baseCount; ++i)
      bases.push_back(world.MakeBase(200 + i, corps[static_cast<std::size_t>(i) % corps.size()]));
    for (std::int32_t i = 1; i < officerCount; ++i)
      world.Serve(100 + i, bases[static_cast<std::size_t>(i) % bases.size()]);
    // Officer 100 + i was placed at base i, which belongs to corps i, so each commander stands in
    // a base of his own corps: officer 103 at base 203 for corps 3. This needs more officers than
    // corps.
    for (std::size_t i = 1; i < corps.size(); ++i)
      corps[i]->SetCommander(&world.world_.Bushou(100 + static_cast<std::int32_t>(i)));
  }
  ~FallBenchWorld() { SetDeathRules(previous); }

  void Fall() {
    rules.DestroySeiryoku(world.clanB, world.corpsA, world.baseB, &world.world_.Bushou(91), false);
  }
};

void RunFall(benchmark::State& state, std::int32_t corps, std::int32_t bases,
             std::int32_t officers) {
  for (auto _ : state) {
    state.PauseTiming();
    auto setup = std::make_unique<FallBenchWorld>(corps, bases, officers);
    state.ResumeTiming();
    setup->Fall();
    benchmark::DoNotOptimize(setup->world.clanB->IsValid());
    // Teardown is done explicitly while the timer is paused; left to the end of the scope, it
    // would be timed.
    state.PauseTiming();
    setup.reset();
    state.ResumeTiming();
  }
}

void BM_DestroySeiryokuOneBase(benchmark::State& state) { RunFall(state, 1, 1, 2); }
// The count is fixed because the library otherwise picks it from timed work alone, and the untimed
// rebuilding could then make the run very long.
BENCHMARK(BM_DestroySeiryokuOneBase)->Unit(benchmark::kMicrosecond)->Iterations(50);

void BM_DestroySeiryoku20Bases40Officers5Corps(benchmark::State& state) {
  RunFall(state, 5, 20, 40);
}
BENCHMARK(BM_DestroySeiryoku20Bases40Officers5Corps)->Unit(benchmark::kMicrosecond)->Iterations(50);

}  // namespace
