// CLiveButaiServices: the program's answers to what an army unit asks of the officer
// placement, its trait and march refreshes, the engagement registry, the field battle, the
// scene flow, the map display, the goal and entering rules, the siege-lift test and the
// registries that hold units by node, element, road and station.
//
// The registries: a unit's current element is held in the map graph's occupant lists (what a
// base's contact scan and the route search read) and, when it is a vertex, in the relation
// cache's node lists (the group registry, keyed as its rebuild after a load keys them), which
// arranges the units standing at a node into groups; its road is held in the relation cache's
// road lists. The station element is stored in the unit; the group registry is told of it.
#pragma once

#include "game/army/butai_services.h"

#include <cstdint>
#include <vector>

class CLiveButaiServices final : public IButaiServices {
 public:
  // ---- officers
  void DetachBushou(CBushou* officer) override;
  void RefreshMarchModifiers(CButai* unit) override;
  void RefreshTraitFlags(CButai* unit, bool notify) override;

  // ---- engagements and field battles
  CKaisen* FindKaisenOf(const CButai* unit) override;
  void RefreshKaisen(CKaisen* kaisen) override;
  std::vector<CMapObject*> GetKaisenParticipants(const CKaisen* kaisen) override;
  void SetBattleKaisen(CKaisen* kaisen) override;
  void StartFieldBattle(CKaisen* kaisen, std::int32_t side) override;
  bool IsModalOpen() override;
  std::int32_t GetCurrentSceneKind() override;

  // ---- the map display and the user interface
  void CreateDisplay(CButai* unit) override;
  void DestroyDisplay(CButai* unit) override;
  void RegisterUiObject(CButai* unit) override;
  void UnregisterUiObject(CButai* unit) override;
  // The battle unit manager forgets the world objects that are gone.
  void RefreshFieldBattleUnits() override;

  // ---- movement
  void OrderMove(CButai* unit, MapPoint point, CMapGraphElement* element,
                 CMapGraphElement* vertex) override;

  // ---- goals and entering
  void RaiseApproachAlert(CKyoten* base, CButai* unit) override;
  void BeforeGoalChange(CButai* unit) override;
  void AfterGoalChange(CButai* unit) override;
  void EnterObject(CButai* unit, CMapObject* object, bool enter) override;

  // ---- registries
  void RegisterAtNode(CButai* unit, CMapGraphElement* node) override;
  void SetButaiCurrentElement(CButai* unit, CMapGraphElement* element) override;
  void RegisterButaiCurrentElement(CButai* unit) override;
  void SetButaiRoad(CButai* unit, CKaidou* road) override;
  void RegisterButaiRoad(CButai* unit) override;
  void SetButaiStationElement(CButai* unit, CMapGraphElement* element) override;
  void RegisterButaiStationElement(CButai* unit) override;
  void NoteUnitMoved(CButai* unit) override;
  void PlaceDisplayAnew(CButai* unit) override;

  // ---- sieges
  bool IsSiegeLifted(const std::vector<CMapObject*>& besiegers,
                     const std::vector<CMapObject*>& defenders) override;
};
