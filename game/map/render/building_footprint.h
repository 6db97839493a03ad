// The ground a town building covers: one of nine rectangles chosen by the cell's shape code
// (3 x width step + depth step over the lengths 5/12, 5/6 and 5/4 world units), centred on
// the building and turned by its facing. The town display tests covered cells and places
// decorations with the corners; the ground patches paint within the bounds.
#pragma once

#include <cstdint>

#include "game/map/geometry/geometry_2d.h"

struct BuildingFootprint {
  float x = 0.0f;
  float z = 0.0f;
  // Radians.
  float angle = 0.0f;
  // 0..8; no other code is ever passed.
  std::int32_t shape = 0;
};

struct FootprintSize {
  float width = 0.0f;
  float depth = 0.0f;
};

// Width along x and depth along z before turning.
FootprintSize GetFootprintSize(std::int32_t shape);
// The corners (-w/2, -d/2), (w/2, -d/2), (w/2, d/2), (-w/2, d/2) turned by -angle and moved
// to the position.
Quad2 GetFootprintCorners(const BuildingFootprint& footprint);
// {min x, min z, max x, max z} of the corners.
Rect2 GetFootprintBounds(const BuildingFootprint& footprint);
