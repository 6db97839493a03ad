// The column list: a sort by a text column of 3,622 and 10,000 rows beside the standard
// library's stable sort of the same keys, the filter test over 3,622 rows of 8 columns, and on
// the recording device a one-pixel thumb drag that rebinds the 12 lines of 8 cells, and the
// steady frames of that list, which must allocate nothing.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/game/ui/bench_allocation_count.h"
#include "bench/game/ui/ui_bench_stage.h"
#include "engine/core/input_stream.h"
#include "engine/font/fontset.h"
#include "engine/gfx/graphics_device.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/gfx/ui_font_builder.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/core/widget.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/scrollbar.h"
#include "game/ui/resources/image_catalogue.h"
#include "game/ui/resources/ui_font.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"

namespace {

constexpr int32_t kColumnBenchColumns = 8;
constexpr int32_t kColumnBenchWidth = 92;

// A row's game object: eight spelled-out cells.
struct ColumnBenchItem {
  std::array<std::string, kColumnBenchColumns> cells;
};

template <int32_t Column>
const char* ColumnBenchCell(void* data) {
  return static_cast<ColumnBenchItem*>(data)->cells[Column].c_str();
}
bool ColumnBenchTextLess(const list_row_state& a, const list_row_state& b) {
  return std::strcmp(static_cast<ColumnBenchItem*>(a.data)->cells[0].c_str(),
                     static_cast<ColumnBenchItem*>(b.data)->cells[0].c_str()) < 0;
}

constexpr column_text_getter kColumnBenchGetters[kColumnBenchColumns] = {
    &ColumnBenchCell<0>, &ColumnBenchCell<1>, &ColumnBenchCell<2>, &ColumnBenchCell<3>,
    &ColumnBenchCell<4>, &ColumnBenchCell<5>, &ColumnBenchCell<6>, &ColumnBenchCell<7>};

// Names with many repeats (a stable sort keeps their order) and numbers in the other cells.
std::vector<ColumnBenchItem> ColumnBenchItems(int32_t count) {
  std::mt19937 random(3622);
  std::vector<ColumnBenchItem> items(static_cast<size_t>(count));
  char text[32];
  for (ColumnBenchItem& item : items) {
    std::snprintf(text, sizeof(text), "officer %04u", unsigned(random() % 2000));
    item.cells[0] = text;
    for (int32_t c = 1; c < kColumnBenchColumns; ++c)
      item.cells[size_t(c)] = std::to_string(random() % 100000);
  }
  return items;
}

// A 12-line list (400 pixels) of eight 92-pixel columns, single selection, all rows shown.
column_list_widget* MakeColumnBenchList(widget* root, std::vector<ColumnBenchItem>& items) {
  auto* list = new column_list_widget(root, 0, 0, 8 * kColumnBenchWidth + 20, 400, 0);
  for (int32_t c = 0; c < kColumnBenchColumns; ++c)
    list->SetColumnSimple(c, 0, 0, ("Column " + std::to_string(c)).c_str(), kColumnBenchWidth,
                          nullptr, kColumnBenchGetters[c], &ColumnBenchTextLess, nullptr);
  list->Setup(0, row_style::kSingleSelect);
  for (ColumnBenchItem& item : items) list->AddRow(&item, 0);
  list->FlushPending();
  return list;
}

// Each iteration sorts by the name column, alternately ascending and descending.
void BM_ColumnListSortByText(benchmark::State& state) {
  std::vector<ColumnBenchItem> items = ColumnBenchItems(int32_t(state.range(0)));
  auto root = std::make_unique<widget>(nullptr, 0, 0, 1280, 720, 1);
  column_list_widget* list = MakeColumnBenchList(root.get(), items);
  for (auto _ : state) {
    list->SortByColumn(0);
    benchmark::DoNotOptimize(list->GetRowData(0));
  }
}
BENCHMARK(BM_ColumnListSortByText)->Arg(3622)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same keys through std::stable_sort of the row pointers, alternately in both directions.
void BM_StdStableSortByText(benchmark::State& state) {
  std::vector<ColumnBenchItem> items = ColumnBenchItems(int32_t(state.range(0)));
  std::vector<ColumnBenchItem*> rows;
  for (ColumnBenchItem& item : items) rows.push_back(&item);
  bool ascending = false;
  for (auto _ : state) {
    ascending = !ascending;
    std::stable_sort(rows.begin(), rows.end(),
                     [ascending](const ColumnBenchItem* a, const ColumnBenchItem* b) {
                       if (!ascending) std::swap(a, b);
                       return std::strcmp(a->cells[0].c_str(), b->cells[0].c_str()) < 0;
                     });
    benchmark::DoNotOptimize(rows.front());
  }
}
BENCHMARK(BM_StdStableSortByText)->Arg(3622)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Every row tested against a text no cell holds: eight "key=cell" texts per row.
void BM_ColumnListFilter3622Rows8Columns(benchmark::State& state) {
  std::vector<ColumnBenchItem> items = ColumnBenchItems(3622);
  auto root = std::make_unique<widget>(nullptr, 0, 0, 1280, 720, 1);
  column_list_widget* list = MakeColumnBenchList(root.get(), items);
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    list->SetFilterText(flip ? "Column 9=" : "Column 9=x");
    list->FlushPending();
    benchmark::DoNotOptimize(list->GetRowCount());
  }
}
BENCHMARK(BM_ColumnListFilter3622Rows8Columns)->Unit(benchmark::kMicrosecond);

// The list on the recording device with the demo packs and a font, as the game draws it.
struct ColumnBenchScreen {
  UiBenchStage stage{"column"};
  std::vector<ColumnBenchItem> items = ColumnBenchItems(3622);
  column_list_widget* list = nullptr;
  bool ready = false;

  ColumnBenchScreen() {
    if (!stage.IsReady()) return;
    auto* root = new widget(nullptr, 0, 0, 1280, 720, 1);
    SetRootWidget(root);
    list = MakeColumnBenchList(root, items);
    root->Initialize();
    ready = list->GetScrollBar() != nullptr;
  }
  // The toolkit's allocations (the update, the drawing into the batch), apart from the
  // recording device's frame.
  uint64_t toolkitNews = 0;
  void DrawFrame() {
    obgl::CDX9GraphicsDevice* device = stage.Device();
    uint64_t n = BenchAllocationCount();
    UpdateWidgets(0);
    toolkitNews += BenchAllocationCount() - n;
    device->BeginFrame(obgl::kClearColour, 0, 1.0f, 0);
    device->Begin2D();
    n = BenchAllocationCount();
    DrawWidgets();
    device->Flush2DBatch();
    toolkitNews += BenchAllocationCount() - n;
    device->End2D();
    device->EndFrame();
  }
};

// The thumb moves by one pixel (about eleven rows here), back and forth: every step rebinds the
// twelve lines of eight cells and lays them out in the next update.
void BM_ColumnListOnePixelThumbDrag(benchmark::State& state) {
  ColumnBenchScreen screen;
  if (!screen.ready) {
    state.SkipWithError("no device, font or packs");
    return;
  }
  for (int i = 0; i < 3; ++i) screen.DrawFrame();
  scrollbar* bar = screen.list->GetScrollBar();
  const CPoint at = bar->GetAbsolutePosition();
  const int32_t grabY = at.y + bar->GetThumb()->y + 2;
  bar->OnLButtonDown(input_event{at.x + 9, grabY, 1, 0});
  bar->DragThumbTo(CPoint(at.x + 9, grabY));
  bool down = false;
  for (auto _ : state) {
    down = !down;
    bar->DragThumbTo(CPoint(at.x + 9, grabY + (down ? 1 : 0)));
    UpdateWidgets(0);
    benchmark::DoNotOptimize(screen.list->GetFirstRow());
  }
  bar->OnLButtonUp(input_event{at.x + 9, grabY, 0, 0});
}
BENCHMARK(BM_ColumnListOnePixelThumbDrag)->Unit(benchmark::kMicrosecond);

// A still list: the frames must make no allocation.
void BM_ColumnListSteadyFrame12Lines8Columns(benchmark::State& state) {
  ColumnBenchScreen screen;
  if (!screen.ready) {
    state.SkipWithError("no device, font or packs");
    return;
  }
  for (int i = 0; i < 3; ++i) screen.DrawFrame();
  screen.toolkitNews = 0;
  const uint64_t before = BenchAllocationCount();
  for (auto _ : state) screen.DrawFrame();
  const double toolkit = double(screen.toolkitNews) / double(state.iterations());
  state.counters["toolkit_allocations_per_frame"] = toolkit;
  state.counters["allocations_per_frame"] =
      double(BenchAllocationCount() - before) / double(state.iterations());
  if (toolkit != 0.0) state.SkipWithError("a steady frame of the list allocated");
}
BENCHMARK(BM_ColumnListSteadyFrame12Lines8Columns)->Unit(benchmark::kMicrosecond);

}  // namespace
