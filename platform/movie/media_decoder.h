// A movie file opened with libavformat and decoded with libavcodec: pictures converted by
// libswscale into bottom-up RGB24 rows (bytes B, G, R) of a 4-byte-aligned pitch, sound
// converted by libswresample into interleaved 48 kHz float. Times are in 100 ns units from
// the start of the movie. Not thread-safe: one streaming thread drives it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat::movie {

// Bytes per RGB24 row: width × 3 rounded up to a multiple of 4.
constexpr std::int32_t Rgb24Pitch(std::int32_t width) { return (width * 3 + 3) & ~3; }

// The largest picture side the layer decodes, and the largest picture (that of a 3840 x 2160
// movie): larger streams are refused at open, so that a damaged size cannot make the decoder
// and the pictures held ahead take memory without bound.
inline constexpr std::int32_t kMaxPictureSide = 16'384;
inline constexpr std::int64_t kMaxPicturePixels = 3840 * 2160;
inline constexpr std::int32_t kMovieAudioRate = 48'000;

struct DecodedPicture {
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::vector<std::uint8_t> rows;  // height × pitch bytes, the bottom row first
};

struct DecodedSound {
  std::int64_t start = 0;
  std::vector<float> samples;  // interleaved, channels × frames
};

enum class DecodeStep { kMore, kEnd, kError };

struct MediaDecoderState;

class MediaDecoder {
 public:
  MediaDecoder();
  ~MediaDecoder();
  MediaDecoder(const MediaDecoder&) = delete;
  MediaDecoder& operator=(const MediaDecoder&) = delete;

  // Opens a native path; false when it is no movie the layer can decode (nothing stays open).
  bool Open(const std::string& path);
  bool HasVideo() const;
  bool HasAudio() const;
  std::int32_t Width() const;
  std::int32_t Height() const;
  std::int32_t Channels() const;
  std::int64_t Duration() const;       // 0 when unknown
  std::int64_t FrameDuration() const;  // average, 100 ns

  // Reads and decodes one packet of the file; the pictures and sound it yields are appended.
  // kEnd at the end of the file (the decoders drained), kError when the file cannot be read
  // on. A packet the decoder refuses is skipped.
  DecodeStep Step(std::vector<DecodedPicture>& pictures, std::vector<DecodedSound>& sounds);
  // Goes to `position`: the next picture and sound given are the first at or after it.
  bool Seek(std::int64_t position);

 private:
  std::unique_ptr<MediaDecoderState> state_;
};

}  // namespace plat::movie
