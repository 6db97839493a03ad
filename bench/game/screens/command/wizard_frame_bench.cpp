// A frame of the HUD screen at 1280 x 720 on the recording device with the fixture UI packs and
// font (the HUD built, a player clan dated 1560-3-20): the idle frame; the same frame with the
// test wizard open at its first step (its bar of two buttons, the progress bar of five pages
// with four steps and the 788 x 410 page with its guide line), its state polled each frame as
// the command context does; and the wizard over the base selection page listing 36 bases, all
// of them chosen, so that the page hands the map its 36 candidate markers every frame. One frame
// is the widget update and the drawing into the 2D batch, on a toolkit clock that stands still
// once the opening is over. The goal: the open wizard with its page and markers adds at most
// 0.3 ms to the idle frame and allocates nothing in a frame (counted by the program's operator
// new).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/game/ui/bench_allocation_count.h"
#include "bench/game/ui/hud_bench_display.h"
#include "bench/game/ui/ui_bench_stage.h"
#include "fixtures/world/test_world.h"
#include "game/screens/command/wizard/strategy_sel_widgets.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/main_hud_screen.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/ui/core/widget_frame.h"
#include "game/world/bases/kyoten.h"
#include "game/world/columns/kyoten_columns.h"
#include "game/world/turn/game_date.h"
#include "platform/os/clock.h"
#include "tests/game/screens/command/wizard/test_wizard.h"

namespace {

constexpr std::int32_t kMarkedBases = 36;

enum class WizardFrame { kIdle, kOpenWizard, kBasePageWithMarkers };

class WizardBenchScreen {
 public:
  explicit WizardBenchScreen(WizardFrame frame) {
    GetMapMarkerState().candidates.clear();
    if (!display_.IsReady()) return;
    CGameDate today;
    today.Set(1560, 3, 20, 8);
    world_.StartGame(today);
    GetMainHud().Build();
    screen_ = new CMainHudScreen();
    SetRootWidget(screen_);
    screen_->Initialize();
    wizard_ = new wizard_test::TestWizard(screen_, 4);
    wizard_->Initialize();
    if (frame == WizardFrame::kOpenWizard) {
      wizard_->fieldMask = 15;
      wizard_->SetDisabled(false);
      wizard_->SetGuideText("Choose the base.");
    } else if (frame == WizardFrame::kBasePageWithMarkers) {
      WizardBarDesc desc;
      desc.pageCount = 5;
      desc.owner = wizard_;
      if (auto* bar = wizard_->GetProgressBar()) bar->Setup(desc);
      wizard_->SetDisabled(false);
      std::vector<void*> bases;
      for (std::int32_t i = 0; i < kMarkedBases; ++i)
        bases.push_back(world_.PlaceKyotenAt(40 + i, world_.Seiryoku(1),
                                             MapPoint{40 + 24 * (i % 12), 40 + 24 * (i / 12)}));
      auto* page = new CStrategySelCastleWidget(screen_, wizard_, kMarkedBases, 1);
      page->Initialize();
      page->SetItems(GetKyotenBasicTabs(), bases, bases, false);
    }
    ready_ = true;
  }
  ~WizardBenchScreen() {
    GetMapMarkerState().candidates.clear();
    display_.Close();
  }
  WizardBenchScreen(const WizardBenchScreen&) = delete;
  WizardBenchScreen& operator=(const WizardBenchScreen&) = delete;

  bool IsReady() const { return ready_; }
  wizard_test::TestWizard& Wizard() { return *wizard_; }

  // The wizard's poll, the widget update and the drawing into the batch; the toolkit's
  // allocations are counted apart from the recording device's frame.
  void DrawFrame() {
    RunUiBenchFrame(display_.Device(), toolkitNews, [this] { wizard_->PollState(); });
  }
  std::uint64_t toolkitNews = 0;

 private:
  HudBenchDisplay display_{"wizard"};
  fixtures::TestWorld world_;
  CMainHudScreen* screen_ = nullptr;
  wizard_test::TestWizard* wizard_ = nullptr;
  bool ready_ = false;
};

void RunWizardFrames(benchmark::State& state, WizardFrame frame) {
  WizardBenchScreen screen(frame);
  if (!screen.IsReady()) {
    state.SkipWithError("no device, font or packs");
    return;
  }
  // Settled: the transitions of the opening are over and every element laid out once.
  for (std::int32_t i = 0; i < 12; ++i) {
    plat::os::AdvanceTestClockMs(100);
    screen.DrawFrame();
  }
  if (frame != WizardFrame::kIdle && !screen.Wizard().IsStepOpen()) {
    state.SkipWithError("the wizard's first step did not open");
    return;
  }
  const std::size_t markers = frame == WizardFrame::kBasePageWithMarkers ? kMarkedBases : 0;
  if (GetMapMarkerState().candidates.size() != markers) {
    state.SkipWithError("the page does not mark its 36 bases");
    return;
  }
  const std::uint64_t before = BenchAllocationCount();
  screen.toolkitNews = 0;
  std::uint64_t frames = 0;
  for (auto _ : state) {
    screen.DrawFrame();
    ++frames;
  }
  const std::uint64_t allocations = BenchAllocationCount() - before;
  const auto perFrame = [frames](std::uint64_t n) {
    return frames != 0 ? double(n) / double(frames) : 0.0;
  };
  state.counters["toolkit allocations/frame"] = perFrame(screen.toolkitNews);
  state.counters["allocations/frame"] = perFrame(allocations);
  state.counters["markers"] = double(GetMapMarkerState().candidates.size());
  if (screen.toolkitNews != 0) state.SkipWithError("the toolkit allocated in a frame");
}

void BM_HudScreenIdleFrame(benchmark::State& state) { RunWizardFrames(state, WizardFrame::kIdle); }
BENCHMARK(BM_HudScreenIdleFrame)->Unit(benchmark::kMicrosecond);

void BM_HudScreenFrameWithAnOpenWizardAndItsPage(benchmark::State& state) {
  RunWizardFrames(state, WizardFrame::kOpenWizard);
}
BENCHMARK(BM_HudScreenFrameWithAnOpenWizardAndItsPage)->Unit(benchmark::kMicrosecond);

void BM_HudScreenFrameWithTheBasePageAnd36CandidateMarkers(benchmark::State& state) {
  RunWizardFrames(state, WizardFrame::kBasePageWithMarkers);
}
BENCHMARK(BM_HudScreenFrameWithTheBasePageAnd36CandidateMarkers)->Unit(benchmark::kMicrosecond);

}  // namespace
