// Succession order and the status order over all 3,622 officers.
#include "fixtures/world/test_world.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_list_order.h"
#include "game/world/officers/succession.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

using fixtures::TestWorld;

// Times the order of succession candidates and the status order of officers, the latter once
// through a plain comparator and once through SortByBushouStatus. Each benchmark fills a TestWorld
// of its own with FillFamilies and lists the officers in id order before timing starts. Each
// iteration then copies that list and sorts the copy, so a sort never starts from an already
// sorted list. The copy is made inside the timed loop and is part of every figure.
constexpr std::int32_t kLord = 515;

// Families of many lineages: every officer has a father a few ids below, mixed statuses,
// ages and abilities, two corps of one clan.
void FillFamilies(TestWorld& world) {
  // Birth years below run from 1500 to 1559, so this date puts the officers between 21 and 80
  // years after their birth year.
  CGameDate today;
  today.Set(1580, 1, 1, 0);
  world.StartGame(today);
  CGundan* corps[2] = {world.Record<CGundan>(1), world.Record<CGundan>(2)};
  for (CGundan* c : corps) c->SetSeiryoku(&world.Seiryoku(2));
  (&world.Seiryoku(2))->SetDaimyou(&world.Bushou(kLord));
  (corps[1])->SetCommander(&world.Bushou(516));
  for (std::int32_t id = 0; id < kBushouCount; ++id) {
    CBushou& b = world.Bushou(id);
    b.SetFamilyName("Family");
    b.status = static_cast<BushouStatus>(id % 9);
    b.lineage = static_cast<std::int16_t>(id % 211);
    b.birthYear = static_cast<std::int16_t>(1500 + id % 60);
    b.tousotsu = static_cast<std::int8_t>(20 + id % 80);
    // 7 and 80 share no factor, so this takes the same 20 to 99 range as tousotsu but in another
    // order: id 515 gets tousotsu 55 and buyuu 25.
    b.buyuu = static_cast<std::int8_t>(20 + id * 7 % 80);
    // A father's id is 1 to 7 lower, so a line of fathers cannot loop and ends among the first
    // eight officers; id 515 gets 515 - 1 - 4 = 510.
    if (id >= 8) b.father = &world.Bushou(id - 1 - id % 7);
    if (id % 3 != 0) b.SetGundan(corps[id % 2]);
  }
  // The loop put the lord in corps[1], as 515 is odd and no multiple of 3, so he is moved to the
  // first corps afterwards.
  world.Bushou(kLord).SetGundan(corps[0]);
}

// Every officer of the world in id order.
template <class Officer>
std::vector<Officer*> AllOfficers(TestWorld& world) {
  std::vector<Officer*> all;
  all.reserve(kBushouCount);
  for (std::int32_t id = 0; id < kBushouCount; ++id) all.push_back(&world.Bushou(id));
  return all;
}

void BM_SortSuccessorCandidates(benchmark::State& state) {
  TestWorld world;
  FillFamilies(world);
  const std::vector<CBushou*> all = AllOfficers<CBushou>(world);
  for (auto _ : state) {
    std::vector<CBushou*> candidates = all;
    SortSuccessorCandidates(&world.Bushou(kLord), candidates);
    benchmark::DoNotOptimize(candidates.data());
  }
}
BENCHMARK(BM_SortSuccessorCandidates)->Unit(benchmark::kMillisecond);

void BM_CompareBushouStatusSort(benchmark::State& state) {
  TestWorld world;
  FillFamilies(world);
  const std::vector<const CBushou*> all = AllOfficers<const CBushou>(world);
  for (auto _ : state) {
    std::vector<const CBushou*> list = all;
    std::stable_sort(list.begin(), list.end(), CompareBushouStatus);
    benchmark::DoNotOptimize(list.data());
  }
}
BENCHMARK(BM_CompareBushouStatusSort)->Unit(benchmark::kMillisecond);

// The same order with each officer's keys computed once.
void BM_SortByBushouStatus(benchmark::State& state) {
  TestWorld world;
  FillFamilies(world);
  const std::vector<const CBushou*> all = AllOfficers<const CBushou>(world);
  for (auto _ : state) {
    std::vector<const CBushou*> list = all;
    SortByBushouStatus(list);
    benchmark::DoNotOptimize(list.data());
  }
}
BENCHMARK(BM_SortByBushouStatus)->Unit(benchmark::kMillisecond);

}  // namespace
