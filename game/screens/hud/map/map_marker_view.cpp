// The game view's answers to the map markers.
#include "game/screens/hud/map/map_marker_view.h"

#include "engine/gfx/graphics_device.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_projection.h"
#include "game/screens/view/game_view_screen.h"

namespace {

// Holds no state: the stage root, the device and the view are looked up again on each call, so no
// pointer is kept across a change of stage. When one is missing the answer is a plain fallback and
// not a failure.
class CGameMapMarkerView final : public IMapMarkerView {
 public:
  Vector4 MapPointToWorld(MapPoint point) override {
    CStageRoot* root = GetStageRoot();
    // Without built terrain there is no ground height to read, so the point is converted flat and
    // its height set to 0.
    if (root == nullptr || root->Render().Built() == 0) {
      Vector4 flat;
      PointToWorld(&point, &flat);
      return {flat.x, 0.0f, flat.z, 1.0f};
    }
    // The leading :: is needed: inside the class the bare name finds this one-argument member and
    // hides the free function.
    return ::MapPointToWorld(root->Render(), point, false);
  }
  CPoint WorldToScreen(const Vector4& world) override {
    CStageRoot* root = GetStageRoot();
    obgl::CDX9GraphicsDevice* device = root != nullptr ? root->GetDevice() : nullptr;
    if (device == nullptr) return CPoint(0, 0);
    const gfx9::POINT p =
        ::WorldToScreen(MakeMapScreenView(root->GetCamera(), device->GetViewport()), world);
    return CPoint(p.x, p.y);
  }
  std::int32_t ZoomLevel() override {
    CGameViewScreen* view = CGameViewScreen::Current();
    return view != nullptr ? view->GetActiveCamera().GetZoomLevel() : 0;
  }
  Vector4 CameraEye() override {
    CStageRoot* root = GetStageRoot();
    return root != nullptr ? root->GetCamera().eye : Vector4{0.0f, 0.0f, 0.0f, 1.0f};
  }
};

}  // namespace

IMapMarkerView& GetGameMapMarkerView() {
  static CGameMapMarkerView view;
  return view;
}
