// PixelTarget: a 32-bit pixel buffer that bitmaps draw into in place of a device context,
// rows from the top, each pixel 0x00RRGGBB.
#pragma once

#include <cstdint>
#include <vector>

class PixelTarget {
 public:
  PixelTarget(int32_t width, int32_t height, uint32_t fill = 0)
      : width_(width > 0 ? width : 0),
        height_(height > 0 ? height : 0),
        pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill) {}

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  bool Contains(int32_t x, int32_t y) const {
    return x >= 0 && y >= 0 && x < width_ && y < height_;
  }
  // The pixel at (x, y); 0 outside the target.
  uint32_t At(int32_t x, int32_t y) const { return Contains(x, y) ? pixels_[Index(x, y)] : 0; }
  void Set(int32_t x, int32_t y, uint32_t colour) {
    if (Contains(x, y)) pixels_[Index(x, y)] = colour;
  }
  const std::vector<uint32_t>& Pixels() const { return pixels_; }

 private:
  size_t Index(int32_t x, int32_t y) const {
    return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
  }

  int32_t width_;
  int32_t height_;
  std::vector<uint32_t> pixels_;
};
