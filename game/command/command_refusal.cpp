// Availability refusals of the strategy commands.
#include "game/command/command_refusal.h"

#include "game/command/strategy/command_reports.h"
#include "game/world/corps/gundan_evaluation.h"

// Keeps a refusal as a message id with arguments and expands it only when Text is called. An id of
// zero or below, or a null lookup result, gives an empty string.
std::string CommandRefusal::Text() const {
  if (msgId <= 0) return {};
  const char* text =
      GetSimPresentation().GetMsg(msgId, args.data(), static_cast<std::int32_t>(args.size()));
  return text != nullptr ? text : "";
}

CommandRefusal RefuseForCorps(const CGundan* corps, std::int32_t msgId,
                              std::initializer_list<MsgArg> extra) {
  CommandRefusal refusal;
  refusal.msgId = msgId;
  // Officer first, lord second: extra arguments therefore start at the third place.
  refusal.args = {MsgArg::Of(PickBestOfficer(corps, nullptr)), MsgArg::Of(LordOfGundan(corps))};
  refusal.args.insert(refusal.args.end(), extra.begin(), extra.end());
  return refusal;
}
