// The start-up content scan of 400 music items (information and stream), 20 officers and 400
// faces, beside a plain listing of the same folder; DLCFile::Read of 8 MB beside a plain
// CFileObject::Read of the same file.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/game/resource/content_folder_listing.h"
#include "fixtures/dlc/dlc_content_builder.h"
#include "game/resource/dlc_file.h"
#include "game/resource/dlc_manager.h"

namespace {

// The four benchmarks share one temporary folder, which the first call of DlcBench fills and the
// end of the program removes. Each benchmark asks for it before its timed loop, so writing the
// files is not measured. The scan and the listing take the folder's root, while the two read
// benchmarks open the same scenario file in it, one through DLCFile with a content key and one
// through CFileObject, and pass it to one templated loop.
constexpr int32_t kDlcBenchReadBytes = 8 * 1024 * 1024;

// A program folder with the full content set and an 8 MB content file.
class DlcBenchData {
 public:
  DlcBenchData()
      : folder_(std::filesystem::temp_directory_path() /
                ("dlc_bench_" + std::to_string(::getpid()))) {
    // The process id in the folder's name keeps two runs at the same time out of each other's
    // files.
    const std::string root = folder_.string();
    const fixtures::DlcBytes info = fixtures::BuildDlcMusicInfo("07", "Bench Track");
    const fixtures::DlcBytes stream(4096, 0x5A);
    for (int32_t item = 0; item < 400; ++item) {
      fixtures::WriteDlcContentFile(root, dlc::ContentKind::kMusicInfo, item, info);
      fixtures::WriteDlcContentFile(root, dlc::ContentKind::kMusicStream, item, stream);
    }
    for (int32_t officer = 0; officer < 20; ++officer)
      fixtures::WriteDlcContentFile(root, dlc::ContentKind::kOfficer, officer, stream);
    // Faces 7350 to 7399 pass 0 to 49 as the last argument and the others pass -1; face 7360, for
    // example, passes 10.
    for (int32_t face = 7100; face < 7500; ++face)
      fixtures::WriteDlcFace(root, face, face < 7350 || face > 7399 ? -1 : face - 7350);
    fixtures::DlcBytes big(kDlcBenchReadBytes);
    // The cast keeps the low byte, so i = 37 gives 259 and stores 3; the pattern repeats every 256
    // bytes.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7);
    fixtures::WriteDlcContentFile(root, dlc::ContentKind::kScenario, 20, big);
  }
  ~DlcBenchData() { std::filesystem::remove_all(folder_); }
  // A copy would name the same folder, and its destructor would delete the files under the other
  // object.
  DlcBenchData(const DlcBenchData&) = delete;
  DlcBenchData& operator=(const DlcBenchData&) = delete;

  std::string Root() const { return folder_.string(); }

 private:
  std::filesystem::path folder_;
};

const DlcBenchData& DlcBench() {
  static const DlcBenchData data;
  return data;
}

void BM_DlcContentScan(benchmark::State& state) {
  const std::string root = DlcBench().Root();
  dlc::DlcManager manager;
  for (auto _ : state) {
    manager.Start(root);
    manager.WaitScan();
    benchmark::DoNotOptimize(manager.IsContentPresent(399));
    // Shutdown closes each pass, so the next Start does not meet a manager that is still running.
    manager.Shutdown();
  }
}
BENCHMARK(BM_DlcContentScan)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DlcPlainFolderListing(benchmark::State& state) {
  const std::string root = DlcBench().Root();
  for (auto _ : state) benchmark::DoNotOptimize(bench::CountContentFolderFiles(root));
}
BENCHMARK(BM_DlcPlainFolderListing)->Unit(benchmark::kMillisecond);

template <typename File>
void ReadWholeDlcBenchFile(benchmark::State& state, File& file) {
  std::vector<uint8_t> buffer(kDlcBenchReadBytes);
  for (auto _ : state) {
    // Without going back to the start, the second pass would begin at the end of the 8 MB.
    file.Seek(0, kSeekBegin);
    benchmark::DoNotOptimize(file.Read(buffer.data(), kDlcBenchReadBytes));
    benchmark::DoNotOptimize(buffer.data());
  }
  // The count is widened before the product, since 256 passes of 8 MB already exceed a 32-bit
  // integer.
  state.SetBytesProcessed(int64_t(state.iterations()) * kDlcBenchReadBytes);
}

void BM_DlcFileRead8MB(benchmark::State& state) {
  DLCFile file;
  file.OpenToRead(dlc::ContentFilePath(DlcBench().Root(), dlc::ContentKind::kScenario, 20),
                  dlc::ContentKey(dlc::ContentKind::kScenario, 20), 0);
  ReadWholeDlcBenchFile(state, file);
}
BENCHMARK(BM_DlcFileRead8MB)->Unit(benchmark::kMillisecond);

void BM_PlainFileRead8MB(benchmark::State& state) {
  CFileObject file;
  file.Open(dlc::ContentFilePath(DlcBench().Root(), dlc::ContentKind::kScenario, 20),
            file_open_mode::kRead);
  ReadWholeDlcBenchFile(state, file);
}
BENCHMARK(BM_PlainFileRead8MB)->Unit(benchmark::kMillisecond);

}  // namespace
