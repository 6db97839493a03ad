// The field-battle scene's view seam and its headless recorder.
#include "game/battle/kaisen_scene_view.h"

#include <utility>

namespace {

IKaisenSceneView* gKaisenSceneView = nullptr;

}  // namespace

bool CRecordingKaisenSceneView::GetCamera(WorldPoint& position, float& distance) {
  position = cameraPosition;
  distance = cameraDistance;
  return true;
}

void CRecordingKaisenSceneView::StartCameraMove(const WorldPoint& target, std::int32_t ms,
                                                float distance) {
  cameraMoves.push_back({target, ms, distance});
  // The move completes at once: a GetCamera straight after it reads the target, and `ms` survives
  // only in the log.
  cameraPosition = target;
  // From distance 24, a move with -1 stays at 24 although the log keeps -1; a move with 0 does set
  // 0.
  if (distance >= 0.0f) cameraDistance = distance;
}

void CRecordingKaisenSceneView::Clear() { *this = CRecordingKaisenSceneView(); }

IKaisenSceneView& GetKaisenSceneView() {
  return gKaisenSceneView != nullptr ? *gKaisenSceneView : GetHeadlessKaisenSceneView();
}

IKaisenSceneView* SetKaisenSceneView(IKaisenSceneView* view) {
  // The view is not owned here, so it must outlive its installation.
  return std::exchange(gKaisenSceneView, view);
}

CRecordingKaisenSceneView& GetHeadlessKaisenSceneView() {
  static CRecordingKaisenSceneView view;
  return view;
}
