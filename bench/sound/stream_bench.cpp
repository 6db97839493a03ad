// Stream decoding and start-up: a 3-minute 44.1 kHz stereo Ogg Vorbis stream decoded through
// the stream reader in 256 KiB steps (directly from memory, and from a file through the ring
// and its decode thread), beside a plain ov_read loop over the same bytes in the same run;
// and the time from posting a play to a stream player until its first buffer plays.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>
#undef OV_EXCLUDE_STATIC_CALLBACKS

#include "fixtures/sound/stream_file_builder.h"
#include "platform/audio/driver.h"
#include "platform/audio/offline_backend.h"
#include "sound/device_core.h"
#include "sound/stream/str_player.h"
#include "sound/stream/str_reader_slot.h"
#include "sound/stream_voice_output.h"

namespace {

// Compares decoding one long Vorbis stream by three routes, and separately times how quickly a
// player gets sound out. The encoded bytes and the temporary file are made once and shared, and
// the decode benchmarks fetch them before their loops, so encoding is not timed. Each decode
// iteration opens the stream anew, runs it to its end or to an error, and adds the frames it got
// to a total that ReportRealTime turns into a speed. The start-up benchmark instead runs the
// offline mixer itself and reports its own measured time.
constexpr std::uint32_t kBenchRate = 44'100;
constexpr std::uint32_t kBenchFrames = 3 * 60 * kBenchRate;
// As 16-bit stereo, 262,144 bytes are 65,536 frames, about 1.5 s of sound.
constexpr std::uint32_t kBenchStep = 256 * 1024;

const fixtures::Bytes& ThreeMinuteVorbis() {
  static const fixtures::Bytes ogg =
      fixtures::EncodeVorbis({2, kBenchRate, kBenchFrames, 0.4f, {}});
  return ogg;
}

const std::string& ThreeMinuteVorbisFile() {
  static const std::string path =
      fixtures::WriteTempStreamFile("bench3min.ogg", ThreeMinuteVorbis());
  return path;
}

// Frames over the rate are seconds of sound, and kIsRate divides them by the elapsed time: one 180
// s stream decoded in 0.6 s shows 300.
void ReportRealTime(benchmark::State& state, std::uint64_t frames) {
  state.counters["x_real_time"] =
      benchmark::Counter(static_cast<double>(frames) / kBenchRate, benchmark::Counter::kIsRate);
}

// The bytes in memory, read by plain vorbisfile callbacks.
struct PlainOggSource {
  // Not owned; the bytes have to outlive the source and the OggVorbis_File reading through it.
  const fixtures::Bytes* bytes;
  std::size_t position = 0;

  // Returns bytes where fread would return items; vorbisfile asks with an item size of 1, so the
  // two agree. At the end of the data it copies nothing and returns 0, which signals end of file.
  static std::size_t Read(void* buffer, std::size_t size, std::size_t count, void* self) {
    auto* source = static_cast<PlainOggSource*>(self);
    const std::size_t n = std::min(size * count, source->bytes->size() - source->position);
    std::memcpy(buffer, source->bytes->data() + source->position, n);
    source->position += n;
    return n;
  }
  // The result 0 also tells vorbisfile, which probes with a seek when opening, that the source is
  // seekable. It can then find the stream's length from the end.
  static int Seek(void* self, ogg_int64_t offset, int origin) {
    auto* source = static_cast<PlainOggSource*>(self);
    const auto base = static_cast<ogg_int64_t>(origin == SEEK_SET   ? 0
                                               : origin == SEEK_CUR ? source->position
                                                                    : source->bytes->size());
    source->position = static_cast<std::size_t>(base + offset);
    return 0;
  }
  static long Tell(void* self) {
    return static_cast<long>(static_cast<PlainOggSource*>(self)->position);
  }
};

void BM_PlainOvReadLoop(benchmark::State& state) {
  const fixtures::Bytes& ogg = ThreeMinuteVorbis();
  std::vector<char> buffer(kBenchStep);
  std::uint64_t frames = 0;
  for (auto _ : state) {
    PlainOggSource source{&ogg};
    OggVorbis_File file;
    // The null entry is the close callback: ov_clear has nothing to close, since the bytes belong
    // to the caller.
    const ov_callbacks callbacks{&PlainOggSource::Read, &PlainOggSource::Seek, nullptr,
                                 &PlainOggSource::Tell};
    if (ov_open_callbacks(&source, &file, nullptr, 0, callbacks) != 0) {
      state.SkipWithError("ov_open_callbacks");
      return;
    }
    int bitstream = 0;
    long got = 0;
    std::uint64_t bytes = 0;
    do {
      std::size_t filled = 0;
      // One ov_read returns far less than a full step, so calls are repeated until the buffer is
      // full. The arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples.
      while (filled < buffer.size()) {
        got = ov_read(&file, buffer.data() + filled, static_cast<int>(buffer.size() - filled), 0, 2,
                      1, &bitstream);
        // Zero is the end of the stream and a negative value an error; both end the outer loop
        // too, after the partly filled buffer has been counted.
        if (got <= 0) break;
        filled += static_cast<std::size_t>(got);
      }
      bytes += filled;
      benchmark::DoNotOptimize(buffer.data());
    } while (got > 0);
    ov_clear(&file);
    // A stereo 16-bit frame is 4 bytes.
    frames += bytes / 4;
  }
  ReportRealTime(state, frames);
}
BENCHMARK(BM_PlainOvReadLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReaderDecodeFromMemory(benchmark::State& state) {
  fixtures::TestStrFile file = fixtures::TestStrFile::InMemory(ThreeMinuteVorbis());
  obsl::StreamVoiceOutput no_voice;
  std::vector<std::uint8_t> buffer(kBenchStep);
  std::uint64_t frames = 0;
  for (auto _ : state) {
    // This slot gets no work buffer, unlike the one in the ring benchmark.
    obsl::CObslStrReaderSlot slot;
    if (slot.OpenStream(&file, 0) != 0 || slot.Seek({}) != 0) {
      state.SkipWithError("open");
      return;
    }
    obsl::StreamBufferRecord record;
    std::uint32_t loops = 0;
    // The flag is tested after the frames were added, so the record that carries the end mark is
    // counted as well.
    while ((record.flags & obsl::kStrRecordEnd) == 0) {
      if (slot.SubmitNext(no_voice, buffer.data(), kBenchStep, &record, &loops) < 0) break;
      frames += record.frames;
    }
    slot.CloseStream();
  }
  ReportRealTime(state, frames);
}
BENCHMARK(BM_ReaderDecodeFromMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReaderDecodeThroughTheRing(benchmark::State& state) {
  fixtures::TestStrFile file = fixtures::TestStrFile::OnDisk(ThreeMinuteVorbisFile());
  // Declared outside the loop so that the slots of successive iterations reuse it, and so that it
  // outlives each of them.
  std::vector<std::uint8_t> work(2 * kBenchStep);
  obsl::StreamVoiceOutput no_voice;
  std::vector<std::uint8_t> buffer(32 * 1024);
  std::uint64_t frames = 0;
  for (auto _ : state) {
    obsl::CObslStrReaderSlot slot;
    // The slot is given its work buffer before the stream is opened.
    slot.SetWorkBuffer(work.data(), static_cast<std::uint32_t>(work.size()));
    if (slot.OpenStream(&file, 0) != 0 || slot.Seek({}) != 0) {
      state.SkipWithError("open");
      return;
    }
    obsl::StreamBufferRecord record;
    std::uint32_t loops = 0;
    while ((record.flags & obsl::kStrRecordEnd) == 0) {
      // A call can succeed without delivering anything, so an unchanged position is the sign of an
      // empty ring. The record has to persist between calls for this comparison.
      const auto before = record.position;
      const plat::audio::HRESULT hr = slot.SubmitNext(
          no_voice, buffer.data(), static_cast<std::uint32_t>(buffer.size()), &record, &loops);
      if (hr < 0) break;
      if (record.position == before) {
        // The ring is empty: the decode thread is behind; leave it the processor.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        continue;
      }
      // Reached only when the position moved; the continue above keeps a waiting round from adding
      // frames.
      frames += record.frames;
    }
    slot.CloseStream();
  }
  ReportRealTime(state, frames);
}
BENCHMARK(BM_ReaderDecodeThroughTheRing)->Unit(benchmark::kMillisecond)->UseRealTime();

// Post a play of the file (in the page cache) to an open player, run the offline mixer until
// the stream's first buffer plays, stop it again.
void BM_StreamStartLatency(benchmark::State& state) {
  // Filled in when the installed factory runs, so it may be used only after the device has been
  // initialised.
  plat::audio::OfflineBackend* sink = nullptr;
  plat::audio::InstallAudioDriver([&sink] {
    auto backend = std::make_unique<plat::audio::OfflineBackend>(2);
    sink = backend.get();
    return backend;
  });
  {
    obsl::CObslDeviceCore device;
    obsl::SObslDeviceConfig config;
    config.output_channels = 2;
    if (device.Init(config) != 0) {
      state.SkipWithError("device");
      return;
    }
    sink->SetKeepOutput(false);
    fixtures::TestStrFile file = fixtures::TestStrFile::OnDisk(ThreeMinuteVorbisFile());
    std::vector<std::uint8_t> work(0x20000);
    obsl::CObslStrPlayer player(&device);
    player.Open({static_cast<std::uint32_t>(work.size()), work.data(), 2});
    for (auto _ : state) {
      obsl::SStrPlayerCommand play;
      play.flags = obsl::kStrCmdPlay;
      // The loop posts the same file again and again, so each play command carries a reference
      // taken for it here.
      file.AddRef();
      play.source = &file;
      play.start_flags = 3u << obsl::kStrStartUnitShift;
      const auto start = std::chrono::steady_clock::now();
      player.Post(play, true);
      std::uint64_t samples = 0;
      // The offline mixer advances only when told to, so this loop supplies the passes. It does
      // not sleep between them, which would add to the measured latency.
      while (samples == 0) {
        sink->RunPasses(1);
        player.Stream().GetStreamStatus(nullptr, nullptr, &samples, nullptr);
      }
      // Only the span from the post to the first played samples is reported; the stop and the wait
      // below stay out of it.
      state.SetIterationTime(
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      // The next play must meet an idle player, so the iteration ends only once the state is back
      // to 0.
      obsl::SStrPlayerCommand stop;
      stop.flags = obsl::kStrCmdStop;
      player.Post(stop, true);
      while (player.GetState() != 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    // The player was built on the device, so it is closed before the device shuts down.
    player.Close();
    device.Shutdown();
  }
  plat::audio::InstallAudioDriver(nullptr);
}
// UseManualTime takes the value given to SetIterationTime. The fixed count stops the framework
// from adding iterations to fill its minimum time.
BENCHMARK(BM_StreamStartLatency)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

}  // namespace
