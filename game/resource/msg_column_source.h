// The seam through which a message's column reference ("{C1.Fnc67}") reads a column of an
// entity's column table. The column tables install their source when they exist; without
// one a column reference inserts nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "game/resource/msg_args.h"

class IMsgColumnSource {
 public:
  // The column's value; nothing for a column beyond the entity's table (whose value the
  // tables give as -1).
  virtual std::optional<std::int32_t> GetColumnValue(MsgArgKind kind, const void* entity,
                                                     std::int32_t column) const = 0;
  // The column's text, valid until the lookup returns; nothing for a column beyond the
  // entity's table.
  virtual std::optional<std::string_view> GetColumnText(MsgArgKind kind, const void* entity,
                                                        std::int32_t column) const = 0;

 protected:
  ~IMsgColumnSource() = default;
};

// Installs the column source (null removes it); returns the previous one.
const IMsgColumnSource* SetMsgColumnSource(const IMsgColumnSource* source);
const IMsgColumnSource* GetMsgColumnSource();
