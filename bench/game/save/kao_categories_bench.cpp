// The face selection's categories: reading a face category file of six lists of 600 faces
// beside filling all 13 categories from it (the special, downloadable and custom faces asked
// of lookups that answer at once).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "game/save/kao_categories.h"

namespace {

std::vector<std::uint8_t> KaoBenchFile() {
  std::vector<std::uint8_t> bytes;
  const auto put = [&bytes](std::int32_t v) {
    for (int shift = 0; shift < 32; shift += 8)
      bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> shift));
  };
  for (std::int32_t list = 0; list < kKaoCategoryFileLists; ++list) {
    put(kKaoCategoryLimit);
    for (std::int32_t i = 0; i < kKaoCategoryLimit; ++i) put(8000 + (list * 97 + i) % 1000);
  }
  return bytes;
}

void BM_KaoCategoryFileRead(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = KaoBenchFile();
  for (auto _ : state) {
    KaoCategoryLists lists = ParseKaoCategoryFile(bytes);
    benchmark::DoNotOptimize(lists);
  }
}
BENCHMARK(BM_KaoCategoryFileRead)->Unit(benchmark::kMicrosecond);

void BM_KaoCategoriesFill(benchmark::State& state) {
  KaoCategoryInputs inputs;
  inputs.lists = ParseKaoCategoryFile(KaoBenchFile());
  inputs.sourceId = 338;
  inputs.baseKao = 0;
  inputs.dlcOwner = [](std::int32_t kao) { return kao % 3 == 0 ? 338 : -1; };
  inputs.customInUse = [](std::int32_t kao) { return kao % 2 == 0; };
  const std::vector<std::int32_t> tabs = KaoTabCategories(inputs.sourceId);
  for (auto _ : state) {
    for (std::int32_t category : tabs) {
      std::vector<std::int32_t> faces = FillKaoCategory(category, inputs);
      benchmark::DoNotOptimize(faces);
    }
  }
}
BENCHMARK(BM_KaoCategoriesFill)->Unit(benchmark::kMicrosecond);

}  // namespace
