// Think module 16: the capture sortie. A corps that passes the gates (its cycle, the rest
// after a capture or while the player is weak, its kind and policy, rice and unit room)
// lists the enemy bases it may attack, finds its own bases around each, orders the targets
// and tries them one by one: a target is attacked when the sources can bring enough against
// its defence (or it is owed to an ally, or the clan already attacks it), when another clan
// agrees to help, or to break a stalemate. One unit leaves each source at most once per run.
// The bookkeeping that throttles later attacks (the rest counter, the date that spares the
// player, the risk counter, the report) follows only a unit that was really raised.
#include "game/ai/think/kouryaku.h"

#include "game/ai/analysis/ai_evaluation_peers.h"
#include "game/ai/analysis/attack_judgement.h"
#include "game/ai/analysis/force_estimates.h"
#include "game/ai/analysis/nearby_objects.h"
#include "game/ai/analysis/reach_and_threat.h"
#include "game/ai/analysis/sortie_feasibility.h"
#include "game/ai/analysis/stock_estimates.h"
#include "game/ai/corps/corps_lists.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/gaikou_proposals.h"
#include "game/ai/diplomacy/reinforcement.h"
#include "game/ai/think/kouryaku_rice_observer.h"
#include "game/ai/think/nested_range.h"
#include "game/ai/think/think_modules.h"
#include "game/ai/think/think_shared.h"
#include "game/army/butai.h"
#include "game/army/kuni_search.h"
#include "game/army/route_pool.h"
#include "game/army/unit_limits.h"
#include "game/core/param_table.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

namespace {

// The province whose routes steer a corps of combat class 2.
constexpr std::int32_t kKouryakuCapitalProvince = 39;
// Policy flag that allows capture proposals.
constexpr std::int32_t kKouryakuPolicyFlag = 0;
// The capture proposal and the capture report.
constexpr std::int32_t kKouryakuQuestion = 16561;
constexpr std::int32_t kKouryakuReport = 16545;
// Result of the help request.
constexpr std::int32_t kKouryakuHelpNone = 0;
constexpr std::int32_t kKouryakuHelpComputer = 1;
constexpr std::int32_t kKouryakuHelpPlayer = 2;

std::int32_t KouryakuCombatClass(const CGundan* corps) {
  const CGundanHoushin* policy = corps->GetPolicy();
  return policy != nullptr ? policy->GetMilitaryStyle() : -1;
}

std::int32_t KouryakuRice(const CGundan* corps) {
  return corps->GetSupplies() - corps->SumReservedBaseValue();
}

bool KouryakuIsPlayerBase(const CKyoten* base) {
  const CSeiryoku* owner = base->GetSeiryoku();
  return IsValidRecord(owner) && owner->IsPlayer();
}

bool KouryakuHolds(const GameList<CKyoten*>& list, const CKyoten* base) {
  return std::find(list.begin(), list.end(), base) != list.end();
}

bool KouryakuRiskOf(const CKyoten* base) {
  const CGundan* holder = base->GetGundan();
  return holder != nullptr && holder->GetRiskCounter() > 0;
}

bool KouryakuHostileBase(const CKyoten* base, const CSeiryoku* clan) {
  const CSeiryoku* owner = base != nullptr ? base->GetSeiryoku() : nullptr;
  return IsValidRecord(owner) && CheckSeiryokuHostility(clan, owner, false, nullptr);
}

const CGameState* KouryakuState() {
  const CWorld* world = GetWorld();
  return world != nullptr ? world->GetGameState() : nullptr;
}

// The opening rest: the corps waits while the day counter is below (3 - min(setting, 2))
// x (the longer of the base period and a third of the siege-free opening, plus a spread
// fixed for the clan, plus 30 days per missing activity level).
bool KouryakuOpeningRest(const CGundan* corps, const CSeiryoku* clan) {
  const std::int32_t setting = ThinkSetting13();
  const std::int32_t base = GetParam(setting >= 2 ? ParamId::ALGO_H07_SHUTSUJIN_NG_PERIOD_HARD
                                                  : ParamId::ALGO_H07_SHUTSUJIN_NG_PERIOD);
  std::int32_t late = 0;
  const CGameState* state = KouryakuState();
  if (setting == 0 && !corps->IsPlayerClan())
    late = (state->AiDate.ToDays() - state->GetStartDate().ToDays()) / 3;
  const std::int32_t spread = RandomKeyed(30, 72000, clan->GetIndex(), 0, 0, 0);
  const std::int32_t lazy = 30 * (3 - GetClanAiGrade(clan));
  const std::int64_t total = std::int64_t{std::max(base, late)} + spread + lazy;
  return ThinkDayCounter() < (3 - std::min(setting, 2)) * total;
}

bool KouryakuResting(const CGundan* corps, const CSeiryoku* clan) {
  const std::int32_t setting = ThinkSetting13();
  if (KouryakuOpeningRest(corps, clan)) return true;
  if (!corps->IsPlayerClan() && clan->GetRestCounter() != 0) return true;
  if (setting < 2 && KouryakuCombatClass(corps) == 4) return true;
  const std::int32_t type = corps->GetOperationMode();
  if (type == 1 || type == 3) return true;
  if (corps->IsPlayerClan() && !corps->IsPlayerLordCorps() && !corps->IsActive() &&
      corps->GetSettingA() != 0)
    return true;
  const CSeiryoku* player = GetPlayerSeiryoku();
  return IsValidRecord(player) && !corps->IsPlayerClan() && setting == 0 &&
         clan->CountKyoten(true) >= player->CountKyoten(true) + 2;
}

void KouryakuAddProvince(std::vector<const CKuni*>& provinces, const CKuni* province) {
  if (province != nullptr &&
      std::find(provinces.begin(), provinces.end(), province) == provinces.end())
    provinces.push_back(province);
}

// The provinces of the clan's bases, in corps and base order.
std::vector<const CKuni*> KouryakuClanProvinces(const CSeiryoku* clan) {
  std::vector<const CKuni*> out;
  for (const CGundan* corps : clan->GetGundanList()) {
    if (corps == nullptr) continue;
    for (const CKyoten* base : corps->MemberBases()) {
      const CKuni* province = base != nullptr ? base->GetKuni() : nullptr;
      if (IsValidRecord(province)) KouryakuAddProvince(out, province);
    }
  }
  return out;
}

// The provinces on the shortest routes from the capital province to the clan's provinces,
// with their neighbours: the area in which a target lies on the capital route.
std::set<const CKuni*> KouryakuCapitalArea(const CSeiryoku* clan) {
  std::set<const CKuni*> area;
  const CWorld* world = GetWorld();
  const CKuni* capital = world != nullptr ? world->GetKuni(kKouryakuCapitalProvince) : nullptr;
  if (capital == nullptr) return area;
  CKuniSearch& search = CKuniSearch::GetInstance();
  std::int64_t best = -1;
  std::vector<const CKuni*> onRoutes;
  for (const CKuni* to : KouryakuClanProvinces(clan)) {
    CRoute route(search.Pool());
    const RouteCost length = search.KuniRouteByObject(capital, to, route);
    if (length < 0 || (best >= 0 && length > best)) continue;
    if (best < 0 || length < best) onRoutes.clear();
    best = length;
    for (void* p : route.RawElements()) onRoutes.push_back(static_cast<const CKuni*>(p));
  }
  for (const CKuni* province : onRoutes) {
    area.insert(province);
    for (const CKuni* next : province->Neighbours())
      if (next != nullptr) area.insert(next);
  }
  return area;
}

bool KouryakuInCapitalArea(const CKyoten* target, const std::set<const CKuni*>& area) {
  const CKuni* province = target->GetKuni();
  if (province == nullptr) return false;
  return province->GetIndex() == kKouryakuCapitalProvince || area.count(province) != 0;
}

// The keys of one target, in the order the rules compare them (true sorts first).
struct KouryakuKey {
  bool agreement = false;
  bool targetClan = false;
  bool linkedCorps = false;
  bool risk = false;
  bool designated = false;
  bool single = false;
  bool lastFoothold = false;
  bool capital = false;
  std::int64_t meanDistance = 0;
  std::int32_t index = 0;

  auto Tie() const {
    return std::make_tuple(!agreement, !targetClan, !linkedCorps, !risk, !designated, !single,
                           !lastFoothold, !capital, meanDistance, index);
  }
};

// The keys of a target; the capital area is computed by the caller (once per run, or per
// comparison for the naive order).
KouryakuKey KouryakuKeyOf(const KouryakuOrder& order, const CKyoten* target,
                          const std::set<const CKuni*>* capitalArea) {
  const CGundan* corps = order.corps;
  const CSeiryoku* clan = corps->GetSeiryoku();
  KouryakuKey key;
  key.agreement = order.agreements != nullptr && KouryakuHolds(*order.agreements, target);
  const CSeiryoku* targetClan = corps->GetOperationClan();
  key.targetClan = IsValidRecord(targetClan) && target->GetSeiryoku() == targetClan;
  key.linkedCorps = corps->IsActive() && corps->GetRivalCorps() != nullptr &&
                    target->GetGundan() == corps->GetRivalCorps();
  key.risk = KouryakuRiskOf(target);
  key.designated = IsBaseTargetedByCorps(corps, target);
  const std::int32_t combatClass = KouryakuCombatClass(corps);
  if (combatClass == 1) {
    key.single = IsSingleHostileProvinceArea(target, clan);
    key.lastFoothold = IsLastHostileFoothold(target, clan);
  }
  if (combatClass == 2 && capitalArea != nullptr)
    key.capital = KouryakuInCapitalArea(target, *capitalArea);
  key.meanDistance = CalcMeanSourceDistance(target, *order.sources);
  key.index = target->GetIndex();
  return key;
}

}  // namespace

bool IsSingleHostileProvinceArea(const CKyoten* target, const CSeiryoku* clan) {
  const CKuni* province = target->GetKuni();
  if (province == nullptr) return false;
  const bool linked = std::any_of(province->Neighbours().begin(), province->Neighbours().end(),
                                  [](const CKuni* p) { return p != nullptr; });
  if (!linked) return true;
  std::vector<const CKuni*> area{province};
  for (const CKuni* next : province->Neighbours()) KouryakuAddProvince(area, next);
  const CKuni* hostileProvince = nullptr;
  for (const CKuni* p : area) {
    for (const CKyoten* base : p->Bases()) {
      if (!KouryakuHostileBase(base, clan)) continue;
      if (hostileProvince != nullptr && hostileProvince != p) return false;
      hostileProvince = p;
    }
  }
  return true;
}

bool IsLastHostileFoothold(const CKyoten* target, const CSeiryoku* clan) {
  const CKuni* province = target->GetKuni();
  if (province == nullptr) return false;
  for (const CKuni* next : province->Neighbours()) {
    if (next == nullptr) continue;
    for (const CKyoten* base : next->Bases()) {
      if (base != target && KouryakuHostileBase(base, clan)) return false;
    }
  }
  return true;
}

bool IsOnCapitalRoute(const CKyoten* target, const CSeiryoku* clan) {
  const CKuni* province = target->GetKuni();
  if (province != nullptr && province->GetIndex() == kKouryakuCapitalProvince) return true;
  return KouryakuInCapitalArea(target, KouryakuCapitalArea(clan));
}

std::int64_t CalcMeanSourceDistance(const CKyoten* target, const KouryakuSources& sources) {
  const auto found = sources.find(target);
  if (found == sources.end() || found->second.empty()) return INT32_MAX;
  // The mean of the five nearest: the smallest distances kept in order as they come (the
  // sum of the smallest five does not depend on which of equal ones is kept).
  constexpr std::size_t kNearest = 5;
  std::array<std::int64_t, kNearest> nearest{};
  std::size_t kept = 0;
  for (const CKyoten* source : found->second) {
    const std::int64_t d = ThinkStraightDistance(target->GetPosition(), source->GetPosition());
    if (kept == kNearest && d >= nearest[kNearest - 1]) continue;
    std::size_t at = kept < kNearest ? kept++ : kNearest - 1;
    for (; at > 0 && nearest[at - 1] > d; --at) nearest[at] = nearest[at - 1];
    nearest[at] = d;
  }
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < kept; ++i) sum += nearest[i];
  return sum / static_cast<std::int64_t>(kept);
}

bool KouryakuTargetLess(const KouryakuOrder& order, const CKyoten* a, const CKyoten* b) {
  std::set<const CKuni*> area;
  if (KouryakuCombatClass(order.corps) == 2) area = KouryakuCapitalArea(order.corps->GetSeiryoku());
  return KouryakuKeyOf(order, a, &area).Tie() < KouryakuKeyOf(order, b, &area).Tie();
}

void SortKouryakuTargets(const KouryakuOrder& order, std::vector<CKyoten*>& targets) {
  std::set<const CKuni*> area;
  if (KouryakuCombatClass(order.corps) == 2) area = KouryakuCapitalArea(order.corps->GetSeiryoku());
  std::vector<std::pair<KouryakuKey, CKyoten*>> keyed;
  keyed.reserve(targets.size());
  for (CKyoten* target : targets) keyed.emplace_back(KouryakuKeyOf(order, target, &area), target);
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first.Tie() < b.first.Tie(); });
  for (std::size_t i = 0; i < keyed.size(); ++i) targets[i] = keyed[i].second;
}

namespace {

// The gates before the target scan; the agreement bases are filled on the way.
bool KouryakuGatesOpen(CGundan* corps, GameList<CKyoten*>& agreements) {
  agreements.clear();
  CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (!IsValidRecord(clan) || KouryakuState() == nullptr) return false;
  if (!IsThinkCaptureCycle(corps, 0)) return false;
  ListAgreementTargetBases(clan, agreements);
  // A clan with an unfulfilled help agreement never rests.
  if (agreements.empty() && KouryakuResting(corps, clan)) return false;
  const bool riceFloor = KouryakuRice(corps) >= GetParam(ParamId::ALGO_H07_SHUTSUJIN_HEIRYOKU_MIN);
  // The run meets the corps' rice here first; the target test reads the same stock against
  // the same standing troops before any unit of the run leaves.
  if (IKouryakuRiceObserver* observer = KouryakuRiceObserver())
    observer->OnRiceRead(*corps, riceFloor && HasKouryakuRiceReserve(corps));
  if (!riceFloor) return false;
  return CanCreateButai(corps);
}

bool KouryakuTwoSortieSteps() { return GetParam(ParamId::ALGO_H07_SYUTSUJIN_KEIYU_KUNI_NUM) != 1; }

// A target's source area: its province, the neighbours and, with two sortie steps, theirs.
void KouryakuSourceArea(const CKuni* province, bool twoSteps, std::vector<const CKuni*>& area) {
  area.clear();
  KouryakuAddProvince(area, province);
  const std::size_t first = area.size();
  if (first != 0) {
    for (const CKuni* next : area.front()->Neighbours()) KouryakuAddProvince(area, next);
  }
  if (twoSteps) {
    const std::size_t ring = area.size();
    for (std::size_t i = first; i < ring; ++i) {
      for (const CKuni* next : area[i]->Neighbours()) KouryakuAddProvince(area, next);
    }
  }
}

// Whether a target in a province would keep a source of the corps (BuildKouryakuSources),
// learnt once per province of a scan.
class KouryakuSourcedProvinces {
 public:
  explicit KouryakuSourcedProvinces(const CGundan* corps)
      : corps_(corps), twoSteps_(KouryakuTwoSortieSteps()) {}

  bool Has(const CKuni* province) {
    if (province == nullptr) return false;
    Slot* slot = SlotOf(province);
    if (slot != nullptr && slot->sourced >= 0) return slot->sourced != 0;
    // The province's source area (KouryakuSourceArea) without listing it: the province with
    // its neighbours, and with two sortie steps each neighbour's with theirs.
    const bool sourced =
        NearHolds(province) ||
        (twoSteps_ &&
         std::any_of(province->Neighbours().begin(), province->Neighbours().end(),
                     [this](const CKuni* next) { return next != nullptr && NearHolds(next); }));
    // The slot stays where it is: a lookup only ever fills free slots.
    if (slot != nullptr) slot->sourced = sourced ? 1 : 0;
    return sourced;
  }

 private:
  struct Slot {
    const CKuni* province = nullptr;
    // -1 unknown, else 0 or 1.
    std::int8_t sourced = -1;
    std::int8_t holds = -1;
    // The province or one of its neighbours holds a base of the corps.
    std::int8_t nearHolds = -1;
  };
  // Open addressing on the address; a world has far fewer provinces than slots, and a table
  // half full stops memoising.
  static constexpr std::size_t kSlots = 512;

  Slot* SlotOf(const CKuni* province) {
    std::size_t at = static_cast<std::size_t>(
        (reinterpret_cast<std::uintptr_t>(province) * 0x9E3779B97F4A7C15ull) >> 55);
    for (;; at = (at + 1) % kSlots) {
      Slot& slot = slots_[at];
      if (slot.province == province) return &slot;
      if (slot.province != nullptr) continue;
      if (known_ >= kSlots / 2) return nullptr;
      ++known_;
      slot.province = province;
      return &slot;
    }
  }

  bool NearHolds(const CKuni* province) {
    Slot* slot = SlotOf(province);
    if (slot != nullptr && slot->nearHolds >= 0) return slot->nearHolds != 0;
    const bool holds =
        HoldsCorpsBase(province) ||
        std::any_of(province->Neighbours().begin(), province->Neighbours().end(),
                    [this](const CKuni* next) { return next != nullptr && HoldsCorpsBase(next); });
    if (slot != nullptr) slot->nearHolds = holds ? 1 : 0;
    return holds;
  }

  bool HoldsCorpsBase(const CKuni* province) {
    Slot* slot = SlotOf(province);
    if (slot != nullptr && slot->holds >= 0) return slot->holds != 0;
    const CGundan* corps = corps_;
    const bool holds =
        std::any_of(province->Bases().begin(), province->Bases().end(),
                    [corps](const CKyoten* b) { return b != nullptr && b->GetGundan() == corps; });
    if (slot != nullptr) slot->holds = holds ? 1 : 0;
    return holds;
  }

  const CGundan* corps_;
  bool twoSteps_;
  std::vector<Slot> slots_ = std::vector<Slot>(kSlots);
  std::size_t known_ = 0;
};

}  // namespace

bool CollectKouryakuTargets(CGundan* corps, GameList<CKyoten*>& targets,
                            GameList<CKyoten*>& agreements) {
  targets.clear();
  if (!KouryakuGatesOpen(corps, agreements)) return false;
  ListAttackTargets(corps, &agreements, targets, false);
  return !targets.empty();
}

bool CollectSourcedKouryakuTargets(CGundan* corps, std::vector<CKyoten*>& targets,
                                   GameList<CKyoten*>& agreements, NearbyObjectsMemo* nearby) {
  targets.clear();
  if (!KouryakuGatesOpen(corps, agreements)) return false;
  const CWorld* world = GetWorld();
  if (world == nullptr) return false;
  AttackTargetScan scan(corps, &agreements, false);
  scan.KeepNearbyObjects(nearby);
  KouryakuSourcedProvinces sourced(corps);
  bool unsourcedLeft = false;
  for (CKyoten* target : world->GetKyotenList()) {
    if (target == nullptr) continue;
    if (sourced.Has(target->GetKuni())) {
      if (scan.IsAllowed(target)) targets.push_back(target);
      continue;
    }
    unsourcedLeft = true;
    // The full test changes the world only by refreshing stale front-line flags.
    if (target->IsRefreshPending()) scan.PassesFirstGates(target);
  }
  if (!targets.empty()) return true;
  // Without a sourced target the run only clears the recorded targets, and it runs when any
  // target at all is allowed.
  if (!unsourcedLeft || corps->OperationBases().empty()) return false;
  return std::any_of(
      world->GetKyotenList().begin(), world->GetKyotenList().end(), [&](const CKyoten* target) {
        return target != nullptr && !sourced.Has(target->GetKuni()) && scan.IsAllowed(target);
      });
}

void BuildKouryakuSources(const CGundan* corps, std::vector<CKyoten*>& targets,
                          KouryakuSources& out) {
  out.clear();
  const bool twoSteps = KouryakuTwoSortieSteps();
  std::vector<const CKuni*> area;
  // The targets of one province share their area: its bases of the corps are listed once.
  std::vector<std::pair<const CKuni*, std::vector<CKyoten*>>> byProvince;
  // The areas of nearby targets overlap: each province's bases of the corps are read once,
  // kept by the province's index.
  std::vector<std::optional<std::vector<CKyoten*>>> corpsBases;
  const auto appendCorpsBases = [&](const CKuni* near, std::vector<CKyoten*>& bases) {
    std::optional<std::vector<CKyoten*>> unkept;
    std::optional<std::vector<CKyoten*>>* kept = &unkept;
    if (const std::int32_t index = near->GetIndex(); index >= 0) {
      const auto at = static_cast<std::size_t>(index);
      if (at >= corpsBases.size()) corpsBases.resize(at + 1);
      kept = &corpsBases[at];
    }
    if (!kept->has_value()) {
      kept->emplace();
      for (CKyoten* base : near->Bases())
        if (base != nullptr && base->GetGundan() == corps) (*kept)->push_back(base);
    }
    bases.insert(bases.end(), (*kept)->begin(), (*kept)->end());
  };
  for (const CKyoten* target : targets) {
    const CKuni* province = target->GetKuni();
    auto known = std::find_if(byProvince.begin(), byProvince.end(),
                              [province](const auto& entry) { return entry.first == province; });
    if (known == byProvince.end()) {
      KouryakuSourceArea(province, twoSteps, area);
      std::vector<CKyoten*> bases;
      for (const CKuni* near : area) appendCorpsBases(near, bases);
      known = byProvince.emplace(byProvince.end(), province, std::move(bases));
    }
    std::vector<CKyoten*>& list = out[target];
    list.insert(list.end(), known->second.begin(), known->second.end());
  }
  std::erase_if(targets, [&out](const CKyoten* t) { return out[t].empty(); });
}

std::int32_t CalcKouryakuNeed(std::int32_t percent, bool weakSource, bool owedHelp,
                              std::int32_t defence) {
  std::int64_t p = percent;
  if (weakSource) p += GetParam(ParamId::ALGO_H07_RECOVERY_SENRYOKU_PER);
  if (owedHelp) p -= GetParam(ParamId::ALGO_H07_YOUSEI_SENRYOKU_PER);
  const std::int64_t need = p * defence / 100;
  return static_cast<std::int32_t>(
      std::max<std::int64_t>(need, GetParam(ParamId::ALGO_H07_SHUTSUJIN_HEIRYOKU_SUM_MIN)));
}

namespace {

struct KouryakuRun {
  CGundan* corps = nullptr;
  CSeiryoku* clan = nullptr;
  const AiClanAnalysis* analysis = nullptr;
  const GameList<CKyoten*>* agreements = nullptr;
  const std::vector<CKyoten*>* targets = nullptr;
  KouryakuSources sources;
  std::vector<CKyoten*> used;
  std::vector<CKyoten*> engaged;
  std::int32_t standing = 0;
  std::int32_t restValue = -1;
  bool fullSetting = false;
  // The defending clans' alerts for the force tests and the corps' unit allowance (a count
  // over every unit); dropped after every step that may change the world (a help request
  // made, an attack launched).
  ReinforcementAlertCache alerts;
  std::optional<std::int32_t> allowance;
};

void KouryakuWorldChanged(KouryakuRun& run) {
  run.alerts.Drop();
  run.allowance.reset();
}

// One target's working data.
struct KouryakuTry {
  CKyoten* target = nullptr;
  std::vector<CKyoten*> chosen;
  std::map<const CKyoten*, std::int32_t> days;
  std::map<const CKyoten*, CKyoten*> assigned;
  GameList<CKyoten*> defenders;
  std::int32_t own = 0;
  std::int32_t defence = 0;
  bool defenceKnown = false;
  bool go = false;
  bool fullForce = false;
};

bool KouryakuUsed(const KouryakuRun& run, const CKyoten* base) {
  return std::find(run.used.begin(), run.used.end(), base) != run.used.end();
}

bool KouryakuEngaged(const KouryakuRun& run, const CKyoten* base) {
  return std::find(run.engaged.begin(), run.engaged.end(), base) != run.engaged.end();
}

// The rest value the clan takes after a dispatch while the player is weak; -1 for none.
std::int32_t KouryakuRestValue() {
  const CSeiryoku* player = GetPlayerSeiryoku();
  if (!IsValidRecord(player)) return -1;
  const std::int32_t castles = player->CountHonjou();
  switch (ThinkSetting13()) {
    case 0:
      return castles < GetParam(ParamId::ALGO_H07_KOURYAKU_NG_MAX_USER_CASTLE_EASY)
                 ? GetParam(ParamId::ALGO_H07_KOURYAKU_NG_PERIOD_EASY)
                 : -1;
    case 1:
      return castles < GetParam(ParamId::ALGO_H07_KOURYAKU_NG_MAX_USER_CASTLE_MIDDLE)
                 ? GetParam(ParamId::ALGO_H07_KOURYAKU_NG_PERIOD_MIDDLE)
                 : -1;
    default:
      return -1;
  }
}

// Free units of the clan that already stand on an engaged target.
std::int32_t KouryakuUnitsOn(const KouryakuRun& run, const CKyoten* target) {
  std::int32_t count = 0;
  if (run.clan->IsPlayer()) {
    const CNestedRange end = ClanUnitsEnd(*run.clan);
    for (CNestedRange it = ClanUnitsBegin(*run.clan); it != end; ++it) {
      const CButai* unit = *it;
      if (unit == nullptr || unit->GetStepCounter(3) == 0) continue;
      const bool capture = GetOperation(unit) == kOpCapture && GoalKyoten(unit) == target;
      const bool ordered =
          unit->IsPlayerLordUnit() && unit->RequestedDestination().GetKyotenRaw() == target;
      if (capture || ordered) ++count;
    }
    return count;
  }
  for (const CButai* unit : const_cast<CKyoten*>(target)->Units2()) {
    if (unit != nullptr && unit->GetSeiryoku() == run.clan && unit->GetStepCounter(3) > 0 &&
        GetOperation(unit) == kOpCapture)
      ++count;
  }
  return count;
}

// An engaged target of the same clan lies in the target's province or next to it.
bool KouryakuSameFrontEngaged(const KouryakuRun& run, const CKyoten* target) {
  const CKuni* province = target->GetKuni();
  return std::any_of(run.engaged.begin(), run.engaged.end(), [&](const CKyoten* other) {
    if (other->GetSeiryoku() != target->GetSeiryoku()) return false;
    const CKuni* at = other->GetKuni();
    return at == province ||
           (at != nullptr && province != nullptr &&
            std::find(province->Neighbours().begin(), province->Neighbours().end(), at) !=
                province->Neighbours().end());
  });
}

// The sources that may march on the target, in input order, with their days.
void SelectKouryakuSources(const KouryakuRun& run, KouryakuTry& attempt,
                           const std::vector<CKyoten*>& remaining) {
  for (CKyoten* source : remaining) {
    if (source->TestFlag(kBaseBitBesieged) && !source->TestFlag(kBaseBitSortieAnyway)) continue;
    std::int32_t days = 0;
    if (CanSendSortie(run.corps, attempt.target, source, &days, nullptr, nullptr, nullptr,
                      run.analysis, false)) {
      attempt.chosen.push_back(source);
      attempt.days[source] = days;
    }
  }
}

// A clan's help agreement toward this clan names the target and its help is poor.
bool KouryakuHelpOwed(const KouryakuRun& run, const CKyoten* target) {
  const CWorld* world = GetWorld();
  for (const CSeiryoku* other : world->GetSeiryokuList()) {
    if (!IsValidRecord(other) || other == run.clan) continue;
    if (other->GetEngunTarget(run.clan->GetIndex()) == target &&
        GetAiEvaluationPeers().EvaluateReinforcement(other, run.clan) == kReinforcementPoor)
      return true;
  }
  return false;
}

std::int32_t KouryakuActivityFloor(const CSeiryoku* a, const CSeiryoku* b) {
  return std::min(GetClanAiGrade(a), GetClanAiGrade(b));
}

bool KouryakuWeakSource(const CKyoten* source, std::int32_t percent) {
  return std::int64_t{source->GetSoldiers()} * 100 <
         std::int64_t{CKyoten::CalcMaxSoldiers(source)} * percent;
}

// The percentage of the defence the attack must bring before modifiers.
std::int32_t KouryakuPercent(const KouryakuRun& run, const CKyoten* target) {
  const CGundan* corps = run.corps;
  if (KouryakuCombatClass(corps) == 3)
    return GetParam(ParamId::ALGO_H07_SHUTSUJIN_HEIRYOKU_SUM_MUBOU);
  const std::int32_t focused = GetParam(ParamId::ALGO_H07_SHUTSUJIN_HEIRYOKU_SUM_TARGET_FORCE);
  if (IsValidRecord(corps->GetOperationClan()) &&
      target->GetSeiryoku() == corps->GetOperationClan())
    return focused;
  const std::int32_t mult = KouryakuActivityFloor(target->GetSeiryoku(), run.clan) *
                                GetParam(ParamId::ALGO_H07_SHUTSUJIN_HEIRYOKU_SUM_NOMAL) +
                            100;
  if (corps->IsPlayerClan()) return KouryakuRiskOf(target) ? focused : mult;
  for (std::int32_t i = 0; i < CGundan::kDesignatedBases; ++i) {
    if (corps->GetDesignatedBase(i) == target) return focused;
  }
  return mult;
}

// The force test: the own force against the defence.
void KouryakuForceTest(KouryakuRun& run, KouryakuTry& attempt) {
  GameList<CKyoten*> chosen(attempt.chosen.begin(), attempt.chosen.end());
  attempt.own = CalcAttackPower(run.corps, attempt.target, chosen);
  {
    const ReinforcementAlertScope scope(run.alerts);
    attempt.defence = CalcDefencePower(attempt.target, false, &attempt.defenders);
  }
  attempt.defenceKnown = true;
  const std::int32_t percent = KouryakuPercent(run, attempt.target);
  const bool owed = KouryakuHelpOwed(run, attempt.target);
  const bool weak = std::any_of(attempt.chosen.begin(), attempt.chosen.end(),
                                [](const CKyoten* s) { return KouryakuWeakSource(s, 90); });
  if (attempt.own >= CalcKouryakuNeed(percent, weak, owed, attempt.defence)) {
    attempt.go = true;
    attempt.fullForce = true;
  }
}

// Asks another clan to help against the target: none, a computer clan or the player.
std::int32_t RequestKouryakuHelp(const KouryakuRun& run, const KouryakuTry& attempt) {
  const CGundan* corps = run.corps;
  if (corps->IsPlayerClan() || corps->GetRiskCounter() > 0 || KouryakuCombatClass(corps) == 3)
    return kKouryakuHelpNone;
  if (GetAiLevel(corps, true) < GetParam(ParamId::ALGO_H07_NANIDOKAKUDUKE_PARAM))
    return kKouryakuHelpNone;
  const std::int64_t factor =
      std::int64_t{KouryakuActivityFloor(attempt.target->GetSeiryoku(), run.clan)} *
          GetParam(ParamId::ALGO_H07_SHUTSUJIN_HEIRYOKU_SUM_NOMAL) -
      GetParam(ParamId::ALGO_H07_YOUSEI_SENRYOKU_PER) + 100;
  const std::int64_t scaled = std::int64_t{attempt.defence} * factor / 100;
  if (attempt.own <
      std::max<std::int64_t>(scaled, GetParam(ParamId::ALGO_H07_SHUTSUJIN_HEIRYOKU_SUM_MIN)))
    return kKouryakuHelpNone;
  std::vector<std::int32_t> codes;
  ListReinforcementSupporters(run.clan, codes);
  struct Ally {
    CSeiryoku* clan;
    bool friendly;
    std::int32_t soldiers;
  };
  std::vector<Ally> allies;
  const CWorld* world = GetWorld();
  std::size_t i = 0;
  // One code per valid clan of the world's list, in its order.
  for (CSeiryoku* other : world->GetSeiryokuList()) {
    if (!IsValidRecord(other)) continue;
    const std::size_t at = i++;
    if (other == run.clan || at >= codes.size() || codes[at] != 0) continue;
    std::int32_t soldiers = 0;
    if (CanProposeReinforcement(run.clan, other, attempt.target, &soldiers))
      allies.push_back({other, IsFriendlyClan(run.clan, other), soldiers});
  }
  if (allies.empty()) return kKouryakuHelpNone;
  // AllyCandidateLess: friendly clans first, then more soldiers, then the lower clan index.
  const auto best =
      std::min_element(allies.begin(), allies.end(), [](const Ally& a, const Ally& b) {
        if (a.friendly != b.friendly) return a.friendly;
        if (a.soldiers != b.soldiers) return a.soldiers > b.soldiers;
        return a.clan->GetIndex() < b.clan->GetIndex();
      });
  RequestReinforcement(run.clan, best->clan, attempt.target, false);
  return best->clan->IsPlayer() ? kKouryakuHelpPlayer : kKouryakuHelpComputer;
}

// The soldiers that make a percentage of a strength, truncated as every threshold of the run
// is: a force of exactly that many meets it.
std::int64_t KouryakuShareOf(std::int64_t soldiers, std::int64_t percent) {
  return soldiers * percent / 100;
}

// The stalemate breaker: a strong corps whose units are all busy attacks anyway.
bool KouryakuBreaksStalemate(const KouryakuRun& run, const KouryakuTry& attempt) {
  if (static_cast<std::int32_t>(attempt.chosen.size()) <
          GetParam(ParamId::ALGO_H07_SHUTSUJIN_CASTLE_KOUCHAKU) ||
      attempt.own < GetParam(ParamId::ALGO_H07_SHUTSUJIN_SENRYOKU_KOUCHAKU) ||
      attempt.own < KouryakuShareOf(attempt.defence,
                                    GetParam(ParamId::ALGO_H07_SHUTSUJIN_HEIRYOKU_SUM_MUBOU)))
    return false;
  std::vector<CButai*> units;
  ListCorpsStationedUnits(run.corps, units);
  if (std::any_of(units.begin(), units.end(),
                  [](const CButai* u) { return GetOperation(u) == kOpCapture; }))
    return false;
  return std::none_of(attempt.chosen.begin(), attempt.chosen.end(),
                      [](const CKyoten* s) { return KouryakuWeakSource(s, 95); });
}

CEntityRef KouryakuRef(CKyoten* base) {
  CEntityRef ref;
  ref.SetKyoten(base);
  return ref;
}

std::int32_t KouryakuSortieSum(const std::vector<CKyoten*>& sources, const CKyoten* to) {
  std::int64_t sum = 0;
  for (const CKyoten* s : sources) sum += CalcKyotenSortieTroops(s, to, 3);
  return static_cast<std::int32_t>(std::min<std::int64_t>(sum, INT32_MAX));
}

// Intermediate targets: sources that meet a defending base of the target nearer than the
// target itself go there first, unless they would be too weak for it or the target would be
// left too weakly attacked.
void KouryakuAssignIntermediates(const KouryakuRun& run, KouryakuTry& attempt) {
  CKyoten* t = attempt.target;
  for (CKyoten* s : attempt.chosen) attempt.assigned[s] = t;
  if (!attempt.fullForce || GetClanAiGrade(run.clan) < 2 ||
      (ThinkSetting13() == 0 && KouryakuIsPlayerBase(t)))
    return;
  std::map<const CKyoten*, std::int32_t> viaDays;
  std::vector<CKyoten*> intermediates;
  for (CKyoten* s : attempt.chosen) {
    CKyoten* nearest = nullptr;
    std::int64_t best = 0;
    for (CKyoten* d : attempt.defenders) {
      if (d == nullptr || d == t ||
          std::find(run.targets->begin(), run.targets->end(), d) == run.targets->end())
        continue;
      const std::int64_t dist = ThinkStraightDistance(s->GetPosition(), d->GetPosition());
      if (nearest == nullptr || dist < best) {
        nearest = d;
        best = dist;
      }
    }
    if (!IsActiveMapObject(nearest)) continue;
    const std::int32_t limit = attempt.days[s];
    const std::int32_t d = CalcRouteDistance(KouryakuRef(s), KouryakuRef(nearest), limit, nullptr,
                                             false, true, nullptr, false);
    if (d >= 0 && (d < limit || run.fullSetting)) {
      attempt.assigned[s] = nearest;
      viaDays[s] = d;
      if (std::find(intermediates.begin(), intermediates.end(), nearest) == intermediates.end())
        intermediates.push_back(nearest);
    }
  }
  if (intermediates.empty()) return;
  const auto sourcesOf = [&attempt](const CKyoten* b) {
    std::vector<CKyoten*> out;
    for (CKyoten* s : attempt.chosen)
      if (attempt.assigned[s] == b) out.push_back(s);
    return out;
  };
  const auto factor = [&run](const CKyoten* b) {
    return std::int64_t{KouryakuActivityFloor(b->GetSeiryoku(), run.clan)} *
               GetParam(ParamId::ALGO_H07_SHUTSUJIN_HEIRYOKU_SUM_NOMAL) +
           GetParam(ParamId::ALGO_H07_SHUTSUJIN_HEIRYOKU_BUFFER) + 100;
  };
  const bool underAttack = IsBaseThreatenedByClan(t, run.clan);
  for (const CKyoten* b : intermediates) {
    const std::vector<CKyoten*> own = sourcesOf(b);
    if (!underAttack && KouryakuSortieSum(own, b) < KouryakuShareOf(b->GetSoldiers(), factor(b)))
      for (CKyoten* s : own) attempt.assigned[s] = t;
  }
  // SourceDistanceLess: nearest to the target first, ties by base index.
  std::stable_sort(
      intermediates.begin(), intermediates.end(), [t](const CKyoten* a, const CKyoten* b) {
        const std::int64_t da = ThinkStraightDistance(a->GetPosition(), t->GetPosition());
        const std::int64_t db = ThinkStraightDistance(b->GetPosition(), t->GetPosition());
        return da != db ? da < db : a->GetIndex() < b->GetIndex();
      });
  for (const CKyoten* b : intermediates) {
    if (KouryakuSortieSum(sourcesOf(t), t) >= KouryakuShareOf(t->GetSoldiers(), factor(t))) break;
    for (CKyoten* s : sourcesOf(b)) attempt.assigned[s] = t;
  }
  for (CKyoten* s : attempt.chosen) {
    if (attempt.assigned[s] != t) attempt.days[s] = viaDays[s];
  }
}

// Demands the target clan's submission instead of the attack; true when it was demanded.
bool KouryakuDemandsSubmission(const KouryakuRun& run, const CKyoten* t) {
  CSeiryoku* owner = t->GetSeiryoku();
  if (run.corps->IsPlayerClan() || KouryakuIsPlayerBase(t) || !IsValidRecord(owner) ||
      CanProposeSubordination(run.clan, owner) != 0)
    return false;
  const auto grade = [](const CSeiryoku* c) {
    return c->GetDaimyou() != nullptr ? c->GetDaimyou()->GetFlagField19() : 0;
  };
  const std::int32_t chance = GetParam(ParamId::ALGO_H07ZV_KOURYAKU_JUUZOKU_KAKURITSU) +
                              10 * grade(run.clan) - 10 * grade(owner);
  if (RandomKeyed(100, 1, run.clan->GetIndex(), 0, 0, 0) >= chance) return false;
  ProposeSubordination(run.clan, owner, false, false);
  return true;
}

// The question of a capture put to the player for a delegated corps; false when declined.
bool KouryakuProposalAccepted(KouryakuRun& run, const KouryakuTry& attempt, CButai* unit,
                              CKyoten* source) {
  CGundan* corps = run.corps;
  CKyoten* t = attempt.target;
  if (!IsPlayerSideCorps(corps) || corps->GetSettingA() != 1) return true;
  if (corps->GetRivalCorps() != nullptr && t->GetGundan() == corps->GetRivalCorps()) return true;
  if (KouryakuHolds(*run.agreements, t)) return true;
  std::vector<CButai*> units;
  ListCorpsStationedUnits(corps, units);
  if (std::any_of(units.begin(), units.end(), [unit, t](const CButai* u) {
        const CKyoten* goal = GoalKyoten(u);
        return u != unit && goal != nullptr && goal->GetSeiryoku() == t->GetSeiryoku();
      }))
    return true;
  const CGundanHoushin* policy = corps->GetPolicy();
  if (policy == nullptr || !policy->HasBehaviour(kKouryakuPolicyFlag)) return true;
  if (AskThinkProposalAbout(corps, kKouryakuQuestion, t)) return true;
  unit->Waypoints().clear();
  unit->RequestedWaypoints().clear();
  unit->SetDestination(KouryakuRef(source));
  corps->SetCountdown(kTeianCapture, GetParam(ParamId::GUNDAN_TEIAN_KOURYAKU_INTERVAL));
  return false;
}

// The bookkeeping of a source's dispatch, whether or not its unit was raised: report, the
// date that spares the player, the clan's rest and the corps' risk.
void KouryakuRecordDispatch(KouryakuRun& run, CKyoten* t) {
  if (IsPlayerSideCorps(run.corps)) PostThinkReport(run.corps, kKouryakuReport, t);
  const std::int32_t setting = ThinkSetting13();
  const CSeiryoku* player = GetPlayerSeiryoku();
  if (setting < 2 && KouryakuIsPlayerBase(t) &&
      (setting == 0 ||
       (IsValidRecord(player) &&
        player->CountHonjou() < GetParam(ParamId::ALGO_H07_SHUTSUJIN_USER_TARGET_NG_MAX_CASTLE)))) {
    CGameState* state = GetWorld()->GetGameState();
    CGameDate spare;
    spare.FromDays(
        state->GetCurrentDate().ToDays() +
        GetParam(ParamId::ALGO_H07_SHUTSUJIN_USER_TARGET_NG_PERIOD_0) +
        RandomKeyed(GetParam(ParamId::ALGO_H07_SHUTSUJIN_USER_TARGET_NG_PERIOD_1), 1, 0, 0, 0, 0));
    state->SetPlanDate(spare);
  }
  if (run.restValue != -1) run.clan->SetRestCounter(run.restValue);
  if (!KouryakuHolds(*run.agreements, t) &&
      JudgeAttackByPolicy(run.corps, t) == AttackPolicyJudgement::Allowed)
    run.corps->AddRiskCounter(GetParam(ParamId::ALGO_H07ZV_KOURYAKU_RISKCOUNTER));
}

// The attack on one target; false when the run ends.
bool KouryakuAttack(KouryakuRun& run, KouryakuTry& attempt) {
  CKyoten* t = attempt.target;
  KouryakuAssignIntermediates(run, attempt);
  if (KouryakuDemandsSubmission(run, t)) {
    if (run.restValue != -1) run.clan->SetRestCounter(run.restValue);
    return false;
  }
  // KouryakuSourceLess: sources bound for the target first, then fewer days, then the
  // lower base index.
  std::vector<CKyoten*> order = attempt.chosen;
  std::stable_sort(order.begin(), order.end(), [&attempt, t](const CKyoten* a, const CKyoten* b) {
    const bool ta = attempt.assigned[a] == t;
    const bool tb = attempt.assigned[b] == t;
    if (ta != tb) return ta;
    if (attempt.days[a] != attempt.days[b]) return attempt.days[a] < attempt.days[b];
    return a->GetIndex() < b->GetIndex();
  });
  for (CKyoten* source : order) {
    CKyoten* x = attempt.assigned[source];
    if (x == t &&
        IsSortieForceSufficient(run.corps, t, attempt.defenceKnown ? &attempt.defence : nullptr))
      break;
    const std::int32_t soldiers = CalcKyotenSortieTroops(source, t, 3);
    CButai* unit =
        RaiseThinkUnit(run.corps, source, ChooseCaptureOfficers(source), soldiers, KouryakuRef(x));
    // A source that could not raise its unit asks no question and sets no unit on its way,
    // but its report, date, rest and risk stand and it counts as used.
    if (unit != nullptr && !KouryakuProposalAccepted(run, attempt, unit, source)) return false;
    KouryakuRecordDispatch(run, t);
    if (unit != nullptr) {
      unit->SetGoal(KouryakuRef(x));
      SetOperation(unit, kOpCapture);
      ChangeAiState(unit, kAiState8, 0);
    }
    run.used.push_back(source);
    if (!KouryakuEngaged(run, x)) run.engaged.push_back(x);
  }
  return true;
}

// Whether the target is tried, with go set for forced targets; false when the run ends.
bool KouryakuPreTests(KouryakuRun& run, KouryakuTry& attempt, bool& skip) {
  CKyoten* t = attempt.target;
  skip = false;
  if (KouryakuHolds(*run.agreements, t)) {
    attempt.go = true;
    return true;
  }
  const std::int32_t setting = ThinkSetting13();
  if (KouryakuEngaged(run, t)) {
    if (!run.corps->IsPlayerClan() && KouryakuCombatClass(run.corps) == 3 &&
        (setting < 2 || !KouryakuIsPlayerBase(t)))
      return false;
    if (KouryakuUnitsOn(run, t) >= GetParam(ParamId::ALGO_H07_SHUTSUJIN_ZOUEN_NG_JUUTAI_NUM))
      skip = true;
    else
      attempt.go = true;
    return true;
  }
  const CGameState* state = KouryakuState();
  if (setting < 2 && KouryakuIsPlayerBase(t) && state->GetCurrentDate() < state->PlanDate) {
    skip = true;
    return true;
  }
  const CSeiryoku* owner = t->GetSeiryoku();
  const CSeiryoku* suzerain = owner != nullptr ? owner->GetSuzerain() : nullptr;
  if (IsValidRecord(suzerain) && IsFriendlyClan(suzerain, run.clan) &&
      RandomKeyed(100, 1, run.corps->GetIndex(), owner->GetIndex(), 0, 0) <
          GetParam(ParamId::ALGO_H07_SHUTSUJIN_JUUZOKU_MABIKI_RATE)) {
    skip = true;
    return true;
  }
  const std::int32_t rate = KouryakuSameFrontEngaged(run, t)
                                ? GetParam(ParamId::ALGO_H07_SHUTSUJIN_JOUBI_HYOUROU_DOUJI_RATE)
                                : GetParam(ParamId::ALGO_H07_SHUTSUJIN_JOUBI_HYOUROU_RATE);
  if (!HasKouryakuRiceReserve(run.corps, rate, run.standing)) skip = true;
  return true;
}

// One target; false when the run ends.
bool KouryakuTryTarget(KouryakuRun& run, CKyoten* t) {
  KouryakuTry attempt;
  attempt.target = t;
  bool skip = false;
  if (!KouryakuPreTests(run, attempt, skip)) return false;
  if (skip) return true;
  std::vector<CKyoten*> remaining;
  for (CKyoten* s : run.sources[t])
    if (!KouryakuUsed(run, s)) remaining.push_back(s);
  if (remaining.empty()) return true;
  SelectKouryakuSources(run, attempt, remaining);
  if (attempt.chosen.empty()) return true;
  if (!run.allowance) run.allowance = GetButaiAllowance(run.corps);
  if (*run.allowance < static_cast<std::int32_t>(attempt.chosen.size())) return false;
  std::int64_t present = 0;
  for (const CKyoten* s : attempt.chosen) present += s->GetSoldiers();
  if (run.corps->GetSupplies() < present) return false;
  if (!attempt.go) KouryakuForceTest(run, attempt);
  bool helpAsked = false;
  if (!attempt.go) {
    const std::int32_t help = RequestKouryakuHelp(run, attempt);
    // Only a request actually made changes the world.
    if (help != kKouryakuHelpNone) KouryakuWorldChanged(run);
    if (help == kKouryakuHelpPlayer) return false;
    if (help == kKouryakuHelpComputer) {
      attempt.go = true;
      helpAsked = true;
    }
  }
  if (!attempt.go) {
    if (!IsValidRecord(t->GetSeiryoku()) || !KouryakuBreaksStalemate(run, attempt)) return true;
    attempt.go = true;
    attempt.fullForce = true;
  }
  const bool goOn = KouryakuAttack(run, attempt);
  KouryakuWorldChanged(run);
  return goOn && !helpAsked;
}

}  // namespace

bool HasKouryakuRiceReserve(const CGundan* corps, std::int32_t percent, std::int64_t standing) {
  return corps != nullptr && KouryakuRice(corps) >= std::int64_t{percent} * standing / 100;
}

bool HasKouryakuRiceReserve(const CGundan* corps) {
  return corps != nullptr &&
         HasKouryakuRiceReserve(corps, GetParam(ParamId::ALGO_H07_SHUTSUJIN_JOUBI_HYOUROU_RATE),
                                SumCorpsKeySoldiers(corps, false));
}

void ExecuteKouryaku(CGundan* corps, std::vector<CKyoten*>& targets,
                     const GameList<CKyoten*>& agreements, const AiClanAnalysis& analysis,
                     const NearbyObjectsMemo* nearby) {
  KouryakuRun run;
  run.corps = corps;
  run.clan = corps->GetSeiryoku();
  run.analysis = &analysis;
  run.agreements = &agreements;
  run.targets = &targets;
  BuildKouryakuSources(corps, targets, run.sources);
  SortKouryakuTargets({corps, &agreements, &run.sources}, targets);
  // The recorded targets: the first target of each province in the order.
  GameList<CKyoten*>& recorded = corps->OperationBases();
  recorded.clear();
  for (CKyoten* t : targets) {
    const bool seen = std::any_of(recorded.begin(), recorded.end(),
                                  [t](const CKyoten* r) { return r->GetKuni() == t->GetKuni(); });
    if (!seen) recorded.push_back(t);
  }
  // Nothing has changed since the scan: its lists of nearby objects still hold.
  for (CKyoten* t : targets) {
    if (IsBaseThreatenedByClan(t, run.clan, nearby)) run.engaged.push_back(t);
  }
  // The standing troops the rice must cover: what the bases of the corps' front area can
  // hold, not what its bases hold now (a base that has just sent its soldiers out still
  // has to be fed once they are back).
  run.standing = SumCorpsKeySoldiers(corps, false);
  run.restValue = KouryakuRestValue();
  run.fullSetting = ThinkSetting13() == 3;
  for (CKyoten* t : targets) {
    if (!KouryakuTryTarget(run, t)) return;
  }
}

void AiThinkKouryaku(CGundan* corps) {
  if (corps == nullptr) return;
  AiClanAnalysis* analysis = ThinkAnalysisFor(corps);
  if (analysis == nullptr) return;
  GameList<CKyoten*> agreements;
  std::vector<CKyoten*> targets;
  NearbyObjectsMemo nearby;
  if (!CollectSourcedKouryakuTargets(corps, targets, agreements, &nearby)) return;
  ExecuteKouryaku(corps, targets, agreements, *analysis, &nearby);
}
