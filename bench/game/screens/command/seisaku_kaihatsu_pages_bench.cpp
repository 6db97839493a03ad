// The policy and development pages on the full-size world (BuildFullSizeWorld), the player's
// clan holding its lord corps with every policy record valid and adoptable, built on the
// recording device at 1280 x 720 with the fixture UI packs and font (the HUD built): the
// policy page made, initialised (85 rows, their marks) and destroyed, and one change of the
// focused row (the detail and its two effect lines, each without and with the policy), beside
// CalcSeisakuEffectLines alone in the same run; the development base page made, initialised
// and destroyed beside CaptureKaihatsuPage alone. The goals: the policy page at most 4 ms, a
// focus change at most 0.5 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "bench/game/ui/hud_bench_display.h"
#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "fixtures/world/test_world.h"
#include "game/command/domestic/development_orders.h"
#include "game/command/strategy/seisaku_command.h"
#include "game/screens/command/panels/domestic/kaihatsu_base_page.h"
#include "game/screens/command/panels/domestic/kaihatsu_cmd_ctrl.h"
#include "game/screens/command/panels/domestic/seisaku_cmd_ctrl.h"
#include "game/screens/command/panels/domestic/seisaku_page.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/main_hud_screen.h"
#include "game/ui/core/widget_frame.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "game/world/corps/gundan.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

namespace {

class SeisakuKaihatsuBenchScreen {
 public:
  SeisakuKaihatsuBenchScreen() {
    if (!display_.IsReady()) return;
    fixtures::BuildFullSizeWorld(world_);
    // The clan of the first base plays, through that base's corps.
    CKyoten* first = world_.World().GetKyoten(0);
    corps_ = first != nullptr ? first->GetGundan() : nullptr;
    if (corps_ == nullptr || corps_->GetSeiryoku() == nullptr) return;
    if (corps_->GetHeadquarters() == nullptr) corps_->SetHeadquarters(first);
    corps_->GetSeiryoku()->SetPlayer(true);
    world_.GameState().SetPlayerGundan(corps_);
    for (std::int32_t id = 0; id < CSeisaku::kCount; ++id) {
      CSeisaku& policy = *world_.Record<CSeisaku>(id);
      if (policy.name[0] == '\0') std::strcpy(policy.name, "Policy");
      policy.minInnovation = 0;
      policy.maxInnovation = 1000;
      // Two effect lines each: income (effect 4) and harvest (effect 3).
      policy.effect[3] = 1;
      policy.effect[4] = 1;
    }
    corps_->SetGold(CGundan::kMaxGold);
    GetMainHud().Build();
    screen_ = new CMainHudScreen();
    SetRootWidget(screen_);
    screen_->Initialize();
    seisaku_ = new CStrategySeisakuCmdCtrl(screen_);
    seisaku_->Session() = OpenSeisakuSession(corps_);
    kaihatsu_ = new CStrategyKaihatsuCmdCtrl(screen_);
    ready_ = true;
  }
  ~SeisakuKaihatsuBenchScreen() { display_.Close(); }
  SeisakuKaihatsuBenchScreen(const SeisakuKaihatsuBenchScreen&) = delete;
  SeisakuKaihatsuBenchScreen& operator=(const SeisakuKaihatsuBenchScreen&) = delete;

  bool IsReady() const { return ready_; }
  widget* Screen() { return screen_; }
  CStrategySeisakuCmdCtrl* Seisaku() { return seisaku_; }
  CStrategyKaihatsuCmdCtrl* Kaihatsu() { return kaihatsu_; }
  CGundan* Corps() { return corps_; }
  CSeisaku* Policy(std::int32_t id) { return world_.Record<CSeisaku>(id); }

 private:
  HudBenchDisplay display_{"seisaku_kaihatsu_pages"};
  fixtures::TestWorld world_;
  fixtures::KyotenRuleServicesDouble services_;
  fixtures::MessageIdPresentation messages_;
  CMainHudScreen* screen_ = nullptr;
  CStrategySeisakuCmdCtrl* seisaku_ = nullptr;
  CStrategyKaihatsuCmdCtrl* kaihatsu_ = nullptr;
  CGundan* corps_ = nullptr;
  bool ready_ = false;
};

void BM_SeisakuPageBuild(benchmark::State& state) {
  SeisakuKaihatsuBenchScreen screen;
  if (!screen.IsReady()) {
    state.SkipWithError("no corps or no display");
    return;
  }
  std::size_t rows = 0;
  for (auto _ : state) {
    auto* page = new CSelectSeisakuWidget(screen.Screen(), screen.Seisaku());
    page->Initialize();
    rows = page->GetRows().size();
    DestroyWidget(page);
  }
  state.counters["rows"] = double(rows);
}
BENCHMARK(BM_SeisakuPageBuild)->Unit(benchmark::kMillisecond);

// One focus change: the detail of another policy, its two effect lines among it.
void BM_SeisakuPageFocusChange(benchmark::State& state) {
  SeisakuKaihatsuBenchScreen screen;
  if (!screen.IsReady()) {
    state.SkipWithError("no corps or no display");
    return;
  }
  auto* page = new CSelectSeisakuWidget(screen.Screen(), screen.Seisaku());
  page->Initialize();
  std::int32_t id = 0;
  for (auto _ : state) {
    page->OnFocusChanged(screen.Policy(id));
    id = (id + 1) % CSeisaku::kCount;
  }
  DestroyWidget(page);
}
BENCHMARK(BM_SeisakuPageFocusChange)->Unit(benchmark::kMicrosecond);

// Baseline: the two effect lines alone.
void BM_SeisakuEffectLinesOnly(benchmark::State& state) {
  SeisakuKaihatsuBenchScreen screen;
  if (!screen.IsReady()) {
    state.SkipWithError("no corps or no display");
    return;
  }
  std::int32_t id = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(CalcSeisakuEffectLines(screen.Corps(), screen.Policy(id)));
    id = (id + 1) % CSeisaku::kCount;
  }
}
BENCHMARK(BM_SeisakuEffectLinesOnly)->Unit(benchmark::kMicrosecond);

void BM_KaihatsuBasePageBuild(benchmark::State& state) {
  SeisakuKaihatsuBenchScreen screen;
  if (!screen.IsReady()) {
    state.SkipWithError("no corps or no display");
    return;
  }
  CKyoten* base = screen.Corps()->GetHeadquarters();
  for (auto _ : state) {
    auto* page = new CSelectKaihatsuWidget(screen.Screen(), screen.Kaihatsu(), base, 100, 200);
    page->Initialize();
    DestroyWidget(page);
  }
}
BENCHMARK(BM_KaihatsuBasePageBuild)->Unit(benchmark::kMicrosecond);

// Baseline: the opening state the page takes, alone.
void BM_CaptureKaihatsuPageOnly(benchmark::State& state) {
  SeisakuKaihatsuBenchScreen screen;
  if (!screen.IsReady()) {
    state.SkipWithError("no corps or no display");
    return;
  }
  CKyoten* base = screen.Corps()->GetHeadquarters();
  for (auto _ : state) benchmark::DoNotOptimize(CaptureKaihatsuPage(base));
}
BENCHMARK(BM_CaptureKaihatsuPageOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
