// The few disjoint rectangles a frame drawn in parts changes: far-apart changes stay apart,
// near or overlapping ones become their bounds, and never more than kMaxRects are kept.
#include "platform/gfx9/rect_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/platform/gfx9/rect_set_text.h"

namespace gfx9 {
namespace {

// Feeds rectangles to a RectSet one by one and compares what it holds with expected text, then
// checks rules that must hold for every row whatever the merging chose: the count limit, no added
// area lost and no overlap. A second test clips a filled set and reads its bounds, pixel count and
// emptiness.
TEST(RectSet, AddedRectanglesJoinWhenNearAndStayApartWhenFar) {
  struct Case {
    const char* what;
    std::vector<RECT> added;
    std::string rects;
  };
  // Joining can cascade: 0,90,100,310 overlaps both 0,0,100,100 and 0,300,100,400, so the three
  // become 0,0,100,400. In the last row the closest pair is 200 apart, and its bounds take in the
  // gap between them.
  const Case cases[] = {
      {"nothing", {}, "none"},
      {"an empty rectangle adds nothing", {{5, 5, 5, 9}, {7, 3, 9, 3}, {9, 9, 2, 2}}, "none"},
      {"one", {{10, 20, 30, 40}}, "10,20,30,40"},
      {"overlapping: their bounds", {{0, 0, 100, 100}, {50, 50, 150, 120}}, "0,0,150,120"},
      {"one inside another", {{0, 0, 100, 100}, {10, 10, 20, 20}}, "0,0,100,100"},
      {"side by side glyphs: one line",
       {{0, 0, 10, 16}, {10, 0, 20, 16}, {20, 0, 30, 16}},
       "0,0,30,16"},
      {"within the slack apart: one", {{0, 0, 100, 100}, {0, 110, 100, 200}}, "0,0,100,200"},
      {"far apart: both",
       {{24, 19, 176, 103}, {22, 676, 355, 698}},
       "22,676,355,698 24,19,176,103"},
      {"a rectangle over two apart joins all three",
       {{0, 0, 100, 100}, {0, 300, 100, 400}, {500, 150, 600, 250}, {0, 90, 100, 310}},
       "0,0,100,400 500,150,600,250"},
      {"five far apart: the two nearest join",
       {{0, 0, 100, 100},
        {1000, 0, 1100, 100},
        {0, 600, 100, 700},
        {1000, 600, 1100, 700},
        {300, 0, 400, 100}},
       "0,0,400,100 0,600,100,700 1000,0,1100,100 1000,600,1100,700"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RectSet set;
    for (const RECT& r : c.added) set.Add(r);
    EXPECT_EQ(testing::RectSetText(set), c.rects);
    EXPECT_LE(set.Rects().size(), RectSet::kMaxRects);
    for (const RECT& r : c.added) {
      // Zero-sized and inverted rectangles add nothing, so no held rectangle has to contain them.
      if (r.right <= r.left || r.bottom <= r.top) continue;
      // One rectangle must contain the added one entirely; being covered by several together does
      // not count.
      const bool held = std::ranges::any_of(set.Rects(), [&](const RECT& s) {
        return s.left <= r.left && s.top <= r.top && s.right >= r.right && s.bottom >= r.bottom;
      });
      EXPECT_TRUE(held) << "an added rectangle is not held whole";
    }
    const auto rects = set.Rects();
    for (std::size_t i = 0; i < rects.size(); ++i)
      for (std::size_t j = i + 1; j < rects.size(); ++j)
        EXPECT_FALSE(rects[i].left < rects[j].right && rects[j].left < rects[i].right &&
                     rects[i].top < rects[j].bottom && rects[j].top < rects[i].bottom)
            << "two rectangles overlap";
  }
}

TEST(RectSet, ClipCutsEachRectangleAndDropsThoseLeftEmpty) {
  RectSet set;
  set.Add(RECT{-10, -10, 50, 40});
  set.Add(RECT{500, 500, 600, 600});
  set.Add(RECT{1200, 700, 1400, 900});
  EXPECT_EQ(set.Bounds().right, 1400);
  set.Clip(RECT{0, 0, 1280, 720});
  // The order is that of text, so 1200 comes before 500.
  EXPECT_EQ(testing::RectSetText(set), "0,0,50,40 1200,700,1280,720 500,500,600,600");
  // The first rectangle loses its negative part and the third is cut to 80 by 20, giving 2000 +
  // 1600 + 10000 = 13600 pixels.
  EXPECT_EQ(set.Pixels(), 50 * 40 + 80 * 20 + 100 * 100);
  // This area touches none of the remaining rectangles, so all of them are dropped.
  set.Clip(RECT{2000, 2000, 2100, 2100});
  EXPECT_TRUE(set.Empty());
  EXPECT_EQ(set.Bounds().right, 0);
}

}  // namespace
}  // namespace gfx9
