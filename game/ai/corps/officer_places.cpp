// Innovation windows of scripted clans, replaceable traits and officers' places.
#include "game/ai/corps/officer_places.h"

#include "game/ai/analysis/formation_scoring.h"
#include "game/army/butai.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/orders/meirei.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr std::int32_t kInnovationFreeLordTrait = 30;
constexpr std::int32_t kInnovationCeiling = 1000;
constexpr std::int32_t kPlaceTargetOrderKind = 7;
// Traits of these categories and above (ranks and offices) are never given up.
constexpr std::int32_t kReplaceableCategoryLimit = 6;

// The houses of each innovation category and the policy whose window they keep.
struct InnovationGroup {
  // Category decides which bounds are written and is also what GetClanInnovationBounds returns.
  std::int32_t category;
  std::int32_t policyId;
  // Number of entries of houses in use. The middle row lists five codes, so its last two slots are
  // zero; stopping at houseCount keeps a house code of 0 from matching them.
  std::int32_t houseCount;
  std::array<std::int32_t, 7> houses;

  bool Holds(std::int32_t house) const {
    return std::find(houses.begin(), houses.begin() + houseCount, house) !=
           houses.begin() + houseCount;
  }
};
// No house code stands in two rows, so the order of the rows does not affect the result. A new
// code must stay unique, because the lookup stops at the first row that holds it.
constexpr std::array<InnovationGroup, 3> kInnovationGroups = {{
    {0, 21, 7, {21, 44, 46, 110, 114, 124, 865}},
    {1, 32, 5, {40, 41, 42, 49, 106}},
    {2, 44, 7, {45, 53, 54, 60, 75, 84, 98}},
}};

// The validity test comes first because the later ones read the clan. A clan without a valid lord
// is not free by the trait rule and goes on to the house table.
bool HasFreeInnovation(const CSeiryoku* clan) {
  if (!IsValidRecord(clan) || clan->IsPlayer() || clan->IsInnovationFixed()) return true;
  const CBushou* lord = clan->GetDaimyou();
  return IsValidRecord(lord) && lord->HasTokusei(kInnovationFreeLordTrait) == 1;
}

}  // namespace

std::int32_t GetClanInnovationBounds(const CSeiryoku* clan, std::int32_t& lower,
                                     std::int32_t& upper) {
  // Both bounds are written before the first return, so a caller gets 0..1000 even for an invalid
  // clan or a house in no row.
  lower = 0;
  upper = kInnovationCeiling;
  if (HasFreeInnovation(clan)) return 3;
  const std::int32_t house = clan->GetHouseCode();
  for (const InnovationGroup& group : kInnovationGroups) {
    if (!group.Holds(house)) continue;
    const CSeisaku* policy = GetSeisaku(group.policyId);
    // A missing policy record leaves the full range on both sides, but the house's category is
    // still returned.
    const std::int32_t minimum = policy != nullptr ? policy->minInnovation : 0;
    const std::int32_t maximum = policy != nullptr ? policy->maxInnovation : kInnovationCeiling;
    // Category 1 takes both bounds, the others one. House 44 stands in the category 0 row, so
    // lower becomes the minimum of policy 21 and upper stays 1000; house 53 in category 2 keeps
    // lower at 0 and takes only the maximum of policy 44.
    if (group.category != 2) lower = minimum;
    if (group.category != 0) upper = maximum;
    return group.category;
  }
  return 3;
}

const CTokusei* FindReplaceableTrait(const CBushou* officer, const CTokusei* offered) {
  if (officer == nullptr || offered == nullptr) return nullptr;
  const std::int32_t offeredGrade = GetAiTraitGrade(offered);
  std::vector<const CTokusei*> candidates;
  for (std::int32_t id = 0; id < kTokuseiCount; ++id) {
    if (officer->HasTokusei(id) != 1) continue;
    const CTokusei* trait = GetTokusei(id);
    if (trait == nullptr) continue;
    // The grade test is strict: a trait graded equal to the offered one is kept, so an exchange
    // has to be a gain.
    if (GetAiTraitGrade(trait) < offeredGrade && trait->GetCategory() < kReplaceableCategoryLimit)
      candidates.push_back(trait);
  }
  if (candidates.empty()) return nullptr;
  // Candidates were gathered by rising id and min_element keeps the first of equals, so of two
  // equally ranked traits the one with the lower id is given up.
  return *std::min_element(candidates.begin(), candidates.end(), CompareTraitRank);
}

CMapObject* GetOfficerPlace(const CBushou* officer) {
  if (!IsValidRecord(officer)) return nullptr;
  const CEntityRef location = officer->GetLocation();
  switch (location.GetKind()) {
    case EntityKind::Kyoten:
      return location.GetKyotenRaw();
    case EntityKind::Butai: {
      const CButai* unit = location.GetButaiRaw();
      // This is the unit's home base, not the point where the unit stands on the map.
      return unit != nullptr ? unit->GetHome().GetKyotenRaw() : nullptr;
    }
    case EntityKind::Meirei: {
      const CMeirei* order = location.GetMeireiRaw();
      if (order == nullptr) return nullptr;
      // Only this kind reads the target list, and the target may be a map object other than a
      // base, hence the return type.
      if (order->GetKind() == kPlaceTargetOrderKind) {
        const CEntityRef* target = order->GetFirstTarget();
        return target != nullptr ? target->GetMapObject() : nullptr;
      }
      return order->GetKyoten();
    }
    default:
      return nullptr;
  }
}
