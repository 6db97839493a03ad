// The map markers' base.
#include "game/screens/hud/map/map_marker_base.h"

#include <cmath>

#include "game/ui/elements/draw_element.h"

// The kind's ComputeScreenPosition decides first: when it fails, the stored screen point and the
// parts keep their last place. A null part is skipped.
bool CMapMarkerBase::PlaceParts(IMapMarkerView& view) {
  CPoint at;
  if (!ComputeScreenPosition(view, &at)) return false;
  screenPoint_ = at;
  for (std::int32_t i = 0; i < PartCount(); ++i)
    if (draw_element* part = Part(i)) part->SetPosition(float(at.x), float(at.y));
  return true;
}

void CMapMarkerBase::DrawParts() const {
  for (std::int32_t i = 0; i < PartCount(); ++i) {
    draw_element* part = Part(i);
    if (part == nullptr || part->IsHidden()) continue;
    part->Layout(nullptr);
    part->Draw();
  }
}

// The straight-line length over x, y and z, w left out: offsets of 3, 4 and 0 give 5.
void CMapMarkerBase::MeasureDistance(IMapMarkerView& view, const Vector4& world) {
  const Vector4 eye = view.CameraEye();
  const float dx = eye.x - world.x, dy = eye.y - world.y, dz = eye.z - world.z;
  distance = std::sqrt(dx * dx + dy * dy + dz * dz);
}
