// Family tests between two officers: shared lineage and kinship.
#pragma once

class CBushou;

// False for null or a lineage of -1; true when the lineages meet directly or through
// either officer's adoptive lineage.
bool IsSameLineage(const CBushou* a, const CBushou* b);
// Kin through lineage, the adoptive parent, the mother or the spouse's family; maidens
// (status 6) are nobody's kin.
bool IsKin(const CBushou* a, const CBushou* b);
// Family seniority: a close elder relative, a itself, or an older heir of the same clan.
bool IsSeniorTo(const CBushou* a, const CBushou* b);
// a is b, or a close relative (parent/child, sibling, uncle/nephew, grandparent/grandchild)
// and b is not younger than a.
bool IsJuniorKinOf(const CBushou* a, const CBushou* b);
// The adoptive parent, else the father, when serving; null otherwise.
const CBushou* GetServingParent(const CBushou* bushou);
// The adoptive parent, else the father, who has a clan whose lord is his kin while the
// officer shares that lord's lineage; null otherwise.
const CBushou* GetHouseParent(const CBushou* bushou);
// other is the adoptive parent, or the father while there is no adoptive parent or he is
// gone.
bool IsFollowedParent(const CBushou* bushou, const CBushou* other);
// No officer is linked to another: -1 for every id.
constexpr int GetLinkedBushouId(int) { return -1; }
