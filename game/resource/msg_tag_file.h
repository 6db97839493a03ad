// The tag file "MSG_ZV\H07MsgTag": which message file holds which ids.
//
// A text file of lines "<first id> <last id> <file name>", fields separated by spaces or
// tabs, lines by LF or CR LF. Blank lines and lines whose first field starts with "#" are
// skipped. Ranges are decimal, 0 <= first <= last, and no two ranges overlap; the file name
// is a plain name in the same folder (no separator, no drive, not "." or "..", at most
// kMsgTagNameMax bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kMsgFolderName = "MSG_ZV";
inline constexpr const char* kMsgTagFileName = "H07MsgTag";
inline constexpr std::size_t kMsgTagNameMax = 64;
// Larger tag files are refused before they are read.
inline constexpr std::size_t kMsgTagFileMaxBytes = 1u << 20;

struct MsgTagEntry {
  std::int32_t firstId = 0;
  std::int32_t lastId = 0;
  std::string fileName;
};

enum class MsgTagError : std::int32_t {
  None = 0,
  BadLine = -1,   // not three fields, or a range that is not a decimal number
  BadRange = -2,  // first above last, or a negative id
  Overlap = -3,   // a range that shares ids with an earlier line
  BadName = -4,
};

// Parses a tag file into entries sorted by first id; on an error `out` is untouched and
// `line` holds the 1-based line at fault.
MsgTagError ParseMsgTagFile(std::string_view text, std::vector<MsgTagEntry>& out,
                            std::int32_t& line);
// The text of a tag file with one line per entry, in the order given.
std::string FormatMsgTagFile(const std::vector<MsgTagEntry>& entries);
// True for a name the tag file may give a message file.
bool IsValidMsgFileName(std::string_view name);
