// The tags of message texts.
//
//   {B1}         the name of officer slot 1 (letters in kMsgArgTagLetters; slots 1..19);
//                a number slot gives "%d" of its number, a text slot its text
//   {C1.Fnc67}   the text of column 67 (up to four digits) of the column table of base
//                slot 1 (entity kinds only)
//   {C1.Fnc67#}  the value of that column, "%d"
//   {{           one "{"
//
// Any other "{" stands for itself. Square brackets are left alone: they belong to the name
// tags of quest and event texts, which another layer expands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/resource/msg_args.h"

struct MsgTag {
  enum class Form : std::uint8_t { Name, ColumnText, ColumnValue };
  MsgArgKind kind = MsgArgKind::Officer;
  std::int32_t slot = 0;
  Form form = Form::Name;
  std::int32_t column = 0;
};

// When a tag starts at the beginning of text (which begins with "{"): its length in bytes
// and the tag; 0 when none does.
std::size_t ParseMsgTag(std::string_view text, MsgTag& tag);
