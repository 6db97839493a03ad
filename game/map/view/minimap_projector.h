// CMiniMapProjector: the mapping between the 3D strategy map, its fine-cell grid and the
// mini map's rectangle on the screen, and the drawing of the camera's view area on the mini
// map. One instance while the map view exists; the HUD hands it the widget's rectangle and
// the part of the map shown, the mini-map widget converts clicks and draws through it.
#pragma once

#include <cstdint>

#include "engine/gfx/graphics_device.h"
#include "engine/math/matrix_builders.h"
#include "game/map/view/map_units.h"
#include "lib/owinsys/app/device_objects.h"
#include "platform/gfx9/types.h"

namespace obgl {
struct S_CAMERA;
}

class CMiniMapProjector final : public IDeviceObject {
 public:
  CMiniMapProjector();
  ~CMiniMapProjector() override;
  CMiniMapProjector(const CMiniMapProjector&) = delete;
  CMiniMapProjector& operator=(const CMiniMapProjector&) = delete;

  // The projector holds no device resources.
  gfx9::HRESULT CreateDeviceObjects() override { return 0; }
  gfx9::HRESULT RestoreDeviceObjects() override { return 0; }
  gfx9::HRESULT InvalidateDeviceObjects() override { return 0; }
  gfx9::HRESULT DeleteDeviceObjects() override { return 0; }

  // Remembers the owner; registers with the stage's render-object list once.
  void Register(const void* owner, CDeviceObjectRegistry* stageObjects);
  // The part of the map shown, in fine cells (left, top, right, bottom).
  void SetRegion(const gfx9::RECT& fineCells) { region_ = fineCells; }
  // The widget's rectangle in pixels; answers its height.
  std::int32_t SetWidgetRect(const gfx9::RECT& pixels);
  void SetRotated(bool rotated) { rotated_ = rotated ? 1 : 0; }
  bool IsRotated() const { return rotated_ != 0; }

  // The pixel of a world position (its height is not read).
  obgl::S_DX9_GD_POINT2 WorldToMiniMap(const Vector4& world) const;
  FineCell MiniMapToFineCell(float px, float py) const;
  // Whether the pixel lies over the shown region (its bounds included), with its fine cell.
  bool HitTest(float px, float py, FineCell* cell) const;
  // The outline of the ground the camera sees, as 2D lines in the colour on the graphics
  // device; a corner whose view ray misses the ground stands at the far plane.
  void DrawViewArea(const obgl::S_CAMERA& camera, std::uint32_t colour) const;

  const Matrix44& Transform() const { return transform_; }
  obgl::S_DX9_GD_POINT2 WidgetOrigin() const { return widgetOrigin_; }
  obgl::S_DX9_GD_POINT2 WidgetCenter() const { return widgetCenter_; }
  obgl::S_DX9_GD_POINT2 WidgetSize() const { return widgetSize_; }
  const gfx9::RECT& Region() const { return region_; }
  bool IsRegistered() const { return registered_; }
  const void* Owner() const { return owner_; }

 private:
  float CellsPerPixelX() const;
  float CellsPerPixelY() const;

  Matrix44 transform_;
  obgl::S_DX9_GD_POINT2 widgetOrigin_{0.0f, 0.0f};
  obgl::S_DX9_GD_POINT2 widgetCenter_{0.0f, 0.0f};
  obgl::S_DX9_GD_POINT2 widgetSize_{212.0f, 104.0f};
  gfx9::RECT region_{0, 0, kFineCellsX, kFineCellsY};
  bool registered_ = false;
  std::int32_t rotated_ = 0;
  const void* owner_ = nullptr;
  CDeviceObjectRegistry* stageObjects_ = nullptr;
};

// The instance, made from the engine system's allocator; false when there is no system or
// the memory cannot be had. An existing instance is kept.
bool CreateMiniMapProjector();
void DestroyMiniMapProjector();
CMiniMapProjector* GetMiniMapProjector();
