// The tools' drawing surface and its operations.
#include "platform/toolui/surface.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace plat::toolui {
namespace {

// The largest surface: as large as the largest picture the tools read.
constexpr int64_t kMaxSurfacePixels = int64_t(16384) * 16384;

// Shifts fix the byte order whatever the host's own: 0xFF102030 is stored as 30 20 10 FF.
void StorePixel(uint8_t* p, Colour colour) {
  p[0] = uint8_t(colour);
  p[1] = uint8_t(colour >> 8);
  p[2] = uint8_t(colour >> 16);
  p[3] = uint8_t(colour >> 24);
}

// Rectangles that do not meet give an empty result rather than a negative size: [0, 4) and [6, 9)
// give left 6 and right 4, which is raised to 6. Loops over the result then do nothing.
Rect Intersect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

}  // namespace

bool Surface::Create(int32_t width, int32_t height) {
  // The size is cleared first and set again only once the pixels exist, so each failure path
  // leaves an empty surface.
  width_ = height_ = 0;
  pixels_.clear();
  // The product is taken in 64 bits because two large int32_t sides would overflow before the
  // comparison. At the limit the buffer takes 1 GiB.
  if (width < 1 || height < 1 || int64_t(width) * height > kMaxSurfacePixels) return false;
  try {
    pixels_.assign(size_t(width) * size_t(height) * 4, 0);
  } catch (const std::bad_alloc&) {
    pixels_.clear();
    return false;
  }
  width_ = width;
  height_ = height;
  return true;
}

uint8_t* Surface::PixelAt(int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return nullptr;
  return Row(y) + size_t(x) * 4;
}

const uint8_t* Surface::PixelAt(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return nullptr;
  return Row(y) + size_t(x) * 4;
}

// Moving one origin up to 0 moves the other by the same amount, which keeps source and destination
// pixels paired. With xd = -3, xs = 0, w = 10 and a source 5 wide, the first step gives xd = 0, xs
// = 3, w = 7; the far edge of the source then leaves w = 2. The source steps can only raise xd and
// yd, so they never undo the destination steps.
bool CutBlockToBoth(int32_t& xd, int32_t& yd, int32_t& w, int32_t& h, int32_t& xs, int32_t& ys,
                    int32_t destinationWidth, int32_t destinationHeight, int32_t sourceWidth,
                    int32_t sourceHeight) {
  // The origins first, at the left and top of both; then the far edges of both.
  if (xd < 0) {
    w += xd;
    xs -= xd;
    xd = 0;
  }
  if (yd < 0) {
    h += yd;
    ys -= yd;
    yd = 0;
  }
  if (xs < 0) {
    w += xs;
    xd -= xs;
    xs = 0;
  }
  if (ys < 0) {
    h += ys;
    yd -= ys;
    ys = 0;
  }
  // An origin past a far edge makes its difference negative, so the size drops below 1 and the
  // result is false.
  w = std::min({w, destinationWidth - xd, sourceWidth - xs});
  h = std::min({h, destinationHeight - yd, sourceHeight - ys});
  return w > 0 && h > 0;
}

void BitBlt(Surface& destination, int32_t xd, int32_t yd, int32_t w, int32_t h,
            const Surface& source, int32_t xs, int32_t ys) {
  if (!CutBlockToBoth(xd, yd, w, h, xs, ys, destination.Width(), destination.Height(),
                      source.Width(), source.Height()))
    return;
  for (int32_t y = 0; y < h; ++y) {
    // memmove allows the two ranges of a row to overlap, as when a block is shifted sideways
    // within one surface.
    std::memmove(destination.Row(yd + y) + size_t(xd) * 4, source.Row(ys + y) + size_t(xs) * 4,
                 size_t(w) * 4);
  }
}

void StretchBlt(Surface& destination, int32_t xd, int32_t yd, int32_t dw, int32_t dh,
                const Surface& source, int32_t xs, int32_t ys, int32_t sw, int32_t sh) {
  // Besides rejecting empty blocks, this keeps dw and dh from being zero divisors in
  // StretchSource.
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  const Rect cut = Intersect(Rect{xd, yd, xd + dw, yd + dh}, destination.Bounds());
  for (int32_t y = cut.top; y < cut.bottom; ++y) {
    // The step counts from the uncut yd, so cutting at the surface edge does not shift the
    // picture. With yd = -1, ys = 0, sh = 2 and dh = 4, row 0 is step 1 and takes source row 0,
    // while row 1 is step 2 and takes source row 1.
    const int64_t sy = StretchSource(y - yd, ys, sh, dh);
    if (sy < 0 || sy >= source.Height()) continue;
    const uint8_t* from = source.Row(int32_t(sy));
    uint8_t* to = destination.Row(y);
    for (int32_t x = cut.left; x < cut.right; ++x) {
      const int64_t sx = StretchSource(x - xd, xs, sw, dw);
      if (sx < 0 || sx >= source.Width()) continue;
      std::memcpy(to + size_t(x) * 4, from + size_t(sx) * 4, 4);
    }
  }
}

// Treats the line as a rectangle one pixel high, so clipping is two intersections. Drawing the
// same line again with the same clip restores the pixels. Ends given in reverse, x1 below x0, draw
// nothing.
void XorHorizontalLine(Surface& surface, int32_t x0, int32_t x1, int32_t y, const Rect& clip) {
  const Rect cut = Intersect(Intersect(Rect{x0, y, x1, y + 1}, clip), surface.Bounds());
  // Must come before Row(y), which does no range check: an empty cut can mean that y lies outside
  // the surface.
  if (cut.Width() <= 0 || cut.Height() <= 0) return;
  uint8_t* p = surface.Row(y) + size_t(cut.left) * 4;
  for (int32_t x = cut.left; x < cut.right; ++x, p += 4) {
    p[0] ^= 0xFF;
    p[1] ^= 0xFF;
    p[2] ^= 0xFF;
  }
}

void XorVerticalLine(Surface& surface, int32_t x, int32_t y0, int32_t y1, const Rect& clip) {
  const Rect cut = Intersect(Intersect(Rect{x, y0, x + 1, y1}, clip), surface.Bounds());
  if (cut.Width() <= 0 || cut.Height() <= 0) return;
  for (int32_t y = cut.top; y < cut.bottom; ++y) {
    uint8_t* p = surface.Row(y) + size_t(x) * 4;
    p[0] ^= 0xFF;
    p[1] ^= 0xFF;
    p[2] ^= 0xFF;
  }
}

void FillRect(Surface& surface, const Rect& rect, Colour colour) {
  const Rect cut = Intersect(rect, surface.Bounds());
  for (int32_t y = cut.top; y < cut.bottom; ++y) {
    uint8_t* p = surface.Row(y) + size_t(cut.left) * 4;
    for (int32_t x = cut.left; x < cut.right; ++x, p += 4) StorePixel(p, colour);
  }
}

void FrameRect(Surface& surface, const Rect& rect, Colour colour) {
  // Without this test an empty rectangle would still paint: with left = right = 5, the left edge
  // below would fill column 5.
  if (rect.Width() <= 0 || rect.Height() <= 0) return;
  // Each edge is cut on its own, so a frame partly off the surface loses those edges instead of
  // gaining a border at the surface's rim. Corners are written twice, which does not matter for a
  // plain store.
  FillRect(surface, Rect{rect.left, rect.top, rect.right, rect.top + 1}, colour);
  FillRect(surface, Rect{rect.left, rect.bottom - 1, rect.right, rect.bottom}, colour);
  FillRect(surface, Rect{rect.left, rect.top, rect.left + 1, rect.bottom}, colour);
  FillRect(surface, Rect{rect.right - 1, rect.top, rect.right, rect.bottom}, colour);
}

}  // namespace plat::toolui
