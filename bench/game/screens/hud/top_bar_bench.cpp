// The top bar's frame (its update and the HUD screen's refresh of it) when nothing changed,
// over the full-size world with its largest clan as the player's, on the recording device
// with the UI packs and the fixture font: in the command phase (scene 6) and in the running
// month (scene 10: the scroll overlay and the gauge too), beside a plain read of what the bar
// shows (the date, the lord, the crest and portrait ids and the six figures). The counter
// "relayouts" counts the strip's labels that asked for a new layout in the measured frames:
// 0 when nothing changed. Budget: 20 µs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "bench/game/ui/ui_bench_stage.h"
#include "bench/support/bench_fixture.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/command/order_frame.h"
#include "game/screens/hud/top_bar/top_bar.h"
#include "game/screens/hud/top_bar/top_bar_info.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/core/window_widget.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/player_view.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace {

std::int32_t& TopBarBenchScene() {
  static std::int32_t scene = 6;
  return scene;
}
std::int32_t TopBarBenchSceneType() { return TopBarBenchScene(); }

CSeiryoku* TopBarBenchLargestClan(const CWorld& world) {
  CSeiryoku* best = nullptr;
  for (CSeiryoku* clan : world.GetSeiryokuList())
    if (best == nullptr || clan->CountKyoten(false) > best->CountKyoten(false)) best = clan;
  return best;
}

struct TopBarBenchStage {
  UiBenchStage stage{"top_bar"};
  fixtures::TestWorld world;
  SceneTypeSource previousScene = nullptr;
  CTopBar* bar = nullptr;
  CSeiryoku* clan = nullptr;
  bool ready = false;

  TopBarBenchStage() {
    if (!stage.IsReady()) return;
    fixtures::BuildFullSizeWorld(world);
    fixtures::PutFullSizeClansInPlay(world);
    clan = TopBarBenchLargestClan(world.World());
    if (clan == nullptr) return;
    SetPlayerSeiryoku(clan, true);
    previousScene = SetSceneTypeSource(&TopBarBenchSceneType);
    auto* root = new screen_window(1280, 720);
    SetRootWidget(root);
    bar = new CTopBar(root);
    root->Initialize();
    ready = true;
  }
  ~TopBarBenchStage() {
    ShutdownWidgets();
    if (previousScene != nullptr) SetSceneTypeSource(previousScene);
  }
  // One frame of the bar, then the pass that lays out what asked for it.
  void Frame() {
    bar->Update();
    bar->RefreshIfShown();
  }
  std::int32_t LabelsAskingForLayout() const {
    std::int32_t asking = 0;
    for (std::int32_t i = 0; i < top_bar::kInfoLabels; ++i)
      if (bar->Info()->Label(i)->HasState(widget_state::kNeedsLayout)) ++asking;
    return asking;
  }
};

void BM_TopBarUnchangedFrame(benchmark::State& state) {
  TopBarBenchScene() = std::int32_t(state.range(0));
  auto& bench = hzbench::Fixture<TopBarBenchStage>();
  if (!bench.ready) {
    state.SkipWithError("no UI stage or no clan");
    return;
  }
  // The first frames write what the bar shows and lay it out.
  for (int i = 0; i < 3; ++i) {
    bench.Frame();
    UpdateWidgets(0);
  }
  std::int64_t relayouts = 0;
  for (auto _ : state) {
    bench.Frame();
    relayouts += bench.LabelsAskingForLayout();
  }
  state.counters["relayouts"] = double(relayouts);
  state.counters["shown"] = bench.bar->FollowedClan() == bench.clan ? 1.0 : 0.0;
}
BENCHMARK(BM_TopBarUnchangedFrame)->Arg(6)->Arg(10)->Unit(benchmark::kMicrosecond);

// What the bar shows, read into a plain struct.
struct TopBarPlainValues {
  std::int32_t year, month, hours;
  const char* lord;
  std::int32_t crest, face;
  std::int32_t figures[6];
};

void BM_TopBarPlainRead(benchmark::State& state) {
  auto& bench = hzbench::Fixture<TopBarBenchStage>();
  if (!bench.ready) {
    state.SkipWithError("no UI stage or no clan");
    return;
  }
  const CGameState& game = *bench.world.World().GetGameState();
  TopBarPlainValues plain{};
  for (auto _ : state) {
    const CGameDate& date = game.GetCurrentDate();
    plain.year = date.year;
    plain.month = date.month;
    plain.hours = (date.day - 1) * 24 + date.hour;
    const CSeiryoku* clan = GetPlayerSeiryoku();
    const CGundan* corps = clan->GetGundan(0);
    const CBushou* lord = clan->GetDaimyou();
    plain.lord = lord->GetName();
    plain.crest = clan->GetKamonPictureId(1);
    plain.face = lord->GetKaoPictureId(1);
    const std::int32_t figures[6] = {corps->GetGold(),      corps->GetSupplies(),
                                     corps->GetHorses(),    corps->GetMuskets(),
                                     clan->GetInnovation(), corps->GetFreeWorkers()};
    std::memcpy(plain.figures, figures, sizeof(figures));
    benchmark::DoNotOptimize(plain);
  }
}
BENCHMARK(BM_TopBarPlainRead)->Unit(benchmark::kMicrosecond);

}  // namespace
