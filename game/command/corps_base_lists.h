// The corps and base lists around a corps that the capture, transport, repair and
// demolition commands offer and that the AI's think module and the relief routines read:
// hostile and friendly corps near a clan or a corps, the clan's bases by control, the
// allied corps and transport partners, the branch castles a corps may give up, and the
// test for a hostile object near a map point.
//
// A corps counts as controlled when it is active or its commander is the lord of its clan;
// the pseudo-corps that holds a clan's bases outside control is neither.
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>

class CGundan;
class CKyoten;
class CMapGraphElement;
class CSeiryoku;

bool IsControlledGundan(const CGundan* corps);

// Bases of clans hostile to the corps' clan in the provinces of all the clan's bases and
// their neighbours; their corps are appended (sorted, each once). A corps with several such
// bases counts several times.
std::int32_t ListHostileGundanNearClan(const CGundan* corps, GameList<CGundan*>* out);
// The same over the corps' key provinces.
std::int32_t ListHostileGundanNearGundan(const CGundan* corps, GameList<CGundan*>* out);
// The member bases of the corps ListHostileGundanNearClan finds.
std::int32_t ListHostileKyotenNearClan(const CGundan* corps, GameList<CKyoten*>* out);
// Bases of other controlled corps of clans not hostile to the corps' clan in the provinces
// of the corps' bases and their neighbours; their corps are appended (sorted, each once).
std::int32_t ListFriendlyGundanNear(const CGundan* corps, GameList<CGundan*>* out);
// The member bases of the corps ListFriendlyGundanNear finds.
std::int32_t ListFriendlyKyotenNear(const CGundan* corps, GameList<CKyoten*>* out);
// The clan's bases (of one corps when given) whose corps is active; with uncontrolled also
// those of a corps without a commander or whose commander is not the lord.
std::int32_t ListClanKyoten(const CSeiryoku* clan, const CGundan* corps, GameList<CKyoten*>* out,
                            bool uncontrolled);
// Appends the other controlled corps of the corps' clan (out is not emptied); out's size.
std::int32_t ListAlliedGundan(const CGundan* corps, GameList<CGundan*>& out);
bool IsAlliedGundan(const CGundan* a, const CGundan* b);
// The clan's bases of another controlled corps.
std::int32_t ListTransportPartnerKyoten(const CGundan* corps, GameList<CKyoten*>* out);
// The clan's active bases under controlled corps (the corps' own included).
std::int32_t ListControlledKyoten(const CGundan* corps, GameList<CKyoten*>* out);
// The branch castles the corps may demolish now, by stage: found on the map (active, owned
// by the corps, never its headquarters), below 16 commands, in no engagement, no hostile
// object within 2 links. Each stage's list is emptied first; the count of the last.
std::int32_t ListHaikiKyoten(const CGundan* corps, GameList<CKyoten*>& result,
                             GameList<CKyoten*>& calm, GameList<CKyoten*>& ready,
                             GameList<CKyoten*>& found);
// An object hostile to the clan (as judged from where its lord stands) stands at the point
// or within radius links of it; with a list the clans of such objects are appended, each
// once.
bool HasHostileObjectNear(const CSeiryoku* clan, CMapGraphElement* point, std::int32_t radius,
                          GameList<CSeiryoku*>* clans);
