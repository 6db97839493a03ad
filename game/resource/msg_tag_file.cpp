// Reading and writing the tag file of the message data.
#include "game/resource/msg_tag_file.h"

#include <algorithm>
#include <charconv>

namespace {

// CR counts as a blank, so a CR LF line leaves no CR at the end of the file name.
bool IsMsgTagBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Splits a line into blank-separated fields.
std::vector<std::string_view> SplitMsgTagFields(std::string_view line) {
  // The fields view the line, so they are valid only as long as the tag file's text.
  std::vector<std::string_view> fields;
  std::size_t pos = 0;
  while (pos < line.size()) {
    while (pos < line.size() && IsMsgTagBlank(line[pos])) ++pos;
    std::size_t end = pos;
    while (end < line.size() && !IsMsgTagBlank(line[end])) ++end;
    if (end > pos) fields.push_back(line.substr(pos, end - pos));
    pos = end;
  }
  return fields;
}

bool ParseMsgTagId(std::string_view field, std::int64_t& value) {
  // Eleven characters hold any 32-bit number with its sign and cannot overflow 64 bits. So "-1"
  // and "2147483648" parse here and are reported as BadRange, while "12x" fails the end check
  // below and becomes BadLine.
  if (field.empty() || field.size() > 11) return false;
  const char* end = field.data() + field.size();
  auto [ptr, ec] = std::from_chars(field.data(), end, value);
  return ec == std::errc() && ptr == end;
}

}  // namespace

bool IsValidMsgFileName(std::string_view name) {
  if (name.empty() || name.size() > kMsgTagNameMax || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    // Without the unsigned cast, bytes from 0x80 up would be negative where char is signed and be
    // refused as control characters.
    return c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20;
  });
}

MsgTagError ParseMsgTagFile(std::string_view text, std::vector<MsgTagEntry>& out,
                            std::int32_t& line) {
  std::vector<MsgTagEntry> entries;
  line = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Counted before blank and comment lines are skipped, so an error return leaves the real line
    // number.
    ++line;
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::vector<std::string_view> fields = SplitMsgTagFields(text.substr(pos, end - pos));
    // Steps over the newline; after a last line without one, pos is size + 1, which ends the loop.
    pos = end + 1;
    if (fields.empty() || fields[0].front() == '#') continue;
    std::int64_t first = 0;
    std::int64_t last = 0;
    if (fields.size() != 3 || !ParseMsgTagId(fields[0], first) || !ParseMsgTagId(fields[1], last))
      return MsgTagError::BadLine;
    // Checked in 64 bits, before the casts to 32 bits below could change a value.
    if (first < 0 || first > last || last > INT32_MAX) return MsgTagError::BadRange;
    if (!IsValidMsgFileName(fields[2])) return MsgTagError::BadName;
    // Both ends are inclusive: 1-5 and 5-9 overlap, 1-5 and 6-9 do not.
    for (const MsgTagEntry& e : entries)
      if (first <= e.lastId && e.firstId <= last) return MsgTagError::Overlap;
    entries.push_back({static_cast<std::int32_t>(first), static_cast<std::int32_t>(last),
                       std::string(fields[2])});
  }
  std::sort(entries.begin(), entries.end(),
            [](const MsgTagEntry& a, const MsgTagEntry& b) { return a.firstId < b.firstId; });
  out = std::move(entries);
  line = 0;
  return MsgTagError::None;
}

// Checks nothing: ParseMsgTagFile reads the result back only if the entries meet its rules, and
// returns them sorted.
std::string FormatMsgTagFile(const std::vector<MsgTagEntry>& entries) {
  std::string text;
  for (const MsgTagEntry& e : entries)
    text += std::to_string(e.firstId) + ' ' + std::to_string(e.lastId) + ' ' + e.fileName + '\n';
  return text;
}
