// Family tests between two officers: shared lineage and kinship.
#pragma once

class CBushou;

// False for null or a lineage of -1; true when the lineages meet directly or through
// either officer's adoptive lineage.
bool IsSameLineage(const CBushou* a, const CBushou* b);
// Kin through lineage, the adoptive parent, the mother or the spouse's family; maidens
// (status 6) are nobody's kin.
bool IsKin(const CBushou* a, const CBushou* b);
