// The disaster flags of provinces and the periodic province pass of the month-start turn.
// Each province carries four flag bits: 0 good harvest, 1 bad harvest, 2 heavy snow, 3 a
// monthly event. The disaster notices set them; the pass clears them at fixed months
// (kinds 0 and 1 in December, 2 in March, 3 every month). Heavy snow marks the bases of
// the snowed-in provinces and of their neighbours for the deferred front-line refresh, and
// the monthly pass shortens the bases' running uprisings.
#pragma once

#include <cstdint>

class CKuni;

// Flag bits of a province (CKuni::GetFlag).
inline constexpr std::int32_t kKuniSaigaiGoodHarvest = 0;
inline constexpr std::int32_t kKuniSaigaiBadHarvest = 1;
inline constexpr std::int32_t kKuniSaigaiHeavySnow = 2;
inline constexpr std::int32_t kKuniSaigaiMonthly = 3;

// Strikes the province with disaster kind 0..3 (its flag set); heavy snow on a province
// already snowed in marks the bases of the province and its neighbours first. Nothing for
// a null province or another kind.
void ApplyKuniSaigai(CKuni* province, std::int32_t kind);

// The pass of kind 0..3 over the world's provinces: kind 2 first marks the bases of every
// snowed-in province and of its neighbours; then every province's flag of the kind is
// cleared; kind 3 then lowers by one every base's running uprising months (the high four
// bits, the uprising's kind, stay). Nothing for another kind.
void RunProvinceMonthPass(std::int32_t kind);
