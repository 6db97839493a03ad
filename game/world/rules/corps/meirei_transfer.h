// Officers put into timed orders and taken out again (travel orders of kind 7 to a base,
// stay orders of kind 6 at a base), and the clearing of a base or unit that has been lost:
// its orders and units move to the nearest base of their corps, its prisoners go home or
// stay captive, and the officers of units that have nowhere to go become ronin.
#pragma once

#include "game/core/map_point.h"
#include "game/core/node_pool.h"

#include <vector>

class CBushou;
class CButai;
class CGundan;
class CKyoten;
class CMapObject;
class CMeirei;
class CSeiryoku;

// The corps' member base nearest to the point (squared distance, then lower id) other than
// the excluded one; a candidate in the excluded base's province is never replaced by one
// outside it. Null for an invalid corps.
CKyoten* FindRetreatKyoten(const CGundan* corps, const CKyoten* excluded, MapPoint point);

// The order joins the order list of its base that matches its kind (away or staying), once.
void RegisterMeireiAtKyoten(CMeirei* order);

// The officer travels to the base (a travel order), or stays there when he is already at
// it; with no base and standing at a base or nowhere, he becomes a ronin.
void SendBushouToKyoten(CBushou* officer, MapPoint point, CKyoten* base);
// A stay order holds the officer at the base; the away order he leaves for it ends when he
// was its last officer.
void StayAtKyoten(CBushou* officer, MapPoint point, CKyoten* base);
// SendBushouToKyoten to the base's point, then the base's castellan is refilled.
void SendBushouAndRefresh(CBushou* officer, CKyoten* base);
// Every member takes the order, the order is registered at its base, and for an away order
// the base's castellan is refilled.
void LaunchMeireiMembers(CMeirei* order);
// Each officer leaves his former away order and joins this one and its corps; then the
// order is registered at its base.
void AssignBushouListToMeirei(const std::vector<CBushou*>& officers, CMeirei* order);
// The same with a copy of another order's officers.
void AssignMemberListToMeirei(const CMeirei* from, CMeirei* order);
// The base drops the officer from the resident list of his status; his place is cleared.
void LeaveKyotenResidence(CBushou* officer, CKyoten* base);
// The order drops the officer and his place in it is cleared.
void RemoveBushouFromMeirei(CBushou* officer, CMeirei* order);
// Run once when an order finishes: its base unregisters it and the registry drops it.
void EndMeireiCommon(CMeirei* order);
// The order's members are placed at the base and its unit part returns its gold and
// soldiers.
void DisbandMeireiAtKyoten(CMeirei* order, CKyoten* base);
// The prisoners of a base or unit: those of the captor or its allies go home or are
// released; the others stay prisoners under the new holder (a captor of null: all go home).
void ReleasePrisonersOf(CMapObject* object, CSeiryoku* captor, CMapObject* holder);
// A base the old clan lost: its orders and units go to the nearest base of their corps (or
// the destination); when it was the old clan's last base their officers become ronin.
void EvacuateLostKyoten(CKyoten* base, CSeiryoku* oldClan, CSeiryoku* newClan, bool all,
                        CKyoten* destination);
// Every officer of the unit becomes a ronin (in favour of the clan).
void ReleaseButaiBushou(CButai* unit, CSeiryoku* clan);
