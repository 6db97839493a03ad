// The tools' pictures: CDIB, a device-independent picture (a 40-byte BMP information header
// with its colour table, and pixel rows in memory, bottom-up or top-down) at 1, 4, 8, 16, 24 or
// 32 bits a pixel; CSprite and CPhasedSprite, pictures with a transparent colour and with a
// grid of cells; CDIBPal, the palette of a picture's colour table; BMP files; and the
// pixel-copy family between depths. The portrait editor holds every picture at 32 bits in the
// byte order blue, green, red, alpha.
//
// A picture lends itself as a drawing surface (platform/toolui) between GetSurface and
// ReleaseSurface; what is drawn there reaches its rows through TakeBackFromSurface.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/file.h"
#include "platform/toolui/surface.h"

namespace h07tool {

using plat::toolui::Rect;
using plat::toolui::Surface;

struct BitmapInfoHeader {
  uint32_t size = 40;
  int32_t width = 0;
  int32_t height = 0;  // held positive; the row order is the picture's own flag
  uint16_t planes = 1;
  uint16_t bitCount = 0;
  uint32_t compression = 0;
  uint32_t sizeImage = 0;
  int32_t xPelsPerMeter = 0;
  int32_t yPelsPerMeter = 0;
  uint32_t clrUsed = 0;
  uint32_t clrImportant = 0;
};
inline constexpr uint32_t kInfoHeaderBytes = 40;
inline constexpr uint32_t kFileHeaderBytes = 14;

struct RgbQuad {
  uint8_t blue = 0, green = 0, red = 0, reserved = 0;
};

// Entries of a colour table for a header: 2 to the bit count, or the used-colour count when it
// is non-zero and smaller; none above 256.
uint32_t ColourTableLength(const BitmapInfoHeader& header);
// Bytes a row: bit count x width rounded up to whole bytes, then to a multiple of 4.
int64_t DibStride(int64_t width, int32_t bitCount);

enum class RowOrder { BottomUp, TopDown };

class CDIB;
// The run-time class of a picture class: its name and how to make one.
struct DibClass {
  const char* name;
  std::unique_ptr<CDIB> (*create)();
  const DibClass* base;
};
// A new object of the class of the name ("CDIB", "CSprite", "CPhasedSprite"); null for another.
std::unique_ptr<CDIB> CreateDibObject(std::string_view className);
bool IsKindOf(const CDIB& picture, const DibClass& cls);

// The archive a picture serialises through: a file, and whether it is loaded or stored.
struct DibArchive {
  plat::fs::FileHandle file = plat::fs::INVALID_HANDLE_VALUE;
  bool storing = false;
};

// The folder of the tools' picture resources: <program folder>/TOOLS_RES, or the folder
// SetToolResourceFolder names (tests; empty restores the default).
std::string ToolResourceFolder();
void SetToolResourceFolder(const std::string& folder);

class CDIB {
 public:
  static const DibClass kClass;

  CDIB() = default;
  virtual ~CDIB();
  CDIB(const CDIB&) = delete;
  CDIB& operator=(const CDIB&) = delete;
  // Moves take the rows along (the moved-from picture is left empty).
  CDIB(CDIB&& other) noexcept { TakeStateFrom(other); }
  CDIB& operator=(CDIB&& other) noexcept {
    if (this != &other) TakeStateFrom(other);
    return *this;
  }

  virtual const DibClass& GetRuntimeClass() const { return kClass; }
  // Loading: Read from the archive's file; storing: Write to it.
  virtual bool Serialize(DibArchive& archive);
  // Called after every creation, copy, load and take-back.
  virtual void OnPixelsReplaced() {}
  // Makes this picture an independent copy of the other (of a phased sprite's current cell
  // only, unless this is a phased sprite too).
  virtual bool Copy(const CDIB& other);
  // The pixel (x, y), y counted from the top (of a phased sprite's current cell); null outside
  // the picture.
  virtual uint8_t* GetPixelAddress(int32_t x, int32_t y);
  const uint8_t* GetPixelAddress(int32_t x, int32_t y) const {
    return const_cast<CDIB*>(this)->GetPixelAddress(x, y);
  }
  // A picture resource by number or name: <resource folder>/<id>.bmp.
  virtual bool LoadResource(int32_t id);
  bool LoadResource(std::string_view name);
  // A BMP file; an empty path asks for one with the file-open dialog.
  virtual bool LoadFile(const std::string& path);
  // A BMP file from the current position of an open file. Refused (false, the picture as it
  // was): no "BM", an information header other than 40 bytes, a width or height outside
  // 1..16,384 or more than 64 M pixels, a bit count other than 1, 4, 8, 16, 24 or 32, more
  // than 256 colours, rows that start outside the file, or a file that ends before its
  // colour table. Rows the file lacks stay zero; bytes after the rows are not read. A negative
  // height is a picture stored top-down.
  virtual bool Read(plat::fs::FileHandle file);
  virtual bool Write(plat::fs::FileHandle file) const;
  // To a BMP file (written to a temporary and renamed); an empty path asks with the file-save
  // dialog. A failure is told in a message box.
  virtual bool SaveFile(const std::string& path) const;
  // The file header, the information header and the colour table; the rows, bottom row first.
  virtual void WriteHeader(std::vector<uint8_t>& out) const;
  virtual void WriteBits(std::vector<uint8_t>& out) const;
  // Draws the picture 1:1 with its top-left at (x, y) of the surface, at 32 bits (a colour
  // table's entries, 16-bit pixels as 5-5-5, alpha 255 below 32 bits).
  virtual void Draw(Surface& surface, int32_t x, int32_t y) const;
  // Draws the source rectangle into the destination rectangle with the plain stretch.
  virtual void DrawStretched(Surface& surface, const Rect& destination, const Rect& source) const;
  virtual int32_t GetWidth() const { return header_.width; }
  virtual int32_t GetHeight() const { return header_.height; }
  virtual Rect GetRect() const { return Rect{0, 0, GetWidth(), GetHeight()}; }
  // Copies w x h pixels from (xs, ys) of this picture to (xd, yd) of the destination; key -1
  // copies every pixel, another key skips the source pixels equal to it. The rectangle is cut
  // to both pictures. False when the pair of depths has no rule (nothing copied).
  virtual bool CopyBits(CDIB& destination, int32_t xd, int32_t yd, int32_t w, int32_t h, int32_t xs,
                        int32_t ys, int64_t key) const;
  virtual int64_t GetBitsSize() const { return int64_t(GetStride()) * header_.height; }
  // The surface's rows back into the picture's; then OnPixelsReplaced.
  virtual void TakeBackFromSurface();
  virtual int32_t GetCellIndex() const { return 32767; }
  virtual int32_t SetCell(int32_t) { return 32767; }
  virtual int32_t GetCellCount() const { return 0; }
  // Reads up to the picture's row bytes from the file; false when the read fails.
  virtual bool ReadBits(plat::fs::FileHandle file, int64_t bytes);
  virtual int32_t GetStride() const { return int32_t(DibStride(header_.width, header_.bitCount)); }

  // A new picture: a 40-byte header (planes 1, the bit count, no compression), room for a
  // colour table of 2 to the bit count entries at 8 bits or less, and the given rows (not
  // owned) or stride x height owned bytes, zero-filled. False for a size or depth the tools do
  // not hold (the picture unchanged).
  bool Create(int32_t width, int32_t height, RowOrder order, uint8_t* rows, int32_t bitCount);
  // A picture of the header and colour table (its height taken positive, its row order from
  // the order given); the rows adopted, or copied into owned ones.
  bool CreateFromHeader(const BitmapInfoHeader& header, const std::vector<RgbQuad>& table,
                        RowOrder order, uint8_t* rows, bool copy);
  // Sets every pixel: at 32 bits colour 0xAABBGGRR as blue, green, red, alpha; at 24 bits blue,
  // green, red; at 16 bits 5-5-5; at 4 bits (colour & 15) x 17 in every byte; at 1 and 8 bits
  // the low byte.
  void Fill(uint32_t colour);
  // A 32-bit picture whose every byte is zero.
  bool IsBlank() const;

  // The drawing surface of a 32-bit picture, made on the first call with the current rows;
  // null for another depth.
  Surface* GetSurface();
  void ReleaseSurface() { surface_.reset(); }

  bool Empty() const { return bits_ == nullptr; }
  const BitmapInfoHeader& Header() const { return header_; }
  const std::vector<RgbQuad>& ColourTable() const { return colours_; }
  std::vector<RgbQuad>& ColourTable() { return colours_; }
  int32_t BitCount() const { return header_.bitCount; }
  bool TopDown() const { return topDown_; }
  uint8_t* Bits() { return bits_; }
  const uint8_t* Bits() const { return bits_; }
  // The memory row of picture row y (counted from the top); y must lie inside the picture.
  uint8_t* RowAddress(int32_t y) {
    return bits_ + int64_t(topDown_ ? y : header_.height - 1 - y) * GetStride();
  }
  const uint8_t* RowAddress(int32_t y) const { return const_cast<CDIB*>(this)->RowAddress(y); }

 protected:
  // Where the picture's (0, 0) lies in its rows: a phased sprite's current cell.
  virtual void CellOrigin(int32_t* x, int32_t* y) const { *x = *y = 0; }
  // The pixel (x, y) of the whole picture, whatever the class's cells; null outside it.
  uint8_t* PictureAddress(int32_t x, int32_t y);
  const uint8_t* PictureAddress(int32_t x, int32_t y) const {
    return const_cast<CDIB*>(this)->PictureAddress(x, y);
  }

 private:
  // Takes the other's header, table, rows and order (the other is left empty).
  void TakeStateFrom(CDIB& other) noexcept;

  BitmapInfoHeader header_;
  std::vector<RgbQuad> colours_;
  uint8_t* bits_ = nullptr;
  std::vector<uint8_t> ownedBits_;
  bool topDown_ = false;
  std::unique_ptr<Surface> surface_;
};

// Draws the picture 1:1 at (0, 0) of the display bitmap, making one of the picture's size when
// it is empty.
void ToDisplayBitmap(Surface& bitmap, const CDIB& picture);

class CSprite : public CDIB {
 public:
  static const DibClass kClass;
  static constexpr int64_t kUnchosen = 2147483647;

  const DibClass& GetRuntimeClass() const override { return kClass; }
  bool Serialize(DibArchive& archive) override;
  // Chooses the top-left pixel's value as the transparent colour when none is chosen yet.
  void OnPixelsReplaced() override;
  bool Copy(const CDIB& other) override;
  // Outside GetRect false; true when hit-testing by colour is off or the transparent colour is
  // -1; else true unless the pixel's value is the transparent colour.
  virtual bool HitTest(int32_t x, int32_t y) const;
  // Key -1 takes the transparent colour as the key.
  bool CopyBitsKeyed(CDIB& destination, int32_t xd, int32_t yd, int32_t w, int32_t h, int32_t xs,
                     int32_t ys, int64_t key) const;

  int64_t transparentColour = kUnchosen;
  int32_t hitTestByColour = 1;

 protected:
  // The value of the pixel as the transparent colour is compared: the index at 4 and 8 bits,
  // the 16-bit value, blue x 65536 + green x 256 + red at 24 bits; -1 at other depths.
  int64_t PixelValue(int32_t x, int32_t y) const;
};

class CPhasedSprite : public CSprite {
 public:
  static const DibClass kClass;

  const DibClass& GetRuntimeClass() const override { return kClass; }
  void OnPixelsReplaced() override;
  bool Copy(const CDIB& other) override;
  Rect GetRect() const override { return Rect{0, 0, cellWidth, cellHeight}; }
  int32_t GetWidth() const override { return cellWidth; }
  int32_t GetHeight() const override { return cellHeight; }
  int32_t GetCellIndex() const override { return currentRow * columns + currentColumn; }
  // -1 selects the next cell (after the last: cell 0); a cell whose row lies outside the grid
  // gives -1 and changes nothing; otherwise the cell n, returned.
  int32_t SetCell(int32_t n) override;
  int32_t GetCellCount() const override { return rows * columns; }

  // Sets the grid (rows and columns from 1) and recomputes the cell size.
  void SetGrid(int32_t rowCount, int32_t columnCount);

  int32_t rows = 1;
  int32_t columns = 1;
  int32_t currentRow = 0;
  int32_t currentColumn = 0;
  int32_t cellHeight = 0;
  int32_t cellWidth = 0;

 protected:
  void CellOrigin(int32_t* x, int32_t* y) const override {
    *x = cellWidth * currentColumn;
    *y = cellHeight * currentRow;
  }
};

// The palette of a picture's colour table.
class CDIBPal {
 public:
  static constexpr uint16_t kVersion = 0x300;
  static constexpr uint8_t kNoCollapse = 4;  // the flag of entries 10..246
  struct Entry {
    uint8_t red = 0, green = 0, blue = 0, flags = 0;
  };

  // From a picture's colour table; false for a picture without one.
  bool Create(const CDIB& picture);
  // Version word 0x300, a non-zero 16-bit count and the entries (red, green, blue, flags);
  // anything else fails and keeps the palette.
  bool Read(plat::fs::FileHandle file);
  bool Write(plat::fs::FileHandle file) const;
  int32_t GetNumColours() const { return int32_t(entries_.size()); }
  const std::vector<Entry>& Entries() const { return entries_; }
  // The cache of entries, filled when made from a colour table and when read with exactly
  // 256 entries.
  const std::vector<Entry>& Cache() const { return cache_; }

 private:
  std::vector<Entry> entries_;
  std::vector<Entry> cache_;
};

}  // namespace h07tool
