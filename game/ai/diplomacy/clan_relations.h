// Clan relations: the basic operations on a clan's relation record toward another clan
// (friendship within the band of the strongest tie, the favour balance written as a pair,
// the aid contribution, the pending negotiation), the small relation queries the diplomacy
// code asks everywhere, the friendship-building bands, and the dated clan-pair slots and
// coalition status records of the game state.
//
// Relations are directed: A's record for B is the entry at B's id in A's array. Every
// operation with a null clan does nothing or answers the neutral value.
#pragma once

#include <cstdint>

class CBushou;
class CGameDate;
class CRengou;
class CSeiryoku;
struct SeiryokuRelation;

// ---- the relation record (A's record for B)

// The friendship floor of the strongest tie between A and B: none 0, alliance
// "GAIKOU_H07_BASE_DOUMEI", same coalition "GAIKOU_H07ZV_BASE_RENGOU", marriage tie
// "GAIKOU_H07_BASE_ENGUMI", vassalage either way "GAIKOU_H07_BASE_JUUZOKU" (a later tie that
// holds replaces an earlier one).
std::int32_t GetRelationBase(const CSeiryoku* a, const CSeiryoku* b);
// A's friendship for B moved by delta into [min(base, 100), max(base, 100)], then 0..100;
// B's record is not touched.
void AddFriendship(CSeiryoku* a, const CSeiryoku* b, std::int32_t delta);
// The same rule with an absolute value.
void SetFriendship(CSeiryoku* a, const CSeiryoku* b, std::int32_t value);
// A's friendship for B; 0 when either is null.
std::int32_t GetFriendship(const CSeiryoku* a, const CSeiryoku* b);

// Both valid: A's favour for B += delta and B's for A -= delta, each within -100..100.
void AddFavour(CSeiryoku* a, CSeiryoku* b, std::int32_t delta);
// Both valid: A's favour for B = value and B's for A = -value, each within -100..100.
void SetFavour(CSeiryoku* a, CSeiryoku* b, std::int32_t value);
// A's favour for B; 0 when either clan is not valid.
std::int32_t GetFavour(const CSeiryoku* a, const CSeiryoku* b);

// A's aid contribution for B becomes min(current + delta, 100,000); 0 or less removes it.
void AddAidContribution(CSeiryoku* a, CSeiryoku* b, std::int32_t delta);
// As AddAidContribution with delta = x * y / 100.
void AddAidContributionScaled(CSeiryoku* a, CSeiryoku* b, std::int32_t x, std::int32_t y);
std::int32_t GetAidContribution(const CSeiryoku* a, const CSeiryoku* b);

// ---- the pending negotiation B sent to A, stored in A's record for B
std::int32_t GetNegotiationDays(const CSeiryoku* a, const CSeiryoku* b);   // 0 for null
std::int32_t GetNegotiationKind(const CSeiryoku* a, const CSeiryoku* b);   // -1 for null
std::int32_t GetNegotiationTerm(const CSeiryoku* a, const CSeiryoku* b);   // -1 for null
std::int32_t GetNegotiationExtra(const CSeiryoku* a, const CSeiryoku* b);  // -1 for null
CBushou* GetNegotiationPartnerBushou(const CSeiryoku* a, const CSeiryoku* b);
CBushou* GetNegotiationOwnBushou(const CSeiryoku* a, const CSeiryoku* b);
// The third clan of a kind-5/6 negotiation (255 for none; 255 for null).
std::int32_t GetNegotiationThirdClan(const CSeiryoku* a, const CSeiryoku* b);
void SetNegotiationDays(CSeiryoku* a, const CSeiryoku* b, std::int32_t days);  // 0..31
void SetNegotiationKind(CSeiryoku* a, const CSeiryoku* b, std::int32_t kind);  // -1..9
void SetNegotiationTerm(CSeiryoku* a, const CSeiryoku* b, std::int32_t term);  // -1..2
void SetNegotiationExtra(CSeiryoku* a, const CSeiryoku* b, std::int32_t value);
// A's third clan for B = G's id; all four clans must be set.
void SetNegotiationThirdClan(CSeiryoku* a, const CSeiryoku* b, const CSeiryoku* x,
                             const CSeiryoku* g);
void SetNegotiationPartnerBushou(CSeiryoku* a, const CSeiryoku* b, CBushou* officer);
void SetNegotiationOwnBushou(CSeiryoku* a, const CSeiryoku* b, CBushou* officer);
// Clears the pending negotiation of A's record for B; the record, or null for a null clan.
SeiryokuRelation* ClearNegotiation(CSeiryoku* a, const CSeiryoku* b);
// For the player's clan only: every other valid live clan's pending negotiation of kind 5..9
// from P is cleared.
void ClearPlayerNegotiationResults(const CSeiryoku* p);

// ---- marriage tie
// out1 = B's officer for A, out2 = A's officer for B; both null for a null clan.
void GetEngumiBushouPair(const CSeiryoku* a, const CSeiryoku* b, CBushou*& out1, CBushou*& out2);
// B's officer for A = x and A's for B = y; with both officers set and either record already
// holding one nothing changes. The relation cache is marked for rebuilding.
void SetEngumiBushou(CSeiryoku* a, CSeiryoku* b, CBushou* x, CBushou* y);

// ---- relation predicates
bool IsSuzerain(const CSeiryoku* a, const CSeiryoku* b);  // B is A's suzerain
bool HasSuzerain(const CSeiryoku* a);
bool IsRivalRengou(const CSeiryoku* a, const CSeiryoku* b);
bool IsPlayerRengou(const CRengou* coalition);
// Alliance months of A for B above 0, a marriage tie, or vassalage either way.
bool HasFriendlyTie(const CSeiryoku* a, const CSeiryoku* b);
// HasFriendlyTie or the same coalition.
bool IsFriendlyClan(const CSeiryoku* a, const CSeiryoku* b);
bool HasFriendlySuzerainTie(const CSeiryoku* a, const CSeiryoku* b);
bool HasFriendlyTieOrCeasefire(const CSeiryoku* a, const CSeiryoku* b);
bool IsMarriageFree(const CSeiryoku* a, const CSeiryoku* b);
// A serving, unmarried man of the clan who is kin of its lord.
bool IsEligibleGroom(const CBushou* officer, const CSeiryoku* clan);
// Some base of B lies within distance d of some base of A.
bool IsWithinReach(const CSeiryoku* a, const CSeiryoku* b, std::int32_t distance);
// A and B set and different, and A has clan effect 32 or B is within
// "GAIKOU_H07_TAISHOUSEIRYOKU_KYORI".
bool IsGaikouTarget(const CSeiryoku* a, const CSeiryoku* b);
bool PlayerHasPendingWithdrawal(const CSeiryoku* p);
bool PlayerHasPendingCoalitionNegotiation(const CSeiryoku* p);
bool PlayerHasPendingFoundingAgainst(const CSeiryoku* x);
bool IsNearPendingFounding(const CSeiryoku* p);

// ---- friendship building
// Band 0..4 of a friendship: the first i with f below {20, 40, 60, 80, 100}[i], else 4.
std::int32_t GetKousakuBand(std::int32_t friendship);
// "GAIKOU_H07_KOUSAKU_JOUSHOUKEISUU_<band>".
std::int32_t GetKousakuCoefficient(std::int32_t friendship);
std::int32_t GetKousakuGain(std::int32_t friendship, std::int32_t points);
// The points that give at least the gain (rounded up); 0 for a coefficient of 0 or less.
std::int32_t GetKousakuPointsNeeded(std::int32_t friendship, std::int32_t gain);

// ---- command thresholds
// The friendship a diplomatic command of reply dialog kind k needs (0 reinforcement,
// 1 alliance, 2 marriage, 3 ceasefire, 4 peace, 5 mediated ceasefire, 9..12 coalition acts);
// 0 for the kinds that need none and outside 0..13.
std::int32_t GetCommandFriendship(std::int32_t kind);
// Whether B's friendship for A reaches the command threshold of the kind; false when A is B.
// The term is set to 0, and for kind 1 (alliance) to 1 from "GAIKOU_H07_COMMAND_DOUMEI1" and
// to 2 from "GAIKOU_H07_COMMAND_DOUMEI2": the longest alliance term the friendship pays for.
bool CheckCommandFriendship(const CSeiryoku* a, const CSeiryoku* b, std::int32_t kind,
                            std::int32_t& term);

// ---- small clan values
// Cooperation months 0..120 rise to m when below it.
void RaiseCooperationMonths(CSeiryoku* a, std::int32_t months);
std::int32_t GetCooperationMonths(const CSeiryoku* a);
// A scripted attitude: stance index, points, months and a reason text (a text of 64
// characters or more is not stored).
void SetScriptedAttitude(CSeiryoku* a, std::int32_t attitude, std::int32_t points,
                         std::int32_t months, const char* text);
// Months as the player's vassal (kept in the record of corps slot 0): +1 while below 255.
void IncrementVassalMonths(CSeiryoku* a);

// ---- game-state stores
// Clan-pair codes.
inline constexpr std::int32_t kClanPairAggression = 0;
inline constexpr std::int32_t kClanPairAllianceBroken = 1;
inline constexpr std::int32_t kClanPairMarriageBroken = 2;
inline constexpr std::int32_t kClanPairPlayerRefused = 6;
inline constexpr std::int32_t kClanPairHandOverRefused = 8;
// The first free slot takes the entry; with all 32 in use the oldest (the lowest index among
// equally old) is overwritten.
void AddClanPairSlot(const CGameDate& date, CSeiryoku* a, CSeiryoku* b, std::int32_t code);
// Frees every used slot with first X, second Y and the code.
void ClearClanPairSlots(const CSeiryoku* x, const CSeiryoku* y, std::int32_t code);
// A used slot with first X (null: any), second Y (null: any) and the code (-1: any used).
bool HasClanPairSlot(const CSeiryoku* x, const CSeiryoku* y, std::int32_t code);
// Writes the coalition status record of the slot when the coalition of that slot exists.
void SetRengouStatus(const CGameDate& date, std::int32_t slot, std::int32_t status);
bool IsInRengouStatus(std::int32_t slot, const CSeiryoku* clan);
bool IsInAnyRengouStatus(const CSeiryoku* clan);
bool HasRengouStatus(std::int32_t slot);
