// The frame's deferred close on a tree of the map screen's size (the map of a new game holds
// about 1,350 widgets; here 1,377: 32 panels of 6 groups of 6 widgets under the root), beside the
// sweep of the whole tree, which the deferred close made every frame before it kept its lists: a
// frame with nothing pending, and a frame in which one new widget of a panel is asked to close.
//
// Measured (release, one core of a busy machine, 3 repetitions, medians of CPU time): nothing
// pending 4 ns beside 3.1 us for the whole tree; one widget closing 60 ns beside 3.2 us.
#include <benchmark/benchmark.h>

#include "game/ui/core/widget.h"
#include "game/ui/core/widget_frame.h"

namespace {

constexpr int kCloseBenchPanels = 32;
constexpr int kCloseBenchGroups = 6;
constexpr int kCloseBenchLeaves = 6;

widget* BuildCloseBenchTree() {
  auto* root = new widget(nullptr, 0, 0, 1280, 720, 1);
  for (int p = 0; p < kCloseBenchPanels; ++p) {
    auto* panel = new widget(root, (p % 8) * 160, (p / 8) * 180, 150, 170, 1);
    for (int g = 0; g < kCloseBenchGroups; ++g) {
      auto* group = new widget(panel, 0, g * 28, 150, 26, 1);
      for (int l = 0; l < kCloseBenchLeaves; ++l) new widget(group, l * 25, 0, 24, 26, 1);
    }
  }
  SetRootWidget(root);
  root->Initialize();
  return root;
}

// The frames of one sweep or the other; with closeOne, each frame a panel gains an
// initialized widget that is asked to close.
void BM_DeferredCloseFrame(benchmark::State& state, bool wholeTree, bool closeOne) {
  widget* root = BuildCloseBenchTree();
  widget* panel = root->FirstChild()->NextSibling();
  for (auto _ : state) {
    if (closeOne) {
      auto* closing = new widget(panel, 0, 0, 10, 10, 1);
      closing->Initialize();
      closing->RequestClose();
    }
    const bool kept = wholeTree ? deferred_close::SweepWhole(root) : ProcessDeferredClose(root);
    benchmark::DoNotOptimize(kept);
  }
  ShutdownWidgets();
}
BENCHMARK_CAPTURE(BM_DeferredCloseFrame, NothingPending, false, false);
BENCHMARK_CAPTURE(BM_DeferredCloseFrame, NothingPendingWholeTreeWalk, true, false);
BENCHMARK_CAPTURE(BM_DeferredCloseFrame, OneWidgetCloses, false, true);
BENCHMARK_CAPTURE(BM_DeferredCloseFrame, OneWidgetClosesWholeTreeWalk, true, true);

}  // namespace
