// The image catalogue over the full resource archives on a recording device. SetImage walks
// an image element through one id of each of forty packs that are already loaded (portrait
// ranges aside, whose placeholders read the portrait store), beside the catalogue lookups of
// the same ids alone. ReleaseUnusedPacks runs with every on-demand archive pack loaded and
// kept by a usage of its last id (so each check reads the whole range), beside a plain read
// of every usage count.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/gfx/device_host.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "game/ui/elements/image_element.h"
#include "game/ui/resources/image_catalogue.h"
#include "game/ui/resources/image_catalogue_rows.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"

namespace {

// Rows 1..5 hold the portrait ranges; every later row gives its first id.
constexpr size_t kBenchFirstPlainRow = 5;

// The archives in a folder of their own, mounted, and a built catalogue installed for the
// image elements; everything taken down again at the end.
class CatalogueBench {
 public:
  CatalogueBench()
      : folder_(std::filesystem::temp_directory_path() /
                ("hz_ui_bench_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(folder_);
    if (host_.Device() == nullptr || !fixtures::WriteUiResourceArchives(folder_.string())) return;
    SetHostFolder(folder_.string());
    if (!CDataFileLoader::Init()) return;
    SetImageCatalogue(&catalogue_);
    built_ = catalogue_.Build();
  }
  ~CatalogueBench() {
    SetImageCatalogue(nullptr);
    catalogue_.Clear();
    CDataFileLoader::Destroy();
    SetHostFolder("");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  bool Ready() const { return built_; }
  image_catalogue& Catalogue() { return catalogue_; }
  // The first id of every row past the portrait rows, each pack loaded.
  std::vector<int32_t> LoadedIds() {
    std::vector<int32_t> ids;
    for (size_t r = kBenchFirstPlainRow; r < kImagePackRows.size(); ++r) {
      const auto id = static_cast<int32_t>(kImagePackRows[r].first);
      obgl::CDX9TexContext* set = nullptr;
      int32_t index = 0;
      CRect rect;
      if (catalogue_.Lookup(uint32_t(id), &set, &index, &rect) == kImageOk) ids.push_back(id);
    }
    return ids;
  }

 private:
  fixtures::RecordingDeviceHost host_;
  std::filesystem::path folder_;
  image_catalogue catalogue_;
  bool built_ = false;
};

void BM_SetImageOverLoadedPacks(benchmark::State& state) {
  CatalogueBench bench;
  const std::vector<int32_t> ids = bench.Ready() ? bench.LoadedIds() : std::vector<int32_t>{};
  if (ids.size() != kImagePackRows.size() - kBenchFirstPlainRow) {
    state.SkipWithError("catalogue not built");
    return;
  }
  image_element element(ids[0]);
  size_t n = 0;
  for (auto _ : state) {
    n = n + 1 == ids.size() ? 0 : n + 1;
    element.SetImage(ids[n]);
    benchmark::DoNotOptimize(element.GetTextureSet());
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_CatalogueLookupOfTheSameIds(benchmark::State& state) {
  CatalogueBench bench;
  const std::vector<int32_t> ids = bench.Ready() ? bench.LoadedIds() : std::vector<int32_t>{};
  if (ids.size() != kImagePackRows.size() - kBenchFirstPlainRow) {
    state.SkipWithError("catalogue not built");
    return;
  }
  obgl::CDX9TexContext* set = nullptr;
  int32_t index = 0;
  CRect rect;
  size_t n = 0;
  for (auto _ : state) {
    n = n + 1 == ids.size() ? 0 : n + 1;
    benchmark::DoNotOptimize(bench.Catalogue().Lookup(uint32_t(ids[n]), &set, &index, &rect));
    benchmark::DoNotOptimize(set);
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_ReleaseUnusedPacksWithEveryOnDemandPackLoaded(benchmark::State& state) {
  CatalogueBench bench;
  if (!bench.Ready()) {
    state.SkipWithError("catalogue not built");
    return;
  }
  image_catalogue& catalogue = bench.Catalogue();
  int64_t loaded = 0;
  for (const image_pack_row& row : kImagePackRows) {
    if (!row.onDemand) continue;
    obgl::CDX9TexContext* set = nullptr;
    int32_t index = 0;
    CRect rect;
    if (catalogue.Lookup(row.first, &set, &index, &rect) != kImageOk) continue;
    catalogue.ChangeUsage(row.last, kNoImage);
    ++loaded;
  }
  for (auto _ : state) catalogue.ReleaseUnusedPacks();
  const bool kept =
      std::all_of(kImagePackRows.begin(), kImagePackRows.end(), [&](const image_pack_row& row) {
        return !row.onDemand || catalogue.FindPack(row.first)->loaded;
      });
  if (!kept) state.SkipWithError("a used pack was released");
  state.counters["packs"] = double(loaded);
}

void BM_ReadEveryUsageCount(benchmark::State& state) {
  CatalogueBench bench;
  if (!bench.Ready()) {
    state.SkipWithError("catalogue not built");
    return;
  }
  const image_catalogue& catalogue = bench.Catalogue();
  for (auto _ : state) {
    uint32_t used = 0;
    for (uint32_t id = 0; id < kImageIdCount; ++id) used += catalogue.GetUsage(id) != 0 ? 1 : 0;
    benchmark::DoNotOptimize(used);
  }
}

BENCHMARK(BM_SetImageOverLoadedPacks);
BENCHMARK(BM_CatalogueLookupOfTheSameIds);
BENCHMARK(BM_ReleaseUnusedPacksWithEveryOnDemandPackLoaded)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadEveryUsageCount)->Unit(benchmark::kMicrosecond);

}  // namespace
