// The development planner. It orders the corps' idle bases (safe ones, ones with a free
// officer, the less developed, main castles, ones with enemies at hand, quiet border bases,
// the lower id), takes for each the open kinds with their best officers, drops kinds a
// poor corps cannot profit from, orders the rest (crafts for a poor corps, conscripts
// last away from hostile borders, agriculture after a good summer, front-line conscripts
// below their share, then the gain) and starts the first through the development command
// while the planning budget of gold and workers lasts.
#include "game/ai/plan/development_planner.h"

#include "game/ai/plan/base_presence.h"

#include "game/ai/analysis/front_line.h"
#include "game/ai/analysis/stock_estimates.h"
#include "game/ai/corps/corps_lists.h"
#include "game/ai/corps/planner_gates.h"
#include "game/ai/think/think_modules.h"
#include "game/army/ai_think_queue.h"
#include "game/command/base_candidates.h"
#include "game/command/command_workers.h"
#include "game/command/domestic/development_orders.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_object.h"
#include "game/world/rules/bases/base_posts.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace {

constexpr std::int32_t kKaihatsuAgriculture = 0;
constexpr std::int32_t kKaihatsuCrafts = 1;
constexpr std::int32_t kKaihatsuConscripts = 2;
constexpr std::int32_t kKaihatsuKindCount = 3;
constexpr std::int32_t kKaihatsuCommandId = 2;
// Bit 0 of the game state's flag word: the player set a development by hand this month.
constexpr std::int32_t kKaihatsuSummer = 1;
// Threat grades from this one on put a base after the others.
constexpr std::int32_t kKaihatsuThreatened = 4;
// Corps policy classes: a domestic class that leaves the choice to chance, and the combat
// class that never raises conscripts first.
constexpr std::int32_t kKaihatsuCasualDomestic = 2;
constexpr std::int32_t kKaihatsuPeacefulCombat = 4;
// Option 4 at this value makes the computer clans wary of the player's clan.
constexpr std::int32_t kKaihatsuWaryDifficulty = 2;

using KaihatsuOfficers = std::array<CBushou*, kKaihatsuKindCount>;

bool HasKaihatsuDelegationBit(const CKyoten* base) { return base->TestFlag(kKyotenDelegatedBit); }

std::int32_t KaihatsuWorkerShare() { return GetCommandWorkerCount(kKaihatsuCommandId, nullptr, 0); }

std::int32_t KaihatsuDomesticClass(const CGundan* corps) {
  const CGundanHoushin* policy = corps->GetPolicy();
  return policy != nullptr ? policy->GetDomesticStyle() : -1;
}

std::int32_t KaihatsuCombatClass(const CGundan* corps) {
  const CGundanHoushin* policy = corps->GetPolicy();
  return policy != nullptr ? policy->GetMilitaryStyle() : -1;
}

bool IsCasualKaihatsuCorps(const CGundan* corps) {
  return !corps->IsPlayerClan() && KaihatsuDomesticClass(corps) == kKaihatsuCasualDomestic;
}

// The base can develop now, not everything stands at its maximum, and the run kind may
// touch it: a computer run (b set) leaves the bases the player delegated while development
// is delegated to his own run, the own run (b clear) takes only those.
bool IsKaihatsuCandidate(const CKyoten* base, std::int32_t a, std::int32_t b) {
  if (!KyotenCanDevelop(base) || IsFullyDeveloped(base)) return false;
  if (a != 0) return true;
  if (b != 0) return !IsDelegatedFor(base, delegation_category::kDevelopment);
  return HasKaihatsuDelegationBit(base);
}

bool IsKaihatsuEnemy(const CSeiryoku* clan, const CSeiryoku* other) {
  return IsValidRecord(other) && other != clan &&
         CheckSeiryokuHostility(clan, other, false, nullptr);
}

// No enemy at the base, but a clan it may fight holds a base in its province or a
// neighbouring one.
bool IsQuietKaihatsuBorderBase(const CKyoten* base) {
  const CSeiryoku* clan = base->GetSeiryoku();
  const CKuni* province = base->GetKuni();
  if (!IsActiveMapObject(base) || !IsValidRecord(clan) || province == nullptr) return false;
  if (IsEnemyAtKyoten(base)) return false;
  const auto hostileIn = [clan](const CKuni* kuni) {
    for (const CKyoten* other : kuni->Bases())
      if (other != nullptr && IsActiveMapObject(other) &&
          IsKaihatsuEnemy(clan, other->GetSeiryoku()))
        return true;
    return false;
  };
  if (hostileIn(province)) return true;
  for (const CKuni* next : province->Neighbours())
    if (next != nullptr && hostileIn(next)) return true;
  return false;
}

// A month's output of the kind at the base under the officer, before the cut to the room.
std::int32_t KaihatsuOutput(const CKyoten* base, const CBushou* officer, std::int32_t kind) {
  const CGameState* state = GetGameState();
  std::array<std::int32_t, kKaihatsuKindCount> out{};
  CalcDevelopment(&out[0], &out[1], &out[2], officer, base->GetSeiryoku(), GetKyotenProvince(base),
                  base, kind == kKaihatsuAgriculture, kind == kKaihatsuCrafts,
                  kind == kKaihatsuConscripts, state != nullptr ? state->GetSeason() : 0,
                  GetParam(ParamId::NAISEI_H07_PER_MONTH), true);
  return out[static_cast<std::size_t>(kind)];
}

std::vector<std::int32_t> OpenKaihatsuKinds(const CKyoten* base) {
  std::vector<std::int32_t> kinds;
  for (std::int32_t kind = 0; kind < kKaihatsuKindCount; ++kind)
    if (base->GetDevelopment(kind) < base->GetKaihatsuCap(kind)) kinds.push_back(kind);
  return kinds;
}

// Drops the kinds a poor branch base of a computer-run corps would not profit from.
void FilterKaihatsuKinds(const CGundan* corps, const CKyoten* base, std::int64_t standing,
                         const KaihatsuOfficers& officers, std::vector<std::int32_t>& kinds) {
  if (corps->IsPlayerLordCorps() || base->IsHonjou()) return;
  const bool poor = corps->GetGold() < GetParam(ParamId::ALGO_H07_YOYUU_KIN);
  const auto drop = [&](std::int32_t kind) {
    if (kind == kKaihatsuCrafts) {
      const std::int32_t gain = CalcKaihatsuGain(base, officers[kKaihatsuCrafts], kind, nullptr);
      const std::int64_t income =
          std::int64_t{CalcGoldIncome(base, base->GetShougyou() + gain, true, nullptr)} -
          CalcGoldIncome(base, base->GetShougyou(), true, nullptr);
      if (income * GetParam(ParamId::ALGO_H07_KAIHATSU_KIN_COLLECT_MONTH_MIN) >=
          GetParam(ParamId::ALGO_H07_KAIHATSU_KIN))
        return false;
      return poor;
    }
    if (kind == kKaihatsuAgriculture) {
      if (corps->GetSupplies() < standing * GetParam(ParamId::ALGO_H07_YOYUU_HYOUROU_PER) / 100)
        return false;
      return base->GetHeishitsuMax() <= base->GetEffectiveHeishitsuMax() && poor;
    }
    return false;
  };
  kinds.erase(std::remove_if(kinds.begin(), kinds.end(), drop), kinds.end());
}

// The kind-ordering state of one base.
struct KaihatsuKindOrder {
  const CGundan* corps = nullptr;
  const CKyoten* base = nullptr;
  bool conscriptsLast = false;
  bool conscriptsCapped = false;
  bool conscriptsFirst = false;
  std::map<std::int32_t, std::int32_t> gains;
  bool craftsFirst = false;
  bool casual = false;
  bool summer = false;

  // Strict: x goes before y.
  bool Less(std::int32_t x, std::int32_t y) const {
    const auto first = [](bool xKey, bool yKey) -> std::int32_t {
      return xKey == yKey ? 0 : (xKey ? 1 : -1);
    };
    const auto decide = [](std::int32_t r) { return r > 0; };
    if (craftsFirst) {
      if (const std::int32_t r = first(x == kKaihatsuCrafts, y == kKaihatsuCrafts))
        return decide(r);
    }
    if (conscriptsLast) {
      if (const std::int32_t r = first(x != kKaihatsuConscripts, y != kKaihatsuConscripts))
        return decide(r);
    }
    if (casual) {
      const std::int32_t rx = RandomKeyed(65535, 1, base->GetIndex() + x, 0, 0, 0);
      const std::int32_t ry = RandomKeyed(65535, 1, base->GetIndex() + y, 0, 0, 0);
      if (rx != ry) return rx > ry;
    }
    if (summer && GainOf(kKaihatsuAgriculture) >=
                      GetParam(ParamId::ALGO_H07_KAIHATSU_SUMMER_KOKUDATA_UP_MIN)) {
      if (const std::int32_t r = first(x == kKaihatsuAgriculture, y == kKaihatsuAgriculture))
        return decide(r);
    }
    if (conscriptsFirst) {
      if (const std::int32_t r = first(x == kKaihatsuConscripts, y == kKaihatsuConscripts))
        return decide(r);
    }
    if (conscriptsCapped) {
      if (const std::int32_t r = first(x != kKaihatsuConscripts, y != kKaihatsuConscripts))
        return decide(r);
    }
    if (GainOf(x) != GainOf(y)) return GainOf(x) > GainOf(y);
    // Crafts, then conscripts, then agriculture.
    constexpr std::array<std::int32_t, kKaihatsuKindCount> kRank = {2, 0, 1};
    return kRank[static_cast<std::size_t>(x)] < kRank[static_cast<std::size_t>(y)];
  }
  std::int32_t GainOf(std::int32_t kind) const {
    const auto it = gains.find(kind);
    return it != gains.end() ? it->second : 0;
  }
};

bool BordersPlayerClan(const CSeiryoku* clan) {
  const CGameState* state = GetGameState();
  const CSeiryoku* player = state != nullptr ? state->GetPlayerSeiryoku() : nullptr;
  if (!IsValidRecord(player) || !IsValidRecord(clan)) return false;
  GameList<CSeiryoku*> neighbours;
  ListNeighbourClans(clan, neighbours, false, -1);
  return std::find(neighbours.begin(), neighbours.end(), player) != neighbours.end();
}

void SortKaihatsuKinds(const CGundan* corps, const CKyoten* base, const KaihatsuOfficers& officers,
                       std::vector<std::int32_t>& kinds) {
  KaihatsuKindOrder order;
  order.corps = corps;
  order.base = base;
  for (std::int32_t kind : kinds) {
    bool capped = false;
    order.gains[kind] = CalcKaihatsuGain(base, officers[static_cast<std::size_t>(kind)], kind,
                                         kind == kKaihatsuConscripts ? &capped : nullptr);
    if (kind == kKaihatsuConscripts) order.conscriptsCapped = capped;
  }
  const bool computer = !corps->IsPlayerClan();
  const std::int32_t difficulty = CSystemConfig::GetInstance().GetOption4();
  order.conscriptsLast = !IsKyotenBorderBase(base) ||
                         (computer && (KaihatsuCombatClass(corps) == kKaihatsuPeacefulCombat ||
                                       difficulty != kKaihatsuWaryDifficulty ||
                                       !BordersPlayerClan(corps->GetSeiryoku())));
  order.conscriptsFirst = IsFrontLineCached(base, 1) && !order.conscriptsCapped &&
                          std::int64_t{base->GetHeishitsu()} <
                              std::int64_t{base->GetHeishitsuMax()} *
                                  GetParam(ParamId::ALGO_H07_KAIHATSU_HEISHA_UP_PRIORITY_PER) / 100;
  order.craftsFirst =
      SumBaseValueEx(corps, -1, false) < GetParam(ParamId::ALGO_H07_KAIHATSU_KIN_SHUUSHI);
  order.casual = IsCasualKaihatsuCorps(corps);
  const CGameState* state = GetGameState();
  order.summer = state != nullptr && state->GetSeason() == kKaihatsuSummer;
  std::stable_sort(kinds.begin(), kinds.end(),
                   [&order](std::int32_t x, std::int32_t y) { return order.Less(x, y); });
}

// The first kind of the filtered and ordered open kinds; -1 for none.
std::int32_t ChooseKaihatsuKind(const CGundan* corps, const CKyoten* base, std::int64_t standing,
                                const KaihatsuOfficers& officers) {
  std::vector<std::int32_t> kinds = OpenKaihatsuKinds(base);
  FilterKaihatsuKinds(corps, base, standing, officers, kinds);
  if (kinds.empty()) return -1;
  SortKaihatsuKinds(corps, base, officers, kinds);
  return kinds.front();
}

std::vector<CKyoten*> FindKaihatsuTargets(const CGundan* corps, std::int32_t ownFlag,
                                          std::int32_t a, std::int32_t b) {
  std::vector<CKyoten*> targets;
  const CGameState* state = GetGameState();
  if (state == nullptr) return targets;
  const bool setByHand = state->IsDevelopmentSetByPlayer();
  const auto& members = corps->MemberBases();
  if (ownFlag == 0 && corps->IsPlayerLordCorps() && setByHand &&
      std::none_of(members.begin(), members.end(), [](const CKyoten* base) {
        return base != nullptr && HasKaihatsuDelegationBit(base);
      }))
    return targets;
  if (!IsClanTurnByOption(corps) || !IsClanTurnByGrade(corps)) return targets;
  if (corps->GetGold() < GetParam(ParamId::ALGO_H07_KAIHATSU_KIN) ||
      corps->GetFreeWorkers() < KaihatsuWorkerShare())
    return targets;
  const bool casual = IsCasualKaihatsuCorps(corps);
  for (CKyoten* base : members) {
    if (base == nullptr || !IsKaihatsuCandidate(base, a, b)) continue;
    if (a != 0 && setByHand && !HasKaihatsuDelegationBit(base)) continue;
    if (casual && RandomKeyed(100, 1, base->GetIndex(), 0, 0, 0) >=
                      GetParam(ParamId::ALGO_H07_TEKITOU_KAKURITSU))
      continue;
    if ((base->GetKaihatsuFlags() & 7u) != 0) continue;
    targets.push_back(base);
  }
  return targets;
}

// The target ordering: keys smaller first.
void OrderKaihatsuTargets(const CGundan* corps, const AiClanAnalysis* analysis,
                          std::vector<CKyoten*>& targets) {
  struct Ranked {
    CKyoten* base;
    std::array<std::int32_t, 7> keys;
  };
  std::vector<Ranked> ranked;
  ranked.reserve(targets.size());
  for (CKyoten* base : targets) {
    const std::int32_t threat = analysis != nullptr ? BaseThreatGrade(corps, base, *analysis) : 0;
    ranked.push_back(
        {base,
         {threat >= kKaihatsuThreatened ? 1 : 0, HasIdleOfficerAtBase(base, 0) ? 0 : 1,
          GetDevelopmentStage(base), base->IsHonjou() ? 0 : 1, IsEnemyAtKyoten(base) ? 0 : 1,
          IsQuietKaihatsuBorderBase(base) ? 0 : 1, base->GetIndex()}});
  }
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const Ranked& x, const Ranked& y) { return x.keys < y.keys; });
  for (std::size_t i = 0; i < ranked.size(); ++i) targets[i] = ranked[i].base;
}

KaihatsuOfficers BestKaihatsuOfficers(const CKyoten* base) {
  KaihatsuOfficers officers{};
  for (std::int32_t kind = 0; kind < kKaihatsuKindCount; ++kind)
    officers[static_cast<std::size_t>(kind)] = PickKaihatsuBushou(base, kind);
  return officers;
}

}  // namespace

std::int32_t CalcKaihatsuGain(const CKyoten* base, const CBushou* officer, std::int32_t kind,
                              bool* capped) {
  if (capped != nullptr) *capped = false;
  if (base == nullptr || kind < 0 || kind >= kKaihatsuKindCount) return 0;
  const std::int32_t gain = KaihatsuOutput(base, officer, kind);
  const std::int32_t room = base->GetKaihatsuCap(kind) - base->GetDevelopment(kind);
  const std::int32_t result = room < gain ? room : gain;
  if (capped != nullptr) *capped = result != gain;
  return result;
}

std::int32_t RecommendKaihatsu(const CGundan* corps, const CKyoten* base) {
  if (corps == nullptr || base == nullptr || GetGameState() == nullptr) return -1;
  KaihatsuOfficers officers{};
  officers.fill(base->GetKaihatsuBushou());
  return ChooseKaihatsuKind(corps, base, SumCorpsKeySoldiers(corps, false), officers);
}

void AiPlanKaihatsu(CGundan* corps, std::int32_t ownFlag, std::int32_t a, std::int32_t b) {
  if (corps == nullptr || !IsValidRecord(corps->GetSeiryoku())) return;
  const AiClanAnalysis* analysis = ThinkAnalysisFor(corps);
  std::vector<CKyoten*> targets = FindKaihatsuTargets(corps, ownFlag, a, b);
  if (targets.empty()) return;
  OrderKaihatsuTargets(corps, analysis, targets);

  // Planning works on a copy of the means with a fixed share per base; the real cost is
  // paid when the development starts.
  std::int64_t gold = corps->GetGold();
  std::int64_t workers = corps->GetFreeWorkers();
  const std::int64_t goldShare = GetParam(ParamId::ALGO_H07_KAIHATSU_KIN);
  const std::int64_t workerShare = KaihatsuWorkerShare();
  const std::int64_t standing = SumCorpsKeySoldiers(corps, false);
  std::map<std::int32_t, std::pair<CKyoten*, std::pair<std::int32_t, CBushou*>>> planned;
  for (CKyoten* base : targets) {
    if (OpenKaihatsuKinds(base).empty()) continue;
    const KaihatsuOfficers officers = BestKaihatsuOfficers(base);
    const std::int32_t kind = ChooseKaihatsuKind(corps, base, standing, officers);
    if (kind < 0) continue;
    planned[base->GetIndex()] = {base, {kind, officers[static_cast<std::size_t>(kind)]}};
    gold -= goldShare;
    workers -= workerShare;
    if (workers < workerShare || gold < goldShare) break;
  }

  for (const auto& [id, plan] : planned) {
    CKyoten* base = plan.first;
    const auto [kind, officer] = plan.second;
    if (corps->GetGold() < CalcDevelopmentCost(base)) continue;
    ToggleBaseDevelopment(base, kind, nullptr, nullptr, nullptr);
    if (base->TestKaihatsuFlag(kind)) base->SetKaihatsuBushou(officer);
  }
}
