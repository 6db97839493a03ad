// What creating and ending army units show on the strategy map: the map marker of each unit
// (the display's table of unit markers) and the dispatch balloon of the unit's display
// object. The map installs an implementation; tests install a recorder. While none is
// installed nothing is shown. The rules around a unit's end (the quest trigger, the orders
// and plans that target it, the captor's decision on a captured daimyou) are called
// directly.
#pragma once

#include <cstdint>

class CButai;
class CTokusei;

class IButaiHooks {
 public:
  // A free entry of the marker table receives the new unit (its officers, its clan's
  // relation to the player, the crest, the date and the position); a unit's entry is freed.
  virtual void CreateMapMarker(CButai* unit) = 0;
  virtual void ReleaseMapMarker(CButai* unit) = 0;
  // The unit's display object shows balloon kind 32 with the index and the trait.
  virtual void ShowDispatchBalloon(CButai* unit, std::int32_t index, const CTokusei* trait) = 0;

 protected:
  ~IButaiHooks() = default;
};

// The installed hooks, or null while there are none.
IButaiHooks* GetButaiHooks();
// Installs hooks (null removes them); returns the previous ones.
IButaiHooks* SetButaiHooks(IButaiHooks* hooks);
