// CMapMarkerBase: the least base of the strategy map's markers that float over a place of the
// map: a few draw elements (its parts) kept at the marker's screen point, the
// flags the marker state sets (display mode, placed, visible, open, highlight, live, a type
// value the kinds test), the anchor offset and the distance from the camera that
// orders them. A kind answers its number, its parts and where on the screen it stands; the
// base places and draws the parts.
#pragma once

#include <cstdint>

#include "game/screens/hud/map/map_marker_view.h"

class draw_element;

class CMapMarkerBase {
 public:
  CMapMarkerBase() = default;
  virtual ~CMapMarkerBase() = default;
  CMapMarkerBase(const CMapMarkerBase&) = delete;
  CMapMarkerBase& operator=(const CMapMarkerBase&) = delete;

  // The marker kind (3 a road's, 4 a map node's).
  virtual std::int32_t Kind() const = 0;
  virtual std::int32_t PartCount() const = 0;
  virtual draw_element* Part(std::int32_t index) const = 0;
  // The marker's screen point; false when it has no place on the map.
  virtual bool ComputeScreenPosition(IMapMarkerView& view, CPoint* point) = 0;

  // The parts at the marker's screen point; false without a place.
  bool PlaceParts(IMapMarkerView& view);
  // Every part that is not hidden.
  void DrawParts() const;
  CPoint ScreenPoint() const { return screenPoint_; }
  // The distance field from the camera's eye to the world position.
  void MeasureDistance(IMapMarkerView& view, const Vector4& world);

  // ---- what the marker state sets
  std::int32_t typeValue = 0;
  std::int32_t displayMode = 0;
  bool placed = true;
  bool visible = true;
  bool open = false;
  bool highlight = false;
  bool live = false;
  CPoint anchorOffset{0, 0};
  // From the camera's eye to the marker's world position.
  float distance = 0.0f;

 private:
  CPoint screenPoint_{0, 0};
};
