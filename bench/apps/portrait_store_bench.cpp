// The portrait editor's store: the start-up pass over a full sparse store whose flags agree
// (every file number's five slot files) beside reading the same flag bytes with pread, the
// face list filled and refreshed, and a save of 10 and 500 edited faces beside writing the same
// bytes in one pass. No fsync anywhere, so the figures are the program's own work.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "apps/portrait_editor/model/face_list_model.h"
#include "apps/portrait_editor/model/main_view_model.h"
#include "bench/support/bench_fixture.h"
#include "fixtures/apps/tool_user_folder.h"

namespace {

namespace kf = kao_format;
using Clock = std::chrono::steady_clock;

// Times the portrait store on a personal folder whose slot files have been created beforehand. The
// three benchmarks take the same fixture type: one repeats the start-up check, one fills the face
// list and asks for each thumbnail, and one puts pictures on faces, saves them and removes the
// temporary file before the next round. The start-up and save benchmarks time two kinds of work in
// each iteration, so their counters, means per iteration, are the figures to compare and not the
// library's overall time.
double StoreBenchMs(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// A personal folder with every slot file made and a management file that agrees.
struct FullStore {
  // Declared before the store, so the folder exists when the store is constructed and is removed
  // after the store is destroyed.
  fixtures::ToolUserFolder user;
  facetool::PortraitStore store;
  FullStore() {
    facetool::StartPortraitStore(store);
    for (std::int32_t n = 0; n < kf::kFileNumbers; ++n)
      for (std::int32_t size = 0; size < kf::kSizes; ++size) facetool::CreateSlotFile(size, n);
    // Runs after the slot files are made, so that the check sees the full set; the timed passes
    // then repeat it on a settled store.
    facetool::ConfirmPortraitData(store, nullptr);
  }
};

void BM_StartUpPass(benchmark::State& state) {
  FullStore& full = hzbench::Fixture<FullStore>();
  double pass = 0, pread = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    // The management file is read only if the check succeeded, and a negative result counts as
    // failure.
    if (!facetool::ConfirmPortraitData(full.store, nullptr) ||
        facetool::ReadManageData(&full.store.entries) < 0)
      state.SkipWithError("the pass failed");
    pass += StoreBenchMs(start);
    start = Clock::now();
    for (std::int32_t n = 0; n < kf::kFileNumbers; ++n)
      for (std::int32_t size : {0, 1}) {
        std::string path;
        facetool::MakeSlotFileName(path, size, n);
        // Only the name after the last backslash is kept and put under the native folder:
        // `a\b\c.dat` gives `c.dat`.
        std::string native = full.user.PortraitFolder(false).string() + "/" +
                             path.substr(path.find_last_of('\\') + 1);
        const int fd = ::open(native.c_str(), O_RDONLY);
        const kf::Band& band = kf::kBands[std::size_t(size)];
        // One system call per record for a single byte; building the path and opening the file are
        // inside the timed part too.
        for (std::int32_t r = 0; r < kf::kRecordsPerFile; ++r) {
          std::uint8_t flag = 0;
          benchmark::DoNotOptimize(::pread(fd, &flag, 1, off_t(kf::RecordOffset(band, r))));
        }
        ::close(fd);
      }
    pread += StoreBenchMs(start);
  }
  const double n = double(state.iterations());
  state.counters["pass_ms"] = pass / n;
  state.counters["pread_ms"] = pread / n;
}
BENCHMARK(BM_StartUpPass)->Unit(benchmark::kMillisecond);

void BM_FillFaceList(benchmark::State& state) {
  FullStore& full = hzbench::Fixture<FullStore>();
  facetool::FaceDocument document;
  // Every third face, 0, 3, 6 and so on, gets a name, so the list has both named and unnamed rows
  // to fill.
  for (std::int32_t face = 0; face < kf::kFaces; face += 3)
    document.names[std::size_t(face)] = "Name";
  facetool::MainViewModel view(document, full.store);
  for (auto _ : state) {
    // A new list each time, so its construction counts, while the view is shared by all
    // iterations.
    facetool::FaceListModel list(document, full.store);
    list.FillRows();
    list.RefreshAllRows();
    for (std::int32_t face = 0; face < kf::kFaces; ++face)
      benchmark::DoNotOptimize(view.Thumbnail(face).Bits());
  }
}
BENCHMARK(BM_FillFaceList)->Unit(benchmark::kMillisecond);

void BM_SaveFaces(benchmark::State& state) {
  FullStore& full = hzbench::Fixture<FullStore>();
  const auto faces = std::int32_t(state.range(0));
  facetool::FaceDocument document;
  facetool::MainViewModel view(document, full.store);
  h07tool::CDIB ss;
  ss.Create(48, 48, h07tool::RowOrder::TopDown, nullptr, 32);
  ss.Fill(0xFF336699);
  double save = 0, onePass = 0;
  for (auto _ : state) {
    for (std::int32_t face = 0; face < faces; ++face) {
      // The picture goes to the current face, so this is set first. Steps of 6 spread the edits:
      // 500 faces reach up to number 2,994, which must stay below kFaces.
      document.currentFace = face * 6;
      view.PutPicture(std::int32_t(kf::Size::SS), ss);
    }
    // Started after the pictures are put, so `save_ms` covers the save alone.
    auto start = Clock::now();
    if (!facetool::SaveTempToSlotFiles(full.store, nullptr)) state.SkipWithError("the save failed");
    save += StoreBenchMs(start);
    // The same bytes written in one pass into one file.
    const std::uint64_t bytes = std::uint64_t(faces) * kf::TempFaceBlockBytes();
    const std::string plain = full.user.Root().string() + "/plain.bin";
    // Allocated before the clock restarts, so the one-pass figure holds only opening, writing and
    // closing.
    const std::vector<std::uint8_t> block(kf::TempFaceBlockBytes(), 0x5A);
    start = Clock::now();
    const int fd = ::open(plain.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The total is a whole number of blocks, so 10 faces make exactly 10 writes.
    for (std::uint64_t at = 0; at < bytes; at += block.size())
      benchmark::DoNotOptimize(::pwrite(fd, block.data(), block.size(), off_t(at)));
    ::close(fd);
    onePass += StoreBenchMs(start);
    std::filesystem::remove(plain);
    // Clears this round's edits, so that the next save starts without them.
    facetool::DeleteTempFile(full.store);
  }
  const double n = double(state.iterations());
  state.counters["save_ms"] = save / n;
  state.counters["one_pass_ms"] = onePass / n;
}
// The count is fixed at three, so each mean rests on three saves.
BENCHMARK(BM_SaveFaces)->Arg(10)->Arg(500)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
