// The instructions the player gives delegated corps and their upkeep: the target to attack
// with its deadline (a year after it was set), the transport instruction, the designated
// bases of the operation modes.
#pragma once

#include <cstdint>
#include <vector>

class CButai;
class CGundan;
class CKyoten;
class CMapObject;
class CSeiryoku;

// Days from setting a target to its deadline.
inline constexpr std::int32_t kCorpsTargetDays = 360;

// A unit bound for its corps' target carries the plan mark of its order flags (the second
// flag word; the main flag word's bit of that value is a trait's own drive).
bool HasCorpsTargetMark(const CButai* unit);
void SetCorpsTargetMark(CButai* unit, bool on);

// Stores the target with the deadline today + 360 (day numbers) and marks the units;
// nothing for a null target.
void SetCorpsTarget(CGundan* corps, CMapObject* target, const std::vector<CButai*>& units,
                    std::int32_t today);
// Target none, deadline day 0, and the mark of every unit of the corps' bases cleared.
void ClearCorpsTarget(CGundan* corps);
// ClearCorpsTarget of every corps in play whose target is the object.
void ClearTargetsOn(const CMapObject* object);
// ClearCorpsTarget of every corps in play whose clan may no longer treat the clan holding
// its target as an enemy (an unheld target stays).
void RevalidateGundanTargets();
// Clears the target once today reaches the deadline.
void CheckTargetDeadline(CGundan* corps, std::int32_t today);
// The units of an active base (or one unit) leave the corps target; the target goes when
// no marked unit remains.
void ReleaseBaseUnitsFromTarget(CKyoten* base);
void ReleaseUnitFromTarget(CButai* unit);
// A base that is given up leaves the corps' instructions: its units leave their corps'
// target (ReleaseBaseUnitsFromTarget), and the corps whose target or designated base it is
// drop it (ClearTargetsOn, RemoveDesignatedBases for every clan). Run while the base is
// still on the map.
void ReleaseKyotenFromInstructions(CKyoten* base);
// The partner with the levels (gold, horses, supplies, muskets) when it is a valid corps,
// else none and every level 0; the transport option bit.
void SetTransportInstruction(CGundan* corps, CGundan* partner, const std::int8_t levels[4],
                             bool option);
// Each designated base of a corps in mode 2 or 4 that is in the removed list becomes none
// (the first match per removed object); a corps left with none falls back to mode 0.
void RemoveDesignatedBases(const CSeiryoku* clan, const std::vector<const CMapObject*>& removed);
