// What a recorded run of 2D drawing drew, primitive by primitive, and where two such runs
// differ: a frame that only some widgets change redraws that area over the picture it keeps.
#pragma once

#include <cstdint>
#include <span>

#include "platform/gfx9/rect_set.h"
#include "platform/gfx9/types.h"

namespace obgl {

// One primitive of a recorded drawing: its own digest (its vertices and states, and the
// program constants the drawing set before it) and the pixels it may touch.
struct S_DX9_GD_DRAWN {
  uint64_t digest = 0;
  gfx9::RECT bounds{};
};

// Every pixel where drawing `now` over the same picture can differ from drawing `before` lies
// in `areas` (the bounds of the primitives the two do not share, in order, each added to it):
// false when the two are the same, and nothing is then added. A primitive covers a pixel alike
// in both runs when the two share it, so a pixel that no unshared primitive covers keeps its
// colour.
bool ChangedDrawnArea(std::span<const S_DX9_GD_DRAWN> before, std::span<const S_DX9_GD_DRAWN> now,
                      gfx9::RectSet* areas);

}  // namespace obgl
