#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "fixtures/sound/stream_file_builder.h"
#include "fixtures/sound/wma/wma_sine_encoder.h"
#include "platform/audio/offline_backend.h"
#include "sound/stream/str_reader_slot.h"
#include "sound/stream/xa2_stream.h"
#include "tests/sound/offline_sound_device.h"

namespace obsl {
namespace {

using fixtures::Bytes;
using fixtures::TestStrFile;
using plat::audio::CO_E_NOTINITIALIZED;
using plat::audio::S_FALSE;
using plat::audio::S_OK;
using testing::OfflineSoundDevice;

constexpr std::uint32_t kStreamTestWork = 256 * 1024;

// The status events a stream reported, in order.
class StreamEventLog {
 public:
  static void Record(std::int32_t event, std::int32_t value, void* self) {
    auto* log = static_cast<StreamEventLog*>(self);
    std::lock_guard<std::mutex> guard(log->mutex_);
    log->events_.emplace_back(event, value);
  }
  int Count(std::int32_t event, std::int32_t value = -1) {
    std::lock_guard<std::mutex> guard(mutex_);
    int n = 0;
    for (const auto& [e, v] : events_) n += e == event && (value < 0 || v == value) ? 1 : 0;
    return n;
  }

 private:
  std::mutex mutex_;
  std::vector<std::pair<std::int32_t, std::int32_t>> events_;
};

// A guard against a hang only: a minute, however loaded the machine.
bool WaitFor(const std::function<bool()>& done, int ms = 60'000) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

class XA2StreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(rig_.init_result, 0);
    ASSERT_EQ(slot_.SetWorkBuffer(work_.data(), kStreamTestWork), S_OK);
    ASSERT_EQ(stream_.StartStreamThread(&rig_.device), S_OK);
    stream_.SetStatusCallback(&StreamEventLog::Record, &log_);
  }
  void TearDown() override {
    stream_.StopStreamThread();
    slot_.CloseStream();
  }

  std::int32_t State() { return stream_.GetStreamStatus(nullptr, nullptr, nullptr, nullptr); }

  // Runs mixer passes, each once the stream keeps two buffers queued (or has queued its last
  // or stopped), so the mix never starves because the test outran the stream thread.
  void RunPaced(int passes) {
    for (int i = 0; i < passes; ++i) {
      WaitFor([this] {
        return stream_.PendingBuffers() >= 2 || stream_.EndSubmitted() ||
               (State() != kStreamPlaying && State() != kStreamPaused);
      });
      rig_.sink->RunPasses(1);
    }
  }
  // Runs passes until the stream has stopped.
  bool RunUntilStopped(int max_passes) {
    for (int i = 0; i < max_passes; ++i) {
      const std::int32_t state = State();
      if (state == kStreamStopped || state == kStreamFailed) return true;
      RunPaced(1);
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return false;
  }

  OfflineSoundDevice rig_;
  std::optional<TestStrFile> file_;  // outlives the slot's reader
  std::vector<std::uint8_t> work_ = std::vector<std::uint8_t>(kStreamTestWork);
  CObslStrReaderSlot slot_;
  CObslXA2Stream stream_;
  StreamEventLog log_;
};

// A 48 kHz stereo WAV of `frames` frames of the test signal, looping over all of it.
Bytes LoopingWav(std::uint32_t frames, bool loop = true) {
  fixtures::WavDesc desc;
  desc.samples = fixtures::SampleBytes(fixtures::StreamTestSignal(frames, 2));
  desc.has_loop = loop;
  desc.loop = {0, frames - 1};
  return fixtures::BuildWav(desc);
}

SStrSeekRequest StreamFrameSeek(std::uint32_t frame) {
  SStrSeekRequest request;
  request.value.frames_or_ms = frame;
  return request;
}

TEST_F(XA2StreamTest, CommandsNeedTheThread) {
  CObslXA2Stream idle;
  EXPECT_EQ(idle.SetStreamVolume(1.0f), CO_E_NOTINITIALIZED);
  EXPECT_EQ(idle.Play(&slot_, 8, 1.0f, 1.0f, 0, 0, 2), CO_E_NOTINITIALIZED);
  EXPECT_EQ(stream_.Play(nullptr, 8, 1.0f, 1.0f, 0, 0, 2), plat::audio::E_INVALIDARG);
  EXPECT_EQ(stream_.Play(&slot_, 8, 1.0f, 1.0f, 0, 0, 2), plat::audio::E_UNEXPECTED);  // no reader
  EXPECT_EQ(stream_.StopPlay(), S_FALSE);
  EXPECT_EQ(stream_.Pause(true), S_FALSE);
  EXPECT_EQ(stream_.SetStreamVolume(0.5f), S_FALSE);  // no voice
  EXPECT_EQ(log_.Count(kStreamEventState), 0);
}

TEST_F(XA2StreamTest, ALoopingWavWithLoopCountTwoPlaysThreePassesExactly) {
  constexpr std::uint32_t kFrames = 48'000;
  file_.emplace(
      TestStrFile::OnDisk(fixtures::WriteTempStreamFile("loop2.wav", LoopingWav(kFrames))));
  ASSERT_EQ(slot_.OpenStream(&*file_, 0), S_OK);
  ASSERT_EQ(slot_.Seek(StreamFrameSeek(0)), S_OK);
  ASSERT_EQ(stream_.Play(&slot_, 8, 1.0f, 1.0f, 2, 0, 2), S_OK);
  EXPECT_EQ(State(), kStreamPlaying);
  EXPECT_TRUE(stream_.HasLoop());
  ASSERT_TRUE(RunUntilStopped(2'000));
  EXPECT_EQ(State(), kStreamStopped);
  EXPECT_EQ(log_.Count(kStreamEventLoop), 2);
  EXPECT_EQ(log_.Count(kStreamEventState, kStreamPlaying), 1);
  EXPECT_EQ(log_.Count(kStreamEventState, kStreamStopped), 1);

  // The master mix (stereo, unit gains) holds exactly three passes of the source, in order.
  const std::vector<float> out = rig_.sink->TakeOutput();
  std::size_t first = 0;
  while (first < out.size() && out[first] == 0.0f) ++first;
  ASSERT_EQ(first % 2, 0u);
  const std::size_t frames = (out.size() - first) / 2;
  ASSERT_GE(frames, 3u * kFrames);
  for (std::uint32_t f = 0; f < 3 * kFrames; ++f) {
    for (std::uint32_t c = 0; c < 2; ++c) {
      const float expected =
          static_cast<float>(fixtures::StreamTestSample(f % kFrames, c)) / 32'768.0f;
      ASSERT_NEAR(out[first + f * 2 + c], expected, 1e-6f) << "frame " << f << " channel " << c;
    }
  }
  for (std::size_t i = first + 3 * kFrames * 2; i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f) << i;
}

TEST_F(XA2StreamTest, AMemoryStreamWithoutLoopIsOneBuffer) {
  file_.emplace(TestStrFile::InMemory(LoopingWav(4'800, false)));
  ASSERT_EQ(slot_.OpenStream(&*file_, 0), S_OK);
  ASSERT_EQ(slot_.Seek(StreamFrameSeek(0)), S_OK);
  ASSERT_EQ(stream_.Play(&slot_, 8, 1.0f, 1.0f, 0, 0, 2), S_OK);
  EXPECT_EQ(stream_.PendingBuffers(), 1u);
  EXPECT_TRUE(stream_.EndSubmitted());
  EXPECT_EQ(stream_.SetLoopCount(3), S_FALSE);  // no loop: no event
  EXPECT_EQ(log_.Count(kStreamEventLoop), 0);
  ASSERT_TRUE(RunUntilStopped(200));
  EXPECT_EQ(State(), kStreamStopped);
}

TEST_F(XA2StreamTest, PausedStartPrimesAndReportsItsPosition) {
  // 100 frames started at frame 25: progress 2,500 of 10,000.
  file_.emplace(TestStrFile::InMemory(LoopingWav(100, false)));
  ASSERT_EQ(slot_.OpenStream(&*file_, 0), S_OK);
  ASSERT_EQ(slot_.Seek(StreamFrameSeek(25)), S_OK);
  ASSERT_EQ(stream_.Play(&slot_, 8, 1.0f, 1.0f, 0, kStreamStartPaused | kStream2DPan, 2), S_OK);
  EXPECT_EQ(State(), kStreamPaused);
  EXPECT_EQ(stream_.PendingBuffers(), 1u);
  std::uint32_t progress = 0;
  ASSERT_TRUE(WaitFor([&] {
    stream_.GetStreamStatus(nullptr, &progress, nullptr, nullptr);
    return progress == 2'500;
  }));
  rig_.sink->RunPasses(3);
  EXPECT_EQ(stream_.PendingBuffers(), 1u);         // paused: nothing played
  EXPECT_EQ(stream_.SetStreamPan(0.5f), S_FALSE);  // 2D panning: the plain pan is ignored
  EXPECT_EQ(stream_.SetLoopCount(2), S_FALSE);
  EXPECT_EQ(log_.Count(kStreamEventLoop), 0);  // no loop in this file
  EXPECT_EQ(stream_.Pause(false), S_OK);
  EXPECT_EQ(State(), kStreamPlaying);
  EXPECT_EQ(stream_.Pause(false), S_FALSE);  // already running
  ASSERT_TRUE(RunUntilStopped(200));
}

TEST_F(XA2StreamTest, LoopCountChangesRaiseTheLoopEvent) {
  file_.emplace(TestStrFile::InMemory(LoopingWav(9'600)));
  ASSERT_EQ(slot_.OpenStream(&*file_, 0), S_OK);
  ASSERT_EQ(slot_.Seek(StreamFrameSeek(0)), S_OK);
  ASSERT_EQ(stream_.Play(&slot_, 8, 1.0f, 1.0f, -1, kStreamStartPaused, 2), S_OK);
  std::int32_t loops = 0;
  stream_.GetStreamStatus(&loops, nullptr, nullptr, nullptr);
  EXPECT_EQ(loops, -1);
  const int wraps = log_.Count(kStreamEventLoop);
  EXPECT_EQ(stream_.SetLoopCount(0), S_FALSE);
  EXPECT_EQ(log_.Count(kStreamEventLoop), wraps + 1);
  EXPECT_EQ(stream_.SetStreamPan2D(0.0f, 0.0f), S_FALSE);  // without 2D panning
  EXPECT_EQ(stream_.StopPlay(), S_OK);
  EXPECT_EQ(State(), kStreamStopped);
}

// An XWMA file of real encoded packets plays to its end through the stream, submitted whole
// from memory and packet by packet from disk: the mix holds the sine at its level and pitch
// for the file's length, then silence.
TEST_F(XA2StreamTest, AnXwmaFilePlaysToItsEndWholeAndPacketByPacket) {
  const fixtures::EncodedWma encoded = fixtures::EncodeWmaSine({});
  ASSERT_FALSE(encoded.packet_table.empty());
  fixtures::XwmaDesc desc;
  desc.packet_bytes = encoded.packet_bytes;
  desc.packet_table = encoded.packet_table;
  desc.bytes_per_second = encoded.bytes_per_second;
  desc.packets = encoded.packets;
  desc.codec_bytes = encoded.codec_bytes;
  const Bytes xwma = fixtures::BuildXwma(desc);
  const double seconds = encoded.DecodedFrames(2) / 44'100.0;
  for (const bool in_memory : {true, false}) {
    SCOPED_TRACE(in_memory ? "in memory" : "on disk");
    slot_.CloseStream();
    file_.emplace(in_memory
                      ? TestStrFile::InMemory(xwma)
                      : TestStrFile::OnDisk(fixtures::WriteTempStreamFile("sine.xwma", xwma)));
    ASSERT_EQ(slot_.OpenStream(&*file_, 0), S_OK);
    ASSERT_EQ(slot_.Seek(StreamFrameSeek(0)), S_OK);
    ASSERT_EQ(stream_.Play(&slot_, 8, 1.0f, 1.0f, 0, 0, 2), S_OK);
    EXPECT_EQ(stream_.EndSubmitted(), in_memory);  // from memory: one buffer of every packet
    ASSERT_TRUE(RunUntilStopped(2'000));
    EXPECT_EQ(State(), kStreamStopped);

    // The left channel of the 48 kHz mix: sounding frames, level and zero crossings.
    const std::vector<float> out = rig_.sink->TakeOutput();
    std::vector<float> left;
    for (std::size_t i = 0; i + 1 < out.size(); i += 2) left.push_back(out[i]);
    std::size_t first = 0;
    while (first < left.size() && std::fabs(left[first]) < 1e-4f) ++first;
    std::size_t last = left.size();
    while (last > first && std::fabs(left[last - 1]) < 1e-4f) --last;
    const double sounding = static_cast<double>(last - first) / 48'000.0;
    EXPECT_NEAR(sounding, seconds, 0.05);
    const std::size_t from = first + (last - first) / 4;
    const std::size_t to = first + (last - first) * 3 / 4;
    double sum = 0.0;
    std::size_t crossings = 0;
    for (std::size_t i = from; i < to; ++i) {
      sum += static_cast<double>(left[i]) * left[i];
      if (i > from && (left[i - 1] < 0.0f) != (left[i] < 0.0f)) ++crossings;
    }
    const double rms = std::sqrt(sum / static_cast<double>(to - from));
    EXPECT_NEAR(rms, 0.5 / std::sqrt(2.0), 0.05);
    const double hz = crossings / 2.0 / (static_cast<double>(to - from) / 48'000.0);
    EXPECT_NEAR(hz, 1'000.0, 20.0);
  }
}

// A source that fails part-way ends the stream in the error state within one pass of the
// file, and the decode thread stops reading.
TEST_F(XA2StreamTest, AFailingSourceEndsTheStreamWithTheErrorState) {
  const Bytes ogg = fixtures::EncodeVorbis({2, 48'000, 96'000, 0.1f, {"LOOP=0"}});
  Bytes holed = ogg;
  holed.erase(holed.begin() + static_cast<std::ptrdiff_t>(ogg.size() * 4 / 10),
              holed.begin() + static_cast<std::ptrdiff_t>(ogg.size() * 6 / 10));
  struct FailCase {
    const char* what;
    Bytes bytes;
    double fail_at;  // fraction of the file from which reads fail; 0: none
  };
  const FailCase cases[] = {
      {"WAV whose reads fail", LoopingWav(96'000), 0.5},
      {"Ogg cut while playing", ogg, 0.5},
      {"Ogg with pages missing", holed, 0.0},
  };
  for (const FailCase& c : cases) {
    SCOPED_TRACE(c.what);
    file_.emplace(TestStrFile::OnDisk(fixtures::WriteTempStreamFile("fail.bin", c.bytes)));
    ASSERT_EQ(slot_.OpenStream(&*file_, 0), S_OK);
    if (c.fail_at > 0) {
      file_->FailReadsFrom(
          static_cast<std::uint64_t>(static_cast<double>(c.bytes.size()) * c.fail_at));
    }
    ASSERT_EQ(slot_.Seek(StreamFrameSeek(0)), S_OK);
    const int failures = log_.Count(kStreamEventState, kStreamFailed);
    const HRESULT played = stream_.Play(&slot_, 8, 1.0f, 1.0f, -1, 0, 2);
    if (played == S_OK) {
      ASSERT_TRUE(RunUntilStopped(1'000));
      EXPECT_EQ(State(), kStreamFailed);
      EXPECT_EQ(log_.Count(kStreamEventState, kStreamFailed), failures + 1);
      EXPECT_EQ(log_.Count(kStreamEventLoop), 0);  // never back to the loop start
    } else {
      EXPECT_TRUE(plat::audio::FAILED(played));  // failed while priming
    }
    const std::uint64_t reads = file_->ReadCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(file_->ReadCount(), reads);  // nothing spins
    slot_.CloseStream();
  }
}

}  // namespace
}  // namespace obsl
