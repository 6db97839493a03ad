// Trait growth for every officer of the full-size world, as at the start of a game: the
// growth over the precomputed line index (built once per pass, its cost included) beside
// the literal growth that scans the table and walks the lines for every question.
#include "bench/support/bench_fixture.h"
#include "fixtures/world/scenario_builder.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/rules/officers/tokusei_rules.h"
#include "game/world/world.h"
#include "tests/game/world/rules/literal_tokusei_growth.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <vector>

namespace {

constexpr std::int32_t kGrowthProfiles = 8;

// The full-size world with a trait table of three-tier lines, side links, court ranks and
// lord posts, growth types with mixed requirements, and officers of every growth type.
struct TokuseiGrowthBenchWorld {
  fixtures::TestWorld world;
  // One entry per officer, in the order Officers() returns them; RestoreTraits matches them by
  // position, so the officer list must not change after construction.
  std::vector<std::array<std::uint32_t, 8>> startBits;

  TokuseiGrowthBenchWorld() {
    fixtures::BuildFullSizeWorld(world);
    CWorld& w = world.World();
    for (std::int32_t id = 0; id < kTokuseiCount; ++id) {
      CTokusei& trait = *w.GetTokusei(id);
      trait.Reset();
      world.MakeTokuseiValid(&trait);
      // Three consecutive ids form one line: ids 3, 4 and 5 get tiers 1, 2 and 3 and share
      // category 1.
      const std::int32_t rung = id % 3;
      trait.tier = static_cast<std::int8_t>(rung + 1);
      trait.category = static_cast<std::int8_t>(id / 3 % 10);
      trait.grade = static_cast<std::int8_t>(rung);
      // The link runs down the line, from 5 to 4 and from 4 to 3; the lowest rung has none.
      if (rung > 0) trait.next = w.GetTokusei(id - 1);
      // Every seventh trait also links to the one four ids on, which is always in another line
      // because a line spans three ids: 21 points to 25. The bound keeps the lookup inside the
      // table.
      if (id % 7 == 0 && id + 4 < kTokuseiCount) trait.previous = w.GetTokusei(id + 4);
    }
    // These 44 records are the ones the profiles below refer to by index, so this count and the
    // cut-off of 44 there must change together.
    for (std::int32_t i = 0; i < 44; ++i) {
      CTokuseiJouken& need = *w.GetTokuseiJouken(i);
      need.Reset();
      need.minLea = static_cast<std::int8_t>(i % 9);
      need.minVal = static_cast<std::int8_t>(i * 3 % 11);
      need.minInt = static_cast<std::int8_t>(i * 5 % 7);
      // Every fourth record takes -1 instead of a small minimum: record 7 gets -1, record 8 gets
      // 2.
      need.minPol = static_cast<std::int8_t>(i % 4 == 3 ? -1 : i % 6);
    }
    for (std::int32_t p = 0; p < kGrowthProfiles; ++p) {
      CTokuseiProfile& profile = *w.GetTokuseiProfile(p);
      profile.Reset();
      std::snprintf(profile.name, sizeof profile.name, "Growth %d", p);
      for (std::int32_t id = 0; id < kTokuseiCount; ++id) {
        // Since 13 shares no factor with 50, any 50 consecutive ids take each value from 0 to 49
        // once, so 44 of them get a requirement and 6 are left out. In profile 1, trait 3 gives 68
        // % 50 = 18; in profile 0, trait 19 gives 47 and is left out.
        const std::int32_t pick = (id * 13 + p * 29) % 50;
        profile.requirement[id] =
            pick >= 44 ? CTokuseiProfile::kNotInProfile : static_cast<std::uint8_t>(pick);
      }
    }
    for (CBushou* officer : Officers()) {
      const std::int32_t id = officer->GetIndex();
      officer->tokuseiProfile = static_cast<std::uint8_t>(id % kGrowthProfiles);
      // Different multipliers keep the four values from moving together, each within 0 to 1499:
      // officer 50 gets 350, 1150, 550 and 1450.
      officer->tousotsuExp = static_cast<std::int16_t>(id * 37 % 1500);
      officer->buyuuExp = static_cast<std::int16_t>(id * 53 % 1500);
      officer->chiryakuExp = static_cast<std::int16_t>(id * 71 % 1500);
      officer->seijiExp = static_cast<std::int16_t>(id * 89 % 1500);
      officer->ClearTokusei();
      // The six picks are distinct, because 41 shares no factor with 247: officer 0 starts with 0,
      // 41, 82, 123, 164 and 205.
      for (std::int32_t k = 0; k < 6; ++k) officer->SetTokusei((id * 31 + k * 41) % 247, 1);
      // The snapshot is taken after the starting traits are set, so it is the state every pass
      // begins from.
      std::array<std::uint32_t, 8> bits{};
      std::copy(std::begin(officer->tokuseiBits), std::end(officer->tokuseiBits), bits.begin());
      startBits.push_back(bits);
    }
  }

  std::vector<CBushou*> Officers() {
    std::vector<CBushou*> officers;
    for (CBushou* officer : world.World().GetBushouList()) officers.push_back(officer);
    return officers;
  }
  // Growth adds traits to the officers, so without this a second pass would find the work of the
  // first already done. Only the trait bits are put back.
  void RestoreTraits() {
    std::size_t n = 0;
    for (CBushou* officer : Officers()) {
      const std::array<std::uint32_t, 8>& bits = startBits[n++];
      std::copy(bits.begin(), bits.end(), std::begin(officer->tokuseiBits));
    }
  }
};

// Both benchmarks get their world here, and both restore the traits before each pass, so neither
// depends on which ran earlier.
TokuseiGrowthBenchWorld& GrowthWorld() { return hzbench::Fixture<TokuseiGrowthBenchWorld>(); }

void BM_GrowTokuseiEveryOfficerIndexed(benchmark::State& state) {
  TokuseiGrowthBenchWorld& bench = GrowthWorld();
  const std::vector<CBushou*> officers = bench.Officers();
  for (auto _ : state) {
    state.PauseTiming();
    bench.RestoreTraits();
    state.ResumeTiming();
    // One index serves all officers of the pass by pointer. It lives inside the loop body, so its
    // destruction is timed as well as its construction.
    const TokuseiLineIndex index;
    for (CBushou* officer : officers)
      GrowTokusei(GrowTokuseiRequest{.officer = officer, .index = &index});
  }
  state.counters["officers"] = static_cast<double>(officers.size());
}
BENCHMARK(BM_GrowTokuseiEveryOfficerIndexed)->Unit(benchmark::kMillisecond);

void BM_GrowTokuseiEveryOfficerLiteral(benchmark::State& state) {
  TokuseiGrowthBenchWorld& bench = GrowthWorld();
  const std::vector<CBushou*> officers = bench.Officers();
  for (auto _ : state) {
    state.PauseTiming();
    bench.RestoreTraits();
    state.ResumeTiming();
    for (CBushou* officer : officers) rules_test::LiteralGrowTokusei(officer);
  }
}
// The fixed count holds this run to two passes, whatever time they take.
BENCHMARK(BM_GrowTokuseiEveryOfficerLiteral)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
