// The text getters of the army-unit list columns that show a unit's tactics, its target,
// its commander's leadership and its musket mark, and the descriptors of those columns.
//
// Every getter takes the row's unit and returns a scratch text (valid until the scratch ring
// has handed out 20 further buffers) or the shared empty text, never null.
#pragma once

#include <array>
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

using ButaiColumnText = const char* (*)(const CButai* unit);
struct ButaiColumnDesc {
  std::int32_t id;
  const char* caption;
  std::uint32_t kind;
  std::int32_t width;
  ButaiColumnText text;
};
// The descriptors of the columns above, in id order.
const std::array<ButaiColumnDesc, 11>& GetButaiTextColumns();
// The descriptor of a column id, or null when it is not one of them.
const ButaiColumnDesc* FindButaiTextColumn(std::int32_t id);
