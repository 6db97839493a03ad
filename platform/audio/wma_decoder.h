// The decoder behind xWMA source voices: WMA v2 (format tag 0x161) and WMA Pro (0x162)
// packets decoded with libavcodec into interleaved float frames, one packet at a time.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/com_types.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace plat::audio {

// What the codec needs besides channels and rate: the codec-specific bytes that follow the
// format record (made up with the stream defaults when the record has none).
struct WmaSetup {
  static constexpr UINT32 kMaxExtraBytes = 18;

  WORD tag = 0;
  UINT32 bytes_per_second = 0;
  std::array<BYTE, kMaxExtraBytes> extra{};
  UINT32 extra_size = 0;

  bool operator==(const WmaSetup&) const = default;
};

class WmaDecoder {
 public:
  // Null when libavcodec cannot decode the stream so described.
  static std::unique_ptr<WmaDecoder> Open(const WmaSetup& setup, UINT32 channels,
                                          UINT32 sample_rate, UINT32 packet_bytes);
  ~WmaDecoder();
  WmaDecoder(const WmaDecoder&) = delete;
  WmaDecoder& operator=(const WmaDecoder&) = delete;

  // Forgets the overlap the last packet leaves, before decoding a packet that does not follow
  // it.
  void Reset();
  // Decodes one packet of `packet_bytes` bytes into exactly `frames` interleaved frames, the
  // count the packet table gives it: frames the codec does not give are silence, frames past
  // the count are dropped. False when the codec refuses the packet; `out` is then silence.
  bool DecodePacket(const BYTE* packet, UINT32 frames, float* out);

 private:
  WmaDecoder() = default;
  bool CopyFrame(UINT32 frames, float* out, UINT32* done);

  AVCodecContext* context_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* frame_ = nullptr;
  std::vector<std::uint8_t> padded_;  // the packet with the zero padding the codec reads past
  UINT32 channels_ = 0;
  UINT32 packet_bytes_ = 0;
};

}  // namespace plat::audio
