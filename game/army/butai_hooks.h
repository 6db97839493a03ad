// What a unit shows on the strategy map as it marches out: the dispatch balloon of its
// display object. The map installs its view; tests install a recorder; while none is
// installed nothing is shown. A unit's map marker record is its march trail, a world record
// (AttachMarchTrail, CloseMarchTrail) that the map's trail layer draws from every frame; the
// rules around a unit's end (the quest trigger, the orders and plans that target it, the
// captor's decision on a captured daimyou) are called directly.
#pragma once

#include <cstdint>

class CButai;
class CTokusei;

class IButaiHooks {
 public:
  // The unit's display object shows balloon kind 32 with the index and the trait.
  virtual void ShowDispatchBalloon(CButai* unit, std::int32_t index, const CTokusei* trait) = 0;

 protected:
  ~IButaiHooks() = default;
};

// The installed hooks, or null while there are none.
IButaiHooks* GetButaiHooks();
// Installs hooks (null removes them); returns the previous ones.
IButaiHooks* SetButaiHooks(IButaiHooks* hooks);
