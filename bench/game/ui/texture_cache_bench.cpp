// The application's texture cache over the full resource archives, a content face and an LL
// edited portrait on a recording device: the lookup of a loaded content picture beside the
// base catalogue's lookup of a loaded archive picture; loading one LL edited portrait (read,
// texture made, let go again) beside a plain read of its block; and the end of a glyph pass
// with 100 characters the glyph textures lack beside one with none.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/font/fontset.h"
#include "fixtures/dlc/dlc_content_builder.h"
#include "fixtures/dlc/kao_slot_file_builder.h"
#include "fixtures/dlc/kao_store_files.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/gfx/ui_font_builder.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "game/resource/dlc_manager.h"
#include "game/resource/kao_store.h"
#include "game/resource/portrait_pictures.h"
#include "game/ui/resources/texture_cache.h"
#include "game/ui/resources/ui_font.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"

namespace {

constexpr uint32_t kBenchContentId = 23252;  // face 7100, SS
constexpr uint32_t kBenchArchiveId = 31848;  // a resident archive pack's first id
// The 3 added here is the record number the constructor writes into the slot file; the two must
// change together.
constexpr uint32_t kBenchEditedLL = 36318 + 3;

// Sets up the files, the content manager, the archive loader and the cache in the order they
// depend on one another, and takes them down in the destructor. Folder, loader and catalogue are
// process-wide settings, so only one such object may exist at a time.
class TextureCacheBench {
 public:
  // The process id in the folder name keeps benchmark processes running side by side apart. Within
  // one process the name repeats, so each object relies on the one before having removed its
  // folder.
  TextureCacheBench()
      : folder_(std::filesystem::temp_directory_path() /
                ("hz_cache_bench_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(folder_ / "user");
    // A failed step returns early and leaves built_ false. The object still counts as constructed,
    // so its destructor runs and removes the folder.
    if (host_.Device() == nullptr || !fixtures::WriteUiResourceArchives(folder_.string())) return;
    SetKaoStoreUserFolder((folder_ / "user").string() + "/");
    fixtures::KaoSlotPicture picture;
    picture.record = 3;
    picture.colour = 0xFF406080u;
    if (!fixtures::WriteKaoSlotFile((folder_ / "user").string(), kCustomKaoBands[0], 0,
                                    {{picture}}) ||
        !fixtures::WriteDlcFace(folder_.string(), 7100, -1))
      return;
    dlc::DlcManager::Instance().Start(folder_.string());
    // Waits for the scan to end before the cache is built, so that the content face written above
    // is already known to it.
    dlc::DlcManager::Instance().WaitScan();
    // The folder has to be set before the loader starts, as Init takes no path of its own.
    SetHostFolder(folder_.string());
    if (!CDataFileLoader::Init()) return;
    SetImageCatalogue(&cache_);
    built_ = cache_.Build();
  }
  ~TextureCacheBench() {
    // The global catalogue pointer leads to a member of this object, so it is withdrawn before the
    // cache is emptied and destroyed.
    SetImageCatalogue(nullptr);
    cache_.Clear();
    dlc::DlcManager::Instance().Shutdown();
    CDataFileLoader::Destroy();
    SetHostFolder("");
    SetKaoStoreUserFolder("");
    // With an error code remove_all reports a failure there instead of throwing, which in a
    // destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  bool Ready() const { return built_; }
  CTextureCache& Cache() { return cache_; }

 private:
  // Declared before the cache and so destroyed after it: the device outlives the textures made on
  // it.
  fixtures::RecordingDeviceHost host_;
  std::filesystem::path folder_;
  CTextureCache cache_;
  bool built_ = false;
};

void TextureCacheBenchLookups(benchmark::State& state, uint32_t id) {
  TextureCacheBench bench;
  obgl::CDX9TexContext* set = nullptr;
  int32_t index = 0;
  CRect rect;
  // The first lookup runs outside the timing. It shows that the id can be found, and any loading
  // it causes is not counted with the repeated lookups below.
  if (!bench.Ready() || bench.Cache().Lookup(id, &set, &index, &rect) != kImageOk) {
    state.SkipWithError("cache not built");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(bench.Cache().Lookup(id, &set, &index, &rect));
    benchmark::DoNotOptimize(set);
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_LookupOfALoadedContentPicture(benchmark::State& state) {
  TextureCacheBenchLookups(state, kBenchContentId);
}

void BM_BaseLookupOfALoadedArchivePicture(benchmark::State& state) {
  TextureCacheBenchLookups(state, kBenchArchiveId);
}

void BM_LoadOneLLEditedPortrait(benchmark::State& state) {
  TextureCacheBench bench;
  if (!bench.Ready()) {
    state.SkipWithError("cache not built");
    return;
  }
  // Loading and letting go are timed together. Without the unload the next iteration would find
  // the texture already there and measure no read.
  for (auto _ : state) {
    if (bench.Cache().LoadTexture(kBenchEditedLL) != kImageOk) {
      // After SkipWithError the loop must be left at once, which the return does.
      state.SkipWithError("no texture");
      return;
    }
    bench.Cache().UnloadImage(kBenchEditedLL);
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_PlainReadOfAnLLBlock(benchmark::State& state) {
  TextureCacheBench bench;
  EditedPortraitBlock block;
  // Fills in the offset and size of the portrait's block, so the plain read covers the bytes of
  // that one portrait and not the whole file.
  if (!bench.Ready() || !FindEditedPortraitBlock(int32_t(kBenchEditedLL), &block)) {
    state.SkipWithError("cache not built");
    return;
  }
  const std::string path = GetKaoFileName(int32_t(kBenchEditedLL));
  std::vector<char> bytes(block.size);
  for (auto _ : state) {
    // The file is opened, positioned, read and closed anew in each iteration, while the buffer is
    // made once. After the first pass the system may serve the bytes from its file cache, so this
    // is not the cost of a cold disk.
    std::ifstream file(path, std::ios::binary);
    file.seekg(std::streamoff(block.offset));
    file.read(bytes.data(), std::streamsize(bytes.size()));
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
}

// The application's font of the fixture set on a recording device.
class GlyphBench {
 public:
  // Any failed step leaves font_ null, which callers test through Font() before use.
  GlyphBench() : file_(fixtures::BuildUiFontSet()) {
    obgl::CByteArrayInputStream stream;
    if (host_.Device() == nullptr || !stream.Open(file_.data(), 0, uint32_t(file_.size()))) return;
    obgl::CFontset* set = obgl::CFontset::Create(stream, nullptr);
    if (set == nullptr) return;
    font_ = ui_font::CreateShared(host_.Device(), set, 320, 2800, 88, 320);
    // Gives back the reference that Create returned; from here on the set lives only by what the
    // font holds.
    set->Release();
  }
  ui_font* Font() const { return font_.get(); }

 private:
  fixtures::RecordingDeviceHost host_;
  std::vector<uint8_t> file_;
  std::unique_ptr<ui_font> font_;
};

// Two texts of 100 characters each that share none.
std::vector<std::string> GlyphBenchTexts() {
  std::string first, second;
  for (int b = 0x21; b < 0x7F; ++b) (first.size() < 100 ? first : second).push_back(char(b));
  for (int b = 0xB1; second.size() < 100; ++b) second.push_back(char(b));
  return {first, second};
}

void BM_EndGlyphFrameWith100NewGlyphs(benchmark::State& state) {
  GlyphBench bench;
  if (bench.Font() == nullptr) {
    state.SkipWithError("no font");
    return;
  }
  const std::vector<std::string> texts = GlyphBenchTexts();
  size_t n = 0;
  for (auto _ : state) {
    // A frame without text puts nothing aside, so the next one's 100 characters are all
    // missing from the textures, which hold the 100 of the frame before.
    state.PauseTiming();
    bench.Font()->BeginGlyphPass();
    bench.Font()->RenderGlyphs();
    // Switches between 0 and 1, so the first iteration uses the second text and neighbouring
    // iterations never use the same one.
    n ^= 1;
    bench.Font()->BeginGlyphPass();
    bench.Font()->RegisterLayoutChars(texts[n].c_str());
    state.ResumeTiming();
    // Only this call is timed; starting the pass and registering the characters happen while the
    // clock is stopped.
    benchmark::DoNotOptimize(bench.Font()->RenderGlyphs());
  }
  // Fewer writes than iterations means that some frame found all its glyphs in the textures and
  // measured the wrong case, so the result is rejected.
  if (bench.Font()->GlyphWrites() < uint32_t(state.iterations()))
    state.SkipWithError("a frame wrote no glyphs");
  state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_EndGlyphFrameWithNoNewGlyph(benchmark::State& state) {
  GlyphBench bench;
  if (bench.Font() == nullptr) {
    state.SkipWithError("no font");
    return;
  }
  const std::vector<std::string> texts = GlyphBenchTexts();
  // One untimed pass puts the glyphs of the first text into the textures.
  bench.Font()->BeginGlyphPass();
  bench.Font()->RegisterLayoutChars(texts[0].c_str());
  bench.Font()->RenderGlyphs();
  for (auto _ : state) {
    state.PauseTiming();
    bench.Font()->BeginGlyphPass();
    // The same text comes back in each pass with no empty pass between, so its glyphs are still in
    // the textures and RenderGlyphs has none to add.
    bench.Font()->RegisterLayoutChars(texts[0].c_str());
    state.ResumeTiming();
    benchmark::DoNotOptimize(bench.Font()->RenderGlyphs());
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
}

}  // namespace

// The lookups keep the library's default unit of nanoseconds, while the loads are reported in
// milliseconds and the glyph passes in microseconds; compare each benchmark with its partner on
// the neighbouring line.
BENCHMARK(BM_LookupOfALoadedContentPicture);
BENCHMARK(BM_BaseLookupOfALoadedArchivePicture);
BENCHMARK(BM_LoadOneLLEditedPortrait)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadOfAnLLBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EndGlyphFrameWith100NewGlyphs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EndGlyphFrameWithNoNewGlyph)->Unit(benchmark::kMicrosecond);
