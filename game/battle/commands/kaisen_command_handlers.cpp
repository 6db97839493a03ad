// The battle command handlers.
#include "game/battle/commands/kaisen_command_handlers.h"

#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <string_view>

namespace {

// Each command kind is carried out by one small handler, which applies the command's arguments to
// the given unit, a whole side or the castle structures. A kind is looked up by its position in
// the handler table, and a kind past the table gives no handler. What argA, argB, valueA and
// valueB mean depends on the handler. Orders for movement and facing first pass a shared
// eligibility test, tactics pass the unit's own usability test, and the remaining handlers apply
// their change without either.
constexpr std::uint32_t kCmdEffectNoOrders = 8;
constexpr std::int32_t kCmdTactic68 = 68;
constexpr std::int32_t kCmdTactic69 = 69;

CKaisenButai* CommandTargetUnit(std::uint8_t index) { return GetUnitManager().GetUnit(index); }

void CmdNone(CKaisenButai&, const KaisenCommand&) {}

// argA picks a spawn record held by the command queue. The side records are recomputed after the
// spawn, so the unit's new state is already in place.
void CmdSpawn(CKaisenButai& unit, const KaisenCommand& command) {
  unit.Spawn(GetKaisenCommandQueue().SpawnRecord(command.argA));
  CKaisenButaiManager& manager = GetUnitManager();
  manager.RecomputeSideRecords();
  manager.ForceAiReassess();
}

void CmdWithdraw(CKaisenButai& unit, const KaisenCommand&) {
  unit.Deactivate();
  GetUnitManager().RemoveLiveUnit(&unit);
}

void CmdRestoreUnit(CKaisenButai& unit, const KaisenCommand& command) {
  const KaisenUnitSnapshot& state = GetKaisenCommandQueue().Snapshot(command.argA);
  // A snapshot without a first officer or without troops spawns nothing, and the unit stays as it
  // was.
  if (state.officerIds[0] != -1 && state.troops != 0) unit.SpawnFromState(state);
  // The test looks at the unit, not the snapshot: an active unit stays in play even if the
  // snapshot was empty, and an inactive one is withdrawn.
  if (unit.IsActive())
    GetUnitManager().RecomputeSideRecords();
  else
    CmdWithdraw(unit, command);
}

// Kind 4 replaces the waypoints with the target; kind 5 appends it, except that a castle
// core always replaces them.
void CmdSetOrAddWaypoint(CKaisenButai& unit, const KaisenCommand& command, bool replace) {
  if (!IsKaisenCommandEligible(unit)) return;
  // The target is chosen in a fixed order: a unit in argA wins over a castle core in argB, and the
  // point in valueA and valueB counts only when both hold kKaisenNoArg.
  if (command.argA != kKaisenNoArg) {
    if (replace) unit.ClearWaypoints();
    unit.AddWaypointUnit(CommandTargetUnit(command.argA));
  } else if (command.argB != kKaisenNoArg) {
    // The clearing comes before the lookup, so a core that isn't found leaves the unit with no
    // waypoints.
    unit.ClearWaypoints();
    if (CKaisenObject* core = GetUnitManager().FindCastleCore(command.argB))
      unit.AddWaypointCastleCore(core, command.argB);
  } else {
    if (replace) unit.ClearWaypoints();
    unit.AddWaypointPoint({command.valueA, command.valueB});
  }
}

void CmdSetTarget(CKaisenButai& unit, const KaisenCommand& command) {
  CmdSetOrAddWaypoint(unit, command, true);
}

void CmdAddWaypoint(CKaisenButai& unit, const KaisenCommand& command) {
  CmdSetOrAddWaypoint(unit, command, false);
}

void CmdStop(CKaisenButai& unit, const KaisenCommand&) {
  if (IsKaisenCommandEligible(unit)) unit.ClearWaypoints();
}

void CmdSetForcedDirection(CKaisenButai& unit, const KaisenCommand& command) {
  if (IsKaisenCommandEligible(unit)) unit.forcedDirection = {command.valueA, command.valueB};
}

// The leader uses special tactic 68 or 69 when the unit may.
void CmdUseSpecialTactic(CKaisenButai& unit, std::int32_t tacticId, bool allowed) {
  // The caller works out `allowed` when the command runs, so the unit's state at that moment
  // decides, not its state when the command was posted.
  if (!allowed) return;
  if (const CSenpou* tactic = GetSenpou(tacticId)) unit.UseTactic(unit.GetLeaderSlot(), tactic);
}

void CmdTactic68(CKaisenButai& unit, const KaisenCommand&) {
  CmdUseSpecialTactic(unit, kCmdTactic68, unit.CanUseTactic68() != 0);
}

void CmdTactic69(CKaisenButai& unit, const KaisenCommand&) {
  CmdUseSpecialTactic(unit, kCmdTactic69, unit.CanUseTactic69() != 0);
}

// An id without a tactic record does nothing (a null tactic would mean the officer's own).
void CmdUseTactic(CKaisenButai& unit, const KaisenCommand& command) {
  const CSenpou* tactic = GetSenpou(command.argA);
  if (tactic != nullptr && unit.CanUseTactic(command.argB, tactic) != 0)
    unit.UseTactic(command.argB, tactic);
}

// Nobody is credited and the fall is announced.
void CmdRout(CKaisenButai& unit, const KaisenCommand&) { unit.Defeat(false, true); }

void CmdRemoveSubUnit(CKaisenButai& unit, const KaisenCommand& command) {
  unit.RemoveOfficer(command.argA);
}

// argA names the officer and argB the receiving unit; without such a unit nothing moves.
void CmdTransferSubUnit(CKaisenButai& unit, const KaisenCommand& command) {
  if (CKaisenButai* toUnit = CommandTargetUnit(command.argB))
    unit.TransferOfficer(command.argA, *toUnit);
}

// valueA is a signed change. Losses stop at 0 and never lower maxTroops, while gains raise it:
// with 300 troops of 1000, -500 gives 0 of 1000 and +200 gives 500 of 1200.
void CmdChangeTroops(CKaisenButai& unit, const KaisenCommand& command) {
  const std::int32_t delta = command.valueA;
  unit.reserveTroops = std::max(unit.reserveTroops + delta, 0);
  unit.troops = std::max(unit.troops + delta, 0);
  unit.maxTroops = std::max(unit.maxTroops, unit.maxTroops + delta);
}

// A refused switch (a unit turned by effect 27) is counted by the unit itself.
void CmdSwitchSide(CKaisenButai& unit, const KaisenCommand&) {
  unit.SwitchSide();
  GetUnitManager().ForceAiReassess();
}

// The side's units and every turned unit fall silently; with argA they are also marked as
// defeated this tick.
void CmdSideRout(CKaisenButai&, const KaisenCommand& command) {
  const CKaisenButaiManager::UnitList& units = GetUnitManager().LiveUnits();
  // The next node is read after Defeat, so the walk relies on Defeat leaving the unit in the live
  // list.
  for (auto* node = units.Head(); node != nullptr; node = node->next) {
    CKaisenButai& member = *node->payload;
    if (member.side != command.argB && (member.flags & kUnitTurned) == 0) continue;
    member.Defeat(false, false);
    if (command.argA != 0) member.flags |= kUnitDefeatedNow;
  }
}

void CmdSetOffField(CKaisenButai& unit, const KaisenCommand& command) {
  unit.SetOffField(command.argA != 0);
}

void CmdSetGauge(CKaisenButai&, const KaisenCommand& command) {
  // argB indexes the two side records, so a value of 2 or more is ignored.
  if (command.argB < 2) GetUnitManager().sideRecord[command.argB].gauge = command.valueA;
}

void CmdSetUnitFlag(CKaisenButai& unit, std::uint32_t flag, bool on) {
  unit.flags = on ? unit.flags | flag : unit.flags & ~flag;
}

void CmdSetAiExcluded(CKaisenButai& unit, const KaisenCommand& command) {
  CmdSetUnitFlag(unit, kUnitNoAi, command.argA != 0);
}

// The battle AI neither repositions a unit with this flag nor lets it use tactic 68.
void CmdSetFlag27(CKaisenButai& unit, const KaisenCommand& command) {
  CmdSetUnitFlag(unit, kUnitHalted, command.argA != 0);
}

void CmdSetObjectStrength(CKaisenButai&, const KaisenCommand& command) {
  IKaisenCastleStructures* structures = GetUnitManager().castleStructures;
  if (structures == nullptr || command.valueA < 0) return;
  const std::int32_t strength = command.valueB;
  // valueA counts through the towers first and then the fences: with 3 towers, 2 is the last tower
  // and 4 is fence 1. An index past the last fence is ignored.
  const std::int32_t towers = structures->TowerCount();
  if (command.valueA < towers) {
    structures->SetTowerStrength(command.valueA, strength);
    if (strength == 0) structures->HideTowerModel(command.valueA);
    return;
  }
  const std::int32_t fence = command.valueA - towers;
  if (fence >= structures->FenceCount()) return;
  structures->SetFenceStrength(fence, strength);
  if (strength == 0) structures->HideFenceModel(fence);
}

void CmdSetPanic(CKaisenButai& unit, const KaisenCommand& command) {
  // The time is kept in 16 bits. A new panic replaces the running one even if shorter, but the
  // highest value only rises: 300 followed by 100 leaves 100 and 300.
  const auto time = static_cast<std::uint16_t>(command.valueA);
  unit.panicTime = time;
  unit.highestPanicTime = std::max(unit.highestPanicTime, time);
}

// The two modes exclude each other: 1 sets the first flag and clears the second, 2 does the
// reverse, and any other argA clears both.
void CmdSetHoldMode(CKaisenButai& unit, const KaisenCommand& command) {
  CmdSetUnitFlag(unit, kUnitHold1, command.argA == 1);
  CmdSetUnitFlag(unit, kUnitHold2, command.argA == 2);
}

struct CmdHandlerRow {
  std::string_view name;
  KaisenCommandHandler handler;
};

// The row's position is the command kind, so CmdSetTarget must stay at 4 and CmdAddWaypoint at 5;
// moving a row changes what posted commands do.
constexpr CmdHandlerRow kCmdHandlerRows[kKaisenCommandKinds] = {
    {"CmdNone", CmdNone},
    {"CmdSpawn", CmdSpawn},
    {"CmdRestoreUnit", CmdRestoreUnit},
    {"CmdWithdraw", CmdWithdraw},
    {"CmdSetTarget", CmdSetTarget},
    {"CmdAddWaypoint", CmdAddWaypoint},
    {"CmdStop", CmdStop},
    {"CmdSetForcedDirection", CmdSetForcedDirection},
    {"CmdTactic68", CmdTactic68},
    {"CmdTactic69", CmdTactic69},
    {"CmdUseTactic", CmdUseTactic},
    {"CmdRout", CmdRout},
    {"CmdRemoveSubUnit", CmdRemoveSubUnit},
    {"CmdTransferSubUnit", CmdTransferSubUnit},
    {"CmdChangeTroops", CmdChangeTroops},
    {"CmdSwitchSide", CmdSwitchSide},
    {"CmdSideRout", CmdSideRout},
    {"CmdSetOffField", CmdSetOffField},
    {"CmdSetGauge", CmdSetGauge},
    {"CmdSetAiExcluded", CmdSetAiExcluded},
    {"CmdSetFlag27", CmdSetFlag27},
    {"CmdSetObjectStrength", CmdSetObjectStrength},
    {"CmdSetPanic", CmdSetPanic},
    {"CmdSetHoldMode", CmdSetHoldMode},
};

}  // namespace

bool IsKaisenCommandEligible(const CKaisenButai& unit) {
  return unit.IsActive() && (unit.flags & (kUnitOutOfPlay | kUnitOffField)) == 0 &&
         !unit.IsEffectActive(kCmdEffectNoOrders);
}

// Callers must expect null for a kind outside the table.
KaisenCommandHandler KaisenCommandHandlerOf(std::uint8_t kind) {
  return kind < kKaisenCommandKinds ? kCmdHandlerRows[kind].handler : nullptr;
}

// The names are string literals, so data() ends in a null character and can serve as a C string.
const char* KaisenCommandHandlerName(std::uint8_t kind) {
  return kind < kKaisenCommandKinds ? kCmdHandlerRows[kind].name.data() : "";
}
