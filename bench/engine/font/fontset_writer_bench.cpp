// Glyph layout through the font writer: 2,000 glyphs of a finding batch. Target: at most
// 60 ns per glyph.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/font/fontset.h"
#include "fixtures/gfx/fontset_builder.h"

namespace obgl {
namespace {

void BM_GlyphLayout(benchmark::State& state) {
  fixtures::FontsetSpec spec;
  spec.palettes.push_back({});
  fixtures::FontSpec font;
  for (uint16_t c = 'a'; c <= 'z'; ++c) font.glyphs.push_back(fixtures::PatternGlyph(c, 12, 20, 14, 0));
  spec.fonts = {font};
  const std::vector<uint8_t> file = fixtures::BuildFontset(spec);
  CByteArrayInputStream stream;
  stream.Open(file.data(), 0, static_cast<uint32_t>(file.size()));
  struct Heap final : IMemoryAllocator {
    size_t GetLargestFreeSize() override { return SIZE_MAX; }
    size_t GetUsedSizeByTag(uint16_t) override { return 0; }
    size_t GetUsedSize() override { return 0; }
    size_t GetTotalSize() override { return 0; }
    void* Allocate(size_t size, const S_ALLOCATION_TAG&) override { return std::malloc(size ? size : 1); }
    void* AllocateAligned(size_t size, size_t, const S_ALLOCATION_TAG& tag) override { return Allocate(size, tag); }
    void* Reallocate(void*, size_t, const S_ALLOCATION_TAG&) override { return nullptr; }
    void* ReallocateAligned(void*, size_t, size_t, const S_ALLOCATION_TAG&) override { return nullptr; }
    void Free(void* p) override { std::free(p); }
    int GetAllocatedBlockCount() override { return 0; }
    size_t GetPeakUsedSize() override { return 0; }
    void ResetPeakUsedSize() override {}
    size_t GetBlockSize(const void*) override { return 0; }
    bool IsThreadSafe() override { return true; }
    S_ALLOCATION_TAG* GetBlockTag(void*) override { return nullptr; }
  } heap;
  CFontset* fontset = CFontset::Create(stream, &heap);
  CFontsetCacheMapper* mapper = CFontsetCacheMapper::Create(fontset, 320, &heap);
  CFontsetWriter* writer = CFontsetWriter::Create(2000, &heap);
  writer->lineWidth = 1 << 20;
  writer->clipRight = 1 << 30;
  std::string text;
  for (int i = 0; i < 2000; ++i) text += static_cast<char>('a' + i % 26);
  for (auto _ : state) {
    writer->Begin(mapper, false);
    writer->Print(text.c_str(), -1);
    writer->End();
    benchmark::DoNotOptimize(writer->PenX());
  }
  state.SetItemsProcessed(state.iterations() * 2000);
  writer->Release();
  mapper->Release();
  fontset->Release();
}
BENCHMARK(BM_GlyphLayout);

}  // namespace
}  // namespace obgl
