// File-system benchmarks: 100 files totalling 50 MiB read through the engine file system
// beside plain pread on the same files (both from the operating system's page cache), and a
// small-file open + read + close round trip.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/bench_fixture.h"
#include "engine/core/system.h"
#include "engine/fs/file_system.h"

namespace obgl {
namespace {

constexpr int kFiles = 100;
constexpr size_t kFileBytes = (50u << 20) / kFiles;
constexpr size_t kSmallBytes = 4096;

std::string FileName(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "f%d.bin", i);
  return name;
}

struct Setup {
  std::filesystem::path root;
  std::unique_ptr<uint8_t[]> block{new uint8_t[8u << 20]};
  CDX9System* system = nullptr;
  CFileSystem* fs = nullptr;
  std::vector<uint8_t> buffer = std::vector<uint8_t>(kFileBytes);

  Setup() {
    root = std::filesystem::temp_directory_path() / ("hz_fs_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    const std::vector<char> bytes(kFileBytes, 'x');
    for (int i = 0; i < kFiles; ++i) {
      std::ofstream(root / FileName(i), std::ios::binary)
          .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::ofstream(root / "small.bin", std::ios::binary).write(bytes.data(), kSmallBytes);
    const S_SYSTEM_PARAM param{{0x40002, 20, 3, 1, 0, 0}, nullptr};
    system = CDX9System::CreateInPlace(block.get(), 8u << 20, &param);
    fs = system->GetFileSystem();
    fs->Mount(root.c_str(), "host:", 0);
  }
  ~Setup() {
    system->Release();
    std::filesystem::remove_all(root);
  }
};

Setup& Files() { return hzbench::Fixture<Setup>(); }

void BM_EngineReadFiles(benchmark::State& state) {
  Setup& s = Files();
  for (auto _ : state) {
    for (int i = 0; i < kFiles; ++i) {
      char path[32];
      std::snprintf(path, sizeof path, "host:f%d.bin", i);
      uint64_t h = 0;
      uint64_t queued = 0;
      if (s.fs->OpenFile(path, +FsOpen::Read, 2, &h, 0, false) != 0 ||
          s.fs->Read(h, s.buffer.data(), kFileBytes, &queued, false) != 0) {
        state.SkipWithError("engine read failed");
        return;
      }
      s.fs->CloseFile(&h, false);
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kFiles * kFileBytes));
}

void BM_PreadFiles(benchmark::State& state) {
  Setup& s = Files();
  for (auto _ : state) {
    for (int i = 0; i < kFiles; ++i) {
      const std::string path = (s.root / FileName(i)).string();
      const int fd = ::open(path.c_str(), O_RDONLY);
      size_t done = 0;
      while (done < kFileBytes) {
        const ssize_t n =
            ::pread(fd, s.buffer.data() + done, kFileBytes - done, static_cast<off_t>(done));
        if (n <= 0) break;
        done += static_cast<size_t>(n);
      }
      ::close(fd);
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kFiles * kFileBytes));
}

void BM_EngineSmallFileRoundTrip(benchmark::State& state) {
  Setup& s = Files();
  for (auto _ : state) {
    uint64_t h = 0;
    uint64_t queued = 0;
    s.fs->OpenFile("host:small.bin", +FsOpen::Read, 2, &h, 0, false);
    s.fs->Read(h, s.buffer.data(), kSmallBytes, &queued, false);
    s.fs->CloseFile(&h, false);
  }
}

void BM_PreadSmallFileRoundTrip(benchmark::State& state) {
  Setup& s = Files();
  const std::string path = (s.root / "small.bin").string();
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    benchmark::DoNotOptimize(::pread(fd, s.buffer.data(), kSmallBytes, 0));
    ::close(fd);
  }
}

BENCHMARK(BM_EngineReadFiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PreadFiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EngineSmallFileRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PreadSmallFileRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace obgl
