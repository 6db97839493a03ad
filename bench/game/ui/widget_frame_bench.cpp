// A screen of about 1,500 widgets at 1280 x 720 on the recording device with the fixture
// font and the UI packs: 600 labels (50 of them outlined), 500 pictures, 300 frames and 100
// panels holding them, with a dimmed modal box of 20 labels over it. One steady frame is the
// toolkit's widget update and its drawing into the 2D batch, beside the same elements drawn
// straight to the batch; allocations are counted with operator new (the toolkit's part alone
// and the whole frame with the recording device's). The relayout after a
// screen resize refreshes every tree and places every element again. A steady frame of 140
// uncaptioned image buttons with the default skin runs beside one of 140 plain pictures of
// the same picture and size, so both draw the same elements.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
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
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/widget.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/core/widget_input.h"
#include "game/ui/core/window_widget.h"
#include "game/ui/elements/frame_element.h"
#include "game/ui/elements/image_element.h"
#include "game/ui/resources/image_catalogue.h"
#include "game/ui/resources/ui_font.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"

namespace {

std::atomic<uint64_t> g_frame_bench_news{0};

}  // namespace

// Counts every allocation of the program (the steady frame must make none).
void* operator new(std::size_t size) {
  g_frame_bench_news.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// The pair of the counting new: g++ sees free meet a new expression where both inline.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

uint64_t BenchAllocationCount() { return g_frame_bench_news.load(std::memory_order_relaxed); }

namespace {

// A widget showing one element at its screen position, placed again when it moved.
class FrameBenchElementWidget : public widget {
 public:
  FrameBenchElementWidget(widget* parentWidget, int32_t px, int32_t py, int32_t w, int32_t h,
                          std::unique_ptr<draw_element> element)
      : widget(parentWidget, px, py, w, h, 0), element_(std::move(element)) {}
  void PostUpdate() override {
    if ((state & (widget_state::kUpdated | widget_state::kGeometryChanged)) != 0) {
      const CPoint at = GetAbsolutePosition();
      element_->SetPosition(float(at.x), float(at.y));
      element_->Layout(nullptr);
    }
    widget::PostUpdate();
  }
  void Draw() override {
    if (!IsActive()) return;
    element_->Draw();
    widget::Draw();
  }
  draw_element* Element() const { return element_.get(); }

 private:
  std::unique_ptr<draw_element> element_;
};

// What a bench screen holds: the mixed screen with the modal box, or 140 buttons or pictures.
enum class FrameBenchLayout { kMixed, kButtons, kPictures };

struct FrameBenchScreen {
  FrameBenchLayout layout = FrameBenchLayout::kMixed;
  UiBenchStage stage{"frame"};
  std::unique_ptr<modal_window> box;
  std::vector<FrameBenchElementWidget*> elementWidgets;
  std::vector<text_widget*> labels;
  bool ready = false;

  explicit FrameBenchScreen(FrameBenchLayout what = FrameBenchLayout::kMixed) : layout(what) {
    if (!stage.IsReady()) return;
    if (layout == FrameBenchLayout::kMixed)
      Build();
    else
      BuildRow();
    ready = true;
  }
  ~FrameBenchScreen() {
    ShutdownWidgets();
    box.reset();
  }

  void Build() {
    auto* root = new screen_window(1280, 720);
    SetRootWidget(root);
    int label = 0;
    for (int panel = 0; panel < 100; ++panel) {
      auto* holder = new widget(root, (panel % 10) * 128, (panel / 10) * 72, 128, 72, 1);
      for (int i = 0; i < 3; ++i) {
        auto* frame = new FrameBenchElementWidget(
            holder, 0, i * 20, 100, 60,
            std::make_unique<frame_element>(29916, CPoint(0, 0), 100, 60, true));
        elementWidgets.push_back(frame);
      }
      for (int i = 0; i < 5; ++i) {
        auto* picture = new FrameBenchElementWidget(holder, i * 20, 40, 16, 16,
                                                    std::make_unique<image_element>(31403));
        elementWidgets.push_back(picture);
      }
      for (int i = 0; i < 6; ++i, ++label) {
        const uint32_t flags = label % 12 == 0 && label < 600 ? 0x2000u : 0u;
        labels.push_back(new text_widget(holder, "Label " + std::to_string(label), i * 20, i * 10,
                                         120, 20, flags, 35, kNoLabelBackground, kNoLabelIcon));
      }
    }
    root->Initialize();
    box = std::make_unique<modal_window>(440, 260, 400, 200, true);
    for (int i = 0; i < 20; ++i)
      labels.push_back(new text_widget(box.get(), "Box line " + std::to_string(i), 10, i * 9, 380,
                                       20, 0, 35, kNoLabelBackground, kNoLabelIcon));
    PushModalWindow(box.get());
    box->Initialize();
  }

  // 14 rows of 10 at 1280 x 720, 100 x 40 each.
  void BuildRow() {
    auto* root = new screen_window(1280, 720);
    SetRootWidget(root);
    for (int i = 0; i < 140; ++i) {
      const int32_t px = (i % 10) * 120;
      const int32_t py = (i / 10) * 48;
      if (layout == FrameBenchLayout::kButtons)
        new image_button(root, nullptr, px, py, 100, 40, {31403, 31403, 31403, 31403, 31403, 31403},
                         0, i);
      else
        new picture_widget(root, 31403, px, py, 100, 40, nullptr);
    }
    root->Initialize();
  }

  // The widget update, then the frame: the toolkit's allocations (the update, the drawing
  // into the batch) are counted apart from the recording device's frame.
  void DrawFrame() {
    obgl::CDX9GraphicsDevice* device = stage.Device();
    uint64_t news = g_frame_bench_news.load(std::memory_order_relaxed);
    UpdateWidgets(0);
    toolkitNews += g_frame_bench_news.load(std::memory_order_relaxed) - news;
    device->BeginFrame(obgl::kClearColour, 0, 1.0f, 0);
    device->Begin2D();
    news = g_frame_bench_news.load(std::memory_order_relaxed);
    DrawWidgets();
    device->Flush2DBatch();
    toolkitNews += g_frame_bench_news.load(std::memory_order_relaxed) - news;
    device->End2D();
    device->EndFrame();
  }
  uint64_t toolkitNews = 0;
};

void BM_WidgetFrameOf1500Widgets(benchmark::State& state) {
  FrameBenchScreen screen;
  if (!screen.ready) {
    state.SkipWithError("no device, font or packs");
    return;
  }
  for (int i = 0; i < 3; ++i) screen.DrawFrame();  // settled: every element laid out once
  const uint64_t before = g_frame_bench_news.load();
  screen.toolkitNews = 0;
  for (auto _ : state) screen.DrawFrame();
  state.counters["toolkit_allocations_per_frame"] =
      double(screen.toolkitNews) / double(state.iterations());
  state.counters["allocations_per_frame"] =
      double(g_frame_bench_news.load() - before) / double(state.iterations());
  PopModalWindow(screen.box.get());
}
BENCHMARK(BM_WidgetFrameOf1500Widgets)->Unit(benchmark::kMicrosecond);

// The same elements drawn straight into the batch, without the widget passes.
void BM_SameElementsStraightToTheBatch(benchmark::State& state) {
  FrameBenchScreen screen;
  if (!screen.ready) {
    state.SkipWithError("no device, font or packs");
    return;
  }
  for (int i = 0; i < 3; ++i) screen.DrawFrame();
  obgl::CDX9GraphicsDevice* device = screen.stage.Device();
  for (auto _ : state) {
    device->BeginFrame(obgl::kClearColour, 0, 1.0f, 0);
    device->Begin2D();
    for (FrameBenchElementWidget* w : screen.elementWidgets) w->Element()->Draw();
    for (text_widget* label : screen.labels) label->Draw();
    screen.box->GetDimElement()->Draw();
    device->Flush2DBatch();
    device->End2D();
    device->EndFrame();
  }
  PopModalWindow(screen.box.get());
}
BENCHMARK(BM_SameElementsStraightToTheBatch)->Unit(benchmark::kMicrosecond);

void BM_RelayoutAfterAScreenResize(benchmark::State& state) {
  FrameBenchScreen screen;
  if (!screen.ready) {
    state.SkipWithError("no device, font or packs");
    return;
  }
  for (int i = 0; i < 3; ++i) screen.DrawFrame();
  for (auto _ : state) {
    SetRelayoutFlag(true);
    UpdateWidgets(0);
  }
  PopModalWindow(screen.box.get());
}
BENCHMARK(BM_RelayoutAfterAScreenResize)->Unit(benchmark::kMicrosecond);

// A steady frame of 140 image buttons with the default skin and no caption (each chooses its
// state image and draws its picture), beside 140 plain pictures of the same picture in the
// same run: the two draw the same elements, so the gap is the buttons' own cost.
void RunRowFrames(benchmark::State& state, FrameBenchLayout layout) {
  FrameBenchScreen screen(layout);
  if (!screen.ready) {
    state.SkipWithError("no device, font or packs");
    return;
  }
  for (int i = 0; i < 3; ++i) screen.DrawFrame();
  screen.toolkitNews = 0;
  for (auto _ : state) screen.DrawFrame();
  state.counters["toolkit_allocations_per_frame"] =
      double(screen.toolkitNews) / double(state.iterations());
}

void BM_SteadyFrameOf140ImageButtons(benchmark::State& state) {
  RunRowFrames(state, FrameBenchLayout::kButtons);
}
BENCHMARK(BM_SteadyFrameOf140ImageButtons)->Unit(benchmark::kMicrosecond);

void BM_SteadyFrameOf140Pictures(benchmark::State& state) {
  RunRowFrames(state, FrameBenchLayout::kPictures);
}
BENCHMARK(BM_SteadyFrameOf140Pictures)->Unit(benchmark::kMicrosecond);

}  // namespace
