// MS-ADPCM: the format check of the records the layer plays and the block decoder (4-bit
// codes with the standard seven predictor pairs, one block header per channel).
#pragma once

#include <cstdint>

#include "platform/audio/wave_format.h"

namespace plat::audio {

// Whether `format` is a playable MS-ADPCM record: tag 2, 1 or 2 channels, 4 bits, extra size
// 32, the standard coefficient pairs and a samples-per-block count that fits the block size.
bool IsPlayableAdpcmFormat(const WAVEFORMATEX& format);

// Samples per block that a block of `block_align` bytes holds for `channels` channels.
std::uint32_t AdpcmSamplesPerBlock(std::uint32_t block_align, std::uint32_t channels);

// Decodes one block of `block_align` bytes into samples_per_block interleaved frames; false
// when the block is too short or names a predictor outside the table.
bool DecodeAdpcmBlock(const std::uint8_t* block, std::uint32_t block_align, std::uint32_t channels,
                      std::uint32_t samples_per_block, std::int16_t* out);

}  // namespace plat::audio
