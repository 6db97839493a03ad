// Trait tactics: on an officer's turn the tactics his traits unlock are matched against the
// battle, and one is drawn (keyed by the tick and the officer, so a replay draws the same)
// and queued for his block.
#include "game/battle/units/trait_tactics.h"

#include "game/battle/commands/kaisen_command_queue.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/battle/units/tactic_conditions.h"
#include "game/battle/units/unit_queries.h"
#include "game/core/param_table.h"
#include "game/world/officers/bushou.h"
#include "game/world/tactics/senpou.h"
#include "game/world/world_accessors.h"
#include "game/world/world_record.h"
#include "lib/owinsys/system/random.h"

#include <array>

namespace {

// Bounds both the ids scanned and the candidate array. Each id adds at most one candidate, so the
// array cannot overflow while the two share this constant.
constexpr std::int32_t kTtTacticCount = 103;
// Tactics no trait ever sets off.
constexpr std::int32_t kTtNeverTraitTactics[] = {66, 67};

bool TtNeverTriggered(std::int32_t id) {
  for (std::int32_t never : kTtNeverTraitTactics)
    if (id == never) return true;
  return false;
}

}  // namespace

// The tactic's record supplies the condition kind. Any non-zero result counts as usable, and a
// kind outside the table gives 0, so such a tactic is refused.
std::int32_t CheckTacticCondition(const CKaisenButaiManager& manager, const CKaisenButai& unit,
                                  const CSenpou& tactic, bool isLeaderSlot) {
  return RunTacticCondition(TacticConditionKind(tactic), manager, unit, isLeaderSlot);
}

// The selector appends and nothing here clears the bucket, so it must come in empty if the result
// is to tell whether this target kind found a unit.
bool SelectTacticTargets(const CKaisenButaiManager& manager, std::int32_t targetKind,
                         CKaisenButai& unit, KaisenUnitBucket& bucket) {
  RunTargetSelector(targetKind, manager, unit, bucket);
  return !bucket.IsEmpty();
}

void UseTraitTactics(CKaisenButaiManager& manager) {
  // Integer arithmetic, multiplied before dividing: a parameter of 10 gives 300 ticks. The check
  // below also keeps a zero period out of the modulo.
  const std::int32_t period = GetParam(ParamId::KAISEN_TOKUSEI_INTERVAL) * 3000 / 100;
  if (period <= 0) return;
  const std::int32_t chance = GetParam(ParamId::KAISEN_TOKUSEI_HATSUDOU_KAKURITSU);
  const auto tick = static_cast<std::int32_t>(manager.TickCounter());
  for (auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next) {
    CKaisenButai* unit = node->payload;
    if (unit == nullptr || !unit->IsActive() || unit->IsOutOfPlay()) continue;
    for (std::int32_t slot = 0; slot < kOfficerSlots; ++slot) {
      const CKaisenSubUnit* block = unit->OfficerSlot(slot);
      if (block == nullptr || !block->HasFigures()) continue;
      const CBushou* officer = block->Officer();
      if (!IsValidRecord(officer)) continue;
      const std::int32_t officerId = officer->GetIndex();
      // The id shifts each officer's turn, so officers do not all act on one tick: with a period
      // of 300, officer 7 has his turn at ticks 293 and 593.
      if ((officerId + tick) % period != 0) continue;
      // One draw for the officer's whole turn: it admits all his tactics or none.
      const bool admitted = RandomKeyed(100, 1, tick, officerId, 0, 0) < chance;
      std::array<const CSenpou*, kTtTacticCount> candidates{};
      std::int32_t count = 0;
      bool opening = false;
      for (std::int32_t id = 0; id < kTtTacticCount; ++id) {
        const CSenpou* tactic = GetSenpou(id);
        if (tactic == nullptr || TtNeverTriggered(id)) continue;
        if (tactic->GetTacticType() != kTraitTacticType) continue;
        const std::int32_t trait = TacticTraitId(*tactic);
        // The bound is tested first, so an id that stands for no trait never reaches the officer's
        // trait lookup.
        if (trait >= kNoTacticTrait || officer->HasTokusei(trait) != 1) continue;
        if (CheckTacticCondition(manager, *unit, *tactic, slot == 0) == 0) continue;
        const bool isOpening = TacticConditionKind(*tactic) == kOpeningTacticCondition;
        // Opening tactics skip the chance draw, so the scan must run even for an officer who was
        // not admitted.
        if (!isOpening && !admitted) continue;
        opening = opening || isOpening;
        candidates[static_cast<std::size_t>(count++)] = tactic;
      }
      if (count == 0) continue;
      // An opening tactic that may be used goes before every other.
      if (opening) {
        // Compacts in place: kept never passes i, so no unread entry is overwritten. Usable A,
        // opening B, C, opening D become B, D with a count of 2. At least one entry stays, because
        // the opening flag was set by one.
        std::int32_t kept = 0;
        for (std::int32_t i = 0; i < count; ++i) {
          const CSenpou* tactic = candidates[static_cast<std::size_t>(i)];
          if (TacticConditionKind(*tactic) == kOpeningTacticCondition)
            candidates[static_cast<std::size_t>(kept++)] = tactic;
        }
        count = kept;
      }
      // The draw is used directly as an index, so count must be above zero here; the empty case
      // has already gone on to the next slot.
      const std::int32_t n = RandomKeyed(count, 1, tick, officerId, 0, 0);
      GetKaisenCommandQueue().PostUseTactic(
          *unit, candidates[static_cast<std::size_t>(n)]->GetIndex(), slot, false);
    }
  }
}
