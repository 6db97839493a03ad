// Think module 4: front-line interception. For every threatened base of the clan (and every
// ward base the clan agreed to help defend) it finds the approach points through which the
// enemy comes, decides which still need troops, and covers them: first with a unit sortied
// from the base itself, else with a unit held at or near the base, else with a post taken
// from a less urgent point. Placed units carry the front-post code (7).
#include "game/ai/analysis/clan_alert.h"
#include "game/ai/analysis/force_estimates.h"
#include "game/ai/analysis/stock_estimates.h"
#include "game/ai/corps/corps_lists.h"
#include "game/ai/corps/unit_goals.h"
#include "game/ai/think/think_modules.h"
#include "game/ai/think/think_shared.h"
#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_route_queries.h"
#include "game/world/world.h"
#include "game/world/world_cursors.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

// One approach point of a threatened base and what the run knows of it.
struct ZensenPoint {
  CMapGraphElement* element = nullptr;
  // A state 0 point is finished after one placement. A state 1 point keeps receiving units until
  // its demand is used up.
  std::int32_t state = 0;  // 0: no post there; 1: a post fights there and more is needed
  // Soldiers still wanted. Each placement subtracts the size of its unit, so zero or below means
  // satisfied, and a post drawn away adds its soldiers back.
  std::int32_t demand = 0;
  // Hostile soldiers on the point, counted for state 0 points when the base is served.
  std::int32_t enemy = 0;
  bool enemyNear = false;
  // Set when threats stand on the link to this point; the covering unit must then reach a set
  // percentage of the enemy count.
  bool onApproach = false;
};

struct ZensenBase {
  CKyoten* base = nullptr;
  std::vector<ZensenPoint> candidates;
  // Every interception link of the base, including those left out of the candidates, because
  // ZensenUsableUnits tests unit positions against the full list.
  std::vector<CMapGraphElement*> approach;
};

// The bases of the run: the ward bases of the clan, then every base of the clan.
GameList<CKyoten*> ZensenBaseSet(const CSeiryoku* clan) {
  GameList<CKyoten*> bases;
  ListEngunKyoten(clan, bases);
  // The walk hands out const bases, but later steps clear flags and raise units on them, so the
  // const is cast away.
  ForEachSeiryokuKyoten(clan, [&bases](const CKyoten* base, CMapObject*) {
    bases.push_back(const_cast<CKyoten*>(base));
  });
  return bases;
}

// Runs before the collection, because ZensenQualifies turns marked bases away. A marked base at
// alert 2 loses its mark here and can be served in this same run; at alert 3 or more it keeps the
// mark and is passed over.
void ZensenGeigekiClearMarks(const CGundan* corps, const AiClanAnalysis& analysis) {
  for (CKyoten* base : ZensenBaseSet(corps->GetSeiryoku())) {
    if (base->TestFlag(kBaseBitReliefMark) &&
        BaseAlertForCorps(corps, base, analysis.alertBases) < 3)
      base->SetFlag(kBaseBitReliefMark, 0);
  }
}

// Objects without a valid owner do not count. The answer only orders open points against each
// other and never excludes one.
bool ZensenHasHostileNear(CMapGraphElement* point, const CSeiryoku* clan) {
  std::vector<CMapObject*> near;
  CollectObjectsNear(near, point, 1, true, 0, false);
  return std::any_of(near.begin(), near.end(), [clan](const CMapObject* object) {
    const CSeiryoku* owner = object != nullptr ? object->GetSeiryoku() : nullptr;
    return IsValidRecord(owner) && CheckSeiryokuHostility(clan, owner, false, nullptr);
  });
}

// A calculation that fails counts as 0, so callers cannot tell it from a point that needs nobody.
std::int32_t ZensenDemandAt(const CGundan* corps, CMapGraphElement* point, const CKyoten* base,
                            const AiClanAnalysis& analysis) {
  std::int32_t soldiers = 0;
  return CalcInterceptionDemand(corps, point, base, corps->GetSeiryoku(), &analysis, &soldiers)
             ? soldiers
             : 0;
}

// A besieged base is out unless its sortie-anyway flag is set, and either exclusion flag or the
// relief mark rules a base out. Alert 0 and anything above 4 are dropped as well.
bool ZensenQualifies(const CGundan* corps, CKyoten* base, const AiClanAnalysis& analysis) {
  if (base->TestFlag(kBaseBitBesieged) && !base->TestFlag(kBaseBitSortieAnyway)) return false;
  if (base->TestFlag(kBaseBitExcludedA) || base->TestFlag(kBaseBitExcludedB)) return false;
  if (base->TestFlag(kBaseBitReliefMark)) return false;
  const std::int32_t level = BaseAlertForCorps(corps, base, analysis.alertBases);
  return level >= 1 && level <= 4;
}

// Only gathers: no unit moves until every base has been looked at, so all bases are judged on the
// same picture of the posts. A base without candidates is not recorded, and false spares the
// caller the assignment.
bool ZensenGeigekiCollect(const CGundan* corps, const AiClanAnalysis& analysis,
                          std::vector<ZensenBase>& recorded) {
  const CSeiryoku* clan = corps->GetSeiryoku();
  // Posts of the own clan plus those of clans with which GetEngunKyoten finds a base, so that a
  // point an ally already covers is not covered twice.
  std::vector<CButai*> front;
  ListClanUnitsWithOperation(clan, kOpFrontPost, front);
  for (const CSeiryoku* other : GetWorld()->GetSeiryokuList()) {
    if (other != clan && GetEngunKyoten(clan, other) != nullptr)
      ListClanUnitsWithOperation(other, kOpFrontPost, front);
  }
  for (CKyoten* base : ZensenBaseSet(clan)) {
    if (!ZensenQualifies(corps, base, analysis)) continue;
    ZensenBase entry;
    entry.base = base;
    CollectInterceptionLinks(corps, base, entry.approach, analysis.threatUnitsByBase);
    GameList<CButai*> threats;
    ThreatUnitsAt(corps, base, analysis.threatUnitsByBase, threats);
    // The distinct owners of the threatening units. The doorstep test below must not reject a
    // point merely because it borders one of these clans.
    std::vector<const CSeiryoku*> threatClans;
    for (const CButai* unit : threats) {
      const CSeiryoku* owner = unit != nullptr ? unit->GetSeiryoku() : nullptr;
      if (IsValidRecord(owner) &&
          std::find(threatClans.begin(), threatClans.end(), owner) == threatClans.end())
        threatClans.push_back(owner);
    }
    for (CMapGraphElement* point : entry.approach) {
      if (point->HasKyoten()) continue;
      // No post on the doorstep of a hostile clan that is not the one attacking.
      bool doorstep = false;
      // Neighbour slots may be empty, hence the null checks. If clan X attacks, a neighbouring
      // base of X leaves the point usable, while a base of another hostile clan Y removes it.
      for (std::int32_t i = 0; i < point->GetNeighbourSlots(); ++i) {
        const CMapGraphElement* next = point->GetNeighbour(i);
        const CKyoten* other = next != nullptr ? next->GetKyoten() : nullptr;
        const CSeiryoku* owner = other != nullptr ? other->GetSeiryoku() : nullptr;
        if (IsValidRecord(owner) && CheckSeiryokuHostility(clan, owner, false, nullptr) &&
            std::find(threatClans.begin(), threatClans.end(), owner) == threatClans.end())
          doorstep = true;
      }
      if (doorstep) continue;
      ZensenPoint candidate;
      candidate.element = point;
      // Matches by the goal of the unit, not by where it stands, so a post still on its way
      // already counts.
      const auto post = std::find_if(front.begin(), front.end(),
                                     [point](const CButai* u) { return GoalElement(u) == point; });
      if (post != front.end()) {
        // Covered already, unless the post is fighting and more is needed.
        if (HostileSoldiersOn(point, clan) == 0) continue;
        std::int32_t need = 0;
        // Only success matters here; the amount is not stored in the candidate.
        if (!CalcInterceptionDemand(corps, point, base, clan, &analysis, &need)) continue;
        candidate.state = 1;
      }
      entry.candidates.push_back(candidate);
    }
    if (!entry.candidates.empty()) recorded.push_back(std::move(entry));
  }
  return !recorded.empty();
}

// Open points come before fighting ones. With fighting demands of 800 and 300 and one open point,
// the order is open, 800, 300. The node index settles what is left, so the result does not depend
// on the collection order.
bool ZensenPointLess(const ZensenPoint& a, const ZensenPoint& b) {
  if (a.state != b.state) return a.state == 0;
  if (a.state == 0) {
    if (a.onApproach != b.onApproach) return a.onApproach;
    // Only the presence of an enemy counts, so points with 200 and 5000 hostile soldiers tie here
    // and go on to the next test.
    if ((a.enemy > 0) != (b.enemy > 0)) return a.enemy > 0;
    if (a.enemyNear != b.enemyNear) return a.enemyNear;
  } else if (a.demand != b.demand) {
    return a.demand > b.demand;
  }
  return a.element->GetNodeIndex() < b.element->GetNodeIndex();
}

// What a sortie attempt came to.
enum class ZensenSortie { NotMade, Made, Served };

// The sortie from the base itself (step 1); a failed dispatch serves the point for this run.
ZensenSortie ZensenGeigekiSortie(CGundan* corps, CKyoten* base, ZensenPoint& point) {
  // Only the corps holding the base may raise a unit there; for any other base in the run the
  // caller falls through to units already in the field.
  if (base->GetGundan() != corps) return ZensenSortie::NotMade;
  if (GetRiceStock(corps) < GetParam(ParamId::ALGO_H07_SHUTSUJIN_HEIRYOKU_MIN))
    return ZensenSortie::NotMade;
  if (!CanCreateButai(corps) || !HasFewBesiegers(base)) return ZensenSortie::NotMade;
  const std::int32_t strength = CalcKyotenSortieTroops(base, base, 3);
  // With the parameter at 80, an enemy of 3000 on the approach requires 2400 soldiers. The product
  // is taken in 64 bits so that a large count cannot overflow before the division. Off the
  // approach a single soldier is enough.
  const std::int64_t required =
      point.onApproach ? std::int64_t{point.enemy} *
                             GetParam(ParamId::ALGO_H07_ZENSENGEIGEKI_POWER_MIN_PER) / 100
                       : 1;
  if (strength < required) return ZensenSortie::NotMade;
  const GameList<CBushou*> generals = GeneralsAt(base);
  // One general normally stays behind. At an IsShijou base under an AI level of 2 or less even the
  // last one may leave.
  const std::int32_t keep = base->IsShijou() && GetAiLevel(corps, false) <= 2 ? 0 : 1;
  const auto count = static_cast<std::int32_t>(generals.size());
  if (count <= keep) return ZensenSortie::NotMade;
  CEntityRef target;
  target.SetMapNetworkElement(point.element);
  // One general fewer than are present, between 1 and 3: a lone general goes himself, three
  // present send two, six send three.
  const std::vector<CBushou*> officers =
      ChooseThinkOfficers(base, generals, std::clamp(count - 1, 1, 3));
  CButai* unit = RaiseThinkUnit(corps, base, officers, strength, target);
  if (unit == nullptr) return ZensenSortie::Served;
  unit->SetGoal(target);
  ChangeAiState(unit, kAiState8, 0);
  SetOperation(unit, kOpFrontPost);
  point.demand -= strength;
  // An open point is done after one unit. A fighting point with demand 5000 and a sortie of 3000
  // keeps 2000 and returns Made, so the caller tries again; a second 3000 brings it to -1000 and
  // ends it.
  return point.demand < 1 || point.state == 0 ? ZensenSortie::Served : ZensenSortie::Made;
}

// Moves the unit to the point (step 7); true when the point needs nothing more.
bool ZensenGeigekiRedirect(const CGundan* corps, CButai* unit, ZensenPoint& point,
                           std::vector<ZensenPoint>& points, CKyoten* base,
                           const AiClanAnalysis& analysis) {
  // A post that is drawn away gives its soldiers back to the demand of the point it leaves. This
  // has to be read before SendThinkUnit hands the unit its new goal. Points already passed in the
  // serving order are not visited again.
  if (GetOperation(unit) == kOpFrontPost) {
    CMapGraphElement* old = GoalElement(unit);
    for (ZensenPoint& other : points) {
      if (other.element == old) other.demand += unit->GetSoldiers();
    }
  }
  // Worked out before the unit is sent, because afterwards a unit that was merely held would carry
  // the front-post code too. The detour through the base applies to a former post at alert 3 or
  // more when nothing of the own clan stands on the point.
  const bool passBase =
      BaseAlertForCorps(corps, base, analysis.alertBases) > 2 &&
      GetOperation(unit) == kOpFrontPost && [&] {
        std::vector<CMapObject*> standing;
        CollectObjectsNear(standing, point.element, 0, true, 0, false);
        return std::none_of(standing.begin(), standing.end(), [corps](const CMapObject* o) {
          return o->GetSeiryoku() == corps->GetSeiryoku();
        });
      }();
  CEntityRef goal;
  goal.SetMapNetworkElement(point.element);
  SendThinkUnit(unit, goal, kOpFrontPost, kAiState8, kAiState4 | kAiState1 | kAiState2);
  if (passBase) {
    CEntityRef via;
    via.SetKyoten(base);
    unit->AddRequestedWaypoint(via);
  }
  point.demand -= unit->GetSoldiers();
  return point.state == 0 || point.demand <= 0;
}

// The units of the corps that may move to the point (step 2).
std::vector<CButai*> ZensenUsableUnits(const CGundan* corps, const ZensenBase& entry,
                                       const ZensenPoint& point, std::int32_t level) {
  GameList<CButai*> listed;
  ListCorpsUnits(corps, listed);
  const CMapGraphElement* vertex = KyotenVertex(entry.base);
  std::vector<CButai*> out;
  for (CButai* unit : listed) {
    const std::uint8_t op = GetOperation(unit);
    if (IsThinkUnitHeld(unit) || (op != kOpHold && op != kOpFrontPost)) continue;
    // From alert 3 on, only units standing exactly on the base's own vertex may be taken; below
    // that, units along the approach are eligible too.
    const bool placed = level >= 3 ? unit->GetCurrentElement() == vertex
                                   : IsOnBaseOrApproach(unit, entry.base, entry.approach);
    if (!placed) continue;
    // The same percentage as for a sortie: at 50 percent against 1000 enemies, a unit of 499 is
    // passed over and one of 500 is kept.
    if (point.onApproach && std::int64_t{unit->GetSoldiers()} <
                                std::int64_t{point.enemy} *
                                    GetParam(ParamId::ALGO_H07_ZENSENGEIGEKI_POWER_MIN_PER) / 100)
      continue;
    out.push_back(unit);
  }
  return out;
}

void ZensenServeBase(CGundan* corps, ZensenBase& entry, const AiClanAnalysis& analysis) {
  const CSeiryoku* clan = corps->GetSeiryoku();
  std::vector<ZensenPoint>& points = entry.candidates;
  std::int32_t open = 0;
  std::int32_t fighting = 0;
  for (ZensenPoint& point : points) {
    if (point.state == 0) {
      point.enemy = HostileSoldiersOn(point.element, clan);
      point.onApproach = AreThreatsOnLink(corps, entry.base, point.element, &analysis);
      ++open;
    } else {
      ++fighting;
    }
  }
  // A second pass, since it needs the totals of the first. The search for nearby enemies only
  // affects the order of open points, so a single open point skips it.
  for (ZensenPoint& point : points) {
    if (point.state == 0 && open > 1) point.enemyNear = ZensenHasHostileNear(point.element, clan);
    if (point.state == 1 && fighting > 1)
      point.demand = ZensenDemandAt(corps, point.element, entry.base, analysis);
  }
  std::stable_sort(points.begin(), points.end(), ZensenPointLess);
  const std::int32_t level = BaseAlertForCorps(corps, entry.base, analysis.alertBases);
  // The order is fixed from here on. A redirect may raise the demand of other points but neither
  // sorts nor resizes the list, so the reference stays valid.
  for (std::size_t i = 0; i < points.size(); ++i) {
    ZensenPoint& point = points[i];
    bool served = false;
    // Each round places at most one unit, trying the sortie first, then a held unit, then a post
    // from elsewhere. It ends when the point is served or nobody is left to take.
    while (!served) {
      const ZensenSortie sortie = ZensenGeigekiSortie(corps, entry.base, point);
      if (sortie == ZensenSortie::Served) break;
      if (sortie == ZensenSortie::Made) continue;
      // Rebuilt every round, because a redirected unit has changed its operation and goal and must
      // not be picked as held again.
      std::vector<CButai*> usable = ZensenUsableUnits(corps, entry, point, level);
      std::vector<CButai*> held;
      for (CButai* unit : usable) {
        if (GetOperation(unit) == kOpHold) held.push_back(unit);
      }
      if (!held.empty()) {
        // Sorting by id first and then stably by soldiers puts the largest unit in front and lets
        // the id order decide between equals.
        std::sort(held.begin(), held.end(), LessButaiId);
        std::stable_sort(held.begin(), held.end(), [](const CButai* a, const CButai* b) {
          return a->GetSoldiers() > b->GetSoldiers();
        });
        served = ZensenGeigekiRedirect(corps, held.front(), point, points, entry.base, analysis);
        continue;
      }
      // A post elsewhere whose own point needs it clearly less.
      CButai* best = nullptr;
      std::int32_t bestDemand = 0;
      for (CButai* unit : usable) {
        // A post already bound for this point adds nothing by being sent again.
        if (GetOperation(unit) != kOpFrontPost || GoalElement(unit) == point.element) continue;
        const std::int32_t own =
            GoalElement(unit) != nullptr
                ? ZensenDemandAt(corps, GoalElement(unit), entry.base, analysis)
                : 0;
        const std::int64_t soldiers = unit->GetSoldiers();
        // The move must leave a clear margin. With own need 300, 1000 soldiers and a buffer of
        // 500, the left side is 1800, so the point must want more than 2800 before the post is
        // taken.
        if (own + soldiers + GetParam(ParamId::ALGO_H07_ZENSENGEIGEKI_BUFFER) >=
            std::int64_t{point.demand} - soldiers)
          continue;
        // The least needed post wins, then the larger one, then the id order. The null test comes
        // first because the later comparisons read the current best.
        const bool better =
            best == nullptr || own < bestDemand ||
            (own == bestDemand &&
             (unit->GetSoldiers() > best->GetSoldiers() ||
              (unit->GetSoldiers() == best->GetSoldiers() && LessButaiId(unit, best))));
        if (better) {
          best = unit;
          bestDemand = own;
        }
      }
      if (best == nullptr) break;
      served = ZensenGeigekiRedirect(corps, best, point, points, entry.base, analysis);
    }
  }
}

void ZensenGeigekiAssign(CGundan* corps, const AiClanAnalysis& analysis,
                         std::vector<ZensenBase>& recorded) {
  // Serving order matters, since a unit taken for one base changes what the next can use. Sorting
  // by id makes it independent of how the bases were listed.
  std::stable_sort(recorded.begin(), recorded.end(), [](const ZensenBase& a, const ZensenBase& b) {
    return LessKyotenId(a.base, b.base);
  });
  for (ZensenBase& entry : recorded) ZensenServeBase(corps, entry, analysis);
}

}  // namespace

// Does nothing without a corps or without an analysis for it. The marks must be cleared before the
// collection and the collection completed before the assignment.
void AiThinkZensenGeigeki(CGundan* corps) {
  if (corps == nullptr) return;
  AiClanAnalysis* analysis = ThinkAnalysisFor(corps);
  if (analysis == nullptr) return;
  ZensenGeigekiClearMarks(corps, *analysis);
  std::vector<ZensenBase> recorded;
  if (ZensenGeigekiCollect(corps, *analysis, recorded))
    ZensenGeigekiAssign(corps, *analysis, recorded);
}
