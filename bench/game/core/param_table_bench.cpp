// Reading the parameter file in both text forms, and keyed lookup by hash against a
// linear scan of the declaration table.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <sstream>
#include <string>

#include "fixtures/params/param_file_builder.h"
#include "game/core/param_declarations.h"
#include "game/core/param_table.h"

namespace {

namespace fs = std::filesystem;

// A defaults file in a temporary folder, removed when the program ends.
class DefaultsFile {
 public:
  // The process id in the name keeps benchmark runs going on at the same time from overwriting or
  // removing each other's file.
  DefaultsFile()
      : m_path((fs::temp_directory_path() / ("param_bench_" + std::to_string(::getpid()) + ".h07"))
                   .string()) {
    WriteDefaultParamFile(m_path);
  }
  ~DefaultsFile() { fs::remove(m_path); }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

// The file is written on the first call and shared by later ones; a run that never asks for it
// writes nothing.
const DefaultsFile& Defaults() {
  static const DefaultsFile file;
  return file;
}

void BM_ReadPositionalDefaultsFile(benchmark::State& state) {
  CParamTable table;
  for (auto _ : state) {
    // The path is read anew in each iteration, so file access is part of the time, unlike in the
    // keyed benchmark, whose text is already in memory.
    benchmark::DoNotOptimize(table.ReadParamFile(Defaults().Path()));
    benchmark::DoNotOptimize(table.ValidateParams());
  }
}
BENCHMARK(BM_ReadPositionalDefaultsFile)->Unit(benchmark::kMicrosecond);

void BM_ReadKeyedTextOfEveryKey(benchmark::State& state) {
  // Pairs every declared parameter with its default, so the text covers the whole declaration
  // table.
  std::vector<std::pair<ParamId, std::int32_t>> pairs;
  for (const ParamDecl& decl : kParamDecls) {
    pairs.emplace_back(decl.id, decl.defaultValue);
  }
  const std::string text = fixtures::KeyedParamText(pairs);
  CParamTable table;
  for (auto _ : state) {
    // Reading uses up a stream, so each iteration needs a new one; copying the text into it is
    // included in the time.
    std::istringstream in(text);
    table.ReadParamKeyText(in);
    benchmark::DoNotOptimize(table.Get(ParamId::CUSTOMIZE_H07ZV_DAMAGE_LESS));
  }
}
BENCHMARK(BM_ReadKeyedTextOfEveryKey)->Unit(benchmark::kMicrosecond);

// Each iteration looks up every key once.
void BM_KeyLookupHashed(benchmark::State& state) {
  for (auto _ : state) {
    for (const ParamDecl& decl : kParamDecls) {
      benchmark::DoNotOptimize(FindParamByKey(decl.key));
    }
  }
  state.SetItemsProcessed(state.iterations() * kParamCount);
}
BENCHMARK(BM_KeyLookupHashed)->Unit(benchmark::kMicrosecond);

// Stops at the first match, so the cost grows with the key's position. Looking up each of N
// distinct keys once takes N(N + 1) / 2 comparisons, for example 5,050 for 100 keys. An unknown
// key gives nullopt after a full scan.
std::optional<ParamId> FindByLinearScan(std::string_view key) {
  for (const ParamDecl& decl : kParamDecls) {
    if (decl.key == key) {
      return decl.id;
    }
  }
  return std::nullopt;
}

void BM_KeyLookupLinearScan(benchmark::State& state) {
  for (auto _ : state) {
    for (const ParamDecl& decl : kParamDecls) {
      benchmark::DoNotOptimize(FindByLinearScan(decl.key));
    }
  }
  // One item is one key looked up, as in the hashed benchmark, so the two item rates compare
  // directly.
  state.SetItemsProcessed(state.iterations() * kParamCount);
}
BENCHMARK(BM_KeyLookupLinearScan)->Unit(benchmark::kMicrosecond);

}  // namespace
