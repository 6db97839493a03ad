// The music screens' scan of 400 content music items (information headers read through
// their keys) on the job thread, the way the viewing menu runs it, beside a plain listing of
// the same content folder.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>

#include "bench/game/resource/content_folder_listing.h"
#include "fixtures/dlc/dlc_content_builder.h"
#include "game/resource/dlc_manager.h"
#include "game/resource/download_track_list.h"
#include "lib/owinsys/system/job_thread.h"

namespace {

// A program folder with the information and the stream of every content item, the program's
// content manager scanned over it and the program-wide track lists made.
class DownloadTrackBenchData {
 public:
  DownloadTrackBenchData()
      : folder_(std::filesystem::temp_directory_path() /
                ("download_track_bench_" + std::to_string(::getpid()))) {
    const std::string root = folder_.string();
    const fixtures::DlcBytes stream(4096, 0x5A);
    for (int32_t item = 0; item < dlc::DlcManager::kContentItems; ++item) {
      fixtures::WriteDlcContentFile(root, dlc::ContentKind::kMusicInfo, item,
                                    fixtures::BuildDlcMusicInfo("07", "Bench Track"));
      fixtures::WriteDlcContentFile(root, dlc::ContentKind::kMusicStream, item, stream);
    }
    dlc::DlcManager::Instance().Start(root);
    dlc::DlcManager::Instance().WaitScan();
    CreateDownloadTrackLists();
  }
  ~DownloadTrackBenchData() {
    DestroyDownloadTrackLists();
    dlc::DlcManager::Instance().Shutdown();
    std::filesystem::remove_all(folder_);
  }
  DownloadTrackBenchData(const DownloadTrackBenchData&) = delete;
  DownloadTrackBenchData& operator=(const DownloadTrackBenchData&) = delete;

  std::string Root() const { return folder_.string(); }

 private:
  std::filesystem::path folder_;
};

const DownloadTrackBenchData& DownloadTrackBench() {
  static const DownloadTrackBenchData data;
  return data;
}

void BM_ScanContentMusicOnJobThread(benchmark::State& state) {
  DownloadTrackBench();
  CJobThread job;
  if (!job.Create(&ScanContentMusic, "content music scan", 0, 3, 32 * 1024)) {
    state.SkipWithError("the job thread cannot start");
    return;
  }
  for (auto _ : state) {
    ContentMusicTracks()->clear();
    job.Start();
    // The menu polls the job once a frame; the benchmark polls as fast as it can.
    while (job.IsIdle() == 0) std::this_thread::yield();
    benchmark::DoNotOptimize(ContentMusicTracks()->size());
  }
  state.counters["tracks"] = double(ContentMusicTracks()->size());
  job.Stop();
}
BENCHMARK(BM_ScanContentMusicOnJobThread)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ContentMusicFolderListing(benchmark::State& state) {
  const std::string root = DownloadTrackBench().Root();
  for (auto _ : state) benchmark::DoNotOptimize(bench::CountContentFolderFiles(root));
}
BENCHMARK(BM_ContentMusicFolderListing)->Unit(benchmark::kMillisecond);

}  // namespace
