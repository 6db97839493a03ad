// xWMA source voices: WMA v2 packets, encoded now with libavcodec, decode through the same
// resampling and mixing as PCM, follow the packet table, play regions and loops, count the
// samples played and survive packets that do not decode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "fixtures/sound/wma/wma_sine_encoder.h"
#include "platform/audio/readback.h"
#include "tests/platform/audio/audio_test_support.h"

namespace plat::audio {
namespace {

using testing::Context;
using testing::OfflineRig;
using testing::RecordingVoiceCallback;

// What the encoder's default settings are expected to produce; the amplitude is relative to a full
// scale of 1.0. Both must change along with those defaults.
constexpr double kWmaTestHz = 1'000.0;
constexpr double kWmaTestAmplitude = 0.5;

// One encoded second of a 1 kHz sine at 44.1 kHz stereo, shared by the tests.
const fixtures::EncodedWma& WmaTestSine() {
  // Encoded on first use and kept for the life of the process. The tests share it as const, so one
  // that needs spoilt bytes changes a copy.
  static const fixtures::EncodedWma encoded = fixtures::EncodeWmaSine({});
  return encoded;
}

const WAVEFORMATEX* WmaTestFormat(const fixtures::EncodedWma& encoded) {
  // The format bytes start with the WAVEFORMATEX header, and the codec bytes follow it. The
  // pointer leads into `encoded`, so the voice creation can read past the header, and it is valid
  // as long as `encoded` is.
  return reinterpret_cast<const WAVEFORMATEX*>(encoded.format.data());
}

// A voice of the encoded format with a unit output matrix.
IXAudio2SourceVoice* MakeWmaVoice(OfflineRig& rig, const fixtures::EncodedWma& encoded,
                                  RecordingVoiceCallback* callback) {
  IXAudio2SourceVoice* voice = nullptr;
  EXPECT_EQ(rig.engine->CreateSourceVoice(&voice, WmaTestFormat(encoded), 0, 2.0f, callback), S_OK);
  // ASSERT cannot be used in a function that returns a value, so a failed creation comes back as
  // null and the callers assert on it.
  if (voice == nullptr) return nullptr;
  // Left goes to left and right to right at full level, so the output of a channel can be compared
  // directly with what was encoded. The rig must have two output channels.
  const float unit[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  EXPECT_EQ(voice->SetOutputMatrix(rig.master, 2, 2, unit), S_OK);
  return voice;
}

// Packets [first, first + count) of the encoded stream as one buffer, with its own table.
struct WmaTestBuffer {
  WmaTestBuffer(const fixtures::EncodedWma& encoded, std::size_t first, std::size_t count,
                void* context, UINT32 flags) {
    // The stream's table counts decoded bytes from the start of the stream, but a buffer's table
    // must count from its own first packet. If packets end at 8,192, 16,384 and 24,576 bytes, a
    // buffer of packet 1 alone gets 16,384 - 8,192 = 8,192. The first packet has no predecessor to
    // subtract.
    const std::uint32_t before = first == 0 ? 0 : encoded.packet_table[first - 1];
    for (std::size_t i = first; i < first + count; ++i) {
      table.push_back(encoded.packet_table[i] - before);
    }
    buffer.Flags = flags;
    buffer.AudioBytes = static_cast<UINT32>(count * encoded.packet_bytes);
    // Points into the encoded stream without copying it, so `encoded` must outlive the playback.
    buffer.pAudioData = encoded.packets.data() + first * encoded.packet_bytes;
    buffer.pContext = context;
    // Set once the table is filled, as growing it could move its storage. Tests may alter entries
    // in place afterwards, but must not add any. A copied object would still point into the
    // original's table; a move takes the storage along.
    wma.pDecodedPacketCumulativeBytes = table.data();
    wma.PacketCount = static_cast<UINT32>(count);
  }
  std::vector<UINT32> table;
  XAUDIO2_BUFFER buffer{};
  XAUDIO2_BUFFER_WMA wma{};
};

struct FittedTone {
  double amplitude;
  double residual_rms;  // what is left after taking the fitted sine away
};

// Fits a sine of `hz` to channel `channel` of interleaved stereo mix-rate frames [from, to).
FittedTone FitWmaTone(const std::vector<float>& out, std::size_t channel, std::size_t from,
                      std::size_t to, double hz) {
  // Radians per mix-rate frame. At 1 kHz and 48,000 frames a second, one period is 48 frames.
  const double w = 2.0 * M_PI * hz / kMixSampleRate;
  // Correlating with both a sine and a cosine finds the tone whatever its phase, so the delay of
  // codec and resampler does not matter.
  double s = 0.0;
  double c = 0.0;
  for (std::size_t i = from; i < to; ++i) {
    s += out[2 * i + channel] * std::sin(w * static_cast<double>(i));
    c += out[2 * i + channel] * std::cos(w * static_cast<double>(i));
  }
  const double n = static_cast<double>(to - from);
  // Over whole periods the square of a sine averages one half, so the sum is n/2 times the
  // amplitude and 2/n undoes that. The range must not be empty, and should cover many periods for
  // the leftover terms to vanish.
  s *= 2.0 / n;
  c *= 2.0 / n;
  double residual = 0.0;
  for (std::size_t i = from; i < to; ++i) {
    const double fitted =
        s * std::sin(w * static_cast<double>(i)) + c * std::cos(w * static_cast<double>(i));
    const double d = out[2 * i + channel] - fitted;
    residual += d * d;
  }
  // The root of the two squared parts is the amplitude without the phase. The residual gathers
  // everything else: noise, clicks, gaps and other frequencies.
  return {std::hypot(s, c), std::sqrt(residual / n)};
}

std::size_t CountWmaEvents(const RecordingVoiceCallback& callback, const std::string& event) {
  // Compares whole strings, so "end 1" does not also count "end 10".
  return static_cast<std::size_t>(
      std::count(callback.events.begin(), callback.events.end(), event));
}

TEST(WmaVoice, PlaysTheEncodedSineAtItsFrequencyAndLevel) {
  const fixtures::EncodedWma& encoded = WmaTestSine();
  ASSERT_FALSE(encoded.packet_table.empty());
  const std::size_t packets = encoded.packet_table.size();
  const std::uint32_t total = encoded.DecodedFrames(2);
  // The encoder was given one second, so fewer frames than 44,100 would mean that the fixture, not
  // the voice, is short.
  ASSERT_GE(total, 44'100u);
  // The whole stream in one buffer, and one buffer per packet as a stream reader sends it:
  // the decoder carries on from one buffer to the next, so both give the same sine.
  for (const bool per_packet : {false, true}) {
    SCOPED_TRACE(per_packet ? "one buffer per packet" : "one buffer");
    OfflineRig rig(2);
    RecordingVoiceCallback callback;
    IXAudio2SourceVoice* voice = MakeWmaVoice(rig, encoded, &callback);
    ASSERT_NE(voice, nullptr);
    std::vector<WmaTestBuffer> buffers;
    // Room for all buffers up front, so they stay where they are while the list is filled.
    buffers.reserve(packets);
    if (per_packet) {
      for (std::size_t p = 0; p < packets; ++p) {
        // Contexts count from 1, so the last buffer's end event carries the number of buffers. The
        // end-of-stream flag goes on the last packet alone; set earlier, it would announce the
        // stream's end too soon.
        buffers.emplace_back(encoded, p, 1, Context(p + 1),
                             p + 1 == packets ? XAUDIO2_END_OF_STREAM : 0);
      }
    } else {
      buffers.emplace_back(encoded, 0, packets, Context(1), XAUDIO2_END_OF_STREAM);
    }
    for (const WmaTestBuffer& b : buffers) {
      ASSERT_EQ(voice->SubmitSourceBuffer(&b.buffer, &b.wma), S_OK);
    }
    ASSERT_EQ(voice->Start(), S_OK);
    rig.sink->RunPasses(120);  // 1.2 s

    XAUDIO2_VOICE_STATE state{};
    voice->GetState(&state);
    // Counted in source frames at 44.1 kHz, not in frames of the mix, so the packet table's total
    // must come out exactly, however the stream was split.
    EXPECT_EQ(state.SamplesPlayed, total);
    EXPECT_EQ(state.BuffersQueued, 0u);
    EXPECT_EQ(CountWmaEvents(callback, "stream-end"), 1u);
    // The last buffer's context equals the number of buffers: 1 for the single buffer, the packet
    // count for the other run.
    EXPECT_EQ(CountWmaEvents(callback, "end " + std::to_string(buffers.size())), 1u);
    EXPECT_EQ(callback.events.back(), "stream-end");
    EXPECT_EQ(std::count_if(callback.events.begin(), callback.events.end(),
                            [](const std::string& e) { return e.starts_with("error"); }),
              0);

    const std::vector<float> out = rig.sink->TakeOutput();
    ASSERT_EQ(out.size(), 120u * kPassFrames * 2);
    // 0.1 s to 0.9 s: past the codec's start-up, before the sine stops.
    for (std::size_t channel = 0; channel < 2; ++channel) {
      // The range holds 38,400 frames, exactly 800 periods of 1 kHz. A tone at 1,010 Hz gains 8
      // whole periods on it over those 0.8 s, so its correlation cancels to nearly nothing, while
      // the right frequency gives the full amplitude.
      const FittedTone tone = FitWmaTone(out, channel, 4'800, 43'200, kWmaTestHz);
      EXPECT_NEAR(tone.amplitude, kWmaTestAmplitude, 0.05 * kWmaTestAmplitude);
      // For scale, the sine itself has an RMS of about 0.35.
      EXPECT_LT(tone.residual_rms, 0.02);
      // A tone a little off the frequency fits far worse.
      EXPECT_LT(FitWmaTone(out, channel, 4'800, 43'200, kWmaTestHz * 1.01).amplitude, 0.1);
    }
    // After the decoded frames (at the mix rate), silence.
    const std::size_t end = static_cast<std::size_t>(total) * kMixSampleRate / 44'100 + 64;
    // For 44,100 decoded frames the end falls at 48,000 mix frames, plus 64 frames of slack for
    // the rounding and the resampler's tail: the check starts at index 96,128, two samples to the
    // frame.
    for (std::size_t i = end * 2; i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f) << i;
    voice->DestroyVoice();
  }
}

TEST(WmaVoice, PlayRegionsAndLoopsCountInDecodedSamples) {
  const fixtures::EncodedWma& encoded = WmaTestSine();
  ASSERT_FALSE(encoded.packet_table.empty());
  const std::uint32_t total = encoded.DecodedFrames(2);
  struct RegionCase {
    const char* what;
    UINT32 play_begin, play_length, loop_begin, loop_length, loop_count;
    // Expected source frames, with repeats counted again each time they are played.
    std::uint64_t played;
    std::size_t loops;
  };
  // A play length of 0 runs to the end, and the loop count is the number of jumps back, not of
  // hearings. In the last case play runs from 8,000 to the loop end at 18,000 (10,000 frames),
  // jumps to 2,000 and runs to 18,000 again (16,000), then goes on to 28,000 (10,000): 36,000 in
  // all, which is the play length plus one loop.
  const RegionCase cases[] = {
      {"play region inside one packet's later part", 10'000, 20'000, 0, 0, 0, 20'000, 0},
      {"play to the end from a later packet", 30'000, 0, 0, 0, 0, total - 30'000ull, 0},
      {"a loop twice", 0, 0, 4'410, 8'820, 2, total + 2 * 8'820ull, 2},
      {"a loop before the play region", 8'000, 20'000, 2'000, 16'000, 1, 20'000 + 16'000, 1},
  };
  for (const RegionCase& c : cases) {
    SCOPED_TRACE(c.what);
    OfflineRig rig(2);
    RecordingVoiceCallback callback;
    IXAudio2SourceVoice* voice = MakeWmaVoice(rig, encoded, &callback);
    ASSERT_NE(voice, nullptr);
    WmaTestBuffer b(encoded, 0, encoded.packet_table.size(), Context(1), XAUDIO2_END_OF_STREAM);
    b.buffer.PlayBegin = c.play_begin;
    b.buffer.PlayLength = c.play_length;
    b.buffer.LoopBegin = c.loop_begin;
    b.buffer.LoopLength = c.loop_length;
    b.buffer.LoopCount = c.loop_count;
    ASSERT_EQ(voice->SubmitSourceBuffer(&b.buffer, &b.wma), S_OK);
    ASSERT_EQ(voice->Start(), S_OK);
    // Two seconds, more than the longest case needs, so every case has ended before the state is
    // read.
    rig.sink->RunPasses(200);
    XAUDIO2_VOICE_STATE state{};
    voice->GetState(&state);
    EXPECT_EQ(state.SamplesPlayed, c.played);
    EXPECT_EQ(CountWmaEvents(callback, "loop 1"), c.loops);
    // The whole list is compared, so the order is checked too: the loop events lie between start
    // and end, and no error event may slip in.
    EXPECT_EQ(callback.events, [&] {
      std::vector<std::string> expected{"start 1"};
      expected.insert(expected.end(), c.loops, "loop 1");
      expected.emplace_back("end 1");
      expected.emplace_back("stream-end");
      return expected;
    }());
    // The sine plays on at its level right after the start and after every jump: decoding
    // from a packet inside the stream starts clean.
    const std::vector<float> out = rig.sink->TakeOutput();
    // From source frames to mix frames: 20,000 at 44.1 kHz become 21,768 at 48 kHz. The fit then
    // leaves out 2,400 frames, 50 ms, at either end.
    const std::size_t played_at_mix = static_cast<std::size_t>(c.played) * kMixSampleRate / 44'100;
    const FittedTone tone = FitWmaTone(out, 0, 2'400, played_at_mix - 2'400, kWmaTestHz);
    // The bound is looser than 5% because a jump can shift the phase: a loop of 16,000 frames is
    // about 362.8 periods of 1 kHz, so the parts before and after the jump do not line up and one
    // fitted sine comes out weaker. Silence or noise after a jump would still pull it below 0.4.
    EXPECT_GT(tone.amplitude, 0.4);
    voice->DestroyVoice();
  }
}

TEST(WmaVoice, RefusesBuffersWithoutAFittingPacketTable) {
  const fixtures::EncodedWma& encoded = WmaTestSine();
  // The cases build buffers of four packets and touch table entries up to index 3.
  ASSERT_GE(encoded.packet_table.size(), 4u);
  OfflineRig rig(2);
  IXAudio2SourceVoice* voice = MakeWmaVoice(rig, encoded, nullptr);
  ASSERT_NE(voice, nullptr);
  struct TableCase {
    const char* what;
    void (*spoil)(WmaTestBuffer&);
  };
  // Every case breaks one thing in an otherwise good buffer. Table entries are bytes of 16-bit
  // stereo, four to a frame: 4,000,000 more bytes make the packet of a million frames, and entry 3
  // divided by 4 is the number of frames in the buffer, one past the last valid play begin.
  const TableCase cases[] = {
      {"more packets than the table", [](WmaTestBuffer& b) { b.wma.PacketCount = 3; }},
      {"more table than packets",
       [](WmaTestBuffer& b) {
         // Half the bytes of four packets are those of two, while the table still lists four.
         b.buffer.AudioBytes /= 2;
         b.buffer.AudioBytes -= b.buffer.AudioBytes % 4;
       }},
      {"no table", [](WmaTestBuffer& b) { b.wma.pDecodedPacketCumulativeBytes = nullptr; }},
      {"no packets", [](WmaTestBuffer& b) { b.wma.PacketCount = 0; }},
      {"a table that stands still", [](WmaTestBuffer& b) { b.table[2] = b.table[1]; }},
      {"a table that shrinks", [](WmaTestBuffer& b) { b.table[2] = b.table[0]; }},
      {"a packet of a million frames",
       [](WmaTestBuffer& b) { b.table[3] = b.table[2] + 4'000'000; }},
      {"play begin past the decoded frames",
       [](WmaTestBuffer& b) { b.buffer.PlayBegin = b.table[3] / 4; }},
      {"part of a packet", [](WmaTestBuffer& b) { b.buffer.AudioBytes -= 1; }},
  };
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Built anew for each case, so that one case's damage does not carry over to the next.
    WmaTestBuffer b(encoded, 0, 4, Context(1), 0);
    c.spoil(b);
    EXPECT_EQ(voice->SubmitSourceBuffer(&b.buffer, &b.wma), XAUDIO2_E_INVALID_CALL);
  }
  // Without any table at all.
  WmaTestBuffer whole(encoded, 0, 4, Context(1), 0);
  EXPECT_EQ(voice->SubmitSourceBuffer(&whole.buffer), XAUDIO2_E_INVALID_CALL);
  // The same buffer with its table is accepted, on the voice that refused all the others. This
  // shows that the refusals came from the damage, and that they did not spoil the voice.
  EXPECT_EQ(voice->SubmitSourceBuffer(&whole.buffer, &whole.wma), S_OK);
  voice->DestroyVoice();

  // A PCM voice takes no packet table.
  const WAVEFORMATEX pcm = testing::PcmFormat(2, 44'100);
  ASSERT_EQ(rig.engine->CreateSourceVoice(&voice, &pcm), S_OK);
  std::vector<std::int16_t> samples(2 * 441);
  // 441 stereo frames of 16 bits, four bytes each, match the 882 samples above.
  XAUDIO2_BUFFER buffer = testing::WholeBuffer(samples.data(), 441 * 4);
  EXPECT_EQ(voice->SubmitSourceBuffer(&buffer, &whole.wma), XAUDIO2_E_INVALID_CALL);
  // Accepted once the table is left out, so the table was the reason for the refusal.
  EXPECT_EQ(voice->SubmitSourceBuffer(&buffer), S_OK);
  voice->DestroyVoice();
}

TEST(WmaVoice, CreationChecksTheFormat) {
  const fixtures::EncodedWma& encoded = WmaTestSine();
  ASSERT_FALSE(encoded.format.empty());
  OfflineRig rig(2);
  struct FormatCase {
    const char* what;
    void (*change)(WAVEFORMATEX&);
    HRESULT expected;
  };
  // Creation is all that is tested: the WMA Pro case changes just the tag and the codec byte
  // count, and no packet is ever sent to it.
  const FormatCase cases[] = {
      {"WMA v2 with its codec bytes", [](WAVEFORMATEX&) {}, S_OK},
      {"WMA v2 without codec bytes", [](WAVEFORMATEX& f) { f.cbSize = 0; }, S_OK},
      {"WMA Pro",
       [](WAVEFORMATEX& f) {
         f.wFormatTag = WAVE_FORMAT_WMAUDIO3;
         f.cbSize = 0;
       },
       S_OK},
      {"8 bits", [](WAVEFORMATEX& f) { f.wBitsPerSample = 8; }, XAUDIO2_E_INVALID_CALL},
      {"no packet size", [](WAVEFORMATEX& f) { f.nBlockAlign = 0; }, XAUDIO2_E_INVALID_CALL},
      {"no channels", [](WAVEFORMATEX& f) { f.nChannels = 0; }, XAUDIO2_E_INVALID_CALL},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> bytes = encoded.format;
    // Spare zero bytes keep the header copies, and reads a little past the codec bytes, inside the
    // vector.
    bytes.resize(bytes.size() + 32, 0);
    WAVEFORMATEX format;
    // The header is copied out, changed and copied back over the same bytes, which avoids writing
    // through a pointer into a byte array and leaves the codec bytes behind it in place.
    std::memcpy(&format, bytes.data(), sizeof(format));
    c.change(format);
    std::memcpy(bytes.data(), &format, sizeof(format));
    IXAudio2SourceVoice* voice = nullptr;
    EXPECT_EQ(
        rig.engine->CreateSourceVoice(&voice, reinterpret_cast<const WAVEFORMATEX*>(bytes.data())),
        c.expected);
    // A refused creation must leave the pointer null, and a successful one must set it.
    EXPECT_EQ(voice != nullptr, c.expected == S_OK);
    if (voice != nullptr) voice->DestroyVoice();
  }
}

TEST(WmaVoice, AReusedVoiceKeepsItsDecoderAndStartsClean) {
  const fixtures::EncodedWma& encoded = WmaTestSine();
  ASSERT_FALSE(encoded.packet_table.empty());
  const std::uint32_t total = encoded.DecodedFrames(2);
  OfflineRig rig(2);
  // The first voice stops half-way through the stream, its decoder in the middle of it.
  RecordingVoiceCallback first_callback;
  IXAudio2SourceVoice* voice = MakeWmaVoice(rig, encoded, &first_callback);
  ASSERT_NE(voice, nullptr);
  WmaTestBuffer whole(encoded, 0, encoded.packet_table.size(), Context(1), XAUDIO2_END_OF_STREAM);
  ASSERT_EQ(voice->SubmitSourceBuffer(&whole.buffer, &whole.wma), S_OK);
  ASSERT_EQ(voice->Start(), S_OK);
  // Half a second of a stream of at least one second, so packets are still waiting when the voice
  // is destroyed.
  rig.sink->RunPasses(50);
  voice->DestroyVoice();
  // Throws away the first voice's sound, so that index 0 of the output taken later is the second
  // voice's first frame.
  rig.sink->TakeOutput();

  // Read after the first voice is gone and before the second is made, so the comparison covers the
  // creation and the matrix of the second voice, its decoder included.
  const UINT64 allocations = GetEngineCounters(rig.engine).heap_allocations;
  RecordingVoiceCallback callback;
  voice = MakeWmaVoice(rig, encoded, &callback);
  ASSERT_NE(voice, nullptr);
  EXPECT_EQ(GetEngineCounters(rig.engine).heap_allocations, allocations);  // reused
  // Submitting does not use a buffer up: the same object serves again, with the same context, so
  // the events below read "start 1" and "end 1".
  ASSERT_EQ(voice->SubmitSourceBuffer(&whole.buffer, &whole.wma), S_OK);
  ASSERT_EQ(voice->Start(), S_OK);
  rig.sink->RunPasses(120);
  XAUDIO2_VOICE_STATE state{};
  voice->GetState(&state);
  EXPECT_EQ(state.SamplesPlayed, total);
  EXPECT_EQ(callback.events, (std::vector<std::string>{"start 1", "end 1", "stream-end"}));
  const std::vector<float> out = rig.sink->TakeOutput();
  // Same range and limits as for a new voice. Samples or codec state left from the first stream
  // would shift the frame count or raise the residual.
  const FittedTone tone = FitWmaTone(out, 0, 4'800, 43'200, kWmaTestHz);
  EXPECT_NEAR(tone.amplitude, kWmaTestAmplitude, 0.05 * kWmaTestAmplitude);
  EXPECT_LT(tone.residual_rms, 0.02);
  voice->DestroyVoice();
}

TEST(WmaVoice, APacketThatDoesNotDecodeEndsItsBufferAndTheNextPlays) {
  const fixtures::EncodedWma& encoded = WmaTestSine();
  // Packet 5 then has good packets both before and after it.
  ASSERT_GE(encoded.packet_table.size(), 10u);
  const std::uint32_t total = encoded.DecodedFrames(2);
  struct GarbageCase {
    const char* what;
    std::uint8_t fill;
    bool refused;  // the codec is known to refuse it; the others may decode to noise
  };
  const GarbageCase cases[] = {
      {"ones", 0xFF, true}, {"zeros", 0x00, false}, {"pattern", 0x5A, false}};
  for (const GarbageCase& c : cases) {
    SCOPED_TRACE(c.what);
    OfflineRig rig(2);
    RecordingVoiceCallback callback;
    IXAudio2SourceVoice* voice = MakeWmaVoice(rig, encoded, &callback);
    ASSERT_NE(voice, nullptr);
    // Packet 5 of the first buffer spoilt; the second buffer is the whole stream again.
    std::vector<std::uint8_t> spoilt = encoded.packets;
    // Packets are equally long, so the sixth starts at 5 * packet_bytes. The table is left as it
    // is and still promises the frames of the spoilt packet.
    std::fill_n(spoilt.begin() + 5 * encoded.packet_bytes, encoded.packet_bytes, c.fill);
    WmaTestBuffer first(encoded, 0, encoded.packet_table.size(), Context(1), 0);
    first.buffer.pAudioData = spoilt.data();
    WmaTestBuffer second(encoded, 0, encoded.packet_table.size(), Context(2),
                         XAUDIO2_END_OF_STREAM);
    ASSERT_EQ(voice->SubmitSourceBuffer(&first.buffer, &first.wma), S_OK);
    ASSERT_EQ(voice->SubmitSourceBuffer(&second.buffer, &second.wma), S_OK);
    ASSERT_EQ(voice->Start(), S_OK);
    // 2.5 s, enough for both buffers in full when the spoilt packet does decode.
    rig.sink->RunPasses(250);
    XAUDIO2_VOICE_STATE state{};
    voice->GetState(&state);
    // Read from the events, not assumed, as the codec may take the zeros or the pattern. The frame
    // count expected below follows from this.
    const bool failed = CountWmaEvents(callback, "error 1") == 1;
    if (c.refused) {
      EXPECT_TRUE(failed);
    }
    // A packet the codec refuses ends the first buffer at its start; one it takes plays
    // whatever it decodes to.
    const std::uint64_t first_frames = failed ? encoded.packet_table[4] / 4 : total;
    // Entry 4 of the table is where packet 5 starts, in bytes. With 8,192 bytes a packet it would
    // be 40,960, or 10,240 frames played from the first buffer, followed by the whole second one.
    EXPECT_EQ(state.SamplesPlayed, first_frames + total);
    EXPECT_EQ(callback.events.back(), "stream-end");
    // The failed buffer still gets its end event, exactly once, so an owner that frees buffers on
    // that event is not left waiting.
    EXPECT_EQ(CountWmaEvents(callback, "end 1"), 1u);
    EXPECT_EQ(CountWmaEvents(callback, "end 2"), 1u);
    EXPECT_EQ(CountWmaEvents(callback, "error 2"), 0u);
    // The second buffer decodes clean.
    const std::vector<float> out = rig.sink->TakeOutput();
    // The second buffer starts right where the first one stopped, so its place in the mix follows
    // from the frames played: 10,240 source frames would put it at mix frame 11,145.
    const std::size_t second_at = static_cast<std::size_t>(first_frames) * kMixSampleRate / 44'100;
    const FittedTone tone = FitWmaTone(out, 1, second_at + 4'800, second_at + 43'200, kWmaTestHz);
    // The level is back to normal 0.1 s into the second buffer, so the packet that failed has left
    // no lasting mark on the decoder.
    EXPECT_NEAR(tone.amplitude, kWmaTestAmplitude, 0.05 * kWmaTestAmplitude);
    voice->DestroyVoice();
  }
}

}  // namespace
}  // namespace plat::audio
