// Tribe support, winning over, and the month-start tribe step.
#include "game/world/tribes/kokujin_support.h"

#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_sources.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/game_rules.h"
#include "game/world/map/map_graph.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/sim_presentation.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/tribes/kokujin_reports.h"
#include "game/world/tribes/kokujin_services.h"
#include "game/world/tribes/kokujin_soldiers.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>

namespace {

// A clan at exactly this rate holds the tribe: UpdateSupport makes it the owner,
// RecountClanTribeKinds counts the tribe for it, and the monthly update then leaves the rates
// alone.
constexpr std::int32_t kFullRate = 100;
// The rate from which points decay slowly.
constexpr std::int32_t kSlowDecayRate = 70;
// The notice of a player clan whose officers visit a tribe out of its reach.
constexpr std::int32_t kMsgOutOfReach = 15632;
// Notices after a base change, by code, for one tribe and for several.
constexpr std::int32_t kMsgBaseChangeOne[3] = {15669, 15670, 15672};
constexpr std::int32_t kMsgBaseChangeMany[3] = {15673, 15674, 15675};
constexpr std::int32_t kSeichouKaijuuKind = 9;
// The contest days: (months elapsed mod 3) x 5 + 10.
constexpr std::int32_t kContestDayBase = 10;

// Null without a world. The helpers built on it pass the null on, so their callers test the result
// instead of the world.
CGameState* SupportGameState() {
  const CWorld* world = GetWorld();
  return world != nullptr ? world->GetGameState() : nullptr;
}

CSeiryoku* SupportPlayerClan() {
  const CGameState* state = SupportGameState();
  return state != nullptr ? state->GetPlayerSeiryoku() : nullptr;
}

const GameList<CKokujin*>* SupportTribeList() {
  const CWorld* world = GetWorld();
  return world != nullptr ? &world->GetKokujinList() : nullptr;
}

// Every base of the clan through its corps.
template <class F>
void ForEachSupportClanBase(const CSeiryoku* clan, F f) {
  // A null clan has no bases, so the sums built on this walk give 0 for it.
  if (clan == nullptr) return;
  for (const CGundan* corps : clan->GetGundanList()) {
    if (corps == nullptr) continue;
    for (CKyoten* base : corps->MemberBases())
      if (base != nullptr) f(base);
  }
}

std::int32_t SumClanMaxSoldiers(const CSeiryoku* clan) {
  std::int32_t sum = 0;
  ForEachSupportClanBase(clan, [&](const CKyoten* base) { sum += CKyoten::CalcMaxSoldiers(base); });
  return sum;
}

// Counts the soldiers present now, not the maximum. UpdateSupport uses it to break a tie between
// clans with equal rates.
std::int64_t SumClanSoldiers(const CSeiryoku* clan) {
  std::int64_t sum = 0;
  ForEachSupportClanBase(clan, [&](const CKyoten* base) { sum += base->GetSoldiers(); });
  return sum;
}

// Steps 0 and 1 weigh the same, and a base more than three steps away weighs nothing. Such a base
// still gets its clan an entry in CalcSupportShares, with weight 0 if the clan has nothing closer.
std::int32_t SupportDistanceEffect(std::int32_t steps) {
  switch (steps) {
    case 0:
    case 1:
      return GetParam(ParamId::KOKUJIN_H07_EFFECT_ONE_NODE);
    case 2:
      return GetParam(ParamId::KOKUJIN_H07_EFFECT_TWO_NODE);
    case 3:
      return GetParam(ParamId::KOKUJIN_H07_EFFECT_THREE_NODE);
    default:
      return 0;
  }
}

// Keeps a parameter of 0 from causing a division by zero; the value is then simply not scaled
// down.
std::int32_t SupportSafeDivisor(std::int32_t v) { return v != 0 ? v : 1; }

const SupportEntry* FindSupportEntry(const SupportEntries& entries, std::int32_t n,
                                     const CSeiryoku* clan) {
  for (std::int32_t i = 0; i < n; ++i)
    if (entries[static_cast<std::size_t>(i)].clan == clan)
      return &entries[static_cast<std::size_t>(i)];
  return nullptr;
}

// Listed among the entries with a share of 0: the clan's points count for nothing.
bool HasZeroSupportShare(const SupportEntries& entries, std::int32_t n, const CSeiryoku* clan) {
  // Only a listed clan can have a zero share. A clan that is not among the entries gives false
  // here.
  const SupportEntry* entry = FindSupportEntry(entries, n, clan);
  return entry != nullptr && entry->share == 0;
}

// An order counts only while it has officers, and only its first target is compared. The points,
// the experience and the rivals' standing all go through this test by way of CollectWinOverOrders.
bool IsSupportWinOverOrder(const CMeirei* order, const CKokujin* tribe) {
  if (order == nullptr || order->GetOfficerCount() == 0 ||
      !order->IsKind(kokujin_support::kWinOverKind))
    return false;
  const CEntityRef* first = order->GetFirstTarget();
  return first != nullptr && first->GetKokujin() == tribe;
}

std::int32_t SupportClanId(const CSeiryoku* clan) { return clan != nullptr ? clan->GetIndex() : 0; }

}  // namespace

// The fallback of 0 is neutral for CalcWinOverGain, which adds the effect to 100 percent.
std::int32_t TribeClanEffect(const CSeiryoku* clan, std::int32_t n, bool withPolicies) {
  IKyotenSources* sources = GetKyotenSources();
  if (!IsValidRecord(clan) || sources == nullptr) return 0;
  return sources->GetClanEffect(clan, n, withPolicies);
}

// ---- nearby bases and shares --------------------------------------------------------------

void RefreshNearbyBases(CKokujin* tribe, const CKyoten* excludeBase) {
  if (tribe == nullptr) return;
  // The old list is dropped before the node is checked, so a tribe without a node ends with an
  // empty list and not with bases from an earlier place.
  tribe->NearbyBases().clear();
  const CMapGraphElement* node = tribe->GetNode();
  IKokujinServices* services = GetKokujinServices();
  if (node == nullptr || services == nullptr) return;
  std::vector<std::pair<CMapGraphElement*, std::int32_t>> vertices;
  services->ListVerticesWithin(node, GetParam(ParamId::KOKUJIN_H07_SHIJI_RANGE_NODE), vertices);
  for (const auto& [element, steps] : vertices) {
    CKyoten* base = element != nullptr ? element->GetKyoten() : nullptr;
    // excludeBase lets a caller work out the list as if that base were already gone.
    if (base == nullptr || base == excludeBase) continue;
    tribe->NearbyBases().push_back({base, steps});
  }
}

std::int32_t SupportMaxSoldiersMemo::OfBase(const CKyoten* base) {
  // try_emplace inserts a 0 only for a base not seen before, and the real value is then filled in
  // at once. A memo is right only while no garrison maximum changes, so it should not outlive the
  // pass it was made for.
  const auto [it, added] = bases_.try_emplace(base, 0);
  if (added) it->second = CKyoten::CalcMaxSoldiers(base);
  return it->second;
}

std::int32_t SupportMaxSoldiersMemo::OfClan(const CSeiryoku* clan) {
  // The clan's sum goes through OfBase, so bases already measured as neighbours of a tribe are not
  // measured again. The result equals SumClanMaxSoldiers as long as the maxima stay the same.
  if (const auto found = clans_.find(clan); found != clans_.end()) return found->second;
  std::int32_t sum = 0;
  ForEachSupportClanBase(clan, [&](const CKyoten* base) { sum += OfBase(base); });
  clans_.emplace(clan, sum);
  return sum;
}

std::int32_t CalcSupportShares(CKokujin* tribe, SupportEntries& entries, std::int32_t n,
                               bool clearRates, SupportMaxSoldiersMemo* memo) {
  // All entries are reset first, so those past the returned count have no clan, no weight and no
  // share.
  entries = {};
  if (tribe == nullptr) return 0;
  n = std::clamp<std::int32_t>(n, 0, static_cast<std::int32_t>(entries.size()));
  const std::int32_t chousei = SupportSafeDivisor(GetParam(ParamId::KOKUJIN_H07_EFFECT_CHOUSEI));

  // Nearby influence, clan by clan in the order of their first base.
  std::vector<KokujinNearbyBase> rest;
  for (const KokujinNearbyBase& near : tribe->NearbyBases())
    if (near.base != nullptr) rest.push_back(near);
  std::int32_t count = 0;
  // Each pass takes the clan of the front base and removes all bases of that clan, at least the
  // front one, so the loop ends and no clan gets two entries.
  while (!rest.empty()) {
    CSeiryoku* clan = rest.front().base->GetSeiryoku();
    std::int32_t weight = 0;
    std::erase_if(rest, [&](const KokujinNearbyBase& near) {
      if (near.base->GetSeiryoku() != clan) return false;
      const std::int32_t maxSoldiers =
          memo != nullptr ? memo->OfBase(near.base) : CKyoten::CalcMaxSoldiers(near.base);
      // The division is done for each base, and its remainder is lost each time. With effect 3,
      // 500 soldiers and divisor 1000, two bases give 1 + 1 = 2, while dividing their sum would
      // give 3.
      weight += SupportDistanceEffect(near.distance) * maxSoldiers / chousei;
      return true;
    });
    // Clans beyond the first n are dropped: their bases leave the list, but their weight enters
    // neither the entries nor the total.
    if (count < n) entries[static_cast<std::size_t>(count++)] = {clan, weight, 0};
  }

  // Clan strength.
  std::int32_t total = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    SupportEntry& entry = entries[static_cast<std::size_t>(i)];
    // The strength of the whole clan counts only if it already has weight near the tribe, so a
    // large clan with only distant bases stays at 0. An entry that is no valid record keeps its
    // nearby weight, which still counts in the total and so lowers the others' shares.
    if (entry.weight > 0 && IsValidRecord(entry.clan))
      entry.weight +=
          (memo != nullptr ? memo->OfClan(entry.clan) : SumClanMaxSoldiers(entry.clan)) / chousei;
    total += entry.weight;
  }
  // Without influence all shares stay 0. Only the rates are cleared, not the points, and only when
  // asked: PredictSupportRate passes false so that a query leaves the tribe unchanged.
  if (total == 0) {
    if (!clearRates) return count;
    for (std::int32_t i = 0; i < CKokujin::kSupportSlots; ++i) {
      KokujinSupport support = tribe->GetSupport(i);
      support.rate = 0;
      tribe->SetSupport(i, support);
    }
    return count;
  }
  // At least 1, because it is the divisor of the pool below.
  const std::int32_t maxSoldiers =
      std::max<std::int32_t>(1, CKokujin::CalcMaxSoldiers(tribe, false, false));
  const std::int32_t k = GetParam(ParamId::KOKUJIN_H07_KIHON_SHIJI_CHOUSEI);
  // std::clamp needs its lower bound not above its upper one, so the parameter and 100 are put in
  // order first, whichever is larger.
  const std::int32_t lo = std::min(k, kFullRate);
  const std::int32_t hi = std::max(k, kFullRate);
  // r is the pool that the clans divide by weight. If the parameter were 50, a total of 6000
  // against a maximum of 1000 soldiers would give r = 60, and weights of 4000 and 2000 would get
  // shares of 40 and 20. The 64-bit product avoids an overflow.
  const std::int32_t r = std::clamp<std::int32_t>(
      static_cast<std::int32_t>(static_cast<std::int64_t>(total) * 10 / maxSoldiers), lo, hi);
  for (std::int32_t i = 0; i < count; ++i) {
    SupportEntry& entry = entries[static_cast<std::size_t>(i)];
    if (entry.weight > 0)
      entry.share = static_cast<std::int32_t>(static_cast<std::int64_t>(r) * entry.weight / total);
  }
  return count;
}

// ---- winning over ---------------------------------------------------------------------------

std::vector<CMeirei*> CollectWinOverOrders(const CKokujin* tribe) {
  // The result is a separate list of pointers taken from the manager, good only until one of these
  // orders is destroyed.
  std::vector<CMeirei*> orders;
  if (CMeireiManager* manager = GetMeireiManager(); manager != nullptr && tribe != nullptr) {
    manager->ForEach([&](CMeirei* order) {
      if (IsSupportWinOverOrder(order, tribe)) orders.push_back(order);
    });
  }
  return orders;
}

void CollectWinOverPoints(const CKokujin* tribe, SupportPointsMap& points,
                          CBushou** bestPlayerOfficer, std::vector<CBushou*>* bestOfficers) {
  points.clear();
  if (bestPlayerOfficer != nullptr) *bestPlayerOfficer = nullptr;
  if (bestOfficers != nullptr) bestOfficers->clear();
  const std::vector<CMeirei*> orders = CollectWinOverOrders(tribe);
  // Each ordering clan gets an entry of 0 up front, so the map is empty only when no order targets
  // the tribe. ResolveWinOver relies on that to tell that nobody took part.
  for (const CMeirei* order : orders) points.emplace(order->GetClan(), 0);
  std::int32_t bestPlayerWorth = -1;
  std::int32_t bestWorth = -1;
  for (const CMeirei* order : orders) {
    for (CBushou* officer : order->Officers()) {
      if (officer == nullptr) continue;
      const std::int32_t worth = officer->GetChiryaku();
      // The points go to the officer's own clan, which need not be looked up through the order.
      points[officer->GetSeiryoku()] += worth;
      // Only a strictly higher worth replaces the officer, so the first one met wins a tie.
      // Starting from -1 lets an officer worth 0 be chosen too.
      if (officer->IsPlayerClan() && worth > bestPlayerWorth) {
        bestPlayerWorth = worth;
        if (bestPlayerOfficer != nullptr) *bestPlayerOfficer = officer;
      }
      if (bestOfficers != nullptr) {
        // A new best empties the list and an equal one joins it: worths 60, 80, 80 leave the two
        // officers with 80. bestWorth is raised only after both tests, since they need the
        // previous best.
        if (worth > bestWorth) bestOfficers->clear();
        if (worth >= bestWorth) bestOfficers->push_back(officer);
      }
      bestWorth = std::max(bestWorth, worth);
    }
  }
}

WinOverResult ResolveWinOver(CKokujin* tribe, const SupportEntries& entries, std::int32_t n,
                             CBushou** bestPlayerOfficer) {
  CBushou* best = nullptr;
  SupportPointsMap points;
  CollectWinOverPoints(tribe, points, &best, nullptr);
  if (bestPlayerOfficer != nullptr) *bestPlayerOfficer = best;
  // With no orders the tribe is left as it was: its points and its stored top clans do not change.
  if (points.empty() || tribe == nullptr) return {0, nullptr, 0, 0, 0, 0, nullptr};

  // Clans without influence near the tribe earn nothing; the player is told so.
  ISimPresentation& ui = GetSimPresentation();
  // This must come before the totals and the maximum, which then see 0 for these clans. The
  // player's message is sent only when there were points to lose.
  for (auto& [clan, value] : points) {
    if (value <= 0 || !HasZeroSupportShare(entries, n, clan)) continue;
    if (clan != nullptr && clan->IsPlayer()) {
      const MsgArg args[] = {MsgArg::Of(best), MsgArg::Of(clan->GetDaimyou()),
                             MsgArg::Of(static_cast<const CMapObject*>(tribe))};
      ui.ShowBushouMessageAt(ui.GetMsg(kMsgOutOfReach, args, 3), best, nullptr);
    }
    value = 0;
  }

  // Both sums only feed the draw between tied winners. They are taken after the zeroing above but
  // before a payment removes the rivals' points.
  std::int64_t sumPoints = 0;
  std::int64_t sumIds = 0;
  bool anyPositive = false;
  std::int32_t max = 0;
  std::int32_t runnerUpPoints = 0;
  CSeiryoku* leader = nullptr;
  CSeiryoku* runnerUp = nullptr;
  bool playerTakesPart = false;
  std::int32_t playerPoints = 0;
  for (const auto& [clan, value] : points) {
    sumPoints += value;
    sumIds += SupportClanId(clan);
    anyPositive = anyPositive || value > 0;
    if (value >= max) {
      runnerUp = leader;
      runnerUpPoints = max;
      leader = clan;
      max = value;
    }
    if (clan != nullptr && clan->IsPlayer()) {
      playerTakesPart = true;
      playerPoints = value;
    }
  }
  // Stored before the payment takes effect, so the tribe keeps the highest points that were really
  // reached.
  tribe->SetTopPoints(0, max);
  tribe->SetTopPoints(1, runnerUp != nullptr ? runnerUpPoints : 0);
  tribe->SetTopClan(0, leader);
  tribe->SetTopClan(1, runnerUp);

  std::int32_t outcome = 0;
  if (playerTakesPart) {
    // A payment sets all other clans' points to 0, which leaves the player as the only possible
    // winner with points. The outcome below still compares with the maximum from before the
    // payment.
    const bool paid = tribe->IsExtraWinOverPaid();
    if (paid) {
      for (auto& [clan, value] : points)
        if ((clan == nullptr || !clan->IsPlayer()) && value > 0) value = 0;
    }
    // 1 means that the player has the highest points or shares them, 2 that the player is below
    // the maximum and has not paid. With 60 against 80 and no payment the result is 2.
    outcome = playerPoints == max ? 1 : (paid ? 0 : 2);
  }
  // When some clan had points, a 0 becomes 4 here, while 1 and 2 stay. 0 is left only when no clan
  // had points and the player took no part.
  if (anyPositive && outcome != 1) outcome = outcome == 2 ? 2 : 4;

  std::vector<CSeiryoku*> winners;
  std::int32_t runningMax = 0;
  for (const auto& [clan, value] : points) {
    // Collects all clans that share the highest points. For 0, 70, 70 the first clan enters at 0,
    // the second replaces it and the third joins. If no clan has points, those at 0 all remain
    // winners.
    if (value > 0 && value > runningMax) {
      winners.assign(1, clan);
      runningMax = value;
    } else if (value == runningMax) {
      winners.push_back(clan);
    }
  }
  // One of the tied winners is drawn to be the one reported. The clamp keeps the index inside the
  // list whatever the draw returns.
  const std::int32_t pick =
      RandomKeyed(static_cast<std::int32_t>(winners.size()), 1,
                  static_cast<std::int32_t>(sumPoints), static_cast<std::int32_t>(sumIds), 0, 0);
  CSeiryoku* chosen = winners.empty()
                          ? nullptr
                          : winners[static_cast<std::size_t>(std::clamp<std::int32_t>(
                                pick, 0, static_cast<std::int32_t>(winners.size()) - 1))];
  CBushou* officer = nullptr;
  // The officer reported with the result leads the first order of the chosen clan; it stays null
  // if no order matches.
  for (const CMeirei* order : CollectWinOverOrders(tribe)) {
    if (order->GetClan() == chosen) {
      officer = order->GetLeader();
      break;
    }
  }

  // The gain is worked out for the chosen clan and given in full to each tied winner, while the
  // other participants lose half, rounded down. A gain of 15 means +15 for winners and -7 for the
  // rest.
  const std::int32_t gain = CalcWinOverGain(chosen, false);
  for (const auto& [clan, value] : points) {
    const bool won = std::find(winners.begin(), winners.end(), clan) != winners.end();
    AddSupportPoints(tribe, clan, won ? gain : -(gain / 2));
  }
  // Comes after the gains on purpose: a listed clan with no share loses the points just added as
  // well as those from earlier months.
  for (std::int32_t i = 0; i < n; ++i) {
    const SupportEntry& entry = entries[static_cast<std::size_t>(i)];
    if (entry.clan != nullptr && entry.share == 0) tribe->SetPoints(entry.clan, 0);
  }
  // The four rates are still 0 here; UpdateSupport fills them in once the new rates are known.
  return {outcome, chosen, 0, 0, 0, 0, officer};
}

std::int32_t CalcWinOverGain(const CSeiryoku* clan, bool withPolicies) {
  // The clan's count of this tribe kind, kept by RecountClanTribeKinds, raises the base gain, and
  // the effect then scales the whole. With 3 tribes, 2 points for each, a base of 10 and an effect
  // of 20 this gives 120 * 16 / 100 = 19. A null clan gets the plain base.
  const std::int32_t onmitsu =
      clan != nullptr ? clan->GetSmallTable(kokujin_support::kOnmitsuKind) : 0;
  return (100 + TribeClanEffect(clan, kokujin_support::kEffectWinOver, withPolicies)) *
         (onmitsu * GetParam(ParamId::KOKUJIN_H07ZV_TOKUNOU_ONMITSU) +
          GetParam(ParamId::KOKUJIN_H07_SHIJIRITSU_UP_POINT)) /
         100;
}

// ---- rates and owner ------------------------------------------------------------------------

std::int32_t UpdateSupport(CKokujin* tribe, const SupportEntries& entries, std::int32_t n,
                           WinOverResult& result, CBushou* bestPlayerOfficer, bool monthly,
                           bool quiet, const CSeiryoku* clan, const CKyoten* base) {
  const CGameState* state = SupportGameState();
  if (state == nullptr || tribe == nullptr) return -1;
  std::int32_t maxRate = 0;
  for (std::int32_t i = 0; i < CKokujin::kSupportSlots; ++i) {
    const KokujinSupport support = tribe->GetSupport(i);
    if (support.seiryoku != nullptr) maxRate = std::max<std::int32_t>(maxRate, support.rate);
  }
  // A tribe that one clan fully holds is frozen in the monthly update. Only a base change can
  // reopen it, through the branch below.
  if (monthly && maxRate == kFullRate) return -1;
  if (!monthly) {
    if (state->ElapsedTenDays == 0) return -1;
    const CSeiryoku* owner = tribe->GetOwner();
    // A tribe owned by another clan than the one given is reopened only if the changed base is on
    // the map, does not belong to the owner and is in the tribe's nearby list. The list must
    // therefore be refreshed before this call. Unowned tribes and those of the given clan always
    // go on.
    if (owner != nullptr && owner != clan) {
      const auto& near = tribe->NearbyBases();
      const bool listed = std::any_of(near.begin(), near.end(),
                                      [&](const KokujinNearbyBase& b) { return b.base == base; });
      if (base == nullptr || !base->IsOnMap() || base->GetSeiryoku() == owner || !listed) return -1;
    }
  }

  std::map<CSeiryoku*, std::int64_t> m1;
  std::int64_t total = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const SupportEntry& entry = entries[static_cast<std::size_t>(i)];
    if (entry.clan == nullptr) continue;
    // A clan's claim is its current influence plus its collected points. ResolveWinOver has
    // already changed the points, so this month's result counts at once.
    const std::int64_t value = entry.share + tribe->GetPoints(entry.clan);
    m1[entry.clan] = value;
  }
  for (const auto& [c, value] : m1) total += value;

  std::map<CSeiryoku*, std::int32_t> m2;
  std::int64_t sum = 0;
  std::int32_t clans = 0;
  CSeiryoku* leader = nullptr;
  // The divisor never falls below 100, so weak claims leave part of the support with nobody.
  // Claims of 30 and 20 become rates 30 and 20, while 150 and 50 become 75 and 25.
  const std::int64_t divisor = std::max<std::int64_t>(total, 100);
  for (std::int32_t i = 0; i < n; ++i) {
    CSeiryoku* c = entries[static_cast<std::size_t>(i)].clan;
    if (c == nullptr) continue;
    const auto s = static_cast<std::int32_t>(m1[c] * 100 / divisor);
    m2[c] = s;
    ++clans;
    sum += s;
    // The leader has the highest rate. Equal rates are decided by more soldiers at present, then
    // by the lower clan index, so the order of the entries does not decide a tie between valid
    // clans.
    if (leader == nullptr) {
      leader = c;
    } else if (IsValidRecord(leader)) {
      const std::int32_t ls = m2[leader];
      bool better = s > ls;
      if (s == ls) {
        const std::int64_t a = SumClanSoldiers(c);
        const std::int64_t b = SumClanSoldiers(leader);
        better = a > b || (a == b && SupportClanId(c) < SupportClanId(leader));
      }
      if (better) leader = c;
    }
  }
  // With two or more clans every one keeps at least 1 and the rates add up to 100.
  if (clans >= 2 && total >= 99) {
    for (auto& [c, s] : m2) {
      if (s < 1) {
        s = 1;
        ++sum;
        ++total;
      }
    }
    if (IsValidRecord(leader) && sum != 100) m2[leader] += static_cast<std::int32_t>(100 - sum);
  }

  // The old rates must be read, and the reports sent, before SetRate overwrites the tribe's
  // entries below.
  CSeiryoku* player = state->GetPlayerSeiryoku();
  if (auto it = m2.find(player); player != nullptr && it != m2.end()) {
    result.playerOldRate = tribe->GetRate(player);
    result.playerNewRate = it->second;
  }
  if (auto it = m2.find(result.chosen); result.chosen != nullptr && it != m2.end()) {
    result.chosenOldRate = tribe->GetRate(result.chosen);
    result.chosenNewRate = it->second;
  }
  if (result.outcome != -1 && state->ElapsedTenDays != 0)
    ReportWinOverResult(tribe, result, bestPlayerOfficer,
                        player != nullptr ? player->GetDaimyou() : nullptr);
  if (!monthly && !quiet) ReportSupportChange(tribe, result);

  for (const auto& [c, s] : m2) tribe->SetRate(c, s);
  // A clan no longer among the entries loses its whole slot, points included, which frees it for a
  // clan that arrives later.
  for (std::int32_t i = 0; i < CKokujin::kSupportSlots; ++i) {
    const KokujinSupport support = tribe->GetSupport(i);
    if (support.seiryoku != nullptr && m2.count(support.seiryoku) == 0)
      tribe->SetSupport(i, KokujinSupport{});
  }

  CSeiryoku* oldOwner = tribe->GetOwner();
  // The owner is always derived anew from the rates. Clearing it first leaves the tribe without an
  // owner when no clan is at 100.
  tribe->SetOwner(nullptr);
  for (const auto& [c, s] : m2) {
    if (tribe->GetRate(c) == kFullRate) {
      tribe->SetOwner(c);
      break;
    }
  }
  // Needs the new owner to be set already, because the recount of both clans looks at each tribe's
  // current owner.
  OnTribeOwnerChanged(tribe, oldOwner);

  IKokujinServices* services = GetKokujinServices();
  if (monthly || (services != nullptr && services->IsKaisenActive())) return -1;
  const std::int32_t e = result.playerOldRate;
  const std::int32_t a = result.playerNewRate;
  // Codes for the player's notices: 0 for a rise to 100, 1 for a fall to 0, 2 for a fall from 100
  // to something above 0. The test for 0 comes first, so a drop from 100 straight to 0 gives 1.
  if (a > e && a == kFullRate) return 0;
  if (e > a && a == 0) return 1;
  if (e > a && e == kFullRate) return 2;
  return -1;
}

std::int32_t UpdateTribeSupport(CKokujin* tribe, bool monthly, bool quiet, const CSeiryoku* clan,
                                const CKyoten* base, bool skipWinOver,
                                SupportMaxSoldiersMemo* memo) {
  if (tribe == nullptr) return -1;
  SupportEntries entries;
  // The shares come first, since ResolveWinOver needs them to find clans without influence. It
  // then changes the points that UpdateSupport turns into rates, so these three calls cannot
  // change places.
  const std::int32_t n = CalcSupportShares(tribe, entries, CKokujin::kSupportSlots, true, memo);
  WinOverResult result;
  CBushou* best = nullptr;
  const bool winOver = monthly && !skipWinOver;
  if (winOver) result = ResolveWinOver(tribe, entries, n, &best);
  const std::int32_t code =
      UpdateSupport(tribe, entries, n, result, best, monthly, quiet, clan, base);
  // Each officer on a winning-over order gains experience, whether his clan won or not. The orders
  // must still exist here; EndWinOverOrders ends them only after the tribes have been handled.
  if (winOver) {
    if (IGameRules* rules = GetGameRules(); rules != nullptr) {
      for (const CMeirei* order : CollectWinOverOrders(tribe)) {
        for (CBushou* officer : order->Officers()) {
          if (officer != nullptr)
            rules->GiveSeichouExp(officer, GetParam(ParamId::SEICHOU_EXP_KAIJUU),
                                  kSeichouKaijuuKind);
        }
      }
    }
  }
  // Runs last so that the maximum is taken with the new rates and owner in place. It is also
  // reached when UpdateSupport returned early.
  ClampSoldiersToMax(tribe);
  return code;
}

std::int32_t UpdateTribesAfterBaseChange(CSeiryoku* clan, CKyoten* base) {
  std::int32_t counts[3] = {0, 0, 0};
  CKokujin* first[3] = {nullptr, nullptr, nullptr};
  if (const GameList<CKokujin*>* tribes = SupportTribeList(); tribes != nullptr) {
    // Works on a copy, so the loop does not depend on the world's list staying the same during the
    // updates.
    const std::vector<CKokujin*> list(tribes->begin(), tribes->end());
    // A tribe's update changes its own rates, owner and soldiers, and its owners' tribe
    // counts: no base's maximum garrison.
    SupportMaxSoldiersMemo memo;
    for (CKokujin* tribe : list) {
      if (tribe == nullptr || !tribe->IsOnMap()) continue;
      const std::int32_t code = UpdateTribeSupport(tribe, false, false, clan, base, false, &memo);
      if (code < 0 || code > 2) continue;
      // The first tribe with each code is kept, to be named in that code's notice.
      if (counts[code]++ == 0) first[code] = tribe;
    }
  }
  const CGameState* state = SupportGameState();
  CSeiryoku* player = SupportPlayerClan();
  IKokujinServices* services = GetKokujinServices();
  // Only the notices are skipped here; the tribes above have already been updated. The return
  // value counts notices shown, not tribes changed.
  if (!IsValidRecord(player) || state == nullptr || state->IsWatchMode() ||
      (services != nullptr && services->IsNoticeSuppressed()))
    return 0;
  CBushou* officer = PickBestOfficer(player->GetGundan(0), nullptr);
  ISimPresentation& ui = GetSimPresentation();
  std::int32_t shown = 0;
  // At most one notice per code: three tribes gained and one lost give two notices, the first
  // using the text for several tribes.
  for (std::int32_t code = 0; code < 3; ++code) {
    if (counts[code] == 0) continue;
    const std::int32_t msg = counts[code] == 1 ? kMsgBaseChangeOne[code] : kMsgBaseChangeMany[code];
    const MsgArg args[] = {MsgArg::Of(officer), MsgArg::Of(player->GetDaimyou()),
                           MsgArg::Of(static_cast<const CMapObject*>(first[code]))};
    ui.ShowBushouMessageAt(ui.GetMsg(msg, args, 3), officer, nullptr);
    ++shown;
  }
  return shown;
}

void RefreshTribesAfterBaseChange(CSeiryoku* clan, CKyoten* base) {
  // All nearby lists are rebuilt before any tribe is updated, because the shares and the test for
  // the changed base both read them.
  if (const GameList<CKokujin*>* tribes = SupportTribeList(); tribes != nullptr) {
    for (CKokujin* tribe : *tribes)
      if (tribe != nullptr) RefreshNearbyBases(tribe, nullptr);
  }
  UpdateTribesAfterBaseChange(clan, base);
}

// ---- points and kind counts -----------------------------------------------------------------

void DecaySupportPoints(CKokujin* tribe) {
  if (tribe == nullptr) return;
  const std::int32_t slow = GetParam(ParamId::KOKUJIN_H07_SHIJI_SHIZEN_LOST_S);
  const std::int32_t fast = GetParam(ParamId::KOKUJIN_H07_SHIJI_SHIZEN_LOST_L);
  for (std::int32_t i = 0; i < CKokujin::kSupportSlots; ++i) {
    KokujinSupport support = tribe->GetSupport(i);
    // The rate used is the one stored by the last update, as the decay runs before the new month's
    // rates are worked out. Strong support of 70 or more loses points by the slow parameter.
    const std::int32_t loss = support.rate >= kSlowDecayRate ? slow : fast;
    // The subtraction is done in signed arithmetic and floored before the cast. 5 points less 8
    // give 0; casting -3 directly would store 65533.
    support.points = static_cast<std::uint16_t>(std::max<std::int32_t>(support.points - loss, 0));
    tribe->SetSupport(i, support);
  }
}

void AddSupportPoints(CKokujin* tribe, CSeiryoku* clan, std::int32_t delta) {
  if (tribe == nullptr || clan == nullptr) return;
  for (std::int32_t i = 0; i < CKokujin::kSupportSlots; ++i) {
    KokujinSupport support = tribe->GetSupport(i);
    if (support.seiryoku != clan) continue;
    // The same floor as in the decay: a loss larger than the clan's points leaves 0.
    support.points = static_cast<std::uint16_t>(std::max<std::int32_t>(support.points + delta, 0));
    tribe->SetSupport(i, support);
    return;
  }
  // A new clan takes the first free entry. Its points start from 0 and are floored like
  // every other entry's, so that a loss never wraps round to a large count.
  tribe->SetPoints(clan, std::max(delta, 0));
}

void RecountClanTribeKinds(CSeiryoku* clan) {
  if (clan == nullptr) return;
  // The counts are built from nothing each time, so a clan that has lost its last tribe of a kind
  // is written back to 0.
  std::int32_t counts[kokujin_support::kKindCounts] = {};
  if (const GameList<CKokujin*>* tribes = SupportTribeList(); tribes != nullptr) {
    for (const CKokujin* tribe : *tribes) {
      // A tribe without a head does not count, even if its owner still has full support.
      if (tribe == nullptr || tribe->GetHead() == nullptr || tribe->GetOwner() != clan) continue;
      if (tribe->GetRate(clan) != kFullRate) continue;
      const std::int32_t kind = tribe->GetKind();
      // Kinds outside the table are skipped, which keeps the index in range, and each count stops
      // at kMaxKindCount.
      if (kind >= 0 && kind < kokujin_support::kKindCounts)
        counts[kind] = std::min(counts[kind] + 1, kokujin_support::kMaxKindCount);
    }
  }
  for (std::int32_t i = 0; i < kokujin_support::kKindCounts; ++i) clan->SetSmallTable(i, counts[i]);
}

// To be called after the owner has been set. When the owner did not change, the same clan is
// counted twice with the same result.
void OnTribeOwnerChanged(CKokujin* tribe, CSeiryoku* oldOwner) {
  if (tribe == nullptr) return;
  if (tribe->GetOwner() != nullptr) RecountClanTribeKinds(tribe->GetOwner());
  if (oldOwner != nullptr) RecountClanTribeKinds(oldOwner);
}

// ---- command queries ------------------------------------------------------------------------

std::int32_t PredictSupportRate(CKokujin* tribe, CSeiryoku* clan) {
  // Follows the month start without changing the tribe: decay, then the gain for this clan and
  // half of it as a loss for each other, then the share. With share 30, 40 points, loss 5 and gain
  // 20 the clan has 85; a rival with share 20 and 50 points has 55, so the rate is 8500 / 140 =
  // 60.
  if (tribe == nullptr || clan == nullptr) return 0;
  const std::int32_t own = tribe->GetPoints(clan);
  // Here the policies count towards the gain, while ResolveWinOver works it out without them.
  const std::int32_t gain = CalcWinOverGain(clan, true);
  const std::int32_t half = gain / 2;
  SupportEntries entries;
  const std::int32_t n = CalcSupportShares(tribe, entries, CKokujin::kSupportSlots, false);
  // Without any influence the month's update would have cleared every rate first.
  std::int64_t influence = 0;
  for (std::int32_t i = 0; i < n; ++i) influence += entries[static_cast<std::size_t>(i)].weight;
  const std::int32_t slow = GetParam(ParamId::KOKUJIN_H07_SHIJI_SHIZEN_LOST_S);
  const std::int32_t fast = GetParam(ParamId::KOKUJIN_H07_SHIJI_SHIZEN_LOST_L);
  std::int64_t sum = 0;
  // -1 marks a clan that has no entry at the tribe; the prediction for it is 0.
  std::int64_t mine = -1;
  for (std::int32_t i = 0; i < CKokujin::kSupportSlots; ++i) {
    const KokujinSupport support = tribe->GetSupport(i);
    if (!IsValidRecord(support.seiryoku)) continue;
    const SupportEntry* entry = FindSupportEntry(entries, n, support.seiryoku);
    std::int64_t v = entry != nullptr ? entry->share : 0;
    const std::int32_t rate = influence != 0 ? support.rate : 0;
    const std::int32_t loss = rate >= kSlowDecayRate ? slow : fast;
    if (support.seiryoku == clan) {
      v += std::max(own - loss, 0) + gain;
      mine = v;
    } else {
      v += std::max(support.points - loss - half, 0);
    }
    sum += v;
  }
  if (mine < 0) return 0;
  // The divisor of at least 100 matches UpdateSupport. The minimum of 1 and the correction to a
  // sum of 100 are not applied, so the real rate can differ slightly.
  return static_cast<std::int32_t>(mine * 100 / std::max<std::int64_t>(sum, 100));
}

namespace {

// The clan's winning-over points for the tribe, and the most any other clan has.
struct WinOverStanding {
  std::int32_t own = 0;
  std::int32_t bestOther = 0;
};

WinOverStanding GetWinOverStanding(const CKokujin* tribe, const CSeiryoku* clan) {
  SupportPointsMap points;
  // Walks all orders again at each call, so the standing follows any order given or withdrawn
  // since. A clan that takes no part has 0.
  CollectWinOverPoints(tribe, points, nullptr, nullptr);
  WinOverStanding standing;
  for (const auto& [c, value] : points) {
    if (c == clan) {
      standing.own = value;
    } else {
      standing.bestOther = std::max(standing.bestOther, value);
    }
  }
  return standing;
}

}  // namespace

std::int32_t CalcExtraWinOverCost(const CKokujin* tribe, const CSeiryoku* clan) {
  const WinOverStanding standing = GetWinOverStanding(tribe, clan);
  // The price follows the gap to the strongest rival but never counts less than 4 points. With 60
  // against 85 the parameter is multiplied by 25; for a clan in the lead it is multiplied by 4.
  return std::max(standing.bestOther - standing.own, 4) *
         GetParam(ParamId::KOKUJIN_H07_TSUIKA_KAIJUU_COST);
}

bool CanBuyExtraWinOver(const CKokujin* tribe, const CSeiryoku* clan) {
  const CGundan* corps = clan != nullptr ? clan->GetGundan(0) : nullptr;
  if (!IsValidRecord(corps) || corps->GetGold() < CalcExtraWinOverCost(tribe, clan)) return false;
  IKyotenSources* sources = GetKyotenSources();
  // With this option at 0, gold alone decides.
  if (sources == nullptr || sources->GetSystemOption(4) == 0) return true;
  const WinOverStanding standing = GetWinOverStanding(tribe, clan);
  // The gap may be at most 50: 30 against 80 can still buy, 30 against 81 cannot.
  return standing.own + 50 >= standing.bestOther;
}

std::int32_t GetWinOverCommandCost() { return GetParam(ParamId::KOKUJIN_H07_KAIJUU_COMMAND_COST); }

void ListWinOverBases(const CKokujin* tribe, std::vector<CKyoten*>& out, const CGundan* corps,
                      std::int32_t flag) {
  out.clear();
  if (tribe == nullptr) return;
  IKokujinServices* services = GetKokujinServices();
  for (const KokujinNearbyBase& near : tribe->NearbyBases()) {
    // Without a corps the whole nearby list is returned unchecked. With one, a base must belong to
    // it and be able to provide an officer.
    if (corps != nullptr) {
      if (near.base == nullptr || near.base->GetGundan() != corps) continue;
      if (services == nullptr || !services->CanProvideOfficer(near.base, flag)) continue;
    }
    out.push_back(near.base);
  }
}

std::vector<const CKokujin*> ListTribesWonOverBy(const CSeiryoku* clan) {
  std::vector<const CKokujin*> tribes;
  if (CMeireiManager* manager = GetMeireiManager(); manager != nullptr) {
    manager->ForEach([&](const CMeirei* order) {
      if (order->GetOfficerCount() == 0 || !order->IsKind(kokujin_support::kWinOverKind)) return;
      const CEntityRef* first = order->GetFirstTarget();
      const CKokujin* tribe = first != nullptr ? first->GetKokujin() : nullptr;
      if (tribe == nullptr) return;
      // The clan is matched through the officers, as in CollectWinOverPoints. A tribe targeted by
      // several orders appears several times, which does not matter to callers that only search
      // the list.
      const auto& officers = order->Officers();
      if (std::any_of(officers.begin(), officers.end(), [clan](const CBushou* officer) {
            return officer != nullptr && officer->GetSeiryoku() == clan;
          }))
        tribes.push_back(tribe);
    });
  }
  return tribes;
}

void ListWinOverTargets(const CGundan* corps, std::vector<std::int32_t>& codes, std::int32_t flag) {
  codes.clear();
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  const GameList<CKokujin*>* tribes = SupportTribeList();
  if (clan == nullptr || tribes == nullptr) return;
  // One walk of the orders for every tribe: the list is made for each computer corps' turn.
  const std::vector<const CKokujin*> wonOver = ListTribesWonOverBy(clan);
  const auto isWonOver = [&wonOver](const CKokujin* tribe) {
    return std::find(wonOver.begin(), wonOver.end(), tribe) != wonOver.end();
  };
  for (const CKokujin* tribe : *tribes) {
    // One code per tribe, in the order of the world's list and also for a null tribe, so a code's
    // position identifies its tribe. 0 means it can be chosen; otherwise the first failed check
    // sets 1 to 7.
    std::int32_t code = 0;
    bool otherHolds = false;
    for (std::int32_t i = 0; tribe != nullptr && i < CKokujin::kSupportSlots; ++i) {
      const KokujinSupport s = tribe->GetSupport(i);
      otherHolds = otherHolds || (s.seiryoku != nullptr && s.seiryoku != clan && s.rate == 100);
    }
    std::vector<CKyoten*> bases;
    if (tribe == nullptr || tribe->GetHead() == nullptr) {
      code = 1;
    } else if (isWonOver(tribe)) {
      code = 2;
    } else if (tribe->GetRate(clan) == 0) {
      code = 3;
    } else if (otherHolds) {
      code = 4;
    } else if (tribe->GetRate(clan) == kFullRate) {
      // The comma runs ListWinOverBases just before its result is tested, so this costlier search
      // happens only for tribes that passed the checks above.
      code = 5;
    } else if (ListWinOverBases(tribe, bases, corps, flag), bases.empty()) {
      code = 6;
    } else if (corps->GetGold() < GetWinOverCommandCost()) {
      code = 7;
    }
    codes.push_back(code);
  }
}

bool IsClanWinningOver(const CKokujin* tribe, const CSeiryoku* clan) {
  if (tribe == nullptr) return false;
  const std::vector<const CKokujin*> tribes = ListTribesWonOverBy(clan);
  return std::find(tribes.begin(), tribes.end(), tribe) != tribes.end();
}

void ListContestedWinOvers(std::vector<CKokujin*>& out) {
  out.clear();
  CSeiryoku* player = SupportPlayerClan();
  const CGundan* playerCorps = player != nullptr ? player->GetGundan(0) : nullptr;
  CMeireiManager* manager = GetMeireiManager();
  if (manager == nullptr || player == nullptr) return;
  std::vector<CKokujin*> mine;
  std::vector<CKokujin*> others;
  manager->ForEach([&](CMeirei* order) {
    if (order->GetOfficerCount() == 0 || !order->IsKind(kokujin_support::kWinOverKind)) return;
    const CEntityRef* first = order->GetFirstTarget();
    CKokujin* tribe = first != nullptr ? first->GetKokujin() : nullptr;
    if (tribe == nullptr) return;
    // Only orders of the player's first corps count as the player's. Orders of the player's other
    // corps go into neither list.
    if (order->GetGundan() == playerCorps) {
      mine.push_back(tribe);
    } else if (order->GetClan() != player) {
      others.push_back(tribe);
    }
  });
  // Several orders can aim at one tribe, so duplicates are removed, and binary_search below needs
  // sorted input. The sort is by pointer, so the order of the result carries no meaning.
  for (auto* list : {&mine, &others}) {
    std::sort(list->begin(), list->end());
    list->erase(std::unique(list->begin(), list->end()), list->end());
  }
  for (CKokujin* tribe : mine) {
    if (!std::binary_search(others.begin(), others.end(), tribe)) continue;
    SupportPointsMap points;
    CollectWinOverPoints(tribe, points, nullptr, nullptr);
    std::int32_t max = 0;
    for (const auto& [c, value] : points) max = std::max(max, value);
    std::int32_t atMax = 0;
    for (const auto& [c, value] : points) atMax += value == max ? 1 : 0;
    const std::int32_t own = points.count(player) != 0 ? points[player] : 0;
    // Contested means that the player is behind or shares the lead. 50 against 50 is listed, 60
    // against 50 is not.
    if (own != max || atMax > 1) out.push_back(tribe);
  }
}

bool IsWinOverContestDay() {
  const CGameState* state = SupportGameState();
  if (state == nullptr || SupportPlayerClan() == nullptr) return false;
  // The day moves through 10, 15 and 20 as the months pass; 4 elapsed months give 1 * 5 + 10 = 15.
  // Testing it first saves the walk over the orders on other days.
  if (state->GetCurrentDate().day != (state->ElapsedMonths % 3) * 5 + kContestDayBase) return false;
  std::vector<CKokujin*> list;
  ListContestedWinOvers(list);
  return !list.empty();
}

bool CompareTribesRandom(const CKokujin* a, const CKokujin* b) {
  // Usable for sorting only as long as RandomKeyed returns the same value for the same index
  // during the sort. Equal draws fall back to the index, so two different tribes never compare as
  // equal, and null counts as -1.
  const std::int32_t ia = a != nullptr ? a->GetIndex() : -1;
  const std::int32_t ib = b != nullptr ? b->GetIndex() : -1;
  const std::int32_t ka = RandomKeyed(65535, 1, ia, 0, 0, 0);
  const std::int32_t kb = RandomKeyed(65535, 1, ib, 0, 0, 0);
  return ka != kb ? ka < kb : ia < ib;
}

// ---- month start ----------------------------------------------------------------------------

void EndWinOverOrders() {
  CMeireiManager* manager = GetMeireiManager();
  IGameRules* rules = GetGameRules();
  if (manager == nullptr || rules == nullptr) return;
  // The orders are gathered first and ended afterwards, so that ending one cannot disturb the walk
  // through the manager.
  std::vector<CMeirei*> orders;
  manager->ForEach([&](CMeirei* order) {
    if (order->IsKind(kokujin_support::kWinOverKind) && !order->IsFinished())
      orders.push_back(order);
  });
  for (CMeirei* order : orders) rules->EndMeireiNow(order);
}

void ClearExtraWinOverFlags() {
  if (const GameList<CKokujin*>* tribes = SupportTribeList(); tribes != nullptr) {
    for (CKokujin* tribe : *tribes)
      if (tribe != nullptr && tribe->IsOnMap()) tribe->SetExtraWinOverPaid(false);
  }
}

void UpdateUnitOutFlags() {
  if (const GameList<CKokujin*>* tribes = SupportTribeList(); tribes != nullptr) {
    for (CKokujin* tribe : *tribes) {
      if (tribe == nullptr) continue;
      const auto& units = tribe->Units();
      // The flag is only ever cleared here, never set. A tribe without units has no active one
      // either, so its flag is cleared too.
      const bool anyActive = std::any_of(
          units.begin(), units.end(), [](const CButai* unit) { return IsActiveMapObject(unit); });
      if (!anyActive) tribe->SetUnitOutFlag(false);
    }
  }
}

void CheckHeadSuccession(CKokujin* tribe) {
  IKokujinServices* services = GetKokujinServices();
  const CGameState* state = SupportGameState();
  if (tribe == nullptr || services == nullptr || state == nullptr) return;
  const std::int32_t lifespan = services->GetLifespanSetting();
  // Nobody is replaced during the first 12 months, and only under two of the lifespan settings.
  if ((lifespan != 1 && lifespan != 2) || state->ElapsedMonths < 12) return;
  const CBushou* head = tribe->GetHistoricalHead();
  // The head stays through the year of death: with a death year of 1580 the successor comes in
  // 1581. Clearing the historical head below keeps the same death from being handled again next
  // month.
  if (head == nullptr || head->deathYear >= state->GetCurrentDate().year) return;
  tribe->SetHistoricalHead(nullptr);
  services->GenerateHead(tribe);
}

void MonthStartTribeStep() {
  const GameList<CKokujin*>* tribes = SupportTribeList();
  if (tribes == nullptr) return;
  const std::vector<CKokujin*> list(tribes->begin(), tribes->end());
  for (CKokujin* tribe : list) {
    if (tribe == nullptr || !tribe->IsOnMap()) continue;
    // The decay comes before the update so that this month's gains are not reduced at once. The
    // soldier step follows the update, so it works with the owner just decided.
    DecaySupportPoints(tribe);
    UpdateTribeSupport(tribe, true, false, nullptr, nullptr, false);
    MonthlySoldierStep(tribe);
    CheckHeadSuccession(tribe);
  }
  const CGameState* state = SupportGameState();
  IKokujinServices* services = GetKokujinServices();
  if (state != nullptr && state->ElapsedTenDays != 0 && services != nullptr)
    services->DeliverToClans();
  // The orders and the payment flags are read while each tribe is resolved, so both may be ended
  // and cleared only after the whole loop.
  EndWinOverOrders();
  ClearExtraWinOverFlags();
  UpdateUnitOutFlags();
}
