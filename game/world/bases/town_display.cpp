// The town display seam and the queues of deferred requests.
#include "game/world/bases/town_display.h"

#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_cells.h"
#include "game/world/world.h"

#include <algorithm>
#include <utility>

namespace {

// Holds the one installed town display and the two queues of requests put off while it is being
// rebuilt. A request packs the base id in its high 16 bits and a district or category in its low
// 16. Each flush replays its queue and skips bases that are no longer on the map. The display is
// only pointed to here, not owned.
ITownDisplay* gTownDisplay = nullptr;

// The base of a queued request when it is on the map; null otherwise.
CKyoten* RequestedKyoten(std::uint32_t request) {
  const CWorld* world = GetWorld();
  CKyoten* base =
      world != nullptr ? world->GetKyoten(static_cast<std::int32_t>(request >> 16)) : nullptr;
  return IsActiveMapObject(base) ? base : nullptr;
}

}  // namespace

ITownDisplay* SetTownDisplay(ITownDisplay* display) { return std::exchange(gTownDisplay, display); }
ITownDisplay* GetTownDisplay() { return gTownDisplay; }

void TownRequestQueue::Add(std::uint32_t request) {
  if (std::find(requests_.begin(), requests_.end(), request) == requests_.end())
    requests_.push_back(request);
}

TownRequestQueue& DeferredFacilityRequests() {
  static TownRequestQueue queue;
  return queue;
}

TownRequestQueue& DeferredCategoryRequests() {
  static TownRequestQueue queue;
  return queue;
}

bool IsTownDisplayDeferring() { return gTownDisplay != nullptr && gTownDisplay->IsDeferring(); }

void FlushDeferredFacilities() {
  TownRequestQueue& queue = DeferredFacilityRequests();
  // Worked from a copy with the queue already emptied, so a request added during the replay waits
  // for the next flush instead of growing the vector being walked.
  const std::vector<std::uint32_t> requests = queue.Requests();
  queue.Clear();
  for (std::uint32_t request : requests) {
    CKyoten* base = RequestedKyoten(request);
    // Request 0x00030002 is base 3, district 2. The mask leaves 0 to 65,535, so only the upper
    // bound needs a test.
    const auto d = static_cast<std::int32_t>(request & 0xFFFFu);
    if (base == nullptr || d >= CKyoten::kDistrictCount || gTownDisplay == nullptr) continue;
    gTownDisplay->RemoveDistrictFacility(*base, d);
    if (base->District(d).facility.HasFacility()) gTownDisplay->PlaceDistrictFacility(*base, d);
  }
}

void FlushDeferredCategories() {
  TownRequestQueue& queue = DeferredCategoryRequests();
  const std::vector<std::uint32_t> requests = queue.Requests();
  queue.Clear();
  for (std::uint32_t request : requests) {
    if (CKyoten* base = RequestedKyoten(request))
      SyncCellsToStock(base, static_cast<std::int32_t>(request & 0xFFFFu), nullptr, nullptr, false);
  }
}
