// What the corps logic, the AI and the screens ask of a corps beyond its fields: the best
// officer to speak for it, its workers (all and free), and how much of a good it can send
// at a transport level.
#pragma once

#include "game/world/corps/gundan.h"

#include <cstdint>
#include <vector>

class CBushou;
class CGundan;
class CKyoten;
class CMapObject;
class CSeiryoku;

// The fallback officer when a corps has no candidate speaker or leader.
inline constexpr std::int32_t kFallbackBushouId = 2328;

// Among the category-0 residents of the member bases who are not their clan's lord, not
// senior to the corps' lord and not excluded: the highest politics + intelligence, then
// the oldest, then the highest id. Officer 2,328 when the corps is not valid or has none.
CBushou* PickBestOfficer(const CGundan* corps, const std::vector<const CBushou*>* exclusion);
// The officer who advises on a base: its castle lord, or the corps' best officer when the lord
// commands the base's corps; officer 2,328 for a base without a lord.
CBushou* GetKyotenAdvisor(const CKyoten* base);
// Appends to out every category-0 resident of the listed bases not in the exclusion list.
void CollectResidentsOfBases(const std::vector<CKyoten*>& bases, std::vector<const CBushou*>& out,
                             const std::vector<const CBushou*>* exclusion);
// The resident of the listed bases (exclusion left out) whom the officer precedence
// relative to the clan lord puts first; null when there is none.
CBushou* PickBestOfficerOfBases(const std::vector<CKyoten*>& bases,
                                const std::vector<const CBushou*>* exclusion);
// Workers from the member bases' population, the clan's (and with flag 0 the corps')
// effect 52 and the effort setting; at least JINKOU_H07_NINSOKU_MIN; 0 for an invalid
// corps.
std::int32_t CalcWorkers(const CGundan* corps, bool flag);
// CalcWorkers less the workers bound by the task orders at the member bases, 0..999.
std::int32_t CalcFreeWorkers(const CGundan* corps);
void RecomputeFreeWorkers(CGundan* corps);
// rate[level] x stock / 100 for good 0 gold, 1 supplies, 2 horses, 3 muskets; the level
// from the given levels (gold, horses, supplies, muskets) or the corps' own, within 0..3;
// 0 for another good.
std::int32_t TransportAmount(const CGundan* corps, std::int32_t good, const std::int8_t* levels);

// The base's development officer, or the best officer of its corps when he is the clan's
// lord; officer 2,328 when that gives no valid officer.
CBushou* GetBaseSpokesman(const CKyoten* base);
// The spokesman of the base where the corps' lord stands (officer 2,328 elsewhere).
CBushou* GetLordBaseSpokesman(const CGundan* corps);
// The active corps of the clan; 0 for an invalid clan.
std::int32_t CountActiveCorps(const CSeiryoku* clan);
// At least one member base lies on the front line.
bool HasFrontLineBase(const CGundan* corps);
// The object lies within the corps' territory around its headquarters (widened by the
// corps clan's effect 59), among the bases of the clan when one is given; in territory mode
// 2, without a clan, every object in a province does.
bool IsWithinCorpsRange(const CGundan* corps, const CMapObject* object, const CSeiryoku* clan);
// For the player's clan: the bases whose corps has a commander and that are neither the
// headquarters of a corps the lord commands nor where the lord stands. Those not excluded
// are appended to out (when given); returns how many there are, excluded ones included.
// 0 for another clan.
std::int32_t CollectReassignableBases(const CSeiryoku* clan,
                                      const std::vector<const CKyoten*>* exclusion,
                                      std::vector<CKyoten*>* out);

// Category-0 residents of the member bases less one for each travel order (kind 7) away
// from a member base whose destination belongs to another corps.
std::int32_t CountAvailableOfficers(const CGundan* corps);
// The gold income of the member bases (CalcGoldIncomeOfBase with the effect flag); the
// player's own corps adds the player's relation income over all clans.
std::int32_t SumBaseValue(const CGundan* corps, bool flag);
// The same gold income with the effect flag b (a is not read by the income); the player's
// relation income is added with flag 0.
std::int32_t SumBaseValueEx(const CGundan* corps, std::int32_t a, bool b);
// The rice income of the member bases in season a (b is not read by the income).
std::int32_t SumBaseHarvest(const CGundan* corps, std::int32_t a, std::int32_t b);

// Supplies less the corps' soldier need x ALGO_H07_BAIKYAKU_JOUBI_HYOUROU_RATE / 100.
std::int32_t SuppliesSurplus(const CGundan* corps);
// Another corps of the clan, run by the player, that is short of a good this corps can
// spare: supplies first, then horses and muskets, then gold. The out levels (gold, horses,
// supplies, muskets) say how much of each good the recipient lacks this corps can send
// (0..3). None, with every level 0, when there is no recipient.
CGundan* FindSupplyRecipient(const CGundan* corps, std::int8_t outLevels[4]);

// The sort orders of corps lists (stable; the last one applied is the primary key).
void SortOfficersById(std::vector<CBushou*>& officers);
void SortOfficersByAge(std::vector<CBushou*>& officers);
void SortOfficersByPoliticsAndIntelligence(std::vector<CBushou*>& officers);
void SortCorpsByFrontLineBases(std::vector<CGundan*>& corps);
void SortCorpsByGold(std::vector<CGundan*>& corps);
void SortCorpsBySuppliesSurplus(std::vector<CGundan*>& corps);

// Sums over the member bases (0 without any): development values and maxima of category
// 0 kokudaka, 1 shougyou, 2 heishitsu (0 for another category), the districts with a
// facility kind and the built districts of a category.
std::int32_t SumDevelopmentValues(const CGundan* corps, std::int32_t category);
std::int32_t SumDevelopmentMaxima(const CGundan* corps, std::int32_t category);
std::int32_t SumDistrictsWithFacility(const CGundan* corps, std::int32_t kind);
std::int32_t SumBuiltDistrictsOfCategory(const CGundan* corps, std::int32_t kind);
