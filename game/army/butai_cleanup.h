// How army units end: entering a base, a tribe unit going back to its tribe, or removal
// when the commander or every soldier is gone; all of it ends in DeleteButai. Also the
// resupply at a friendly base, the siege-lift test and the goal base's target list. The
// element, road and station buckets are kept through the unit services (butai_services.h).
#pragma once

#include <cstdint>
#include <vector>

class CButai;
class CGundan;
class CKyoten;
class CMapObject;

// The unit pre-step of every game step: units without a commander, or without soldiers
// and not fixed (flag bit 10), are removed; then tribe units may return to their tribes.
void RemoveEmptyButai();
// The housekeeping pass when the strategy phase opens: every unit of the world drops the
// officers and prisoners that are no valid records any more from its lists, then refreshes
// its group head, march modifiers and trait flags as the unit step does (without the
// first-time help of a newly active trait); then the battle resume ring is validated.
void RefreshArmyUnits();
// The unit enters the base and is dissolved: officers become residents, supplies go to the
// base's corps, soldiers to the home base (elsewhere the home's return counter rises). A
// besieged base refuses entry.
void ButaiEnterKyoten(CButai* unit, CKyoten* base, bool quiet, bool keepPrisoners);
// 1 when the tribe unit was dissolved into its tribe, else 0.
std::int32_t ReturnKokujinButai(CButai* unit);
// Takes the unit out of every registry that knows it, frees its record and validates the
// battle resume ring.
void DeleteButai(CButai* unit);
// Refills provisions at the base (when the corps can pay) and grants the rest trait.
void ResupplyButai(CButai* unit, CGundan* corps, CKyoten* base);
// The non-tribe besiegers have fewer soldiers than HOUI_KAIJO_PARAM times the defenders.
bool IsSiegeLifted(const std::vector<CMapObject*>& besiegers,
                   const std::vector<CMapObject*>& defenders);

// The goal base's list of units that target it: the unit joins (leaves) it when its goal
// names an active base. Nothing for a unit that is not an active map object.
void RegisterButaiGoal(CButai* unit);
void UnregisterButaiGoal(CButai* unit);
