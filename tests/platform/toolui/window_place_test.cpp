#include "platform/toolui/window_place.h"

#include <gtest/gtest.h>

namespace plat::toolui {
namespace {

bool operator==(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(WindowPlace, CentredThenPushedInsideTheWorkArea) {
  // 1024 x 720 centred on a 1920 x 1080 desktop.
  EXPECT_TRUE(CentreOver(Rect{0, 0, 1024, 720}, Rect{0, 0, 1920, 1080}) ==
              (Rect{448, 180, 1472, 900}));
  const Rect area{0, 30, 1920, 1050};  // a panel above and below
  const struct {
    Rect window, placed;
  } cases[] = {
      {{100, 100, 400, 300}, {100, 100, 400, 300}},         // inside: kept
      {{-50, 10, 250, 210}, {0, 30, 300, 230}},             // left and top edges moved in
      {{1800, 1000, 2100, 1200}, {1620, 850, 1920, 1050}},  // right and bottom moved back
      {{-10, 0, 2000, 1100}, {0, 30, 2010, 1130}},          // too big: the left and top edges win
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window.left);
    EXPECT_TRUE(PushInsideArea(c.window, area) == c.placed);
  }
}

}  // namespace
}  // namespace plat::toolui
