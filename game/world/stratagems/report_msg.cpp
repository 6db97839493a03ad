// The stratagem report lookups.
#include "game/world/stratagems/report_msg.h"

#include "game/resource/msg_args.h"
#include "game/resource/msg_data.h"

#include <array>

// Builds a report text in a fixed order: the argument slots are cleared, each argument goes into
// the next slot of its own kind, and the lookup comes last because it expands what the slots then
// hold.
const char* GetReportMsg(std::int32_t msgId, std::initializer_list<ReportArg> args) {
  ResetMsgArgs();
  // Slot numbers start at 1 and run separately per kind: officer, base, officer fills officer 1,
  // base 1, officer 2.
  std::array<std::int32_t, 5> used{};
  for (const ReportArg& arg : args) {
    const std::int32_t slot = ++used[static_cast<std::size_t>(arg.kind)];
    switch (arg.kind) {
      case ReportArg::Kind::Officer:
        SetMsgEntityArg(MsgArgKind::Officer, slot, arg.entity);
        break;
      case ReportArg::Kind::Lord:
        SetMsgEntityArg(MsgArgKind::Lord, slot, arg.entity);
        break;
      case ReportArg::Kind::Base:
        SetMsgEntityArg(MsgArgKind::Base, slot, arg.entity);
        break;
      case ReportArg::Kind::MapObject:
        SetMsgEntityArg(MsgArgKind::MapObject, slot, arg.entity);
        break;
      case ReportArg::Kind::Text:
        SetMsgTextArg(slot, static_cast<const char*>(arg.entity));
        break;
    }
  }
  return CMsgData::Instance().GetText(msgId);
}
