// Glyph layout through the font writer: 2,000 glyphs of a finding batch. Target: at most
// 60 ns per glyph.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/engine/gfx/recorder_device.h"
#include "engine/core/input_stream.h"
#include "engine/font/fontset.h"
#include "engine/gfx/graphics_device.h"
#include "fixtures/gfx/fontset_builder.h"

namespace obgl {
namespace {

void BM_GlyphLayout(benchmark::State& state) {
  bench::RecorderDevice r;
  fixtures::FontsetContent content;
  content.palettes.push_back({});
  fixtures::FontContent font;
  for (uint16_t c = 'a'; c <= 'z'; ++c)
    font.glyphs.push_back(fixtures::PatternGlyph(c, 12, 20, 14, 0));
  content.fonts = {font};
  const std::vector<uint8_t> file = fixtures::BuildFontset(content);
  CByteArrayInputStream stream;
  stream.Open(file.data(), 0, static_cast<uint32_t>(file.size()));
  CFontset* fontset = CFontset::Create(stream, &r.heap);
  CFontsetCacheMapper* mapper = CFontsetCacheMapper::Create(fontset, 320, &r.heap);
  CDX9Texture* textures[3];
  for (CDX9Texture*& t : textures) t = r.device->CreateManagedTexture(2800, 88, 1, 1, 0);
  mapper->SetTextures(textures[0], textures[1], textures[2]);
  CFontsetWriter* writer = CFontsetWriter::Create(2000, &r.heap);
  writer->lineWidth = 1 << 20;
  writer->clipRight = 1 << 30;
  writer->Begin(mapper, true);  // cache the alphabet once, as the application does
  writer->Print("abcdefghijklmnopqrstuvwxyz", -1);
  writer->End();
  std::string text;
  for (int i = 0; i < 2000; ++i) text += static_cast<char>('a' + i % 26);
  for (auto _ : state) {
    writer->Begin(mapper, false);
    writer->Print(text.c_str(), -1);
    writer->End();
    benchmark::DoNotOptimize(writer->QuadCount());
  }
  state.SetItemsProcessed(state.iterations() * 2000);
  state.counters["quads"] = writer->QuadCount();
  writer->Release();
  mapper->Release();
  for (CDX9Texture* t : textures) t->Release();
  fontset->Release();
}
BENCHMARK(BM_GlyphLayout);

}  // namespace
}  // namespace obgl
