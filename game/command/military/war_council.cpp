// The war council and corps-instruction assessments, needs and base lists.
#include "game/command/military/war_council.h"

#include "game/ai/analysis/clan_alert.h"
#include "game/ai/analysis/front_line.h"
#include "game/ai/analysis/reach_and_threat.h"
#include "game/ai/analysis/sortie_feasibility.h"
#include "game/ai/analysis/stock_estimates.h"
#include "game/army/butai.h"
#include "game/army/butai_cleanup.h"
#include "game/command/base_candidates.h"
#include "game/command/military/sortie_dispatch.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/rengou.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/world.h"

#include <algorithm>
#include <climits>
#include <map>

namespace {

// Ties a command to the first of its consecutive messages. The assessment code is the offset from
// there, so a command's messages must keep the order of the codes.
struct ShijiMessageBase {
  std::int32_t command;
  std::int32_t firstMessage;
};

constexpr ShijiMessageBase kShijiMessageBases[] = {
    {kCommandGungi, 16647},        {kCommandShijiAttack, 16687},  {kCommandShijiSupport, 16707},
    {kCommandShijiDefence, 16697}, {kCommandGundanAttack, 16344},
};
// The highest code the assessments return; AssessGungiTarget gives it. A new, higher code needs
// this bound raised, or GetShijiMessageId answers 0 for it.
constexpr std::int32_t kShijiLastCode = 8;

constexpr std::int32_t kMsgOtherClanBase = 17569;
constexpr std::int32_t kMsgCorpsOutsideControl = 17769;
constexpr std::int32_t kMsgOwnBaseInCoalition = 18591;
constexpr std::int32_t kMsgNotCoalitionMember = 17921;

constexpr std::int32_t kShijiRouteDays = 30;

std::int32_t ShijiPercent(std::int32_t value, ParamId percent) {
  return static_cast<std::int32_t>(std::int64_t{value} * GetParam(percent) / 100);
}

// A base answers itself, a unit its home base.
const CKyoten* ShijiObjectBase(const CMapObject* object) {
  if (object == nullptr) return nullptr;
  return object->IsKyoten() ? static_cast<const CKyoten*>(object) : object->GetHomeKyoten();
}

// The soldiers of the corps' units whose goal (or, without one, current destination) is
// the target.
std::int64_t ShijiSoldiersOnTheWay(const CShijiPlan& plan) {
  // Guards the loop below and also keeps a null target from matching a heading that resolves to no
  // object.
  if (plan.corps == nullptr || plan.target == nullptr) return 0;
  std::int64_t sum = 0;
  // Units are reached through the corps' member bases, so a unit listed under none of them is not
  // counted.
  for (const CKyoten* base : plan.corps->MemberBases()) {
    if (base == nullptr) continue;
    for (const CButai* unit : base->Units()) {
      if (unit == nullptr) continue;
      const CEntityRef& heading =
          !unit->UnitGoal().IsEmpty() ? unit->UnitGoal() : unit->Destination();
      // The reference is resolved to its object and compared by pointer, so only units heading for
      // this very object count, not those bound for another one nearby.
      if (heading.GetMapObjectOrNetwork() == plan.target) sum += unit->GetSoldiers();
    }
  }
  return sum;
}

// Visits every base of the clan: its corps in list order, each corps' member bases in order.
template <class Visit>
void ForEachClanBase(const CSeiryoku* clan, Visit visit) {
  // The clan is not checked here; callers must rule out null first.
  for (const CGundan* corps : clan->GetGundanList()) {
    if (corps == nullptr) continue;
    for (CKyoten* base : corps->MemberBases())
      if (base != nullptr) visit(base);
  }
}

// Null for no object or for one that is not a unit. The IsButai test is what makes the downcast
// valid.
CButai* ShijiUnitOf(CMapObject* object) {
  return object != nullptr && object->IsButai() ? static_cast<CButai*>(object) : nullptr;
}

void ShijiEnterHomeQuietly(CMapObject* object) {
  CButai* unit = ShijiUnitOf(object);
  // Inactive units are left alone, so a unit that has already left the field is not sent home a
  // second time.
  if (unit != nullptr && IsActiveMapObject(unit))
    ButaiEnterKyoten(unit, unit->GetHomeKyoten(), true, false);
}

}  // namespace

std::int32_t GetShijiMessageId(std::int32_t command, std::int32_t code) {
  // 0 stands for no message, both for a code out of range and for a command missing from the
  // table. Code 6 of kCommandGungi gives 16647 + 6 = 16653.
  if (code < 0 || code > kShijiLastCode) return 0;
  for (const ShijiMessageBase& row : kShijiMessageBases)
    if (row.command == command) return row.firstMessage + code;
  return 0;
}

std::int32_t CalcKouryakuNeed(const CMapObject* object) {
  if (object == nullptr) return 0;
  std::int32_t durability = -1;
  if (object->IsKyoten()) {
    // A base must be worn down as well as beaten, so its main building's durability is added to
    // the troop need. With durability 3,000, 10,000 soldiers and a percentage of 150, the need is
    // 3,000 + 15,000 = 18,000.
    if (const CShisetsuObj* building = static_cast<const CKyoten*>(object)->GetMainBuilding())
      durability = building->GetTaikyuu();
  }
  return durability + CalcKouryakuTroopNeed(object);
}

std::int32_t CalcKouryakuTroopNeed(const CMapObject* object) {
  return object != nullptr ? ShijiPercent(object->GetSoldiers(), ParamId::GUNGI_KOURYAKU_NEED_PARAM)
                           : 0;
}

std::int32_t CalcBoueiNeed(CKyoten* base) {
  if (base == nullptr) return 0;
  const std::int32_t alert = BaseAlert(base, nullptr, nullptr, nullptr);
  // Starts from the base's maximum soldiers, not its present ones, and adds a percentage of the
  // alert value. Losses in the garrison therefore do not lower the need.
  return CKyoten::CalcMaxSoldiers(base) + ShijiPercent(alert, ParamId::GUNGI_BOUEI_NEED_PARAM);
}

std::int32_t CalcShienNeed(const CMapObject* object) {
  const std::int32_t need =
      object != nullptr ? ShijiPercent(object->GetSoldiers(), ParamId::GUNGI_SHIEN_NEED_PARAM) : 0;
  // The parameter is a floor, so a target with few soldiers, or no target at all, still asks for
  // the minimum.
  return std::max(need, GetParam(ParamId::GUNGI_SHIEN_MIN_PARAM));
}

std::int32_t AssessShijiTarget(const CShijiPlan& plan) {
  // Soldiers already marching on the target count against the need, and meeting it exactly is
  // enough. Code 6 is left for a base that is still short; any other target gives 5 either way.
  if (ShijiSoldiersOnTheWay(plan) >= plan.need) return 5;
  return plan.target != nullptr && plan.target->IsKyoten() ? 6 : 5;
}

std::int32_t AssessGungiTarget(const CShijiPlan& plan) {
  const CMapObject* target = plan.target;
  // These tests apply only while the soldiers on the way fall short of the need. Once they cover
  // it, the kind of target no longer matters and the checks on relief forces decide.
  if (ShijiSoldiersOnTheWay(plan) < plan.need) {
    if (target != nullptr && target->IsKyoten()) return 6;
    // A tribe counts as usable while it is one of a tribe's units.
    if (target == nullptr || !target->IsKokujin() || target->HasKokujinFlag()) return 7;
  }
  // Compares counts only: with three relief bases and two committed objects the answer is 4,
  // however many soldiers those two have.
  if (plan.committed.size() < plan.reliefBases.size()) return 4;
  // CalcAvailableTroops uses up the list it is given, so it gets a copy and the plan keeps its
  // relief bases. For a unit as target, the reckoning is made for its home base.
  const std::int64_t available =
      CalcAvailableTroops(ShijiObjectBase(target), GameList<CKyoten*>(plan.reliefBases));
  const std::int64_t committed = SumObjectSoldiers(plan.committed);
  // The comparison is strict: a total equal to the parameter still gives 5. Both amounts are
  // 64-bit, so adding them cannot overflow.
  return GetParam(ParamId::GUNGI_GEKISEN_PARAM) < available + committed ? 8 : 5;
}

std::int32_t AssessGungiForces(const CShijiPlan& plan) {
  if (plan.corps == nullptr) return 0;
  std::int64_t soldiers = 0;
  for (const CKyoten* base : plan.sortieBases)
    if (base != nullptr) soldiers += base->GetSoldiers();
  const auto n = static_cast<std::int64_t>(plan.sortieBases.size());
  // The order of the tests ranks the answers: supplies first, then garrison size, then how much of
  // the corps marches. With three bases, 12,000 soldiers and a parameter of 5,000, supplies of
  // 10,000 give 3; supplies of 20,000 give 2, since 12,000 is below 15,000.
  if (soldiers > plan.corps->GetSupplies()) return 3;
  if (soldiers < GetParam(ParamId::GUNGI_KYOTEN_HEISUU_PARAM) * n) return 2;
  // 1 means that the sortie takes every member base and leaves none behind; 0 means that some
  // stay.
  return n >= static_cast<std::int64_t>(plan.corps->MemberBases().size()) ? 1 : 0;
}

std::int32_t ListReinforcementSources(GameList<CKyoten*>& out, const CKyoten* base) {
  // Emptied before any test, so a caller never sees old entries after a return of 0.
  out.clear();
  const CSeiryoku* clan = base != nullptr ? base->GetSeiryoku() : nullptr;
  // The visitor below uses the base without a check of its own and relies on this return for a
  // null base, whose clan is null too.
  if (!IsValidRecord(clan)) return 0;
  ForEachClanBase(clan, [&](CKyoten* source) {
    if (source == base) return;
    if (!CanSendReinforcement(base, base->GetGundan(), source, 0, nullptr, nullptr, nullptr,
                              nullptr, nullptr))
      return;
    // Being able to send is not enough: only sources on the front line are listed.
    if (IsFrontLineCached(source, 0)) out.push_back(source);
  });
  return static_cast<std::int32_t>(out.size());
}

std::int32_t ListCommandableKyoten(const CSeiryoku* clan, GameList<CKyoten*>* out,
                                   std::string* reason) {
  // Unlike ListReinforcementSources, this adds to the list without emptying it, and the count
  // covers only the bases found by this call.
  if (!IsValidRecord(clan)) return 0;
  std::int32_t count = 0;
  ForEachClanBase(clan, [&](CKyoten* base) {
    if (!IsActiveMapObject(base)) return;
    // A base is reached through the clan's corps, yet its own clan is compared as well, so a base
    // that reports a different clan is refused.
    if (base->GetSeiryoku() != clan) {
      RefuseCandidate(kMsgOtherClanBase, reason);
      return;
    }
    const CGundan* corps = base->GetGundan();
    if (corps != nullptr && corps->IsActive()) {
      // Counted whether or not a list is given, so a caller can pass null to learn only the
      // number.
      ++count;
      if (out != nullptr) out->push_back(base);
    } else {
      RefuseCandidate(kMsgCorpsOutsideControl, reason);
    }
  });
  return count;
}

bool CanRengouTarget(const CSeiryoku* clan, const CRengou* coalition, const CMapObject* object,
                     std::string* reason) {
  if (object == nullptr) return false;
  const CGundan* corps = object->GetGundan();
  const CSeiryoku* owner = object->GetSeiryoku();
  // The coalition decides which side of the rule applies. Without one, only the clan's own bases
  // under an active corps qualify; with one, only objects of its member clans do, and the clan's
  // own are refused.
  if (owner == clan) {
    if (coalition == nullptr && corps != nullptr && corps->IsActive()) return true;
    return RefuseCandidate(coalition == nullptr ? kMsgCorpsOutsideControl : kMsgOwnBaseInCoalition,
                           reason);
  }
  if (coalition == nullptr) return RefuseCandidate(kMsgOtherClanBase, reason);
  if (owner != nullptr && coalition->HasMember(owner)) return true;
  return RefuseCandidate(kMsgNotCoalitionMember, reason);
}

std::int32_t ListRengouKyoten(const CSeiryoku* clan, GameList<CKyoten*>* out, std::string* reason) {
  if (!IsValidRecord(clan)) return 0;
  const CRengou* coalition = clan->GetRengou();
  // Only the leader may direct the coalition, so an ordinary member gets an empty result.
  if (coalition == nullptr || coalition->GetLeader() != clan) return 0;
  std::int32_t count = 0;
  for (const CSeiryoku* member : coalition->Members()) {
    // The leader's own bases are skipped here, since CanRengouTarget would refuse each of them and
    // overwrite nothing useful for the player.
    if (member == nullptr || member == clan) continue;
    ForEachClanBase(member, [&](CKyoten* base) {
      if (!IsActiveMapObject(base) || !CanRengouTarget(clan, coalition, base, reason)) return;
      ++count;
      if (out != nullptr) out->push_back(base);
    });
  }
  return count;
}

std::int32_t ListSortieKyoten(const CGundan* corps, GameList<CKyoten*>* out) {
  if (!IsValidRecord(corps)) return 0;
  std::int32_t count = 0;
  for (CKyoten* base : corps->MemberBases()) {
    if (base == nullptr) continue;
    // The troop class depends on whether this base is on the front line, so it is worked out for
    // each base.
    if (!CanSortie(base, nullptr, GetSortieTroopClass(base), -1)) continue;
    // A base under alert is left out even when it could send troops, which keeps its soldiers at
    // home.
    if (IsBaseUnderAlert(base, nullptr, nullptr)) continue;
    ++count;
    if (out != nullptr) out->push_back(base);
  }
  return count;
}

void SortKyotenByRoute(GameList<CKyoten*>& bases, CMapObject* target, bool routeA, bool routeB,
                       bool blockEnds) {
  CEntityRef to;
  if (target != nullptr) to.SetMapObject(target);
  // Each distance is worked out once before sorting, so the comparison stays cheap and gives the
  // same answer throughout the sort, as a sort requires.
  std::map<const CKyoten*, std::int32_t> days;
  for (CKyoten* base : bases) {
    CEntityRef from;
    if (base != nullptr) from.SetKyoten(base);
    GameList<CEntityRef> blocked;
    if (blockEnds) {
      blocked.push_back(to);
      blocked.push_back(from);
    }
    const std::int32_t r = CalcRouteDistance(to, from, kShijiRouteDays, nullptr, routeA, routeB,
                                             blockEnds ? &blocked : nullptr, false);
    // CalcRouteDistance reports no route as -1, which would sort first; INT_MAX puts such bases
    // last.
    days[base] = r == -1 ? INT_MAX : r;
  }
  // Fewer days come first, then more soldiers, then the lower index, so equal bases keep a fixed
  // order. With A at 3 days and 5,000 soldiers, B at 3 days and 8,000, and C without a route, the
  // result is B, A, C.
  bases.sort([&days](const CKyoten* a, const CKyoten* b) {
    const std::int32_t ra = days[a];
    const std::int32_t rb = days[b];
    if (ra != rb) return ra < rb;
    const std::int32_t sa = a != nullptr ? a->GetSoldiers() : 0;
    const std::int32_t sb = b != nullptr ? b->GetSoldiers() : 0;
    if (sa != sb) return sa > sb;
    return (a != nullptr ? a->GetIndex() : -1) < (b != nullptr ? b->GetIndex() : -1);
  });
}

CMapObject* FindUnitOfKyoten(const GameList<CMapObject*>& list, const CKyoten* base) {
  for (CMapObject* object : list) {
    // Returns the first active match. A base in the list matches itself, so a caller that needs a
    // unit must still check the kind, as MakeSortiePlanFromUnit does through ShijiUnitOf.
    if (IsActiveMapObject(object) && ShijiObjectBase(object) == base) return object;
  }
  return nullptr;
}

bool HasUnitOfKyoten(const GameList<CMapObject*>& list, const CKyoten* base) {
  return FindUnitOfKyoten(list, base) != nullptr;
}

std::int32_t SumObjectSoldiers(const GameList<CMapObject*>& list) {
  std::int64_t sum = 0;
  for (const CMapObject* object : list)
    if (object != nullptr) sum += object->GetSoldiers();
  return static_cast<std::int32_t>(sum);
}

void RecallUnitOfKyoten(GameList<CMapObject*>& list, const CKyoten* base) {
  CMapObject* object = FindUnitOfKyoten(list, base);
  if (object == nullptr) return;
  ShijiEnterHomeQuietly(object);
  // The object came from this same list, so the search finds it. It compares pointers only and
  // does not read the unit after it has gone home.
  list.erase(std::find(list.begin(), list.end(), object));
}

void RecallAllUnits(GameList<CMapObject*>& list) {
  // A plan closed after its world has gone (the program ends with a plan open: the world goes
  // before the screens) has nothing to put back: its units went with the world.
  if (GetWorld() != nullptr) {
    // ClearHudMarkers handles only active objects, so it must run before the units enter their
    // bases.
    ClearHudMarkers(list);
    for (CMapObject* object : list) ShijiEnterHomeQuietly(object);
  }
  // Runs even without a world, so no pointers to vanished units stay behind.
  list.clear();
}

void MakeSortiePlanFromUnit(CSortiePlan& plan, const GameList<CMapObject*>& list, CKyoten* base) {
  const CButai* unit = ShijiUnitOf(FindUnitOfKyoten(list, base));
  // Without an active unit from this base the plan is left untouched. The unit itself is only read
  // here; calling it back is a separate step.
  if (unit == nullptr) return;
  plan.officers.assign(unit->Officers().begin(), unit->Officers().end());
  plan.base = base;
  plan.soldiers = unit->GetSoldiers();
  // A unit keeps only whether it carries horses and guns; the amounts are what that many
  // soldiers carry, as a unit entering its base gives back.
  plan.horses = unit->HasFlags(CButai::kFlagCavalry)
                    ? ShijiPercent(plan.soldiers, ParamId::BUTAI_CARRY_GUNBA_PARAM)
                    : 0;
  plan.guns = unit->HasFlags(CButai::kFlagGuns)
                  ? ShijiPercent(plan.soldiers, ParamId::BUTAI_CARRY_TEPPOU_PARAM)
                  : 0;
  // A unit sent without a goal (support and defence) marches on its destination.
  plan.goal = !unit->UnitGoal().IsEmpty() ? unit->UnitGoal() : unit->RequestedDestination();
  std::size_t i = 0;
  for (const CEntityRef& waypoint : unit->Waypoints()) {
    // The plan has room for eight references, so further ones are dropped instead of being written
    // past the end of the array.
    if (i == CSortiePlan::kWaypoints) break;
    plan.waypoints[i++] = waypoint;
  }
}
