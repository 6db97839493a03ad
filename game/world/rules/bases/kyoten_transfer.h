// A base changing hands: reassigned to another corps of its clan, or captured by (or handed
// to) another clan. TransferKyoten is the single entry; the others are its parts, also used
// by corps merging, order re-homing and army units joining a base.
#pragma once

#include <vector>

class CBushou;
class CButai;
class CGundan;
class CKyoten;
class CMeirei;

// The full transfer of the base to the corps. The officers in release become ronin (the
// list is emptied); a, b and c go to ApplyKyotenCapture; quiet skips the tribes' refresh.
void TransferKyoten(CKyoten* base, CGundan* corps, std::vector<CBushou*>* release, bool a, bool b,
                    bool c, bool quiet);
// The base itself changes corps; its stationed officers, orders and army units follow.
void MoveKyotenToGundan(CKyoten* base, CGundan* corps);
// The consequences of a change of clan (nothing when both corps are of one clan): soldiers,
// siege resistance, posts, headquarters, the old clan's fall and the new clan's cool-down.
void ApplyKyotenCapture(CKyoten* base, CGundan* oldCorps, CGundan* corps, bool a, bool b, bool c);
// The order's paying corps becomes the corps and every participant follows.
void MoveMeireiToGundan(CMeirei* order, CGundan* corps);
// The unit's corps becomes the corps and every officer of the unit follows.
void MoveButaiToGundan(CButai* unit, CGundan* corps, CGundan* oldCorps);
// The unit joins the base, which belongs to another corps.
void MoveButaiIntoKyoten(CButai* unit, CKyoten* base);
