// How army units end: entering a base, a tribe unit going back to its tribe, or removal
// when the commander or every soldier is gone; all of it ends in DeleteButai. Also the
// resupply at a friendly base, the siege-lift test and the registrations that keep a unit
// in the map graph's and the relation cache's buckets as it moves.
#pragma once

#include <cstdint>
#include <vector>

class CButai;
class CGundan;
class CKaidou;
class CKyoten;
class CMapGraphElement;
class CMapObject;

// The unit pre-step of every game step: units without a commander, or without soldiers
// and not fixed (flag bit 10), are removed; then tribe units may return to their tribes.
void RemoveEmptyButai();
// The unit enters the base and is dissolved: officers become residents, supplies go to the
// base's corps, soldiers to the home base (elsewhere the home's return counter rises). A
// besieged base refuses entry.
void ButaiEnterKyoten(CButai* unit, CKyoten* base, bool quiet, bool keepPrisoners);
// 1 when the tribe unit was dissolved into its tribe, else 0.
std::int32_t ReturnKokujinButai(CButai* unit);
// Takes the unit out of every registry that knows it and frees its record.
void DeleteButai(CButai* unit);
// Refills provisions at the base (when the corps can pay) and grants the rest trait.
void ResupplyButai(CButai* unit, CGundan* corps, CKyoten* base);
// The non-tribe besiegers have fewer soldiers than HOUI_KAIJO_PARAM times the defenders.
bool IsSiegeLifted(const std::vector<CMapObject*>& besiegers,
                   const std::vector<CMapObject*>& defenders);

// Registrations; each does nothing for a unit that is not an active map object.
void SetButaiCurrentElement(CButai* unit, CMapGraphElement* element);
void RegisterButaiCurrentElement(CButai* unit);
void UnregisterButaiCurrentElement(CButai* unit);
void SetButaiRoad(CButai* unit, CKaidou* road);
void RegisterButaiRoad(CButai* unit);
void UnregisterButaiRoad(CButai* unit);
void SetButaiStationElement(CButai* unit, CMapGraphElement* element);
void RegisterButaiStationElement(CButai* unit);
void UnregisterButaiStationElement(CButai* unit);
void RegisterButaiGoal(CButai* unit);
void UnregisterButaiGoal(CButai* unit);
