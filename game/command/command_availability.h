// The answer of a strategy command's availability test: available, or refused with the
// reason the player is told (a message id and its arguments), which the command's panel
// stores as its disabled reason and its speaker says.
#pragma once

#include "game/world/sim_presentation.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

struct CommandAvailability {
  // Refused without a reason (no acting corps or clan).
  static constexpr std::int32_t kNoReason = -1;

  bool available = false;
  std::int32_t msgId = kNoReason;
  std::vector<MsgArg> args;

  static CommandAvailability Available() { return {true, kNoReason, {}}; }
  static CommandAvailability Refused() { return {}; }
  static CommandAvailability Refused(std::int32_t msgId, std::initializer_list<MsgArg> args) {
    return {false, msgId, args};
  }
};
