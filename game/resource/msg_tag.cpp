// Parsing the tags of message texts.
#include "game/resource/msg_tag.h"

#include <algorithm>

namespace {

bool IsMsgTagDigit(char c) { return c >= '0' && c <= '9'; }

// Reads 1..maxDigits decimal digits at text[pos]; the number of digits read, 0 for none or
// too many.
std::size_t ReadMsgTagNumber(std::string_view text, std::size_t pos, std::size_t maxDigits,
                             std::int32_t& value) {
  std::size_t n = 0;
  value = 0;
  while (pos + n < text.size() && IsMsgTagDigit(text[pos + n])) {
    // One digit too many fails the whole number instead of stopping at the limit, so "{B100}" is
    // not taken for slot 10. The limits of 2 and 4 digits also keep value from overflowing.
    if (++n > maxDigits) return 0;
    value = value * 10 + (text[pos + n - 1] - '0');
  }
  return n;
}

}  // namespace

// Walks pos through the tag; ExpandMsgText prints the brace as plain text on 0. For "{C1.Fnc67#}"
// pos goes 2, 3, 7, 9, 10, finds the closing brace at 10 and returns 11.
std::size_t ParseMsgTag(std::string_view text, MsgTag& tag) {
  if (text.size() < 4 || text[0] != '{') return 0;
  const auto* letter = std::find(kMsgArgTagLetters.begin(), kMsgArgTagLetters.end(), text[1]);
  if (letter == kMsgArgTagLetters.end()) return 0;
  MsgTag parsed;
  // The letter's position is the kind's value, so kMsgArgTagLetters must keep the order of
  // MsgArgKind.
  parsed.kind = static_cast<MsgArgKind>(letter - kMsgArgTagLetters.begin());
  std::size_t pos = 2;
  const std::size_t slotDigits = ReadMsgTagNumber(text, pos, 2, parsed.slot);
  if (slotDigits == 0 || parsed.slot < 1 || parsed.slot > kMsgArgSlotCount) return 0;
  pos += slotDigits;
  constexpr std::string_view kColumnMark = ".Fnc";
  if (text.substr(pos, kColumnMark.size()) == kColumnMark) {
    // Texts and numbers have no columns, so the tag as a whole is refused and stays visible in the
    // output.
    if (parsed.kind == MsgArgKind::Text || parsed.kind == MsgArgKind::Number) return 0;
    pos += kColumnMark.size();
    const std::size_t columnDigits = ReadMsgTagNumber(text, pos, 4, parsed.column);
    if (columnDigits == 0) return 0;
    pos += columnDigits;
    parsed.form = MsgTag::Form::ColumnText;
    if (pos < text.size() && text[pos] == '#') {
      parsed.form = MsgTag::Form::ColumnValue;
      ++pos;
    }
  }
  if (pos >= text.size() || text[pos] != '}') return 0;
  // Assigned only once the closing brace is found; a refused tag leaves the caller's value alone.
  tag = parsed;
  return pos + 1;
}
