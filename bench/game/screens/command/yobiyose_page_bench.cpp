// The summons officer page on the full-size world (BuildFullSizeWorld) for the clan with the
// most officers, its headquarters the destination, built on the recording device at 1280 x 720
// with the fixture UI packs and font (the HUD built): the page made as the panel's officer step
// makes it (the candidates with their four sorts, the destination's residents, the two lists
// filled) and destroyed, beside CollectYobiyoseCandidates alone in the same run. The goal: the
// page at most 4 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/game/ui/hud_bench_display.h"
#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "fixtures/world/test_world.h"
#include "game/command/strategy/yobiyose_command.h"
#include "game/screens/command/panels/corps/yobiyose_cmd_ctrl.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/main_hud_screen.h"
#include "game/ui/core/widget_frame.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

namespace {

class YobiyoseBenchScreen {
 public:
  YobiyoseBenchScreen() {
    if (!display_.IsReady()) return;
    fixtures::BuildFullSizeWorld(world_);
    fixtures::PutFullSizeClansInPlay(world_);
    // The clan with the most officers serving at its bases; its lord corps' headquarters (else
    // its first base) the destination.
    CSeiryoku* largest = nullptr;
    std::size_t most = 0;
    for (std::int32_t c = 0; c < fixtures::kFullSizeClans; ++c) {
      CSeiryoku* clan = world_.World().GetSeiryoku(c);
      std::size_t count = 0;
      for (const CGundan* corps : clan->GetGundanList())
        for (const CKyoten* base : corps->MemberBases())
          if (const auto* residents = base->Residents(0)) count += residents->size();
      if (count > most) {
        most = count;
        largest = clan;
      }
    }
    if (largest == nullptr) return;
    for (CGundan* corps : largest->GetGundanList())
      if (corps_ == nullptr && corps != nullptr && !corps->MemberBases().empty()) corps_ = corps;
    if (corps_ == nullptr) return;
    destination_ = corps_->GetHeadquarters() != nullptr ? corps_->GetHeadquarters()
                                                        : corps_->MemberBases().front();
    officers_ = most;
    largest->SetPlayer(true);
    world_.GameState().SetPlayerGundan(corps_);
    GetMainHud().Build();
    screen_ = new CMainHudScreen();
    SetRootWidget(screen_);
    screen_->Initialize();
    panel_ = new CStrategyYobiyoseCmdCtrl(screen_);
    panel_->Initialize();
    panel_->OnDestinationPicked(destination_);
    ready_ = true;
  }
  ~YobiyoseBenchScreen() { display_.Close(); }
  YobiyoseBenchScreen(const YobiyoseBenchScreen&) = delete;
  YobiyoseBenchScreen& operator=(const YobiyoseBenchScreen&) = delete;

  bool IsReady() const { return ready_; }
  CStrategyYobiyoseCmdCtrl* Panel() { return panel_; }
  CGundan* Corps() { return corps_; }
  CKyoten* Destination() { return destination_; }
  std::size_t Officers() const { return officers_; }

 private:
  HudBenchDisplay display_{"yobiyose_page"};
  fixtures::TestWorld world_;
  fixtures::KyotenRuleServicesDouble services_;
  fixtures::MessageIdPresentation messages_;
  CMainHudScreen* screen_ = nullptr;
  CStrategyYobiyoseCmdCtrl* panel_ = nullptr;
  CGundan* corps_ = nullptr;
  CKyoten* destination_ = nullptr;
  std::size_t officers_ = 0;
  bool ready_ = false;
};

void BM_YobiyoseOfficerPageBuild(benchmark::State& state) {
  YobiyoseBenchScreen screen;
  if (!screen.IsReady()) {
    state.SkipWithError("no corps or no display");
    return;
  }
  bool built = false;
  for (auto _ : state) {
    screen.Panel()->OpenStepPage(yobiyose_panel::kOfficerStep);
    built = screen.Panel()->GetPage() != nullptr;
    screen.Panel()->DestroyPage();
  }
  if (!built) state.SkipWithError("no page was built");
  state.counters["officers"] = double(screen.Officers());
}
BENCHMARK(BM_YobiyoseOfficerPageBuild)->Unit(benchmark::kMillisecond);

// Baseline: the candidates with their sorts alone.
void BM_YobiyoseCandidatesOnly(benchmark::State& state) {
  YobiyoseBenchScreen screen;
  if (!screen.IsReady()) {
    state.SkipWithError("no corps or no display");
    return;
  }
  std::vector<CBushou*> out;
  for (auto _ : state) {
    out = CollectYobiyoseCandidates(screen.Corps(), screen.Destination());
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["candidates"] = double(out.size());
}
BENCHMARK(BM_YobiyoseCandidatesOnly)->Unit(benchmark::kMillisecond);

}  // namespace
