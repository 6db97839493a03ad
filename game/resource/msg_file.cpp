// Reading and writing message files.
#include "game/resource/msg_file.h"

#include <array>
#include <cstring>
#include <limits>

namespace {

// Assembles the value from single bytes, so neither the host's byte order nor the alignment of p
// matters. Each byte is widened to unsigned before its shift; a byte of 0x80 or more shifted by 24
// as int would reach the sign bit. Bytes 10 01 00 00 (hex) give 0x110, or 272.
std::uint32_t LoadMsgFileU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Overwrites four bytes in place, low byte first, and never grows the vector: at + 4 must not pass
// its size.
void StoreMsgFileU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[at + static_cast<std::size_t>(i)] = std::uint8_t(value >> 8 * i);
}

// True when ids firstId .. firstId + count - 1 all exist.
bool MsgIdsFit(std::int64_t firstId, std::int64_t count) {
  // The 64-bit parameters keep the sum from wrapping. First id 2147483647 fits with a count of 1
  // but not 2; a count of 0 fits any first id that is not negative.
  return firstId >= 0 && count >= 0 &&
         firstId + count - 1 <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

MsgFileError ParseMsgFile(std::span<const std::uint8_t> bytes, MsgFileView& out) {
  const std::size_t size = bytes.size();
  if (size > kMsgFileMaxBytes) return MsgFileError::TooLarge;
  // Must precede the header reads below, which touch bytes 0 to 15 unchecked.
  if (size < kMsgFileHeaderBytes) return MsgFileError::Truncated;
  const std::uint8_t* data = bytes.data();
  if (std::memcmp(data, kMsgFileMagic, sizeof kMsgFileMagic) != 0) return MsgFileError::BadMagic;
  if (LoadMsgFileU32(data + 4) != kMsgFileVersion1) return MsgFileError::BadVersion;
  // A stored value with its top bit set turns negative here, and MsgIdsFit then refuses it.
  const auto firstId = static_cast<std::int32_t>(LoadMsgFileU32(data + 8));
  const std::uint32_t count = LoadMsgFileU32(data + 12);
  if (!MsgIdsFit(firstId, count)) return MsgFileError::BadHeader;
  // 64-bit arithmetic: a count near 2^32 must not wrap the table's end.
  const std::uint64_t textStart = kMsgFileHeaderBytes + std::uint64_t{count} * 4;
  if (textStart > size) return MsgFileError::Truncated;
  MsgFileView view;
  view.firstId = firstId;
  // Reserved only after the table is known to lie inside the file, so a false count in the header
  // cannot ask for more entries than the file has room for.
  view.texts.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t offset = LoadMsgFileU32(data + kMsgFileHeaderBytes + std::size_t{i} * 4);
    // With two texts the table ends at 24, so offset 23 is refused as pointing into the table. An
    // offset equal to size is refused too, since even an empty text needs its NUL byte.
    if (offset < textStart || offset >= size) return MsgFileError::BadOffset;
    const auto* text = reinterpret_cast<const char*>(data + offset);
    const void* end = std::memchr(text, 0, size - offset);
    if (end == nullptr) return MsgFileError::Unterminated;
    view.texts.emplace_back(text, static_cast<std::size_t>(static_cast<const char*>(end) - text));
  }
  out = std::move(view);
  return MsgFileError::None;
}

// Texts are laid out in order without sharing bytes. For "ab" and "" the table ends at 24, the
// offsets are 24 and 27, and the file is 28 bytes long. A result above kMsgFileMaxBytes also gives
// an empty vector.
std::vector<std::uint8_t> BuildMsgFile(std::int32_t firstId,
                                       const std::vector<std::string>& texts) {
  if (!MsgIdsFit(firstId, static_cast<std::int64_t>(texts.size()))) return {};
  std::size_t size = kMsgFileHeaderBytes + texts.size() * 4;
  for (const std::string& text : texts) {
    // ParseMsgFile ends a text at its first NUL, so a text with one inside would read back
    // shortened.
    if (text.find('\0') != std::string::npos) return {};
    size += text.size() + 1;
  }
  if (size > kMsgFileMaxBytes) return {};
  // Header and table get their full size first because StoreMsgFileU32 needs existing bytes; the
  // texts are then appended behind them.
  std::vector<std::uint8_t> bytes(kMsgFileHeaderBytes + texts.size() * 4);
  std::memcpy(bytes.data(), kMsgFileMagic, sizeof kMsgFileMagic);
  StoreMsgFileU32(bytes, 4, kMsgFileVersion1);
  StoreMsgFileU32(bytes, 8, static_cast<std::uint32_t>(firstId));
  StoreMsgFileU32(bytes, 12, static_cast<std::uint32_t>(texts.size()));
  bytes.reserve(size);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // Has to come before the insert: the current size is where text i is about to start.
    StoreMsgFileU32(bytes, kMsgFileHeaderBytes + i * 4, static_cast<std::uint32_t>(bytes.size()));
    bytes.insert(bytes.end(), texts[i].begin(), texts[i].end());
    bytes.push_back(0);
  }
  return bytes;
}

const char* MsgFileErrorText(MsgFileError error) {
  // Indexed by the negated code.
  constexpr std::array<const char*, 8> kTexts = {"no error",
                                                 "truncated",
                                                 "not a message file",
                                                 "unknown version",
                                                 "bad id range",
                                                 "text offset outside the file",
                                                 "text not terminated",
                                                 "too large"};
  // Negated in 64 bits so that the lowest 32-bit code cannot overflow. BadOffset (-5) picks entry
  // 5; a positive code becomes a huge index and gets the fallback text.
  const auto index = static_cast<std::size_t>(-static_cast<std::int64_t>(error));
  return index < kTexts.size() ? kTexts[index] : "unknown error";
}
