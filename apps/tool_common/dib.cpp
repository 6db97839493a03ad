// The tools' pictures, BMP files and the pixel-copy family.
#include "apps/tool_common/dib.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "apps/tool_common/picture_limits.h"
#include "platform/fs/atomic_write.h"
#include "platform/fs/known_folders.h"
#include "platform/little_endian.h"
#include "platform/toolui/services.h"

namespace h07tool {
namespace {

using plat::fs::FileHandle;
using plat::os::SysError;

// Holds a picture as a header, an optional colour table and padded pixel rows, reads and writes it
// as BMP, and copies or draws it between depths. Loading and creating first build a complete
// temporary picture and take over its state on success, so a failure leaves the old picture in
// place. OnPixelsReplaced then lets the sprite classes settle their transparent colour and cell
// size. Cell coordinates are shifted by CellOrigin to a phased sprite's current cell, and CopyBits
// picks a pixel writer for each pair of depths from kCopyRules.
constexpr char kBmpFilter[] = "Image files (*.DIB, *.BMP)|*.DIB;*.BMP|All files (*.*)|*.*||";

bool KnownBitCount(int32_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// A function-local static is constructed on first use, so it does not depend on the order in which
// other static objects are initialised.
std::string& ResourceFolderOverride() {
  static std::string folder;
  return folder;
}

template <class T>
std::unique_ptr<CDIB> MakeDibObject() {
  return std::make_unique<T>();
}

// A read can succeed with fewer bytes at the end of the file, so the count is checked as well as
// the result.
bool ReadExactly(FileHandle file, void* buffer, uint32_t bytes) {
  plat::fs::DWORD got = 0;
  return plat::fs::ReadFile(file, buffer, bytes, &got) == SysError::Success && got == bytes;
}

// Writes the 40 header bytes field by field, which keeps the file independent of struct padding
// and the machine's byte order. The order must match ParseInfoHeader.
void AppendInfoHeader(std::vector<uint8_t>& out, const BitmapInfoHeader& h) {
  plat::AppendLe32(out, h.size);
  plat::AppendLe32(out, uint32_t(h.width));
  plat::AppendLe32(out, uint32_t(h.height));
  plat::AppendLe16(out, h.planes);
  plat::AppendLe16(out, h.bitCount);
  plat::AppendLe32(out, h.compression);
  plat::AppendLe32(out, h.sizeImage);
  plat::AppendLe32(out, uint32_t(h.xPelsPerMeter));
  plat::AppendLe32(out, uint32_t(h.yPelsPerMeter));
  plat::AppendLe32(out, h.clrUsed);
  plat::AppendLe32(out, h.clrImportant);
}

// Needs 40 readable bytes at p. The height keeps its sign here, since a negative one marks rows
// stored from the top; Read turns it into a flag.
BitmapInfoHeader ParseInfoHeader(const uint8_t* p) {
  BitmapInfoHeader h;
  h.size = plat::LoadLe32(p);
  h.width = int32_t(plat::LoadLe32(p + 4));
  h.height = int32_t(plat::LoadLe32(p + 8));
  h.planes = plat::LoadLe16(p + 12);
  h.bitCount = plat::LoadLe16(p + 14);
  h.compression = plat::LoadLe32(p + 16);
  h.sizeImage = plat::LoadLe32(p + 20);
  h.xPelsPerMeter = int32_t(plat::LoadLe32(p + 24));
  h.yPelsPerMeter = int32_t(plat::LoadLe32(p + 28));
  h.clrUsed = plat::LoadLe32(p + 32);
  h.clrImportant = plat::LoadLe32(p + 36);
  return h;
}

// Keeps the top five bits of each channel, with red highest and bit 15 clear. Blue 255, green 128
// and red 8 give 31 + (16 << 5) + (1 << 10) = 1567.
uint16_t Pack555(uint8_t blue, uint8_t green, uint8_t red) {
  return uint16_t((red >> 3) << 10 | (green >> 3) << 5 | blue >> 3);
}

// ---- The pixel-copy family ----------------------------------------------------------------

// One source pixel as the copy rules read it: its raw value (what a key is compared with)
// and its colour, for the rules that change the depth.
struct SourcePixel {
  uint32_t value = 0;
  uint8_t blue = 0, green = 0, red = 0;
};

using WritePixel = void (*)(uint8_t* to, int32_t x, const SourcePixel& from, const uint8_t* raw);

// An even x is the high nibble, and the neighbour sharing the byte is preserved: writing 5 at x =
// 3 into 0xA7 gives 0xA5.
void WriteNibble(uint8_t* to, int32_t x, const SourcePixel& from, const uint8_t*) {
  const int shift = (x & 1) ? 0 : 4;
  *to = uint8_t((*to & ~(0xF << shift)) | (from.value & 0xF) << shift);
}
void WriteByte(uint8_t* to, int32_t, const SourcePixel& from, const uint8_t*) {
  *to = uint8_t(from.value);
}
void WritePacked555(uint8_t* to, int32_t, const SourcePixel& from, const uint8_t*) {
  plat::StoreLe16(to, Pack555(from.blue, from.green, from.red));
}
void WriteValue16(uint8_t* to, int32_t, const SourcePixel& from, const uint8_t*) {
  plat::StoreLe16(to, uint16_t(from.value));
}
void WriteBgr(uint8_t* to, int32_t, const SourcePixel& from, const uint8_t*) {
  to[0] = from.blue;
  to[1] = from.green;
  to[2] = from.red;
}
// Copies the raw bytes, so the fourth byte survives; SourcePixel has no place for it.
void WriteFour(uint8_t* to, int32_t, const SourcePixel&, const uint8_t* raw) {
  std::memcpy(to, raw, 4);
}

struct CopyRule {
  int32_t sourceBits;
  int32_t destinationBits;
  WritePixel write;
};
// A pair of depths that is not listed cannot be copied, for example 24 to 32 or anything from 1
// bit. The 4-bit and 8-bit destinations accept their own depth alone and receive the index
// unchanged, without a match between the two colour tables.
constexpr CopyRule kCopyRules[] = {
    {4, 4, WriteNibble},      {4, 16, WritePacked555}, {4, 24, WriteBgr},      {8, 8, WriteByte},
    {8, 16, WritePacked555},  {8, 24, WriteBgr},       {16, 16, WriteValue16}, {16, 24, WriteBgr},
    {24, 16, WritePacked555}, {24, 24, WriteBgr},      {32, 32, WriteFour},
};

}  // namespace

// Number of colour table entries that follow the header. At 8 bits a used count of 16 gives 16,
// while 0 or 300 gives the full 256; at 24 bits a used count of 0 means no table.
uint32_t ColourTableLength(const BitmapInfoHeader& header) {
  if (header.bitCount > 8) {
    // 2 to the bit count is above 256; only a smaller used count can bring it down.
    return header.clrUsed != 0 && header.clrUsed <= 256 ? header.clrUsed : 0;
  }
  const uint32_t full = 1u << header.bitCount;
  return header.clrUsed != 0 && header.clrUsed < full ? header.clrUsed : full;
}

// Bytes in one row, rounded up to whole bytes and then to a multiple of four. Ten pixels at 24
// bits take 30 bytes and give 32; five pixels at 4 bits take 3 and give 4. The sum is done in 64
// bits so that a large width does not overflow.
int64_t DibStride(int64_t width, int32_t bitCount) {
  return ((int64_t(bitCount) * width + 7) / 8 + 3) & ~int64_t(3);
}

// Each entry points to its base class's entry, and IsKindOf follows these links. The entries are
// compared by address, so there must be one per class.
const DibClass CDIB::kClass{"CDIB", &MakeDibObject<CDIB>, nullptr};
const DibClass CSprite::kClass{"CSprite", &MakeDibObject<CSprite>, &CDIB::kClass};
const DibClass CPhasedSprite::kClass{"CPhasedSprite", &MakeDibObject<CPhasedSprite>,
                                     &CSprite::kClass};

// The name must match exactly, including case; an unknown one gives a null pointer.
std::unique_ptr<CDIB> CreateDibObject(std::string_view className) {
  for (const DibClass* cls : {&CDIB::kClass, &CSprite::kClass, &CPhasedSprite::kClass}) {
    if (className == cls->name) return cls->create();
  }
  return nullptr;
}

// Climbs from the picture's own class towards CDIB, so a CPhasedSprite also counts as a CSprite,
// but not the other way round.
bool IsKindOf(const CDIB& picture, const DibClass& cls) {
  for (const DibClass* c = &picture.GetRuntimeClass(); c != nullptr; c = c->base) {
    if (c == &cls) return true;
  }
  return false;
}

std::string ToolResourceFolder() {
  if (!ResourceFolderOverride().empty()) return ResourceFolderOverride();
  std::string folder;
  if (plat::fs::GetProgramFolder(&folder) != SysError::Success) return {};
  return folder + "TOOLS_RES";
}

void SetToolResourceFolder(const std::string& folder) { ResourceFolderOverride() = folder; }

CDIB::~CDIB() = default;

bool CDIB::Serialize(DibArchive& archive) {
  return archive.storing ? Write(archive.file) : Read(archive.file);
}

// Moves the other picture's state here and leaves the other one empty. If its bits_ point into its
// own buffer, the buffer moves along and bits_ is taken again from the new owner; otherwise the
// rows belong to a caller and just the pointer is passed on. The cached surface is dropped because
// it shows the old pixels.
void CDIB::TakeStateFrom(CDIB& other) noexcept {
  header_ = other.header_;
  colours_ = std::move(other.colours_);
  topDown_ = other.topDown_;
  if (other.bits_ == other.ownedBits_.data()) {
    ownedBits_ = std::move(other.ownedBits_);
    bits_ = ownedBits_.data();
  } else {
    ownedBits_.clear();
    bits_ = other.bits_;
  }
  other.bits_ = nullptr;
  other.header_ = BitmapInfoHeader{};
  surface_.reset();
}

// Given rows are used in place and not copied, so the caller must keep them alive as long as the
// picture uses them. Without rows the picture owns zeroed memory. Up to 8 bits it gets a full
// table of default entries, 16 of them at 4 bits.
bool CDIB::Create(int32_t width, int32_t height, RowOrder order, uint8_t* rows, int32_t bitCount) {
  if (!KnownBitCount(bitCount) || !PictureSizeAllowed(width, height)) return false;
  BitmapInfoHeader header;
  header.width = width;
  header.height = height;
  header.bitCount = uint16_t(bitCount);
  const std::vector<RgbQuad> table(bitCount <= 8 ? size_t(1) << bitCount : 0);
  return CreateFromHeader(header, table, order, rows, false);
}

bool CDIB::CreateFromHeader(const BitmapInfoHeader& header, const std::vector<RgbQuad>& table,
                            RowOrder order, uint8_t* rows, bool copy) {
  BitmapInfoHeader h = header;
  // The stored height is positive from here on; the row order lives in topDown_ alone.
  h.height = h.height < 0 ? -h.height : h.height;
  if (!KnownBitCount(h.bitCount) || !PictureSizeAllowed(h.width, h.height)) return false;
  CDIB fresh;
  fresh.header_ = h;
  fresh.colours_ = table;
  // A table that is too short is filled up with default entries and one that is too long is cut,
  // so its length agrees with the header.
  fresh.colours_.resize(ColourTableLength(h));
  fresh.topDown_ = order == RowOrder::TopDown;
  if (rows != nullptr && !copy) {
    fresh.bits_ = rows;
  } else {
    // Running out of memory becomes a plain false. Until TakeStateFrom nothing but fresh has
    // changed.
    try {
      fresh.ownedBits_.assign(size_t(fresh.GetBitsSize()), 0);
    } catch (const std::bad_alloc&) {
      return false;
    }
    // When copying, rows must hold GetBitsSize() bytes, including the padding of each row, in the
    // order that was passed in.
    if (rows != nullptr) std::memcpy(fresh.ownedBits_.data(), rows, fresh.ownedBits_.size());
    fresh.bits_ = fresh.ownedBits_.data();
  }
  // Comes after the pixel copy because this releases the old buffer, and in a copy of a picture
  // onto itself that buffer is the source.
  TakeStateFrom(fresh);
  OnPixelsReplaced();
  return true;
}

bool CDIB::Copy(const CDIB& other) {
  if (other.Empty()) return false;
  if (IsKindOf(other, CPhasedSprite::kClass) && !IsKindOf(*this, CPhasedSprite::kClass)) {
    // Only the other's current cell.
    BitmapInfoHeader header = other.header_;
    header.width = other.GetWidth();
    header.height = other.GetHeight();
    // The old size described the whole sheet and would be wrong for a single cell.
    header.sizeImage = 0;
    if (!CreateFromHeader(header, other.colours_, RowOrder::BottomUp, nullptr, false)) return false;
    // The source position is relative to the current cell, so 0, 0 is the cell's corner and not
    // the sheet's. Key -1 copies every pixel.
    other.CopyBits(*this, 0, 0, header.width, header.height, 0, 0, -1);
    OnPixelsReplaced();
    return true;
  }
  return CreateFromHeader(other.header_, other.colours_,
                          other.topDown_ ? RowOrder::TopDown : RowOrder::BottomUp, other.bits_,
                          true);
}

// Takes coordinates of the whole picture with y counted from the top, whatever the stored row
// order. Below 8 bits several pixels share the returned byte: at 4 bits x = 5 gives byte 2, and
// the caller selects the nibble by x & 1. Outside the picture the result is null.
uint8_t* CDIB::PictureAddress(int32_t x, int32_t y) {
  if (bits_ == nullptr || x < 0 || y < 0 || x >= header_.width || y >= header_.height)
    return nullptr;
  return RowAddress(y) + int64_t(x) * header_.bitCount / 8;
}

// Takes coordinates relative to the current cell. The bounds check applies to the whole picture,
// so a position past the cell's edge can reach a neighbouring cell.
uint8_t* CDIB::GetPixelAddress(int32_t x, int32_t y) {
  int32_t ox = 0, oy = 0;
  CellOrigin(&ox, &oy);
  return PictureAddress(x + ox, y + oy);
}

bool CDIB::LoadResource(int32_t id) { return LoadResource(std::to_string(id)); }

bool CDIB::LoadResource(std::string_view name) {
  const std::string folder = ToolResourceFolder();
  if (name.empty() || folder.empty()) return false;
  return LoadFile(folder + "/" + std::string(name) + ".bmp");
}

// An empty path asks the user for a file, and a cancelled dialog returns false just as a failed
// read does.
bool CDIB::LoadFile(const std::string& path) {
  std::string chosen = path;
  if (chosen.empty()) {
    plat::toolui::FileDialogRequest request;
    request.kind = plat::toolui::FileDialogRequest::Kind::Open;
    request.filters = plat::toolui::ParseFilterText(kBmpFilter);
    request.mustExist = true;
    std::optional<std::string> answer = plat::toolui::GetServices().ChooseFile(request);
    if (!answer) return false;
    chosen = *answer;
  }
  FileHandle file = plat::fs::INVALID_HANDLE_VALUE;
  if (plat::fs::CreateFile(chosen, plat::fs::GENERIC_READ, plat::fs::FILE_SHARE_READ,
                           plat::fs::OPEN_EXISTING, plat::fs::FILE_ATTRIBUTE_NORMAL,
                           &file) != SysError::Success)
    return false;
  const bool read = Read(file);
  plat::fs::CloseHandle(file);
  return read;
}

// Reads a BMP that starts at the file's current position, so it may lie inside a larger file; the
// pixel offset in its header is counted from that start.
bool CDIB::Read(FileHandle file) {
  uint64_t start = 0, size = 0;
  if (plat::fs::SetFilePointerEx(file, 0, plat::fs::FILE_CURRENT, &start) != SysError::Success ||
      plat::fs::GetFileSizeEx(file, &size) != SysError::Success || size < start)
    return false;
  uint8_t headers[kFileHeaderBytes + kInfoHeaderBytes];
  if (!ReadExactly(file, headers, sizeof headers)) return false;
  if (headers[0] != 'B' || headers[1] != 'M') return false;
  // Held in 64 bits so that adding it to start cannot wrap at 32 bits.
  const uint64_t offset = plat::LoadLe32(headers + 10);
  BitmapInfoHeader header = ParseInfoHeader(headers + kFileHeaderBytes);
  if (header.size != kInfoHeaderBytes || !KnownBitCount(header.bitCount)) return false;
  const bool topDown = header.height < 0;
  // Widened before the sign is turned, because the lowest 32-bit value has no positive counterpart
  // in 32 bits.
  const int64_t height = topDown ? -int64_t(header.height) : header.height;
  if (!PictureSizeAllowed(header.width, height)) return false;
  // ColourTableLength would quietly reduce such a count to a full table; a file that claims more
  // than 256 colours is refused instead.
  if (header.bitCount <= 8 && header.clrUsed > 256) return false;
  header.height = int32_t(height);
  std::vector<RgbQuad> table(ColourTableLength(header));
  if (!table.empty()) {
    std::vector<uint8_t> raw(table.size() * 4);
    if (!ReadExactly(file, raw.data(), uint32_t(raw.size()))) return false;
    for (size_t i = 0; i < table.size(); ++i)
      table[i] = RgbQuad{raw[i * 4], raw[i * 4 + 1], raw[i * 4 + 2], raw[i * 4 + 3]};
  }
  // The pixels may start after a gap behind the table, but not inside the two headers or beyond
  // the end of the file.
  if (offset < kFileHeaderBytes + kInfoHeaderBytes || start + offset > size) return false;
  if (plat::fs::SetFilePointerEx(file, int64_t(start + offset), plat::fs::FILE_BEGIN, nullptr) !=
      SysError::Success)
    return false;
  // A plain CDIB is filled first, so a sprite's own OnPixelsReplaced runs at the end, on the
  // loaded pixels, and not on the zeroed buffer.
  CDIB fresh;
  if (!fresh.CreateFromHeader(header, table, topDown ? RowOrder::TopDown : RowOrder::BottomUp,
                              nullptr, false))
    return false;
  // A file that ends early is still accepted. If 3072 bytes are needed and 3000 are left, 3000 are
  // read and the rest stay zero; bytes beyond the picture's size are left unread.
  const int64_t bytes = std::min<int64_t>(int64_t(size - start - offset), fresh.GetBitsSize());
  if (!fresh.ReadBits(file, bytes)) return false;
  TakeStateFrom(fresh);
  OnPixelsReplaced();
  return true;
}

// Reads straight into pixel memory in stored row order. More bytes than the buffer holds are
// refused, and zero bytes succeed without touching the file.
bool CDIB::ReadBits(FileHandle file, int64_t bytes) {
  if (bits_ == nullptr || bytes < 0 || bytes > GetBitsSize()) return false;
  return bytes == 0 || ReadExactly(file, bits_, uint32_t(bytes));
}

void CDIB::WriteHeader(std::vector<uint8_t>& out) const {
  const uint32_t tableBytes = uint32_t(colours_.size() * 4);
  // The pixels follow the table directly. With BMP's headers of 14 and 40 bytes, a table of 256
  // colours puts them at 14 + 40 + 1024 = 1078.
  const uint32_t offset = kFileHeaderBytes + kInfoHeaderBytes + tableBytes;
  out.push_back('B');
  out.push_back('M');
  plat::AppendLe32(out, uint32_t(GetBitsSize()) + offset);
  plat::AppendLe32(out, 0);
  plat::AppendLe32(out, offset);
  AppendInfoHeader(out, header_);
  for (const RgbQuad& c : colours_) {
    out.push_back(c.blue);
    out.push_back(c.green);
    out.push_back(c.red);
    out.push_back(c.reserved);
  }
}

void CDIB::WriteBits(std::vector<uint8_t>& out) const {
  if (bits_ == nullptr) return;
  const size_t stride = size_t(GetStride());
  // Rows go out from the bottom up even if memory holds them top-down, because the header is
  // written with a positive height, which means that order in a BMP.
  for (int32_t y = header_.height - 1; y >= 0; --y) {
    const uint8_t* row = RowAddress(y);
    out.insert(out.end(), row, row + stride);
  }
}

// The picture is gathered in memory and written in one call; writing fewer bytes than requested
// counts as a failure.
bool CDIB::Write(FileHandle file) const {
  if (bits_ == nullptr) return false;
  std::vector<uint8_t> bytes;
  WriteHeader(bytes);
  WriteBits(bytes);
  plat::fs::DWORD written = 0;
  return plat::fs::WriteFile(file, bytes.data(), uint32_t(bytes.size()), &written) ==
             SysError::Success &&
         written == bytes.size();
}

bool CDIB::SaveFile(const std::string& path) const {
  std::string chosen = path;
  if (chosen.empty()) {
    plat::toolui::FileDialogRequest request;
    request.kind = plat::toolui::FileDialogRequest::Kind::Save;
    request.filters = plat::toolui::ParseFilterText(kBmpFilter);
    request.mustExist = false;
    request.overwritePrompt = true;
    std::optional<std::string> answer = plat::toolui::GetServices().ChooseFile(request);
    if (!answer) return false;
    chosen = *answer;
  }
  std::vector<uint8_t> bytes;
  if (bits_ != nullptr) {
    WriteHeader(bytes);
    WriteBits(bytes);
  }
  // An empty picture produces no bytes, so no file is written and the failure message below
  // appears.
  const SysError error = bytes.empty()
                             ? SysError::InvalidFunction
                             : plat::fs::WriteFileAtomic(chosen, bytes.data(), bytes.size());
  if (error == SysError::Success) return true;
  // A file that could not be made, or one whose writing failed.
  const bool notMade = error == SysError::PathNotFound || error == SysError::FileNotFound ||
                       error == SysError::AccessDenied;
  plat::toolui::GetServices().MessageBox(notMade ? "Failed to open file" : "Failed to save file",
                                         "", plat::toolui::MB_OK);
  return false;
}

// Takes the colour as 0xAABBGGRR for 16 bits and more: 0x00FF8000 stores blue 255, green 128, red
// 0. At the lower depths the value is not split into channels but goes into the row bytes
// directly.
void CDIB::Fill(uint32_t colour) {
  if (bits_ == nullptr) return;
  const int32_t stride = GetStride();
  for (int32_t y = 0; y < header_.height; ++y) {
    uint8_t* row = RowAddress(y);
    switch (header_.bitCount) {
      case 32:
        for (int32_t x = 0; x < header_.width; ++x) {
          row[x * 4] = uint8_t(colour >> 16);  // 0xAABBGGRR: blue is the third byte
          row[x * 4 + 1] = uint8_t(colour >> 8);
          row[x * 4 + 2] = uint8_t(colour);
          row[x * 4 + 3] = uint8_t(colour >> 24);
        }
        break;
      case 24:
        for (int32_t x = 0; x < header_.width; ++x) {
          row[x * 3] = uint8_t(colour >> 16);
          row[x * 3 + 1] = uint8_t(colour >> 8);
          row[x * 3 + 2] = uint8_t(colour);
        }
        break;
      case 16: {
        const uint16_t packed =
            Pack555(uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour));
        for (int32_t x = 0; x < header_.width; ++x) plat::StoreLe16(row + x * 2, packed);
        break;
      }
      case 4:
        // Multiplying by 17 repeats the index in both nibbles, so index 7 fills the row with 0x77.
        std::memset(row, int((colour & 15) * 17), size_t(stride));
        break;
      default:
        std::memset(row, int(colour & 0xFF), size_t(stride));
        break;
    }
  }
}

// True for an empty picture or when every stored byte is zero, row padding included. With a colour
// table this means index 0 throughout, which need not be black.
bool CDIB::IsBlank() const {
  if (bits_ == nullptr) return true;
  const int64_t bytes = GetBitsSize();
  return std::all_of(bits_, bits_ + bytes, [](uint8_t b) { return b == 0; });
}

// Makes a separate copy of a 32-bit picture on the first call and returns that same copy
// afterwards. Drawing on it reaches the picture through TakeBackFromSurface, and the pointer
// becomes invalid when TakeStateFrom replaces the pixels. Other depths give null.
Surface* CDIB::GetSurface() {
  if (surface_) return surface_.get();
  if (bits_ == nullptr || header_.bitCount != 32) return nullptr;
  auto surface = std::make_unique<Surface>();
  if (!surface->Create(header_.width, header_.height)) return nullptr;
  for (int32_t y = 0; y < header_.height; ++y)
    std::memcpy(surface->Row(y), RowAddress(y), size_t(header_.width) * 4);
  surface_ = std::move(surface);
  return surface_.get();
}

// Does nothing unless GetSurface has made a surface. The surface is kept, so drawing and taking
// back can be repeated.
void CDIB::TakeBackFromSurface() {
  if (!surface_ || bits_ == nullptr) return;
  for (int32_t y = 0; y < header_.height; ++y)
    std::memcpy(RowAddress(y), surface_->Row(y), size_t(header_.width) * 4);
  OnPixelsReplaced();
}

namespace {

// A pixel of the whole picture as blue, green, red, alpha (alpha 255 below 32 bits; a colour
// table's entry by index, black past the table).
void ReadBgra(const uint8_t* p, int32_t x, int32_t bits, const std::vector<RgbQuad>& table,
              uint8_t* out) {
  auto fromTable = [&](uint32_t index) {
    const RgbQuad c = index < table.size() ? table[index] : RgbQuad{};
    out[0] = c.blue;
    out[1] = c.green;
    out[2] = c.red;
    out[3] = 255;
  };
  switch (bits) {
    case 32:
      std::memcpy(out, p, 4);
      return;
    case 24:
      out[0] = p[0];
      out[1] = p[1];
      out[2] = p[2];
      out[3] = 255;
      return;
    case 16: {
      const uint16_t v = plat::LoadLe16(p);
      // The multiplication moves the low five bits to the top and the cast drops the rest. The low
      // three bits stay zero, so the brightest channel value, 31, becomes 248 and not 255.
      out[0] = uint8_t(v * 8);
      out[1] = uint8_t((v >> 2) & 248);
      out[2] = uint8_t((v >> 7) & 248);
      out[3] = 255;
      return;
    }
    case 8:
      fromTable(*p);
      return;
    case 4:
      fromTable((x & 1) ? (*p & 0xF) : (*p >> 4));
      return;
    default:
      // The leftmost pixel is the highest bit: x = 2 shifts by 5.
      fromTable((*p >> (7 - (x & 7))) & 1);
      return;
  }
}

}  // namespace

void CDIB::Draw(Surface& surface, int32_t x, int32_t y) const {
  int32_t ox = 0, oy = 0;
  CellOrigin(&ox, &oy);
  const int32_t w = GetWidth(), h = GetHeight();
  // The limits are columns and rows of the cell. At x = -10 drawing starts with column 10; at x =
  // 90 on a surface 100 wide it stops before column 10.
  const int32_t x0 = std::max(0, -x), y0 = std::max(0, -y);
  const int32_t x1 = std::min(w, surface.Width() - x), y1 = std::min(h, surface.Height() - y);
  // An empty column range must leave here, since a negative width would turn into a huge size in
  // the memcpy below. An empty row range simply runs no loop.
  if (bits_ == nullptr || x1 <= x0) return;
  for (int32_t py = y0; py < y1; ++py) {
    uint8_t* to = surface.Row(y + py);
    if (header_.bitCount == 32) {
      // Alpha is copied along with the colour and nothing is blended with what the surface held.
      std::memcpy(to + size_t(x + x0) * 4, PictureAddress(ox + x0, oy + py), size_t(x1 - x0) * 4);
      continue;
    }
    for (int32_t px = x0; px < x1; ++px)
      ReadBgra(PictureAddress(ox + px, oy + py), ox + px, header_.bitCount, colours_,
               to + size_t(x + px) * 4);
  }
}

void CDIB::DrawStretched(Surface& surface, const Rect& destination, const Rect& source) const {
  const int32_t dw = destination.Width(), dh = destination.Height();
  const int32_t sw = source.Width(), sh = source.Height();
  // Empty or reversed rectangles draw nothing, so a negative width does not mirror the picture.
  if (bits_ == nullptr || dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  int32_t ox = 0, oy = 0;
  CellOrigin(&ox, &oy);
  // Each destination pixel reads its one source pixel: nothing is converted that is not shown.
  const int32_t y0 = std::max(destination.top, 0),
                y1 = std::min(destination.bottom, surface.Height());
  const int32_t x0 = std::max(destination.left, 0),
                x1 = std::min(destination.right, surface.Width());
  for (int32_t y = y0; y < y1; ++y) {
    // The offset is taken from the uncut destination edge, so cutting the loop to the surface does
    // not change the scale or shift the picture.
    const int64_t sy = plat::toolui::StretchSource(y - destination.top, source.top, sh, dh);
    // Where the source rectangle reaches past the cell, the surface keeps its pixels.
    if (sy < 0 || sy >= GetHeight()) continue;
    for (int32_t x = x0; x < x1; ++x) {
      const int64_t sx = plat::toolui::StretchSource(x - destination.left, source.left, sw, dw);
      if (sx < 0 || sx >= GetWidth()) continue;
      ReadBgra(PictureAddress(ox + int32_t(sx), oy + int32_t(sy)), ox + int32_t(sx),
               header_.bitCount, colours_, surface.PixelAt(x, y));
    }
  }
}

void ToDisplayBitmap(Surface& bitmap, const CDIB& picture) {
  if (picture.Empty()) return;
  // A bitmap that already has a size keeps it, and the picture is then cut to that size from the
  // top left.
  if (bitmap.Empty() && !bitmap.Create(picture.GetWidth(), picture.GetHeight())) return;
  picture.Draw(bitmap, 0, 0);
}

// Copies a block between two pictures, converting the depth by kCopyRules. False means that the
// depths have no rule or that a picture has no pixels; a block that is cut away entirely counts as
// success. The key is compared with the source's raw value, not with the converted colour.
bool CDIB::CopyBits(CDIB& destination, int32_t xd, int32_t yd, int32_t w, int32_t h, int32_t xs,
                    int32_t ys, int64_t key) const {
  const CopyRule* rule = nullptr;
  for (const CopyRule& r : kCopyRules) {
    if (r.sourceBits == header_.bitCount && r.destinationBits == destination.header_.bitCount)
      rule = &r;
  }
  if (rule == nullptr || bits_ == nullptr || destination.bits_ == nullptr) return false;
  // Cut to both pictures (the cells, for phased sprites).
  if (!plat::toolui::CutBlockToBoth(xd, yd, w, h, xs, ys, destination.GetWidth(),
                                    destination.GetHeight(), GetWidth(), GetHeight()))
    return true;
  int32_t sox = 0, soy = 0, dox = 0, doy = 0;
  CellOrigin(&sox, &soy);
  destination.CellOrigin(&dox, &doy);
  sox += xs;
  soy += ys;
  dox += xd;
  doy += yd;
  const int32_t bits = header_.bitCount;
  // Up to 8 bits the low byte alone counts, so a key of 0x105 acts as 5.
  const uint32_t keyValue = bits <= 8 ? uint32_t(key & 0xFF) : uint32_t(key);
  // The key is 64 bits wide so that -1, meaning no key, stays distinct from the 32-bit value
  // 0xFFFFFFFF.
  const bool keyed = key != -1;
  for (int32_t row = h - 1; row >= 0; --row) {
    // Without a key, equal 32-bit rows are copied whole; with a key each pixel has to be compared.
    if (bits == 32 && !keyed) {
      std::memcpy(destination.PictureAddress(dox, doy + row), PictureAddress(sox, soy + row),
                  size_t(w) * 4);
      continue;
    }
    for (int32_t i = 0; i < w; ++i) {
      const int32_t sx = sox + i;
      const uint8_t* from = PictureAddress(sx, soy + row);
      SourcePixel pixel;
      switch (bits) {
        case 4:
        case 8: {
          // The nibble is chosen by the column in the whole picture, because a cell can begin at
          // an odd column.
          pixel.value = bits == 8 ? *from : (sx & 1) ? (*from & 0xF) : (*from >> 4);
          const RgbQuad c = pixel.value < colours_.size() ? colours_[pixel.value] : RgbQuad{};
          pixel.blue = c.blue;
          pixel.green = c.green;
          pixel.red = c.red;
          break;
        }
        case 16:
          pixel.value = plat::LoadLe16(from);
          pixel.blue = uint8_t(pixel.value * 8);
          pixel.green = uint8_t((pixel.value >> 2) & 248);
          pixel.red = uint8_t((pixel.value >> 7) & 248);
          break;
        case 24:
          // Blue is the highest byte, as in CSprite::PixelValue, so a sprite's transparent colour
          // can serve directly as the key.
          pixel.value = uint32_t(from[0]) << 16 | uint32_t(from[1]) << 8 | from[2];
          pixel.blue = from[0];
          pixel.green = from[1];
          pixel.red = from[2];
          break;
        default:  // 32
          // The first byte is the highest: the bytes 10 20 30 40 in hex compare as 0x10203040.
          // This is not the order that Fill takes.
          pixel.value =
              uint32_t(from[0]) << 24 | uint32_t(from[1]) << 16 | uint32_t(from[2]) << 8 | from[3];
          break;
      }
      // A pixel equal to the key is skipped, and the destination shows through there.
      if (keyed && pixel.value == keyValue) continue;
      rule->write(destination.PictureAddress(dox + i, doy + row), dox + i, pixel, from);
    }
  }
  return true;
}

// ---- CSprite ------------------------------------------------------------------------------

bool CSprite::Serialize(DibArchive& archive) {
  if (!CDIB::Serialize(archive)) return false;
  if (!archive.storing) OnPixelsReplaced();
  return true;
}

// Gives the raw value that keys are compared with: an index up to 8 bits, the packed word at 16,
// blue-green-red at 24. The result is -1 outside the picture and for 1 or 32 bits.
int64_t CSprite::PixelValue(int32_t x, int32_t y) const {
  const uint8_t* p = GetPixelAddress(x, y);
  if (p == nullptr) return -1;
  int32_t ox = 0, oy = 0;
  CellOrigin(&ox, &oy);
  switch (BitCount()) {
    case 4:
      return ((x + ox) & 1) ? (*p & 0xF) : (*p >> 4);
    case 8:
      return *p;
    case 16:
      return plat::LoadLe16(p);
    case 24:
      return int64_t(p[0]) * 65536 + p[1] * 256 + p[2];
    default:
      return -1;
  }
}

void CSprite::OnPixelsReplaced() {
  // The first pixels to arrive settle the transparent colour; a colour that has been chosen
  // survives later loads. At 1 and 32 bits it stays unchosen.
  if (transparentColour != kUnchosen || Empty()) return;
  const uint8_t* p = GetPixelAddress(0, 0);
  if (p == nullptr) return;
  switch (BitCount()) {
    case 4:
      transparentColour = *p >> 4;  // the top-left pixel is the high nibble
      break;
    case 8:
    case 16:
    case 24:
      transparentColour = PixelValue(0, 0);
      break;
    default:
      break;
  }
}

bool CSprite::Copy(const CDIB& other) {
  if (!CDIB::Copy(other)) return false;
  if (IsKindOf(other, CSprite::kClass)) {
    const auto& sprite = static_cast<const CSprite&>(other);
    // Set after the base copy, which may already have picked a colour from the top-left pixel; the
    // source sprite's own choice replaces it. A source that is no sprite leaves both fields as
    // they are.
    transparentColour = sprite.transparentColour;
    hitTestByColour = sprite.hitTestByColour;
  }
  return true;
}

bool CSprite::HitTest(int32_t x, int32_t y) const {
  if (!GetRect().Contains(x, y)) return false;
  // Without colour testing or a transparent colour, the whole rectangle counts as a hit.
  if (hitTestByColour == 0 || transparentColour == -1) return true;
  return PixelValue(x, y) != transparentColour;
}

bool CSprite::CopyBitsKeyed(CDIB& destination, int32_t xd, int32_t yd, int32_t w, int32_t h,
                            int32_t xs, int32_t ys, int64_t key) const {
  // Here -1 stands for the sprite's own transparent colour. If that is -1 too, CopyBits receives
  // -1 and copies every pixel.
  return CopyBits(destination, xd, yd, w, h, xs, ys, key == -1 ? transparentColour : key);
}

// ---- CPhasedSprite ------------------------------------------------------------------------

void CPhasedSprite::OnPixelsReplaced() {
  // The cell size comes first because the base step reads its pixel through CellOrigin. Division
  // rounds down: a sheet 100 wide with 3 columns has cells of 33, and the last pixel column
  // belongs to none.
  cellHeight = rows > 0 ? Header().height / rows : 0;
  cellWidth = columns > 0 ? Header().width / columns : 0;
  CSprite::OnPixelsReplaced();
}

// Raises both counts to at least 1, which keeps the divisions here and in SetCell from dividing by
// zero, and goes back to the first cell.
void CPhasedSprite::SetGrid(int32_t rowCount, int32_t columnCount) {
  rows = std::max(1, rowCount);
  columns = std::max(1, columnCount);
  currentRow = currentColumn = 0;
  cellHeight = Header().height / rows;
  cellWidth = Header().width / columns;
}

bool CPhasedSprite::Copy(const CDIB& other) {
  if (!CSprite::Copy(other)) return false;
  if (IsKindOf(other, CPhasedSprite::kClass)) {
    const auto& phased = static_cast<const CPhasedSprite&>(other);
    // Replaces the cell size that the base copy worked out from this sprite's previous grid. After
    // a copy from an unphased picture that previous grid stays in force.
    rows = phased.rows;
    columns = phased.columns;
    currentRow = phased.currentRow;
    currentColumn = phased.currentColumn;
    cellHeight = phased.cellHeight;
    cellWidth = phased.cellWidth;
  }
  return true;
}

// Cells are numbered row by row: with 4 columns, n = 6 is row 1, column 2. Passing -1 moves on to
// the next cell and wraps to 0 after the last. Other numbers outside the grid return -1 and leave
// the current cell alone.
int32_t CPhasedSprite::SetCell(int32_t n) {
  if (n == -1) {
    n = GetCellIndex() + 1;
    if (n >= GetCellCount()) n = 0;
  }
  const int32_t row = n / columns;
  if (n < 0 || row >= rows) return -1;
  currentRow = row;
  if (columns > 1) currentColumn = n % columns;
  return n;
}

// ---- CDIBPal ------------------------------------------------------------------------------

bool CDIBPal::Create(const CDIB& picture) {
  const std::vector<RgbQuad>& table = picture.ColourTable();
  // A picture without a colour table leaves the palette as it was.
  if (table.empty()) return false;
  entries_.clear();
  for (size_t i = 0; i < table.size(); ++i) {
    const uint8_t flags = i >= 10 && i <= 246 ? kNoCollapse : 0;
    // The order changes here: palette entries start with red, the picture's table with blue.
    entries_.push_back(Entry{table[i].red, table[i].green, table[i].blue, flags});
  }
  cache_.assign(entries_.begin(), entries_.begin() + std::min<size_t>(entries_.size(), 256));
  return true;
}

bool CDIBPal::Read(FileHandle file) {
  uint8_t head[4];
  if (!ReadExactly(file, head, sizeof head)) return false;
  const uint16_t version = plat::LoadLe16(head);
  const uint16_t count = plat::LoadLe16(head + 2);
  if (version != kVersion || count == 0) return false;
  std::vector<uint8_t> raw(size_t(count) * 4);
  if (!ReadExactly(file, raw.data(), uint32_t(raw.size()))) return false;
  // Filled aside and moved in after the last check, so a refused or short file leaves the palette
  // unchanged.
  std::vector<Entry> entries(count);
  for (size_t i = 0; i < count; ++i)
    entries[i] = Entry{raw[i * 4], raw[i * 4 + 1], raw[i * 4 + 2], raw[i * 4 + 3]};
  entries_ = std::move(entries);
  // A palette of another size leaves cache_ with its earlier contents.
  if (count == 256) cache_ = entries_;
  return true;
}

bool CDIBPal::Write(FileHandle file) const {
  std::vector<uint8_t> out;
  // The layout mirrors Read: a 16-bit version, a 16-bit count, then four bytes per entry. Read
  // refuses a count of 0, so an empty palette can be written but not read back.
  plat::AppendLe16(out, kVersion);
  plat::AppendLe16(out, uint16_t(entries_.size()));
  for (const Entry& e : entries_) {
    out.push_back(e.red);
    out.push_back(e.green);
    out.push_back(e.blue);
    out.push_back(e.flags);
  }
  plat::fs::DWORD written = 0;
  return plat::fs::WriteFile(file, out.data(), uint32_t(out.size()), &written) ==
             SysError::Success &&
         written == out.size();
}

}  // namespace h07tool
