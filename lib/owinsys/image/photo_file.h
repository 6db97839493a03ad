// Photo files as the interface shows them: a 24-bit BMP (read by DibBitmap) or a 24-bit
// (three-component) JPEG (decoded by libjpeg), as rows of blue, green, red bytes, top row
// first. Other kinds, other depths, an empty picture and absurd sizes are refused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int32_t kPhotoMaxSide = 16384;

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
  kSize,        // no pixels, or a side above kPhotoMaxSide
};

// Reads the file at a path the file layer opens; on any refusal `out` is left empty.
PhotoError LoadPhotoFile(const std::string& path, PhotoPixels& out);
