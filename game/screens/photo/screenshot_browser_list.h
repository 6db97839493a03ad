// The screenshot browser's list: the entries of a tab, the scroll bar's range over two-picture
// rows and the six entries a scroll position shows.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/save/screenshot_files.h"

namespace screenshot_browser {
// Tabs: "All", "Creation", "Advance", "Screenshot".
inline constexpr std::int32_t kTabCount = 4;
inline constexpr std::int32_t kVisibleEntries = 6;
// The scroll bar's length.
inline constexpr std::int32_t kScrollLength = 358;
}  // namespace screenshot_browser

struct ScreenshotScrollRange {
  std::int32_t positions = 1;
  std::int32_t maximum = screenshot_browser::kScrollLength;
  std::int32_t step = screenshot_browser::kScrollLength;
};

using ScreenshotEntryList = std::vector<const ScreenshotEntry*>;
using VisibleScreenshots = std::array<const ScreenshotEntry*, screenshot_browser::kVisibleEntries>;

// Tab 0 lists every entry; tab t the entries of kind t - 1, in list order.
ScreenshotEntryList FilterScreenshots(const std::vector<ScreenshotEntry>& entries,
                                      std::int32_t tab);
// One position up to six pictures, then one more for every further row of two (the last
// row may hold a single picture).
ScreenshotScrollRange ScreenshotScrollRangeFor(std::size_t filtered);
// The row a scroll position shows.
std::int32_t ScreenshotScrollRow(std::int32_t position, const ScreenshotScrollRange& range);
// The entries of the row and the two rows below it (null past the end).
VisibleScreenshots VisibleScreenshotsAt(const ScreenshotEntryList& filtered, std::int32_t row);
