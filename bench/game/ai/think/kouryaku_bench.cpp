// The capture sortie (think module 16) of a corps with 20 bases facing 30 enemy bases on a
// road grid of ten provinces (columns; the last is the capital province 39): rows 1 and 3
// hold the corps' bases, rows 0, 2 and 4 clan 2's, so that every enemy base is on the front.
// One run of the module, every unit record taken so that each dispatch is tried and the
// world stays as it was; then the target order of the 30 targets, with every key computed
// once per target beside the comparator that computes them at each comparison. Each
// reports the route searches per iteration ("searches").
#include "bench/support/bench_fixture.h"
#include "fixtures/world/map/road_map.h"
#include "fixtures/world/test_world.h"
#include "game/ai/think/kouryaku.h"
#include "game/ai/think/think_modules.h"
#include "game/ai/think/think_shared.h"
#include "game/army/ai_think_queue.h"
#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/rules/officers/bushou_status.h"
#include "game/world/turn/game_date.h"
#include "game/world/turn/game_state.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr std::int32_t kKouryakuBenchColumns = 10;
constexpr std::int32_t kKouryakuBenchRows = 5;

struct KouryakuBenchWorld {
  fixtures::TestWorld world;
  fixtures::RoadMap map{world};
  CGundan* corps = nullptr;
  std::vector<CKyoten*> targets;

  KouryakuBenchWorld() {
    world.StartGame(CGameDate{});
    world.SetSeiryokuInPlay({&world.Seiryoku(1), &world.Seiryoku(2)});
    fixtures::RoadMap::Handle place[kKouryakuBenchColumns][kKouryakuBenchRows];
    CKuni* provinces[kKouryakuBenchColumns] = {};
    for (std::int32_t c = 0; c < kKouryakuBenchColumns; ++c) {
      provinces[c] = map.Province(30 + c);
      if (c > 0) map.Neighbours(provinces[c - 1], provinces[c]);
      for (std::int32_t r = 0; r < kKouryakuBenchRows; ++r)
        place[c][r] = map.Place(provinces[c], {c * 1024, r * 1024});
    }
    for (std::int32_t c = 0; c < kKouryakuBenchColumns; ++c) {
      for (std::int32_t r = 0; r < kKouryakuBenchRows; ++r) {
        if (c + 1 < kKouryakuBenchColumns) map.Road(place[c][r], place[c + 1][r]);
        if (r + 1 < kKouryakuBenchRows) map.Road(place[c][r], place[c][r + 1]);
      }
    }
    map.Build(2048, 1024);
    corps = world.CorpsOf(&world.Seiryoku(1));
    std::int32_t officer = 1;
    for (std::int32_t c = 0; c < kKouryakuBenchColumns; ++c) {
      for (std::int32_t r = 0; r < kKouryakuBenchRows; ++r) {
        const bool own = r % 2 == 1;
        CKyoten* base = map.PlaceBase(100 + c * kKouryakuBenchRows + r,
                                      &world.Seiryoku(own ? 1 : 2), place[c][r], r < 2);
        base->SetJinkou(100000);
        base->SetTamichuu(100);
        base->SetKokudaka(20000);
        base->SetHeishitsu(20000);
        base->SetSoldiers(CKyoten::CalcMaxSoldiers(base));
        base->SetRefreshPending(true);
        if (!own) {
          targets.push_back(base);
          continue;
        }
        for (std::int32_t i = 0; i < 3; ++i) General(officer++, base);
      }
    }
    CGundanHoushin* policy = world.World().GetGundanHoushin(1);
    policy->domesticStyle = 0;
    policy->militaryStyle = 2;
    policy->behaviourBits = 0;
    corps->SetPolicyById(1);
    corps->SetSupplies(CGundan::kMaxSupplies);
    CSystemConfig::GetInstance().GetOptions().SetSetting2(13, 2);
    world.GameState().ElapsedDays = 1000;
  }

  void General(std::int32_t id, CKyoten* base) {
    CBushou* officer = &world.Bushou(id);
    if (!officer->IsValid()) std::strcpy(officer->familyName, "Officer");
    officer->SetGundan(base->GetGundan());
    officer->SetStatus(BushouStatus::General);
    officer->tousotsu = 70;
    officer->buyuu = 70;
    officer->chiryaku = 70;
    CEntityRef there;
    there.SetKyoten(base);
    SetBushouStatus(officer, BushouStatus::General, &there);
  }
};

KouryakuBenchWorld& KouryakuBench() { return hzbench::Fixture<KouryakuBenchWorld>(); }

// Every free unit record of the bases' range is taken while the guard lives.
class KouryakuRecordsTaken {
 public:
  KouryakuRecordsTaken() {
    for (std::int32_t id = CButai::kRangeFirst[0]; id < CButai::kRangeFirst[1]; ++id) {
      CButai* record = GetWorld()->GetButai(id);
      if (record->IsOnMap()) continue;
      record->SetActive(true);
      taken_.push_back(record);
    }
  }
  ~KouryakuRecordsTaken() {
    for (CButai* record : taken_) record->SetActive(false);
  }
  KouryakuRecordsTaken(const KouryakuRecordsTaken&) = delete;
  KouryakuRecordsTaken& operator=(const KouryakuRecordsTaken&) = delete;

 private:
  std::vector<CButai*> taken_;
};

void BM_KouryakuRunTwentyBasesThirtyTargets(benchmark::State& state) {
  KouryakuBenchWorld& bench = KouryakuBench();
  const KouryakuRecordsTaken taken;
  // The analysis and the front-line flags are built once, as the game step before would.
  AiThinkKouryaku(bench.corps);
  GameList<CKyoten*> found;
  GameList<CKyoten*> agreements;
  CollectKouryakuTargets(bench.corps, found, agreements);
  fixtures::RouteSearchSpy spy;
  std::int64_t runs = 0;
  for (auto _ : state) {
    AiThinkKouryaku(bench.corps);
    ++runs;
  }
  state.counters["targets"] = static_cast<double>(found.size());
  state.counters["searches"] = static_cast<double>(spy.Searches()) / static_cast<double>(runs);
}
BENCHMARK(BM_KouryakuRunTwentyBasesThirtyTargets)->Unit(benchmark::kMillisecond);

// The sources of the 30 targets, as the run builds them.
KouryakuSources KouryakuBenchSources(std::vector<CKyoten*>& targets) {
  KouryakuSources sources;
  BuildKouryakuSources(KouryakuBench().corps, targets, sources);
  return sources;
}

void BM_KouryakuOrderKeysComputedOnce(benchmark::State& state) {
  KouryakuBenchWorld& bench = KouryakuBench();
  std::vector<CKyoten*> targets = bench.targets;
  const KouryakuSources sources = KouryakuBenchSources(targets);
  const GameList<CKyoten*> agreements;
  const KouryakuOrder order{bench.corps, &agreements, &sources};
  fixtures::RouteSearchSpy spy;
  std::int64_t runs = 0;
  for (auto _ : state) {
    std::vector<CKyoten*> sorted = targets;
    SortKouryakuTargets(order, sorted);
    benchmark::DoNotOptimize(sorted.data());
    ++runs;
  }
  state.counters["targets"] = static_cast<double>(targets.size());
  state.counters["searches"] = static_cast<double>(spy.Searches()) / static_cast<double>(runs);
}
BENCHMARK(BM_KouryakuOrderKeysComputedOnce)->Unit(benchmark::kMillisecond);

void BM_KouryakuOrderComparatorComputesKeys(benchmark::State& state) {
  KouryakuBenchWorld& bench = KouryakuBench();
  std::vector<CKyoten*> targets = bench.targets;
  const KouryakuSources sources = KouryakuBenchSources(targets);
  const GameList<CKyoten*> agreements;
  const KouryakuOrder order{bench.corps, &agreements, &sources};
  fixtures::RouteSearchSpy spy;
  std::int64_t runs = 0;
  for (auto _ : state) {
    std::vector<CKyoten*> sorted = targets;
    std::stable_sort(sorted.begin(), sorted.end(), [&order](const CKyoten* a, const CKyoten* b) {
      return KouryakuTargetLess(order, a, b);
    });
    benchmark::DoNotOptimize(sorted.data());
    ++runs;
  }
  state.counters["targets"] = static_cast<double>(targets.size());
  state.counters["searches"] = static_cast<double>(spy.Searches()) / static_cast<double>(runs);
}
BENCHMARK(BM_KouryakuOrderComparatorComputesKeys)->Unit(benchmark::kMillisecond);

}  // namespace
