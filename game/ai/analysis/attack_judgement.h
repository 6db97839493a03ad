// Whether a computer corps may choose an enemy base as the target of an attack: the
// judgement by the corps' policy and the clan's surroundings, and the full test with
// diplomacy, the player's protections, the approach, outside threats, the front line and
// the forces already committed.
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>

class CGundan;
class CKyoten;

// The answers of the policy judgement.
enum class AttackPolicyJudgement : std::int32_t {
  Never = 0,
  Allowed = 1,
  NotByPolicyAlone = 2,
};

AttackPolicyJudgement JudgeAttackByPolicy(const CGundan* corps, const CKyoten* target);
// `presetTargets` are the caller's agreed targets (none: no base is). `unused` has no
// effect. Without the full flag the player's grace date and the vassal test are skipped.
bool IsAttackTargetAllowed(const CGundan* corps, const CKyoten* target,
                           const GameList<CKyoten*>* presetTargets, std::int32_t unused, bool full);
