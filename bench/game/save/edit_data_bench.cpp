// The edit-data files: loading and saving a full registered-officer store with 20 content
// officers (beside reading its bytes into an archive alone), loading a historical data file
// of 1,960 edited records, and searching 10,000 officer files in 100 folders (beside a plain
// recursive listing).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/bench_fixture.h"
#include "fixtures/save/edit_data_builder.h"
#include "fixtures/world/test_world.h"
#include "game/save/achievement_record.h"
#include "game/save/archive.h"
#include "game/save/edit_bushou_store.h"
#include "game/save/edit_data_files.h"
#include "game/save/hist_edit_store.h"

namespace {

// prefix, number, suffix (built without string concatenation, which g++ 12 mistakes for an
// overlapping copy at -O3).
std::string NumberedBenchName(const char* prefix, std::int32_t n, const char* suffix) {
  // snprintf cuts a longer name to 63 characters and the terminator; the names made here, such as
  // "o99.07P", are far shorter.
  char name[64];
  std::snprintf(name, sizeof name, "%s%d%s", prefix, static_cast<int>(n), suffix);
  return name;
}

// One home with every file the benchmarks read, made once.
struct EditBenchData {
  EditBenchData() {
    std::vector<fixtures::EditRecordDesc> officers;
    for (std::int32_t i = 0; i < 1000; ++i) {
      fixtures::EditRecordDesc desc;
      desc.family = "Bench";
      desc.given = std::to_string(i);
      desc.editId = 10000 + i;
      // Each officer lists its own index and the next one, so officer 999 has edit id 10999 and
      // the list 999, 1000.
      desc.list1 = {i, i + 1};
      officers.push_back(desc);
    }
    fixtures::WriteEditBytes(home.SetData() / "EDATA000.07Q", fixtures::EditStoreFile(officers));
    for (std::int32_t j = 0; j < 20; ++j) {
      fixtures::EditRecordDesc desc;
      desc.family = "Content";
      desc.given = std::to_string(j);
      // The 20 content officers take the source ids 1910 to 1929, one for each file.
      desc.sourceId = 1910 + j;
      fixtures::WriteEditBytes(ContentPath(j), fixtures::EditOfficerFile(desc));
    }
    // Each entry pairs an id with a record that carries the same id, for 0 to 1959 without gaps.
    std::vector<std::pair<std::int32_t, fixtures::HistRecordDesc>> edited;
    for (std::int32_t id = 0; id < 1960; ++id) {
      world.Bushou(id).birthYear = 1500;
      fixtures::HistRecordDesc desc;
      desc.bushouId = id;
      desc.abilities[0] = 99;
      desc.kaoId = 10500;
      desc.edited = 1;
      desc.enabled = 1;
      edited.emplace_back(id, desc);
    }
    fixtures::WriteEditBytes(home.SetData() / "HDATA000.07H", fixtures::HistDataFile(edited));
    for (std::int32_t folder = 0; folder < 100; ++folder) {
      // The folders f0 to f99 with the files o0 to o99 in each make the 10,000 files that both
      // scan benchmarks walk.
      const auto path = home.Bushou() / "scan" / NumberedBenchName("f", folder, "");
      std::filesystem::create_directories(path);
      for (std::int32_t file = 0; file < 100; ++file) {
        fixtures::WriteEditBytes(path / NumberedBenchName("o", file, ".07P"), {0});
      }
    }
  }
  // The constructor writes the content files under this path and the source set in SetUp hands it
  // out, so both sides agree on the names.
  std::filesystem::path ContentPath(std::int32_t j) const {
    return home.Root() / "content" / NumberedBenchName("bu_", j, ".07P");
  }
  EditDataFolders Folders() const {
    return {home.User().string(), home.BaseUser().string(), home.Documents().string()};
  }
  // The store is given a pointer to the achievements and a callback that captures this, so the
  // fixture must outlive each store set up here.
  void SetUp(CEditBushouStore& store) const {
    store.SetFolders(Folders());
    store.SetAchievements(&achievements);
    store.SetContentFileSource([this](std::int32_t j) -> std::optional<dlc::ContentFile> {
      // A path is returned for any j without a look at the disk; the constructor makes files only
      // for 0 to 19.
      return dlc::ContentFile{ContentPath(j).string(), 0};
    });
  }

  fixtures::EditDataHome home;
  fixtures::TestWorld world;
  CAchievementRecord achievements;
};

EditBenchData& BenchData() { return hzbench::Fixture<EditBenchData>(); }

void BM_EditStoreLoad(benchmark::State& state) {
  EditBenchData& data = BenchData();
  CEditBushouStore store;
  data.SetUp(store);
  for (auto _ : state) {
    // The same store is loaded again on each pass, so passes after the first run on a store that
    // has been loaded before.
    store.Load();
    benchmark::DoNotOptimize(store.GetEntryCount());
  }
}
BENCHMARK(BM_EditStoreLoad)->Unit(benchmark::kMillisecond);

void BM_EditStoreBytesIntoArchive(benchmark::State& state) {
  EditBenchData& data = BenchData();
  const std::string path = (data.home.SetData() / "EDATA000.07Q").string();
  for (auto _ : state) {
    // The vector is declared before the archive that is opened over its memory, so it is destroyed
    // after it. Both are new on each pass, which puts their allocation in the measured time.
    std::vector<std::uint8_t> bytes;
    ReadEditFile(path, bytes);
    CArchive archive;
    archive.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                            CArchive::kModeLoad, false);
    // No record is parsed here; asking for the remaining size keeps the opened archive in use.
    benchmark::DoNotOptimize(archive.GetRemaining());
  }
}
BENCHMARK(BM_EditStoreBytesIntoArchive)->Unit(benchmark::kMillisecond);

void BM_EditStoreSave(benchmark::State& state) {
  EditBenchData& data = BenchData();
  CEditBushouStore store;
  data.SetUp(store);
  // One load ahead of the loop fills the store, so the timed part is Save alone.
  store.Load();
  for (auto _ : state) benchmark::DoNotOptimize(store.Save());
}
BENCHMARK(BM_EditStoreSave)->Unit(benchmark::kMillisecond);

void BM_HistEditLoad(benchmark::State& state) {
  EditBenchData& data = BenchData();
  CAchievementRecord achievements;
  for (auto _ : state) {
    // Unlike BM_EditStoreLoad, each pass builds a new store, so its construction and destruction
    // are timed together with Load.
    HistEditStore store(data.Folders(), &achievements);
    store.Load();
    benchmark::DoNotOptimize(store.GetRecordById(5));
  }
}
BENCHMARK(BM_HistEditLoad)->Unit(benchmark::kMillisecond);

void BM_OfficerFileScan(benchmark::State& state) {
  EditBenchData& data = BenchData();
  const std::string folder = (data.home.Bushou() / "scan").string();
  for (auto _ : state) {
    // The count is handed to the scan by reference, so it starts from zero again on each pass.
    std::int32_t count = 0;
    // The callback does nothing, which leaves the search itself as the cost; the 10000 passed
    // equals the 100 times 100 files in the folder.
    ScanEditFolder(folder, "*.07P", 10000, count, [](const std::string&, const std::string&) {});
    benchmark::DoNotOptimize(count);
  }
}
BENCHMARK(BM_OfficerFileScan)->Unit(benchmark::kMillisecond);

void BM_PlainRecursiveListing(benchmark::State& state) {
  EditBenchData& data = BenchData();
  const auto folder = data.home.Bushou() / "scan";
  for (auto _ : state) {
    std::int32_t count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      // The iterator also visits the 100 folders themselves, and the test for a regular file keeps
      // them out of the count.
      if (entry.is_regular_file() && entry.path().extension() == ".07P") ++count;
    }
    benchmark::DoNotOptimize(count);
  }
}
BENCHMARK(BM_PlainRecursiveListing)->Unit(benchmark::kMillisecond);

}  // namespace
