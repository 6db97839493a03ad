/*
 * Checks the wave format rules shared by the effects: which records are valid, how an effect
 * answers format queries, and how a plain record is copied into extensible form. Small builders
 * produce well-formed records, and the tests then spoil one field at a time. The biquad filter
 * stands in wherever an effect object is needed. Suggested formats and copies come from task
 * memory, so the tests free them.
 */
#include "sound/fx/fx_format.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/audio/task_memory.h"
#include "sound/fx/biquad_filter.h"

namespace obsl {
namespace {

using plat::audio::ADPCMWAVEFORMAT;
using plat::audio::E_INVALIDARG;
using plat::audio::E_OUTOFMEMORY;
using plat::audio::S_OK;
using plat::audio::XAPO_E_FORMAT_UNSUPPORTED;

WAVEFORMATEX PlainWaveFormat(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                             std::uint16_t bits) {
  WAVEFORMATEX f{};
  f.wFormatTag = tag;
  f.nChannels = channels;
  f.nSamplesPerSec = rate;
  f.wBitsPerSample = bits;
  // Stereo at 16 bits gives 2 * 16 / 8 = 4 bytes per block. The extra size stays 0 from the
  // initialisation.
  f.nBlockAlign = static_cast<std::uint16_t>(channels * bits / 8);
  f.nAvgBytesPerSec = rate * f.nBlockAlign;
  return f;
}

WAVEFORMATEXTENSIBLE ExtensibleRecordOf(const WAVEFORMATEX& base, std::uint32_t mask,
                                        std::uint16_t valid_bits, const plat::audio::GUID& sub) {
  WAVEFORMATEXTENSIBLE e{};
  e.Format = base;
  e.Format.wFormatTag = plat::audio::WAVE_FORMAT_EXTENSIBLE;
  // The extensible record is 40 bytes and the plain header 18, which leaves 22 bytes of extra
  // data. The sample type moves from the tag into the sub-format.
  e.Format.cbSize = 22;
  e.Samples.wValidBitsPerSample = valid_bits;
  e.dwChannelMask = mask;
  e.SubFormat = sub;
  return e;
}

ADPCMWAVEFORMAT StandardAdpcm() {
  ADPCMWAVEFORMAT a{};
  a.wfx.wFormatTag = plat::audio::WAVE_FORMAT_ADPCM;
  a.wfx.nChannels = 1;
  a.wfx.nSamplesPerSec = 22'050;
  a.wfx.nBlockAlign = 512;
  a.wfx.wBitsPerSample = 4;
  // The extra data is two 16-bit counts and seven coefficient pairs of 4 bytes: 4 + 28 = 32.
  a.wfx.cbSize = 32;
  // A mono block has a 7-byte header that already carries two samples, and two samples in each
  // remaining byte: (512 - 7) * 2 + 2 = 1012.
  a.wSamplesPerBlock = 1012;
  a.wNumCoef = 7;
  std::memcpy(a.aCoef, plat::audio::kStandardAdpcmCoefficients, sizeof(a.aCoef));
  return a;
}

TEST(FxFormat, ValidityRulesByType) {
  const auto& kPcm = plat::audio::KSDATAFORMAT_SUBTYPE_PCM;
  const auto& kFloat = plat::audio::KSDATAFORMAT_SUBTYPE_IEEE_FLOAT;
  const WAVEFORMATEX float_stereo = PlainWaveFormat(3, 2, 48'000, 32);
  const WAVEFORMATEXTENSIBLE float_100 =
      ExtensibleRecordOf(PlainWaveFormat(3, 100, 48'000, 32), 0, 32, kFloat);
  const WAVEFORMATEXTENSIBLE wrong_mask = ExtensibleRecordOf(float_stereo, 0x7, 32, kFloat);
  const WAVEFORMATEXTENSIBLE zero_mask = ExtensibleRecordOf(float_stereo, 0, 32, kFloat);
  const WAVEFORMATEXTENSIBLE pcm_20 =
      ExtensibleRecordOf(PlainWaveFormat(1, 2, 44'100, 24), 0x3, 20, kPcm);
  const WAVEFORMATEXTENSIBLE pcm_valid_above =
      ExtensibleRecordOf(PlainWaveFormat(1, 2, 44'100, 16), 0x3, 24, kPcm);
  WAVEFORMATEXTENSIBLE short_extra = zero_mask;
  short_extra.Format.cbSize = 21;
  WAVEFORMATEX bad_align = float_stereo;
  // Stereo float needs 2 * 4 = 8 bytes per block.
  bad_align.nBlockAlign = 4;
  WAVEFORMATEX no_rate = float_stereo;
  no_rate.nSamplesPerSec = 0;
  ADPCMWAVEFORMAT adpcm = StandardAdpcm();
  ADPCMWAVEFORMAT odd_coefficients = StandardAdpcm();
  odd_coefficients.aCoef[3].iCoef2 = 65;
  ADPCMWAVEFORMAT odd_block = StandardAdpcm();
  odd_block.wSamplesPerBlock = 1011;
  WAVEFORMATEX wma = PlainWaveFormat(0x161, 2, 44'100, 16);
  // This type is valid with a zero block align and byte rate; the next record keeps the computed
  // values and is refused.
  wma.nBlockAlign = 0;
  wma.nAvgBytesPerSec = 0;
  WAVEFORMATEX wma_aligned = PlainWaveFormat(0x161, 2, 44'100, 16);
  // Zero bits also give a zero block align and byte rate, yet a tag without rules of its own is
  // accepted.
  const WAVEFORMATEX other_tag = PlainWaveFormat(0x55, 2, 44'100, 0);

  struct ValidityCase {
    const char* name;
    // The pointers refer to the leading member of the larger records, so the check can reach the
    // extra fields behind it. The records are locals of the test and outlive the loop.
    const WAVEFORMATEX* format;
    bool valid;
  };
  const ValidityCase cases[] = {
      {"float stereo", &float_stereo, true},
      {"float, 100 channels", &float_100.Format, true},
      {"mask with 3 bits for 2 channels", &wrong_mask.Format, false},
      {"zero mask", &zero_mask.Format, true},
      {"pcm 24 in 20 valid bits", &pcm_20.Format, true},
      {"valid bits above the container", &pcm_valid_above.Format, false},
      {"extensible with 21 extra bytes", &short_extra.Format, false},
      {"block align off", &bad_align, false},
      {"no sample rate", &no_rate, false},
      {"standard adpcm", &adpcm.wfx, true},
      {"adpcm, one coefficient off", &odd_coefficients.wfx, false},
      {"adpcm, samples per block off", &odd_block.wfx, false},
      {"xwma", &wma, true},
      {"xwma with a block align", &wma_aligned, false},
      {"unknown tag", &other_tag, true},
  };
  for (const ValidityCase& c : cases) {
    EXPECT_EQ(IsValidWaveFormat(*c.format), c.valid) << c.name;
  }
}

TEST(FxFormat, ValidateFormatTakesFloatOnlyAndRewritesTheRest) {
  CObslFXBiquadFilter filter;
  WAVEFORMATEXTENSIBLE float_100 = ExtensibleRecordOf(PlainWaveFormat(3, 100, 500, 32), 0, 32,
                                                      plat::audio::KSDATAFORMAT_SUBTYPE_IEEE_FLOAT);
  EXPECT_EQ(filter.ValidateFormat(&float_100.Format, true), S_OK);  // no clamp for float
  EXPECT_EQ(float_100.Format.nChannels, 100);
  EXPECT_EQ(float_100.Format.nSamplesPerSec, 500u);

  WAVEFORMATEX pcm = PlainWaveFormat(1, 2, 500, 16);
  // With the second argument false the format is refused and left alone. With true the result code
  // is the same, but the record is rewritten to a float format the filter can take, and its rate
  // of 500 rises to 1'000.
  EXPECT_EQ(filter.ValidateFormat(&pcm, false), XAPO_E_FORMAT_UNSUPPORTED);
  EXPECT_EQ(pcm.wFormatTag, 1);
  EXPECT_EQ(filter.ValidateFormat(&pcm, true), XAPO_E_FORMAT_UNSUPPORTED);
  EXPECT_EQ(pcm.wFormatTag, 3);
  EXPECT_EQ(pcm.nSamplesPerSec, 1'000u);
  EXPECT_EQ(pcm.wBitsPerSample, 32);

  WAVEFORMATEX broken = PlainWaveFormat(3, 2, 48'000, 32);
  // Stereo float at 48 kHz needs 384'000 bytes per second. An inconsistent record is an invalid
  // argument, not an unsupported format, even though its type is float.
  broken.nAvgBytesPerSec = 1;
  EXPECT_EQ(filter.ValidateFormat(&broken, true), E_INVALIDARG);
}

TEST(FxFormat, SupportQueries) {
  CObslFXBiquadFilter filter;
  const WAVEFORMATEX float_stereo = PlainWaveFormat(3, 2, 48'000, 32);
  const WAVEFORMATEX float_mono = PlainWaveFormat(3, 1, 48'000, 32);
  const WAVEFORMATEX pcm = PlainWaveFormat(1, 2, 48'000, 16);
  WAVEFORMATEX* suggestion = nullptr;

  EXPECT_EQ(filter.IsInputFormatSupported(&float_stereo, &float_stereo, &suggestion), S_OK);
  EXPECT_EQ(suggestion, nullptr);
  // A PCM request is refused outright, with no suggestion.
  EXPECT_EQ(filter.IsInputFormatSupported(&float_stereo, &pcm, &suggestion), E_INVALIDARG);
  EXPECT_EQ(suggestion, nullptr);
  // A float request with the wrong channel count gets the matching format suggested.
  EXPECT_EQ(filter.IsInputFormatSupported(&float_stereo, &float_mono, &suggestion),
            XAPO_E_FORMAT_UNSUPPORTED);
  ASSERT_NE(suggestion, nullptr);
  EXPECT_EQ(suggestion->wFormatTag, plat::audio::WAVE_FORMAT_EXTENSIBLE);
  EXPECT_EQ(suggestion->nChannels, 2);
  WAVEFORMATEXTENSIBLE ext;
  // Copied into a local of the full type so that the fields after the plain header can be read.
  std::memcpy(&ext, suggestion, sizeof(ext));
  EXPECT_EQ(ext.SubFormat, plat::audio::KSDATAFORMAT_SUBTYPE_IEEE_FLOAT);
  EXPECT_EQ(ext.dwChannelMask, 0x4u);  // the mask of the one-channel request it came from
  plat::audio::CoTaskMemFree(suggestion);
  // The suggestion is optional: a null pointer gives the same refusal and allocates nothing for
  // the caller to free.
  EXPECT_EQ(filter.IsInputFormatSupported(&float_stereo, &float_mono, nullptr),
            XAPO_E_FORMAT_UNSUPPORTED);
  {
    // Allocation fails while this object is in scope, so the missing suggestion changes the result
    // to out of memory.
    plat::audio::ScopedTaskMemoryFailure no_memory;
    EXPECT_EQ(filter.IsInputFormatSupported(&float_stereo, &float_mono, &suggestion),
              E_OUTOFMEMORY);
  }
  // The output query validates the given input first.
  EXPECT_EQ(filter.IsOutputFormatSupported(&pcm, &float_stereo, &suggestion), E_INVALIDARG);
  EXPECT_EQ(filter.IsOutputFormatSupported(&float_stereo, &float_stereo, nullptr), S_OK);
  EXPECT_EQ(filter.IsOutputFormatSupported(&float_mono, &float_stereo, &suggestion),
            XAPO_E_FORMAT_UNSUPPORTED);
  ASSERT_NE(suggestion, nullptr);
  // The suggestion follows the channel count of the first argument, here mono, and not that of the
  // refused request.
  EXPECT_EQ(suggestion->nChannels, 1);
  plat::audio::CoTaskMemFree(suggestion);
}

TEST(FxFormat, ExtensibleCopies) {
  const WAVEFORMATEX pcm = PlainWaveFormat(1, 6, 44'100, 16);
  WAVEFORMATEX* copy = CopyAsExtensible(pcm);
  ASSERT_NE(copy, nullptr);
  WAVEFORMATEXTENSIBLE ext;
  std::memcpy(&ext, copy, sizeof(ext));
  EXPECT_EQ(ext.Format.cbSize, 22);
  EXPECT_EQ(ext.Format.nAvgBytesPerSec, pcm.nAvgBytesPerSec);
  EXPECT_EQ(ext.Samples.wValidBitsPerSample, 16);
  EXPECT_EQ(ext.dwChannelMask, 0x3Fu);
  EXPECT_EQ(ext.SubFormat, plat::audio::KSDATAFORMAT_SUBTYPE_PCM);
  EXPECT_EQ(FormatSampleType(*copy), 1u);
  EXPECT_TRUE(IsValidWaveFormat(*copy));
  WAVEFORMATEX* again = CopyAsExtensible(*copy);
  // A record that is already extensible is copied byte for byte.
  EXPECT_EQ(std::memcmp(again, copy, sizeof(WAVEFORMATEXTENSIBLE)), 0);
  plat::audio::CoTaskMemFree(again);
  plat::audio::CoTaskMemFree(copy);
  // Indexed by channel count, with entry 0 as filler. From 1 to 8 channels the mask has one bit
  // per channel, for example 0x33 for four; nine channels get no default mask.
  const std::uint32_t masks[] = {0, 0x4, 0x3, 0xB, 0x33, 0x3B, 0x3F, 0x70F, 0x63F, 0};
  for (std::uint16_t channels = 1; channels <= 9; ++channels) {
    EXPECT_EQ(DefaultChannelMask(PlainWaveFormat(3, channels, 48'000, 32)), masks[channels]);
  }
}

}  // namespace
}  // namespace obsl
