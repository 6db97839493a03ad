// The tactic condition and target tables: one small function per kind, in two constexpr
// tables indexed by the kind a tactic record names.
#include "game/battle/units/tactic_conditions.h"

#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_occupancy_grid.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/battle/units/unit_queries.h"
#include "game/core/param_table.h"
#include "game/world/officers/bushou.h"
#include "game/world/tactics/senpou.h"
#include "game/world/tactics/senpou_kouka.h"
#include "game/world/world_accessors.h"
#include "game/world/world_record.h"

#include <algorithm>
#include <array>

// Turns the condition and target numbers of a tactic record into checks and unit lists on the
// current battle. RunTacticCondition answers 0 or 1 for a unit, and RunTargetSelector adds units
// to a bucket the caller owns; both check the range and then index a constexpr table whose order
// is the numbering. Conditions only read the unit and the manager. The area selectors ask the
// occupancy grid which units lie near a point, then walk the live units to filter them by side,
// play state and concealment. No state is kept here between calls.
std::int32_t TacticTraitId(const CSenpou& tactic) { return tactic.GetFlagByte(); }
// The number RunTacticCondition takes as its kind.
std::int32_t TacticConditionKind(const CSenpou& tactic) { return tactic.GetUseCondition(); }
// The record's category serves as the kind for RunTargetSelector.
std::int32_t TacticTargetKind(const CSenpou& tactic) { return tactic.GetCategory(); }

namespace {

using battle_math::IntVec;

// The effect record class of the gains and of the losses.
constexpr std::uint8_t kTcEffectClassGain = 0;
// An effect of class 1 matches neither this nor the gain class, so it satisfies neither condition.
constexpr std::uint8_t kTcEffectClassLoss = 2;
constexpr std::int32_t kTcNearSearch = 8192;
constexpr std::int32_t kTcAheadSearch = 5120;
// The circle of radius 5120 is centred 6144 ahead, so it spans roughly 1024 to 11264 in front of
// the unit and leaves out its immediate surroundings.
constexpr std::int32_t kTcAheadDistance = 6144;

bool TcInPlay(const CKaisenButai& unit) { return (unit.flags & kUnitOutOfPlay) == 0; }
// The other unit is on the same side or not concealed.
bool TcVisibleTo(const CKaisenButai& unit, const CKaisenButai& other) {
  // Concealment hides a unit only from the other side; friends still see it.
  return other.side == unit.side || (other.flags & kUnitConcealed) == 0;
}

// ---- table A

bool TcHasActiveEffectOfClass(const CKaisenButai& unit, std::uint8_t effectClass) {
  // Walks all effect kinds and stops at the first active one whose record has the wanted class.
  // Kinds without a record are passed over.
  for (std::uint32_t kind = 0; kind < kEffectKinds; ++kind) {
    if (!unit.IsEffectActive(kind)) continue;
    const CSenpouKouka* effect = GetSenpouKouka(static_cast<std::int32_t>(kind));
    if (effect != nullptr && effect->effectValue == effectClass) return true;
  }
  return false;
}

// The chosen experience of an officer: 0 leadership, 1 valour, 2 the third ability.
std::int32_t TcExperience(const CBushou& officer, std::int32_t which) {
  switch (which) {
    case 0:
      return officer.tousotsuExp;
    case 1:
      return officer.buyuuExp;
    default:
      return officer.chiryakuExp;
  }
}

// The unit's own officer beats the best of the leaders it is engaged with (an invalid
// leader counts -1; nobody engaged leaves -1 and fails).
std::int32_t TcDuel(const CKaisenButai& unit, std::int32_t which) {
  // Starts at -1 so that "nobody valid engaged" differs from a leader with 0 experience, who can
  // be beaten.
  std::int32_t best = -1;
  for (auto* node = unit.EngagedList().Head(); node != nullptr; node = node->next) {
    const CKaisenButai* other = node->payload.unit;
    if (other == nullptr) continue;
    // Opponents are measured by their leader slot, while the unit itself is measured by the
    // officer in slot 0.
    const CBushou* leader = GetSlotBushou(*other, other->GetLeaderSlot());
    best = std::max(best, IsValidRecord(leader) ? TcExperience(*leader, which) : -1);
  }
  const CBushou* own = GetSlotBushou(unit, 0);
  // The win is strict. Against leaders with 400 and 650, an own value of 700 gives 1 and 650 gives
  // 0. Without a valid own officer the result is 0.
  return IsValidRecord(own) && best >= 0 && best < TcExperience(*own, which) ? 1 : 0;
}

std::int32_t TcAlways(const CKaisenButaiManager&, const CKaisenButai&, bool) { return 1; }
std::int32_t TcHasLoss(const CKaisenButaiManager&, const CKaisenButai& unit, bool) {
  return TcHasActiveEffectOfClass(unit, kTcEffectClassLoss) ? 1 : 0;
}
std::int32_t TcHasGain(const CKaisenButaiManager&, const CKaisenButai& unit, bool) {
  return TcHasActiveEffectOfClass(unit, kTcEffectClassGain) ? 1 : 0;
}
std::int32_t TcPanicking(const CKaisenButaiManager&, const CKaisenButai& unit, bool) {
  return unit.panicTime != 0 ? 1 : 0;
}
std::int32_t TcLeadershipDuel(const CKaisenButaiManager&, const CKaisenButai& unit, bool) {
  return TcDuel(unit, 0);
}
std::int32_t TcValourDuel(const CKaisenButaiManager&, const CKaisenButai& unit, bool) {
  return TcDuel(unit, 1);
}
std::int32_t TcThirdDuel(const CKaisenButaiManager&, const CKaisenButai& unit, bool) {
  return TcDuel(unit, 2);
}
std::int32_t TcFlagA(const CKaisenButaiManager&, const CKaisenButai& unit, bool) {
  return (unit.flags & kUnitFlagA) != 0 ? 1 : 0;
}
std::int32_t TcNeitherFlag(const CKaisenButaiManager&, const CKaisenButai& unit, bool) {
  // Holds only when both flags are clear; either one alone makes it 0.
  return (unit.flags & (kUnitFlagA | kUnitFlagB)) == 0 ? 1 : 0;
}
std::int32_t TcFlagB(const CKaisenButaiManager&, const CKaisenButai& unit, bool) {
  return (unit.flags & kUnitFlagB) != 0 ? 1 : 0;
}
std::int32_t TcNoWomanOpposite(const CKaisenButaiManager& manager, const CKaisenButai& unit, bool) {
  // Looks at all live units of the other side and all their officer slots, including units that
  // are concealed, out of play or not engaged with this one. With no opposing units the answer is
  // 1.
  for (auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next) {
    const CKaisenButai* other = node->payload;
    if (other == nullptr || other->side == unit.side) continue;
    for (std::int32_t i = 0; i < kOfficerSlots; ++i) {
      const CBushou* officer = GetSlotBushou(*other, i);
      if (IsValidRecord(officer) && officer->IsFemale()) return 0;
    }
  }
  return 1;
}
std::int32_t TcBelowHalfTroops(const CKaisenButaiManager&, const CKaisenButai& unit, bool) {
  // Doubling the troops avoids the rounding of a halved maximum: 50 of 101 counts as below half,
  // since 100 < 101. Exactly half, 50 of 100, does not.
  return unit.troops * 2 < unit.maxTroops ? 1 : 0;
}
std::int32_t TcOpening(const CKaisenButaiManager& manager, const CKaisenButai&, bool) {
  // The parameter is a percentage of 3000 ticks: 50 gives 1500, so the condition holds for ticks 0
  // to 1499. Multiplying before dividing keeps the precision of small values.
  const auto period = GetParam(ParamId::KAISEN_TOKUSEI_INTERVAL) * 3000 / 100;
  return static_cast<std::int64_t>(manager.TickCounter()) < period ? 1 : 0;
}
std::int32_t TcLightPreset2(const CKaisenButaiManager& manager, const CKaisenButai&, bool) {
  return manager.lightPreset == 2 ? 1 : 0;
}
std::int32_t TcLeaderSlot(const CKaisenButaiManager&, const CKaisenButai&, bool isLeaderSlot) {
  // The caller supplies the answer; neither the unit nor the manager is looked at.
  return isLeaderSlot ? 1 : 0;
}

using TcCondition = std::int32_t (*)(const CKaisenButaiManager&, const CKaisenButai&, bool);
// The position is the kind, so 11 means TcBelowHalfTroops, and reordering entries changes what
// existing tactic records do. An entry missing at the end would still compile but leave a null
// function pointer.
constexpr std::array<TcCondition, kTacticConditionKinds> kTcConditions = {
    TcAlways,          TcHasLoss,         TcHasGain, TcPanicking,    TcLeadershipDuel,
    TcValourDuel,      TcThirdDuel,       TcFlagA,   TcNeitherFlag,  TcFlagB,
    TcNoWomanOpposite, TcBelowHalfTroops, TcOpening, TcLightPreset2, TcLeaderSlot,
};

// ---- table B

// The point ahead of the unit's leader block.
IntVec TsAheadPoint(const CKaisenButai& unit) {
  const IntVec at = CKaisenButai::ObjectPosition(unit);
  // Scales the heading to the fixed distance whatever its own length: from (1000, 2000) with
  // heading (0, 256) the point is (1000, 8144).
  const IntVec ahead = battle_math::ScaledIntVec(unit.heading, kTcAheadDistance,
                                                 battle_math::IntVecLength(unit.heading));
  return {at.x + ahead.x, at.y + ahead.y};
}

// The live units of `side` whose sub-units lie around the point, in play, visible to the
// unit, and (unless withSelf) other than the unit.
void TsAround(const CKaisenButaiManager& manager, const CKaisenButai& unit, IntVec point,
              std::int32_t radius, std::int32_t side, bool withSelf, KaisenUnitBucket& bucket) {
  // One bit per unit index, so a unit with several blocks near the point is still added only once.
  // The 32-bit mask needs indices below 32.
  std::uint32_t mask = 0;
  GetOccupancyGrid().UnitMaskAround(&mask, point, radius, side);
  for (auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next) {
    CKaisenButai* other = node->payload;
    // The grid only supplies the mask; the side is compared again here, and units come out in
    // live-list order, not by distance.
    if (other == nullptr || other->side != side) continue;
    if ((mask & (1u << other->index)) == 0) continue;
    if (!TcInPlay(*other) || !TcVisibleTo(unit, *other)) continue;
    if (!withSelf && other == &unit) continue;
    bucket.Add(other);
  }
}
void TsNear(const CKaisenButaiManager& manager, const CKaisenButai& unit, std::int32_t side,
            KaisenUnitBucket& bucket) {
  // Passing true for withSelf means a search on the unit's own side includes the unit itself,
  // provided it is in play.
  TsAround(manager, unit, CKaisenButai::ObjectPosition(unit), kTcNearSearch, side, true, bucket);
}
void TsAhead(const CKaisenButaiManager& manager, const CKaisenButai& unit, std::int32_t side,
             KaisenUnitBucket& bucket) {
  // Here the unit is left out even when one of its own blocks lies inside the circle ahead.
  TsAround(manager, unit, TsAheadPoint(unit), kTcAheadSearch, side, false, bucket);
}
std::int32_t TsOtherSide(const CKaisenButai& unit) { return unit.side == 0 ? 1 : 0; }

void TsSelf(const CKaisenButaiManager&, CKaisenButai& unit, KaisenUnitBucket& bucket) {
  bucket.Add(&unit);
}
void TsEngaged(const CKaisenButaiManager&, CKaisenButai& unit, KaisenUnitBucket& bucket) {
  // Takes the engaged units as they are, without the play and concealment checks that the area
  // selectors make.
  for (auto* node = unit.EngagedList().Head(); node != nullptr; node = node->next)
    if (node->payload.unit != nullptr) bucket.Add(node->payload.unit);
}
void TsNearBoth(const CKaisenButaiManager& manager, CKaisenButai& unit, KaisenUnitBucket& bucket) {
  // Side 0 is added before side 1 whichever side the unit is on, so the bucket does not
  // necessarily start with friends.
  TsNear(manager, unit, 0, bucket);
  TsNear(manager, unit, 1, bucket);
}
void TsAheadBoth(const CKaisenButaiManager& manager, CKaisenButai& unit, KaisenUnitBucket& bucket) {
  TsAhead(manager, unit, 0, bucket);
  TsAhead(manager, unit, 1, bucket);
}
void TsEngagedThenSelf(const CKaisenButaiManager& manager, CKaisenButai& unit,
                       KaisenUnitBucket& bucket) {
  TsEngaged(manager, unit, bucket);
  // The unit goes in last, after its opponents, and without any test of its own play state.
  bucket.Add(&unit);
}
void TsNearFriends(const CKaisenButaiManager& manager, CKaisenButai& unit,
                   KaisenUnitBucket& bucket) {
  TsNear(manager, unit, unit.side, bucket);
}
void TsNearEnemies(const CKaisenButaiManager& manager, CKaisenButai& unit,
                   KaisenUnitBucket& bucket) {
  TsNear(manager, unit, TsOtherSide(unit), bucket);
}
void TsNearEnemiesThenSelf(const CKaisenButaiManager& manager, CKaisenButai& unit,
                           KaisenUnitBucket& bucket) {
  TsNearEnemies(manager, unit, bucket);
  bucket.Add(&unit);
}
void TsAheadFriends(const CKaisenButaiManager& manager, CKaisenButai& unit,
                    KaisenUnitBucket& bucket) {
  TsAhead(manager, unit, unit.side, bucket);
}
void TsAheadEnemies(const CKaisenButaiManager& manager, CKaisenButai& unit,
                    KaisenUnitBucket& bucket) {
  TsAhead(manager, unit, TsOtherSide(unit), bucket);
}
void TsAllVisible(const CKaisenButaiManager& manager, CKaisenButai& unit,
                  KaisenUnitBucket& bucket) {
  for (auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next) {
    CKaisenButai* other = node->payload;
    // Covers both sides and the unit itself; concealed units are dropped only when they belong to
    // the other side.
    if (other != nullptr && TcInPlay(*other) && TcVisibleTo(unit, *other)) bucket.Add(other);
  }
}
void TsAllFriends(const CKaisenButaiManager& manager, CKaisenButai& unit,
                  KaisenUnitBucket& bucket) {
  for (auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next) {
    CKaisenButai* other = node->payload;
    // The acting unit is on its own side, so it is among the results while in play.
    if (other != nullptr && TcInPlay(*other) && other->side == unit.side) bucket.Add(other);
  }
}
void TsAllEnemies(const CKaisenButaiManager& manager, CKaisenButai& unit,
                  KaisenUnitBucket& bucket) {
  for (auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next) {
    CKaisenButai* other = node->payload;
    // Tests concealment directly, because the side is already known to differ; the result matches
    // TcVisibleTo.
    if (other != nullptr && TcInPlay(*other) && other->side != unit.side &&
        (other->flags & kUnitConcealed) == 0)
      bucket.Add(other);
  }
}
void TsAllEnemiesThenSelf(const CKaisenButaiManager& manager, CKaisenButai& unit,
                          KaisenUnitBucket& bucket) {
  TsAllEnemies(manager, unit, bucket);
  // Added unconditionally, so the bucket receives the unit even when no enemy qualifies.
  bucket.Add(&unit);
}

using TsSelector = void (*)(const CKaisenButaiManager&, CKaisenButai&, KaisenUnitBucket&);
// The position is the kind here too. Kinds 9 and 10 both select the enemies ahead; dropping the
// repeated entry would shift kinds 11 to 14 onto the wrong selectors.
constexpr std::array<TsSelector, kTacticTargetKinds> kTcSelectors = {
    TsSelf,
    TsEngaged,
    TsNearBoth,
    TsAheadBoth,
    TsEngagedThenSelf,
    TsNearFriends,
    TsNearEnemies,
    TsNearEnemiesThenSelf,
    TsAheadFriends,
    TsAheadEnemies,
    TsAheadEnemies,
    TsAllVisible,
    TsAllFriends,
    TsAllEnemies,
    TsAllEnemiesThenSelf,
};

}  // namespace

std::int32_t RunTacticCondition(std::int32_t kind, const CKaisenButaiManager& manager,
                                const CKaisenButai& unit, bool isLeaderSlot) {
  // A kind outside the table counts as a condition not met.
  if (kind < 0 || kind >= kTacticConditionKinds) return 0;
  return kTcConditions[static_cast<std::size_t>(kind)](manager, unit, isLeaderSlot);
}

void RunTargetSelector(std::int32_t kind, const CKaisenButaiManager& manager, CKaisenButai& unit,
                       KaisenUnitBucket& bucket) {
  // An unknown kind adds nothing. The bucket is not cleared on any path here, so whatever the
  // caller already put in stays.
  if (kind < 0 || kind >= kTacticTargetKinds) return;
  kTcSelectors[static_cast<std::size_t>(kind)](manager, unit, bucket);
}
