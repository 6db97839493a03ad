// The road layer's records that its mesh builders read: the vertex of the road meshes and
// its declaration, the tie of a world road to a point range of one polyline, and the
// stretches of polylines left out of the drawing.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/gfx/vertex_elements.h"

// Position (x, height, y), texture coordinate 0 in floats, texture coordinate 1 in halves
// (FloatToHalf), colour 0xAARRGGBB read as four normalised bytes in memory order.
struct RoadVertex {
  float position[3] = {};
  float uv0[2] = {};
  std::uint16_t uv1[2] = {};
  std::uint32_t colour = 0;
};
static_assert(sizeof(RoadVertex) == 28);

inline constexpr std::array<obgl::S_VERTEX_ELEMENT, 4> kRoadVertexElements = {{
    {0, 0, 2, 0, 0, 0},    // position, three floats
    {0, 12, 1, 0, 5, 0},   // texture coordinate 0, two floats
    {0, 20, 10, 0, 5, 1},  // texture coordinate 1, two halves
    {0, 24, 13, 0, 10, 0}  // colour, four normalised bytes
}};

// World road n is drawn from points first..last (inclusive) of one polyline.
struct RoadItem {
  std::uint16_t polyline = 0;
  std::uint16_t firstPoint = 0;
  std::uint16_t lastPoint = 0;
};
static_assert(sizeof(RoadItem) == 6);

// Points strictly between first and end are not drawn in display mode 0; a polyline's list
// is sorted and its ranges disjoint.
struct SuppressedRange {
  std::uint16_t first = 0;
  std::uint16_t end = 0;
  bool operator==(const SuppressedRange&) const = default;
};
using SuppressedRangeMap = std::map<std::uint32_t, std::vector<SuppressedRange>>;
