// The message file: the texts of a run of consecutive message ids.
//
// Little-endian layout:
//   0   4 bytes       magic "HMSG"
//   4   uint32        version (kMsgFileVersion1)
//   8   int32         first id (0 or more)
//   12  uint32        count n
//   16  uint32 [n]    offset of text i from the start of the file
//   ..                the texts, each ended by a NUL byte (code page 1252)
// Text i is message first id + i. Texts may share bytes; every offset must point into the
// text area and every text must end inside the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr char kMsgFileMagic[4] = {'H', 'M', 'S', 'G'};
// Version 1: the layout above.
inline constexpr std::uint32_t kMsgFileVersion1 = 1;
inline constexpr std::size_t kMsgFileHeaderBytes = 16;
// Larger files are refused before they are read.
inline constexpr std::size_t kMsgFileMaxBytes = 64u << 20;

enum class MsgFileError : std::int32_t {
  None = 0,
  Truncated = -1,  // shorter than its header or its offset table
  BadMagic = -2,
  BadVersion = -3,
  BadHeader = -4,     // negative first id, or ids that pass the largest id
  BadOffset = -5,     // an offset outside the text area
  Unterminated = -6,  // a text without its NUL inside the file
  TooLarge = -7,
};

// A checked file: its first id and its texts, viewing the bytes it was parsed from.
struct MsgFileView {
  std::int32_t firstId = 0;
  std::vector<std::string_view> texts;
};

// Checks the bytes of a message file and views its texts; on an error `out` is untouched.
MsgFileError ParseMsgFile(std::span<const std::uint8_t> bytes, MsgFileView& out);

// The bytes of a message file of the texts of firstId, firstId + 1, ... Empty when firstId
// is negative, the ids pass the largest id, or a text holds a NUL byte.
std::vector<std::uint8_t> BuildMsgFile(std::int32_t firstId, const std::vector<std::string>& texts);

const char* MsgFileErrorText(MsgFileError error);
