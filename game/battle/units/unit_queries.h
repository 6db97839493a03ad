// Small read-only queries over battle units shared by the unit code, the battle AI, the
// manager and the HUD: the officer and first tactic of an officer slot, the clan a unit
// fights for, the nearest unit of a side, the target among a unit's contacts, and the three
// orderings the sub-unit and contact sorts use.
//
// They are templates over the unit record, which provides (besides KaisenGridUnit's side
// and flags):
//   std::int32_t OfficerCount() const;              0..3
//   SubUnit* OfficerSlot(std::int32_t i) const;     slot 0..2, null when empty
//   CSeiryoku* Clan() const;                        the clan the unit was formed for
//   battle_math::IntVec Position() const; battle_math::IntVec HomePoint() const;
//   EngagedList(), EngagedByList(), EnemiesNearList(): pooled lists (Head(), node->next)
//     whose payloads hold `unit` (the unit record pointer) and `distanceSquared` (int64);
// and the sub-unit record provides CBushou* Officer() const (null when it has none),
// std::int32_t BlockKind() const and KaisenGridOccupant's slotTemplate.
#pragma once

#include "game/battle/kaisen_occupancy_grid.h"
#include "game/battle/units/formation_arranger.h"
#include "game/core/int_vec.h"
#include "game/world/officers/bushou.h"

#include <cstdint>
#include <type_traits>

class CSenpou;
class CSeiryoku;

inline constexpr std::uint32_t kKaisenUnitOutOfPlay = 0x2;
// The sub-unit kind that the sub-unit order ranks above the others.
inline constexpr std::int32_t kKaisenRankedBlockKind = 3;

// The officer of the sub-unit in officer slot i; null when the unit has no officer slots,
// the slot is empty or its block has no officer.
template <class Unit>
CBushou* GetSlotBushou(const Unit& unit, std::int32_t i) {
  if (unit.OfficerCount() == 0 || i < 0 || i > 2) return nullptr;
  const auto* block = unit.OfficerSlot(i);
  return block != nullptr ? block->Officer() : nullptr;
}

// The first tactic of the officer in slot i; null when there is none.
template <class Unit>
CSenpou* GetSlotFirstTactic(const Unit& unit, std::int32_t i) {
  const CBushou* officer = GetSlotBushou(unit, i);
  return officer != nullptr ? officer->GetFirstSenpou() : nullptr;
}

// The clan of the first officer slot whose officer has one; else the unit's own clan when
// useUnitClan, else null.
template <class Unit>
CSeiryoku* GetClan(const Unit& unit, bool useUnitClan) {
  for (std::int32_t i = 0; i < unit.OfficerCount(); ++i) {
    const CBushou* officer = GetSlotBushou(unit, i);
    if (officer == nullptr) continue;
    if (CSeiryoku* clan = officer->GetSeiryoku()) return clan;
  }
  return useUnitClan ? unit.Clan() : nullptr;
}

namespace kaisen_queries_detail {

using battle_math::SquaredDistance;

// Walks a pooled list of unit pointers or any range of them.
template <class Live, class F>
void ForEachLiveUnit(const Live& live, F&& f) {
  if constexpr (requires { live.Head(); }) {
    for (auto* node = live.Head(); node != nullptr; node = node->next) f(node->payload);
  } else {
    for (auto* unit : live) f(unit);
  }
}

// The unit of the smallest stored squared distance in a contact list; the first on ties.
template <class Unit, class List>
Unit* NearestContact(const List& list) {
  Unit* best = nullptr;
  std::int64_t bestDistance = 0;
  for (auto* node = list.Head(); node != nullptr; node = node->next) {
    if (best == nullptr || node->payload.distanceSquared < bestDistance) {
      best = node->payload.unit;
      bestDistance = node->payload.distanceSquared;
    }
  }
  return best;
}

}  // namespace kaisen_queries_detail

// Over the live units in order, the one of `side` nearest to the unit, skipping the unit,
// excludeUnit, units out of play and (unless includeConcealed) concealed units of the other
// side; an enemy is measured at its home point (where it was last seen), a friend at its
// position. The first of equal distances wins; null when none qualifies.
template <class Unit, class Live>
Unit* NearestUnit(const Unit& unit, std::int32_t side,
                  std::type_identity_t<const Unit*> excludeUnit, bool includeConcealed,
                  const Live& live) {
  Unit* best = nullptr;
  std::int64_t bestDistance = 0;
  kaisen_queries_detail::ForEachLiveUnit(live, [&](Unit* other) {
    if (other == nullptr || other == &unit || other == excludeUnit || other->side != side) return;
    if ((other->flags & kKaisenUnitOutOfPlay) != 0) return;
    const bool enemy = other->side != unit.side;
    if (enemy && !includeConcealed && (other->flags & kKaisenUnitConcealed) != 0) return;
    const std::int64_t d = kaisen_queries_detail::SquaredDistance(
        unit.Position(), enemy ? other->HomePoint() : other->Position());
    if (best == nullptr || d < bestDistance) {
      best = other;
      bestDistance = d;
    }
  });
  return best;
}

// The nearest unit by stored distance among those the unit engages; else among those that
// engage it; else among the enemies near it; null when all three lists are empty.
template <class Unit>
Unit* PickEngagedTarget(const Unit& unit) {
  using Target = std::remove_pointer_t<decltype(unit.EngagedList().Head()->payload.unit)>;
  if (Target* t = kaisen_queries_detail::NearestContact<Target>(unit.EngagedList())) return t;
  if (Target* t = kaisen_queries_detail::NearestContact<Target>(unit.EngagedByList())) return t;
  return kaisen_queries_detail::NearestContact<Target>(unit.EnemiesNearList());
}

// ---- orderings: whether the first goes before the second

// (officer slot) x 65536 + (spread slot) x 256 + (flag 0x20) of an anchor's flags.
constexpr std::int32_t SlotOrderKey(std::uint16_t flags) {
  return (flags & kKaisenAnchorOfficer) * 65536 + (flags & kKaisenAnchorSpread) * 256 +
         (flags & kKaisenAnchorFlag20);
}
// Larger slot order keys first.
bool SlotOrderBefore(const KaisenSlot& a, const KaisenSlot& b);

// ((has an officer) x 256 + (kind 3)) x 256 + (slot template with flag 0x20).
constexpr std::int32_t SubUnitOrderKey(bool hasOfficer, std::int32_t kind,
                                       const KaisenAnchor* slotTemplate) {
  const bool flag20 = slotTemplate != nullptr && (slotTemplate->flags & kKaisenAnchorFlag20) != 0;
  return ((hasOfficer ? 256 : 0) + (kind == kKaisenRankedBlockKind ? 1 : 0)) * 256 +
         (flag20 ? 1 : 0);
}
// Larger sub-unit order keys first.
template <class SubUnit>
bool SubUnitOrderBefore(const SubUnit& a, const SubUnit& b) {
  return SubUnitOrderKey(a.Officer() != nullptr, a.BlockKind(), a.slotTemplate) >
         SubUnitOrderKey(b.Officer() != nullptr, b.BlockKind(), b.slotTemplate);
}
// Smaller stored squared distances first.
template <class Contact>
bool ContactOrderBefore(const Contact& a, const Contact& b) {
  return a.distanceSquared < b.distanceSquared;
}
