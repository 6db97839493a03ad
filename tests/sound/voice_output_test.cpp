/*
 * Drives the sound-effect and stream voice outputs on an offline device and compares what the
 * engine really applied with levels worked out by hand. A test first prepares or creates a voice,
 * then calls setters, then reads matrices, effect blocks and volumes back from the engine, so a
 * setter that merely returned S_OK would not pass. The last argument of a setter names an
 * operation set: 0 takes effect at once, another value waits for CommitChanges. S_FALSE is itself
 * a success code, so refusals are checked by exact value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/readback.h"
#include "sound/filter_design.h"
#include "sound/se_voice_output.h"
#include "sound/stream_voice_output.h"
#include "tests/sound/offline_sound_device.h"

namespace obsl {
namespace {

using plat::audio::GetAppliedOutputMatrix;
using plat::audio::GetEngineCounters;
using plat::audio::S_FALSE;
using plat::audio::S_OK;
using plat::audio::WAVEFORMATEX;
using testing::OfflineSoundDevice;

// cos(π/4), the equal-power centre: two outputs at this level carry 0.5 + 0.5 = 1 of the power.
// The same factor appears in the fold-downs.
constexpr float kHalf = 0.70710677f;
// Absolute, per matrix entry; it absorbs float rounding in the sine and cosine terms.
constexpr float kPanTolerance = 1e-6f;

// 16-bit PCM, two bytes per sample: stereo at 48 kHz gives a 4-byte frame and 192,000 bytes per
// second.
WAVEFORMATEX PcmOf(std::uint16_t channels, std::uint32_t rate = 48'000) {
  WAVEFORMATEX format{};
  format.wFormatTag = plat::audio::WAVE_FORMAT_PCM;
  format.nChannels = channels;
  format.nSamplesPerSec = rate;
  format.wBitsPerSample = 16;
  format.nBlockAlign = static_cast<std::uint16_t>(2 * channels);
  // Reads nBlockAlign, so it has to follow the line that sets it.
  format.nAvgBytesPerSec = rate * format.nBlockAlign;
  return format;
}

// Compares a whole matrix, so an output that should be silent is checked too. The size assertion
// returns from this helper alone: a missing send (an empty matrix) gives one failure and no
// out-of-range read, and the calling test carries on.
void ExpectLevels(const std::vector<float>& actual, const std::vector<float>& expected,
                  const char* what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(actual[i], expected[i], kPanTolerance) << what << " [" << i << "]";
  }
}

// GoogleTest builds a new fixture for each test, so neither the device nor the voice carries over
// from one test to the next.
class SeVoiceOutputTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running on a device that did not start.
  void SetUp() override { ASSERT_EQ(rig_.init_result, 0); }

  // Mask 0 leaves the voice free to pan; the low-frequency level of 0.25 is what later shows up in
  // entry 3. It may be called again without a release in between, as the mask test does.
  HRESULT Prepare(std::uint32_t mask = 0, std::uint8_t output = 2, float lfe = 0.25f) {
    const WAVEFORMATEX format = PcmOf(1, 44'100);
    return output_.PrepareSeVoice(rig_.device, &format, mask, lfe, output, 8, 4.0f, nullptr, 0);
  }
  // A mono voice has one entry per output channel, eight for the main mix.
  std::vector<float> Main() {
    return GetAppliedOutputMatrix(output_.Voice(), rig_.device.MainOutput());
  }
  std::vector<float> Aux() {
    return GetAppliedOutputMatrix(output_.Voice(), rig_.device.AuxOutput());
  }

  // Declared before output_ and therefore destroyed after it, so the device outlives the object
  // that holds its voice.
  OfflineSoundDevice rig_;
  SeVoiceOutput output_;
};

// The pan is equal-power: left² + right² is 1 in each case. Entry 3 stays 0 although Prepare
// passes a low-frequency level; plain panning does not feed that output.
TEST_F(SeVoiceOutputTest, PanPutsAMonoVoiceBetweenTheFrontPair) {
  ASSERT_EQ(Prepare(), S_OK);
  ExpectLevels(Main(), {kHalf, kHalf, 0, 0, 0, 0, 0, 0}, "centred at creation");
  struct PanCase {
    float x;
    float left;
    float right;
  };
  for (const PanCase c :
       {PanCase{-1.0f, 1.0f, 0.0f}, PanCase{0.0f, kHalf, kHalf}, PanCase{1.0f, 0.0f, 1.0f}}) {
    ASSERT_EQ(output_.SetPan(c.x, 0), S_OK);
    ExpectLevels(Main(), {c.left, c.right, 0, 0, 0, 0, 0, 0}, "main");
    // The auxiliary send carries the pan scaled by its own level: centred, 0.7071 × 0.5 = 0.3536
    // on each side.
    ASSERT_EQ(output_.SetAuxLevel(0.5f, 0), S_OK);
    ExpectLevels(Aux(), {c.left * 0.5f, c.right * 0.5f}, "aux");
  }
  // Read with the pan at full right, yet still 1: the mono send does not follow the pan.
  ExpectLevels(GetAppliedOutputMatrix(output_.Voice(), rig_.device.MonoOutput()), {1.0f}, "mono");
}

TEST_F(SeVoiceOutputTest, AChannelMaskPlacesTheVoiceOnOneOutput) {
  struct PlacementCase {
    std::uint32_t mask;
    int entry;
    float level;
    float aux_left;
    float aux_right;
  };
  // The entry is the output's place in the eight-channel mix, not the bit number: 0x200 is bit 9
  // but lands on entry 6. The centre reaches both auxiliary sides at equal power, while the
  // low-frequency output takes the level given to Prepare and sends nothing to the auxiliary mix.
  const PlacementCase cases[] = {
      {0x1, 0, 1.0f, 1.0f, 0.0f},   {0x2, 1, 1.0f, 0.0f, 1.0f},   {0x4, 2, 1.0f, kHalf, kHalf},
      {0x8, 3, 0.25f, 0.0f, 0.0f},  {0x10, 4, 1.0f, 1.0f, 0.0f},  {0x20, 5, 1.0f, 0.0f, 1.0f},
      {0x200, 6, 1.0f, 1.0f, 0.0f}, {0x400, 7, 1.0f, 0.0f, 1.0f},
  };
  for (const PlacementCase& c : cases) {
    ASSERT_EQ(Prepare(c.mask), S_OK);
    std::vector<float> row(8, 0.0f);
    row[c.entry] = c.level;
    ExpectLevels(Main(), row, "main");
    ASSERT_EQ(output_.SetAuxLevel(1.0f, 0), S_OK);
    ExpectLevels(Aux(), {c.aux_left, c.aux_right}, "aux");
    EXPECT_EQ(output_.SetPan(0.5f, 0), S_FALSE);  // a placed voice is not panned
    EXPECT_EQ(output_.SetPanSpread(0.5f, 0.0f, 0.0f, 0), S_FALSE);
  }
  // A mask that names no single output changes nothing: the engine's default for a mono
  // voice (the front centre) stays.
  ASSERT_EQ(Prepare(0x3), S_OK);
  ExpectLevels(Main(), {0, 0, 1.0f, 0, 0, 0, 0, 0}, "default");
}

// The arguments are left-right position, front-back position (-1 is the front) and spread. Unlike
// SetPan, this call also puts the low-frequency level into entry 3.
TEST_F(SeVoiceOutputTest, PanSpreadMovesTheCentreAndTheBack) {
  ASSERT_EQ(Prepare(), S_OK);
  ASSERT_EQ(output_.SetPanSpread(0.0f, -1.0f, 1.0f, 0), S_OK);
  ExpectLevels(Main(), {0, 0, 1.0f, 0.25f, 0, 0, 0, 0}, "centre, full spread");
  // Fully back means entries 6 and 7, the ones masks 0x200 and 0x400 select, not 4 and 5.
  ASSERT_EQ(output_.SetPanSpread(-1.0f, 1.0f, 0.0f, 0), S_OK);
  ExpectLevels(Main(), {0, 0, 0, 0.25f, 0, 0, 1.0f, 0}, "back left, no spread");
  ASSERT_EQ(output_.SetPanSpread(0.5f, -1.0f, 0.5f, 0), S_OK);
  // w comes from the spread and t from the position; both are π/4 here. The spread moves power
  // from the left-right pair to the centre, and t shares that part between centre and right.
  const float w = 0.5f * 1.5707964f;
  const float t = 0.5f * 1.5707964f;
  // The pair's own pan angle is (0.5 + 1) × π/4, giving left 0.383 and right 0.924.
  const float right = std::sin(1.5f * 0.78539819f);
  const float left = std::cos(1.5f * 0.78539819f);
  // About 0.271, 0.823 and 0.5: the two contributions to the right add as powers, and the three
  // squares sum to 1, so the loudness holds while the sound moves.
  ExpectLevels(
      Main(),
      {left * std::cos(w),
       std::sqrt(std::pow(std::sin(w) * std::sin(t), 2.0f) + std::pow(std::cos(w) * right, 2.0f)),
       std::cos(t) * std::sin(w), 0.25f, 0, 0, 0, 0},
      "half spread right of centre");
}

// A fresh voice carries a block of type 0 with b0 at 1, the state that a frequency of 0 brings
// back.
TEST_F(SeVoiceOutputTest, LowPassBlocks) {
  ASSERT_EQ(Prepare(), S_OK);
  SBiquadParameters block{};
  output_.Voice()->GetEffectParameters(0, &block, sizeof(block));
  EXPECT_EQ(block.type, 0);
  EXPECT_EQ(block.b0, 1.0f);

  ASSERT_EQ(output_.SetLowPass(2'000, 0), S_OK);
  SBiquadParameters expected{};
  // The cutoff is normalised by 48,000, not by the 44,100 of the source: 2,000 / 48,000 is about
  // 0.0417.
  ASSERT_TRUE(DesignLowPass(2'000.0f / 48'000.0f, 0.70710677f, &expected));
  output_.Voice()->GetEffectParameters(0, &block, sizeof(block));
  EXPECT_EQ(block, expected);

  // A cutoff equal to the rate cannot be designed; the call answers S_FALSE and the earlier filter
  // stays in force.
  EXPECT_EQ(output_.SetLowPass(48'000, 0), S_FALSE);
  output_.Voice()->GetEffectParameters(0, &block, sizeof(block));
  EXPECT_EQ(block, expected);  // unchanged

  ASSERT_EQ(output_.SetLowPass(0, 0), S_OK);
  output_.Voice()->GetEffectParameters(0, &block, sizeof(block));
  EXPECT_EQ(block.type, 0);
}

TEST_F(SeVoiceOutputTest, EverySoundGetsItsOwnVoiceWithOneFilter) {
  const auto creations = [&] { return GetEngineCounters(rig_.Engine()).voice_creations; };
  // Taken after set-up, so voices made by the rig itself do not enter the count.
  const std::uint64_t before = creations();
  ASSERT_EQ(Prepare(), S_OK);
  plat::audio::IXAudio2SourceVoice* first = output_.Voice();
  plat::audio::XAUDIO2_VOICE_DETAILS details{};
  first->GetVoiceDetails(&details);
  EXPECT_EQ(details.InputChannels, 1u);
  EXPECT_EQ(details.InputSampleRate, 44'100u);
  EXPECT_EQ(details.CreationFlags, 0u);  // the voice filter flag is not passed on
  BOOL enabled = 0;
  first->GetEffectState(0, &enabled);
  EXPECT_EQ(enabled, 1);
  output_.ReleaseVoice();
  EXPECT_EQ(output_.Voice(), nullptr);
  ASSERT_EQ(Prepare(), S_OK);
  // Two more creations show that a released voice is not kept for the next sound.
  EXPECT_EQ(creations(), before + 2);
  // A stereo track cannot have a one-channel effect chain.
  const WAVEFORMATEX stereo = PcmOf(2);
  // Any negative HRESULT counts as failure. The voice from the preceding Prepare is gone
  // afterwards as well, so a failed call does not leave the old sound's voice in place.
  EXPECT_LT(output_.PrepareSeVoice(rig_.device, &stereo, 0, 0.0f, 2, 0, 4.0f, nullptr, 0), 0);
  EXPECT_EQ(output_.Voice(), nullptr);
  EXPECT_EQ(output_.PrepareSeVoice(rig_.device, nullptr, 0, 0.0f, 2, 0, 4.0f, nullptr, 0),
            plat::audio::E_INVALIDARG);
}

// No Prepare here on purpose: callers may use the setters and the state query before a voice
// exists, and the state then reports an empty queue.
TEST_F(SeVoiceOutputTest, WithoutAVoiceEverySetterAnswersOne) {
  EXPECT_EQ(output_.SetPan(0.0f, 0), S_FALSE);
  EXPECT_EQ(output_.SetPanSpread(0.0f, 0.0f, 0.0f, 0), S_FALSE);
  EXPECT_EQ(output_.SetLowPass(1'000, 0), S_FALSE);
  EXPECT_EQ(output_.SetAuxLevel(1.0f, 0), S_FALSE);
  EXPECT_EQ(output_.SetVolume(1.0f, 0), S_FALSE);
  EXPECT_EQ(output_.SetFrequencyRatio(1.0f, 0), S_FALSE);
  EXPECT_EQ(output_.Start(0), S_FALSE);
  EXPECT_EQ(output_.Stop(0), S_FALSE);
  EXPECT_EQ(output_.FlushSourceBuffers(), S_FALSE);
  EXPECT_EQ(output_.GetState().BuffersQueued, 0u);
}

// Output 4 yields a single send, to its group. With no auxiliary send the matrix read back is
// empty, not zeros, and setting that level is refused.
TEST_F(SeVoiceOutputTest, AGroupOutputHasNoAuxiliarySend) {
  ASSERT_EQ(Prepare(0, 4), S_OK);
  EXPECT_EQ(output_.Sends().count, 1u);
  ExpectLevels(GetAppliedOutputMatrix(output_.Voice(), rig_.device.GroupOutput(4)),
               {kHalf, kHalf, 0, 0, 0, 0, 0, 0}, "group 4");
  EXPECT_TRUE(Aux().empty());
  EXPECT_EQ(output_.SetAuxLevel(1.0f, 0), S_FALSE);
}

TEST_F(SeVoiceOutputTest, ChangesWaitForTheirOperationSet) {
  ASSERT_EQ(Prepare(), S_OK);
  // S_OK means the change was accepted, not that it is audible; the old levels hold until set 77
  // is committed.
  ASSERT_EQ(output_.SetPan(1.0f, 77), S_OK);
  ExpectLevels(Main(), {kHalf, kHalf, 0, 0, 0, 0, 0, 0}, "before the commit");
  rig_.Engine()->CommitChanges(77);
  ExpectLevels(Main(), {0, 1.0f, 0, 0, 0, 0, 0, 0}, "after the commit");
}

class StreamVoiceOutputTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(rig_.init_result, 0); }

  // The low-frequency level is 0.5 here, so it differs from the 0.25 of the other fixture. Each
  // call replaces the voice of the one before.
  HRESULT Create(std::uint16_t channels, bool surround = false, std::uint32_t layers = 1,
                 std::uint32_t filters = 0, bool meter = false, std::uint32_t mask = 0) {
    const WAVEFORMATEX format = PcmOf(channels);
    return output_.CreateStreamVoice(rig_.device, &format, mask, surround, layers, 0.5f, filters, 0,
                                     2.0f, nullptr, 2, meter, 0);
  }
  std::vector<float> Main() {
    return GetAppliedOutputMatrix(output_.Voice(), rig_.device.MainOutput());
  }
  // Main output row `row` of source channel `channel`.
  float MainLevel(std::uint32_t row, std::uint32_t channel) {
    plat::audio::XAUDIO2_VOICE_DETAILS details{};
    output_.Voice()->GetVoiceDetails(&details);
    // The matrix is stored by output row: for six source channels, row 3 and channel 5 are entry 3
    // × 6 + 5 = 23.
    return Main()[row * details.InputChannels + channel];
  }

  OfflineSoundDevice rig_;
  StreamVoiceOutput output_;
};

TEST_F(StreamVoiceOutputTest, Pan2DWithAndWithoutTheCentre) {
  ASSERT_EQ(Create(1), S_OK);
  // The third argument allows the centre output: with it a front sound sits on entry 2 alone,
  // without it the sound is split between a left and a right output.
  ASSERT_EQ(output_.SetPan2D(0.0f, -1.0f, true, 0), S_OK);
  ExpectLevels(Main(), {0, 0, 1.0f, 0.5f, 0, 0, 0, 0}, "front centre");
  ASSERT_EQ(output_.SetPan2D(0.0f, 1.0f, false, 0), S_OK);
  ExpectLevels(Main(), {0, 0, 0, 0.5f, 0, 0, kHalf, kHalf}, "sides");
  // SetPan rewrites the whole row, which also clears the low-frequency entry that SetPan2D had
  // set.
  ASSERT_EQ(output_.SetPan(-1.0f, 0), S_OK);
  ExpectLevels(Main(), {1.0f, 0, 0, 0, 0, 0, 0, 0}, "left");
  ASSERT_EQ(Create(2), S_OK);
  EXPECT_EQ(output_.SetPan(0.0f, 0), S_FALSE);  // only mono voices pan
  EXPECT_EQ(output_.SetPan2D(0.0f, 0.0f, true, 0), S_FALSE);
}

TEST_F(StreamVoiceOutputTest, ChannelAndLayerLayouts) {
  struct LayoutCase {
    std::uint16_t channels;
    std::uint32_t layers;
    bool surround;
    std::uint32_t filters;
    HRESULT result;
  };
  // What decides is the channel count per layer: 12 in two layers is 6 and passes, 12 in one or 10
  // in two (5 each) does not. Layer counts of 0 or above the channel count fail too. A bad layout
  // answers E_FAIL, a bad filter count E_INVALIDARG.
  const LayoutCase cases[] = {
      {12, 2, false, 0, S_OK},
      {12, 1, false, 0, plat::audio::E_FAIL},
      {12, 3, false, 0, S_OK},  // layers of 4
      {9, 1, false, 0, plat::audio::E_FAIL},
      {9, 3, false, 0, S_OK},
      {8, 1, false, 0, S_OK},
      {6, 2, false, 0, S_OK},                  // layers of 3: a pair and a silent channel
      {10, 2, false, 0, plat::audio::E_FAIL},  // layers of 5
      {6, 3, false, 0, S_OK},
      {4, 0, false, 0, plat::audio::E_FAIL},
      {4, 8, false, 0, plat::audio::E_FAIL},
      {4, 2, true, 0, plat::audio::E_FAIL},  // surround needs one layer
      {13, 1, false, 0, plat::audio::E_FAIL},
      {2, 1, false, 3, plat::audio::E_INVALIDARG},
      {2, 1, false, 2, S_OK},
  };
  for (const LayoutCase& c : cases) {
    EXPECT_EQ(Create(c.channels, c.surround, c.layers, c.filters), c.result)
        << c.channels << " channels in " << c.layers << " layers";
    // Rows that fail follow rows that worked, so this also checks that a failed creation leaves no
    // earlier voice behind.
    EXPECT_EQ(output_.Voice() != nullptr, c.result == S_OK);
  }
  EXPECT_EQ(output_.CreateStreamVoice(rig_.device, nullptr, 0, false, 1, 0.0f, 0, 0, 2.0f, nullptr,
                                      2, false, 0),
            plat::audio::E_INVALIDARG);
}

TEST_F(StreamVoiceOutputTest, SurroundSixChannelsPutTheLastOnTheLowFrequencyOutput) {
  ASSERT_EQ(Create(6, true), S_OK);
  EXPECT_TRUE(output_.Surround());
  // The four front bits 0x1 to 0x8 plus 0x200 and 0x400.
  EXPECT_EQ(output_.ChannelMask(), 0x60Fu);
  EXPECT_EQ(MainLevel(3, 5), 1.0f);
  EXPECT_EQ(MainLevel(2, 1), 1.0f);  // channel 1 is the centre
  EXPECT_EQ(MainLevel(1, 2), 1.0f);
  EXPECT_EQ(MainLevel(4, 3), 1.0f);  // back left
  // Two layers of three without the flag: only the first two channels of each layer play.
  ASSERT_EQ(Create(6, false, 2), S_OK);
  // Channels 0 and 3 share the left output, 1 and 4 the right; 2 and 5, the third of each layer,
  // are silent everywhere.
  const std::vector<float> expected_rows[] = {{1, 0, 0, 1, 0, 0}, {0, 1, 0, 0, 1, 0}};
  for (std::uint32_t row = 0; row < 8; ++row) {
    for (std::uint32_t channel = 0; channel < 6; ++channel) {
      const float expected = row < 2 ? expected_rows[row][channel] : 0.0f;
      EXPECT_EQ(MainLevel(row, channel), expected) << row << " " << channel;
    }
  }
}

TEST_F(StreamVoiceOutputTest, TheSpeakerMatrixMovesTheInternalSpeakers) {
  ASSERT_EQ(Create(8, true), S_OK);  // channel 5 side left, 6 side right
  EXPECT_EQ(MainLevel(6, 5), 1.0f);
  EXPECT_EQ(MainLevel(7, 6), 1.0f);
  float identity[64] = {};
  // Entry i × 8 + i is the diagonal of an 8 × 8 matrix. With it channel 5 moves from output 6 to
  // output 4, which shows that the built-in matrix is not the identity.
  for (int i = 0; i < 8; ++i) identity[i * 9] = 1.0f;
  ASSERT_EQ(output_.SetSpeakerMatrix(identity, 0), S_OK);
  EXPECT_EQ(MainLevel(4, 5), 1.0f);
  EXPECT_EQ(MainLevel(5, 6), 1.0f);
  EXPECT_EQ(MainLevel(6, 5), 0.0f);
  EXPECT_EQ(output_.SetSpeakerMatrix(identity, 0), S_FALSE);  // the stored matrix again
  // Null brings the built-in matrix back.
  ASSERT_EQ(output_.SetSpeakerMatrix(nullptr, 0), S_OK);
  EXPECT_EQ(MainLevel(6, 5), 1.0f);
}

TEST_F(StreamVoiceOutputTest, OneLayerWithoutSurroundPlaysAsTheEngineRoutesIt) {
  // A quad stream in file order (front pair, back pair): the back channels reach the main
  // mix's back outputs, as the engine's own default puts them.
  ASSERT_EQ(Create(4), S_OK);
  for (std::uint32_t channel = 0; channel < 4; ++channel) {
    // Outputs 2 and 3 are the centre and the low-frequency channel, so the back pair skips them:
    // channel 2 goes to row 4.
    const std::uint32_t row = channel < 2 ? channel : channel + 2;
    EXPECT_EQ(MainLevel(row, channel), 1.0f) << channel;
  }
  ASSERT_EQ(output_.SetAuxLevel(1.0f, 0), S_OK);
  // Four source channels per row, left row first: each back channel joins its own side at 0.7071.
  // The mono mix applies that factor once more, which leaves the backs at 0.5.
  ExpectLevels(GetAppliedOutputMatrix(output_.Voice(), rig_.device.AuxOutput()),
               {1.0f, 0.0f, kHalf, 0.0f, 0.0f, 1.0f, 0.0f, kHalf}, "aux fold-down");
  ExpectLevels(GetAppliedOutputMatrix(output_.Voice(), rig_.device.MonoOutput()),
               {kHalf, kHalf, kHalf * kHalf, kHalf * kHalf}, "mono fold-down");
}

TEST_F(StreamVoiceOutputTest, LayerVolumesSetTheirChannels) {
  ASSERT_EQ(Create(4, false, 2), S_OK);
  // Four channels in two layers make layer 1 channels 2 and 3; layer 0 must keep its volume.
  ASSERT_EQ(output_.SetLayerVolume(1, 0.5f, 0), S_OK);
  EXPECT_EQ(plat::audio::GetAppliedChannelVolumes(output_.Voice()),
            std::vector<float>({1.0f, 1.0f, 0.5f, 0.5f}));
  // Valid layers run from 0 to the layer count minus one; both neighbours of that range are
  // refused.
  EXPECT_EQ(output_.SetLayerVolume(2, 0.5f, 0), S_FALSE);
  EXPECT_EQ(output_.SetLayerVolume(-1, 0.5f, 0), S_FALSE);
  ASSERT_EQ(Create(2), S_OK);
  ASSERT_EQ(output_.SetLayerVolume(0, 0.25f, 0), S_OK);
  EXPECT_EQ(plat::audio::GetAppliedChannelVolumes(output_.Voice()),
            std::vector<float>({0.25f, 0.25f}));
}

TEST_F(StreamVoiceOutputTest, FiltersMeterAndPitch) {
  ASSERT_EQ(Create(2), S_OK);
  EXPECT_EQ(output_.SetFilterBlock(0, kBiquadOff, 0), S_FALSE);  // no filter asked for
  // Starts at 1 so that the 0 below proves the failed read wrote to it.
  float level = 1.0f;
  EXPECT_FALSE(output_.ReadLevel(&level));
  EXPECT_EQ(level, 0.0f);

  ASSERT_EQ(Create(2, false, 1, 2, true), S_OK);
  SBiquadParameters low{};
  ASSERT_TRUE(DesignLowPass(0.1f, 0.7f, &low));
  ASSERT_EQ(output_.SetFilterBlock(1, low, 0), S_OK);
  SBiquadParameters read{};
  output_.Voice()->GetEffectParameters(2, &read, sizeof(read));  // after the meter and filter 0
  EXPECT_EQ(read, low);
  EXPECT_EQ(output_.SetFilterBlock(2, low, 0), S_FALSE);

  // A constant 0.5 on both channels: RMS 0.5 each, the level √(0.25 + 0.25).
  const std::vector<std::int16_t> samples(2 * plat::audio::kPassFrames, 16'384);
  plat::audio::XAUDIO2_BUFFER buffer{};
  // Two bytes per sample; 16,384 out of 32,768 is the 0.5 of the expected level.
  buffer.AudioBytes = static_cast<std::uint32_t>(samples.size() * 2);
  buffer.pAudioData = reinterpret_cast<const std::uint8_t*>(samples.data());
  // Looping keeps the voice fed for all the passes, though the buffer holds one pass of frames.
  buffer.LoopCount = plat::audio::XAUDIO2_LOOP_INFINITE;
  ASSERT_EQ(output_.Voice()->SubmitSourceBuffer(&buffer), S_OK);
  ASSERT_EQ(output_.Start(0), S_OK);
  // The test itself runs the passes; the meter has a level to report only after audio has gone
  // through it.
  rig_.sink->RunPasses(3);
  ASSERT_TRUE(output_.ReadLevel(&level));
  EXPECT_NEAR(level, std::sqrt(0.5f), 1e-3f);

  // Pitch counts octaves: 1 doubles the frequency ratio.
  ASSERT_EQ(output_.SetPitch(1.0f, 0), S_OK);
  EXPECT_EQ(output_.Pitch(), 1.0f);
  EXPECT_FLOAT_EQ(plat::audio::GetAppliedFrequencyRatio(output_.Voice()), 2.0f);
  const WAVEFORMATEX mono = PcmOf(1);
  // With 0.5 where Create passes 2.0, the new voice already stands at pitch -1, the base-2
  // logarithm of 0.5, without any SetPitch call.
  ASSERT_EQ(output_.CreateStreamVoice(rig_.device, &mono, 0, false, 1, 0.0f, 0, 0, 0.5f, nullptr, 2,
                                      false, 0),
            S_OK);
  EXPECT_FLOAT_EQ(output_.Pitch(), -1.0f);
}

}  // namespace
}  // namespace obsl
