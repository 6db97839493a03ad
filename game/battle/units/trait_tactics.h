// Tactics that officers use on their own because of their traits, and the manager's two
// dispatchers into the condition and target tables that every tactic user goes through.
#pragma once

#include "game/battle/kaisen_unit_bucket.h"

#include <cstdint>

class CKaisenButai;
class CKaisenButaiManager;
class CSenpou;

// The tactic-use step of a tick: every officer on the field whose turn it is (his id plus
// the tick counter a multiple of KAISEN_TOKUSEI_INTERVAL x 3000 / 100) may set off one of the
// trait tactics his traits unlock; the choice is posted as a queued tactic command.
void UseTraitTactics(CKaisenButaiManager& manager);
// The tactic's condition for the unit (non-zero: it may be used now).
std::int32_t CheckTacticCondition(const CKaisenButaiManager& manager, const CKaisenButai& unit,
                                  const CSenpou& tactic, bool isLeaderSlot);
// Fills the bucket with the units target kind `targetKind` names; whether it holds any.
bool SelectTacticTargets(const CKaisenButaiManager& manager, std::int32_t targetKind,
                         CKaisenButai& unit, KaisenUnitBucket& bucket);
