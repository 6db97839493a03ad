// The program's evaluation peers and the installed pointer.
#include "game/ai/ai_evaluation_peers.h"

#include "game/ai/nearby_objects.h"
#include "game/ai/officer_places.h"

namespace {

// Answers most evaluation questions with a fixed quiet value; only the near objects and the
// innovation bounds come from the game's free functions. It holds no state, so one global object
// serves every caller. GetAiEvaluationPeers hands it out unless SetAiEvaluationPeers has installed
// another object.
class LiveEvaluationPeers final : public IAiEvaluationPeers {
 public:
  std::int32_t CalcRouteDistance(const CEntityRef&, const CEntityRef&, std::int32_t) override {
    return -1;
  }
  void CollectRouteBlockers(GameList<CEntityRef>& out, const CGundan*, const CKyoten*,
                            const CMapObject*) override {
    out.clear();
  }
  std::int32_t BaseAlertForClan(const CSeiryoku*, const CKyoten*,
                                const ClanAlertAnalysis*) override {
    return 0;
  }
  std::int32_t BaseAlert(const CKyoten*, std::vector<CButai*>* units) override {
    if (units != nullptr) units->clear();
    return 0;
  }
  void ThreatUnitsAt(const CSeiryoku*, const CKyoten*, const ClanAlertAnalysis*,
                     std::vector<CButai*>& out) override {
    out.clear();
  }
  void CollectNearObjects(const CKyoten* base, std::vector<CMapObject*>& out) override {
    NearbyObjects nearby;
    CollectNearbyObjects(nearby, const_cast<CKyoten*>(base));
    // The swap hands the list over without copying; the caller's old entries go away with the
    // local.
    out.swap(nearby.near);
  }
  bool IsUnitThreatToBase(const CKyoten*, const CMapObject*) override { return false; }
  void GetClanInnovationBounds(const CSeiryoku* clan, std::int32_t& lower,
                               std::int32_t& upper) override {
    ::GetClanInnovationBounds(clan, lower, upper);
  }
  std::int32_t EvaluateReinforcement(const CSeiryoku*, const CSeiryoku*) override { return 0; }
};

LiveEvaluationPeers g_liveEvaluationPeers;
// Not owned: nothing here deletes it, so an installed object must live until it is replaced.
IAiEvaluationPeers* g_installedEvaluationPeers = nullptr;

}  // namespace

IAiEvaluationPeers& GetAiEvaluationPeers() {
  return g_installedEvaluationPeers != nullptr ? *g_installedEvaluationPeers
                                               : g_liveEvaluationPeers;
}

// Returns the raw pointer, not the fallback object, so passing the result back later restores the
// earlier state, null included.
IAiEvaluationPeers* SetAiEvaluationPeers(IAiEvaluationPeers* peers) {
  IAiEvaluationPeers* previous = g_installedEvaluationPeers;
  g_installedEvaluationPeers = peers;
  return previous;
}
