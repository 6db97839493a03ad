// Wave-format rules the sound library's effects negotiate with: validity by sample type, the
// sample type of a record, the default speaker layout, and the extensible copy handed to a
// caller as a suggestion.
#pragma once

#include <cstdint>

#include "platform/audio/wave_format.h"

namespace obsl {

using plat::audio::WAVEFORMATEX;
using plat::audio::WAVEFORMATEXTENSIBLE;

// The tag, or for an extensible record its sub-format: the PCM id counts as 1, any other id
// as the low 16 bits of its first field.
std::uint32_t FormatSampleType(const WAVEFORMATEX& format);

// Every rule of the format's sample type holds (PCM, MS-ADPCM, IEEE float, xWMA; others have
// none), channels and rate are nonzero, and an extensible record has its 22 extra bytes and
// a channel mask that is 0 or has one bit per channel. Reads 18 + extra-size bytes.
bool IsValidWaveFormat(const WAVEFORMATEX& format);

// The speaker layout of a format that names none: by channel count 0x4, 0x3, 0xB, 0x33,
// 0x3B, 0x3F, 0x70F, 0x63F for 1..8 channels, else 0.
std::uint32_t DefaultChannelMask(const WAVEFORMATEX& format);

// A task-memory copy as an extensible record (an extensible format is copied as it is); null
// when the memory cannot be had. The caller frees it with CoTaskMemFree.
WAVEFORMATEX* CopyAsExtensible(const WAVEFORMATEX& format);

}  // namespace obsl
