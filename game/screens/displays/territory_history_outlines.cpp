// The history replay's territory outlines (see territory_history_outlines.h).
#include "game/screens/displays/territory_history_outlines.h"

#include <algorithm>

namespace {

// Turns the province owners of one replay record into outline rings, with the gained regions first
// and the held ones after. BuildHistoryOutlines grows lists that the caller keeps, so the records
// must come in order and with the same lists object.
bool HistoryListHolds(const std::vector<std::int32_t>& list, std::int32_t province) {
  return std::find(list.begin(), list.end(), province) != list.end();
}

// The rings of every connected region of the provinces, appended.
void AppendHistoryRegions(const CBorderData& borders, const std::vector<std::int32_t>& provinces,
                          std::vector<OutlineRing>& rings) {
  if (provinces.empty()) return;
  for (const std::vector<std::int32_t>& region : GroupConnectedProvinces(borders, provinces))
    BuildRegionOutlines(borders, region, rings, false);
}

}  // namespace

HistoryOutlines BuildHistoryOutlines(const CBorderData& borders, std::span<CSeiryoku* const> owners,
                                     const CSeiryoku* player, HistoryProvinceLists& lists,
                                     bool first) {
  const std::int32_t count =
      std::min<std::int32_t>(std::int32_t(owners.size()), kBorderProvinceCount);
  // Nothing leaves the accumulated list here, so a province lost later stays outlined.
  for (std::int32_t province = 0; province < count; ++province)
    if (player != nullptr && owners[std::size_t(province)] == player &&
        !HistoryListHolds(lists.accumulated, province))
      lists.accumulated.push_back(province);
  // On the first record both sets match, so gained stays empty and every ring falls in the held
  // group.
  if (first) lists.previous = lists.accumulated;
  std::vector<std::int32_t> gained;
  for (const std::int32_t province : lists.accumulated)
    if (!HistoryListHolds(lists.previous, province)) gained.push_back(province);
  HistoryOutlines outlines;
  AppendHistoryRegions(borders, gained, outlines.rings);
  // With one gained ring and two held ones the ends become 1 and 3, which ColourRow reads as
  // limits.
  outlines.groupEnds[0] = std::int32_t(outlines.rings.size());
  AppendHistoryRegions(borders, lists.previous, outlines.rings);
  outlines.groupEnds[1] = std::int32_t(outlines.rings.size());
  lists.previous = lists.accumulated;
  return outlines;
}
