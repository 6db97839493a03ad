// The quest engine's costs: the daily trigger pass over full event lists beside a bare walk
// of the same lists, one plain condition, loading the script files beside plain reads of
// the same bytes, and information reads from the file (cold) and from the cache (warm).
#include "fixtures/save/temp_cloud.h"
#include "fixtures/world/quest_files.h"
#include "game/world/quest/quest_conditions.h"
#include "game/world/quest/quest_info_table.h"
#include "game/world/quest/quest_manager.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// 32 files of 200 events fill most of the pool (the event records alone of 256 events per
// file would need 327,680 bytes, more than the pool holds).
constexpr std::int32_t kBenchFiles = 32;
// The figure above comes to 40 bytes per event record (327,680 / 8,192), so 200 events take 8,000
// bytes per file and 256,000 over the 32 files.
constexpr std::int32_t kBenchEvents = 200;

// Copies the four bytes in the machine's own byte order and needs no alignment. Nothing checks the
// range: the caller must have sized the vector to hold at + 4 bytes.
void PutBenchWord(std::vector<std::byte>& out, std::size_t at, std::int32_t value) {
  std::memcpy(out.data() + at, &value, sizeof value);
}

// A file whose events share one 4-record all-of condition that fails at its last record;
// a third of the events are of trigger type 0.
std::vector<std::byte> BenchScriptFile(std::int32_t index) {
  using fixtures::QuestCondition;
  // The failing record stands last, so even an evaluator that stops at the first failure has to
  // read all four.
  const fixtures::QuestWords condition =
      fixtures::QuestAllOf({QuestCondition(0, {0, 3, 0}), QuestCondition(10, {0, 2, 0}),
                            QuestCondition(30, {1}, true), QuestCondition(20, {0, 4, 1})});
  // The file is laid out as header, 200 four-byte event offsets, the event records, then the
  // condition. This is where the records start, 800 bytes after the header; the condition follows
  // 8,000 bytes later.
  const std::size_t table = quest::kScriptHeaderSize + 4 * kBenchEvents;
  const std::size_t conditionAt = table + kBenchEvents * quest::kEventRecordSize;
  // The vector starts zeroed, so every header or record word not written below stays 0.
  std::vector<std::byte> out(conditionAt + condition.size() * 4);
  std::memcpy(out.data(), quest::kScriptMagic, 4);
  PutBenchWord(out, quest::kScriptVersionAt, 1);
  PutBenchWord(out, quest::kScriptIndexAt, index);
  PutBenchWord(out, quest::kScriptHouseAt, -1);
  PutBenchWord(out, quest::kScriptEventCountAt, kBenchEvents);
  for (std::int32_t k = 0; k < kBenchEvents; ++k) {
    const std::size_t at = table + static_cast<std::size_t>(k) * quest::kEventRecordSize;
    // Offsets count from the start of the file. Event 2 has its offset word 8 bytes after the
    // header, and that word points 880 bytes after the header.
    PutBenchWord(out, quest::kScriptHeaderSize + 4 * static_cast<std::size_t>(k),
                 static_cast<std::int32_t>(at));
    PutBenchWord(out, at + 4, k);
    // Types 0, 1 and 2 take turns; type 0 falls on k = 0, 3 up to 198, which makes 67 events per
    // file and 2,144 in all.
    PutBenchWord(out, at + 8, k % 3);
    PutBenchWord(out, at + 12, k % 17);
    PutBenchWord(out, at + 16, static_cast<std::int32_t>(conditionAt));
  }
  std::memcpy(out.data() + conditionAt, condition.data(), condition.size() * 4);
  return out;
}

// Owns the script files on disk and the lifetime of the one global quest manager. The constructor
// only writes the files and tells the manager where they are; scripts are read when Load is
// called, so a benchmark can keep loading outside its timed loop or time it. Two objects must not
// live at once, since each destructor destroys the same manager, which is also why copying is
// deleted.
class BenchQuestFiles {
 public:
  BenchQuestFiles() {
    for (std::int32_t i = 0; i < kBenchFiles; ++i)
      fixtures::WriteQuestFile(Path(i), BenchScriptFile(i));
    CQuestManager::Create();
    Manager().SetFileLocation({folder_.Path(), nullptr});
  }
  ~BenchQuestFiles() { CQuestManager::Destroy(); }
  BenchQuestFiles(const BenchQuestFiles&) = delete;
  BenchQuestFiles& operator=(const BenchQuestFiles&) = delete;

  std::string Path(std::int32_t i) const {
    // Starting at 100 keeps the numbers three digits wide, f100 to f131, so sorting by name gives
    // the same order as sorting by index.
    return folder_.Path() + "/f" + std::to_string(100 + i) + ".bsf";
  }
  CQuestManager& Manager() { return *CQuestManager::Instance(); }
  void Load() {
    QuestScriptRules rules;
    rules.option9 = 1;
    rules.option39 = true;
    Manager().LoadScripts(rules);
  }

 private:
  fixtures::CTempFolder folder_;
};

// The scripts are loaded before the loop, so the figure holds the pass alone. The counter gives
// the length of list 0, the same list the bare walk goes through.
void BM_QuestDailyPass(benchmark::State& state) {
  BenchQuestFiles files;
  files.Load();
  for (auto _ : state) files.Manager().CheckQuests(0);
  state.counters["events"] = files.Manager().GetEventList(0).Count();
}
BENCHMARK(BM_QuestDailyPass)->Unit(benchmark::kMicrosecond);

void BM_QuestBareListWalk(benchmark::State& state) {
  BenchQuestFiles files;
  files.Load();
  const QuestEventList& list = files.Manager().GetEventList(0);
  for (auto _ : state) {
    std::uint32_t sum = 0;
    list.ForEach([&sum](const std::byte* event) {
      // Reads the word that BenchScriptFile set to k % 17, so the walk touches every record's
      // memory and not just the list.
      sum += static_cast<std::uint32_t>(quest::WordAt(event, 12));
    });
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_QuestBareListWalk)->Unit(benchmark::kMicrosecond);

void BM_QuestPlainCondition(benchmark::State& state) {
  CQuestManager::Create();
  const fixtures::QuestWords record = fixtures::QuestCondition(330, {3, 15});
  // Points into record, which therefore has to stay alive through the loop.
  const auto* bytes = reinterpret_cast<const std::byte*>(record.data());
  for (auto _ : state) {
    std::int32_t result = 0;
    benchmark::DoNotOptimize(QuestConditionEvaluator().Evaluate(bytes, result));
    benchmark::DoNotOptimize(result);
  }
  CQuestManager::Destroy();
}
BENCHMARK(BM_QuestPlainCondition);

void BM_QuestLoadScripts(benchmark::State& state) {
  BenchQuestFiles files;
  for (auto _ : state) files.Load();
  state.counters["bytes"] = static_cast<double>(files.Manager().GetPool().BytesInUse());
}
BENCHMARK(BM_QuestLoadScripts)->Unit(benchmark::kMillisecond);

void BM_QuestPlainFileReads(benchmark::State& state) {
  BenchQuestFiles files;
  for (auto _ : state) {
    std::size_t total = 0;
    for (std::int32_t i = 0; i < kBenchFiles; ++i) {
      std::ifstream in(files.Path(i), std::ios::binary);
      // The extra parentheses around the first iterator are needed: without them the line would
      // declare a function instead of a vector.
      const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
      total += bytes.size();
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_QuestPlainFileReads)->Unit(benchmark::kMillisecond);

class BenchInfoFile {
 public:
  BenchInfoFile() {
    std::vector<quest::QuestInfoRecord> records;
    // 400 quests give the cold reads two separate halves of 200.
    for (std::int32_t q = 0; q < 400; ++q) records.push_back(fixtures::QuestInfo(q, "title"));
    fixtures::WriteQuestFile(folder_.Path() + "/QuestInfo.bqi",
                             fixtures::WriteQuestInfoFile(1, records));
  }
  quest::QuestFileLocation Location() const { return {folder_.Path(), nullptr}; }

 private:
  fixtures::CTempFolder folder_;
};

void BM_QuestInfoColdReads(benchmark::State& state) {
  BenchInfoFile file;
  CQuestInfoTable table(file.Location());
  table.Load();
  std::int32_t first = 0;
  for (auto _ : state) {
    // 200 quests not in the cache: each read opens the file.
    for (std::int32_t q = 0; q < 200; ++q) benchmark::DoNotOptimize(table.GetTitle(first + q));
    // Switches between 0 and 200, so passes read quests 0 to 199 and 200 to 399 in turn. The reads
    // stay cold only while the cache is too small to keep one half during the reading of the
    // other.
    first = 200 - first;
  }
}
BENCHMARK(BM_QuestInfoColdReads)->Unit(benchmark::kMillisecond);

void BM_QuestInfoWarmRead(benchmark::State& state) {
  BenchInfoFile file;
  CQuestInfoTable table(file.Location());
  table.Load();
  // Read once before timing so that the title is already in the cache when the loop asks for it.
  table.GetTitle(5);
  for (auto _ : state) benchmark::DoNotOptimize(table.GetTitle(5));
}
BENCHMARK(BM_QuestInfoWarmRead);

}  // namespace
