// DibBitmap drawing: the whole image stretched into a rectangle of a pixel target, taking the
// nearest source pixel for every destination pixel, clipped to the target.
#include <algorithm>
#include <array>
#include <cstring>

#include "lib/owinsys/image/dib_bitmap.h"

namespace {

constexpr uint32_t kDibCompressionOffset = 16;
constexpr uint32_t kDibPlanesOffset = 12;

uint32_t DibRead32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool DibDrawableDepth(int32_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

constexpr uint32_t DibRgb(uint32_t red, uint32_t green, uint32_t blue) {
  return red << 16 | green << 8 | blue;
}

// A 5-bit channel widened to 8 bits with its top bits repeated below.
constexpr uint32_t DibWiden5(uint32_t v) { return v << 3 | v >> 2; }

// A temporary colour table of 256 entries built from the image's own table.
using DibTempTable = std::array<uint8_t, 256 * 4>;

}  // namespace

bool DibBitmap::HeaderMatchesBlocks() const {
  if (!header_ || !bits_ || headerBytes_ < dib::kInfoHeaderSize) return false;
  const uint8_t* h = header_.get();
  if (DibRead32(h) != dib::kInfoHeaderSize) return false;
  if ((h[kDibPlanesOffset] | h[kDibPlanesOffset + 1] << 8) != 1) return false;
  if (DibRead32(h + kDibCompressionOffset) != 0) return false;
  const int32_t width = Width();
  const int32_t height = Height();
  const int32_t bits = BitCount();
  if (width <= 0 || height <= 0 || !DibDrawableDepth(bits)) return false;
  if (dib::Stride(width, bits) * uint64_t(height) != bitsBytes_) return false;
  // The colour table an indexed image draws with, and the one a direct-colour image may
  // carry (the grey and mask tables read it), must lie inside the header block.
  const uint64_t entries = PaletteCount();
  if (bits <= 8 && entries > 256) return false;
  return dib::kInfoHeaderSize + entries * 4 <= headerBytes_;
}

uint32_t DibBitmap::DrawColourAt(int32_t x, int32_t y, const uint8_t* table,
                                 uint32_t tableCount) const {
  const uint8_t* row = bits_.get() + size_t(Height() - 1 - y) * RowStride();
  const auto ux = size_t(x);
  uint32_t index = 0;
  switch (BitCount()) {
    case 1:
      index = (row[ux / 8] >> (7 - ux % 8)) & 1u;
      break;
    case 4:
      index = ux % 2 == 0 ? row[ux / 2] >> 4 : row[ux / 2] & 0x0Fu;
      break;
    case 8:
      index = row[ux];
      break;
    case 16: {
      const uint32_t v = uint32_t(row[ux * 2]) | uint32_t(row[ux * 2 + 1]) << 8;
      return DibRgb(DibWiden5(v >> 10 & 31u), DibWiden5(v >> 5 & 31u), DibWiden5(v & 31u));
    }
    case 24:
      return DibRgb(row[ux * 3 + 2], row[ux * 3 + 1], row[ux * 3]);
    default:
      return DibRgb(row[ux * 4 + 2], row[ux * 4 + 1], row[ux * 4]);
  }
  // An index beyond the table draws black.
  if (table == nullptr || index >= tableCount) return 0;
  const uint8_t* entry = table + size_t(index) * 4;
  return DibRgb(entry[2], entry[1], entry[0]);
}

bool DibBitmap::StretchInto(PixelTarget& target, int32_t x, int32_t y, int32_t width,
                            int32_t height, const uint8_t* table, uint32_t tableCount) const {
  if (!HeaderMatchesBlocks()) return false;
  if (width <= 0 || height <= 0) return true;
  // Clip the destination to the target; positions inside it still map from the whole
  // rectangle, so a clipped draw shows the same pixels as the unclipped one.
  const int64_t left = std::max<int64_t>(x, 0);
  const int64_t top = std::max<int64_t>(y, 0);
  const int64_t right = std::min<int64_t>(int64_t(x) + width, target.Width());
  const int64_t bottom = std::min<int64_t>(int64_t(y) + height, target.Height());
  const int64_t sourceWidth = Width();
  const int64_t sourceHeight = Height();
  for (int64_t dy = top; dy < bottom; ++dy) {
    const auto sy = int32_t((dy - y) * sourceHeight / height);
    for (int64_t dx = left; dx < right; ++dx) {
      const auto sx = int32_t((dx - x) * sourceWidth / width);
      target.Set(int32_t(dx), int32_t(dy), DrawColourAt(sx, sy, table, tableCount));
    }
  }
  return true;
}

bool DibBitmap::Draw(PixelTarget& target, const CRect& rect) const {
  return StretchInto(target, rect.left, rect.top, rect.Width(), rect.Height(), ColorTable(),
                     PaletteCount());
}

bool DibBitmap::DrawAt(PixelTarget& target, int32_t x, int32_t y) const {
  return StretchInto(target, x, y, Width(), Height(), ColorTable(), PaletteCount());
}

bool DibBitmap::DrawScaled(PixelTarget& target, const CRect& rect) const {
  if (!HeaderMatchesBlocks()) return false;
  const auto scaled = [](int32_t size, int32_t extent) {
    return int32_t(std::max<int64_t>(1, int64_t(std::min(size, 256)) * extent / 256));
  };
  return StretchInto(target, rect.left, rect.top, scaled(Width(), rect.Width()),
                     scaled(Height(), rect.Height()), ColorTable(), PaletteCount());
}

bool DibBitmap::DrawAlphaGrey(PixelTarget& target, int32_t x, int32_t y) const {
  if (!HeaderMatchesBlocks()) return false;
  DibTempTable grey{};
  const uint8_t* table = ColorTable();
  const uint32_t entries = table != nullptr ? std::min<uint32_t>(PaletteCount(), 256) : 0;
  for (uint32_t k = 0; k < entries; ++k) {
    std::memset(&grey[k * 4], table[k * 4 + 3], 3);
  }
  return StretchInto(target, x, y, Width(), Height(), grey.data(), 256);
}

bool DibBitmap::DrawAlphaMask(PixelTarget& target, const CRect& rect) const {
  if (!HeaderMatchesBlocks()) return false;
  DibTempTable mask{};
  const uint8_t* table = ColorTable();
  const uint32_t entries = table != nullptr ? std::min<uint32_t>(PaletteCount(), 256) : 0;
  for (uint32_t k = 0; k < entries; ++k) {
    if (table[k * 4 + 3] != 0) std::memset(&mask[k * 4], 0xFF, 3);
  }
  return StretchInto(target, rect.left, rect.top, std::min(rect.Width(), Width()),
                     std::min(rect.Height(), Height()), mask.data(), 256);
}
