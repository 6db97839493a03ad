// The steps of every help page (HelpPageSteps for pages 0..84, as the help lists and the
// first-time help ask for them) beside a plain scan of the table that visits every record once
// per page, in the same run.
#include <benchmark/benchmark.h>

#include "game/save/help_pages.h"

namespace {

void BM_HelpPageStepsOfEveryPage(benchmark::State& state) {
  for (auto _ : state) {
    std::int32_t steps = 0;
    for (std::int32_t page = 0; page < kHelpPageCount; ++page) steps += HelpPageSteps(page).count;
    benchmark::DoNotOptimize(steps);
  }
}
BENCHMARK(BM_HelpPageStepsOfEveryPage)->Unit(benchmark::kMicrosecond);

// The same visits without building the step lists: the table's own cost.
void BM_PlainScanOfTheHelpTableForEveryPage(benchmark::State& state) {
  for (auto _ : state) {
    std::int32_t steps = 0;
    for (std::int32_t page = 0; page < kHelpPageCount; ++page)
      for (const HelpPageStep& step : HelpPageTable) steps += step.page == page;
    benchmark::DoNotOptimize(steps);
  }
}
BENCHMARK(BM_PlainScanOfTheHelpTableForEveryPage)->Unit(benchmark::kMicrosecond);

}  // namespace
