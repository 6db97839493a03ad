// The base edit's working copy: a refresh (the copy taken from the base and every computed
// maximum read, as the dialog does after each change) beside the base's own formulas on its
// installed designs.
#include "game/command/edit/kyoten_edit_values.h"

#include "fixtures/world/test_world.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kyoten_formulas.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// Each caller passes its own world, and both get an identical base, so the two timings compare the
// same installed designs.
CKyoten* EditBenchBase(fixtures::TestWorld& world) {
  CSeiryoku* clan = &world.Seiryoku(6);
  world.MakeSeiryokuValid(clan);
  CKyoten* base = world.PlaceKyoten(20, clan);
  for (std::int32_t c = 0; c < KyotenEditValues::kCategories; ++c) {
    // Takes one design for each category, eight ids apart: 1, 9, 17 and so on. An id without a
    // record leaves its slot as it was.
    CKaishuuDesign* design = world.World().GetKaishuuDesign(c * 8 + 1);
    if (design == nullptr) continue;
    std::strcpy(design->name, "Wall");
    design->category = static_cast<std::int8_t>(c);
    design->cost = 2;
    design->taikyuuBonus = 100;
    base->SetDesign(c, design);
  }
  // Each maximum goes in ahead of its current value, so 400 and 300 are already within 900 and 500
  // when they are stored.
  base->SetKokudakaMax(900);
  base->SetKokudaka(400);
  base->SetHeishitsuMax(500);
  base->SetHeishitsu(300);
  base->SetJinkou(20000);
  base->SetTamichuu(60);
  return base;
}

void BM_KyotenEditValuesRefresh(benchmark::State& state) {
  fixtures::TestWorld world;
  CKyoten* base = EditBenchBase(world);
  KyotenEditValues values;
  for (auto _ : state) {
    // Copying belongs inside the timed loop, because a refresh consists of the copy and the reads
    // together.
    values.InitFromKyoten(base);
    std::int32_t sum = 0;
    // The bound is inclusive, so kEffectiveMax2 itself is read too. Adding everything into one sum
    // keeps each result in use.
    for (std::int32_t i = 0; i <= KyotenEditValues::kEffectiveMax2; ++i) sum += values.Get(i);
    sum += values.GetTotalCost() + values.GetCapacity();
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_KyotenEditValuesRefresh)->Unit(benchmark::kMicrosecond);

void BM_KyotenInstalledFormulas(benchmark::State& state) {
  fixtures::TestWorld world;
  CKyoten* base = EditBenchBase(world);
  for (auto _ : state) {
    // These formulas read the base directly, without a working copy.
    std::int32_t sum = CKyoten::CalcMaxSoldiers(base) + CalcMaxTaikyuu(base) +
                       CKyoten::CalcTamichuuLimit(base, false, false, 0) +
                       base->GetEffectiveHeishitsuMax() + CKyoten::GetMaxCost(base, true);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_KyotenInstalledFormulas)->Unit(benchmark::kMicrosecond);

}  // namespace
