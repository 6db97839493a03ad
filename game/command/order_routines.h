// Routines single commands and orders call: the chance of recruiting an officer, the trip
// days written into officers before a mission panel shows them, the one report when
// several officers reach a base together, whether development can go on at a base, the
// officer who would be left to lead a corps, whether an order is a work order, and a
// 49-byte field moved through the save archive.
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>

class CArchive;
class CBushou;
class CGundan;
class CKyoten;
class CMapObject;
class CMeirei;

// The low bits of an officer's travel word that belong to other uses.
inline constexpr std::int32_t kTravelWordLowBits = 6;

// The officer refuses the recruiter outright: he may not be recruited, dislikes the
// recruiter or his lord, is kin of his own lord or (serving a clan) favours him, the
// recruiter has no clan, or the offer is negative.
bool CannotTouyou(const CBushou* recruiter, const CBushou* target, std::int32_t offer);
// The success chance of recruiting the target (may lie outside 0..100): 0 on a refusal,
// 100 for a ronin who favours the recruiter or his lord, the prisoner's chance for a
// prisoner of a clan, else from the recruiter's politics (at least 50 for a lord), the
// offer and the affinity distance of the target and the recruiter's lord.
std::int32_t CalcTouyouChance(const CBushou* recruiter, const CBushou* target, std::int32_t offer);
// The chance for a prisoner of a clan, from the recruiter's politics (usePolitics) or
// intelligence, the ties of the prisoner and his rank.
std::int32_t CalcPrisonerTouyouChance(const CBushou* recruiter, const CBushou* prisoner,
                                      std::int32_t offer, bool usePolitics);
// Writes the trip days of each officer to the target (30, 60, 90 or 120 by provinces,
// as GetChousaDays) into bits 6..15 of his travel word; nothing without a target.
void SetMissionTripDays(const CMapObject* target, const GameList<CBushou*>& officers);
// The days a trip word holds.
std::int32_t GetMissionTripDays(const CBushou* officer);
// For a staying or moving order with its report flag set that reaches its base: every
// such order reaching the same base on the same day is marked reported, and one report
// names the officer who leads them all (and their number when more than one).
void ReportArrivals(CMeirei* order);
// The per-base form of ListKaihatsuKyoten.
bool CanKaihatsuKyoten(const CKyoten* base, bool ignoreDelegation, bool playerRequest);
// The officer of the list who would lead the corps when they all left it; none when the
// list is empty or an officer outside the list (and outside the corps' moves to other
// corps) remains. The greatest sum of politics, leadership, intelligence and valour wins;
// the leader precedence breaks ties.
CBushou* PickSuccessorAmong(const CGundan* corps, const GameList<CBushou*>& officers);
// A work order of the command subsystem (the task family), not a staying or moving order.
bool IsWorkOrder(const CMeirei& order);
// Moves the 49 bytes one at a time in the archive's direction.
void SerializeBytes49(CArchive& archive, std::uint8_t (&field)[49]);
