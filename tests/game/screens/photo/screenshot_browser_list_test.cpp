/*
 * Checks the arithmetic behind the screenshot browser without any widget: filtering a list by tab,
 * turning a count into a scroll range, turning an offset into a row, and picking the six entries
 * visible from that row. Filtered and visible lists hold pointers into the entry vector, so the
 * vector has to stay alive and unchanged while they are used.
 */
#include "game/screens/photo/screenshot_browser_list.h"

#include <gtest/gtest.h>

namespace {

// The order matters, as the tests name entries by index: plain at 0 and 1, Advance from 2 to 5,
// Creation from 6 to 8.
std::vector<ScreenshotEntry> BrowserEntries() {
  // The fixture folder's kinds: 2 plain, 4 Advance, 3 Creation.
  const ScreenshotEntryKind kinds[] = {
      ScreenshotEntryKind::kPlain,    ScreenshotEntryKind::kPlain,
      ScreenshotEntryKind::kAdvance,  ScreenshotEntryKind::kAdvance,
      ScreenshotEntryKind::kAdvance,  ScreenshotEntryKind::kAdvance,
      ScreenshotEntryKind::kCreation, ScreenshotEntryKind::kCreation,
      ScreenshotEntryKind::kCreation};
  std::vector<ScreenshotEntry> entries;
  for (const ScreenshotEntryKind kind : kinds) entries.push_back({CFileStatus{}, kind, false});
  return entries;
}

TEST(ScreenshotBrowserList, TheTabsListTheirKindsInListOrder) {
  const std::vector<ScreenshotEntry> entries = BrowserEntries();
  // Tab 0 takes every kind, then come Creation, Advance and plain.
  const std::size_t counts[screenshot_browser::kTabCount] = {9, 3, 4, 2};
  for (std::int32_t tab = 0; tab < screenshot_browser::kTabCount; ++tab)
    EXPECT_EQ(FilterScreenshots(entries, tab).size(), counts[tab]) << tab;
  const ScreenshotEntryList advance = FilterScreenshots(entries, 2);
  EXPECT_EQ(advance.front(), &entries[2]);
  EXPECT_EQ(advance.back(), &entries[5]);
}

TEST(ScreenshotBrowserList, RowsOfTwoGiveTheScrollPositions) {
  struct Case {
    std::size_t count;
    std::int32_t positions;
    std::int32_t maximum;
    std::int32_t step;
  };
  // Positions are the rows of two, rounded up, less the two further visible rows, and at least 1.
  // The step is 358 / positions rounded down, and the maximum is step times positions: 11 entries
  // give 6 rows, 4 positions, step 89 and maximum 356.
  constexpr Case kCases[] = {
      {0, 1, 358, 358}, {6, 1, 358, 358},  {7, 2, 358, 179}, {8, 2, 358, 179},
      {9, 3, 357, 119}, {10, 3, 357, 119}, {11, 4, 356, 89},
  };
  for (const Case& c : kCases) {
    const ScreenshotScrollRange range = ScreenshotScrollRangeFor(c.count);
    EXPECT_EQ(range.positions, c.positions) << c.count;
    EXPECT_EQ(range.maximum, c.maximum) << c.count;
    EXPECT_EQ(range.step, c.step) << c.count;
  }
  const ScreenshotScrollRange nine = ScreenshotScrollRangeFor(9);
  EXPECT_EQ(ScreenshotScrollRow(0, nine), 0);
  EXPECT_EQ(ScreenshotScrollRow(119, nine), 1);
  EXPECT_EQ(ScreenshotScrollRow(238, nine), 2);
}

TEST(ScreenshotBrowserList, ARowShowsSixEntriesAndNothingPastTheEnd) {
  const std::vector<ScreenshotEntry> entries = BrowserEntries();
  const ScreenshotEntryList all = FilterScreenshots(entries, 0);
  const VisibleScreenshots first = VisibleScreenshotsAt(all, 0);
  EXPECT_EQ(first[0], &entries[0]);
  EXPECT_EQ(first[5], &entries[5]);
  const VisibleScreenshots last = VisibleScreenshotsAt(all, 2);
  EXPECT_EQ(last[0], &entries[4]);
  EXPECT_EQ(last[4], &entries[8]);
  EXPECT_EQ(last[5], nullptr);
  // The filtered list is a temporary, but the result points at the entries themselves.
  const VisibleScreenshots plain = VisibleScreenshotsAt(FilterScreenshots(entries, 3), 0);
  EXPECT_EQ(plain[1], &entries[1]);
  EXPECT_EQ(plain[2], nullptr);
}

}  // namespace
