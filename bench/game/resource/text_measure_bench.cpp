// Measuring and wrapping a 2,000-byte text in the game fonts, beside strlen of it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "game/resource/text_measure.h"
#include "game/resource/wrap_text.h"

namespace {

// Words of the game's text with a long-vowel letter and a line break now and then.
const std::string& MeasureBenchText() {
  static const std::string text = [] {
    const char* const words[] = {"The",    "lord",     "of",   "Ky\xAAto", "marched", "with",
                                 "thirty", "thousand", "men,", "and",      "envoys",  "came."};
    std::string t;
    for (std::size_t i = 0; t.size() < 2000; ++i) {
      t += words[i % std::size(words)];
      t += i % 17 == 16 ? '\n' : ' ';
    }
    t.resize(2000);
    return t;
  }();
  return text;
}

void BM_StrlenOf2000Bytes(benchmark::State& state) {
  const char* text = MeasureBenchText().c_str();
  for (auto _ : state) {
    benchmark::DoNotOptimize(text);
    benchmark::DoNotOptimize(std::strlen(text));
  }
}
BENCHMARK(BM_StrlenOf2000Bytes);

void BM_MeasureWordWholeLine2000Bytes(benchmark::State& state) {
  // One line of 2,000 bytes: the flag measures up to its end.
  std::string line = MeasureBenchText();
  for (char& c : line)
    if (c == '\n') c = ' ';
  std::int32_t count = 0;
  for (auto _ : state) benchmark::DoNotOptimize(MeasureWord(line.c_str(), &count, true, 18));
}
BENCHMARK(BM_MeasureWordWholeLine2000Bytes);

void BM_MeasureTextBlock2000Bytes(benchmark::State& state) {
  const char* text = MeasureBenchText().c_str();
  for (auto _ : state) benchmark::DoNotOptimize(MeasureTextBlock(text, 18));
}
BENCHMARK(BM_MeasureTextBlock2000Bytes);

void BM_WrapText2000Bytes(benchmark::State& state) {
  const char* text = MeasureBenchText().c_str();
  std::string out;
  for (auto _ : state) {
    benchmark::DoNotOptimize(WrapText(text, out, 400, nullptr, true, 18));
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_WrapText2000Bytes);

}  // namespace
