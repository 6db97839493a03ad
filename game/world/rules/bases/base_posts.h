// The two posts of a base filled from the officers stationed there: the development
// officer, who runs the base's development, and the castellan, whose post carries loyalty
// factors 17 and 25.
#pragma once

#include <cstdint>

class CBushou;
class CKyoten;

// (Re)chooses the development officer by politics and the three development traits and
// stores him; null (and nothing changes) for a base without clan, and none for a fully
// developed base that has none.
CBushou* PickKaihatsuBushou(CKyoten* base);
// The best officer for a development of the kind (0..2) at the base, without storing him:
// among the officers available at the base and in its units, the highest development
// aptitude for the kind (GetOfficerDevelopmentFactor), ties to the lower id; null for a
// null base or none.
CBushou* PickKaihatsuBushou(const CKyoten* base, std::int32_t kind);
// Keeps the development officer while he is a resident of the base, else picks anew.
CBushou* EnsureKaihatsuBushou(CKyoten* base);
// (Re)chooses the castellan (forced: installed without a choice) and sets the loyalty
// factors the post carries; null for a base off the map.
CBushou* PickJoushu(CKyoten* base, CBushou* forced);
// EnsureKaihatsuBushou, then the current castellan kept while he is valid and a resident,
// else PickJoushu.
CBushou* EnsureBasePosts(CKyoten* base);
// For a base with a clan: both posts chosen anew (the castellan forced when given); null
// for a base without clan.
CBushou* RefreshBasePosts(CKyoten* base, CBushou* forced);
// Unless keepDevelopment, EnsureKaihatsuBushou; then PickJoushu.
CBushou* RefreshBasePostsKeepKaihatsu(CKyoten* base, CBushou* forced, bool keepDevelopment);
