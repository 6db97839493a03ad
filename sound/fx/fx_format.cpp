/*
 * Decides whether a wave record is well formed and builds extensible copies for suggestions.
 * FormatSampleType reduces plain and extensible records to one type number, and IsValidWaveFormat
 * picks its rules by that number. The extensible fields lie beyond WAVEFORMATEX, so
 * IsValidWaveFormat checks cbSize before reading them, and other callers need a record that has
 * passed that check.
 */
#include "sound/fx/fx_format.h"

#include <bit>
#include <cstring>
#include <initializer_list>

#include "platform/audio/adpcm.h"
#include "platform/audio/default_matrix.h"
#include "platform/audio/task_memory.h"

namespace obsl {

namespace {

using plat::audio::ADPCMWAVEFORMAT;

bool IsExtensibleRecord(const WAVEFORMATEX& format) {
  return format.wFormatTag == plat::audio::WAVE_FORMAT_EXTENSIBLE;
}

WAVEFORMATEXTENSIBLE ReadExtensible(const WAVEFORMATEX& format) {
  WAVEFORMATEXTENSIBLE ext;
  std::memcpy(&ext, &format, sizeof(ext));
  return ext;
}

// A plain record has no such field and passes; a 0 in `allowed` admits extensible records that
// leave it unset.
bool HasValidBits(const WAVEFORMATEX& format, std::initializer_list<int> allowed) {
  if (!IsExtensibleRecord(format)) return true;
  const int valid = ReadExtensible(format).Samples.wValidBitsPerSample;
  for (int v : allowed) {
    if (v == valid) return true;
  }
  return false;
}

// For 48000 Hz stereo at 16 bits the frame is 2 * 16 / 8 = 4 bytes and the byte rate 192000; both
// fields have to agree exactly.
bool HasConsistentFrameSize(const WAVEFORMATEX& format) {
  const std::uint32_t align = format.nChannels * format.wBitsPerSample / 8u;
  return format.nBlockAlign == align && format.nAvgBytesPerSec == format.nSamplesPerSec * align;
}

}  // namespace

std::uint32_t FormatSampleType(const WAVEFORMATEX& format) {
  if (!IsExtensibleRecord(format)) return format.wFormatTag;
  const WAVEFORMATEXTENSIBLE ext = ReadExtensible(format);
  if (ext.SubFormat == plat::audio::KSDATAFORMAT_SUBTYPE_PCM) return 1;
  return ext.SubFormat.Data1 & 0xFFFFu;
}

bool IsValidWaveFormat(const WAVEFORMATEX& format) {
  // The extensible fields are read only once the record is known to carry them.
  if (IsExtensibleRecord(format) && format.cbSize < plat::audio::kExtensibleExtraSize) {
    return false;
  }
  const std::uint32_t type = FormatSampleType(format);
  // Type 0x165 may have zero channels or rate; every other type is refused here.
  if (type != 0x165 && (format.nChannels == 0 || format.nSamplesPerSec == 0)) return false;
  switch (type) {
    case plat::audio::WAVE_FORMAT_PCM: {
      const int bits = format.wBitsPerSample;
      if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
      if (!HasValidBits(format, {0, 8, 16, 20, 24, 32})) return false;
      // Valid bits may be fewer than the container's, as with 24 in 32, but 24 in 16 is refused.
      if (IsExtensibleRecord(format) &&
          ReadExtensible(format).Samples.wValidBitsPerSample > format.wBitsPerSample) {
        return false;
      }
      if (!HasConsistentFrameSize(format)) return false;
      break;
    }
    case plat::audio::WAVE_FORMAT_ADPCM:
      if (!plat::audio::IsPlayableAdpcmFormat(format)) return false;
      break;
    case plat::audio::WAVE_FORMAT_IEEE_FLOAT:
      if (format.wBitsPerSample != 32 || !HasValidBits(format, {0, 32})) return false;
      if (!HasConsistentFrameSize(format)) return false;
      break;
    case plat::audio::WAVE_FORMAT_WMAUDIO2:
    case plat::audio::WAVE_FORMAT_WMAUDIO3:
      if (format.wBitsPerSample != 16 || !HasValidBits(format, {16})) return false;
      if (format.nBlockAlign != 0 || format.nAvgBytesPerSec != 0) return false;
      break;
    default:
      break;
  }
  if (IsExtensibleRecord(format)) {
    const std::uint32_t mask = ReadExtensible(format).dwChannelMask;
    // A mask of 0 names no layout; 0x3F has six bits set and so needs six channels.
    if (mask != 0 && std::popcount(mask) != format.nChannels) return false;
  }
  return true;
}

std::uint32_t DefaultChannelMask(const WAVEFORMATEX& format) {
  return plat::audio::DefaultSpeakerMask(format.nChannels);
}

WAVEFORMATEX* CopyAsExtensible(const WAVEFORMATEX& format) {
  if (IsExtensibleRecord(format)) {
    // Counting cbSize keeps data that follows the standard extensible fields.
    const std::size_t size = sizeof(WAVEFORMATEX) + format.cbSize;
    void* copy = plat::audio::CoTaskMemAlloc(size);
    if (copy != nullptr) std::memcpy(copy, &format, size);
    return static_cast<WAVEFORMATEX*>(copy);
  }
  void* memory = plat::audio::CoTaskMemAlloc(sizeof(WAVEFORMATEXTENSIBLE));
  if (memory == nullptr) return nullptr;
  WAVEFORMATEXTENSIBLE ext{};
  // Sixteen bytes stop short of cbSize, which is set below; the extra bytes of a plain record are
  // not carried over.
  std::memcpy(&ext.Format, &format, 16);  // tag .. bits per sample
  ext.Format.wFormatTag = plat::audio::WAVE_FORMAT_EXTENSIBLE;
  ext.Format.cbSize = plat::audio::kExtensibleExtraSize;
  ext.Samples.wValidBitsPerSample = format.wBitsPerSample;
  ext.dwChannelMask = DefaultChannelMask(format);
  // Only the first field of the PCM id is replaced: a float tag of 3 yields the IEEE float
  // sub-format, and FormatSampleType returns the original tag again.
  ext.SubFormat = plat::audio::KSDATAFORMAT_SUBTYPE_PCM;
  ext.SubFormat.Data1 = format.wFormatTag;
  std::memcpy(memory, &ext, sizeof(ext));
  return static_cast<WAVEFORMATEX*>(memory);
}

}  // namespace obsl
