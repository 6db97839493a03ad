// The information trays' Refresh on the full-size world, its 120 clans in play, beside the
// same records read into a plain struct: the castle tray of the largest base, the army-unit
// tray of the unit with the most soldiers (led by three officers) and the clan tray of the
// clan with the most bases (its five totals ranked among every live clan). Budgets: castle
// and unit 50 µs, clan 200 µs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "fixtures/world/full_size/full_size_units.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/army/combat_formulas.h"
#include "game/screens/hud/trays/castle_tray.h"
#include "game/screens/hud/trays/clan_tray.h"
#include "game/screens/hud/trays/unit_tray.h"
#include "game/ui/core/widget.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/kyoten_columns.h"
#include "game/world/columns/seiryoku_columns.h"
#include "game/world/officers/bushou.h"
#include "game/world/world.h"

namespace {

// The full-size running game with every clan live, as a loaded game has them.
void BuildTrayBenchWorld(fixtures::TestWorld& world) {
  fixtures::BuildFullSizeWorld(world);
  fixtures::PutFullSizeClansInPlay(world);
}

CKyoten* LargestBase(const CWorld& world) {
  CKyoten* best = nullptr;
  for (CKyoten* base : world.GetKyotenList())
    if (IsActiveMapObject(base) && (best == nullptr || base->GetJinkou() > best->GetJinkou()))
      best = base;
  return best;
}

CSeiryoku* LargestClan(const CWorld& world) {
  CSeiryoku* best = nullptr;
  for (CSeiryoku* clan : world.GetSeiryokuList())
    if (best == nullptr || clan->CountKyoten(false) > best->CountKyoten(false)) best = clan;
  return best;
}

// The active unit with the most soldiers, led by three officers.
CButai* LargestUnit(fixtures::TestWorld& world) {
  CButai* best = nullptr;
  for (CButai* unit : world.World().GetButaiList())
    if (IsActiveMapObject(unit) && (best == nullptr || unit->GetSoldiers() > best->GetSoldiers()))
      best = unit;
  return best != nullptr ? fixtures::LeadFullSizeUnit(world, best->GetIndex()) : nullptr;
}

// A benchmark on a world without its subject measures nothing: it says so and fails.
bool HasSubject(benchmark::State& state, const void* subject, const char* what) {
  if (subject != nullptr) return true;
  state.SkipWithError(what);
  return false;
}

// The castle tray's values without widgets: its twelve texts' getters and four gauge pairs.
struct PlainBaseValues {
  const char* texts[12];
  std::int32_t values[4][2];
};

void BM_CastleTrayRefresh(benchmark::State& state) {
  fixtures::TestWorld world;
  BuildTrayBenchWorld(world);
  CKyoten* base = LargestBase(world.World());
  if (!HasSubject(state, base, "no active base")) return;
  auto root = std::make_unique<widget>(nullptr, 0, 0, 1280, 720, 1);
  auto* tray = new CMainInfoTrayCastle(root.get());
  tray->Initialize();
  tray->SetSubject(base);
  for (auto _ : state) benchmark::DoNotOptimize(tray->RefreshSubject());
  state.counters["shown"] = tray->Subject() != nullptr ? 1.0 : 0.0;
}
BENCHMARK(BM_CastleTrayRefresh)->Unit(benchmark::kMicrosecond);

void BM_CastleTrayPlainRead(benchmark::State& state) {
  fixtures::TestWorld world;
  BuildTrayBenchWorld(world);
  CKyoten* base = LargestBase(world.World());
  if (!HasSubject(state, base, "no active base")) return;
  PlainBaseValues plain{};
  for (auto _ : state) {
    for (std::size_t i = 0; i < 12; ++i) plain.texts[i] = KyotenTrayTexts()[i](base);
    for (std::size_t j = 0; j < 4; ++j) {
      plain.values[j][0] = KyotenTrayValues()[j].current(base);
      plain.values[j][1] = KyotenTrayValues()[j].maximum(base);
    }
    benchmark::DoNotOptimize(plain);
  }
}
BENCHMARK(BM_CastleTrayPlainRead)->Unit(benchmark::kMicrosecond);

void BM_UnitTrayRefresh(benchmark::State& state) {
  fixtures::TestWorld world;
  BuildTrayBenchWorld(world);
  CButai* unit = LargestUnit(world);
  if (!HasSubject(state, unit, "no active unit")) return;
  auto root = std::make_unique<widget>(nullptr, 0, 0, 1280, 720, 1);
  auto* tray = new CMainInfoTrayUnit(root.get());
  tray->Initialize();
  tray->SetSubject(unit);
  for (auto _ : state) benchmark::DoNotOptimize(tray->RefreshSubject());
  state.counters["officers"] = double(unit->Officers().size());
  state.counters["shown"] = tray->Subject() != nullptr ? 1.0 : 0.0;
}
BENCHMARK(BM_UnitTrayRefresh)->Unit(benchmark::kMicrosecond);

// The unit tray's records without widgets: names, soldiers, provisions, the officers' three
// plain best ratings, the affiliation and the target's name.
struct PlainUnitValues {
  const char* name;
  std::int32_t soldiers, maximum, provisions;
  const char* officers[3];
  std::int32_t ratings[3];
  const char* affiliation;
  const char* target;
};

void BM_UnitTrayPlainRead(benchmark::State& state) {
  fixtures::TestWorld world;
  BuildTrayBenchWorld(world);
  CButai* unit = LargestUnit(world);
  if (!HasSubject(state, unit, "no active unit")) return;
  PlainUnitValues plain{};
  for (auto _ : state) {
    plain.name = unit->GetNameTwoLines();
    plain.soldiers = GetDisplayedSoldiers(unit, nullptr);
    plain.maximum = unit->GetInitialSoldiers();
    plain.provisions = unit->GetProvisions();
    BushouGroup officers;
    for (const CBushou* officer : unit->Officers())
      if (IsValidRecord(officer)) officers.push_back(officer);
    for (std::size_t k = 0; k < 3; ++k)
      plain.officers[k] = k < officers.size() ? officers[k]->GetNameTwoLines() : "";
    for (std::int32_t r = 0; r < 3; ++r) plain.ratings[r] = SelectBestBushou(officers, r, {});
    const CKyoten* home = unit->GetHomeKyoten();
    plain.affiliation = IsActiveMapObject(home) ? home->GetName() : "";
    plain.target = unit->UnitGoal().IsEmpty() ? "" : unit->UnitGoal().GetName();
    benchmark::DoNotOptimize(plain);
  }
}
BENCHMARK(BM_UnitTrayPlainRead)->Unit(benchmark::kMicrosecond);

void BM_ClanTrayRefresh(benchmark::State& state) {
  fixtures::TestWorld world;
  BuildTrayBenchWorld(world);
  CSeiryoku* clan = LargestClan(world.World());
  if (!HasSubject(state, clan, "no live clan")) return;
  auto root = std::make_unique<widget>(nullptr, 0, 0, 1280, 720, 1);
  auto* tray = new CMainInfoTrayDaimyou(root.get());
  tray->Initialize();
  tray->SetSubject(clan);
  for (auto _ : state) benchmark::DoNotOptimize(tray->RefreshSubject());
  state.counters["clans"] = double(world.World().GetSeiryokuList().size());
  state.counters["shown"] = tray->Subject() != nullptr ? 1.0 : 0.0;
}
BENCHMARK(BM_ClanTrayRefresh)->Unit(benchmark::kMicrosecond);

void BM_ClanTrayPlainRanks(benchmark::State& state) {
  fixtures::TestWorld world;
  BuildTrayBenchWorld(world);
  const CSeiryoku* clan = LargestClan(world.World());
  if (!HasSubject(state, clan, "no live clan")) return;
  constexpr std::int32_t kColumns[5] = {3, 14, 4, 22, 23};
  for (auto _ : state)
    for (std::int32_t column : kColumns)
      benchmark::DoNotOptimize(RankClanBy(*clan, GetClanColumn(column)->value_getter));
}
BENCHMARK(BM_ClanTrayPlainRanks)->Unit(benchmark::kMicrosecond);

}  // namespace
