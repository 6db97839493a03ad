// The map objects around a base that the AI evaluations look at: those within a few road
// steps of it and the army units heading for it.
#pragma once

#include <algorithm>
#include <utility>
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
  // A new empty slot for the base; the reference holds until the next call.
  NearbyObjects& Slot(const CKyoten* base) {
    return kept_.emplace_back(base, NearbyObjects{}).second;
  }
  // The lists kept last for the base; null when none were kept.
  const NearbyObjects* Find(const CKyoten* base) const {
    const auto found = std::find_if(kept_.rbegin(), kept_.rend(),
                                    [base](const auto& entry) { return entry.first == base; });
    return found != kept_.rend() ? &found->second : nullptr;
  }

 private:
  // A scan keeps a few dozen bases: a list searched from its end costs less than a tree.
  std::vector<std::pair<const CKyoten*, NearbyObjects>> kept_;
};
