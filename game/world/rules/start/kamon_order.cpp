// The crest choice's list.
#include "game/world/rules/start/kamon_order.h"

#include <algorithm>

#include "game/world/clans/seiryoku.h"
#include "game/world/world.h"

namespace {
constexpr std::int32_t kClanRecords = 120;
}  // namespace

// With no world, nothing counts as taken and the full display order comes back. A current crest
// outside that order is not added.
std::vector<std::int32_t> BuildOfferedCrests(std::int32_t current) {
  std::vector<std::int32_t> taken;
  if (const CWorld* world = GetWorld())
    for (std::int32_t id = 0; id < kClanRecords; ++id)
      if (const CSeiryoku* clan = world->GetSeiryoku(id); IsValidRecord(clan))
        taken.push_back(clan->GetKamon());
  // The binary search below relies on this sorting.
  std::sort(taken.begin(), taken.end());
  taken.erase(std::unique(taken.begin(), taken.end()), taken.end());
  std::vector<std::int32_t> crests;
  for (const std::int32_t crest : kKamonDisplayOrder)
    if (crest == current || !std::binary_search(taken.begin(), taken.end(), crest))
      crests.push_back(crest);
  return crests;
}

std::int32_t FindCrestPosition(const std::vector<std::int32_t>& crests, std::int32_t crest) {
  // With the full order, 0x124 is searched as 0x24 = 36 and found at position 1. A result of 0 can
  // mean the first crest or none.
  const auto low = crest & 0xFF;
  const auto found = std::find(crests.begin(), crests.end(), low);
  return found != crests.end() ? std::int32_t(found - crests.begin()) : 0;
}
