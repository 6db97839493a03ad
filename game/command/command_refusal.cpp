// The text of a command refusal.
#include "game/command/command_refusal.h"

#include "game/command/command_reports.h"
#include "game/world/corps/gundan_evaluation.h"

std::string CommandRefusal::Text() const {
  if (msgId == kNoMessage) return {};
  const char* text =
      GetSimPresentation().GetMsg(msgId, args.data(), static_cast<std::int32_t>(args.size()));
  return text != nullptr ? text : "";
}

CommandRefusal RefuseWithAdvisor(const CGundan* corps, std::int32_t msgId,
                                 std::initializer_list<MsgArg> extra) {
  CommandRefusal refusal{
      msgId, {MsgArg::Of(PickBestOfficer(corps, nullptr)), MsgArg::Of(LordOfGundan(corps))}};
  refusal.args.insert(refusal.args.end(), extra.begin(), extra.end());
  return refusal;
}
