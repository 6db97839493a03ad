// The 22 unit conditions of officer traits, one pure test each, in one table indexed by the
// trait's condition number.
#include "game/army/trait_conditions.h"

#include "game/ai/analysis/kokuryoku.h"
#include "game/army/butai.h"
#include "game/army/unit_action_handlers.h"
#include "game/world/clans/hostility_predicates.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_node.h"
#include "game/world/officers/bushou.h"
#include "game/world/record_table.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

using TraitConditionTest = bool (*)(const CBushou& officer, const CButai& unit);

// The engagement the unit fights in: a field engagement first, else a siege.
CKaisen* TraitConditionKaisen(const CButai& unit) {
  if (CKaisen* field = FindKaisenOf(&unit, false)) return field;
  return FindKaisenOf(&unit, true);
}

// The engagement's active participants on the unit's side (the unit included) and on the
// other side, by the engagement code's hostility rule.
struct TraitConditionSides {
  std::vector<CMapObject*> own;
  std::vector<CMapObject*> other;
};

bool SplitTraitConditionSides(const CButai& unit, TraitConditionSides& out) {
  const CKaisen* kaisen = TraitConditionKaisen(unit);
  if (kaisen == nullptr) return false;
  for (auto it = kaisen->ParticipantsBegin(); !(it == kaisen->ParticipantsEnd()); ++it) {
    CMapObject* object = it->object;
    if (object == nullptr) continue;
    if (object == &unit || !IsSiegeHostile(&unit, object))
      out.own.push_back(object);
    else
      out.other.push_back(object);
  }
  return true;
}

std::int64_t TraitConditionSoldiers(const std::vector<CMapObject*>& side) {
  std::int64_t sum = 0;
  for (const CMapObject* object : side) sum += object->GetSoldiers();
  return sum;
}

// The best effective intelligence among the officers of a side's units that are not tribe
// units; 0 without officers.
std::int32_t TraitConditionBestChiryaku(const std::vector<CMapObject*>& side) {
  std::int32_t best = 0;
  for (const CMapObject* object : side) {
    const CButai* member = AsButai(object);
    if (member == nullptr || member->IsKokujinButai()) continue;
    for (const CBushou* officer : member->Officers())
      if (officer != nullptr) best = std::max(best, officer->GetChiryaku());
  }
  return best;
}

bool TraitConditionOnKind3or4(const CButai& unit) {
  return IsElementKind3or4(unit.GetCurrentElement());
}

bool TraitConditionHasTarget(const CButai& unit) {
  return IsActiveMapObject(unit.GetEngagementTarget());
}

constexpr std::array<TraitConditionTest, kTokuseiConditionCount> kTraitConditionTable = {
    // 0: no-target countdown run out.
    [](const CBushou&, const CButai& u) { return u.GetNoTargetCountdown() == 0; },
    // 1..3: posture 1, 0, 2.
    [](const CBushou&, const CButai& u) { return u.GetPosture() == 1; },
    [](const CBushou&, const CButai& u) { return u.GetPosture() == 0; },
    [](const CBushou&, const CButai& u) { return u.GetPosture() == 2; },
    // 4: pursued.
    [](const CBushou&, const CButai& u) { return u.HasFlags(CButai::kFlagPursued); },
    // 5: a target base.
    [](const CBushou&, const CButai& u) { return u.GetTargetKyoten() != nullptr; },
    // 6: attacking a base.
    [](const CBushou&, const CButai& u) {
      const CButaiAction& top = u.Actions().Top();
      return top.GetKind() == 4 && top.Target().GetKind() == EntityKind::Kyoten;
    },
    // 7: castle lord.
    [](const CBushou& b, const CButai&) { return b.IsJoushu(); },
    // 8, 9: fighting off or on a kind-3/4 node.
    [](const CBushou&, const CButai& u) {
      return !TraitConditionOnKind3or4(u) && TraitConditionHasTarget(u);
    },
    [](const CBushou&, const CButai& u) {
      return TraitConditionOnKind3or4(u) && TraitConditionHasTarget(u);
    },
    // 10..12: cavalry, guns, neither.
    [](const CBushou&, const CButai& u) { return u.HasFlags(CButai::kFlagCavalry); },
    [](const CBushou&, const CButai& u) { return u.HasFlags(CButai::kFlagGuns); },
    [](const CBushou&, const CButai& u) {
      return !u.HasFlags(CButai::kFlagCavalry | CButai::kFlagGuns);
    },
    // 13, 14: outnumbered, outnumbering.
    [](const CBushou&, const CButai& u) {
      TraitConditionSides sides;
      return SplitTraitConditionSides(u, sides) &&
             TraitConditionSoldiers(sides.own) < TraitConditionSoldiers(sides.other);
    },
    [](const CBushou&, const CButai& u) {
      TraitConditionSides sides;
      return SplitTraitConditionSides(u, sides) &&
             TraitConditionSoldiers(sides.own) > TraitConditionSoldiers(sides.other);
    },
    // 15: exactly three officers.
    [](const CBushou&, const CButai& u) { return u.Officers().size() == 3; },
    // 16: not the commander.
    [](const CBushou& b, const CButai& u) { return u.GetCommander() != &b; },
    // 17: a kinsman by the raw lineage field in a unit of the own side.
    [](const CBushou& b, const CButai& u) {
      TraitConditionSides sides;
      if (!SplitTraitConditionSides(u, sides)) return false;
      for (const CMapObject* object : sides.own) {
        const CButai* member = AsButai(object);
        if (member == nullptr) continue;
        for (const CBushou* other : member->Officers())
          if (other != nullptr && other != &b && other->lineage == b.lineage) return true;
      }
      return false;
    },
    // 18: the own side's best intelligence beats the other side's.
    [](const CBushou&, const CButai& u) {
      TraitConditionSides sides;
      return SplitTraitConditionSides(u, sides) &&
             TraitConditionBestChiryaku(sides.own) > TraitConditionBestChiryaku(sides.other);
    },
    // 19: no woman among the other side's units.
    [](const CBushou&, const CButai& u) {
      TraitConditionSides sides;
      if (!SplitTraitConditionSides(u, sides)) return false;
      for (const CMapObject* object : sides.other) {
        const CButai* member = AsButai(object);
        if (member == nullptr) continue;
        for (const CBushou* other : member->Officers())
          if (other != nullptr && other->IsFemale()) return false;
      }
      return true;
    },
    // 20: the commander.
    [](const CBushou& b, const CButai& u) { return u.GetCommander() == &b; },
    // 21: a stronger clan fights on the own side.
    [](const CBushou& b, const CButai& u) {
      const CSeiryoku* own = b.GetSeiryoku();
      if (!IsValidRecord(own)) return false;
      TraitConditionSides sides;
      if (!SplitTraitConditionSides(u, sides)) return false;
      const std::int32_t ownPower = CalcKokuryoku(own);
      std::vector<const CSeiryoku*> seen;
      for (const CMapObject* object : sides.own) {
        const CSeiryoku* clan = GetMapObjectClan(object);
        if (!IsValidRecord(clan) || std::find(seen.begin(), seen.end(), clan) != seen.end())
          continue;
        seen.push_back(clan);
        if (CalcKokuryoku(clan) > ownPower) return true;
      }
      return false;
    },
};

}  // namespace

bool CheckButaiTokuseiCondition(std::int32_t condition, const CBushou* officer,
                                const CButai* unit) {
  if (condition < 0 || condition >= kTokuseiConditionCount || officer == nullptr ||
      unit == nullptr) {
    return false;
  }
  return kTraitConditionTable[static_cast<std::size_t>(condition)](*officer, *unit);
}
