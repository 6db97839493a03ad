// What creating and ending army units asks of subsystems that have no code here yet: the
// world's table of map markers, the quest event queue, the orders and plans that target a
// unit, the dispatch balloon of the unit's display object, and the captor's decision on a
// captured daimyou. Those subsystems install an implementation; tests install a double.
// While none is installed every call does nothing and a captured daimyou is released.
#pragma once

#include <cstdint>

class CBushou;
class CButai;
class CMapObject;
class CTokusei;

class IButaiHooks {
 public:
  // A free entry of the marker table receives the new unit (its officers, its clan's
  // relation to the player, the crest, the date and the position); a unit's entry is freed.
  virtual void CreateMapMarker(CButai* unit) = 0;
  virtual void ReleaseMapMarker(CButai* unit) = 0;
  // The quest event queue receives {kind, id} and is processed at once unless it is being
  // processed already.
  virtual void PostQuestEvent(std::int32_t kind, std::int32_t id) = 0;
  // Orders and plans that target the unit are dropped and its plan marker released.
  virtual void DropOrdersTargeting(CButai* unit) = 0;
  // The unit's display object shows balloon kind 32 with the index and the trait.
  virtual void ShowDispatchBalloon(CButai* unit, std::int32_t index, const CTokusei* trait) = 0;
  // The captor decides on a captured daimyou: true to execute him.
  virtual bool DecideCapturedDaimyou(CBushou* daimyou, CMapObject* victor) = 0;

 protected:
  ~IButaiHooks() = default;
};

// The installed hooks, or null while there are none.
IButaiHooks* GetButaiHooks();
// Installs hooks (null removes them); returns the previous ones.
IButaiHooks* SetButaiHooks(IButaiHooks* hooks);
