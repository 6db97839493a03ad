// DibBitmap: a device-independent bitmap in system memory in the Windows DIB layout (a
// 40-byte information header with an optional colour table, and bottom-up pixel rows).
// Loads and saves BMP files, reads and writes pixels, copies, crops, converts depths,
// halves and resizes with its own resampling rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "lib/owinsys/image/pixel_target.h"
#include "lib/owinsys/types/geometry.h"

namespace dib {

inline constexpr uint32_t kInfoHeaderSize = 40;
inline constexpr uint32_t kFileHeaderSize = 14;
inline constexpr uint16_t kBmpType = 0x4D42;  // "BM"

// Row stride in bytes for a width and depth, computed in 64 bits so that no width wraps it.
uint64_t Stride(int32_t width, int32_t bits);
// Header block size (information header and colour table) for a depth.
uint32_t HeaderBlockSize(int32_t bits);
// Four channels packed as channel 0 in bits 0-7 up to channel 3 in bits 24-31.
uint32_t PackColor(const uint8_t channels[4]);
void UnpackColor(uint32_t value, uint8_t channels[4]);
// Byte-wise (a + b + c + d) >> 2 of four 4-byte pixels.
uint32_t Average4(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
// Length of a two-component vector.
double VectorLength(double x, double y);
// Square root of the squared differences of the first three channels plus the fourth's
// times weight.
double ColorDistance(const uint8_t a[4], const uint8_t b[4], double weight);
// A rectangle with every coordinate multiplied by factor (truncated).
CRect ScaleRect(const CRect& r, double factor);
// A rectangle with every coordinate divided by divisor (truncated); unchanged for 0.
CRect DivideRect(const CRect& r, int32_t divisor);

}  // namespace dib

class DibBitmap {
 public:
  DibBitmap() = default;
  DibBitmap(const DibBitmap& other) { CopyFrom(other); }
  DibBitmap& operator=(const DibBitmap&) = delete;
  virtual ~DibBitmap() = default;

  // Reads a BMP file; the header is validated before use (information header size 40,
  // positive width and height, a supported uncompressed depth, a colour table of at most
  // 256 entries, a pixel block of at most 1 GiB that the file holds whole). Any failure
  // leaves the image empty.
  virtual bool LoadBmp(const std::string& path);
  // Writes a BMP file through a temporary name; false when empty or a write fails.
  virtual bool SaveBmp(const std::string& path) const;
  // A zeroed image of the size and depth (depths 1, 4, 8, 16, 24, 32).
  virtual bool Create(int32_t width, int32_t height, int32_t bits);
  // A copy of another image's header block and pixels; false when the other is empty.
  virtual bool CopyFrom(const DibBitmap& other);
  virtual void Free();
  // Number of pixels equal to an index; -1 for depths above 8.
  virtual int32_t CountIndex(uint8_t value) const;

  // Whether the first 14 bytes of a file read and start with "BM".
  static bool IsBmpFile(const std::string& path);

  bool HasImage() const { return header_ != nullptr; }
  int32_t Width() const;
  int32_t Height() const;
  int32_t BitCount() const;
  uint32_t RowStride() const;
  uint32_t PaletteCount() const;
  // Colour-table entries of 4 bytes: blue, green, red, fourth byte.
  uint8_t* ColorTable() const;
  const uint8_t* Bits() const { return bits_.get(); }
  uint8_t* Bits() { return bits_.get(); }
  // The header block (information header, then the colour table) as Windows code reaches it,
  // and its size in bytes.
  uint8_t* HeaderBlock() { return header_.get(); }
  uint32_t HeaderBlockBytes() const { return headerBytes_; }

  // Drawing into a pixel target, each the whole image with its colour-table colours, the
  // nearest source pixel for each destination pixel, clipped to the target. Each refuses
  // (false) an empty image and a header that disagrees with the blocks it describes.
  // Stretched to the rectangle.
  bool Draw(PixelTarget& target, const CRect& rect) const;
  // At its own size with its top left at (x, y).
  bool DrawAt(PixelTarget& target, int32_t x, int32_t y) const;
  // From the rectangle's top left, max(1, min(size, 256) x rectangle size / 256) in each
  // direction.
  bool DrawScaled(PixelTarget& target, const CRect& rect) const;
  // At its own size, each colour-table entry drawn as the grey of its fourth byte.
  bool DrawAlphaGrey(PixelTarget& target, int32_t x, int32_t y) const;
  // From the rectangle's top left at the smaller of rectangle and image in each direction,
  // white where the entry's fourth byte is not 0, else black.
  bool DrawAlphaMask(PixelTarget& target, const CRect& rect) const;

  // Pixel (x, y), y from the top: 1 byte for depths 4 and 8, bits / 8 bytes otherwise.
  // False outside the image and for depth 1.
  bool PixelAt(int32_t x, int32_t y, uint8_t* value) const;
  bool SetPixelAt(int32_t x, int32_t y, const uint8_t* value);

  // Copies this 24- or 32-bit image into a 32-bit target at (x, y) from its top left.
  bool CopyInto(DibBitmap& target, int32_t x, int32_t y) const;
  // Writes each 32-bit pixel's alpha into all four bytes of the target's pixels.
  bool AlphaInto(DibBitmap& target, int32_t x, int32_t y) const;
  // Keeps the rectangle; its vertical coordinates count from the bottom row.
  bool Crop(const CRect& rect);
  // A 32-bit image becomes 24-bit; another depth argument changes nothing (true).
  bool ConvertTo24(int32_t bits);
  // To a larger depth: 4 to 8 keeps indices and table; 4 to 24 or 32 takes the table's
  // colours; 24 to 32 copies (fourth byte 0).
  bool ConvertUp(int32_t bits);
  // A new canvas of the same depth with the old top rows copied.
  bool ResizeCanvas(int32_t width, int32_t height);
  // Half the size, each pixel the average of a 2 x 2 block.
  bool Halve();
  bool Resize(int32_t width, int32_t height);

 private:
  struct FreeDeleter {
    void operator()(uint8_t* p) const;
  };
  using Block = std::unique_ptr<uint8_t[], FreeDeleter>;

  uint8_t* Pixel(int32_t x, int32_t y) const;
  uint8_t NearestIndex(const uint8_t color[4]) const;
  void ColorOf(int32_t x, int32_t y, uint8_t out[4]) const;
  bool ToWorking(DibBitmap& work) const;
  bool FromWorking(const DibBitmap& work, int32_t bits, const uint8_t* table, uint32_t tableCount);
  void ReplaceWith(DibBitmap& other);
  // Whether the header describes the blocks held: information header size 40, one plane,
  // positive size, an uncompressed supported depth, a colour table the header block holds
  // and exactly stride x height bytes of pixels.
  bool HeaderMatchesBlocks() const;
  // Colour of pixel (x, y) from the top as 0x00RRGGBB; `table` of `tableCount` entries
  // stands for the colour table of indexed depths.
  uint32_t DrawColourAt(int32_t x, int32_t y, const uint8_t* table, uint32_t tableCount) const;
  bool StretchInto(PixelTarget& target, int32_t x, int32_t y, int32_t width, int32_t height,
                   const uint8_t* table, uint32_t tableCount) const;

  Block header_;
  Block bits_;
  uint32_t headerBytes_ = 0;
  size_t bitsBytes_ = 0;
};
