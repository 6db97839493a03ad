// The map objects around a base that the AI evaluations look at: those within a few road
// steps of it and the army units heading for it.
#pragma once

#include <map>
#include <vector>

class CKyoten;
class CMapObject;

// near: the objects within ALGO_H07_KYOTEN_GOAL_DISTANCE_MIN - 1 road steps of the base's
// vertex (bases and units), followed by every unit heading for the base that is not already
// there; incoming: the units heading for the base, in their list order.
struct NearbyObjects {
  std::vector<CMapObject*> near;
  std::vector<CMapObject*> incoming;
};
// Both lists are emptied first; a null base leaves them empty.
void CollectNearbyObjects(NearbyObjects& out, CKyoten* base);

// The lists of the bases a pass collected, kept for a later pass over the same bases while
// nothing they read has changed (no unit moved, was raised or given orders, no base changed
// hands): the capture module's target scan collects them and its engagement list reads them.
class NearbyObjectsMemo {
 public:
  // The base's slot, empty when new; references stay valid while the memo lives.
  NearbyObjects& Slot(const CKyoten* base) { return kept_[base]; }
  // The kept lists of the base; null when none were kept.
  const NearbyObjects* Find(const CKyoten* base) const {
    const auto found = kept_.find(base);
    return found != kept_.end() ? &found->second : nullptr;
  }

 private:
  std::map<const CKyoten*, NearbyObjects> kept_;
};
