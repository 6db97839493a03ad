// The negotiation dialog on the full-size world (BuildFullSizeWorld): the first base's clan is
// the player's and the dialog is about the lord of another clan at his base. Built on the
// recording device at 1280 x 720 with the fixture UI packs and font (the HUD built) as the
// panel's dialog step builds it (the rules' dialog record, the kind refusals, the tie widgets,
// the values and portraits) and destroyed, beside the same widgets built without a target,
// which asks the world nothing. The goal: the dialog at most 4 ms.
#include <benchmark/benchmark.h>

#include "bench/game/ui/hud_bench_display.h"
#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "fixtures/world/test_world.h"
#include "game/command/diplomacy/koushou_command.h"
#include "game/screens/command/panels/diplomacy/koushou_cmd_ctrl.h"
#include "game/screens/command/panels/diplomacy/koushou_dlg.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/main_hud_screen.h"
#include "game/ui/core/widget_frame.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

namespace {

class KoushouBenchScreen {
 public:
  KoushouBenchScreen() {
    if (!display_.IsReady()) return;
    fixtures::BuildFullSizeWorld(world_);
    fixtures::PutFullSizeClansInPlay(world_);
    CWorld& w = world_.World();
    CGundan* corps = w.GetKyoten(0)->GetGundan();
    player_ = corps->GetSeiryoku();
    player_->SetPlayer(true);
    world_.GameState().SetPlayerGundan(corps);
    // The lord of the first other clan at a base of his clan.
    for (CKyoten* base : w.GetKyotenList()) {
      CSeiryoku* clan = base != nullptr ? base->GetSeiryoku() : nullptr;
      if (clan == nullptr || clan == player_ || clan->GetDaimyou() == nullptr) continue;
      clan->GetDaimyou()->SetLocationKyoten(base);
      target_ = base;
      break;
    }
    if (target_ == nullptr) return;
    GetMainHud().Build();
    screen_ = new CMainHudScreen();
    SetRootWidget(screen_);
    screen_->Initialize();
    panel_ = new CStrategyKoushouCmdCtrl(screen_);
    panel_->Initialize();
    ready_ = true;
  }
  ~KoushouBenchScreen() { display_.Close(); }
  KoushouBenchScreen(const KoushouBenchScreen&) = delete;
  KoushouBenchScreen& operator=(const KoushouBenchScreen&) = delete;

  bool IsReady() const { return ready_; }
  // The dialog built about the target (null: without one) and destroyed; whether it was.
  bool BuildDialog(CMapObject* target) {
    auto* dialog = new CStrategyKoushouDlg(screen_, panel_);
    dialog->SetTargets(target, target != nullptr ? player_ : nullptr);
    dialog->Initialize();
    const bool built = dialog->GetKindButton(koushou::kKindAlliance) != nullptr;
    DestroyWidget(dialog);
    return built;
  }
  CKyoten* Target() { return target_; }

 private:
  HudBenchDisplay display_{"koushou_dialog"};
  fixtures::TestWorld world_;
  fixtures::KyotenRuleServicesDouble services_;
  fixtures::MessageIdPresentation messages_;
  CMainHudScreen* screen_ = nullptr;
  CStrategyKoushouCmdCtrl* panel_ = nullptr;
  CSeiryoku* player_ = nullptr;
  CKyoten* target_ = nullptr;
  bool ready_ = false;
};

void BM_KoushouDialogBuild(benchmark::State& state) {
  KoushouBenchScreen screen;
  if (!screen.IsReady()) {
    state.SkipWithError("no target or no display");
    return;
  }
  bool built = false;
  for (auto _ : state) built = screen.BuildDialog(screen.Target());
  if (!built) state.SkipWithError("no dialog was built");
}
BENCHMARK(BM_KoushouDialogBuild)->Unit(benchmark::kMillisecond);

// Baseline: the same widgets without a target.
void BM_KoushouDialogWidgetsOnly(benchmark::State& state) {
  KoushouBenchScreen screen;
  if (!screen.IsReady()) {
    state.SkipWithError("no target or no display");
    return;
  }
  bool built = false;
  for (auto _ : state) built = screen.BuildDialog(nullptr);
  if (!built) state.SkipWithError("no dialog was built");
}
BENCHMARK(BM_KoushouDialogWidgetsOnly)->Unit(benchmark::kMillisecond);

}  // namespace
