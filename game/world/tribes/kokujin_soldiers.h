// A tribe's own soldiers: their monthly recovery and the clamp to the maximum (the cap and
// its yearly growth are CKokujin::CalcMaxSoldiers and RaiseSoldierCap), the tribes a clan
// may call as reinforcements, and the absorption of a fully held tribe into the main
// castle of its province, which ends the tribe.
#pragma once

#include <cstdint>
#include <vector>

class CGundan;
class CKokujin;
class CKyoten;
class CMapGraphElement;
class CMapObject;
class CSeiryoku;

// Adds KOKUJIN_H07_HEISUU_KAIFUKU, scaled by the owner's effect 6, within 0..maximum.
void RecoverSoldiers(CKokujin* tribe);
// An active tribe's soldiers are lowered to the maximum.
void ClampSoldiersToMax(CKokujin* tribe);
void ClampAllTribes();
// The cap growth, then the recovery.
void MonthlySoldierStep(CKokujin* tribe);

// The tribes that can reinforce at the target for the clan (and their soldiers when
// wanted): one group at a time, in range, with enough support and soldiers.
void ListReinforcingTribes(const CMapObject* target, const CSeiryoku* clan,
                           std::vector<CKokujin*>& tribes, std::vector<std::int32_t>* soldiers);
bool CanTribeReachElement(const CMapGraphElement* element, const CKokujin* tribe);
// One code per tribe (0 absorbable, 1..8 the first failed check); true when any is 0.
bool ListAbsorbTargets(const CGundan* corps, std::vector<std::int32_t>& codes);
// Ends the tribe: orders, units, head, soldiers, support; the former owner recounted.
void AbsorbTribe(CKokujin* tribe, CKyoten* castle, bool apply, bool notify);
void CancelWinOverOrders(const CKokujin* tribe);
std::int32_t GetAbsorbCommandCost();
std::int32_t GetAbsorbPopulation(const CKokujin* tribe);
// The main castle of the object's province; null without one.
CKyoten* GetObjectProvinceCastle(const CMapObject* object);
