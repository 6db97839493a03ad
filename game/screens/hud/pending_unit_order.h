// The pending unit order of the map's army panel and hover manager: one army-unit command
// slot (game/army/butai_commands.h) that the panel's order buttons fill and the manager steps
// every frame. An order is one of the thirteen unit commands (kind 0..12); it is allowed when
// the command is available for the unit, it starts with the command's prepare step (a move
// or attack starts the map pick), and each frame's step runs the command until it is done.
// A unit that left the map or a command that became unavailable drops the order; the next
// step then reports it ended, so the manager's cursor lets it go.
#pragma once

#include <cstdint>

#include "game/army/butai_commands.h"

class CButai;

class CPendingUnitOrder {
 public:
  bool IsAllowed(const CButai* unit, std::int32_t kind) const;
  // Any order pending before is cancelled first; an order the unit may not take now leaves
  // none pending.
  void Start(std::int32_t kind, const CButai* unit);
  void Cancel();
  // One frame of the order (kind, unit); false when it ended, was dropped or is not the one
  // pending.
  bool Advance(std::int32_t kind, const CButai* unit);

  std::int32_t Kind() const { return slot_.Index(); }
  const CButai* Unit() const { return slot_.Unit(); }

 private:
  CButaiCommandSlot slot_;
};
