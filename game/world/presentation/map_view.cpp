// The strategy map's view: the installed one and the headless recorder.
#include "game/world/presentation/recording_map_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Returns a reference to the pointer itself, so `SetSimMapView` can assign through it. Null means
// that no view is installed. Being a local static, it is ready even for calls made during
// start-up.
ISimMapView*& InstalledMapView() {
  static ISimMapView* view = nullptr;
  return view;
}

// Copies the two floats, so the caller's array need not outlive the call. A null `direction` is
// recorded as a cleared flag with (0, 0), which tells it apart from a real zero direction.
CRecordingMapView::Played RecordedPlay(std::int32_t id, const WorldPoint& at,
                                       const float* direction, bool friendly) {
  CRecordingMapView::Played p{id, at, direction != nullptr, {0.0f, 0.0f}, friendly};
  if (direction != nullptr) {
    p.direction[0] = direction[0];
    p.direction[1] = direction[1];
  }
  return p;
}

}  // namespace

// The map's y becomes the world's z, at height 0 and without scaling: (3, 7) gives (3, 0, 7, 1).
WorldPoint CRecordingMapView::MapPointToWorld(MapPoint point) {
  return {static_cast<float>(point.x), 0.0f, static_cast<float>(point.y), 1.0f};
}

bool CRecordingMapView::IsMapCellVisible(MapPoint cell) {
  return allVisible ||
         std::find(visibleCells.begin(), visibleCells.end(), cell) != visibleCells.end();
}

// Straight-line distance in all three axes, with w left out: a camera at the origin and a point at
// (3, 0, 4) give 5.
float CRecordingMapView::GetCameraDistance(const WorldPoint& point) {
  const float dx = point.x - camera.x;
  const float dy = point.y - camera.y;
  const float dz = point.z - camera.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Without a target, the caller's `target` stays untouched.
bool CRecordingMapView::GetCameraTarget(WorldPoint& target) {
  if (hasCameraTarget) target = cameraTarget;
  return hasCameraTarget;
}

// The first entry for the building wins; `out` is written only when one is found.
bool CRecordingMapView::GetBuildingModel(const CShisetsuObj* building, BuildingModelInfo& out) {
  for (const auto& [b, info] : buildingModels) {
    if (b != building) continue;
    out = info;
    return true;
  }
  return false;
}

bool CRecordingMapView::IsButaiDisplayed(const CMapObject* unit) {
  for (const UnitDisplay& d : unitDisplays)
    if (d.unit == unit) return d.shown;
  return false;
}

float CRecordingMapView::GetButaiCameraDistance(const CMapObject* unit) {
  for (const UnitDisplay& d : unitDisplays)
    if (d.unit == unit) return d.cameraDistance;
  // A unit without an entry counts as farthest away, so a test for being within some range fails
  // for it.
  return std::numeric_limits<float>::max();
}

// Answers for a unit with an entry even if its `shown` is false.
bool CRecordingMapView::GetButaiDisplayPosition(const CMapObject* unit, WorldPoint& out) {
  for (const UnitDisplay& d : unitDisplays) {
    if (d.unit != unit) continue;
    out = d.position;
    return true;
  }
  return false;
}

void CRecordingMapView::PlayEffect(std::int32_t effect, const WorldPoint& at,
                                   const float* direction, float scale) {
  Played played = RecordedPlay(effect, at, direction, false);
  // `RecordedPlay` takes no scale, so it is set before the entry is copied into the list.
  played.scale = scale;
  effects.push_back(played);
}

void CRecordingMapView::PlaySound(std::int32_t sound, const WorldPoint& at, bool friendly) {
  sounds.push_back(RecordedPlay(sound, at, nullptr, friendly));
}

void CRecordingMapView::PlayPositionalSound(std::int32_t sound, const WorldPoint& at) {
  positionalSounds.push_back(RecordedPlay(sound, at, nullptr, false));
}

void CRecordingMapView::PlayVoice(const CBushou* officer, std::int32_t line, const WorldPoint* at) {
  voices.push_back({officer, line, at != nullptr, at != nullptr ? *at : WorldPoint{}});
}

// Assigning a fresh object resets the prepared answers, such as the camera and the visible cells,
// along with the recorded plays.
void CRecordingMapView::Clear() { *this = CRecordingMapView{}; }

CRecordingMapView& GetHeadlessMapView() {
  static CRecordingMapView recorder;
  return recorder;
}

ISimMapView& GetSimMapView() {
  ISimMapView* v = InstalledMapView();
  return v != nullptr ? *v : GetHeadlessMapView();
}

// Answers null, not the recorder, when nothing was installed, so passing the result back later
// restores the earlier state exactly. The view is not owned.
ISimMapView* SetSimMapView(ISimMapView* view) {
  ISimMapView* previous = InstalledMapView();
  InstalledMapView() = view;
  return previous;
}
