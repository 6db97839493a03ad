// Where two recorded runs of 2D drawing differ: the bounds of the primitives they do not share.
#include "engine/gfx/drawn_area.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/gfx9/rect_set_text.h"

namespace {

using obgl::S_DX9_GD_DRAWN;

// Checks how ChangedDrawnArea turns two lists of drawn primitives into the set of rectangles where
// they differ. A primitive is a digest plus its bounds, and this helper builds one from plain
// numbers. The tests compare the resulting set as text, one left,top,right,bottom group per
// rectangle.
S_DX9_GD_DRAWN Drawn(uint64_t digest, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return {digest, gfx9::RECT{left, top, right, bottom}};
}

TEST(DrawnArea, TheAreaHoldsThePrimitivesTheTwoRunsDoNotShare) {
  // Covers every other primitive, so if it were wrongly counted as changed the result would be
  // 0,0,1000,1000 and hide the smaller areas.
  const S_DX9_GD_DRAWN back = Drawn(1, 0, 0, 1000, 1000);
  const S_DX9_GD_DRAWN plate = Drawn(2, 100, 100, 200, 200);
  const S_DX9_GD_DRAWN plateMoved = Drawn(3, 110, 100, 210, 200);
  const S_DX9_GD_DRAWN gauge = Drawn(4, 600, 50, 700, 150);
  // Same bounds as gauge but another digest: a change of content alone must be reported, even when
  // nothing moved.
  const S_DX9_GD_DRAWN gaugeLit = Drawn(5, 600, 50, 700, 150);
  const S_DX9_GD_DRAWN glyph = Drawn(6, 300, 500, 316, 524);
  const S_DX9_GD_DRAWN glyph2 = Drawn(7, 316, 500, 332, 524);
  struct Case {
    const char* what;
    std::vector<S_DX9_GD_DRAWN> before, now;
    bool changed;
    std::string areas;
  };
  // Rectangles that overlap or share an edge come out as one: plate spans x 100 to 200 and
  // plateMoved 110 to 210, giving 100 to 210, while the glyphs meet at x 316 and give 300 to 332.
  // Areas that lie apart stay separate, so an unchanged glyph between two changes is left out.
  const Case cases[] = {
      {"the same drawing", {back, plate, gauge}, {back, plate, gauge}, false, "none"},
      {"nothing drawn either time", {}, {}, false, "none"},
      {"one primitive moved: its old and new place",
       {back, plate, gauge},
       {back, plateMoved, gauge},
       true,
       "100,100,210,200"},
      {"two apart changed, the rest kept: both, and not what lies between",
       {back, plate, glyph, gauge},
       {back, plateMoved, glyph, gaugeLit},
       true,
       "100,100,210,200 600,50,700,150"},
      {"a primitive more: it alone", {back, glyph}, {back, glyph, glyph2}, true, "316,500,332,524"},
      {"a primitive less: where it was",
       {back, glyph, glyph2},
       {back, glyph2},
       true,
       "300,500,316,524"},
      {"two glyphs side by side: one rectangle",
       {back},
       {back, glyph, glyph2},
       true,
       "300,500,332,524"},
      {"one more in the middle with another changed: all of the middle",
       {back, plate, gauge, back},
       {back, plateMoved, glyph, gaugeLit, back},
       true,
       "100,100,210,200 300,500,316,524 600,50,700,150"},
      {"the same primitives in another order: both",
       {back, plate, gauge},
       {back, gauge, plate},
       true,
       "100,100,200,200 600,50,700,150"},
      {"the first drawing", {}, {plate, gauge}, true, "100,100,200,200 600,50,700,150"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new set for each case, because ChangedDrawnArea adds to what the set already holds.
    gfx9::RectSet areas;
    EXPECT_EQ(obgl::ChangedDrawnArea(c.before, c.now, &areas), c.changed);
    EXPECT_EQ(gfx9::testing::RectSetText(areas), c.areas);
  }
}

// A second layer's change is added to the first's.
TEST(DrawnArea, TheAreasOfSeveralRunsAddUp) {
  const S_DX9_GD_DRAWN plate = Drawn(2, 100, 100, 200, 200);
  const S_DX9_GD_DRAWN box = Drawn(8, 400, 300, 800, 600);
  const S_DX9_GD_DRAWN boxLit = Drawn(9, 400, 300, 800, 600);
  gfx9::RectSet areas;
  const std::vector<S_DX9_GD_DRAWN> under{plate}, none{}, top{box}, topLit{boxLit};
  EXPECT_TRUE(obgl::ChangedDrawnArea(none, under, &areas));
  // The result speaks of this comparison alone: it is false although the set already holds the
  // plate from the call before.
  EXPECT_FALSE(obgl::ChangedDrawnArea(top, top, &areas));
  EXPECT_TRUE(obgl::ChangedDrawnArea(top, topLit, &areas));
  EXPECT_EQ(gfx9::testing::RectSetText(areas), "100,100,200,200 400,300,800,600");
}

}  // namespace
