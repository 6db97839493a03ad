// The repair planner: a corps repairs its damaged bases through the repair command's
// execution (IssueRepairOrder, which the strategy layer also calls ExecShuufuku), the
// bases the enemy endangers first, each with the one officer who repairs fastest. A corps
// short of spare gold repairs only its front line.
#include "game/ai/plan/repair_planner.h"

#include "game/ai/analysis/front_line.h"
#include "game/ai/analysis/stock_estimates.h"
#include "game/ai/corps/planner_gates.h"
#include "game/ai/plan/province_contest.h"
#include "game/army/butai.h"
#include "game/command/domestic/district_candidates.h"
#include "game/command/domestic/work_rates.h"
#include "game/command/strategy/shuufuku_command.h"
#include "game/core/param_table.h"
#include "game/world/bases/building_work.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/officers/bushou.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <set>
#include <vector>

namespace {

// The policy whose corps work a base only now and then.
constexpr std::int32_t kShuufukuCasualPolicy = 2;
constexpr std::int32_t kShuufukuFrontLineKind = 1;

// Collection, sorting and execution all ask through here, so they agree on which bases count as
// front line.
bool ShuufukuFrontLine(const CKyoten* base) {
  return IsFrontLineCached(base, kShuufukuFrontLineKind);
}

bool ShuufukuHasSpareGold(const CGundan* corps) {
  return CanCorpsAfford(corps, GetParam(ParamId::ALGO_H07_YOYUU_KIN));
}

bool ShuufukuHasWorkers(const CGundan* corps) {
  return corps->GetFreeWorkers() >= GetParam(ParamId::H07NUMWOKER_CMDNAISEISHUUFUKU);
}

// A missing or invalid clan, or the same clan on both sides, counts as not hostile.
bool ShuufukuHostile(const CSeiryoku* a, const CSeiryoku* b) {
  return IsValidRecord(a) && IsValidRecord(b) && a != b &&
         CheckSeiryokuHostility(a, b, false, nullptr);
}

// An active army unit in the province is hostile to the object's clan.
bool HasHostileButaiInKuni(const CKuni* province, const CMapObject* object) {
  // An inactive object makes the answer false for every province. ExecAiShuufuku passes the lord's
  // place, so without an active one this key no longer separates the bases.
  if (!IsValidRecord(province) || !IsActiveMapObject(object)) return false;
  const CWorld* world = GetWorld();
  if (world == nullptr) return false;
  for (const CButai* unit : world->GetButaiList()) {
    if (!IsActiveMapObject(unit) || unit->GetKuni() != province) continue;
    if (ShuufukuHostile(unit->GetSeiryoku(), object->GetSeiryoku())) return true;
  }
  return false;
}

std::int32_t ShuufukuMissing(const CKyoten* base) {
  return CalcMaxTaikyuu(base) - GetMainBuildingTaikyuu(base);
}

std::int32_t ShuufukuProvinceId(const CKyoten* base) {
  const CKuni* province = base->GetKuni();
  return IsValidRecord(province) ? province->GetIndex() : -1;
}

// The points the officer would repair alone, since each order sends a single officer.
std::int32_t ShuufukuAmount(const CBushou* officer) {
  OfficerList party;
  party.push_back(const_cast<CBushou*>(officer));
  return CalcShuufukuPoints(party);
}

// True means the base is left out this time. Corps of the player's clan and those without a policy
// leave none out; for the others the draw is keyed by the base id.
bool ShuufukuCasualSkip(const CGundan* corps, const CKyoten* base) {
  if (corps->IsPlayerClan()) return false;
  const CGundanHoushin* policy = corps->GetPolicy();
  if (policy == nullptr || policy->GetDomesticStyle() != kShuufukuCasualPolicy) return false;
  return RandomKeyed(100, 1, base->GetIndex(), 0, 0, 0) >=
         GetParam(ParamId::ALGO_H07_TEKITOU_KAKURITSU);
}

bool ShuufukuIn(const std::set<std::int32_t>& set, std::int32_t id) { return set.count(id) != 0; }

}  // namespace

// Puts danger before damage: the amount missing counts only when alert, hostile units, front line,
// player provinces and border are all equal. The order must be filled before sorting, as a base
// absent from its maps reads as not threatened.
bool ShuufukuKyotenLess(const CKyoten* x, const CKyoten* y, const ShuufukuOrder& order) {
  const auto flag = [](const std::map<const CKyoten*, bool>& m, const CKyoten* b) {
    const auto it = m.find(b);
    return it != m.end() && it->second;
  };
  if (flag(order.threatened, x) != flag(order.threatened, y)) return flag(order.threatened, x);
  const std::int32_t px = ShuufukuProvinceId(x);
  const std::int32_t py = ShuufukuProvinceId(y);
  // Past this line either both bases have a valid province or neither has, so the province keys
  // below can be skipped for the pair as a whole.
  if ((px >= 0) != (py >= 0)) return px >= 0;
  const bool bothProvinces = px >= 0 && py >= 0;
  if (bothProvinces && flag(order.hostileUnit, x) != flag(order.hostileUnit, y))
    return flag(order.hostileUnit, x);
  const bool fx = ShuufukuFrontLine(x);
  const bool fy = ShuufukuFrontLine(y);
  if (fx != fy) return fx;
  // A computer clan puts bases in the player's own provinces first, then those in provinces near
  // them. For the player's clan these two keys are left out.
  if (order.computerClan && bothProvinces) {
    const bool ix = ShuufukuIn(order.player.own, px);
    const bool iy = ShuufukuIn(order.player.own, py);
    if (ix != iy) return ix;
    const bool nx = ShuufukuIn(order.player.near, px);
    const bool ny = ShuufukuIn(order.player.near, py);
    if (nx != ny) return nx;
  }
  const bool bx = IsKyotenProvinceBorder(x);
  const bool by = IsKyotenProvinceBorder(y);
  if (bx != by) return bx;
  // The absolute loss counts, not the share: a base at 1400 of 2000 lacks 600 and goes before one
  // at 100 of 500, which lacks 400.
  const std::int32_t mx = ShuufukuMissing(x);
  const std::int32_t my = ShuufukuMissing(y);
  if (mx != my) return mx > my;
  return x->GetIndex() < y->GetIndex();
}

// More repair points first, then the higher trait bonus, then the lower id, so that the front of
// the sorted list is the officer to send.
bool ShuufukuBushouLess(const CBushou* x, const CBushou* y) {
  const std::int32_t ax = ShuufukuAmount(x);
  const std::int32_t ay = ShuufukuAmount(y);
  if (ax != ay) return ax > ay;
  const std::int32_t tx = SumOfficerTraitBonus(x);
  const std::int32_t ty = SumOfficerTraitBonus(y);
  if (tx != ty) return tx > ty;
  return x->GetIndex() < y->GetIndex();
}

bool CollectShuufukuCandidates(CGundan* corps, GameList<CKyoten*>& list, std::int32_t a,
                               std::int32_t b) {
  list.clear();
  if (corps == nullptr || corps->GetSeiryoku() == nullptr) return false;
  if (!IsClanTurnByOption(corps) || !IsClanTurnByGrade(corps)) return false;
  if (!CanCorpsAfford(corps, GetParam(ParamId::SHUUFUKU_COMMAND_COST))) return false;
  if (!ShuufukuHasWorkers(corps)) return false;
  // Read once, as no order is issued while collecting. Without spare gold, bases off the front
  // line are dropped before the other tests.
  const bool spare = ShuufukuHasSpareGold(corps);
  for (CKyoten* base : corps->MemberBases()) {
    if (base == nullptr) continue;
    if (!spare && !ShuufukuFrontLine(base)) continue;
    if (!CanShuufukuKyoten(base, nullptr, a != 0, b != 0)) continue;
    if (ShuufukuCasualSkip(corps, base)) continue;
    if (HasIdleOfficerAtBase(base, 0)) list.push_back(base);
  }
  return !list.empty();
}

void ExecAiShuufuku(CGundan* corps, GameList<CKyoten*>& list) {
  if (corps == nullptr || corps->GetSeiryoku() == nullptr) return;
  ShuufukuOrder order;
  order.computerClan = !corps->IsPlayerClan();
  order.player = ListPlayerProvinces();
  // The alert and the unit walk are the costly answers: once per base for the whole sort.
  const CMapObject* lordAt = corps->GetSeiryoku()->GetDaimyouLocation();
  // Every base to be sorted gets an entry in both maps. The comparison asks for them many times,
  // and fixed answers also keep the order consistent during the sort.
  for (const CKyoten* base : list) {
    order.threatened[base] = IsBaseUnderAlert(base, nullptr, nullptr);
    order.hostileUnit[base] = HasHostileButaiInKuni(base->GetKuni(), lordAt);
  }
  std::vector<CKyoten*> sorted(list.begin(), list.end());
  std::stable_sort(sorted.begin(), sorted.end(), [&](const CKyoten* x, const CKyoten* y) {
    return ShuufukuKyotenLess(x, y, order);
  });
  const std::int32_t keep = GetParam(ParamId::NAISEI_H07_KAISHUU_COMMAND_COST);
  for (CKyoten* base : sorted) {
    // Asked again for each base, because orders issued earlier in the loop may have changed the
    // gold. It skips the base instead of ending the loop: a threatened base off the front line can
    // stand ahead of front line bases that are still to be repaired.
    if (!ShuufukuHasSpareGold(corps) && !ShuufukuFrontLine(base)) continue;
    GameList<CBushou*> officers;
    CollectObjectsAt(base, &officers, 0);
    if (officers.empty()) continue;
    std::vector<CBushou*> ranked(officers.begin(), officers.end());
    std::stable_sort(ranked.begin(), ranked.end(), ShuufukuBushouLess);
    ShuufukuRequest request;
    request.base = base;
    request.officers.push_back(ranked.front());
    request.term = 0;
    IssueRepairOrder(request, false);
    // Checked after the order, so the first repair goes out on the strength of the collection's
    // gates alone. When gold or free workers no longer suffice, the remaining bases are dropped,
    // front line or not.
    if (!CanCorpsAfford(corps, keep) || !ShuufukuHasWorkers(corps)) return;
  }
}

void AiPlanShuufuku(CGundan* corps, std::int32_t a, std::int32_t b) {
  if (corps == nullptr) return;
  GameList<CKyoten*> list;
  if (CollectShuufukuCandidates(corps, list, a, b)) ExecAiShuufuku(corps, list);
}
