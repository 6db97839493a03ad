// A message lookup with three arguments and the wrapping of a 200-character text, each
// beside snprintf producing the same result.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "fixtures/msg/msg_data_builder.h"
#include "game/resource/get_msg.h"
#include "game/resource/wrap_text.h"

namespace {

// Two pairs of benchmarks set GetMsg and WrapText against snprintf. The MsgArgTraits
// specialization marks this type as an officer argument, and the resolver later turns the untyped
// pointer back into a name. Message data and resolver are installed program-wide by the first call
// of BenchData, so a benchmark that uses GetMsg or WrapText calls it before its loop.
struct MsgBenchOfficer {
  std::string name;
};

}  // namespace

template <>
struct MsgArgTraits<MsgBenchOfficer> {
  static constexpr MsgArgKind kKind = MsgArgKind::Officer;
};

namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kMsgBenchId = 16656;

class MsgBenchResolver final : public IMsgArgResolver {
 public:
  bool IsValid(MsgArgKind, const void*) const override { return true; }
  std::string_view GetName(MsgArgKind, const void* entity) const override {
    // The kind is not looked at, so the cast holds only while each entity passed is a
    // MsgBenchOfficer. The view points into the officer's own string, which must outlive it.
    return static_cast<const MsgBenchOfficer*>(entity)->name;
  }
};

// Message data in a temporary folder, loaded, with the resolver installed.
class MsgBenchData {
 public:
  MsgBenchData()
      : folder_(fs::temp_directory_path() / ("msg_bench_" + std::to_string(::getpid()))) {
    fixtures::MsgDataBuilder()
        .File("msg_bench.h07", 10930, 30926)
        .Message(kMsgBenchId, "{B1} met {B2} at the gate and paid {N1} gold for the passage.")
        .Write(folder_.string());
    // Load comes after Write because it reads the folder that the builder has just filled.
    CMsgData::Instance().Load(folder_.string());
    SetMsgArgResolver(&resolver_);
  }
  ~MsgBenchData() { fs::remove_all(folder_); }

 private:
  fs::path folder_;
  MsgBenchResolver resolver_;
};

const MsgBenchData& BenchData() {
  static const MsgBenchData data;
  return data;
}

const MsgBenchOfficer kBenchGiver{"Oda Nobunaga"};
const MsgBenchOfficer kBenchTaker{"Tokugawa Ieyasu"};

void BM_GetMsgThreeArguments(benchmark::State& state) {
  BenchData();
  std::int32_t gold = 0;
  for (auto _ : state) {
    // The mask keeps the amount within 0 to 1023: the 1024th pass uses 1023 and the next one 0
    // again. The snprintf benchmark runs through the same numbers.
    const char* text = GetMsg(kMsgBenchId, &kBenchGiver, &kBenchTaker, gold++ & 1023);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_GetMsgThreeArguments);

void BM_SnprintfOfTheSameMessage(benchmark::State& state) {
  char buffer[2048];
  std::int32_t gold = 0;
  for (auto _ : state) {
    std::snprintf(buffer, sizeof buffer, "%s met %s at the gate and paid %d gold for the passage.",
                  kBenchGiver.name.c_str(), kBenchTaker.name.c_str(), gold++ & 1023);
    benchmark::DoNotOptimize(buffer);
  }
}
BENCHMARK(BM_SnprintfOfTheSameMessage);

std::string BenchText200() {
  std::string text;
  while (text.size() < 200) text += "The \\c1river\\c0 rose in the night and the bridge fell. ";
  // The sentence has 55 characters with its colour codes, so the loop stops at four copies, 220
  // characters, and the cut ends the text inside the fourth.
  text.resize(200);
  return text;
}

void BM_WrapText200Characters(benchmark::State& state) {
  BenchData();
  const std::string text = BenchText200();
  std::string out;
  for (auto _ : state) {
    benchmark::DoNotOptimize(WrapText(text.c_str(), out, 400, nullptr, true, 18));
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_WrapText200Characters);

void BM_SnprintfOfTheWrappedText(benchmark::State& state) {
  BenchData();
  std::string wrapped;
  // Wrapping happens once, ahead of the loop and with the arguments of BM_WrapText200Characters,
  // so that only the copy of its result is timed.
  WrapText(BenchText200().c_str(), wrapped, 400, nullptr, true, 18);
  char buffer[2048];
  for (auto _ : state) {
    std::snprintf(buffer, sizeof buffer, "%s", wrapped.c_str());
    benchmark::DoNotOptimize(buffer);
  }
}
BENCHMARK(BM_SnprintfOfTheWrappedText);

}  // namespace
