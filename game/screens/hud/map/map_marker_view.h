// What the map's markers and popups ask of the map view to stand on the screen: a world's
// point on the ground, the screen pixel of a world position, the camera's zoom level and its
// eye. The game's answers come from the current game view and its stage; a test gives its own.
#pragma once

#include <cstdint>

#include "engine/math/matrix_builders.h"
#include "game/core/map_point.h"
#include "lib/owinsys/types/geometry.h"

class IMapMarkerView {
 public:
  // The world position on the terrain (the exact ground height) of a world's point.
  virtual Vector4 MapPointToWorld(MapPoint point) = 0;
  // The screen pixel of a world position.
  virtual CPoint WorldToScreen(const Vector4& world) = 0;
  // The zoom level of the current game view's camera; 0 without one.
  virtual std::int32_t ZoomLevel() = 0;
  // The stage camera's eye.
  virtual Vector4 CameraEye() = 0;

 protected:
  ~IMapMarkerView() = default;
};

// The current game view's: its stage's terrain, camera and viewport (the origin and a height
// of 0 while no stage is built).
IMapMarkerView& GetGameMapMarkerView();
