// The quiet default of the evaluation peers and the installed pointer.
#include "game/ai/ai_evaluation_peers.h"

namespace {

class QuietEvaluationPeers final : public IAiEvaluationPeers {
 public:
  bool IsBeyondMarchDays(const CEntityRef&, const CEntityRef&, std::int32_t) override {
    return false;
  }
  std::int32_t DayMarchDistance() override { return 0; }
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
  void CollectNearObjects(const CKyoten*, std::vector<CMapObject*>& out) override { out.clear(); }
  bool IsUnitThreatToBase(const CKyoten*, const CMapObject*) override { return false; }
  void GetClanInnovationBounds(const CSeiryoku*, std::int32_t& lower,
                               std::int32_t& upper) override {
    lower = 0;
    upper = 1000;
  }
  std::int32_t EvaluateReinforcement(const CSeiryoku*, const CSeiryoku*) override { return 0; }
};

QuietEvaluationPeers g_quietEvaluationPeers;
IAiEvaluationPeers* g_installedEvaluationPeers = nullptr;

}  // namespace

IAiEvaluationPeers& GetAiEvaluationPeers() {
  return g_installedEvaluationPeers != nullptr ? *g_installedEvaluationPeers
                                               : g_quietEvaluationPeers;
}

IAiEvaluationPeers* SetAiEvaluationPeers(IAiEvaluationPeers* peers) {
  IAiEvaluationPeers* previous = g_installedEvaluationPeers;
  g_installedEvaluationPeers = peers;
  return previous;
}
