// Saving and loading the full-size world through the world file manager, beside the codec
// alone on the same body bytes. The save's size is reported as a counter.
#include "bench/support/bench_fixture.h"
#include "fixtures/save/temp_cloud.h"
#include "fixtures/world/scenario_builder.h"
#include "game/save/archive.h"
#include "game/save/archive_services.h"
#include "game/save/save_header.h"
#include "game/save/world_file_manager.h"
#include "platform/store/store.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// One full-size world and its cloud folder, built for each benchmark of this file.
struct FullWorldBenchState {
  fixtures::CTempCloud cloud;
  fixtures::TestWorld world;
  // This initialiser runs before the constructor body, so the earlier factory is captured and
  // cleared before InstallWorldFileManager is called. The destructor hands the captured value
  // back, which keeps this fixture's choice of manager from outliving it.
  SaveManagerFactory previous = SetSaveManagerFactory(nullptr);

  FullWorldBenchState() {
    InstallWorldFileManager();
    fixtures::BuildFullSizeWorld(world);
  }
  ~FullWorldBenchState() { SetSaveManagerFactory(previous); }
};

FullWorldBenchState& FullWorld() { return hzbench::Fixture<FullWorldBenchState>(); }

// Saves to slot 1 with a fresh manager and returns the first non-zero code. Finish runs only when
// Save returned 0, so a failed start is reported as it is and not overwritten by Finish's result.
std::int32_t SaveFullWorld() {
  CWorldFileManager manager;
  const std::int32_t saved = manager.Save(1, nullptr);
  return saved != 0 ? saved : manager.Finish();
}

void BM_SaveFullWorld(benchmark::State& state) {
  // Called only for its side effect: the fixture has to exist before SaveFullWorld, which takes no
  // world and does not build one.
  FullWorld();
  for (auto _ : state) {
    if (SaveFullWorld() != 0) state.SkipWithError("save failed");
  }
  state.counters["save_bytes"] = plat::store::GetFileSize(GetSaveFileName(1));
}
BENCHMARK(BM_SaveFullWorld)->Unit(benchmark::kMillisecond);

void BM_LoadFullWorld(benchmark::State& state) {
  FullWorld();
  // The file to load is written once, outside the timing. If that fails, the skip set here keeps
  // the loop below from running.
  if (SaveFullWorld() != 0) state.SkipWithError("save failed");
  for (auto _ : state) {
    CWorldFileManager manager;
    if (manager.Load(1, nullptr) != 0) state.SkipWithError("load failed");
  }
  state.counters["save_bytes"] = plat::store::GetFileSize(GetSaveFileName(1));
}
BENCHMARK(BM_LoadFullWorld)->Unit(benchmark::kMillisecond);

// The expanded body of the full world's save.
std::vector<std::uint8_t> FullWorldBody() {
  FullWorld();
  std::vector<std::uint8_t> body;
  // Each failure on the way returns the vector still empty, and the caller takes an empty body as
  // its sign to skip.
  if (SaveFullWorld() != 0) return body;
  CArchive archive(kWorldDataVersion);
  if (!archive.Open(GetSaveFileName(1), CArchive::kModeLoad, false)) return body;
  std::int32_t version = 0;
  // The version and the header are read first, in this order, and Decode follows. The body is then
  // whatever lies between the archive's position and its end.
  archive.Transfer(version);
  CSaveHeader header;
  header.Serialize(archive);
  if (!archive.Decode()) return body;
  const std::uint8_t* at = archive.GetData() + archive.GetPosition();
  // Copied out because the archive is local: the returned bytes must not depend on its buffer.
  body.assign(at, at + archive.GetRemaining());
  return body;
}

void BM_CodecOnFullWorldBody(benchmark::State& state) {
  const std::vector<std::uint8_t> body = FullWorldBody();
  if (body.empty()) state.SkipWithError("no body");
  CArchiveCodec& codec = GetArchiveCodec();
  CArchiveMemory& memory = GetArchiveMemory();
  // Declared outside the loop so that the last pass's packed size is still there for the counter.
  std::uint32_t packedSize = 0;
  for (auto _ : state) {
    void* packed = nullptr;
    if (codec.Compress(body.data(), static_cast<std::uint32_t>(body.size()), &packed, &packedSize,
                       memory) != CodecResult::Ok) {
      state.SkipWithError("compress failed");
      break;
    }
    // Reset to null on each pass, so the check before the second Free can tell whether Decompress
    // handed back a buffer.
    void* expanded = nullptr;
    std::uint32_t expandedSize = 0;
    if (codec.Decompress(packed, packedSize, &expanded, &expandedSize, memory) != CodecResult::Ok)
      state.SkipWithError("expand failed");
    // The packed buffer is Decompress's input and can go only after that call. Freeing both
    // buffers on each pass keeps memory from growing with the iteration count.
    codec.Free(packed, memory);
    if (expanded != nullptr) codec.Free(expanded, memory);
  }
  state.counters["body_bytes"] = static_cast<double>(body.size());
  state.counters["packed_bytes"] = packedSize;
}
BENCHMARK(BM_CodecOnFullWorldBody)->Unit(benchmark::kMillisecond);

}  // namespace
