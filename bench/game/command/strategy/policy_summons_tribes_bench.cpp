// The policy page, the summons and the demolition on the full-size new game laid out on a
// road map: a change of the focused policy (its two effect lines, each without and with the
// policy, over the clan's bases) beside one plain sum over the same bases; the summons'
// candidate list with its four sort keys for the clan with the most officers; and the tribe
// trial of the demolition page for a clan holding 30 tribes around its bases.
#include "bench/support/bench_fixture.h"
#include "fixtures/world/map/grid_road_world.h"
#include "game/command/domestic/tekkyo_command.h"
#include "game/command/strategy/seisaku_command.h"
#include "game/command/strategy/yobiyose_command.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "game/world/corps/gundan.h"
#include "game/world/live/live_kokujin_services.h"
#include "game/world/map/map_node.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/tribes/kokujin_services.h"
#include "game/world/tribes/kokujin_support.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr std::int32_t kCommandRulesBenchTribes = 30;

struct CommandRulesBenchWorld {
  fixtures::GridRoadWorld grid{fixtures::FullSizeShape::NewGame};
  CGundan* lordCorps = nullptr;
  CSeisaku* policy = nullptr;
  CKyoten* fortress = nullptr;

  CommandRulesBenchWorld() {
    CWorld& w = grid.world.World();
    SetKokujinServices(&GetLiveKokujinServices());
    lordCorps = w.GetKyoten(0)->GetGundan();
    grid.world.GameState().SetPlayerGundan(lordCorps);
    grid.world.GameState().ElapsedTenDays = 3;
    // A policy raising every base's troops and militia: two effect lines.
    policy = w.GetSeisaku(0);
    std::strcpy(policy->name, "Policy");
    policy->effect[11] = 2;
    policy->effect[12] = 3;
    policy->effect[45] = 3;
    // Thirty tribes of clan 0 spread over the vertices of its bases.
    CSeiryoku* clan = lordCorps->GetSeiryoku();
    std::vector<CKyoten*> bases;
    for (const CGundan* corps : clan->GetGundanList())
      for (CKyoten* base : corps->MemberBases()) bases.push_back(base);
    for (std::int32_t t = 0; t < kCommandRulesBenchTribes; ++t) {
      CKokujin* tribe = grid.world.PlaceKokujin(t, nullptr);
      tribe->SetNode(GetKyotenNetworkVertex(bases[static_cast<std::size_t>(t) % bases.size()]));
      tribe->SetPoints(clan, 100);
      tribe->GiveToClan(clan);
      RefreshNearbyBases(tribe, nullptr);
    }
    for (CKyoten* base : bases)
      if (base != clan->GetHomeBase() && base != base->GetGundan()->GetHeadquarters())
        fortress = base;
  }
  ~CommandRulesBenchWorld() { SetKokujinServices(nullptr); }
};

CommandRulesBenchWorld& CommandRulesWorld() { return hzbench::Fixture<CommandRulesBenchWorld>(); }

void BM_SeisakuFocusChange(benchmark::State& state) {
  CommandRulesBenchWorld& w = CommandRulesWorld();
  for (auto _ : state) benchmark::DoNotOptimize(CalcSeisakuEffectLines(w.lordCorps, w.policy));
}
BENCHMARK(BM_SeisakuFocusChange)->Unit(benchmark::kMicrosecond);

// Baseline: one sum of the troops over the same bases.
void BM_SeisakuPlainBaseSum(benchmark::State& state) {
  CommandRulesBenchWorld& w = CommandRulesWorld();
  for (auto _ : state)
    benchmark::DoNotOptimize(CalcSeisakuEffectValue(w.lordCorps, SeisakuEffect::kMaxTroops));
}
BENCHMARK(BM_SeisakuPlainBaseSum)->Unit(benchmark::kMicrosecond);

void BM_YobiyoseCandidatesOfTheLargestClan(benchmark::State& state) {
  CWorld& w = CommandRulesWorld().grid.world.World();
  const CSeiryoku* largest = nullptr;
  std::size_t most = 0;
  for (std::int32_t c = 0; c < fixtures::kFullSizeClans; ++c) {
    const CSeiryoku* clan = w.GetSeiryoku(c);
    std::size_t officers = 0;
    for (const CGundan* corps : clan->GetGundanList()) officers += corps->Officers().size();
    if (officers > most) {
      most = officers;
      largest = clan;
    }
  }
  CKyoten* home = largest->GetHomeBase();
  std::vector<CBushou*> out;
  for (auto _ : state) {
    out = CollectYobiyoseCandidates(home->GetGundan(), home);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["candidates"] = static_cast<double>(out.size());
  state.counters["officers"] = static_cast<double>(most);
}
BENCHMARK(BM_YobiyoseCandidatesOfTheLargestClan)->Unit(benchmark::kMicrosecond);

void BM_WouldTribesDefectWithThirtyTribes(benchmark::State& state) {
  CommandRulesBenchWorld& w = CommandRulesWorld();
  for (auto _ : state) benchmark::DoNotOptimize(WouldTribesDefect(w.lordCorps, w.fortress));
  state.counters["tribes"] = kCommandRulesBenchTribes;
}
BENCHMARK(BM_WouldTribesDefectWithThirtyTribes)->Unit(benchmark::kMicrosecond);

}  // namespace
