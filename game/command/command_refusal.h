// Why a command or a target cannot be taken now: the message the panel shows (through its
// advising officer) and the message's arguments, so that a caller without a screen (the
// planners, the tests) can tell the reasons apart without expanding any text.
#pragma once

#include "game/world/sim_presentation.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

class CGundan;

struct CommandRefusal {
  // No message: unavailable without a reason to show (no acting corps, no map object).
  static constexpr std::int32_t kNoMessage = -1;

  std::int32_t msgId = kNoMessage;
  std::vector<MsgArg> args;

  // The message expanded with its arguments; empty without a message.
  std::string Text() const;
};

// An empty result: the command (or the target) can be taken.
using CommandCheck = std::optional<CommandRefusal>;

// A refusal spoken by the corps' advisor: the message with the corps' best officer and the
// lord of its clan, then the extra arguments.
CommandRefusal RefuseWithAdvisor(const CGundan* corps, std::int32_t msgId,
                                 std::initializer_list<MsgArg> extra = {});
