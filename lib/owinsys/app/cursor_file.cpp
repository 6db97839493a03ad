// The application's reader of Windows cursor files.
#include "lib/owinsys/app/cursor_file.h"

#include "platform/little_endian.h"

namespace {

// Turns the bytes of a cursor file into a colour picture and a mask picture with a hot spot.
// ReadCursorFile checks the directory, then the bitmap header, then the room the pixels need, and
// each check makes the reads after it stay in bounds. Pixels are copied last, so the checks must
// keep their place ahead of the pointers they cover.
constexpr uint32_t kCursorDirSize = 6;
constexpr uint32_t kCursorEntrySize = 16;
constexpr uint16_t kCursorType = 2;
constexpr uint32_t kCursorInfoHeaderSize = 40;
constexpr uint16_t kCursorBitCount = 32;
constexpr int32_t kCursorMaxSide = 256;

}  // namespace

bool ReadCursorFile(std::span<const uint8_t> bytes, CursorImage* out) {
  if (out == nullptr || bytes.size() < kCursorDirSize + kCursorEntrySize) return false;
  const uint8_t* b = bytes.data();
  if (plat::LoadLe16(b) != 0 || plat::LoadLe16(b + 2) != kCursorType || plat::LoadLe16(b + 4) == 0)
    return false;
  // The first directory entry is the one read; further images are ignored.
  const uint8_t* entry = b + kCursorDirSize;
  const uint32_t hotX = plat::LoadLe16(entry + 4);
  const uint32_t hotY = plat::LoadLe16(entry + 6);
  // Size and offset are widened to 64 bits so that their sum cannot wrap and slip past the bounds
  // test.
  const uint64_t imageSize = plat::LoadLe32(entry + 8);
  const uint64_t imageOffset = plat::LoadLe32(entry + 12);
  if (imageOffset + imageSize > bytes.size() || imageSize < kCursorInfoHeaderSize) return false;
  const uint8_t* info = b + imageOffset;
  if (plat::LoadLe32(info) != kCursorInfoHeaderSize) return false;
  const auto width = static_cast<int32_t>(plat::LoadLe32(info + 4));
  // The bitmap's height counts the image and the mask.
  const auto doubledHeight = static_cast<int32_t>(plat::LoadLe32(info + 8));
  // One plane, 32 bits per pixel and compression 0, which means plain uncompressed rows.
  if (plat::LoadLe16(info + 12) != 1 || plat::LoadLe16(info + 14) != kCursorBitCount ||
      plat::LoadLe32(info + 16) != 0)
    return false;
  // A negative height, which marks a top-down bitmap, is refused here. The side limit also keeps
  // the size products below small.
  if (width <= 0 || width > kCursorMaxSide || doubledHeight <= 0 || doubledHeight % 2 != 0 ||
      doubledHeight / 2 > kCursorMaxSide)
    return false;
  const int32_t height = doubledHeight / 2;
  if (hotX >= uint32_t(width) || hotY >= uint32_t(height)) return false;
  const uint64_t colourRow = uint64_t(width) * 4;
  // Mask rows are padded to whole 32-bit words: a width of 48 takes 2 words, or 8 bytes. Colour
  // rows need no padding at 4 bytes a pixel.
  const uint64_t maskRow = ((uint64_t(width) + 31) / 32) * 4;
  // A 32 by 32 cursor needs 40 + (128 + 4) * 32 = 4264 bytes; a larger imageSize is accepted.
  const uint64_t needed = kCursorInfoHeaderSize + (colourRow + maskRow) * uint64_t(height);
  if (needed > imageSize) return false;
  const uint8_t* colourBits = info + kCursorInfoHeaderSize;
  const uint8_t* maskBits = colourBits + colourRow * uint64_t(height);
  CursorImage image;
  image.hotX = hotX;
  image.hotY = hotY;
  image.colour = {width, height, std::vector<uint32_t>(size_t(width) * size_t(height))};
  image.mask = {width, height, std::vector<uint32_t>(size_t(width) * size_t(height))};
  for (int32_t y = 0; y < height; ++y) {
    // Rows run bottom-up in the file.
    const uint64_t fileRow = uint64_t(height - 1 - y);
    for (int32_t x = 0; x < width; ++x) {
      const size_t at = size_t(y) * size_t(width) + size_t(x);
      image.colour.pixels[at] = plat::LoadLe32(colourBits + fileRow * colourRow + uint64_t(x) * 4);
      const uint8_t maskByte = maskBits[fileRow * maskRow + uint64_t(x) / 8];
      // The leftmost pixel is the highest bit of its byte: x = 10 reads byte 1, bit 5.
      image.mask.pixels[at] = (maskByte >> (7 - x % 8)) & 1 ? 0xFFFFFFFFu : 0u;
    }
  }
  *out = std::move(image);
  return true;
}
