// The fortress demolition command without its screen: the four nested candidate lists, the
// resource and target tests with their refusal texts, the figures of the confirmation page,
// the tribe trial behind the adviser's comment and the execution that pays and dismantles
// the fortress.
#pragma once

#include "game/command/command_refusal.h"
#include "game/core/node_pool.h"

#include <cstdint>

class CGundan;
class CKyoten;
class CMapObject;

// The demolition command's number in the worker table.
inline constexpr std::int32_t kTekkyoCommand = 14;

// From the widest to the narrowest: d every fortress of the corps but its headquarters, c
// those open to domestic work, b those of c in no engagement, a those of b with no hostile
// object within 2 nodes (the fortresses that may be demolished).
struct TekkyoLists {
  GameList<CKyoten*> a, b, c, d;
};
void FillTekkyoLists(const CGundan* corps, TekkyoLists& lists);

// Refused without text without a corps; 16795 with nothing to demolish, 16811 (the cost) for
// too little gold, 16812 (the worker count) for too few workers.
CommandRefusal CheckTekkyoResources(const CGundan* corps, const TekkyoLists& lists);
// The guide text test of a picked object, in order: 17317 gold, 17318 workers, 19310 another
// clan's, 19311 another corps', 19239 a main castle, 19312 the headquarters; a fortress of
// list a is accepted; 19241 outside a, 17313 outside b, 17315 outside c. Refused without
// text without a corps or object.
CommandRefusal CheckTekkyoTarget(const CGundan* corps, const TekkyoLists& lists,
                                 const CMapObject* object);

// The confirmation page's figures: workers and gold now and after paying, never below 0.
struct TekkyoFigures {
  std::int32_t workersNow = 0, workersAfter = 0, goldNow = 0, goldAfter = 0;
};
TekkyoFigures GetTekkyoFigures(const CGundan* corps);

// Whether tearing the fortress down would make a tribe of the corps' clan change sides:
// every such tribe's nearby bases are rebuilt without the fortress, then its support and
// owner recomputed as after a base change (quietly). The tribes' nearby bases, support
// tables and owners and the clans' tribe counts are restored exactly afterwards. False
// without corps, clan or fortress.
bool WouldTribesDefect(const CGundan* corps, const CKyoten* fortress);

// Pays the workers and the gold; for the player's lord corps books the gold as ledger
// category 3 and, during the command phase, the best officer reports 16796 (sound 22);
// logs 19198; then the fortress is dismantled, the world refreshed and the HUD forgets it.
// Nothing without corps or fortress.
void ExecuteTekkyo(CGundan* corps, CKyoten* fortress);
