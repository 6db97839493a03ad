// Whether an enemy stands near a base, province by province, as the domestic planners
// weigh it: in the base's province or a neighbouring one (contested), one step further out
// too (near contested), or only that step further out (border).
#pragma once

#include <cstdint>
#include <set>

class CKyoten;

// An active base or army unit of a clan the owner may treat as an enemy stands in the
// base's province or a neighbouring one; false for an inactive or clanless base.
bool IsKyotenProvinceContested(const CKyoten* base);
// The same, reaching also the neighbours of the neighbouring provinces.
bool IsKyotenNearContested(const CKyoten* base);
// Near contested but not contested.
bool IsKyotenProvinceBorder(const CKyoten* base);

// The province ids of the player clan's bases (own), and those with every province on their
// neighbour lists (near); both empty without a player clan. The planners that weigh how close
// a computer clan's work lies to the player read them.
struct PlayerProvinceSets {
  std::set<std::int32_t> own;
  std::set<std::int32_t> near;
};
PlayerProvinceSets ListPlayerProvinces();
