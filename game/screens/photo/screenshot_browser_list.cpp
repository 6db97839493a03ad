/*
 * Filters the entries by tab, maps a scroll position to a row and picks that row's six entries,
 * all as pointers into the caller's vector, which must stay unchanged while they are in use.
 */
#include "game/screens/photo/screenshot_browser_list.h"

ScreenshotEntryList FilterScreenshots(const std::vector<ScreenshotEntry>& entries,
                                      std::int32_t tab) {
  ScreenshotEntryList filtered;
  for (const ScreenshotEntry& entry : entries)
    if (tab == 0 || std::int32_t(entry.kind) == tab - 1) filtered.push_back(&entry);
  return filtered;
}

ScreenshotScrollRange ScreenshotScrollRangeFor(std::size_t filtered) {
  ScreenshotScrollRange range;
  const auto n = std::int32_t(filtered);
  // Eight pictures give 2 positions; nine give (9 - 7) / 2 + 2 = 3, so the maximum is 357 and the
  // step 119.
  range.positions = n < 7 ? 1 : (n - 7) / 2 + 2;
  range.maximum =
      screenshot_browser::kScrollLength - screenshot_browser::kScrollLength % range.positions;
  range.step = range.maximum / range.positions;
  return range;
}

std::int32_t ScreenshotScrollRow(std::int32_t position, const ScreenshotScrollRange& range) {
  // With more than 358 positions the maximum is 0, which must not be divided by.
  return range.maximum > 0 ? position * range.positions / range.maximum : 0;
}

VisibleScreenshots VisibleScreenshotsAt(const ScreenshotEntryList& filtered, std::int32_t row) {
  VisibleScreenshots visible{};
  for (std::int32_t i = 0; i < screenshot_browser::kVisibleEntries; ++i) {
    const std::size_t at = std::size_t(2 * row + i);
    if (row >= 0 && at < filtered.size()) visible[std::size_t(i)] = filtered[at];
  }
  return visible;
}
