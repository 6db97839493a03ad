// The sound-effect manager's per-frame cost and its per-play cost, on the offline device:
// a device update (request processing and the frame) with 128 playing sounds, half of them
// 3D, every one changed in that frame; and plays that each make and destroy a source voice,
// with the heap allocations they cause counted by the program's own allocation operators.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "fixtures/sound/wave_bank_builder.h"
#include "platform/audio/driver.h"
#include "platform/audio/offline_backend.h"
#include "sound/device_core.h"
#include "sound/se/se_manager.h"

namespace {

std::atomic<std::uint64_t> g_se_bench_allocations{0};

}  // namespace

// Every allocation of the program passes here, so a benchmark can tell how many its loop made.
// Kept out of line: inlined into callers, the compiler would pair them with the library's own.
[[gnu::noinline]] void* operator new(std::size_t size) {
  g_se_bench_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size != 0 ? size : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) { return ::operator new(size); }
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t alignment) {
  g_se_bench_allocations.fetch_add(1, std::memory_order_relaxed);
  const auto align = static_cast<std::size_t>(alignment);
  if (void* p = std::aligned_alloc(align, (size + align - 1) / align * align)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size, std::align_val_t alignment) {
  return ::operator new(size, alignment);
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}

namespace obsl::impl::se {
namespace {

constexpr std::uint32_t kBenchSounds = 128;

// A device on the offline driver with a started manager and one bank of a looping entry.
struct SeBenchScene {
  SeBenchScene() {
    plat::audio::InstallAudioDriver([this] {
      auto backend = std::make_unique<plat::audio::OfflineBackend>(2);
      sink = backend.get();
      sink->SetKeepOutput(false);
      return backend;
    });
    SObslDeviceConfig device_config;
    device_config.mono_send = true;
    device.Init(device_config);
    SSeManagerConfig config;
    config.categories = 4;
    config.slots_per_category = 2;
    config.voices = kBenchSounds;
    memory.resize(CSeManager::MemorySize(config));
    manager.Init(config, memory.data());
    fixtures::WaveTrackDesc track;
    track.rate = 44'100;
    track.data = fixtures::ConstantPcm16(4'410, 4'000);
    track.flags = kTrackLoops;
    track.cutoff = 8'000;
    track.send_percent = 30;
    fixtures::WaveEntryDesc entry;
    entry.tracks = {track};
    entry.inner_distance = 5.0f;
    entry.outer_distance = 500.0f;
    bank = fixtures::WaveBankBuilder().Entry(entry).Build();
    manager.RegisterBank(0, 0, bank.header.data(), bank.header.size(), bank.data.data(),
                         bank.data.size());
  }
  ~SeBenchScene() {
    manager.Shutdown();
    device.Shutdown();
    plat::audio::InstallAudioDriver(nullptr);
  }

  CObslDeviceCore device;
  plat::audio::OfflineBackend* sink = nullptr;
  std::vector<std::uint8_t> memory;
  CSeManager manager{&device};
  fixtures::WaveBankImage bank;
};

void BM_SeFrameWith128ChangedSounds(benchmark::State& state) {
  SeBenchScene scene;
  std::vector<SSeRequestRecord> records(kBenchSounds);
  for (std::uint32_t i = 0; i < kBenchSounds; ++i) {
    SSeRequestRecord& record = records[i];
    record.request.id = i + 1;
    record.request.entry = 0;
    const bool three_d = i % 2 == 1;
    if (three_d) {
      record.state = kRecord3D;
      record.request.position = {static_cast<float>(i), 0.0f, 20.0f, 0.0f};
    }
    record.action = kActionPlay;
    scene.manager.AddRequest(&record);
  }
  scene.manager.OnDeviceUpdate(scene.device.Now());
  scene.sink->RunPasses(1);
  std::uint32_t frame = 0;
  for (auto _ : state) {
    ++frame;
    const float wobble = static_cast<float>(frame % 16) / 16.0f;
    for (std::uint32_t i = 0; i < kBenchSounds; ++i) {
      SSeRequestRecord& record = records[i];
      SSeRequest& request = record.request;
      if ((record.state & kRecord3D) != 0) {
        request.position = {static_cast<float>(i) - 64.0f * wobble, 1.0f, 20.0f + wobble, 0.0f};
        request.velocity = {wobble, 0.0f, -wobble, 0.0f};
        record.action = kActionPosition | kActionVelocity | kActionVolume;
      } else {
        request.position.x = wobble * 2.0f - 1.0f;
        request.pitch = wobble * 0.5f;
        request.cutoff = 2'000 + static_cast<std::int32_t>(frame % 8) * 500;
        record.action = kActionPan | kActionPitch | kActionVolume | kActionCutoff;
      }
      request.volume = 0.5f + 0.5f * wobble;
    }
    scene.manager.OnDeviceUpdate(scene.device.Now());
  }
  state.counters["active_sounds"] = scene.manager.ActiveSounds();
  for (SSeRequestRecord& record : records) scene.manager.RemoveRequest(&record);
}
BENCHMARK(BM_SeFrameWith128ChangedSounds)->Unit(benchmark::kMicrosecond);

void BM_SePlayMakingAndDestroyingAVoice(benchmark::State& state) {
  SeBenchScene scene;
  SSeRequestRecord record;
  record.request.id = 7;
  scene.manager.AddRequest(&record);
  const auto play_once = [&] {
    record.action = kActionPlay;
    scene.manager.OnDeviceUpdate(scene.device.Now());  // the voice is made and started
    scene.sink->RunPasses(1);
    record.action = kActionStop;
    record.stop_flags = kStopNow;
    scene.manager.OnDeviceUpdate(scene.device.Now());  // stopped, freed, the voice destroyed
  };
  // Start-up: the voice graph keeps what the first plays grow.
  for (int i = 0; i < 4; ++i) play_once();
  const std::uint64_t before = g_se_bench_allocations.load();
  std::uint64_t plays = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1'000; ++i) play_once();
    plays += 1'000;
  }
  const std::uint64_t allocations = g_se_bench_allocations.load() - before;
  // One iteration is 1,000 plays: its time in milliseconds is the time of one play in µs.
  state.counters["allocations"] = static_cast<double>(allocations);
  state.counters["plays"] = static_cast<double>(plays);
  scene.manager.RemoveRequest(&record);
}
BENCHMARK(BM_SePlayMakingAndDestroyingAVoice)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace obsl::impl::se
