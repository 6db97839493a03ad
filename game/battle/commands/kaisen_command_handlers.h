// What each battle command kind does: a table of 24 handlers indexed by the kind byte, each
// taking the command's unit and the command. The queue looks a handler up only for kinds
// below 24.
#pragma once

#include "game/battle/commands/kaisen_command_queue.h"

#include <array>

class CKaisenButai;

using KaisenCommandHandler = void (*)(CKaisenButai& unit, const KaisenCommand& command);

// The handler of a kind below 24; null for any other.
KaisenCommandHandler KaisenCommandHandlerOf(std::uint8_t kind);
// The handler's name for logs and tests ("CmdSpawn"); "" for a kind of 24 or more.
const char* KaisenCommandHandlerName(std::uint8_t kind);

// Whether target, waypoint, stop and direction commands act on the unit: active, in play,
// on the field and not under effect 8.
bool IsKaisenCommandEligible(const CKaisenButai& unit);
