// The balance formulas of a base: its limits (cost, durability, soldiers, popular support,
// population), its growth per step (development, soldiers, support, population), its
// incomes (gold, rice, tribute deliveries) and a few ratings. Pure functions of the world:
// they read the base, its districts, its installed designs, its clan, corps and lord, and
// the parameter table.
//
// Divisions truncate toward zero at the place written. Intermediate products are taken in
// 64 bits, so that parameters at the ends of their ranges cannot overflow; the results are
// the 32-bit values. A base that is not on the map gives 0 (or leaves its outputs alone).
// "Effect n" is the clan's effect n with the caller's flag, plus the corps' policy effect n
// when the flag is off.
#pragma once

#include <cstdint>

class CBushou;
class CButai;
class CExpenseLedger;
class CKaishuuDesign;
class CKyoten;
class CSeiryoku;

// ---- shared terms
// The clan of the base's corps when it is valid; null otherwise.
CSeiryoku* GetKyotenValidClan(const CKyoten* base);
std::int32_t GetKyotenEffect(const CKyoten* base, std::int32_t n, bool effectFlag);
// The clan has clan flag 21 (the heishitsu maximum is not capped by the kokudaka).
bool HasClanFlag21(const CKyoten* base);
// min(maximum, kokudaka), or the maximum alone with the flag.
std::int32_t EffectiveHeishitsuMaxOf(std::int32_t maximum, std::int32_t kokudaka, bool flag21);
// The province id of the base's node; -1 when none.
std::int32_t GetKyotenProvince(const CKyoten* base);
// The province's popular-support parameter (TAMICHUU_H07_KUNI_*, one a province in province
// order); province 0's for an index outside the 76.
std::int32_t GetProvinceTamichuuParam(std::int32_t province);
// Player-side setting: option a for the player's bases, b for the others; 0 picks less,
// 2 many, anything else 100.
std::int32_t GetPlayerSideSetting(const CKyoten* base, std::int32_t optionPlayer,
                                  std::int32_t optionOther, std::int32_t less, std::int32_t many);

// ---- limits
std::int32_t GetUsedCost(const CKyoten* base);
std::int32_t GetPlannedCost(const CKyoten* base);
std::int32_t GetTaikyuuMaxParam(std::int32_t level, bool honjou, bool mountain);
std::int32_t CalcMaxTaikyuu(const CKyoten* base);
std::int32_t CalcMaxSoldiersWith(const CKyoten* base, std::int32_t heishitsu);
std::int32_t CalcMaxSoldiersFor(const CKyoten* base, std::int32_t population, std::int32_t support);
// The kokudaka-soldier core on a value: (v x HEISUU_KOKUDAKA_KEISUU) / 2 x (b + 100) / 100
// with b = max(design stat 9 + 10 x effect, -100).
std::int32_t CalcKokudakaSoldiersCore(const CKyoten* base, std::int32_t value, bool effectFlag);
// Militia from a population and support.
std::int32_t CalcMinpei(const CKyoten* base, std::int32_t population, std::int32_t support,
                        bool effectFlag);
bool AreAllValuesAtMaximum(const CKyoten* base);

// ---- ratings
std::int32_t TaihouiRankOf(std::int32_t value);
std::int32_t GetTaihouiRank(const CKyoten* base);
std::int32_t GetTaikyoukouRank(const CKyoten* base);
// The storm rank 0..4 of a sum of design stat 1.
std::int32_t TaikyoukouRankOf(std::int32_t value);
// "D", "C", "B", "A", "S" for 0..4; " - " otherwise.
const char* GetRankName(std::int32_t rank);

// ---- development
std::int32_t CalcDevelopmentCost(const CKyoten* base);
std::int32_t GetOfficerDevelopmentFactor(std::int32_t c, const CBushou* officer);
std::int32_t GetSeasonDevelopmentFactor(std::int32_t ignore, std::int32_t province,
                                        std::int32_t season);
std::int32_t GetDevelopmentMultiplier(const CKyoten* base, std::int32_t c);
void CalcDevelopment(std::int32_t* outK, std::int32_t* outS, std::int32_t* outH,
                     const CBushou* officer, const CSeiryoku* clan, std::int32_t province,
                     const CKyoten* base, bool devK, bool devS, bool devH, std::int32_t season,
                     std::int32_t steps, bool effectFlag);
void CalcBaseDevelopment(std::int32_t* outK, std::int32_t* outS, std::int32_t* outH,
                         const CKyoten* base, std::int32_t season, std::int32_t steps,
                         bool effectFlag);
void ApplyNodeCombatPenalty(std::int32_t* a, std::int32_t* b, std::int32_t* c, const CKyoten* base,
                            std::int32_t count);
void ApplyBurnPenalty(std::int32_t* a, std::int32_t* b, std::int32_t* c, const CKyoten* base,
                      std::int32_t count);

// ---- incomes and growth
std::int32_t CalcGoldIncome(const CKyoten* base, std::int32_t shougyou, bool effectFlag,
                            CExpenseLedger* ledger);
std::int32_t CalcGoldIncomeOfBase(const CKyoten* base, bool effectFlag, CExpenseLedger* ledger);
std::int32_t GoldFromShougyou(std::int32_t value);
// Which buildings' gold CalcBuildingGold sums: all, or only the mines (kinds 56, 57) or only the
// ports (kinds 53 to 55).
enum class BuildingGoldPart : std::int8_t { kAll, kMines, kPorts };
std::int32_t CalcBuildingGold(const CKyoten* base, bool effectFlag,
                              BuildingGoldPart part = BuildingGoldPart::kAll);
std::int32_t CalcDistrictGold(const CKyoten* base);
// season -1 is the current season; only autumn (2) yields rice.
std::int32_t CalcRiceIncome(const CKyoten* base, std::int32_t kokudaka, std::int32_t season,
                            bool bumper, bool bad, const std::int32_t* rateOverride);
std::int32_t CalcRiceIncomeOfBase(const CKyoten* base, std::int32_t season,
                                  const std::int32_t* rateOverride);
// The same at another kokudaka (a projected development level).
std::int32_t CalcRiceIncomeOfBaseAt(const CKyoten* base, std::int32_t kokudaka, std::int32_t season,
                                    const std::int32_t* rateOverride);
// mode 1 recruits, mode 2 never, other modes while the recruit counter is at least 1.
void CalcSoldierChange(std::int32_t* outGain, std::int32_t* outLoss, const CKyoten* base,
                       std::int32_t mode);
void CalcPopulationChange(const CKyoten* base, std::int32_t* outGain, std::int32_t* outLoss,
                          bool effectFlag);
std::int32_t CalcMonthlySupportGain(const CKyoten* base, bool uncapped);
// Domestic growth is open: flag bits 1 and 2 clear and the second busy state 0.
bool CanKyotenDevelop(const CKyoten* base);
void GrowSupport(CKyoten* base);
void CalcSupportLossFromUnit(std::int32_t* out, const CKyoten* base, const CButai* unit);
std::int32_t CalcHorseDelivery(const CKyoten* base);
std::int32_t CalcGunDelivery(const CKyoten* base);
// The horses (or muskets) the base would be delivered with the design as its facility design.
std::int32_t CalcTributeDeliveryOf(const CKyoten* base, const CKaishuuDesign* design, bool guns);
float CalcConstructionShortening(const CBushou* officer);
std::int32_t CountQualifiedResidents(const CKyoten* base, std::int32_t traitCategory);
// 4 - option 36 for 0..4, else -1.
std::int32_t GetOption36Rank();
std::int32_t ClampSoldierSum(std::int32_t a, std::int32_t b);
