// Small readers of the layer data that the road queries share: a point's map position and
// the position of the junction that holds a polyline's point.
#pragma once

#include <cstdint>
#include <optional>

#include "game/map/geometry/geometry_2d.h"
#include "game/map/layers/map_layer_data.h"

inline Vec2 LayerPointXY(const MapLayerPoint& p) { return {p.x, p.y}; }

// The position of the junction holding point k of the polyline, if one does.
inline std::optional<Vec2> JunctionPositionOfPoint(const CMapLayerData& layer,
                                                   std::uint32_t polyline, std::uint32_t k) {
  std::uint32_t position = 0;
  const std::uint32_t j = layer.FindJunctionOfPoint(PointRef{polyline, k}, &position);
  if (j == kNoJunction || j >= layer.JunctionSlotCount()) return std::nullopt;
  const MapJunction* junction = layer.GetJunction(j);
  return Vec2{junction->x, junction->y};
}
