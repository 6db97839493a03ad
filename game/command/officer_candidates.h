// The remaining candidate lists of the command panels: the officers the personnel commands
// may pick, a base's idle officers in the order domestic orders prefer, a base's officers
// followed by a further list, and the bases of a corps where development can go on. A
// list, when given, receives the candidates in order; the result is their number.
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>

class CBushou;
class CGundan;
class CKyoten;
class CMapObject;
class CSeiryoku;

// The clan's officers the personnel commands may pick (the lord never). An officer of
// another corps than the given one is left out when he commands it (an active corps or
// one under the lord), or, for an inactive corps not under the lord, when the clan's
// second corps is down to its last officer (with places given: its commander standing
// elsewhere). Except for the given corps' commander, officers leading a usable unit or
// busy with an order that is no work order are left out. 0 for an invalid clan.
std::int32_t ListPersonnelCandidates(const CSeiryoku* clan, const CGundan* corps,
                                     GameList<CBushou*>* list, const GameList<CMapObject*>* places);
// The base's resident serving generals without an order, best politics first (ties keep
// their resident order).
std::int32_t ListIdleBushouByPolitics(const CKyoten* base, GameList<CBushou*>* list);
// The base's category-0 residents, then every entry of the further list.
std::int32_t ListKyotenBushouAndMore(const CKyoten* base, const GameList<CBushou*>& more,
                                     GameList<CBushou*>* list);
// The corps' member bases that pass the development delegation rule, can develop and are
// not fully developed.
std::int32_t ListKaihatsuKyoten(GameList<CKyoten*>* list, const CGundan* corps,
                                bool ignoreDelegation, bool playerRequest);

// Some member base of the corps, or of any corps of the clan, has an officer whom the
// availability test counts as idle (CollectObjectsAt with argument 0).
bool CorpsHasIdleOfficer(const CGundan* corps);
bool ClanHasIdleOfficer(const CSeiryoku* clan);
