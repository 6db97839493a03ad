// The answer of a strategy command's availability test: either the command may be used, or
// the message that tells the player why not, with its arguments (the speaker, the clan's
// lord and the figure the message names). The panel stores the text as its disabled reason;
// the planners read only whether it was refused.
#pragma once

#include "game/world/sim_presentation.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class CGundan;

struct CommandRefusal {
  // The msgId of a refusal that has no text (no acting corps, for one).
  static constexpr std::int32_t kWithoutText = -1;

  // 0 while the command may be used.
  std::int32_t msgId = 0;
  std::vector<MsgArg> args;

  bool IsRefused() const { return msgId != 0; }
  bool IsAvailable() const { return msgId == 0; }
  // The message expanded with its arguments; empty when not refused or refused without text.
  std::string Text() const;
};

// A refusal spoken by the corps' best officer to the lord of the corps' clan: the arguments
// are (best officer, lord, extra...).
CommandRefusal RefuseForCorps(const CGundan* corps, std::int32_t msgId,
                              std::initializer_list<MsgArg> extra = {});
