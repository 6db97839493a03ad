// A drawing surface of the tools: 32-bit pixels in the byte order blue, green, red, alpha,
// rows from the top, 4 x width bytes a row, and the few drawing operations the tools' pictures
// and dialogs use (block copies, the plain colour-on-colour stretch, one-pixel lines that
// invert what lies beneath, fills and frames). Every pixel rule is here, so what a dialog
// shows is computed and tested without a display; the windowing layer only presents it.
#pragma once

#include <cstdint>
#include <vector>

namespace plat::toolui {

// Right and bottom excluded.
struct Rect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  constexpr int32_t Width() const { return right - left; }
  constexpr int32_t Height() const { return bottom - top; }
  constexpr bool Contains(int32_t x, int32_t y) const {
    return x >= left && x < right && y >= top && y < bottom;
  }
};

// A colour as 0xAARRGGBB; stored in memory as blue, green, red, alpha.
using Colour = uint32_t;

class Surface {
 public:
  Surface() = default;
  Surface(int32_t width, int32_t height) { Create(width, height); }

  // Zero-filled pixels of the size; false (and an empty surface) for a size below 1 or one
  // whose rows would not fit in memory.
  bool Create(int32_t width, int32_t height);
  bool Empty() const { return width_ == 0; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t Stride() const { return width_ * 4; }
  Rect Bounds() const { return Rect{0, 0, width_, height_}; }

  uint8_t* Row(int32_t y) { return pixels_.data() + size_t(y) * size_t(Stride()); }
  const uint8_t* Row(int32_t y) const { return pixels_.data() + size_t(y) * size_t(Stride()); }
  // Null outside the surface.
  uint8_t* PixelAt(int32_t x, int32_t y);
  const uint8_t* PixelAt(int32_t x, int32_t y) const;
  std::vector<uint8_t>& Bytes() { return pixels_; }
  const std::vector<uint8_t>& Bytes() const { return pixels_; }

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::vector<uint8_t> pixels_;
};

// Cuts a block copy of w x h pixels from (xs, ys) of a source of sourceWidth x sourceHeight to
// (xd, yd) of a destination of destinationWidth x destinationHeight to both: origins below 0
// move both corners, then the size is cut at both far edges. False when nothing is left.
bool CutBlockToBoth(int32_t& xd, int32_t& yd, int32_t& w, int32_t& h, int32_t& xs, int32_t& ys,
                    int32_t destinationWidth, int32_t destinationHeight, int32_t sourceWidth,
                    int32_t sourceHeight);

// Copies w x h pixels from (xs, ys) of the source to (xd, yd) of the destination, all four
// bytes; the rectangle is cut to both surfaces.
void BitBlt(Surface& destination, int32_t xd, int32_t yd, int32_t w, int32_t h,
            const Surface& source, int32_t xs, int32_t ys);

// The stretch rule along one axis: destination step i of `destinationLength` takes source
// pixel sourceStart + i x sourceLength / destinationLength (integer division).
constexpr int64_t StretchSource(int64_t i, int64_t sourceStart, int64_t sourceLength,
                                int64_t destinationLength) {
  return sourceStart + i * sourceLength / destinationLength;
}

// The colour-on-colour stretch: destination pixel (xd + x, yd + y) of the dw x dh rectangle
// takes source pixel (xs + x * sw / dw, ys + y * sh / dh), integer division: rows and
// columns are dropped or repeated, never averaged. Destination pixels outside the
// destination, and those whose source pixel lies outside the source, are left alone.
void StretchBlt(Surface& destination, int32_t xd, int32_t yd, int32_t dw, int32_t dh,
                const Surface& source, int32_t xs, int32_t ys, int32_t sw, int32_t sh);

// One-pixel lines drawn with a white pen in XOR mode: blue, green and red of every pixel of
// the line inverted, alpha kept. A horizontal line covers x0..x1 - 1 of row y, a vertical
// one y0..y1 - 1 of column x; both are cut to the clip rectangle and the surface.
void XorHorizontalLine(Surface& surface, int32_t x0, int32_t x1, int32_t y, const Rect& clip);
void XorVerticalLine(Surface& surface, int32_t x, int32_t y0, int32_t y1, const Rect& clip);

// Sets every pixel of the rectangle (cut to the surface) to the colour.
void FillRect(Surface& surface, const Rect& rect, Colour colour);
// The one-pixel border of the rectangle in the colour (cut to the surface).
void FrameRect(Surface& surface, const Rect& rect, Colour colour);

}  // namespace plat::toolui
