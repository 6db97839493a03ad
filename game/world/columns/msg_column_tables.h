// The message texts' column references ("{C1.Fnc67}") over the column tables: base slots read
// base columns 0 to 67, clan slots clan columns 0 to 63, unit slots unit columns 0 to 25 and
// map-object slots the table of the object's kind (a base, a unit, or a tribe's columns 0 to 4).
// Other kinds, and columns beyond those ranges, insert nothing. The program installs it at
// start-up.
#pragma once

#include "game/resource/msg_column_source.h"

class CWorldMsgColumnSource final : public IMsgColumnSource {
 public:
  std::optional<std::int32_t> GetColumnValue(MsgArgKind kind, const void* entity,
                                             std::int32_t column) const override;
  std::optional<std::string_view> GetColumnText(MsgArgKind kind, const void* entity,
                                                std::int32_t column) const override;
};

// The process-wide source over the column tables.
const IMsgColumnSource& GetWorldMsgColumnSource();
