// District adjacency bonuses.
#include "game/world/bases/kukaku_bonuses.h"

#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/map/map_object.h"

#include <algorithm>

namespace {

constexpr std::int32_t kKukakuBonusMax = 31;

// The offset is the byte for category 0, so the neighbour bonus of category 2 is read at 4 + 2 =
// 6.
std::int32_t ShisetsuBonusByte(const CShisetsu* kind, std::size_t first, std::int32_t c) {
  if (kind == nullptr || c < 0 || c > 2) return 0;
  // The cast makes the byte signed before it widens: a stored 255 counts as -1, so a facility can
  // also lower a bonus.
  return static_cast<std::int8_t>(kind->ByteParams[first + static_cast<std::size_t>(c)]);
}

// The facility kind a district holds, null without a facility.
const CShisetsu* KukakuFacilityKind(const CKukaku& district) {
  return district.facility.HasFacility() ? district.facility.GetKindRecord() : nullptr;
}

}  // namespace

std::int32_t GetShisetsuSelfBonus(const CShisetsu* kind, std::int32_t c) {
  return ShisetsuBonusByte(kind, kShisetsuByteSelfBonus, c);
}

std::int32_t GetShisetsuNeighbourBonus(const CShisetsu* kind, std::int32_t c) {
  return ShisetsuBonusByte(kind, kShisetsuByteNeighbourBonus, c);
}

void RecomputeKukakuBonuses(CKyoten* base) {
  if (!IsActiveMapObject(base)) return;
  for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
    CKukaku& district = base->District(d);
    // A skipped district keeps the bonus bits it already had.
    if (!district.IsValid() || !district.IsBuilt()) continue;
    for (std::int32_t c = 0; c < 3; ++c) {
      std::int32_t bonus = GetShisetsuSelfBonus(KukakuFacilityKind(district), c);
      for (std::int32_t i = 0; i < CKyoten::kDistrictCount; ++i) {
        if ((district.adjacentDistricts >> i & 1u) == 0) continue;
        const CKukaku& neighbour = base->District(i);
        // A neighbour needs to be valid but is not tested for being built; without a facility its
        // kind is null and adds 0.
        if (!neighbour.IsValid()) continue;
        bonus += GetShisetsuNeighbourBonus(KukakuFacilityKind(neighbour), c);
      }
      // Clamping waits until the sum is complete, so penalties offset any excess: 30 + 5 - 6
      // stores 29, where clamping at each step would give 25.
      district.SetBonus(c, std::clamp(bonus, 0, kKukakuBonusMax));
    }
  }
}
