// A text element drawn on the recording device with the fixture font: the cost per glyph of
// plain text beside outlined text (0x2000, eight copies under every glyph), items = glyphs.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "bench/game/ui/ui_bench_stage.h"
#include "engine/core/input_stream.h"
#include "engine/font/fontset.h"
#include "engine/gfx/graphics_device.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/gfx/ui_font_builder.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/resources/ui_font.h"

namespace {

// The fixture font on a recording device, every glyph cached, installed as the UI font.
struct TextBenchFont {
  fixtures::RecordingDeviceHost host;
  std::unique_ptr<ui_font> font;
  TextBenchFont() {
    font = MakeUiBenchFont(host.Device());
    if (font) SetUiFont(font.get());
  }
  ~TextBenchFont() { SetUiFont(nullptr); }
};

void DrawText(benchmark::State& state, uint32_t flags) {
  TextBenchFont bench;
  obgl::CDX9GraphicsDevice* device = bench.host.Device();
  if (!bench.font || !device) {
    state.SkipWithError("no device or font");
    return;
  }
  const std::string text = "The quick brown fox jumps over 13 lazy dogs";
  text_element element(text.c_str(), 10, 10, 300, 40, flags, 35);
  element.Layout(nullptr);
  device->BeginFrame(obgl::kClearColour, 0, 1.0f, 0);
  device->Begin2D();
  for (auto _ : state) {
    element.Draw();
    device->Flush2DBatch();
  }
  device->End2D();
  device->EndFrame();
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_TextPlainGlyphs(benchmark::State& state) { DrawText(state, 0); }
void BM_TextOutlinedGlyphs(benchmark::State& state) { DrawText(state, 0x2000); }
BENCHMARK(BM_TextPlainGlyphs);
BENCHMARK(BM_TextOutlinedGlyphs);

}  // namespace
