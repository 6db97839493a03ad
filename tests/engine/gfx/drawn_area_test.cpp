// Where two recorded runs of 2D drawing differ: the bounds of the primitives they do not share.
#include "engine/gfx/drawn_area.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using obgl::S_DX9_GD_DRAWN;

S_DX9_GD_DRAWN Drawn(uint64_t digest, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return {digest, gfx9::RECT{left, top, right, bottom}};
}

TEST(DrawnArea, TheAreaHoldsThePrimitivesTheTwoRunsDoNotShare) {
  const S_DX9_GD_DRAWN back = Drawn(1, 0, 0, 100, 100);
  const S_DX9_GD_DRAWN plate = Drawn(2, 10, 10, 20, 20);
  const S_DX9_GD_DRAWN plateMoved = Drawn(3, 11, 10, 21, 20);
  const S_DX9_GD_DRAWN gauge = Drawn(4, 60, 5, 70, 15);
  const S_DX9_GD_DRAWN gaugeLit = Drawn(5, 60, 5, 70, 15);
  const S_DX9_GD_DRAWN glyph = Drawn(6, 30, 50, 40, 60);
  const S_DX9_GD_DRAWN glyph2 = Drawn(7, 40, 50, 50, 60);
  struct Case {
    const char* what;
    std::vector<S_DX9_GD_DRAWN> before, now;
    bool changed;
    gfx9::RECT area;
  };
  const Case cases[] = {
      {"the same drawing", {back, plate, gauge}, {back, plate, gauge}, false, {0, 0, 0, 0}},
      {"nothing drawn either time", {}, {}, false, {0, 0, 0, 0}},
      {"one primitive moved: its old and new place",
       {back, plate, gauge},
       {back, plateMoved, gauge},
       true,
       {10, 10, 21, 20}},
      {"two apart changed, the rest kept: both and what lies between",
       {back, plate, glyph, gauge},
       {back, plateMoved, glyph, gaugeLit},
       true,
       {10, 5, 70, 20}},
      {"a primitive more: it alone", {back, glyph}, {back, glyph, glyph2}, true, {40, 50, 50, 60}},
      {"a primitive less: where it was",
       {back, glyph, glyph2},
       {back, glyph2},
       true,
       {30, 50, 40, 60}},
      {"one more in the middle with another changed: all of the middle",
       {back, plate, gauge, back},
       {back, plateMoved, glyph, gaugeLit, back},
       true,
       {10, 5, 70, 60}},
      {"the same primitives in another order: both",
       {back, plate, gauge},
       {back, gauge, plate},
       true,
       {10, 5, 70, 20}},
      {"the first drawing", {}, {plate, gauge}, true, {10, 5, 70, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gfx9::RECT area{-1, -1, -1, -1};
    EXPECT_EQ(obgl::ChangedDrawnArea(c.before, c.now, &area), c.changed);
    EXPECT_EQ(area.left, c.area.left);
    EXPECT_EQ(area.top, c.area.top);
    EXPECT_EQ(area.right, c.area.right);
    EXPECT_EQ(area.bottom, c.area.bottom);
  }
}

TEST(DrawnArea, AnEmptyRectangleAddsNothing) {
  gfx9::RECT area{0, 0, 0, 0};
  obgl::UniteRect(&area, gfx9::RECT{5, 5, 5, 9});
  EXPECT_EQ(area.right, 0);
  obgl::UniteRect(&area, gfx9::RECT{5, 5, 8, 9});
  obgl::UniteRect(&area, gfx9::RECT{1, 7, 3, 12});
  EXPECT_EQ(area.left, 1);
  EXPECT_EQ(area.top, 5);
  EXPECT_EQ(area.right, 8);
  EXPECT_EQ(area.bottom, 12);
}

}  // namespace
