/*
 * Checks the ADPCM block decoder, and a voice that plays such blocks, against a second decoder
 * written in the test. RandomAdpcmBlock produces a block, ReferenceAdpcmDecode gives the expected
 * samples, and these are compared with DecodeAdpcmBlock directly or, divided by 32768, with the
 * output of an offline voice. AdpcmFormatOf describes the blocks to the voice. The remaining tests
 * feed extreme codes, bad headers and altered formats. Seeds are fixed, so a failure can be
 * repeated.
 */
#include "platform/audio/adpcm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "platform/audio/xaudio2.h"
#include "tests/platform/audio/audio_test_support.h"

namespace plat::audio {
namespace {

// The published MS-ADPCM decoding, written out on its own: a block header per channel
// (predictor, delta, newest sample, older sample), then 4-bit codes, high nibble first.
std::vector<int> ReferenceAdpcmDecode(const std::vector<std::uint8_t>& block, int channels,
                                      int samples_per_block) {
  // Factors in 256ths, indexed by the raw code: 230 shrinks the step to about 0.9 of its size and
  // 768 triples it.
  static const int adapt[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                768, 614, 512, 409, 307, 230, 230, 230};
  // Also in 256ths. Predictor 1, with 512 and -256, gives twice the newer sample minus the older
  // one, which continues a straight line.
  static const int c1[7] = {256, 512, 0, 192, 240, 460, 392};
  static const int c2[7] = {0, -256, 0, 64, 0, -208, -232};
  // Low byte first; the cast to 16 bits restores the sign before widening.
  auto s16 = [&](std::size_t at) {
    return static_cast<int>(static_cast<std::int16_t>(block[at] | (block[at + 1] << 8)));
  };
  std::vector<int> coef1(channels), coef2(channels), delta(channels), newer(channels),
      older(channels);
  std::size_t at = 0;
  for (int c = 0; c < channels; ++c) {
    // The predictor byte must be 0 to 6, as it indexes the tables directly.
    coef1[c] = c1[block[at]];
    coef2[c] = c2[block[at]];
    ++at;
  }
  // The header is grouped by field, not by channel. In stereo the predictors take bytes 0-1, the
  // deltas 2-5, the newest samples 6-9 and the older ones 10-13, so codes start at 14.
  for (int c = 0; c < channels; ++c, at += 2) delta[c] = s16(at);
  for (int c = 0; c < channels; ++c, at += 2) newer[c] = s16(at);
  for (int c = 0; c < channels; ++c, at += 2) older[c] = s16(at);
  std::vector<int> out;
  // The older sample comes first in time, although the header stores it last.
  for (int c = 0; c < channels; ++c) out.push_back(older[c]);
  for (int c = 0; c < channels; ++c) out.push_back(newer[c]);
  int channel = 0;
  // Two samples per channel come from the header, so only the rest have codes. A mono block of
  // 1012 samples has 1010 codes in 505 bytes, which with the 7-byte header makes 512.
  for (int n = 0; n < (samples_per_block - 2) * channels; ++n) {
    const std::uint8_t byte = block[at + n / 2];
    const int code = (n & 1) ? (byte & 15) : (byte >> 4);
    // Codes are four-bit two's complement: 7 stays 7, 8 becomes -8 and 15 becomes -1.
    const int signed_code = code & 8 ? code - 16 : code;
    int predicted = (newer[channel] * coef1[channel] + older[channel] * coef2[channel]) >> 8;
    predicted += signed_code * delta[channel];
    if (predicted > 32767) predicted = 32767;
    if (predicted < -32768) predicted = -32768;
    // The history must move along before the new sample overwrites it.
    older[channel] = newer[channel];
    newer[channel] = predicted;
    // Uses the raw code, not the signed one. The floor keeps the step from dying out: 230 * 16 >>
    // 8 is 14, which is raised to 16.
    delta[channel] = adapt[code] * delta[channel] >> 8;
    if (delta[channel] < 16) delta[channel] = 16;
    out.push_back(predicted);
    channel = (channel + 1) % channels;
  }
  return out;
}

// Encodes one block of a noisy sine the simple way: each code is the one whose decoded value
// lands nearest the input, so the data has the step sizes a real encoder produces.
std::vector<std::uint8_t> RandomAdpcmBlock(std::mt19937& random, int channels, int block_align) {
  static const int adapt[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                768, 614, 512, 409, 307, 230, 230, 230};
  static const int c1[7] = {256, 512, 0, 192, 240, 460, 392};
  static const int c2[7] = {0, -256, 0, 64, 0, -208, -232};
  std::uniform_int_distribution<int> noise(-3000, 3000);
  std::uniform_int_distribution<int> pick(0, 6);
  std::uniform_real_distribution<double> phase(0.0, 6.28);
  const int per_block = static_cast<int>(AdpcmSamplesPerBlock(block_align, channels));
  std::vector<std::uint8_t> block(block_align, 0);
  std::vector<int> predictor(channels), delta(channels), newer(channels), older(channels);
  std::vector<double> start(channels);
  auto put16 = [&](std::size_t at, int v) {
    block[at] = static_cast<std::uint8_t>(v & 0xFF);
    block[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
  };
  // The peak is 12000 plus 3000 of noise, well inside 16 bits. Each call draws fresh noise, so a
  // sample must be asked for once and kept.
  auto input = [&](int c, int n) {
    return static_cast<int>(12000 * std::sin(start[c] + 0.05 * n)) + noise(random);
  };
  for (int c = 0; c < channels; ++c) {
    start[c] = phase(random);
    predictor[c] = pick(random);
    // The noise is shifted to 0..6000 and divided by 20, so the first step lies between 16 and 316
    // and never below the decoder's floor.
    delta[c] = 16 + (noise(random) + 3000) / 20;
    older[c] = input(c, 0);
    newer[c] = input(c, 1);
    block[c] = static_cast<std::uint8_t>(predictor[c]);
    // One predictor byte per channel precedes the deltas, and each later field takes two bytes per
    // channel, hence the offsets of 1, 3, 5 and finally 7 times the channel count.
    put16(channels + 2 * c, delta[c]);
    put16(3 * channels + 2 * c, newer[c]);
    put16(5 * channels + 2 * c, older[c]);
  }
  for (int n = 0; n < (per_block - 2) * channels; ++n) {
    const int c = n % channels;
    // Samples 0 and 1 are already in the header, so the codes begin with sample 2.
    const int target = input(c, 2 + n / channels);
    const int predicted = (newer[c] * c1[predictor[c]] + older[c] * c2[predictor[c]]) >> 8;
    int best = 0;
    int best_value = 0;
    for (int code = 0; code < 16; ++code) {
      const int value =
          std::clamp(predicted + (code >= 8 ? code - 16 : code) * delta[c], -32768, 32767);
      // Code 0 is taken unconditionally because best_value holds nothing meaningful yet. Clamping
      // first means the comparison uses what a decoder would really output.
      if (code == 0 || std::abs(value - target) < std::abs(best_value - target)) {
        best = code;
        best_value = value;
      }
    }
    older[c] = newer[c];
    // The history takes the decoded value, not the input, so the encoder stays in step with a
    // decoder and errors do not pile up.
    newer[c] = best_value;
    delta[c] = std::max(16, (adapt[best] * delta[c]) >> 8);
    std::uint8_t& byte = block[7 * channels + n / 2];
    // The first code of a byte overwrites it with the high nibble and the second is merged into
    // the low one.
    byte = static_cast<std::uint8_t>((n % 2 == 0) ? (best << 4) : (byte | best));
  }
  return block;
}

// The result points into the caller's structure, which must stay alive while the pointer is used.
WAVEFORMATEX* AdpcmFormatOf(ADPCMWAVEFORMAT& adpcm, int channels, int block_align) {
  adpcm.wfx.wFormatTag = WAVE_FORMAT_ADPCM;
  adpcm.wfx.nChannels = static_cast<WORD>(channels);
  adpcm.wfx.nSamplesPerSec = 48'000;
  adpcm.wfx.nBlockAlign = static_cast<WORD>(block_align);
  adpcm.wfx.wBitsPerSample = 4;
  adpcm.wfx.cbSize = kAdpcmExtraSize;
  adpcm.wSamplesPerBlock = static_cast<WORD>(AdpcmSamplesPerBlock(block_align, channels));
  // Needs the samples per block set just above. Mono blocks of 512 bytes give 48000 * 512 / 1012 =
  // 24284 bytes a second.
  adpcm.wfx.nAvgBytesPerSec = 48'000 * block_align / adpcm.wSamplesPerBlock;
  adpcm.wNumCoef = 7;
  std::memcpy(adpcm.aCoef, kStandardAdpcmCoefficients, sizeof(adpcm.aCoef));
  return &adpcm.wfx;
}

TEST(Adpcm, BlocksDecodeToTheReferenceWithinOneStep) {
  std::mt19937 random(2024);
  for (const int channels : {1, 2}) {
    const int block_align = channels == 1 ? 512 : 1024;
    const int per_block = static_cast<int>(AdpcmSamplesPerBlock(block_align, channels));
    // Both layouts give the same count: (512 - 7) * 2 + 2 in mono, and in stereo 1024 - 14 bytes
    // with one sample per channel in each, plus 2.
    EXPECT_EQ(per_block, 1012);
    for (int trial = 0; trial < 20; ++trial) {
      const std::vector<std::uint8_t> block = RandomAdpcmBlock(random, channels, block_align);
      std::vector<std::int16_t> decoded(per_block * channels);
      ASSERT_TRUE(DecodeAdpcmBlock(block.data(), block_align, channels, per_block, decoded.data()));
      const std::vector<int> expected = ReferenceAdpcmDecode(block, channels, per_block);
      ASSERT_EQ(expected.size(), decoded.size());
      for (std::size_t i = 0; i < decoded.size(); ++i) {
        // One step of tolerance lets the decoder round differently from the reference.
        ASSERT_LE(std::abs(decoded[i] - expected[i]), 1) << "sample " << i;
      }
    }
  }
}

TEST(Adpcm, ARefilledBufferIsDecodedAfresh) {
  testing::OfflineRig rig(1);
  std::mt19937 random(11);
  constexpr int kBlockAlign = 64;
  const int per_block = static_cast<int>(AdpcmSamplesPerBlock(kBlockAlign, 1));
  ADPCMWAVEFORMAT adpcm{};
  IXAudio2SourceVoice* voice = nullptr;
  ASSERT_EQ(rig.engine->CreateSourceVoice(&voice, AdpcmFormatOf(adpcm, 1, kBlockAlign)), S_OK);
  const float unit = 1.0f;
  // Unit gain from the voice to the master keeps the output equal to the decoded samples.
  voice->SetOutputMatrix(rig.master, 1, 1, &unit);
  voice->Start();
  // A streaming caller refills the same memory between buffers.
  std::vector<std::uint8_t> memory(kBlockAlign);
  for (int round = 0; round < 2; ++round) {
    memory = RandomAdpcmBlock(random, 1, kBlockAlign);
    // The expected samples come from this round's block, so output left over from round 0 would
    // fail in round 1.
    const std::vector<int> expected = ReferenceAdpcmDecode(memory, 1, per_block);
    const XAUDIO2_BUFFER buffer =
        testing::WholeBuffer(memory.data(), kBlockAlign, nullptr, XAUDIO2_END_OF_STREAM);
    voice->SubmitSourceBuffer(&buffer);
    // A block holds (64 - 7) * 2 + 2 = 116 frames, which one pass has to deliver in full.
    rig.sink->RunPasses(1);
    const std::vector<float> out = rig.sink->TakeOutput();
    for (int i = 0; i < per_block; ++i) {
      ASSERT_NEAR(out[i], expected[i] / 32768.0f, 1.0f / 32768.0f) << "round " << round;
    }
  }
  // Destroyed before the rig, whose destructor removes the mastering voice this one sends to.
  voice->DestroyVoice();
}

TEST(Adpcm, CorruptCodesDoNotOverflow) {
  // Largest codes all the way with the largest step: the step saturates instead of wrapping.
  std::vector<std::uint8_t> block(512, 0x88);
  // Predictor 1 with a step of 0x7FFF, low byte first, which is 32767. Every code is 8, so each
  // one triples the step, and without a limit it would pass the 32-bit range at the eleventh.
  block[0] = 1;
  block[1] = 0xFF;
  block[2] = 0x7F;
  std::vector<std::int16_t> out(AdpcmSamplesPerBlock(512, 1));
  ASSERT_TRUE(
      DecodeAdpcmBlock(block.data(), 512, 1, static_cast<std::uint32_t>(out.size()), out.data()));
  // Code 8 means -8 steps, so every sample is driven down to the 16-bit floor and stays there.
  EXPECT_EQ(out.back(), -32768);
}

TEST(Adpcm, BadBlocksAreRefused) {
  // With 36 bytes a mono block holds (36 - 7) * 2 + 2 = 60 samples, so 60 is accepted and 61 is
  // not.
  std::vector<std::uint8_t> block(36, 0);
  std::vector<std::int16_t> out(64 * 2);
  block[0] = 7;  // no such predictor
  EXPECT_FALSE(DecodeAdpcmBlock(block.data(), 36, 1, 60, out.data()));
  block[0] = 0;
  EXPECT_TRUE(DecodeAdpcmBlock(block.data(), 36, 1, 60, out.data()));
  EXPECT_FALSE(DecodeAdpcmBlock(block.data(), 36, 1, 61, out.data()));  // longer than the block
  // Eight samples in three channels would need only 21 + 9 = 30 bytes, so it is the channel count
  // that is refused and not the size.
  EXPECT_FALSE(DecodeAdpcmBlock(block.data(), 36, 3, 8, out.data()));
}

TEST(Adpcm, OnlyTheStandardCoefficientsPlay) {
  ADPCMWAVEFORMAT adpcm{};
  WAVEFORMATEX* format = AdpcmFormatOf(adpcm, 1, 512);
  EXPECT_TRUE(IsPlayableAdpcmFormat(*format));
  // The standard value is -208, so a difference of one is enough to refuse the format.
  adpcm.aCoef[5].iCoef2 = -207;
  EXPECT_FALSE(IsPlayableAdpcmFormat(*format));
  // Rebuilding the format undoes the previous change, so each case is refused for its own reason.
  AdpcmFormatOf(adpcm, 1, 512);
  // A 512-byte mono block holds 1012 samples; claiming fewer is refused, although the data would
  // suffice.
  adpcm.wSamplesPerBlock = 1000;
  EXPECT_FALSE(IsPlayableAdpcmFormat(*format));
  AdpcmFormatOf(adpcm, 3, 512);
  EXPECT_FALSE(IsPlayableAdpcmFormat(*format));
}

TEST(Adpcm, AVoicePlaysTheDecodedBlocksFromAnyFrame) {
  testing::OfflineRig rig(1);
  std::mt19937 random(5);
  constexpr int kBlockAlign = 256;
  // This gives (256 - 7) * 2 + 2 = 500 frames a block, so the four blocks hold 2000.
  const int per_block = static_cast<int>(AdpcmSamplesPerBlock(kBlockAlign, 1));
  std::vector<std::uint8_t> data;
  std::vector<int> expected;
  for (int b = 0; b < 4; ++b) {
    const std::vector<std::uint8_t> block = RandomAdpcmBlock(random, 1, kBlockAlign);
    data.insert(data.end(), block.begin(), block.end());
    const std::vector<int> decoded = ReferenceAdpcmDecode(block, 1, per_block);
    expected.insert(expected.end(), decoded.begin(), decoded.end());
  }
  ADPCMWAVEFORMAT adpcm{};
  IXAudio2SourceVoice* voice = nullptr;
  ASSERT_EQ(rig.engine->CreateSourceVoice(&voice, AdpcmFormatOf(adpcm, 1, kBlockAlign)), S_OK);
  const float unit = 1.0f;
  voice->SetOutputMatrix(rig.master, 1, 1, &unit);
  XAUDIO2_BUFFER buffer = testing::WholeBuffer(data.data(), static_cast<UINT32>(data.size()),
                                               nullptr, XAUDIO2_END_OF_STREAM);
  buffer.PlayBegin = 300;  // inside the second block
  EXPECT_EQ(voice->SubmitSourceBuffer(&buffer), S_OK);
  voice->Start();
  rig.sink->RunPasses(4);
  const std::vector<float> out = rig.sink->TakeOutput();
  // Playback starts at frame 300, leaving 2000 - 300 = 1700 frames, which the four passes must
  // cover.
  const std::size_t played = expected.size() - 300;
  for (std::size_t i = 0; i < played; ++i) {
    ASSERT_NEAR(out[i], expected[300 + i] / 32768.0f, 1.0f / 32768.0f) << "frame " << i;
  }
  XAUDIO2_VOICE_STATE state{};
  voice->GetState(&state);
  // The counter starts from the first frame played, so the 300 skipped frames are not included.
  EXPECT_EQ(state.SamplesPlayed, played);
  voice->DestroyVoice();
}

}  // namespace
}  // namespace plat::audio
