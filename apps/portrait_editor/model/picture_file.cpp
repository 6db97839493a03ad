// Picture files for the main view.
#include "apps/portrait_editor/model/picture_file.h"

#include <algorithm>
#include <array>
#include <vector>

#include "apps/portrait_editor/model/jpeg_decoder.h"
#include "apps/tool_common/picture_limits.h"
#include "platform/toolui/services.h"

namespace facetool {
namespace {

namespace fs = plat::fs;
using plat::os::SysError;

// The whole file is held in memory for decoding, so its size is capped at 256 MiB before the
// buffer is made.
constexpr std::uint64_t kMaxJpegFileBytes = std::uint64_t(256) << 20;

void ShowPictureRefusal(const std::string& fileName, const std::string& reason) {
  plat::toolui::GetServices().MessageBox(fileName + "\n" + reason, "H07FaceTool",
                                         plat::toolui::MB_OK);
}

std::uint32_t PictureLe(const std::uint8_t* p, int bytes) {
  std::uint32_t v = 0;
  // Little-endian: the loop starts at the last byte, the most significant one, so the bytes 34 12
  // (hex) give 0x1234. At most four bytes fit the result.
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

std::uint64_t PictureFileSize(fs::FileHandle file) {
  std::uint64_t size = 0;
  // A failed query gives 0, which makes LoadBmpPicture refuse the file, as its colour table offset
  // alone is at least 54.
  return fs::GetFileSizeEx(file, &size) == SysError::Success ? size : 0;
}

// Reads exactly the bytes at the offset; false when the file holds fewer.
bool ReadPictureBytes(fs::FileHandle file, std::uint64_t offset, void* buffer, std::uint64_t size) {
  auto* out = static_cast<std::uint8_t*>(buffer);
  for (std::uint64_t done = 0; done < size;) {
    // Reads go in pieces of at most 1 GiB so that a 64-bit size fits the DWORD count. A short read
    // is continued from where it stopped, and a read of no bytes ends the loop as a failure.
    const auto chunk = fs::DWORD(std::min<std::uint64_t>(size - done, 1u << 30));
    fs::DWORD got = 0;
    if (fs::ReadFileAt(file, offset + done, out + done, chunk, &got) != SysError::Success ||
        got == 0)
      return false;
    done += got;
  }
  return true;
}

// The top bits are repeated at the bottom so that the range's ends stay exact: 31 becomes 248 + 7
// = 255 and 0 stays 0, where a plain shift would stop at 248. Widen6 does the same with 63, as 252
// + 3.
constexpr std::uint8_t Widen5(std::uint32_t v) { return std::uint8_t(v << 3 | v >> 2); }
constexpr std::uint8_t Widen6(std::uint32_t v) { return std::uint8_t(v << 2 | v >> 4); }

// One stored row into 32-bit pixels.
void ConvertBmpRow(const std::uint8_t* in, std::int32_t bits, bool bitFields,
                   const std::array<std::uint8_t, 256 * 4>& table, std::int32_t outWidth,
                   std::uint8_t* out) {
  for (std::int32_t x = 0; x < outWidth; ++x, out += 4) {
    if (bits <= 8) {
      const std::int32_t perByte = 8 / bits;
      const std::uint32_t byte = in[x / perByte];
      // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 shifts by 4 and takes the
      // high half, and x = 1 shifts by 0 and takes the low half of the same byte.
      const std::int32_t shift = 8 - bits * (x % perByte + 1);
      const std::uint32_t index = byte >> shift & ((1u << bits) - 1);
      std::copy_n(&table[index * 4], 3, out);
      out[3] = 255;
    } else if (bits == 16) {
      const std::uint32_t v = PictureLe(in + x * 2, 2);
      out[0] = Widen5(v & 31);
      // With bit fields the pixel is read as 5-6-5, so green has six bits and red starts at bit
      // 11. Otherwise it is 5-5-5, with red at bit 10 and the top bit ignored.
      out[1] = bitFields ? Widen6(v >> 5 & 63) : Widen5(v >> 5 & 31);
      out[2] = Widen5(bitFields ? v >> 11 & 31 : v >> 10 & 31);
      out[3] = 255;
    } else if (bits == 24) {
      std::copy_n(in + x * 3, 3, out);
      out[3] = 255;
    } else {
      std::copy_n(in + x * 4, 4, out);
    }
  }
}

}  // namespace

bool LoadBmpPicture(fs::FileHandle file, const std::string& fileName, CDIB& out) {
  std::array<std::uint8_t, 54> head{};
  const std::uint64_t fileSize = PictureFileSize(file);
  if (!ReadPictureBytes(file, 0, head.data(), head.size()) || PictureLe(&head[14], 4) != 40) {
    ShowPictureRefusal(fileName, kBmpFormatText);
    return false;
  }
  const std::uint32_t compression = PictureLe(&head[30], 4);
  if (compression != 0 && compression != 3) {
    ShowPictureRefusal(fileName, kBmpCompressedText);
    return false;
  }
  std::int32_t bits = std::int32_t(PictureLe(&head[28], 2));
  const std::uint32_t coloursUsed = PictureLe(&head[46], 4);
  if (bits == 15) bits = 16;
  // The header's own bit count is read again because bits has already been raised from 15 to 16; a
  // 15-bit file stays 5-5-5 whatever its compression field says.
  const bool bitFields = compression == 3 && bits == 16 && PictureLe(&head[28], 2) != 15;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
    char detail[64];
    std::snprintf(detail, sizeof detail, "\nBitCount [%d] ClrUsed [%u]",
                  int(PictureLe(&head[28], 2)), coloursUsed);
    ShowPictureRefusal(fileName, std::string(kBmpColourText) + detail);
    return false;
  }
  const auto width = std::int32_t(PictureLe(&head[18], 4));
  const auto storedHeight = std::int32_t(PictureLe(&head[22], 4));
  // A negative height marks a top-down file. It is negated in 64 bits because the lowest 32-bit
  // value has no positive counterpart.
  const std::int64_t height = storedHeight < 0 ? -std::int64_t(storedHeight) : storedHeight;
  // Stored rows are padded to a multiple of 4 bytes. An 8-bit row of 5 pixels has 40 bits, so (40
  // + 31) / 32 * 4 = 8 bytes, and the output becomes 8 pixels wide.
  const std::int64_t rowBytes = (std::int64_t(width) * bits + 31) / 32 * 4;
  const std::int64_t outWidth = bits <= 8 ? rowBytes * 8 / bits : width;
  const std::uint64_t rowsAt = PictureLe(&head[10], 4);
  // The colour table, then the rows, must lie inside the file, and the picture within the
  // tools' limits, before anything is made.
  const std::uint32_t maxColours = bits <= 8 ? 1u << bits : 0;
  // Zero colours used means the full table for the depth, 256 at 8 bits. A larger count is cut to
  // that, which keeps the read inside the fixed table, and depths above 8 bits have no table.
  const std::uint32_t colours = coloursUsed == 0 ? maxColours : std::min(coloursUsed, maxColours);
  const std::uint64_t tableAt = head.size() + (bitFields ? 12 : 0);
  // The size test must come first: it bounds both sides, so the casts and the row product after it
  // cannot go negative or overflow.
  if (!h07tool::PictureSizeAllowed(outWidth, height) ||
      rowsAt + std::uint64_t(rowBytes) * std::uint64_t(height) > fileSize ||
      tableAt + std::uint64_t(colours) * 4 > fileSize) {
    ShowPictureRefusal(fileName, kBmpFormatText);
    return false;
  }
  // Zero-filled, so an index beyond the colours the file supplies comes out as opaque black.
  std::array<std::uint8_t, 256 * 4> table{};
  if (colours > 0 && !ReadPictureBytes(file, tableAt, table.data(), std::uint64_t(colours) * 4)) {
    ShowPictureRefusal(fileName, kBmpFormatText);
    return false;
  }
  CDIB picture;
  if (!picture.Create(std::int32_t(outWidth), std::int32_t(height), h07tool::RowOrder::BottomUp,
                      nullptr, 32)) {
    ShowPictureRefusal(fileName, kBmpFormatText);
    return false;
  }
  std::vector<std::uint8_t> row(static_cast<std::size_t>(rowBytes));
  for (std::int64_t i = 0; i < height; ++i) {
    if (!ReadPictureBytes(file, rowsAt + std::uint64_t(i) * std::uint64_t(rowBytes), row.data(),
                          row.size())) {
      ShowPictureRefusal(fileName, kBmpFormatText);
      return false;
    }
    // File row i is the i-th from the bottom, or from the top for a top-down file.
    const auto y = std::int32_t(storedHeight < 0 ? i : height - 1 - i);
    ConvertBmpRow(row.data(), bits, bitFields, table, std::int32_t(outWidth),
                  picture.RowAddress(y));
  }
  // The caller's picture is replaced only after the last row has been read; until then the work
  // stays in the local one.
  out = std::move(picture);
  return true;
}

bool LoadJpegPicture(fs::FileHandle file, const std::string& fileName, CDIB& out) {
  const std::uint64_t size = PictureFileSize(file);
  std::vector<std::uint8_t> bytes;
  if (size > kMaxJpegFileBytes) {
    ShowPictureRefusal(fileName, kJpegAnalyzeText);
    return false;
  }
  bytes.resize(std::size_t(size));
  if (!ReadPictureBytes(file, 0, bytes.data(), size)) {
    ShowPictureRefusal(fileName, kJpegAnalyzeText);
    return false;
  }
  // The decoder reads straight from bytes without copying, so that vector must stay unchanged
  // until decoding ends. AnalyzeHeaders has to run before DecodeJpeg, which refuses to start
  // without the tables and scan it finds.
  JpegDecoder decoder;
  decoder.SetData(bytes.data(), bytes.size());
  if (decoder.AnalyzeHeaders() != 0) {
    ShowPictureRefusal(fileName, kJpegAnalyzeText);
    return false;
  }
  if (decoder.DecodeJpeg() != 0) {
    ShowPictureRefusal(fileName, kJpegDecodeText);
    return false;
  }
  const std::int32_t width = decoder.Width(), height = decoder.Height();
  // Rounds up to a multiple of 4: width 5 gives 8, and columns 5 to 7 then repeat column 4 through
  // the min below.
  const std::int32_t outWidth = (width + 3) / 4 * 4;
  CDIB picture;
  if (!picture.Create(outWidth, height, h07tool::RowOrder::BottomUp, nullptr, 32)) {
    ShowPictureRefusal(fileName, kJpegDecodeText);
    return false;
  }
  for (std::int32_t y = 0; y < height; ++y) {
    std::uint8_t* row = picture.RowAddress(y);
    // Plane rows are exactly width bytes, without padding, so the offset uses the picture's own
    // width and not outWidth.
    const std::size_t at = std::size_t(y) * std::size_t(width);
    for (std::int32_t x = 0; x < outWidth; ++x) {
      const std::size_t from = at + std::size_t(std::min(x, width - 1));
      // The planes run red, green, blue while the picture stores blue first, hence the reversed
      // plane numbers.
      row[x * 4 + 0] = decoder.Plane(2)[from];
      row[x * 4 + 1] = decoder.Plane(1)[from];
      row[x * 4 + 2] = decoder.Plane(0)[from];
      row[x * 4 + 3] = 255;
    }
  }
  out = std::move(picture);
  return true;
}

bool LoadPictureFile(const std::string& path, CDIB& out) {
  fs::FileHandle file = fs::INVALID_HANDLE_VALUE;
  if (fs::CreateFile(path, fs::GENERIC_READ, fs::FILE_SHARE_READ, fs::OPEN_EXISTING,
                     fs::FILE_ATTRIBUTE_NORMAL, &file) != SysError::Success)
    return false;
  std::array<std::uint8_t, 2> magic{};
  fs::DWORD got = 0;
  // The read's result is not needed: got starts at 0, so a failed or short read does not count as
  // a BMP and goes on to the JPEG loader.
  fs::ReadFileAt(file, 0, magic.data(), 2, &got);
  const bool bmp = got == 2 && magic[0] == 'B' && magic[1] == 'M';
  const bool loaded = bmp ? LoadBmpPicture(file, path, out) : LoadJpegPicture(file, path, out);
  // The loaders leave the handle open on success and on refusal alike, so this one close serves
  // both.
  fs::CloseHandle(file);
  return loaded;
}

}  // namespace facetool
