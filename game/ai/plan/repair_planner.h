// The repair step of a corps' strategy turn: which damaged bases get a repair, most
// endangered and most damaged first, each by its best repairer alone.
#pragma once

#include "game/ai/plan/province_contest.h"
#include "game/core/node_pool.h"

#include <cstdint>
#include <map>

class CBushou;
class CGundan;
class CKyoten;

// a and b are the run-kind flags of the strategy turn: with a every base may be repaired,
// with both clear only delegation-marked ones, with a clear and b set the unmarked ones
// (and marked ones while the repair delegation switch is off). Nothing for a null or
// clanless corps.
void AiPlanShuufuku(CGundan* corps, std::int32_t a, std::int32_t b);

// Fills (after emptying) the member bases, in member order, that need and may receive a
// repair now and hold a free officer; true when there is one.
bool CollectShuufukuCandidates(CGundan* corps, GameList<CKyoten*>& list, std::int32_t a,
                               std::int32_t b);
// Repairs the candidates in order, one officer each, until the corps runs short of the
// gold it keeps (NAISEI_H07_KAISHUU_COMMAND_COST) or of workers.
void ExecAiShuufuku(CGundan* corps, GameList<CKyoten*>& list);

// What the base ordering knows, answered once per base for one sort.
struct ShuufukuOrder {
  bool computerClan = false;
  std::map<const CKyoten*, bool> threatened;
  std::map<const CKyoten*, bool> hostileUnit;
  PlayerProvinceSets player;
};
// Threatened bases first, then bases with a province, a hostile unit in it, front-line
// bases, (for a computer clan) bases near the player, border bases, more missing
// durability, the lower id.
bool ShuufukuKyotenLess(const CKyoten* x, const CKyoten* y, const ShuufukuOrder& order);
// The larger daily repair, the larger construction-trait bonus, the lower id.
bool ShuufukuBushouLess(const CBushou* x, const CBushou* y);
