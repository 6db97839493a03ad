// The text getters of the army-unit list columns that show a unit's tactics, its target,
// its commander's leadership and its musket mark, and the target rule those columns share.
// The unit column table (game/world/columns/butai_columns.h) carries them.
//
// Every getter takes the row's unit and returns a scratch text (valid until the scratch ring
// has handed out 20 further buffers) or the shared empty text, never null.
#pragma once

#include <cstdint>

class CBushou;
class CButai;
class CEntityRef;

// What the target column asks of the field battle: the leader of the field-battle unit a
// reference names (the officer of its first active sub-unit slot), null when none.
class IBattleUnitLeaders {
 public:
  virtual CBushou* GetBattleUnitLeader(const CEntityRef& battleUnit) = 0;

 protected:
  ~IBattleUnitLeaders() = default;
};
IBattleUnitLeaders* GetBattleUnitLeaders();
// Installs the source (null removes it); returns the previous one.
IBattleUnitLeaders* SetBattleUnitLeaders(IBattleUnitLeaders* leaders);

// "Tactic" (11): the commander's first tactic's name.
const char* GetButaiTacticText(const CButai* unit);
// "Tactic 1..3" (12..14): the first tactic of officer 0..2; wrapped (35..37): the same
// wrapped at 88 pixels, text size 13.
const char* GetButaiOfficerTacticText(const CButai* unit, std::int32_t officer);
const char* GetButaiOfficerTacticTextWrapped(const CButai* unit, std::int32_t officer);
// "LEA" (6): the commander's effective leadership, "0" without a valid commander.
const char* GetButaiLeadershipText(const CButai* unit);
// "Muskets" (22): flag bit 29 as "1" or "0".
const char* GetButaiMusketText(const CButai* unit);
// "Target" (15 single-line, 32 two-line).
const char* GetButaiTargetText(const CButai* unit, bool twoLines);

// The target a unit's "Target" columns show: the requested destination when it names
// something, else the destination; null when neither does or when game setting 4 hides it
// (another clan's concealed unit, or a field-battle target of a unit not the player's own army).
const CEntityRef* GetButaiShownTarget(const CButai* unit);
// The leader of a field-battle target, null when the source is missing or names none.
CBushou* GetButaiTargetBattleLeader(const CEntityRef& target);
