// A new clan founded at a base: its lord, dates, house code and crest, a first corps holding
// the base with the lord as commander and castle lord, its starting stocks, and the
// followers who join it there.
#pragma once

#include <cstdint>
#include <vector>

class CBushou;
class CKyoten;
class CSeiryoku;

// The house code every founded clan takes.
inline constexpr std::int32_t kFoundedHouseCode = 1067;
// The founded corps' starting gold and rice.
inline constexpr std::int32_t kFoundedGundanKin = 10000;
inline constexpr std::int32_t kFoundedGundanHyourou = 30000;

// Founds the clan record at the base (reset first, so its flags and the new corps' values
// start at 0) and lists it among the live clans; returns the clan, or null without lord,
// base or clan, or when no corps record is free (the clan record is then already reset).
CSeiryoku* FoundSeiryoku(CBushou* lord, CKyoten* base, const std::vector<CBushou*>& followers,
                         std::int32_t crestId, CSeiryoku* clan);

// An officer standing at the base founds a clan of his own there in the first free clan
// record: he leads its new main corps, it takes his name and crest and the house code, the
// officers present join it, and it joins the clan order list. Null, and nothing changed,
// when he does not stand at the base or no clan record is free.
CSeiryoku* FoundSeiryoku(CBushou* officer, CKyoten* base, std::int32_t houseCode);
