// The link between officers and the timed orders they work in, and the repair of a place
// an officer has just left.
#pragma once

class CBushou;
class CEntityRef;
class CKyoten;
class CMeirei;

// The officer leaves his running order; the order, left without participants, is aborted
// and finished.
void LeaveMeirei(CBushou* officer);
// The order's abort operation, then its finish; nothing for null.
void AbortMeirei(CMeirei* order);
// The order releases its participants, then finishes; nothing for null.
void CloseMeirei(CMeirei* order);
// The officer's running order becomes none (the orders' release of each participant).
void ClearBushouMeirei(CBushou* officer, CMeirei* order);
// The officer's running order is settled at the base he arrives at: finished when it was
// called off, else re-homed to the base.
void FollowMeireiToKyoten(CBushou* officer, CKyoten* base);

// Repairs what depends on the residents of the place an officer left: a base (or the base of
// a unit) re-picks its posts; an order left empty is aborted and its base re-picks its
// posts, otherwise the officer who ranks first for the lord leads it.
void RefreshPlaceAfterLeave(const CEntityRef& place);
