// A frame of the clan choice over the playable world while the pointer moves from clan to
// clan (the summary of another clan each frame: its crest, lord, portrait, stance and the
// twelve value rows), its update and its drawing on the recording device with the UI packs
// and the fixture font, beside a frame of an empty full-screen tree. The map behind it is the
// program's frame (game_program_bench); the panel's own cost has a budget of 1 ms of the
// 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/game/ui/ui_bench_stage.h"
#include "bench/support/bench_fixture.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/save/scenario_header.h"
#include "game/screens/startup/daimyou_select_ctrl.h"
#include "game/screens/startup/startup_scene_link.h"
#include "game/ui/core/widget_frame.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/world.h"

namespace {

// The set-up scene the panel fills in.
class ClanChoiceBenchScene final : public INewGameSetupScene {
 public:
  std::int32_t SetStep(std::int32_t step) override { return step; }
  std::int32_t GetStep() const override { return 0; }
  StartupSetupRecord& GetSetupRecord() override { return setup_; }
  const CScenarioHeader* FindScenarioEntry(std::int32_t) const override { return nullptr; }
  bool FindScenarioInfo(CScenarioHeader&, std::int32_t) const override { return false; }
  std::vector<CScenarioHeader>& GetScenarioRecords() override { return records_; }
  void SetReturnStep(std::int32_t) override {}
  void SetShuffleRequested(bool) override {}
  void SetNewDaimyouRequested(bool) override {}

 private:
  StartupSetupRecord setup_;
  std::vector<CScenarioHeader> records_;
};

struct ClanChoiceBenchStage {
  UiBenchStage stage{"clan_choice"};
  fixtures::TestWorld world;
  ClanChoiceBenchScene scene;
  INewGameSetupScene* previousScene = nullptr;
  CDaimyouSelectCtrl* panel = nullptr;
  std::vector<CSeiryoku*> clans;
  bool ready = false;

  ClanChoiceBenchStage() {
    if (!stage.IsReady()) return;
    fixtures::BuildPlayableWorld(world);
    fixtures::PutPlayableClansInPlay(world);
    clans.assign(world.World().GetSeiryokuList().begin(), world.World().GetSeiryokuList().end());
    previousScene = SetNewGameSetupScene(&scene);
    auto* root = new widget(nullptr, 0, 0, 1280, 720, widget_state::kInput);
    SetRootWidget(root);
    root->Initialize();
    panel = new CDaimyouSelectCtrl(root, 0, nullptr);
    panel->Initialize();
    panel->Open(false);
    ready = true;
  }
  ~ClanChoiceBenchStage() {
    ShutdownWidgets();
    SetNewGameSetupScene(previousScene);
    ResetDaimyouSelectMode();
  }
};

void BM_ClanChoiceFrame(benchmark::State& state) {
  auto& bench = hzbench::Fixture<ClanChoiceBenchStage>();
  if (!bench.ready) {
    state.SkipWithError("no UI stage");
    return;
  }
  uint64_t news = 0;
  std::size_t next = 0;
  for (auto _ : state) {
    RunUiBenchFrame(bench.stage.Device(), news, [&] {
      bench.panel->ShowClanInfo(bench.clans[next]);
      next = (next + 1) % bench.clans.size();
    });
  }
  state.counters["news/frame"] =
      benchmark::Counter(double(news), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ClanChoiceFrame)->Unit(benchmark::kMicrosecond);

void BM_ClanChoiceIdleTreeFrame(benchmark::State& state) {
  auto& bench = hzbench::Fixture<ClanChoiceBenchStage>();
  if (!bench.ready) {
    state.SkipWithError("no UI stage");
    return;
  }
  bench.panel->Deactivate();
  uint64_t news = 0;
  for (auto _ : state) RunUiBenchFrame(bench.stage.Device(), news, [] {});
  state.counters["news/frame"] =
      benchmark::Counter(double(news), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ClanChoiceIdleTreeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
