// The quantities of the corps columns that are computed from the member bases and the clan
// rather than read from the corps: capped sums, the harvest projection, the lord's corps'
// expenses and the "Target" column's first target base.
#pragma once

#include <cstdint>

class CGundan;
class CKyoten;

// Sums above this are shown, compared and returned as it; negative sums stay as they are.
inline constexpr std::int32_t kGundanColumnSumCap = 99999999;
std::int32_t CapGundanColumnSum(std::int64_t sum);

// Soldiers of the member bases with the troops of the units kept at each, capped.
std::int32_t GundanBaseTroops(const CGundan& corps);
// The militia limits and the kokudaka soldiers of the member bases, capped.
std::int32_t GundanMilitiaLimit(const CGundan& corps);
std::int32_t GundanKokudakaSoldiers(const CGundan& corps);
// Facilities registered at the member bases whose own base is that base, of the kinds.
std::int32_t GundanFacilities(const CGundan& corps, std::int32_t firstKind, std::int32_t lastKind);

// The rice of the member bases in a season, not capped.
std::int32_t GundanHarvest(const CGundan& corps, std::int32_t season);
// The autumn harvest of the member bases at the clan's growth figure for the coming autumn,
// capped; 0 without a clan.
std::int32_t GundanProjectedHarvest(const CGundan& corps);

// The gold income of the member bases, capped.
std::int32_t GundanIncome(const CGundan& corps);
// The lord's corps: the cost of every policy its clan has adopted; 0 for any other corps.
std::int32_t GundanPolicyExpense(const CGundan& corps);
// The lord's corps of the player's clan: one diplomacy budget a month for every clan with a
// running budget order; 0 for any other corps.
std::int32_t GundanForeignExpense(const CGundan& corps);
bool GundanHasForeignExpense(const CGundan& corps);
// Income less the policy expense and, where it applies, the foreign expense.
std::int32_t GundanNetIncome(const CGundan& corps);

// The first of the four target slots, in slot order, whose base is on the map; null when
// none is.
const CKyoten* GundanFirstTargetBase(const CGundan& corps);
// How many entries of the world's map-object list are one of the four target slots.
std::int32_t GundanTargetSlotsListed(const CGundan& corps);
