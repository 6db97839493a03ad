// Photo files as the interface shows them: a 24-bit BMP (read by DibBitmap) or a 24-bit
// (three-component) JPEG (decoded by libjpeg), as rows of blue, green, red bytes, top row
// first. Other kinds, other depths, an empty picture and absurd sizes are refused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int32_t kPhotoMaxSide = 16384;
// A camera's picture has at most some 50 million pixels; a header that claims more than this
// many (192 MiB of rows) is a damaged file, whose rows would take memory for nothing.
inline constexpr int64_t kPhotoMaxPixels = int64_t{8192} * 8192;

struct PhotoPixels {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> bgr;  // width x height x 3, top row first
};

enum class PhotoError {
  kNone,
  kUnreadable,  // missing, or not a whole file of its kind
  kKind,        // neither BMP nor JPEG
  kDepth,       // not 24 bits per pixel
  kSize,        // no pixels, a side above kPhotoMaxSide or more than kPhotoMaxPixels
};

// Reads the file at a path the file layer opens; on any refusal `out` is left empty.
PhotoError LoadPhotoFile(const std::string& path, PhotoPixels& out);
