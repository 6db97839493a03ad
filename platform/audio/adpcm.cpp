/*
 * Checks MS-ADPCM formats and expands blocks to 16-bit samples. Each block header carries the full
 * predictor state of its channels, so blocks decode independently of one another. DecodeAdpcmBlock
 * reads that state, writes the two header frames and then runs AdpcmStep on each 4-bit code.
 */
#include "platform/audio/adpcm.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace plat::audio {

namespace {

constexpr int kAdpcmAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                      768, 614, 512, 409, 307, 230, 230, 230};

// The largest adaptation factor is 768, so a delta up to 2796202 can be multiplied by any table
// entry without overflowing int.
constexpr int kAdpcmMaxDelta = std::numeric_limits<int>::max() / 768;

// Little-endian and signed: the bytes FF FF give -1.
std::int16_t ReadAdpcmI16(const std::uint8_t* p) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}

struct AdpcmChannelState {
  int coef1;
  int coef2;
  int delta;
  int sample1;
  int sample2;
};

// The code is signed for the sample but raw as the table index. With coef1 256, coef2 0, sample1
// 100 and delta 16, code 15 counts as -1 and gives 100 - 16 = 84; the new delta, 230 * 16 >> 8 =
// 14, is raised to 16.
std::int16_t AdpcmStep(AdpcmChannelState& s, int code) {
  const int signed_code = code >= 8 ? code - 16 : code;
  const int predicted = (s.sample1 * s.coef1 + s.sample2 * s.coef2) >> 8;
  const int value = std::clamp(predicted + signed_code * s.delta, -32768, 32767);
  s.sample2 = s.sample1;
  s.sample1 = value;
  // Corrupt data can make the step grow without end; the ceiling keeps the arithmetic in range.
  s.delta = std::clamp((kAdpcmAdaptation[code] * s.delta) >> 8, 16, kAdpcmMaxDelta);
  return static_cast<std::int16_t>(value);
}

}  // namespace

std::uint32_t AdpcmSamplesPerBlock(std::uint32_t block_align, std::uint32_t channels) {
  // Refuses a zero divisor and a block shorter than its header, where the unsigned subtraction
  // below would wrap.
  if (channels == 0 || block_align < 7 * channels) return 0;
  // The header takes 7 bytes a channel and holds 2 samples: 70 mono bytes give 63 * 8 / 4 + 2 =
  // 128.
  return (block_align - 7 * channels) * 8 / (4 * channels) + 2;
}

bool IsPlayableAdpcmFormat(const WAVEFORMATEX& format) {
  if (format.wFormatTag != WAVE_FORMAT_ADPCM) return false;
  if (format.nChannels < 1 || format.nChannels > 2) return false;
  // The extra size is checked before the copy below, which reads beyond the WAVEFORMATEX part.
  if (format.wBitsPerSample != 4 || format.cbSize != kAdpcmExtraSize) return false;
  ADPCMWAVEFORMAT adpcm;
  std::memcpy(&adpcm, &format, sizeof(adpcm));
  if (adpcm.wNumCoef != 7) return false;
  for (int i = 0; i < 7; ++i) {
    if (adpcm.aCoef[i].iCoef1 != kStandardAdpcmCoefficients[i].iCoef1 ||
        adpcm.aCoef[i].iCoef2 != kStandardAdpcmCoefficients[i].iCoef2) {
      return false;
    }
  }
  const std::uint32_t per_block = AdpcmSamplesPerBlock(format.nBlockAlign, format.nChannels);
  return adpcm.wSamplesPerBlock != 0 && adpcm.wSamplesPerBlock == per_block;
}

bool DecodeAdpcmBlock(const std::uint8_t* block, std::uint32_t block_align, std::uint32_t channels,
                      std::uint32_t samples_per_block, std::int16_t* out) {
  if (channels < 1 || channels > 2 || samples_per_block < 2 ||
      AdpcmSamplesPerBlock(block_align, channels) < samples_per_block) {
    return false;
  }
  // Header: predictor index per channel, then delta, then sample 1, then sample 2, each as
  // one 16-bit field per channel.
  AdpcmChannelState state[2];
  // All predictors are checked before any output, so a refused block leaves out untouched.
  for (std::uint32_t c = 0; c < channels; ++c) {
    const std::uint8_t predictor = block[c];
    if (predictor >= 7) return false;
    state[c].coef1 = kStandardAdpcmCoefficients[predictor].iCoef1;
    state[c].coef2 = kStandardAdpcmCoefficients[predictor].iCoef2;
    state[c].delta = ReadAdpcmI16(block + channels + 2 * c);
    state[c].sample1 = ReadAdpcmI16(block + 3 * channels + 2 * c);
    state[c].sample2 = ReadAdpcmI16(block + 5 * channels + 2 * c);
  }
  for (std::uint32_t c = 0; c < channels; ++c) {
    // sample2 is the older sample and therefore comes out first.
    out[c] = static_cast<std::int16_t>(state[c].sample2);
    out[channels + c] = static_cast<std::int16_t>(state[c].sample1);
  }
  // Codes follow two per byte, high nibble first, channels interleaved.
  const std::uint8_t* codes = block + 7 * channels;
  const std::uint32_t total = (samples_per_block - 2) * channels;
  for (std::uint32_t n = 0; n < total; ++n) {
    // In stereo the high nibble belongs to channel 0 and the low one to channel 1; in mono they
    // are successive samples.
    const std::uint8_t byte = codes[n / 2];
    const int code = (n % 2 == 0) ? (byte >> 4) : (byte & 0x0F);
    const std::uint32_t c = n % channels;
    out[2 * channels + n] = AdpcmStep(state[c], code);
  }
  return true;
}

}  // namespace plat::audio
