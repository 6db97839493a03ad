// Think module 5: pull-back. Front-line posts (op 7) go back into the base they guard,
// becoming held units (op 2), when the base is in the highest danger, when an enemy
// already stands at a gate no post covers, or when the posts fighting on a road into the
// base are clearly outmatched. In the first two cases (and while the base keeps its mark)
// the base gets the relief mark, which keeps the front-line module from sending units out
// of it until its alert has fallen below 3.
#include "game/ai/analysis/clan_alert.h"
#include "game/ai/analysis/stock_estimates.h"
#include "game/ai/corps/corps_lists.h"
#include "game/ai/corps/unit_goals.h"
#include "game/ai/think/think_modules.h"
#include "game/ai/think/think_shared.h"
#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_route_queries.h"
#include "game/world/world.h"

#include <algorithm>
#include <vector>

namespace {

// Pull-back codes: the base's mark, alert 5, an enemy at an unguarded gate, failing posts.
enum class KoutaiCode { Marked, Highest, OpenGate, FailingPosts };

struct KoutaiBase {
  CKyoten* base = nullptr;
  KoutaiCode code = KoutaiCode::Marked;
  std::vector<CMapGraphElement*> points;
  std::vector<CButai*> failing;
};

// Front units of the corps' clan and of the clans whose ward base for it is active.
std::vector<CButai*> KoutaiFrontUnits(const CSeiryoku* clan) {
  std::vector<CButai*> out;
  ListClanUnitsWithOperation(clan, kOpFrontPost, out);
  for (const CSeiryoku* other : GetWorld()->GetSeiryokuList()) {
    if (other != clan && GetEngunKyoten(other, clan) != nullptr)
      ListClanUnitsWithOperation(other, kOpFrontPost, out);
  }
  return out;
}

bool KoutaiUrgency(const CGundan* corps, CKyoten* base, const AiClanAnalysis& analysis,
                   const std::vector<CButai*>& front, KoutaiCode& code) {
  if (base->TestFlag(kBaseBitReliefMark)) {
    code = KoutaiCode::Marked;
    return true;
  }
  const std::int32_t level = BaseAlertForCorps(corps, base, analysis.alertBases);
  if (level == 5) {
    code = KoutaiCode::Highest;
    return true;
  }
  if (level != 3 && level != 4) return false;
  CMapGraphElement* vertex = KyotenVertex(base);
  if (vertex == nullptr) return false;
  GameList<CButai*> threats;
  ThreatUnitsAt(corps, base, analysis.threatUnitsByBase, threats);
  for (std::int32_t i = 0; i < vertex->GetNeighbourSlots(); ++i) {
    CMapGraphElement* gate = vertex->GetNeighbour(i);
    if (gate == nullptr) continue;
    const bool guarded = std::any_of(front.begin(), front.end(),
                                     [gate](const CButai* u) { return GoalElement(u) == gate; });
    if (guarded) continue;
    std::vector<CMapObject*> standing;
    CollectObjectsNear(standing, gate, 0, false, 0, false);
    for (const CMapObject* object : standing) {
      if (std::find(threats.begin(), threats.end(), object) != threats.end()) {
        code = KoutaiCode::OpenGate;
        return true;
      }
    }
  }
  return false;
}

// The posts of the corps on the roads into the base that fight clearly outnumbered.
void KoutaiFailingPosts(const CGundan* corps, CKyoten* base,
                        const std::vector<CMapGraphElement*>& points,
                        const AiClanAnalysis& analysis, std::vector<CButai*>& failing) {
  const CMapGraphElement* vertex = KyotenVertex(base);
  const std::int64_t percent = GetParam(ParamId::ALGO_H07_ZENSENGEIGEKI_POWER_MIN_PER) -
                               GetParam(ParamId::ALGO_H07_KOUTAI_POWER_BUFFER_PER);
  std::vector<CButai*> units;
  ListCorpsStationedUnits(corps, units);
  for (CMapGraphElement* point : points) {
    if (point->IsVertex() || !IsNeighbourOf(vertex, point) ||
        !AreThreatsOnLink(corps, base, point, &analysis))
      continue;
    // The first post found in a fight decides which engagement is weighed.
    std::vector<CButai*> posts;
    std::int64_t own = 0;
    std::int64_t enemy = 0;
    for (CButai* unit : units) {
      if (GetOperation(unit) != kOpFrontPost || GoalElement(unit) != point) continue;
      const CMapGraphElement* at = unit->GetCurrentElement();
      if (at != point && at != vertex) continue;
      GameList<CMapObject*> ownSide;
      GameList<CMapObject*> otherSide;
      IsSideOutnumbered(unit, &ownSide, &otherSide);
      if (otherSide.empty()) continue;
      for (const CMapObject* object : ownSide) {
        const CButai* member = AsButai(object);
        if (member != nullptr && member->GetGundan() == corps &&
            GetOperation(member) == kOpFrontPost && GoalElement(member) == point) {
          own += member->GetSoldiers();
          posts.push_back(const_cast<CButai*>(member));
        }
      }
      for (const CMapObject* object : otherSide) {
        if (object != nullptr && !object->IsKyoten() && !object->IsKokujinSide())
          enemy += object->GetSoldiers();
      }
      break;
    }
    if (enemy > 0 && own < enemy * percent / 100)
      failing.insert(failing.end(), posts.begin(), posts.end());
  }
}

bool KoutaiCollect(const CGundan* corps, const AiClanAnalysis& analysis,
                   std::vector<KoutaiBase>& recorded) {
  const CSeiryoku* clan = corps->GetSeiryoku();
  const std::vector<CButai*> front = KoutaiFrontUnits(clan);
  GameList<CKyoten*> bases;
  ListEngunKyoten(clan, bases);
  for (CKyoten* base : corps->MemberBases()) {
    if (base != nullptr) bases.push_back(base);
  }
  for (CKyoten* base : bases) {
    const std::int32_t level = BaseAlertForCorps(corps, base, analysis.alertBases);
    if (level < 3 || level > 5) continue;
    KoutaiBase entry;
    entry.base = base;
    CollectInterceptionLinks(corps, base, entry.points, analysis.threatUnitsByBase);
    if (level == 3) {
      // Posts still marching to this base's points: leave the base alone for now.
      const bool marching = std::any_of(front.begin(), front.end(), [&](const CButai* unit) {
        const CMapGraphElement* goal = GoalElement(unit);
        return std::find(entry.points.begin(), entry.points.end(), goal) != entry.points.end() &&
               !IsOnBaseOrApproach(unit, base, entry.points);
      });
      if (marching) continue;
    }
    if (!KoutaiUrgency(corps, base, analysis, front, entry.code)) {
      KoutaiFailingPosts(corps, base, entry.points, analysis, entry.failing);
      if (entry.failing.empty()) continue;
      entry.code = KoutaiCode::FailingPosts;
    }
    recorded.push_back(std::move(entry));
  }
  return !recorded.empty();
}

// The gate is an approach point of the unit's own home base, another active base of the
// clan next to the gate: the post stays to cover its home.
bool KoutaiCoversHome(const CGundan* corps, const CButai* unit, const CKyoten* base,
                      CMapGraphElement* gate, const AiClanAnalysis& analysis) {
  CKyoten* home = unit->GetHomeKyoten();
  if (home == nullptr || home == base || !IsActiveMapObject(home) ||
      home->GetSeiryoku() != corps->GetSeiryoku() || !IsNeighbourOf(KyotenVertex(home), gate))
    return false;
  std::vector<CMapGraphElement*> points;
  CollectInterceptionLinks(corps, home, points, analysis.threatUnitsByBase);
  return std::find(points.begin(), points.end(), gate) != points.end();
}

void KoutaiExecute(const CGundan* corps, const AiClanAnalysis& analysis,
                   const std::vector<KoutaiBase>& recorded) {
  GameList<CButai*> listed;
  ListCorpsUnits(corps, listed);
  std::vector<CButai*> movable;
  for (CButai* unit : listed) {
    if (GetOperation(unit) == kOpFrontPost && !IsThinkUnitHeld(unit)) movable.push_back(unit);
  }
  for (const KoutaiBase& entry : recorded) {
    CEntityRef goal;
    goal.SetKyoten(entry.base);
    const CMapGraphElement* vertex = KyotenVertex(entry.base);
    for (CButai* unit : movable) {
      if (GetOperation(unit) != kOpFrontPost) continue;  // pulled for an earlier base
      if (entry.code == KoutaiCode::FailingPosts) {
        if (std::find(entry.failing.begin(), entry.failing.end(), unit) == entry.failing.end())
          continue;
      } else {
        CMapGraphElement* gate = GoalElement(unit);
        if (!IsNeighbourOf(vertex, gate) ||
            KoutaiCoversHome(corps, unit, entry.base, gate, analysis))
          continue;
      }
      SendThinkUnit(unit, goal, kOpHold, kAiState8, kAiState1 | kAiState2 | kAiState4);
      if (entry.code != KoutaiCode::FailingPosts) entry.base->SetFlag(kBaseBitReliefMark, 1);
    }
  }
}

}  // namespace

void AiThinkKoutai(CGundan* corps) {
  if (corps == nullptr) return;
  AiClanAnalysis* analysis = ThinkAnalysisFor(corps);
  if (analysis == nullptr) return;
  std::vector<KoutaiBase> recorded;
  if (KoutaiCollect(corps, *analysis, recorded)) KoutaiExecute(corps, *analysis, recorded);
}
