// The program's evaluation peers and the installed pointer.
#include "game/ai/analysis/ai_evaluation_peers.h"

#include "game/ai/analysis/clan_alert.h"
#include "game/ai/analysis/reach_and_threat.h"
#include "game/ai/corps/officer_places.h"
#include "game/ai/corps/unit_goals.h"
#include "game/ai/diplomacy/reinforcement.h"
#include "game/army/ai_think_queue.h"
#include "game/army/butai.h"
#include "game/world/bases/kyoten.h"
#include "game/world/entity_ref.h"

namespace {

// Forwards each question to the free function that answers it, adapting const pointers, list types
// and optional arguments on the way. The object keeps nothing between calls; results go to the
// caller's outputs, which are replaced and not appended to where this class fills them itself.
// Callers get it from GetAiEvaluationPeers while no other object is installed.
class LiveEvaluationPeers final : public IAiEvaluationPeers {
 public:
  std::int32_t CalcRouteDistance(const CEntityRef& from, const CEntityRef& to,
                                 std::int32_t limitDays) override {
    return ::CalcRouteDistance(from, to, limitDays, nullptr, false, true, nullptr, false);
  }
  void CollectRouteBlockers(GameList<CEntityRef>& out, const CGundan* corps, const CKyoten* from,
                            const CMapObject* to) override {
    // A negative cost limit sets no limit, and the day count is dropped.
    CollectRouteBlockersWithDays(out, corps, from, to, -1);
  }
  std::int32_t CollectRouteBlockersWithDays(GameList<CEntityRef>& out, const CGundan* corps,
                                            const CKyoten* from, const CMapObject* to,
                                            std::int32_t costLimit) override {
    // Cleared first, so a list reused by the caller keeps no blockers of an earlier march.
    out.clear();
    CEntityRef start;
    start.SetKyoten(const_cast<CKyoten*>(from));
    CEntityRef goal;
    goal.SetMapObject(const_cast<CMapObject*>(to));
    // Starts at the value for no route, which the caller gets if the search writes no length.
    std::int32_t days = -1;
    ::CollectRouteBlockers(out, corps, start, goal, &days, costLimit);
    return days;
  }
  void BuildClanAlert(const CSeiryoku* clan, AiClanAnalysis& out) override {
    // Resets every table first, so a reused analysis carries nothing over from another clan.
    out = AiClanAnalysis{};
    ClanAlert(clan, &out.threatSoldiers, &out.alertBases, &out.threatUnitLists,
              &out.threatUnitsByBase, &out.unitAlertLevels);
  }
  std::int32_t BaseAlertForClan(const CSeiryoku* clan, const CKyoten* base,
                                const AiClanAnalysis& alerts) override {
    return ::BaseAlertForClan(clan, const_cast<CKyoten*>(base), alerts.alertBases);
  }
  std::int32_t BaseAlert(const CKyoten* base, std::vector<CButai*>* units) override {
    std::int32_t level = 0;
    // The free function fills a GameList while the interface speaks of vectors, so the result is
    // collected here and copied only when the caller asked for units.
    GameList<CButai*> list;
    ::BaseAlert(const_cast<CKyoten*>(base), &level, &list, nullptr);
    if (units != nullptr) units->assign(list.begin(), list.end());
    return level;
  }
  void ThreatUnitsAt(const CSeiryoku* clan, const CKyoten* base, const AiClanAnalysis* alerts,
                     std::vector<CButai*>& out) override {
    // Declared outside the if because alerts may point to it until the end of the call.
    AiClanAnalysis built;
    if (alerts == nullptr) {
      BuildClanAlert(clan, built);
      alerts = &built;
    }
    GameList<CButai*> list;
    ::ThreatUnitsAt(clan, const_cast<CKyoten*>(base), alerts->threatUnitsByBase, list);
    out.assign(list.begin(), list.end());
  }
  void CollectNearbyObjects(const CKyoten* base, NearbyObjects& out) override {
    ::CollectNearbyObjects(out, const_cast<CKyoten*>(base));
  }
  bool IsUnitThreatToBase(const CKyoten* base, const CMapObject* object,
                          const NearbyObjects& nearby) override {
    const CButai* unit = AsButai(object);
    // An object that is not an army unit gives null and so never counts as a threat.
    return unit != nullptr && ::IsUnitThreatToBase(base, unit, nearby);
  }
  void GetClanInnovationBounds(const CSeiryoku* clan, std::int32_t& lower,
                               std::int32_t& upper) override {
    ::GetClanInnovationBounds(clan, lower, upper);
  }
  std::int32_t EvaluateReinforcement(const CSeiryoku* supporter,
                                     const CSeiryoku* requester) override {
    return ::EvaluateReinforcement(supporter, requester);
  }
};

LiveEvaluationPeers g_liveEvaluationPeers;
// Not owned; whoever installs an object keeps it alive until another call replaces it.
IAiEvaluationPeers* g_installedEvaluationPeers = nullptr;

}  // namespace

IAiEvaluationPeers& GetAiEvaluationPeers() {
  return g_installedEvaluationPeers != nullptr ? *g_installedEvaluationPeers
                                               : g_liveEvaluationPeers;
}

// Tests the pointer, not the object behind it: installing the fallback object explicitly would
// make this false.
bool AreProgramAiEvaluationPeers() { return g_installedEvaluationPeers == nullptr; }

// Gives back the raw pointer, so a test can restore exactly what was there before, including null.
IAiEvaluationPeers* SetAiEvaluationPeers(IAiEvaluationPeers* peers) {
  IAiEvaluationPeers* previous = g_installedEvaluationPeers;
  g_installedEvaluationPeers = peers;
  return previous;
}
