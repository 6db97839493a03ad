// The largest pictures the tools read from files: a side of at most 16,384 pixels and at most
// 64 M pixels in all, so that no file can ask for more memory than a picture of that size.
#pragma once

#include <cstdint>

namespace h07tool {

inline constexpr int32_t kMaxPictureSide = 16384;
inline constexpr int64_t kMaxPicturePixels = int64_t(64) << 20;

constexpr bool PictureSizeAllowed(int64_t width, int64_t height) {
  return width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         width * height <= kMaxPicturePixels;
}

}  // namespace h07tool
