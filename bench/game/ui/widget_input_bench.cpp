// Mouse moves over a widget tree ten levels deep, four siblings at each level: each move
// goes to the toolkit's message hook and finds its target by hit test through all ten
// levels; the target's move handler runs.
#include <benchmark/benchmark.h>

#include <vector>

#include "game/ui/core/widget.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/core/widget_input.h"

namespace {

constexpr int kBenchDepth = 10;
constexpr int kBenchSiblings = 4;

// Each level nests in the last sibling of the level above, 2 px inside it.
widget* BuildBenchTree() {
  auto* root = new widget(nullptr, 0, 0, 1280, 720, 1);
  widget* level = root;
  for (int depth = 0; depth < kBenchDepth; ++depth) {
    widget* last = nullptr;
    const int size = 600 - depth * 40;
    for (int i = 0; i < kBenchSiblings; ++i) last = new widget(level, 2, 2, size, size, 1);
    level = last;
  }
  return root;
}

void BM_MouseMoveOverADepthTenTree(benchmark::State& state) {
  widget* root = BuildBenchTree();
  SetRootWidget(root);
  root->Initialize();
  const plat::win::LPARAM at[2] = {(30 << 16) | 30, (31 << 16) | 31};
  int n = 0;
  for (auto _ : state) {
    HandleWidgetMessage(nullptr, 0x200, 0, at[n & 1]);
    ++n;
  }
  benchmark::DoNotOptimize(GetHoveredWidget());
  ShutdownWidgets();
}
BENCHMARK(BM_MouseMoveOverADepthTenTree);

}  // namespace
