// The conciliation planner. Candidates are the tribes the corps can conciliate now that
// only its clan supports, or where it is close to the leading clan, or where the player's
// clan is close to the lead on a hard difficulty; a contested tribe is dropped once the
// clan's support reaches its target. Tribes that back the clan's key bases come first
// (threatened bases of the corps, then the bases on its own base list), and each gets the
// officer whose absence hurts least: one from a crowded base, of low politics, yet clever
// enough to outbid the runner-up.
#include "game/ai/plan/conciliation_planner.h"

#include "game/ai/analysis/force_estimates.h"
#include "game/ai/analysis/stock_estimates.h"
#include "game/ai/corps/planner_gates.h"
#include "game/ai/think/think_shared.h"
#include "game/command/diplomacy/kaijuu_command.h"
#include "game/command/diplomacy/kaijuu_order.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/officers/bushou.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/tribes/kokujin_soldiers.h"
#include "game/world/tribes/kokujin_support.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

// The availability flag of the conciliation command's base and target tests.
constexpr std::int32_t kKaijuuAvailability = 1;
// Status bit 1 of a corps: a corps of the player's clan run by the computer conciliates
// only with it.
constexpr std::uint8_t kKaijuuPlayerSideAllowed = 0x2;
// Bit 0 of the game state's flag word: the player set a development by hand this month.
// Computer corps of these combat classes never conciliate.
constexpr std::int32_t kKaijuuNoCombatClassFrom = 3;

using KaijuuSupporterCounts = std::map<const CKokujin*, std::int32_t>;

// The gold a corps must hold before conciliating: the command's price on top of a floor.
// PrepareKaijuu tests it once as a gate, and PlanKaijuuOrders tests it again before each order.
std::int32_t KaijuuReserve() {
  return GetParam(ParamId::ALGO_H07_KAIJUU_KIN) + GetWinOverCommandCost();
}

// Null when there is no game state or the player's record is not valid. Callers compare it with
// support slots or the runner-up, so a null player has to match no clan there.
const CSeiryoku* KaijuuPlayerClan() {
  const CGameState* state = GetGameState();
  const CSeiryoku* player = state != nullptr ? state->GetPlayerSeiryoku() : nullptr;
  return IsValidRecord(player) ? player : nullptr;
}

// Membership of the list alone; who holds the base is not looked at, which is why KaijuuBackingOf
// tests that separately.
bool IsOnOwnBaseList(const CGundan* corps, const CKyoten* base) {
  const GameList<CKyoten*>& own = corps->OperationBases();
  return std::find(own.begin(), own.end(), base) != own.end();
}

// The corps' bases under alert, each learnt once while the planner only looks: an alert is a
// walk over every unit of the world.
using KaijuuAlerts = std::map<const CKyoten*, bool>;

bool IsKaijuuThreatenedBase(const CGundan* corps, const CKyoten* base,
                            KaijuuAlerts* alerts = nullptr) {
  // Bases of the clan's other corps are answered before the memo is touched, so it holds entries
  // for this corps' bases only.
  if (base->GetGundan() != corps) return false;
  if (alerts == nullptr) return IsBaseUnderAlert(base, nullptr, nullptr);
  // try_emplace inserts a placeholder false and reports whether the base was new. Only a new base
  // pays for the alert walk; later calls read the stored answer, so a memo must not outlive a
  // change in unit positions.
  const auto [at, added] = alerts->try_emplace(base, false);
  if (added) at->second = IsBaseUnderAlert(base, nullptr, nullptr);
  return at->second;
}

bool BacksKaijuuBase(const CKokujin* tribe, const CKyoten* base, const CSeiryoku* clan) {
  std::vector<CKokujin*> backing;
  ListReinforcingTribes(base, clan, backing, nullptr);
  return std::find(backing.begin(), backing.end(), tribe) != backing.end();
}

// Every base of the clan, through all its corps.
template <class F>
void ForEachKaijuuClanBase(const CSeiryoku* clan, F visit) {
  // The visitor cannot stop the walk. Callers that already have their answer return early from the
  // visitor instead, which keeps the remaining visits cheap.
  for (const CGundan* corps : clan->GetGundanList()) {
    if (corps == nullptr) continue;
    for (const CKyoten* base : corps->MemberBases())
      if (base != nullptr) visit(base);
  }
}

// Which kinds of key base of the corps the tribe backs: (a) threatened bases of the corps,
// (b) bases of the corps on its own base list.
struct KaijuuBacking {
  bool threatened = false;
  bool ownList = false;
};

KaijuuBacking KaijuuBackingOf(const CKokujin* tribe, const CGundan* corps) {
  KaijuuBacking backing;
  const CSeiryoku* clan = corps->GetSeiryoku();
  ForEachKaijuuClanBase(clan, [&](const CKyoten* base) {
    const bool threatened = IsKaijuuThreatenedBase(corps, base);
    const bool ownList = base->GetGundan() == corps && IsOnOwnBaseList(corps, base);
    // Skips a base that could add nothing to the result before the costlier tribe listing. With
    // threatened already set, a base that is merely threatened is passed over, but one that is
    // also on the own list is still tested.
    if ((!threatened || backing.threatened) && (!ownList || backing.ownList)) return;
    if (!BacksKaijuuBase(tribe, base, clan)) return;
    backing.threatened = backing.threatened || threatened;
    backing.ownList = backing.ownList || ownList;
  });
  return backing;
}

// The support rate at which the clan has enough of a contested tribe. It is higher when the tribe
// backs a key base, meaning a threatened base of the corps or a base on its list.
std::int32_t KaijuuTargetSupport(const CKokujin* tribe, const CGundan* corps,
                                 KaijuuAlerts* alerts) {
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (tribe == nullptr || !IsValidRecord(clan)) return 0;
  const std::int32_t reinforcing = GetParam(ParamId::KOKUJIN_H07_ENGUN_KANOU_SHIJIRITSU);
  const std::int32_t margin = GetParam(ParamId::ALGO_H07_KAIJUU_SIJI_BUFFER);
  bool backsKeyBase = false;
  ForEachKaijuuClanBase(clan, [&](const CKyoten* base) {
    if (backsKeyBase) return;
    const bool key = IsKaijuuThreatenedBase(corps, base, alerts) || IsOnOwnBaseList(corps, base);
    backsKeyBase = key && BacksKaijuuBase(tribe, base, clan);
  });
  // For example, with a reinforcing rate of 70 and a margin of 5, a tribe backing a key base is
  // wanted up to 75, any other up to 100 - 70 + 5 = 35. If the rates share 100 points, 35 leaves
  // the rivals at most 65, short of the 70 they would need.
  return backsKeyBase ? reinforcing + margin : 100 - reinforcing + margin;
}

// Runs the corps' gates, then picks the candidates and records how many clans support each. Both
// outputs are cleared first and filled together, so a false return leaves both empty.
bool PrepareKaijuu(const CGundan* corps, std::vector<CKokujin*>& candidates,
                   KaijuuSupporterCounts& counts) {
  candidates.clear();
  counts.clear();
  const CWorld* world = GetWorld();
  if (world == nullptr || GetGameState() == nullptr) return false;
  if (IsPlayerSideCorps(corps) && (corps->GetFlags() & kKaijuuPlayerSideAllowed) == 0) return false;
  if (!CanCorpsAfford(corps, KaijuuReserve())) return false;
  if (!corps->IsPlayerClan()) {
    const CGundanHoushin* policy = corps->GetPolicy();
    if (policy != nullptr && policy->GetMilitaryStyle() >= kKaijuuNoCombatClassFrom) return false;
  }
  const CSeiryoku* clan = corps->GetSeiryoku();
  if (!IsValidRecord(clan) || GetClanAiGrade(clan) <= 0) return false;
  std::vector<std::int32_t> codes;
  ListWinOverTargets(corps, codes, kKaijuuAvailability);
  const CSeiryoku* player = KaijuuPlayerClan();
  const std::int32_t buffer = GetParam(ParamId::ALGO_H07_BESE_SIJI_BUFFER);
  KaijuuAlerts alerts;
  std::size_t i = 0;
  // The codes run parallel to the world's tribe list, and code 0 marks a tribe the command
  // accepts. The index advances inside the first test, so it keeps step even when a tribe is
  // skipped.
  for (CKokujin* tribe : world->GetKokujinList()) {
    if (i >= codes.size()) break;
    if (codes[i++] != 0 || tribe == nullptr) continue;
    std::int32_t count = 0;
    std::int32_t max = 0;
    // Stays -1 when the player's clan has no support here, which keeps nearPlayer false below.
    std::int32_t playerRate = -1;
    for (std::int32_t slot = 0; slot < CKokujin::kSupportSlots; ++slot) {
      const KokujinSupport s = tribe->GetSupport(slot);
      if (s.seiryoku == nullptr || s.rate <= 0) continue;
      ++count;
      max = std::max<std::int32_t>(max, s.rate);
      if (s.seiryoku == player) playerRate = s.rate;
    }
    const std::int32_t own = tribe->GetRate(clan);
    // Only a tribe with two or more supporters can be dropped for having reached its target; the
    // memo is shared across all tribes of this pass.
    if (count >= 2 && own >= KaijuuTargetSupport(tribe, corps, &alerts)) continue;
    // With a buffer of 10, a leader at 60, the player at 55 and this clan at 30, the clan's own
    // gap of 30 is too wide, but the player's gap of 5 keeps the tribe once the AI level is high
    // enough. A gap equal to the buffer already counts as too wide.
    const bool nearPlayer =
        playerRate >= 0 && max - playerRate < buffer &&
        GetAiLevel(corps, false) >= GetParam(ParamId::ALGO_H07_NANIDOKAKUDUKE_PARAM);
    if (count != 1 && max - own >= buffer && !nearPlayer) continue;
    candidates.push_back(tribe);
    counts[tribe] = count;
  }
  return !candidates.empty();
}

// The free officers at the base, without the development officer when he is kept.
void CollectKaijuuOfficers(const CKyoten* base, bool skipDevelopment, std::vector<CBushou*>& out) {
  // Appends to the output without clearing it, so the caller can pool the officers of several
  // bases.
  GameList<CBushou*> free;
  CollectObjectsAt(base, &free, 0);
  for (CBushou* officer : free)
    if (officer != nullptr && !(skipDevelopment && officer == base->GetKaihatsuBushou()))
      out.push_back(officer);
}

// The sort keys of one officer, worked out once so that the comparison makes no world lookups
// beyond the final index tie-break.
struct KaijuuOfficerKeys {
  CBushou* officer;
  bool located;
  bool crowded3;
  bool crowded2;
  std::int32_t politics;
  bool outbids;
  std::int32_t intelligence;
};

CBushou* ChooseKaijuuOfficer(const CGundan* corps, const CKokujin* tribe,
                             const std::vector<CBushou*>& pool, bool skipDevelopment) {
  const CSeiryoku* clan = corps->GetSeiryoku();
  const CSeiryoku* player = KaijuuPlayerClan();
  const CSeiryoku* second = tribe->GetTopClan(1);
  // Outbidding counts only while the clan leads the tribe and the runner-up is not the player.
  // Otherwise the key is false for every officer and decides nothing.
  const bool leads = tribe->GetTopClan(0) == clan && (second == nullptr || second != player);
  const std::int32_t secondSupport = second != nullptr ? tribe->GetRate(second) : 0;
  // Free officers per base, counted on first need, since many officers of the pool share a base.
  // The count uses the same development officer rule as the pool.
  std::map<const CKyoten*, std::int32_t> freeAt;
  std::vector<KaijuuOfficerKeys> keys;
  for (CBushou* officer : pool) {
    const CKyoten* at = officer->GetLocationKyoten();
    std::int32_t c = 0;
    if (at != nullptr) {
      auto it = freeAt.find(at);
      if (it == freeAt.end()) {
        std::vector<CBushou*> there;
        CollectKaijuuOfficers(at, skipDevelopment, there);
        it = freeAt.emplace(at, static_cast<std::int32_t>(there.size())).first;
      }
      c = it->second;
    }
    // Two thresholds give bands of crowding: if they were 5 and 3, bases with 6, 4 and 1 free
    // officers would rank in that order.
    keys.push_back({officer, officer->GetLocationObject() != nullptr,
                    c >= GetParam(ParamId::ALGO_H07_CASTLE_PRIORITY_PERSON_NUM_3),
                    c >= GetParam(ParamId::ALGO_H07_CASTLE_PRIORITY_PERSON_NUM_2),
                    officer->GetSeiji(), leads && officer->GetChiryaku() > secondSupport,
                    officer->GetChiryaku()});
  }
  // Politics is compared before outbidding, so within one crowding band an officer with politics
  // 20 who cannot outbid still goes before one with 30 who can. Officers without a location come
  // last and differ by index alone, which also settles full ties.
  const auto less = [](const KaijuuOfficerKeys& x, const KaijuuOfficerKeys& y) {
    if (x.located != y.located) return x.located;
    if (x.located) {
      if (x.crowded3 != y.crowded3) return x.crowded3;
      if (x.crowded2 != y.crowded2) return x.crowded2;
      if (x.politics != y.politics) return x.politics < y.politics;
      if (x.outbids != y.outbids) return x.outbids;
      if (x.intelligence != y.intelligence) return x.intelligence > y.intelligence;
    }
    return x.officer->GetIndex() < y.officer->GetIndex();
  };
  // An empty pool yields null, and the caller then passes over the tribe.
  const auto best = std::min_element(keys.begin(), keys.end(), less);
  return best != keys.end() ? best->officer : nullptr;
}

void OrderKaijuuCandidates(const CGundan* corps, const KaijuuSupporterCounts& counts,
                           std::vector<CKokujin*>& candidates) {
  const CSeiryoku* clan = corps->GetSeiryoku();
  const CSeiryoku* player = KaijuuPlayerClan();
  struct Keys {
    CKokujin* tribe;
    bool alone;
    KaijuuBacking backing;
    bool playerSupports;
    std::int32_t own;
  };
  // Keys are gathered before sorting because KaijuuBackingOf walks all the clan's bases, too much
  // to repeat in each comparison.
  std::vector<Keys> keyed;
  keyed.reserve(candidates.size());
  for (CKokujin* tribe : candidates) {
    const auto it = counts.find(tribe);
    keyed.push_back({tribe, it != counts.end() && it->second == 1, KaijuuBackingOf(tribe, corps),
                     player != nullptr && tribe->GetRate(player) > 0, tribe->GetRate(clan)});
  }
  // Single-supporter tribes come first, then those backing threatened bases, then listed bases,
  // then those the player also supports, then the higher own support. The order matters because
  // gold may run out partway down the list.
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keys& x, const Keys& y) {
    if (x.alone != y.alone) return x.alone;
    if (x.backing.threatened != y.backing.threatened) return x.backing.threatened;
    if (x.backing.ownList != y.backing.ownList) return x.backing.ownList;
    if (x.playerSupports != y.playerSupports) return x.playerSupports;
    if (x.own != y.own) return x.own > y.own;
    return x.tribe->GetIndex() < y.tribe->GetIndex();
  });
  for (std::size_t i = 0; i < keyed.size(); ++i) candidates[i] = keyed[i].tribe;
}

void PlanKaijuuOrders(CGundan* corps, std::vector<CKokujin*>& candidates,
                      const KaijuuSupporterCounts& counts, GameList<CKokujin*>* conciliated) {
  if (!IsValidRecord(corps->GetSeiryoku()) || GetGameState() == nullptr) return;
  OrderKaijuuCandidates(corps, counts, candidates);
  const bool skipDevelopment = KeepsDevelopmentOfficers(corps);
  for (CKokujin* tribe : candidates) {
    // Tested on every round, since the orders already issued draw on the same gold.
    if (!CanCorpsAfford(corps, KaijuuReserve())) break;
    std::vector<CKyoten*> bases;
    ListWinOverBases(tribe, bases, corps, kKaijuuAvailability);
    // Built afresh for each tribe, as the bases that can reach it differ and an earlier order may
    // have changed who is free.
    std::vector<CBushou*> pool;
    for (const CKyoten* base : bases)
      if (base != nullptr) CollectKaijuuOfficers(base, skipDevelopment, pool);
    CBushou* officer = ChooseKaijuuOfficer(corps, tribe, pool, skipDevelopment);
    // Having no officer for this tribe does not end the loop; the next one may be served from
    // other bases.
    if (officer == nullptr) continue;
    KaijuuRequest request;
    request.officer = officer;
    request.tribe = tribe;
    IssueKaijuuOrder(request, false);
    if (conciliated != nullptr) conciliated->push_back(tribe);
    const auto it = counts.find(tribe);
    const bool contested = it != counts.end() && it->second >= 2;
    // Once a contested tribe has been served, gold below this level ends the planning.
    // Single-supporter tribes do not trigger the stop, and as they sort first, only contested ones
    // are cut off.
    if (contested && corps->GetGold() < GetParam(ParamId::ALGO_H07_YOYUU_KIN)) break;
  }
}

}  // namespace

// Works without a memo, so every call reads the alerts anew.
std::int32_t GetKaijuuTargetSupport(const CKokujin* tribe, const CGundan* corps) {
  return KaijuuTargetSupport(tribe, corps, nullptr);
}

void AiPlanKaijuu(CGundan* corps, GameList<CKokujin*>* conciliated) {
  // Cleared before the corps is tested, so the caller never sees tribes from an earlier run, even
  // when nothing is planned.
  if (conciliated != nullptr) conciliated->clear();
  if (corps == nullptr) return;
  std::vector<CKokujin*> candidates;
  KaijuuSupporterCounts counts;
  if (PrepareKaijuu(corps, candidates, counts))
    PlanKaijuuOrders(corps, candidates, counts, conciliated);
}
