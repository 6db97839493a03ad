/*
 * Answers the box selection's questions about a running battle and turns the finished drag into a
 * selection. Candidates, the alive test and the final pick all pass through one filter, so a unit
 * that leaves play during the drag drops out at the next question. Select then sets one chief unit
 * in the controller and the whole group in the range selection.
 */
#include "game/battle/scene/hud/kaisen_box_select_battle.h"

#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/scene/selection/selection_controller.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/world/turn/turn_predicates.h"

namespace {

CKaisenButai* Commandable(std::int32_t index) {
  CKaisenButai* unit = GetUnitManager().GetUnit(index);
  return unit != nullptr && unit->IsActive() && unit->IsPlayerUnitInPlay() ? unit : nullptr;
}

}  // namespace

bool CKaisenBoxSelectBattle::IsRunning() { return IsKaisenRunning(); }

bool CKaisenBoxSelectBattle::IsSelectionBusy() {
  const std::int32_t state = GetSelectionController().GetState();
  return state == SelectionController::kTarget || state == SelectionController::kAttackTarget;
}

std::int32_t CKaisenBoxSelectBattle::UnitCount() { return kKaisenUnits; }

bool CKaisenBoxSelectBattle::CandidatePosition(std::int32_t index, Vector4* world) {
  const CKaisenButai* unit = Commandable(index);
  // The position is written only when the answer is true; otherwise the caller's vector stays
  // untouched.
  if (unit == nullptr || (unit->flags & kOnScreenFlag) == 0) return false;
  *world = GetUnitManager().TerrainPoint(unit->position);
  return true;
}

bool CKaisenBoxSelectBattle::IsAlive(std::int32_t index) { return Commandable(index) != nullptr; }

void CKaisenBoxSelectBattle::Select(std::int32_t index) {
  CKaisenButai* unit = Commandable(index);
  const CMapBoxSelect* owner = owner_ != nullptr ? owner_ : GetBoxSelect();
  if (unit == nullptr || owner == nullptr) return;
  std::uint32_t group = 0;
  // Each chosen unit still commandable sets the bit of its index: units 0 and 3 give 9. The range
  // test keeps the shift within the 32 bits.
  for (std::int32_t chosen : owner->BattleChosenUnits())
    if (chosen >= 0 && chosen < 32 && Commandable(chosen) != nullptr) group |= 1u << chosen;
  SelectionController& controller = GetSelectionController();
  controller.SetInputLock(0);
  GetBattleRangeSelect().Clear();
  // Slot 0 is the unit's leader; with that slot empty no single pick is made, yet the group is
  // still set.
  if (unit->officerSlots[0] != nullptr) controller.Select(unit->officerSlots[0], false);
  // The selection's own one-frame lock would drop the pick at the next step: the range
  // selection lets the input go at once, as the battle view's own drag does.
  controller.SetInputLock(0);
  GetBattleRangeSelect().SetGroup(group);
}

void CKaisenBoxSelectBattle::ClearSelection() {
  GetBattleRangeSelect().Clear();
  GetSelectionController().Reset();
}
