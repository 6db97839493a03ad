// What the force estimates, the feasibility checks and the attack-target judgement ask of
// the evaluations beside them: road distances, the route blockers of a march, the clan
// alert tables, the objects near a base and whether they threaten it, a clan's innovation
// bounds and the judgement of a running reinforcement request. The program's own peers
// answer from those evaluations; tests install a double so that each answer can be set
// per base, unit or clan.
#pragma once

#include "game/ai/analysis/nearby_objects.h"
#include "game/core/node_pool.h"

#include <climits>
#include <cstdint>
#include <vector>

class CButai;
class CEntityRef;
class CGundan;
class CKyoten;
class CMapObject;
class CSeiryoku;
struct AiClanAnalysis;

class IAiEvaluationPeers {
 public:
  // The road distance in days between the positions within the limit, or -1 (army class
  // 4, no waypoints, hostile objects passable).
  virtual std::int32_t CalcRouteDistance(const CEntityRef& from, const CEntityRef& to,
                                         std::int32_t limitDays) = 0;
  // out becomes what a march of the corps from one base to a destination keeps away from.
  virtual void CollectRouteBlockers(GameList<CEntityRef>& out, const CGundan* corps,
                                    const CKyoten* from, const CMapObject* to) = 0;
  // CollectRouteBlockers, and the whole days of the road route the blockers are read from,
  // which keeps off nothing: -1 when there is none, kRouteDaysUnknown when the peers do not
  // say (then nothing follows from it). With a cost limit of 0 or more the peers may treat
  // a route dearer than it as none (no blockers, -1 days).
  static constexpr std::int32_t kRouteDaysUnknown = INT32_MIN;
  virtual std::int32_t CollectRouteBlockersWithDays(GameList<CEntityRef>& out, const CGundan* corps,
                                                    const CKyoten* from, const CMapObject* to,
                                                    std::int32_t costLimit) {
    static_cast<void>(costLimit);
    CollectRouteBlockers(out, corps, from, to);
    return kRouteDaysUnknown;
  }
  // The clan's alert tables built now.
  virtual void BuildClanAlert(const CSeiryoku* clan, AiClanAnalysis& out) = 0;
  // The alert level of a base in the clan's alert tables.
  virtual std::int32_t BaseAlertForClan(const CSeiryoku* clan, const CKyoten* base,
                                        const AiClanAnalysis& alerts) = 0;
  // The alert level of a base judged alone, with the threatening units when asked.
  virtual std::int32_t BaseAlert(const CKyoten* base, std::vector<CButai*>* units) = 0;
  // The units of the clan's alert tables that threaten the base (tables built now when
  // none are given).
  virtual void ThreatUnitsAt(const CSeiryoku* clan, const CKyoten* base,
                             const AiClanAnalysis* alerts, std::vector<CButai*>& out) = 0;
  // The objects near a base and the units heading for it.
  virtual void CollectNearbyObjects(const CKyoten* base, NearbyObjects& out) = 0;
  // The object (an army unit) threatens the base.
  virtual bool IsUnitThreatToBase(const CKyoten* base, const CMapObject* object,
                                  const NearbyObjects& nearby) = 0;
  // The clan's lower and upper innovation bounds.
  virtual void GetClanInnovationBounds(const CSeiryoku* clan, std::int32_t& lower,
                                       std::int32_t& upper) = 0;
  // How the supporter serves the requester's running reinforcement request (2: badly).
  virtual std::int32_t EvaluateReinforcement(const CSeiryoku* supporter,
                                             const CSeiryoku* requester) = 0;

 protected:
  ~IAiEvaluationPeers() = default;
};

// The installed peers, or the program's own.
IAiEvaluationPeers& GetAiEvaluationPeers();
// Installs the peers (null: the program's own); returns the previous ones (null for the
// program's own).
IAiEvaluationPeers* SetAiEvaluationPeers(IAiEvaluationPeers* peers);
// The program's own peers answer (no test installed others): their answers are those of the
// free functions they forward to, so a list the peers collected is the one
// CollectNearbyObjects gives.
bool AreProgramAiEvaluationPeers();
