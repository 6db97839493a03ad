// What the force estimates, the feasibility checks and the attack-target judgement ask of
// the evaluations beside them: road distances, the route blockers of a march, the clan alert tables, the objects near a base and whether they
// threaten it, a clan's innovation bounds and the judgement of a running reinforcement.
// The program's own peers answer from those evaluations; tests install a double. Until the
// reach, alert, blocker and reinforcement evaluations are in place their answers are the
// quiet ones: no alert, no blockers, no road route, no threat, judgement 0.
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>
#include <vector>

class CButai;
class CEntityRef;
class CGundan;
class CKyoten;
class CMapObject;
class CSeiryoku;
class ClanAlertAnalysis;

class IAiEvaluationPeers {
 public:
  // The road distance in days from a unit to a base within the limit, or -1 (army class
  // 4, no waypoints, hostile objects passable).
  virtual std::int32_t CalcRouteDistance(const CEntityRef& from, const CEntityRef& to,
                                         std::int32_t limitDays) = 0;
  // Fills the list with what a march of the corps from one base to a destination must
  // keep away from.
  virtual void CollectRouteBlockers(GameList<CEntityRef>& out, const CGundan* corps,
                                    const CKyoten* from, const CMapObject* to) = 0;
  // The alert level of a base in the clan's alert tables (null: the tables built now).
  virtual std::int32_t BaseAlertForClan(const CSeiryoku* clan, const CKyoten* base,
                                        const ClanAlertAnalysis* alerts) = 0;
  // The alert level of a base judged alone, with the threatening units when asked.
  virtual std::int32_t BaseAlert(const CKyoten* base, std::vector<CButai*>* units) = 0;
  // The units of the clan's alert tables that threaten the base.
  virtual void ThreatUnitsAt(const CSeiryoku* clan, const CKyoten* base,
                             const ClanAlertAnalysis* alerts, std::vector<CButai*>& out) = 0;
  // The objects near a base (its `near` list), in order.
  virtual void CollectNearObjects(const CKyoten* base, std::vector<CMapObject*>& out) = 0;
  // The object threatens the base.
  virtual bool IsUnitThreatToBase(const CKyoten* base, const CMapObject* object) = 0;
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
