// How much of the view the ground leaves open for what is drawn behind it (the sky dome, its
// haze, the clouds and the backdrop): the ground is the opaque sea floor, a level rectangle
// under the sea that holds the whole map, and the terrain stands on or above it. Below the
// top edge of the floor every row of the view is ground, so the sky need not be rasterized
// there. Two things bound that edge besides the floor's own: the far side of the sky dome,
// which stands before the ground beyond its footprint, and the backdrop, drawn just in front
// of the far plane, before whatever ground lies deeper.
#pragma once

#include <cstdint>

#include "engine/math/matrix_builders.h"
#include "game/map/geometry/geometry_2d.h"

// Rows of margin kept below the ground's top edge for the rasterizer's rounding.
inline constexpr int32_t kGroundCoverMarginRows = 2;

// A disc of a level plane (centre x and z); an infinite radius bounds nothing.
struct GroundDisc {
  Vec2 centre;
  float radius = 0.0f;
};

// The number of rows from the top of a viewport `height` pixels tall that the level rectangle
// `ground` (x0..x1 along x, y0..y1 along z) at height `level`, within the disc `within`, seen
// through `viewProjection` (row vectors, clip depth 0..w) and cut where its depth passes
// `depth` (0..1), does not cover from side to side: the rows above its top edge plus the
// margin. The whole height when it leaves any of the lowest rows open or lies outside the
// view.
int32_t RowsOpenAboveGround(const Matrix44& viewProjection, const Rect2& ground,
                            const GroundDisc& within, float level, float depth, int32_t height);
