// DibBitmap: pixels, BMP files, conversions and resampling.
#include "lib/owinsys/image/dib_bitmap.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "lib/owinsys/file/file_object.h"
#include "platform/fs/atomic_write.h"

namespace {

// Largest pixel block a BMP may ask for: guards the size arithmetic of damaged headers.
constexpr uint64_t kMaxPixelBytes = uint64_t(1) << 30;

// Fields are put together byte by byte, low byte first, so neither the host's byte order nor the
// alignment of p matters. Bytes 0x34 0x12 give 0x1234.
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Get32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void Put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

bool SupportedDepth(int32_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Bytes a pixel value of PixelAt holds.
int ValueBytes(int32_t bits) { return bits <= 8 ? 1 : bits / 8; }

}  // namespace

namespace dib {

// Bytes in one stored row, padded to a multiple of 4 as BMP requires; 0 for a width or depth that
// is not positive. The 64-bit result lets callers multiply by the height and check the limit
// before narrowing.
uint64_t Stride(int32_t width, int32_t bits) {
  if (bits <= 0 || width <= 0) return 0;
  if (bits == 1 || bits == 4) {
    // Pixels per 32-bit word, rounded up to whole words: at 4 bits a word holds 8 pixels, so a
    // width of 9 takes 2 words, 8 bytes.
    uint64_t perWord = uint64_t(32 / bits);
    return (uint64_t(width) + perWord - 1) / perWord * 4;
  }
  // Rounds up to the next multiple of 4: 5 pixels at 24 bits are 15 bytes, stored as 16.
  return (uint64_t(width) * uint64_t(bits) / 8 + 3) & ~uint64_t(3);
}

// Indexed depths carry a table of 2^bits entries (1-bit images included, so that their
// two colours have room).
uint32_t HeaderBlockSize(int32_t bits) {
  // With the 40-byte header, 4 bits give 40 + 16 * 4 = 104 bytes and 8 bits give 1064; depths
  // above 8 get the header alone.
  return kInfoHeaderSize + (bits >= 1 && bits <= 8 ? (1u << bits) * 4 : 0);
}

uint32_t PackColor(const uint8_t c[4]) {
  return uint32_t(c[0]) | uint32_t(c[1]) << 8 | uint32_t(c[2]) << 16 | uint32_t(c[3]) << 24;
}

void UnpackColor(uint32_t v, uint8_t c[4]) {
  for (int i = 0; i < 4; ++i) c[i] = uint8_t(v >> (8 * i));
}

// Averages each byte lane on its own, so no carry passes between channels. The fraction is
// dropped: 1, 2, 2, 2 sum to 7 and give 1.
uint32_t Average4(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  uint32_t out = 0;
  for (int i = 0; i < 4; ++i) {
    uint32_t s = ((a >> (8 * i)) & 0xFF) + ((b >> (8 * i)) & 0xFF) + ((c >> (8 * i)) & 0xFF) +
                 ((d >> (8 * i)) & 0xFF);
    out |= (s >> 2) << (8 * i);
  }
  return out;
}

double VectorLength(double x, double y) { return std::sqrt(x * x + y * y); }

// Euclidean distance over four channels. The weight scales the squared difference of the fourth
// channel, so 0 leaves that channel out.
double ColorDistance(const uint8_t a[4], const uint8_t b[4], double weight) {
  double sum = 0;
  for (int i = 0; i < 3; ++i) sum += double(a[i] - b[i]) * double(a[i] - b[i]);
  sum += double(a[3] - b[3]) * double(a[3] - b[3]) * weight;
  return std::sqrt(sum);
}

CRect ScaleRect(const CRect& r, double factor) {
  return {int32_t(r.left * factor), int32_t(r.top * factor), int32_t(r.right * factor),
          int32_t(r.bottom * factor)};
}

CRect DivideRect(const CRect& r, int32_t divisor) {
  if (divisor == 0) return r;
  return {r.left / divisor, r.top / divisor, r.right / divisor, r.bottom / divisor};
}

}  // namespace dib

// Both blocks come from calloc or malloc, so they must be released with free, not delete.
void DibBitmap::FreeDeleter::operator()(uint8_t* p) const { std::free(p); }

// The header block holds the BMP info header in its file layout, and the size and depth are read
// from it on each call rather than cached. An empty image reports 0 for all three.
int32_t DibBitmap::Width() const { return header_ ? int32_t(Get32(header_.get() + 4)) : 0; }
int32_t DibBitmap::Height() const { return header_ ? int32_t(Get32(header_.get() + 8)) : 0; }
int32_t DibBitmap::BitCount() const { return header_ ? Get16(header_.get() + 14) : 0; }
// An image that exists holds at most kMaxPixelBytes, so its stride fits 32 bits.
uint32_t DibBitmap::RowStride() const { return uint32_t(dib::Stride(Width(), BitCount())); }

uint32_t DibBitmap::PaletteCount() const {
  if (!header_) return 0;
  // The colours-used field. Zero means a full table for indexed depths, so 8 bits give 256; a
  // non-zero count is returned as stored, without a check against the block's size.
  uint32_t used = Get32(header_.get() + 32);
  if (used != 0) return used;
  int32_t bits = BitCount();
  return bits >= 1 && bits <= 8 ? 1u << bits : 0;
}

// The table lies in the header block right after the info header. The pointer dies with that
// block, so do not keep it across Free, Create or ReplaceWith.
uint8_t* DibBitmap::ColorTable() const {
  return header_ && headerBytes_ > dib::kInfoHeaderSize ? header_.get() + dib::kInfoHeaderSize
                                                        : nullptr;
}

void DibBitmap::Free() {
  header_.reset();
  bits_.reset();
  headerBytes_ = 0;
  bitsBytes_ = 0;
}

// The old image is freed first, so a failed call leaves the object empty. On success the pixels
// and the colour table are all zero.
bool DibBitmap::Create(int32_t width, int32_t height, int32_t bits) {
  Free();
  if (width <= 0 || height <= 0 || !SupportedDepth(bits)) return false;
  // Multiplied in 64 bits so that a huge size is caught by the limit instead of wrapping to a
  // small allocation.
  uint64_t pixels = dib::Stride(width, bits) * uint64_t(height);
  if (pixels > kMaxPixelBytes) return false;
  uint32_t headerBytes = dib::HeaderBlockSize(bits);
  Block header(static_cast<uint8_t*>(std::calloc(1, headerBytes)));
  Block data(static_cast<uint8_t*>(std::calloc(1, size_t(pixels))));
  if (!header || !data) return false;
  Put32(header.get(), dib::kInfoHeaderSize);
  Put32(header.get() + 4, uint32_t(width));
  Put32(header.get() + 8, uint32_t(height));
  // The plane count, which BMP fixes at 1. Fields not set here stay 0, including colours used, so
  // PaletteCount reports a full table for indexed depths.
  Put16(header.get() + 12, 1);
  Put16(header.get() + 14, uint16_t(bits));
  // The members change only once both allocations have succeeded, so the header and pixel blocks
  // exist together or not at all.
  header_ = std::move(header);
  bits_ = std::move(data);
  headerBytes_ = headerBytes;
  bitsBytes_ = size_t(pixels);
  return true;
}

bool DibBitmap::CopyFrom(const DibBitmap& other) {
  // Without this test Create would free the pixels that are about to be copied.
  if (&other == this) return true;
  if (!other.header_) return false;
  if (!Create(other.Width(), other.Height(), other.BitCount())) return false;
  // The blocks can differ in length: a loaded image above 8 bits may carry a colour table, while
  // Create reserves none at those depths.
  std::memcpy(header_.get(), other.header_.get(), std::min(headerBytes_, other.headerBytes_));
  std::memcpy(bits_.get(), other.bits_.get(), size_t(RowStride()) * size_t(Height()));
  return true;
}

int32_t DibBitmap::CountIndex(uint8_t value) const {
  int32_t bits = BitCount();
  // Depths above 8 have no indices and give -1; a 1-bit or empty image gives 0.
  if (bits > 8 || bits < 4) return bits > 8 ? -1 : 0;
  int32_t count = 0;
  uint8_t v = 0;
  for (int32_t y = 0; y < Height(); ++y)
    for (int32_t x = 0; x < Width(); ++x)
      if (PixelAt(x, y, &v) && v == value) ++count;
  return count;
}

// Address of the byte where a pixel starts. Callers must have checked the coordinates and a depth
// of at least 4, as PixelAt and SetPixelAt do.
uint8_t* DibBitmap::Pixel(int32_t x, int32_t y) const {
  int32_t bits = BitCount();
  // Rows are stored bottom-up while y counts from the top: in an image 10 rows high, y = 0 is
  // stored row 9.
  uint8_t* row = bits_.get() + size_t(Height() - 1 - y) * RowStride();
  if (bits == 4) return row + x / 2;
  return row + size_t(x) * size_t(bits / 8);
}

// Reads the raw value: one byte holding an index for 4 and 8 bits, else bits / 8 bytes, so value
// needs room for up to 4. On false nothing is written to it; 1-bit images are refused.
bool DibBitmap::PixelAt(int32_t x, int32_t y, uint8_t* value) const {
  int32_t bits = BitCount();
  if (!header_ || value == nullptr || bits < 4 || x < 0 || y < 0 || x >= Width() || y >= Height())
    return false;
  const uint8_t* p = Pixel(x, y);
  // Two pixels share a byte, the left one in the high half: 0x5A holds 5, then 10.
  if (bits == 4)
    *value = (x % 2 == 0) ? uint8_t(*p >> 4) : uint8_t(*p & 0x0F);
  else
    std::memcpy(value, p, size_t(ValueBytes(bits)));
  return true;
}

bool DibBitmap::SetPixelAt(int32_t x, int32_t y, const uint8_t* value) {
  int32_t bits = BitCount();
  if (!header_ || value == nullptr || bits < 4 || x < 0 || y < 0 || x >= Width() || y >= Height())
    return false;
  uint8_t* p = Pixel(x, y);
  // The neighbour's half of the byte must survive: storing 3 at an odd x turns 0x5A into 0x53.
  if (bits == 4) {
    uint8_t v = *value & 0x0F;
    *p = (x % 2 == 0) ? uint8_t((*p & 0x0F) | v << 4) : uint8_t((*p & 0xF0) | v);
  } else {
    std::memcpy(p, value, size_t(ValueBytes(bits)));
  }
  return true;
}

// Needs the whole file header to be readable but tests only its type field, so a true result does
// not mean that LoadBmp will accept the file.
bool DibBitmap::IsBmpFile(const std::string& path) {
  CFileObject file;
  uint8_t head[dib::kFileHeaderSize];
  return file.Open(path, file_open_mode::kRead) &&
         file.Read(head, int32_t(sizeof head)) == int32_t(sizeof head) &&
         Get16(head) == dib::kBmpType;
}

// Drops the current image first and fills the members only at the end, so a failure at any step
// leaves the object empty.
bool DibBitmap::LoadBmp(const std::string& path) {
  Free();
  CFileObject file;
  if (!file.Open(path, file_open_mode::kRead)) return false;
  uint8_t fileHeader[dib::kFileHeaderSize];
  uint8_t info[dib::kInfoHeaderSize];
  if (file.Read(fileHeader, int32_t(sizeof fileHeader)) != int32_t(sizeof fileHeader) ||
      Get16(fileHeader) != dib::kBmpType)
    return false;
  // Only the plain info header is accepted; BMP variants with a longer or shorter header fail
  // here.
  if (file.Read(info, int32_t(sizeof info)) != int32_t(sizeof info) ||
      Get32(info) != dib::kInfoHeaderSize)
    return false;
  int32_t width = int32_t(Get32(info + 4));
  int32_t height = int32_t(Get32(info + 8));
  int32_t bits = Get16(info + 14);
  uint32_t compression = Get32(info + 16);
  uint32_t used = Get32(info + 32);
  uint32_t paletteCount = used != 0 ? used : (bits <= 8 ? 1u << bits : 0);
  // Bounds the table, which also keeps the size arithmetic below small. A 4-bit file may list at
  // most 16 colours; deeper images may carry up to 256 as an optional table.
  uint32_t maxPalette = bits <= 8 ? 1u << bits : 256;
  // A top-down BMP stores a negative height and is refused here, since the pixel access assumes
  // bottom-up rows. Compression 0 means uncompressed rows.
  if (width <= 0 || height <= 0 || !SupportedDepth(bits) || compression != 0 ||
      paletteCount > maxPalette)
    return false;
  uint64_t pixelBytes = dib::Stride(width, bits) * uint64_t(height);
  if (pixelBytes > kMaxPixelBytes) return false;
  // The pixel block must lie whole inside the file before any memory is taken for it.
  int64_t offset = Get32(fileHeader + 10);
  int64_t fileSize = file.GetSize();
  // The first test must come before the subtraction, whose negative result would turn into a huge
  // unsigned number.
  if (fileSize < offset || uint64_t(fileSize - offset) < pixelBytes) return false;
  uint32_t headerBytes = dib::kInfoHeaderSize + paletteCount * 4;
  // A short table still gets a full-sized block: an 8-bit file with 10 colours takes 1064 bytes,
  // not 80, and the entries past the tenth stay zero from calloc.
  if (bits <= 8) headerBytes = std::max(headerBytes, dib::HeaderBlockSize(bits));
  Block header(static_cast<uint8_t*>(std::calloc(1, headerBytes)));
  // Needs no clearing, because the read below fills it completely or the load fails.
  Block data(static_cast<uint8_t*>(std::malloc(size_t(pixelBytes))));
  if (!header || !data) return false;
  std::memcpy(header.get(), info, sizeof info);
  int32_t tableBytes = int32_t(paletteCount * 4);
  // The table follows the info header directly, so the file position is already right.
  if (tableBytes > 0 && file.Read(header.get() + dib::kInfoHeaderSize, tableBytes) != tableBytes)
    return false;
  // The pixels need not follow the table directly, hence the seek to the offset from the file
  // header. The limit of 2^30 bytes lets the count fit an int32_t.
  if (file.Seek(offset, kSeekBegin) != offset ||
      file.Read(data.get(), int32_t(pixelBytes)) != int32_t(pixelBytes))
    return false;
  header_ = std::move(header);
  bits_ = std::move(data);
  headerBytes_ = headerBytes;
  bitsBytes_ = size_t(pixelBytes);
  return true;
}

bool DibBitmap::SaveBmp(const std::string& path) const {
  if (!header_) return false;
  int32_t bits = BitCount();
  // Indexed depths are written with a table of full size; deeper images are written with the
  // header alone, even when a loaded one carries a table.
  uint32_t blockBytes =
      (bits == 4 || bits == 8) ? dib::HeaderBlockSize(bits) : dib::kInfoHeaderSize;
  if (bits == 1) blockBytes = dib::HeaderBlockSize(1);
  uint32_t imageBytes = RowStride() * uint32_t(Height());
  std::vector<uint8_t> block(blockBytes, 0);
  // The smaller size guards both blocks; whatever the image's own block lacks stays zero.
  std::memcpy(block.data(), header_.get(), std::min(blockBytes, headerBytes_));
  if (bits == 1 || bits == 4 || bits == 8) Put32(block.data() + 32, 0);  // full table written
  uint8_t fileHeader[dib::kFileHeaderSize] = {};
  Put16(fileHeader, dib::kBmpType);
  Put32(fileHeader + 2, imageBytes + blockBytes + dib::kFileHeaderSize);
  // Where the pixels start: for 8 bits 14 + 1064 = 1078.
  Put32(fileHeader + 10, blockBytes + dib::kFileHeaderSize);

  // One whole-file write: readers see the old file or the new one, never a part.
  std::vector<uint8_t> bytes;
  bytes.reserve(sizeof fileHeader + block.size() + imageBytes);
  bytes.insert(bytes.end(), fileHeader, fileHeader + sizeof fileHeader);
  bytes.insert(bytes.end(), block.begin(), block.end());
  bytes.insert(bytes.end(), bits_.get(), bits_.get() + imageBytes);
  // The atomic writer is given the platform path, so "host:" is expanded here, whereas LoadBmp
  // passes the game name to CFileObject.
  return plat::fs::WriteFileAtomic(ResolveGameFileName(path), bytes.data(), bytes.size()) ==
         plat::fs::SysError::Success;
}

// Takes over the other image's blocks without copying pixels and leaves it empty. The converting
// methods build their result in a local image and call this last, so a failure before that keeps
// the old image.
void DibBitmap::ReplaceWith(DibBitmap& other) {
  header_ = std::move(other.header_);
  bits_ = std::move(other.bits_);
  headerBytes_ = other.headerBytes_;
  bitsBytes_ = other.bitsBytes_;
  other.headerBytes_ = 0;
  other.bitsBytes_ = 0;
}

// Copies the image with its top-left corner at x, y of a 32-bit target. Parts outside the target
// are skipped, so x and y may be negative.
bool DibBitmap::CopyInto(DibBitmap& target, int32_t x, int32_t y) const {
  int32_t bits = BitCount();
  if ((bits != 24 && bits != 32) || target.BitCount() != 32) return false;
  uint8_t px[4];
  for (int32_t j = 0; j < Height(); ++j) {
    for (int32_t i = 0; i < Width(); ++i) {
      uint8_t out[4];
      // The target's pixel is read first so that a 24-bit source, which overwrites only three
      // bytes, leaves the target's fourth byte as it was.
      if (!PixelAt(i, j, px) || !target.PixelAt(x + i, y + j, out)) continue;
      std::memcpy(out, px, size_t(bits / 8));
      target.SetPixelAt(x + i, y + j, out);
    }
  }
  return true;
}

bool DibBitmap::AlphaInto(DibBitmap& target, int32_t x, int32_t y) const {
  if (BitCount() != 32 || target.BitCount() != 32) return false;
  uint8_t px[4];
  for (int32_t j = 0; j < Height(); ++j) {
    for (int32_t i = 0; i < Width(); ++i) {
      if (!PixelAt(i, j, px)) continue;
      // Spreads the fourth channel over all four bytes, giving a grey picture of the alpha.
      // SetPixelAt drops what falls outside the target.
      const uint8_t alpha[4] = {px[3], px[3], px[3], px[3]};
      target.SetPixelAt(x + i, y + j, alpha);
    }
  }
  return true;
}

// The rect's vertical axis counts up from the bottom row. With a height of 100, a bottom of 30 and
// 20 rows, the copy takes rows 70 to 89 counted from the top. Positions outside the source stay
// zero.
bool DibBitmap::Crop(const CRect& rect) {
  int32_t w = rect.Width();
  int32_t h = rect.Height();
  if (!header_ || w <= 0 || h <= 0 || Width() < w || Height() < h) return false;
  DibBitmap out;
  if (!out.Create(w, h, BitCount())) return false;
  if (ColorTable() && out.ColorTable())
    std::memcpy(out.ColorTable(), ColorTable(),
                std::min(headerBytes_, out.headerBytes_) - dib::kInfoHeaderSize);
  uint8_t px[4];
  for (int32_t i = 0; i < h; ++i)
    for (int32_t j = 0; j < w; ++j)
      if (PixelAt(rect.left + j, Height() - rect.bottom + i, px)) out.SetPixelAt(j, i, px);
  ReplaceWith(out);
  return true;
}

// Does work only for a request of 24, which needs a 32-bit image; other requests return true and
// change nothing.
bool DibBitmap::ConvertTo24(int32_t bits) {
  if (bits != 24) return true;
  if (BitCount() != 32) return false;
  DibBitmap out;
  if (!out.Create(Width(), Height(), 24)) return false;
  uint8_t px[4];
  for (int32_t y = 0; y < Height(); ++y)
    for (int32_t x = 0; x < Width(); ++x)
      if (PixelAt(x, y, px)) out.SetPixelAt(x, y, px);
  ReplaceWith(out);
  return true;
}

void DibBitmap::ColorOf(int32_t x, int32_t y, uint8_t out[4]) const {
  // Zeroed because PixelAt writes nothing when it refuses a position.
  uint8_t px[4] = {};
  PixelAt(x, y, px);
  int32_t bits = BitCount();
  if (bits <= 8) {
    const uint8_t* table = ColorTable();
    // The colour count comes from a header field, so the end of the entry is also checked against
    // the block: index 255 needs 40 + 256 * 4 = 1064 bytes. An index without an entry gives zeros.
    if (table != nullptr && px[0] < PaletteCount() && 40u + (px[0] + 1u) * 4 <= headerBytes_)
      std::memcpy(out, table + px[0] * 4, 4);
    else
      std::memset(out, 0, 4);
    return;
  }
  out[0] = px[0];
  out[1] = px[1];
  out[2] = px[2];
  out[3] = bits == 32 ? px[3] : 0;
}

bool DibBitmap::ConvertUp(int32_t bits) {
  int32_t from = BitCount();
  // Only a greater depth is accepted; an equal or smaller one fails with the image unchanged.
  if (!header_ || bits <= from || !SupportedDepth(bits)) return false;
  DibBitmap out;
  if (!out.Create(Width(), Height(), bits)) return false;
  uint8_t px[4];
  if (from == 4 && bits == 8) {
    // The 16 old entries keep their places, so the indices carry over unchanged; entries 16 to 255
    // stay zero.
    std::memcpy(out.ColorTable(), ColorTable(), 16 * 4);
    for (int32_t y = 0; y < Height(); ++y)
      for (int32_t x = 0; x < Width(); ++x)
        if (PixelAt(x, y, px)) out.SetPixelAt(x, y, px);
  } else if ((from == 4 && (bits == 24 || bits == 32)) || (from == 24 && bits == 32)) {
    for (int32_t y = 0; y < Height(); ++y)
      for (int32_t x = 0; x < Width(); ++x) {
        // Looks a 4-bit index up in this image's table, which ReplaceWith discards only after the
        // loop.
        ColorOf(x, y, px);
        if (from == 24) px[3] = 0;
        out.SetPixelAt(x, y, px);
      }
  }
  ReplaceWith(out);
  return true;
}

// Changes the canvas without scaling. The top-left corner stays in place, a smaller size cuts the
// right and bottom, and added rows at the bottom are zero.
bool DibBitmap::ResizeCanvas(int32_t width, int32_t height) {
  if (!header_) return false;
  DibBitmap out;
  if (!out.Create(width, height, BitCount())) return false;
  if (ColorTable() && out.ColorTable())
    std::memcpy(out.ColorTable(), ColorTable(),
                std::min(headerBytes_, out.headerBytes_) - dib::kInfoHeaderSize);
  // Rows are copied as bytes, so this also works for 1-bit images, which PixelAt refuses. The
  // smaller stride keeps both sides inside their rows.
  uint32_t rowBytes = std::min(RowStride(), out.RowStride());
  int32_t rows = std::min(Height(), height);
  for (int32_t r = 0; r < rows; ++r) {
    // r counts rows from the top in both images; each has its own height and stride in the
    // bottom-up layout.
    const uint8_t* src = bits_.get() + size_t(Height() - 1 - r) * RowStride();
    uint8_t* dst = out.bits_.get() + size_t(height - 1 - r) * out.RowStride();
    std::memcpy(dst, src, rowBytes);
  }
  ReplaceWith(out);
  return true;
}

uint8_t DibBitmap::NearestIndex(const uint8_t color[4]) const {
  const uint8_t* table = ColorTable();
  // Limits the header's count to the entries the block can hold. Without a table the count is 0
  // and the result is index 0.
  uint32_t count = std::min(PaletteCount(), (headerBytes_ - dib::kInfoHeaderSize) / 4);
  uint8_t best = 0;
  double bestDistance = 0;
  for (uint32_t k = 0; k < count && k < 256; ++k) {
    double d = dib::ColorDistance(color, table + k * 4, 1.0);
    // The strict comparison lets the lowest index win when two entries are equally near.
    if (k == 0 || d < bestDistance) {
      best = uint8_t(k);
      bestDistance = d;
    }
  }
  return best;
}

bool DibBitmap::Halve() {
  int32_t bits = BitCount();
  if (!header_ || bits == 1 || bits == 16) return false;
  // An odd last row or column is dropped: 5 by 5 becomes 2 by 2. A side of 1 becomes 0, Create
  // refuses it, and the image stays unchanged.
  int32_t w = Width() / 2;
  int32_t h = Height() / 2;
  DibBitmap out;
  if (!out.Create(w, h, bits)) return false;
  if (ColorTable() && out.ColorTable())
    std::memcpy(out.ColorTable(), ColorTable(),
                std::min(headerBytes_, out.headerBytes_) - dib::kInfoHeaderSize);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      uint8_t c[4][4];
      ColorOf(2 * x, 2 * y, c[0]);
      ColorOf(2 * x + 1, 2 * y, c[1]);
      ColorOf(2 * x, 2 * y + 1, c[2]);
      ColorOf(2 * x + 1, 2 * y + 1, c[3]);
      uint8_t avg[4];
      dib::UnpackColor(dib::Average4(dib::PackColor(c[0]), dib::PackColor(c[1]),
                                     dib::PackColor(c[2]), dib::PackColor(c[3])),
                       avg);
      if (bits <= 8) {
        // The average of four table colours need not be in the table, so the nearest entry is
        // taken. Averaging the indices themselves would give unrelated colours.
        uint8_t index = NearestIndex(avg);
        out.SetPixelAt(x, y, &index);
      } else {
        if (bits == 24) avg[3] = 0;
        out.SetPixelAt(x, y, avg);
      }
    }
  }
  ReplaceWith(out);
  return true;
}

// Expands the image to 32 bits, with indices looked up in the table, so that the resampling code
// handles a single format. The target must be another object, because Create frees it first.
bool DibBitmap::ToWorking(DibBitmap& work) const {
  if (!work.Create(Width(), Height(), 32)) return false;
  uint8_t c[4];
  for (int32_t y = 0; y < Height(); ++y)
    for (int32_t x = 0; x < Width(); ++x) {
      ColorOf(x, y, c);
      work.SetPixelAt(x, y, c);
    }
  return true;
}

// The way back from ToWorking: builds an image of the wanted depth and then replaces this one.
// tableCount counts 4-byte entries, not bytes.
bool DibBitmap::FromWorking(const DibBitmap& work, int32_t bits, const uint8_t* table,
                            uint32_t tableCount) {
  DibBitmap out;
  if (!out.Create(work.Width(), work.Height(), bits)) return false;
  // The table must be in place before the loop, because NearestIndex searches the new image's own
  // table.
  if (table != nullptr && out.ColorTable())
    std::memcpy(out.ColorTable(), table,
                std::min<size_t>(tableCount * 4, out.headerBytes_ - dib::kInfoHeaderSize));
  uint8_t c[4];
  for (int32_t y = 0; y < work.Height(); ++y)
    for (int32_t x = 0; x < work.Width(); ++x) {
      work.PixelAt(x, y, c);
      if (bits <= 8) {
        uint8_t index = out.NearestIndex(c);
        out.SetPixelAt(x, y, &index);
      } else {
        out.SetPixelAt(x, y, c);
      }
    }
  ReplaceWith(out);
  return true;
}

namespace {

// Enlarges a 32-bit image with inverse-distance weights of the four neighbours.
bool Enlarge(const DibBitmap& src, DibBitmap& dst, int32_t tw, int32_t th) {
  if (!dst.Create(tw, th, 32)) return false;
  int32_t sw = src.Width();
  int32_t sh = src.Height();
  for (int32_t i = 0; i < th; ++i) {
    // A target of one row or column samples the source's first.
    double fy = th > 1 ? double(sh - 1) * i / (th - 1) : 0.0;
    // First and last target rows land on the first and last source rows: from 3 rows to 5, row 1
    // falls at 0.5 and row 4 at 2.
    int32_t y0 = int32_t(fy);
    double dy = fy - y0;
    // On the last source row there is no next one, so the row is used twice.
    int32_t y1 = y0 + 1 < sh ? y0 + 1 : y0;
    for (int32_t j = 0; j < tw; ++j) {
      double fx = tw > 1 ? double(sw - 1) * j / (tw - 1) : 0.0;
      int32_t x0 = int32_t(fx);
      double dx = fx - x0;
      int32_t x1 = x0 + 1 < sw ? x0 + 1 : x0;
      const int32_t nx[4] = {x0, x1, x0, x1};
      const int32_t ny[4] = {y0, y0, y1, y1};
      const double dist[4] = {dib::VectorLength(dx, dy), dib::VectorLength(1 - dx, dy),
                              dib::VectorLength(dx, 1 - dy), dib::VectorLength(1 - dx, 1 - dy)};
      uint8_t out[4] = {};
      int corner = -1;
      for (int k = 0; k < 4; ++k)
        if (dist[k] < 1e-6) corner = k;
      if (corner >= 0) {
        src.PixelAt(nx[corner], ny[corner], out);
      } else {
        double weights[4];
        double sum = 0;
        // Halfway between two pixels of one row the distances are 0.5, 0.5, 1.118 and 1.118,
        // giving shares of about 0.345 for each near pixel and 0.155 for each far one.
        for (int k = 0; k < 4; ++k) sum += weights[k] = 1.0 / dist[k];
        int acc[4] = {};
        for (int k = 0; k < 4; ++k) {
          uint8_t c[4] = {};
          src.PixelAt(nx[k], ny[k], c);
          // Each share is cut to an integer before adding, so in that halfway case four pixels of
          // 255 give 88 + 88 + 39 + 39 = 254.
          for (int ch = 0; ch < 4; ++ch) acc[ch] += int(c[ch] * weights[k] / sum);
        }
        for (int ch = 0; ch < 4; ++ch) out[ch] = uint8_t(std::min(acc[ch], 255));
      }
      dst.SetPixelAt(j, i, out);
    }
  }
  return true;
}

// Reduces a 32-bit image by averaging the source block each target pixel covers.
bool Reduce(const DibBitmap& src, DibBitmap& dst, int32_t tw, int32_t th) {
  if (!dst.Create(tw, th, 32)) return false;
  int32_t sw = src.Width();
  int32_t sh = src.Height();
  for (int32_t i = 0; i < th; ++i) {
    // Both ends of the block are inclusive, so neighbouring blocks share their border row. From 9
    // rows to 4, the blocks are 0-2, 2-4, 4-6 and 6-8; scaling by sh - 1 keeps the last end inside
    // the image.
    int32_t y0 = int32_t(double(i) / th * (sh - 1));
    int32_t y1 = int32_t(double(i + 1) / th * (sh - 1));
    for (int32_t j = 0; j < tw; ++j) {
      int32_t x0 = int32_t(double(j) / tw * (sw - 1));
      int32_t x1 = int32_t(double(j + 1) / tw * (sw - 1));
      int sum[4] = {};
      for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x) {
          uint8_t c[4] = {};
          src.PixelAt(x, y, c);
          for (int ch = 0; ch < 4; ++ch) sum[ch] += c[ch];
        }
      // At least 1, since the ends are inclusive and never cross, so the division below is
      // defined.
      int n = (y1 - y0 + 1) * (x1 - x0 + 1);
      uint8_t out[4];
      for (int ch = 0; ch < 4; ++ch) out[ch] = uint8_t(sum[ch] / n);
      dst.SetPixelAt(j, i, out);
    }
  }
  return true;
}

}  // namespace

bool DibBitmap::Resize(int32_t width, int32_t height) {
  if (!header_ || width <= 0 || height <= 0) return false;
  // Comes before the depth test, so an unchanged size succeeds for 1-bit and 16-bit images too.
  if (width == Width() && height == Height()) return true;
  int32_t bits = BitCount();
  if (bits == 1 || bits == 16) return false;
  DibBitmap work;
  if (!ToWorking(work)) return false;
  DibBitmap stage;
  DibBitmap result;
  bool ok;
  if (width > Width() && height > Height()) {
    ok = Enlarge(work, result, width, height);
  } else if (width > Width()) {
    ok = Enlarge(work, stage, width, Height()) && Reduce(stage, result, width, height);
  } else if (height > Height()) {
    ok = Enlarge(work, stage, Width(), height) && Reduce(stage, result, width, height);
  } else {
    ok = Reduce(work, result, width, height);
  }
  if (!ok) return false;
  std::vector<uint8_t> table;
  // The working image has no table, so the original colours are copied here for FromWorking to
  // match the resampled pixels against.
  if (ColorTable())
    table.assign(ColorTable(), ColorTable() + (headerBytes_ - dib::kInfoHeaderSize));
  return FromWorking(result, bits, table.empty() ? nullptr : table.data(),
                     uint32_t(table.size() / 4));
}
