// How strongly each tribe leans towards the clans around it. Every month the influence of
// the clans holding bases near the tribe and the winning-over points their officers earn
// (order kind 10) become support rates 0..100 that add up to 100; the clan whose rate
// reaches 100 owns the tribe. The same computation runs at once, without the winning-over,
// when bases change hands near a tribe. Also the queries of the winning-over command and
// the per-clan counts of fully held tribes by kind.
//
// All rates, points and weights are integers; every division truncates towards zero.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

class CBushou;
class CGundan;
class CKokujin;
class CKyoten;
class CMeirei;
class CSeiryoku;

namespace kokujin_support {
// The order kind of winning-over visits.
inline constexpr std::int32_t kWinOverKind = 10;
// The tribe kind whose fully held count raises the winning-over gain.
inline constexpr std::int32_t kOnmitsuKind = 11;
// Clan effects read by the tribe rules.
inline constexpr std::int32_t kEffectSoldiers = 5;
inline constexpr std::int32_t kEffectRecovery = 6;
inline constexpr std::int32_t kEffectWinOver = 7;
inline constexpr std::int32_t kEffectAbsorb = 31;
inline constexpr std::int32_t kMaxKindCount = 127;
inline constexpr std::int32_t kKindCounts = 16;
}  // namespace kokujin_support

// A clan with bases near a tribe: its influence weight and share.
struct SupportEntry {
  CSeiryoku* clan = nullptr;
  std::int32_t weight = 0;
  std::int32_t share = 0;
};
using SupportEntries = std::array<SupportEntry, 64>;

// The month's winning-over: outcome -1 when none ran.
struct WinOverResult {
  std::int32_t outcome = -1;
  CSeiryoku* chosen = nullptr;
  std::int32_t playerOldRate = 0;
  std::int32_t playerNewRate = 0;
  std::int32_t chosenOldRate = 0;
  std::int32_t chosenNewRate = 0;
  CBushou* officer = nullptr;
};

// Clan -> winning-over points, ordered by clan (record id order, the clans lying in one
// table).
using SupportPointsMap = std::map<CSeiryoku*, std::int32_t>;

// Rebuilds the tribe's nearby bases: every base on a network vertex within
// KOKUJIN_H07_SHIJI_RANGE_NODE steps of its node, with its steps, except excludeBase.
void RefreshNearbyBases(CKokujin* tribe, const CKyoten* excludeBase);
// The maximum garrisons the support shares weigh, each base's and each clan's sum taken
// once: for a pass over the tribes that changes no base, clan or corps (the rates of every
// tribe after a base changed hands weigh the same bases again and again).
class SupportMaxSoldiersMemo {
 public:
  // CKyoten::CalcMaxSoldiers of the base.
  std::int32_t OfBase(const CKyoten* base);
  // The sum over every base of the clan's corps.
  std::int32_t OfClan(const CSeiryoku* clan);

 private:
  std::unordered_map<const CKyoten*, std::int32_t> bases_;
  std::unordered_map<const CSeiryoku*, std::int32_t> clans_;
};
// Fills up to n entries (clans in the order their first base comes among the nearby
// bases); returns how many. With no influence at all every rate of the tribe becomes 0,
// unless clearRates is false (a prediction that must not change the tribe). A memo, when
// given, answers the maximum garrisons.
std::int32_t CalcSupportShares(CKokujin* tribe, SupportEntries& entries, std::int32_t n,
                               bool clearRates = true, SupportMaxSoldiersMemo* memo = nullptr);
// The points of the running winning-over orders on the tribe by clan; optionally the
// player clan's best officer (first of equals) and every officer of the best worth.
void CollectWinOverPoints(const CKokujin* tribe, SupportPointsMap& points,
                          CBushou** bestPlayerOfficer, std::vector<CBushou*>* bestOfficers);
// Applies the month's winning-over to the tribe's points.
WinOverResult ResolveWinOver(CKokujin* tribe, const SupportEntries& entries, std::int32_t n,
                             CBushou** bestPlayerOfficer);
// Recomputes rates and owner; -1, or for a base change the player's notice code 0 (rose to
// 100), 1 (fell to 0), 2 (fell from 100).
std::int32_t UpdateSupport(CKokujin* tribe, const SupportEntries& entries, std::int32_t n,
                           WinOverResult& result, CBushou* bestPlayerOfficer, bool monthly,
                           bool quiet, const CSeiryoku* clan, const CKyoten* base);
// The whole update of one tribe; returns the code of UpdateSupport.
std::int32_t UpdateTribeSupport(CKokujin* tribe, bool monthly, bool quiet, const CSeiryoku* clan,
                                const CKyoten* base, bool skipWinOver,
                                SupportMaxSoldiersMemo* memo = nullptr);
// The non-monthly update of every tribe on the map after a base changed hands, then the
// player's notices; returns how many notices were shown.
std::int32_t UpdateTribesAfterBaseChange(CSeiryoku* clan, CKyoten* base);
// The base-change hook: every tribe's nearby bases rebuilt, then UpdateTribesAfterBaseChange.
void RefreshTribesAfterBaseChange(CSeiryoku* clan, CKyoten* base);

// Natural loss of points: KOKUJIN_H07_SHIJI_SHIZEN_LOST_S at rate 70 or more, else _L.
void DecaySupportPoints(CKokujin* tribe);
// An existing entry gets max(points + delta, 0); a new clan takes the first free entry
// with max(delta, 0).
void AddSupportPoints(CKokujin* tribe, CSeiryoku* clan, std::int32_t delta);
// Recounts the new owner's and the old owner's kind counts.
void OnTribeOwnerChanged(CKokujin* tribe, CSeiryoku* oldOwner);
// The clan's 16 counts of fully held tribes by kind (0..127).
void RecountClanTribeKinds(CSeiryoku* clan);

// Points a clan gains in a month of winning-over.
std::int32_t CalcWinOverGain(const CSeiryoku* clan, bool withPolicies);
// The rate the clan would reach next month if it won; 0 without an entry. It changes nothing
// of the tribe (the lists show it).
std::int32_t PredictSupportRate(CKokujin* tribe, CSeiryoku* clan);
std::int32_t CalcExtraWinOverCost(const CKokujin* tribe, const CSeiryoku* clan);
bool CanBuyExtraWinOver(const CKokujin* tribe, const CSeiryoku* clan);
std::int32_t GetWinOverCommandCost();
// One code per tribe of the world's list (0 available, 1..7 the first failed check).
void ListWinOverTargets(const CGundan* corps, std::vector<std::int32_t>& codes, std::int32_t flag);
void ListWinOverBases(const CKokujin* tribe, std::vector<CKyoten*>& out, const CGundan* corps,
                      std::int32_t flag);
// The player's tribes that another clan is also winning over, where he does not lead alone.
void ListContestedWinOvers(std::vector<CKokujin*>& out);
bool IsWinOverContestDay();
// A repeatable random display order of tribes (equal keys by id).
bool CompareTribesRandom(const CKokujin* a, const CKokujin* b);
// An officer of the clan serves in a winning-over order on the tribe.
bool IsClanWinningOver(const CKokujin* tribe, const CSeiryoku* clan);
// The tribes that IsClanWinningOver holds for the clan, in one walk of the orders (a tribe
// once for each such order).
std::vector<const CKokujin*> ListTribesWonOverBy(const CSeiryoku* clan);
// The running winning-over orders on the tribe that have officers, in registry order.
std::vector<CMeirei*> CollectWinOverOrders(const CKokujin* tribe);

// ---- the month-start tribe step
void EndWinOverOrders();
void ClearExtraWinOverFlags();
void UpdateUnitOutFlags();
// With lifespans on, from the twelfth month: a dead historical head is replaced.
void CheckHeadSuccession(CKokujin* tribe);
// Every active tribe: decay, monthly support, soldier step, head succession; then the
// deliveries, the end of the winning-over orders and the flags.
void MonthStartTribeStep();

// The clan's effect n, or with the flag summed over its policies; 0 for an invalid clan.
std::int32_t TribeClanEffect(const CSeiryoku* clan, std::int32_t n, bool withPolicies);
