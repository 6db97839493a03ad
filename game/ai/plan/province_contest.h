// Whether an enemy stands near a base, province by province, as the domestic planners
// weigh it: in the base's province or a neighbouring one (contested), one step further out
// too (near contested), or only that step further out (border).
#pragma once

class CKyoten;

// An active base or army unit of a clan the owner may treat as an enemy stands in the
// base's province or a neighbouring one; false for an inactive or clanless base.
bool IsKyotenProvinceContested(const CKyoten* base);
// The same, reaching also the neighbours of the neighbouring provinces.
bool IsKyotenNearContested(const CKyoten* base);
// Near contested but not contested.
bool IsKyotenProvinceBorder(const CKyoten* base);
