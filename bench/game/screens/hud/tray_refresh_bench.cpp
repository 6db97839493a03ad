// The information trays' Refresh on the full-size world beside the same records read into a
// plain struct: the castle tray of the largest main castle and the clan tray of the largest
// clan (its five totals ranked among every live clan). Budgets: castle 50 µs, clan 200 µs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/screens/hud/trays/castle_tray.h"
#include "game/screens/hud/trays/clan_tray.h"
#include "game/ui/core/widget.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/kyoten_columns.h"
#include "game/world/columns/seiryoku_columns.h"
#include "game/world/world.h"

namespace {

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

// The castle tray's values without widgets: its twelve texts' getters and four gauge pairs.
struct PlainBaseValues {
  const char* texts[12];
  std::int32_t values[4][2];
};

void BM_CastleTrayRefresh(benchmark::State& state) {
  fixtures::TestWorld world;
  fixtures::BuildFullSizeWorld(world);
  auto root = std::make_unique<widget>(nullptr, 0, 0, 1280, 720, 1);
  auto* tray = new CMainInfoTrayCastle(root.get());
  tray->Initialize();
  tray->SetSubject(LargestBase(world.World()));
  for (auto _ : state) benchmark::DoNotOptimize(tray->RefreshSubject());
  state.counters["shown"] = tray->Subject() != nullptr ? 1.0 : 0.0;
}
BENCHMARK(BM_CastleTrayRefresh)->Unit(benchmark::kMicrosecond);

void BM_CastleTrayPlainRead(benchmark::State& state) {
  fixtures::TestWorld world;
  fixtures::BuildFullSizeWorld(world);
  CKyoten* base = LargestBase(world.World());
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

void BM_ClanTrayRefresh(benchmark::State& state) {
  fixtures::TestWorld world;
  fixtures::BuildFullSizeWorld(world);
  auto root = std::make_unique<widget>(nullptr, 0, 0, 1280, 720, 1);
  auto* tray = new CMainInfoTrayDaimyou(root.get());
  tray->Initialize();
  tray->SetSubject(LargestClan(world.World()));
  for (auto _ : state) benchmark::DoNotOptimize(tray->RefreshSubject());
  state.counters["clans"] = double(world.World().GetSeiryokuList().size());
  state.counters["shown"] = tray->Subject() != nullptr ? 1.0 : 0.0;
}
BENCHMARK(BM_ClanTrayRefresh)->Unit(benchmark::kMicrosecond);

void BM_ClanTrayPlainRanks(benchmark::State& state) {
  fixtures::TestWorld world;
  fixtures::BuildFullSizeWorld(world);
  const CSeiryoku* clan = LargestClan(world.World());
  constexpr std::int32_t kColumns[5] = {3, 14, 4, 22, 23};
  for (auto _ : state)
    for (std::int32_t column : kColumns)
      benchmark::DoNotOptimize(RankClanBy(*clan, GetClanColumn(column)->value_getter));
}
BENCHMARK(BM_ClanTrayPlainRanks)->Unit(benchmark::kMicrosecond);

}  // namespace
