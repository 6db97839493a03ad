// What an army unit asks of subsystems that come later: the officer placement
// rules, the unit's trait and march refreshes, the engagement registry and field battles,
// the scene and window state, its display object and user-interface entry, the approach
// alert, the goal-change hooks, the entering of a map object, the siege-lift test, and the
// registries that hold units by node, element, road and station. Those subsystems install an
// implementation; tests install a double. While none is installed, every call does nothing and
// answers false, null or -1.
#pragma once

#include "game/core/map_point.h"

#include <cstdint>
#include <vector>

class CBushou;
class CButai;
class CKaidou;
class CKaisen;
class CKyoten;
class CMapGraphElement;
class CMapObject;

class IButaiServices {
 public:
  // ---- officers
  // Takes the officer off his present place (base, unit, order) before he moves.
  virtual void DetachBushou(CBushou* officer) = 0;
  // Re-reads the march modifiers and the trait flags from the unit's officers.
  virtual void RefreshMarchModifiers(CButai* unit) = 0;
  virtual void RefreshTraitFlags(CButai* unit, bool notify) = 0;

  // ---- engagements and field battles
  // The engagement the unit takes part in; null when none.
  virtual CKaisen* FindKaisenOf(const CButai* unit) = 0;
  virtual void RefreshKaisen(CKaisen* kaisen) = 0;
  // The engagement's participants, in the registry's order.
  virtual std::vector<CMapObject*> GetKaisenParticipants(const CKaisen* kaisen) = 0;
  // Binds the engagement as the one the field-battle mode fights.
  virtual void SetBattleKaisen(CKaisen* kaisen) = 0;
  // Starts the field battle of the engagement (side -1: chosen by the battle).
  virtual void StartFieldBattle(CKaisen* kaisen, std::int32_t side) = 0;
  // A modal window is open, and the kind of the current scene (-1 for none).
  virtual bool IsModalOpen() = 0;
  virtual std::int32_t GetCurrentSceneKind() = 0;

  // ---- the map display and the user interface
  // Creates the unit's display object in the map's 3D object display, or destroys it.
  virtual void CreateDisplay(CButai* unit) = 0;
  virtual void DestroyDisplay(CButai* unit) = 0;
  // Enters the unit in the user interface's list of map objects, or takes it out.
  virtual void RegisterUiObject(CButai* unit) = 0;
  virtual void UnregisterUiObject(CButai* unit) = 0;
  // The field-battle unit manager rebuilds its list of units.
  virtual void RefreshFieldBattleUnits() = 0;

  // ---- movement
  // The unit's move order toward a point on the map graph: the element it heads for and
  // that element's vertex; the move order adds the unit's next map point itself.
  virtual void OrderMove(CButai* unit, MapPoint point, CMapGraphElement* element,
                         CMapGraphElement* vertex) = 0;

  // ---- goals and entering
  // The alert that an enemy unit approaches one of the player's bases.
  virtual void RaiseApproachAlert(CKyoten* base, CButai* unit) = 0;
  // Run before and after the unit's goal changes.
  virtual void BeforeGoalChange(CButai* unit) = 0;
  virtual void AfterGoalChange(CButai* unit) = 0;
  // The unit enters the map object (a base it stands at).
  virtual void EnterObject(CButai* unit, CMapObject* object, bool enter) = 0;

  // ---- registries
  // Enters the unit in the group registry at the node.
  virtual void RegisterAtNode(CButai* unit, CMapGraphElement* node) = 0;
  // Each of these does nothing for a unit that is not an active map object. Set moves the
  // unit from the bucket of its present element, road or station element to that of the
  // new one and stores the new one in the unit; Register enters the unit in the bucket of
  // what it holds (after a load). Setting no station element makes the unit a group head
  // (flag bit 11), clears its third step counter and its station element; tribe units
  // keep no station.
  virtual void SetButaiCurrentElement(CButai* unit, CMapGraphElement* element) = 0;
  virtual void RegisterButaiCurrentElement(CButai* unit) = 0;
  virtual void SetButaiRoad(CButai* unit, CKaidou* road) = 0;
  virtual void RegisterButaiRoad(CButai* unit) = 0;
  virtual void SetButaiStationElement(CButai* unit, CMapGraphElement* element) = 0;
  virtual void RegisterButaiStationElement(CButai* unit) = 0;
  // The relation cache is told that the unit moved.
  virtual void NoteUnitMoved(CButai* unit) = 0;
  // A display object the unit has loses its placed and visible bits and is placed anew.
  virtual void PlaceDisplayAnew(CButai* unit) = 0;

  // ---- sieges
  // The siege-lift test: the non-tribe units among the besiegers have fewer soldiers than
  // the siege-lift parameter times the defenders' soldiers.
  virtual bool IsSiegeLifted(const std::vector<CMapObject*>& besiegers,
                             const std::vector<CMapObject*>& defenders) = 0;

 protected:
  ~IButaiServices() = default;
};

// The installed services, or null while there are none.
IButaiServices* GetButaiServices();
// Installs services (null removes them); returns the previous ones.
IButaiServices* SetButaiServices(IButaiServices* services);

// The unit's current element, road and station element: through the registries when
// services are installed, else stored in the unit itself, so that a unit keeps its place
// (and can plan a route) without them.
void SetUnitCurrentElement(CButai& unit, CMapGraphElement* element);
void SetUnitRoad(CButai& unit, CKaidou* road);
void SetUnitStationElement(CButai& unit, CMapGraphElement* element);
