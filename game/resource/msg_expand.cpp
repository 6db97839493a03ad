// Expanding the tags of a message text with the calling thread's argument slots.
#include <algorithm>
#include <charconv>
#include <cstring>

#include "game/resource/msg_args.h"
#include "game/resource/msg_column_source.h"
#include "game/resource/msg_data.h"
#include "game/resource/msg_tag.h"
#include "lib/owinsys/text/mbcs.h"

namespace {

// Appends to a caller's buffer, cutting what does not fit before the terminating NUL.
class MsgTextWriter {
 public:
  MsgTextWriter(char* out, std::size_t capacity) : out_(out), room_(capacity - 1) {}

  void Append(std::string_view text) {
    const std::size_t n = std::min(text.size(), room_ - length_);
    std::memcpy(out_ + length_, text.data(), n);
    length_ += n;
  }
  void AppendNumber(std::int32_t value) {
    char digits[12];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    Append(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
  }
  bool Full() const { return length_ >= room_; }
  std::size_t Finish() {
    out_[length_] = '\0';
    return length_;
  }

 private:
  char* out_;
  std::size_t room_;
  std::size_t length_ = 0;
};

// False when the tag names an empty slot, or a text or name that is empty.
bool AppendMsgTagValue(MsgTextWriter& writer, const MsgTag& tag, const MsgArgSlots& slots) {
  if (!slots.Has(tag.kind, tag.slot)) return false;
  const auto slot = static_cast<std::size_t>(tag.slot);
  if (tag.kind == MsgArgKind::Number) {
    writer.AppendNumber(slots.numbers[slot]);
    return true;
  }
  const void* entity = slots.entities[static_cast<std::size_t>(tag.kind)][slot];
  if (tag.kind == MsgArgKind::Text) {
    const std::string_view value = static_cast<const char*>(entity);
    writer.Append(value);
    return !value.empty();
  }
  if (tag.form == MsgTag::Form::Name) {
    const IMsgArgResolver* resolver = GetMsgArgResolver();
    const std::string_view name =
        resolver != nullptr ? resolver->GetName(tag.kind, entity) : std::string_view{};
    writer.Append(name);
    return !name.empty();
  }
  const IMsgColumnSource* columns = GetMsgColumnSource();
  if (columns == nullptr) return true;
  if (tag.form == MsgTag::Form::ColumnText) {
    if (const auto text = columns->GetColumnText(tag.kind, entity, tag.column))
      writer.Append(*text);
  } else if (const auto value = columns->GetColumnValue(tag.kind, entity, tag.column)) {
    writer.AppendNumber(*value);
  }
  return true;
}

// The length of the run of plain text at the start of text: up to the first "{" that is
// not the second byte of a double-byte character.
std::size_t PlainMsgRunLength(std::string_view text, bool doubleByte) {
  if (!doubleByte) {
    const std::size_t brace = text.find('{');
    return brace == std::string_view::npos ? text.size() : brace;
  }
  std::size_t i = 0;
  while (i < text.size() && text[i] != '{')
    i += IsLeadByte(static_cast<std::uint8_t>(text[i])) && i + 1 < text.size() ? 2 : 1;
  return i;
}

}  // namespace

std::size_t ExpandMsgText(std::string_view text, char* out, std::size_t capacity, bool* emptyTag) {
  if (emptyTag != nullptr) *emptyTag = false;
  if (out == nullptr || capacity == 0) return 0;
  MsgTextWriter writer(out, capacity);
  const MsgArgSlots& slots = CurrentMsgArgs();
  // 0x81 leads a double-byte character exactly when the run-time code page has them.
  const bool doubleByte = IsLeadByte(0x81);
  std::size_t i = 0;
  while (i < text.size() && !writer.Full()) {
    const std::size_t run = PlainMsgRunLength(text.substr(i), doubleByte);
    writer.Append(text.substr(i, run));
    i += run;
    if (i >= text.size()) break;
    MsgTag tag;
    if (text.substr(i, 2) == "{{") {
      writer.Append("{");
      i += 2;
    } else if (const std::size_t length = ParseMsgTag(text.substr(i), tag)) {
      if (!AppendMsgTagValue(writer, tag, slots) && emptyTag != nullptr) *emptyTag = true;
      i += length;
    } else {
      writer.Append("{");
      ++i;
    }
  }
  return writer.Finish();
}
