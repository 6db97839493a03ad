// The two fixed tables that give a tactic its battle behaviour: the condition kinds (may the
// unit use the tactic now?) and the target kinds (which units does it affect?). A tactic
// record names one of each; the trait tactics, the battle AI and the units' own tactic
// checks all go through these tables.
#pragma once

#include "game/battle/kaisen_unit_bucket.h"

#include <cstdint>

class CKaisenButai;
class CKaisenButaiManager;
class CSenpou;

inline constexpr std::int32_t kTacticConditionKinds = 15;
inline constexpr std::int32_t kTacticTargetKinds = 15;
// The tactic type of the tactics that officers' traits set off.
inline constexpr std::int32_t kTraitTacticType = 3;
// A trait id at or above this binds the tactic to no trait.
inline constexpr std::int32_t kNoTacticTrait = 247;
// The condition kind that holds in the opening period of a battle only.
inline constexpr std::int32_t kOpeningTacticCondition = 12;

// What a tactic record names for the battle: its type (3 for a trait tactic), the trait it
// belongs to, its condition kind (the record's use condition) and its target kind (the
// record's category, which the loader refines by the entries' target classes).
std::int32_t TacticTraitId(const CSenpou& tactic);
std::int32_t TacticConditionKind(const CSenpou& tactic);
std::int32_t TacticTargetKind(const CSenpou& tactic);

// Condition `kind` (0..14) for the unit; 0 for a kind outside the table. `isLeaderSlot`
// tells that the tactic is considered for the officer of slot 0.
std::int32_t RunTacticCondition(std::int32_t kind, const CKaisenButaiManager& manager,
                                const CKaisenButai& unit, bool isLeaderSlot);
// Target selector `kind` (0..14): appends the units the tactic would affect to the bucket,
// in the manager's live-list order; nothing for a kind outside the table.
void RunTargetSelector(std::int32_t kind, const CKaisenButaiManager& manager, CKaisenButai& unit,
                       KaisenUnitBucket& bucket);
