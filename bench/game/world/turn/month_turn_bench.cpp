// One month-start turn over a full-size world (500 bases on the map with a castle lord each,
// 76 provinces with their disaster flags and neighbours, 20 clans with their lord corps,
// bound tribes, standing transports and hidden gold mines): with every step a placeholder
// (what remains is the per-frame durability cap and the gates), and with the steps that are
// real so far, on 1 December (the month with the most periodic province passes), in an
// ordinary month (May), in March (horse deliveries, the disaster draw) and in September
// (harvest, gold).
#include "game/world/turn/month_turn.h"

#include "fixtures/world/test_world.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/month_turn_services.h"
#include "game/world/turn/month_turn_steps.h"

#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

namespace {

constexpr std::int32_t kBenchBases = 500;
constexpr std::int32_t kBenchFirstBase = 90;
constexpr std::int32_t kBenchProvinces = 76;
constexpr std::int32_t kBenchClans = 20;
constexpr std::int32_t kBenchFirstLord = 1000;
// Every tenth base hides a gold mine; every other one of those carries the discovery mark.
constexpr std::int32_t kBenchMineEvery = 10;
constexpr std::int32_t kBenchGoldMine = 56;

template <std::size_t N>
bool BenchPlaceholderStep(MonthTurn& turn) {
  static_cast<void>(turn);
  return true;
}

template <std::size_t... I>
constexpr MonthTurn::StepTable MakeBenchPlaceholderSteps(std::index_sequence<I...>) {
  return {BenchPlaceholderStep<I>...};
}

constexpr MonthTurn::StepTable kBenchPlaceholderSteps =
    MakeBenchPlaceholderSteps(std::make_index_sequence<MonthTurn::kStepCount>{});

struct MonthTurnBenchWorld {
  fixtures::TestWorld world;
  std::vector<CKyoten*> bases;
  std::vector<CKuni*> provinces;
  std::vector<CSeiryoku*> clans;
  std::vector<CBushou*> lords;
  std::vector<std::pair<CShisetsuObj*, CKyoten*>> mines;

  MonthTurnBenchWorld() {
    for (std::int32_t id = 0; id < kBenchClans; ++id) clans.push_back(&world.Seiryoku(id));
    world.SetSeiryokuInPlay(clans);
    for (CSeiryoku* clan : clans) clan->AddGundan(world.CorpsOf(clan), false);
    for (std::int32_t i = 0; i < kBenchBases; ++i) {
      CKyoten* base = world.PlaceKyoten(kBenchFirstBase + i, clans[i % clans.size()]);
      base->GetGundan()->AddMemberBase(base);
      base->SetShougyou(500);
      base->SetKokudaka(2000);
      CBushou* lord = &world.Bushou(kBenchFirstLord + i);
      lord->SetStatus(BushouStatus::General);
      lord->SetGundan(base->GetGundan());
      lord->SetLocationKyoten(base);
      base->AddResident(0, lord);
      base->SetJoushu(lord);
      world.World().AddBushou(lord);
      bases.push_back(base);
      lords.push_back(lord);
    }
    for (std::int32_t p = 0; p < kBenchProvinces; ++p) {
      CKuni* kuni = world.World().GetKuni(p);
      for (std::int32_t i = p; i < kBenchBases; i += kBenchProvinces) kuni->AddBase(bases[i]);
      world.MakeKuniValid(kuni);
      provinces.push_back(kuni);
    }
    for (std::size_t i = 0; i < bases.size(); i += kBenchMineEvery) {
      CShisetsuObj* mine = world.World().AllocShisetsuObj();
      mine->Place(world.World().GetShisetsu(kBenchGoldMine), {}, 0, 1, false);
      mines.emplace_back(mine, bases[i]);
    }
    world.World().RelinkAllRecords();
    for (std::int32_t p = 0; p + 1 < kBenchProvinces; ++p) {
      provinces[p]->Neighbours().push_back(provinces[p + 1]);
      provinces[p + 1]->Neighbours().push_back(provinces[p]);
    }
  }

  // Day 1 of the month in 1560, two years into the game, every disaster bit set, every tenth
  // base in an uprising; the player leads clan 0; each clan holds one tribe of every
  // delivering kind and each corps sends a standing transport to the next clan's corps; the
  // castle lords' growth counters just below a hundred.
  void Prepare(std::int32_t month) {
    CGameDate today;
    today.Set(1560, month, 1, 0);
    world.StartGame(today);
    world.GameState().ElapsedTenDays = 72;
    world.GameState().ElapsedMonths = 24;
    clans[0]->SetPlayer(true);
    world.GameState().PlayerGundan = clans[0]->GetGundan(0);
    for (CKuni* kuni : provinces) {
      for (std::int32_t bit = 0; bit < 4; ++bit) kuni->SetFlag(bit, true);
    }
    for (std::size_t i = 0; i < bases.size(); ++i) {
      const bool uprising = i % 10 == 0;
      bases[i]->SetBusyState2(uprising ? 1 : 0);
      bases[i]->SetBusyCounter(uprising ? 3 : 0);
    }
    for (CBushou* lord : lords) {
      lord->tousotsuExp = lord->buyuuExp = lord->chiryakuExp = lord->seijiExp = 995;
    }
    for (std::size_t c = 0; c < clans.size(); ++c) {
      for (const std::int32_t kind : {1, 2, 5, 6}) clans[c]->SetSmallTable(kind, 1);
      CGundan* corps = clans[c]->GetGundan(0);
      corps->SetGold(100000);
      corps->SetHorses(1000);
      corps->SetTransportPartner(clans[(c + 1) % clans.size()]->GetGundan(0));
      corps->SetTransportLevel(TransportGood::Gold, 1);
      corps->SetTransportLevel(TransportGood::Horses, 2);
    }
    for (std::size_t m = 0; m < mines.size(); ++m) {
      auto [mine, base] = mines[m];
      base->RemoveShisetsu(mine);
      mine->SetBuildState(1);
      mine->SetOwnerKyoten(base);
      base->SetFlag(9, m % 2 == 0 ? 1 : 0);
    }
    GetHeadlessMonthTurnServices().Clear();
    GetHeadlessPresentation().Clear();
  }
};

void RunBenchMonthTurn(benchmark::State& state, const MonthTurn::StepTable& steps) {
  MonthTurnBenchWorld bench;
  for (auto _ : state) {
    state.PauseTiming();
    bench.Prepare(static_cast<std::int32_t>(state.range(0)));
    state.ResumeTiming();
    MonthTurn turn(steps);
    while (turn.step < MonthTurn::kStepCount) turn.Run();
    benchmark::DoNotOptimize(turn.step);
  }
  GetHeadlessMonthTurnServices().Clear();
  GetHeadlessSceneRequests().requests.clear();
  GetHeadlessPresentation().Clear();
}

void BM_MonthTurnPlaceholders(benchmark::State& state) {
  RunBenchMonthTurn(state, kBenchPlaceholderSteps);
}
// The argument is the month: December, May (an ordinary month), March and September.
BENCHMARK(BM_MonthTurnPlaceholders)->Arg(12)->Arg(5)->Arg(3)->Arg(9)->Unit(benchmark::kMillisecond);

void BM_MonthTurnRealSteps(benchmark::State& state) {
  RunBenchMonthTurn(state, GetMonthStepTable());
}
BENCHMARK(BM_MonthTurnRealSteps)->Arg(12)->Arg(5)->Arg(3)->Arg(9)->Unit(benchmark::kMillisecond);

}  // namespace
