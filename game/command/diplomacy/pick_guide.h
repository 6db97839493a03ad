// The answer of a map-pick test of the diplomacy commands: whether the hovered object can be
// picked, and the guide text that explains it (the text of a valid candidate as well).
#pragma once

#include "game/world/sim_presentation.h"

#include <cstdint>
#include <utility>
#include <vector>

struct PickGuide {
  bool selectable = false;
  std::int32_t msgId = 0;  // 0: no guide text
  std::vector<MsgArg> args;

  static PickGuide Refuse(std::int32_t msgId, std::vector<MsgArg> args = {}) {
    return {false, msgId, std::move(args)};
  }
  static PickGuide Accept(std::int32_t msgId, std::vector<MsgArg> args = {}) {
    return {true, msgId, std::move(args)};
  }
};
