// The steering operations of the map camera: the wheel's smooth and stepwise zoom toward the
// ground under the cursor, rotating, tilting and panning, the jumps to a zoom level, the
// transition into and out of the strategic overview (level 5) and the far view (level 4),
// and the focus locks that command panels and lists put on the camera.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/gfx/graphics_device.h"
#include "engine/scene/camera.h"
#include "game/map/geometry/geometry_2d.h"
#include "game/map/stage/renderer/stage_render_geometry.h"
#include "game/map/terrain/base_display_rect.h"
#include "game/map/view/map_camera.h"
#include "game/map/view/map_projection.h"
#include "game/map/view/map_view_hooks.h"
#include "game/map/view/minimap_projector.h"
#include "game/world/bases/kyoten.h"
#include "lib/owinsys/app/d3dapp.h"

namespace {

// Turns steering requests into moves of the map camera: each request reads state_, works out a
// target, distance, yaw and pitch, and mostly hands them to StartMove or a related call. Zoom
// steps and the StartMoveToZoomLevel calls first go through ApplyOverviewTransition, which may
// replace the pose and which saves or restores what the overview and the far view override. In a
// step zoom the cursor correction comes after that and before the move. The two locks in state_
// shut out both kinds of wheel zoom until they are released.
constexpr std::int32_t kZoomStepMs = 500;
constexpr std::int32_t kOverviewLevel = 5;
constexpr std::int32_t kFarViewLevel = 4;
constexpr float kOverviewCentreX = 1812.5f;
constexpr float kOverviewCentreZ = 960.0f;
// In radians, about 74.5 degrees. The far view forces this tilt, so the pitch in use before it is
// saved and put back later.
constexpr float kFarViewPitch = 1.2999999523162842f;
constexpr float kFocusDistance = 80.0f;
constexpr float kFocusPitch = 76.0f;  // clamped to the maximum pitch
// Half a turn: the resting yaw while the minimap is rotated.
constexpr float kTurnedYaw = -3.1415927f;
constexpr float kBaseFocusHeight = 3.8f;

// The castles' hand-placed focus points, by base index (x, y, z; x of -1 for none): the castles
// of the strategy map's five bases (indexes 0..4, on the map's nodes 10..14). Every other base
// focuses on the centre of its rectangle.
struct BaseFocusPoint {
  // FocusOnBase takes an entry as usable when x is above 0; y and z mean nothing where x is -1.
  float x, y, z;
};
struct BaseFocusRow {
  std::size_t base;
  float x, z;
};
constexpr std::array<BaseFocusRow, 5> kBaseFocusRows = {{
    {0, 488.28125f, 976.5625f},
    {1, 634.765625f, 976.5625f},
    {2, 781.25f, 1025.390625f},
    {3, 781.25f, 1171.875f},
    {4, 585.9375f, 1171.875f},
}};
constexpr std::size_t kBaseFocusEntries = 326;
// Evaluated during compilation, so a row with a base index past 325 is a compile error and not a
// stray write.
constexpr std::array<BaseFocusPoint, kBaseFocusEntries> MakeBaseFocusTable() {
  std::array<BaseFocusPoint, kBaseFocusEntries> table{};
  for (BaseFocusPoint& p : table) p = {-1.0f, -1.0f, -1.0f};
  for (const BaseFocusRow& row : kBaseFocusRows) table[row.base] = {row.x, kBaseFocusHeight, row.z};
  return table;
}
constexpr std::array<BaseFocusPoint, kBaseFocusEntries> kBaseFocusTable = MakeBaseFocusTable();

obgl::S_DX9_GD_VIEWPORT CameraScreenViewport() {
  const ScreenSizeRecord size = GetScreenSize();
  obgl::S_DX9_GD_VIEWPORT viewport;
  viewport.width = size.width;
  viewport.height = size.height;
  return viewport;
}

// Where the ray through the screen point meets the plane y = 0, in front of the camera.
bool GroundPlaneUnder(const obgl::CCamera& camera, const obgl::S_DX9_GD_VIEWPORT& viewport, float x,
                      float y, Vector4* hit) {
  Vector4 origin{}, direction{};
  ScreenPointToRay(camera, x, y, static_cast<float>(viewport.width),
                   static_cast<float>(viewport.height), &origin, &direction);
  // False when the ray does not meet the plane, as for a point above the horizon; the callers then
  // leave the hit unused. The plane is flat and ignores the terrain's height.
  return IntersectRayWithHeightPlane(hit, origin, direction, 0.0f);
}

// The camera looking at the position from the orbit of (distance, pitch, yaw).
void AimPlannedCamera(obgl::CCamera* camera, const Vector4& position, float distance, double yaw,
                      double pitch) {
  const Vector4 offset =
      SphericalToDirection(distance, static_cast<float>(pitch), static_cast<float>(yaw));
  camera->SetTarget(position);
  camera->SetEye({position.x + offset.x, position.y + offset.y, position.z + offset.z, position.w});
  // Rebuilt after target and eye are both set, because the callers cast rays and project points
  // through this camera next.
  camera->UpdateMatrices(true, true);
}

float ClampToCameraBound(float v, float lo, float hi) {
  if (v >= hi) return hi;
  if (v <= lo) return lo;
  return v;
}

}  // namespace

// The step grows with the distance: 5 units per delta at the minimum, 12.5 halfway and 20 at the
// maximum.
void CMapCameraController::ZoomBy(double delta) {
  if (state_.focusLock != 0 || state_.farViewLock != 0 || state_.moveHoldsInput ||
      state_.inputLocked)
    return;
  const double span = state_.maxDistance - state_.minDistance;
  const double step = (15.0 * (state_.distance - state_.minDistance) / span + 5.0) * delta;
  // An inward step is cut at the minimum, measured from the present distance: at 60 with a minimum
  // of 50, a step of -15 becomes -10.
  double change = std::max(step, state_.minDistance - state_.distance);
  // The wheel adds up over a running move: it zooms from the end the move is heading for.
  const double from = IsMoving() ? state_.toDistance : state_.distance;
  // A result within 2 percent of a zoom level lands exactly on it: for a level at 200, anything
  // from 196 to 204 becomes 200. The first level that fits wins.
  for (std::int32_t i = 0; i < GetZoomLevelCount(); ++i) {
    const double level = GetZoomLevelDistance(i);
    const double to = from + change;
    if (to >= 0.98 * level && to <= 1.02 * level) {
      change = level - from;
      break;
    }
  }
  StartZoom(kZoomStepMs, static_cast<float>(from + change), false);
}

// Unlike ZoomBy, a step is refused while a move runs, so steps do not add up. The next level is
// picked first, then limited by row and overview rules, and only then is the pose planned.
void CMapCameraController::ZoomStep(bool in) {
  if (IsMoving() || state_.inputLocked || state_.focusLock != 0 || state_.farViewLock != 0) return;
  const float d = static_cast<float>(state_.distance);
  const std::int32_t n = GetZoomLevelCount();
  // These start values mean that no level was found: -1 going in, which the clamp turns into level
  // 0, and n going out, which ends the step.
  std::int32_t f = in ? -1 : n;
  if (in) {
    // Searched from the far end, so the first hit is the next level inward; this relies on
    // distances growing with the index. The 0.1 margin skips the level the camera already stands
    // on: with levels at 100 and 200, a distance of 200.05 steps to 100.
    for (std::int32_t i = n - 1; i >= 0; --i) {
      if (d > GetZoomLevelDistance(i) + 0.1f) {
        f = i;
        break;
      }
    }
  } else {
    for (std::int32_t i = 0; i < n; ++i) {
      if (GetZoomLevelDistance(i) - 0.1f > d) {
        f = i;
        break;
      }
    }
    // Beyond the farthest level an out step has nowhere to go (it would pull the camera in).
    if (f == n) return;
  }
  f = std::clamp(f, 0, n - 1);
  if (GetZoomRow() == 1 && (f < 1 || f > 3)) return;
  if (in && GetZoomLevel() == 0) return;
  // An active command panel or a zoom-out limit holds the step at the far view. If the camera is
  // already there, the distance test below ends the step.
  if (GetZoomRow() == 0 && f == kOverviewLevel &&
      (GetMapViewHooks().IsCommandPanelActive() || state_.zoomOutLimit != 0))
    f = kFarViewLevel;
  const float target = GetZoomLevelDistance(f);
  if (std::fabs(d - target) <= 0.1f) return;

  const MapCameraPoint& t = state_.target;
  Vector4 position{float(t.x), float(t.y), float(t.z), float(t.w)};
  float yaw = static_cast<float>(state_.yaw);
  float pitch = static_cast<float>(state_.pitch);
  // Has to run before the cursor correction, which aims its planned camera from the position, yaw
  // and pitch this call may replace.
  ApplyOverviewTransition(target, d, true, true, true, &position, &yaw, &pitch);
  // Going out to the far view or the overview skips the correction, which would shift the position
  // the transition has just set.
  if (in || f < kFarViewLevel) ZoomTowardCursor(&position, target, yaw, pitch);
  StartMove(kZoomStepMs, position, target, yaw, pitch, false);
  if (f != GetZoomLevelOfDistance(d)) state_.levelChanged = 1;
}

// Keeps the ground under the cursor in place across the zoom. The cursor's ground point is found
// with the present camera and with a copy aimed as the move will end, and the target shifts by the
// difference: 500 now and 480 later in x moves it by 20. On every early return the position is as
// it came in.
void CMapCameraController::ZoomTowardCursor(Vector4* position, float distance, double yaw,
                                            double pitch) {
  MapViewHooks& hooks = GetMapViewHooks();
  const obgl::CCamera* stageCamera = hooks.GetStageCamera();
  if (stageCamera == nullptr) return;
  obgl::CCamera planned = *stageCamera;
  const CPoint cursor = hooks.GetCursorPosition();
  const float cx = static_cast<float>(cursor.x), cy = static_cast<float>(cursor.y);
  const obgl::S_DX9_GD_VIEWPORT viewport = CameraScreenViewport();

  Vector4 a{}, b{};
  if (!GroundPlaneUnder(*stageCamera, viewport, cx, cy, &a)) return;
  AimPlannedCamera(&planned, *position, distance, yaw, pitch);
  if (!GroundPlaneUnder(planned, viewport, cx, cy, &b)) return;
  // Kept so that a failed ray in the pinned-object part undoes the first shift as well.
  const Vector4 before = *position;
  position->x += a.x - b.x;
  position->z += a.z - b.z;

  Vector4 pinned{};
  if (hooks.GetPinnedObjectPosition(&pinned)) {
    // The copy is aimed again because the first shift has moved the position it looks at.
    AimPlannedCamera(&planned, *position, distance, yaw, pitch);
    const gfx9::POINT screen = WorldToScreen(MakeMapScreenView(planned, viewport), pinned);
    Vector4 c{}, e{};
    if (!GroundPlaneUnder(planned, viewport, cx, cy, &c) ||
        !GroundPlaneUnder(planned, viewport, static_cast<float>(screen.x),
                          static_cast<float>(screen.y), &e)) {
      *position = before;
      return;
    }
    position->x += c.x - e.x;
    position->z += c.z - e.z;
  }
  // The shifts can carry the target past the map's edge, so it is brought back inside the bounds
  // before the move uses it.
  position->x = ClampToCameraBound(position->x, state_.boundsMin.x, state_.boundsMax.x);
  position->y = ClampToCameraBound(position->y, state_.boundsMin.y, state_.boundsMax.y);
  position->z = ClampToCameraBound(position->z, state_.boundsMin.z, state_.boundsMax.z);
  hooks.SetBlurCenter(cx, cy);
}

void CMapCameraController::AddPitch(double delta) {
  if (IsRotationLocked()) return;
  SetPitch(state_.pitch + delta);
}

void CMapCameraController::AddYaw(double delta) {
  if (IsRotationLocked()) return;
  SetYaw(state_.yaw + delta);
}

// Turns view-relative motion into world motion by the yaw. At yaw 0 forward lowers z and right
// raises x; at a quarter turn forward lowers x and right lowers z. The overview ignores panning,
// since its centre is fixed.
void CMapCameraController::PanRelative(double forward, double right) {
  if (state_.inputLocked || GetZoomLevel() == kOverviewLevel) return;
  const double s = std::sin(state_.yaw), c = std::cos(state_.yaw);
  MapCameraPoint moved = state_.target;
  moved.x = state_.target.x + c * right - s * forward;
  moved.z = state_.target.z - s * right - c * forward;
  SetTarget(moved);
}

// The transition may override yaw, pitch and the copied position. It changes the overview state
// and HUD during this call, not when the move ends.
std::int32_t CMapCameraController::StartMoveToZoomLevel(std::int32_t ms, std::int32_t level,
                                                        const Vector4& position, float yaw,
                                                        float pitch) {
  const float distance = GetZoomLevelDistance(level);
  Vector4 p = position;
  ApplyOverviewTransition(distance, static_cast<float>(state_.distance), true, true, true, &p, &yaw,
                          &pitch);
  return StartMove(ms, p, distance, yaw, pitch, false);
}

std::int32_t CMapCameraController::StartMoveToZoomLevelAt(std::int32_t ms, std::int32_t level,
                                                          const Vector4& position) {
  return StartMoveToZoomLevel(ms, level, position, static_cast<float>(state_.yaw),
                              static_cast<float>(state_.pitch));
}

// Keeps the present target. Through the flags a caller can change level without saving the target
// for the return, or without the HUD or scene being told.
std::int32_t CMapCameraController::StartMoveToZoomLevelHere(std::int32_t ms, std::int32_t level,
                                                            bool save, bool notify,
                                                            bool sceneFlag) {
  const float distance = GetZoomLevelDistance(level);
  const MapCameraPoint& t = state_.target;
  Vector4 p{float(t.x), float(t.y), float(t.z), float(t.w)};
  float yaw = static_cast<float>(state_.yaw);
  float pitch = static_cast<float>(state_.pitch);
  ApplyOverviewTransition(distance, static_cast<float>(state_.distance), save, notify, sceneFlag,
                          &p, &yaw, &pitch);
  return StartMove(ms, p, distance, yaw, pitch, false);
}

std::int32_t CMapCameraController::StartZoomToLevel(std::int32_t ms, std::int32_t level) {
  return StartMoveToZoomLevelHere(ms, level, true, true, true);
}

// Only the yaw changes. Without a minimap projector the map counts as not rotated and the yaw goes
// to 0.
void CMapCameraController::StartResetYaw(std::int32_t ms) {
  const CMiniMapProjector* projector = GetMiniMapProjector();
  const float yaw = projector != nullptr && projector->IsRotated() ? kTurnedYaw : 0.0f;
  const MapCameraPoint& t = state_.target;
  StartMove(ms, {float(t.x), float(t.y), float(t.z), float(t.w)},
            static_cast<float>(state_.distance), yaw, static_cast<float>(state_.pitch), true);
}

// Releasing clears the flag and nothing else: no move brings the camera back, and the position is
// ignored. Outside zoom row 0 the call is dropped, for off as well as on.
void CMapCameraController::SetFocusLock(bool on, const Vector4& position) {
  if (GetZoomRow() != 0) return;
  if (on) {
    StopMove();
    StartMove(kZoomStepMs, position, kFocusDistance, 0.0f, kFocusPitch, true);
  }
  state_.focusLock = on ? 1 : 0;
}

void CMapCameraController::SetFarViewLock(bool on) {
  if (GetZoomRow() != 0) return;
  if (on) {
    StopMove();
    StartOrbitKeepPitch(kZoomStepMs, GetZoomLevelDistance(kFarViewLevel), 0.0f, true);
  }
  state_.farViewLock = on ? 1 : 0;
}

// The point is chosen in order: the hand-placed entry, the centre of the base's rectangle, and
// failing both, or with no base, the present target.
void CMapCameraController::FocusOnBase(bool on, const CKyoten* base) {
  if (GetZoomRow() != 0) return;
  const MapCameraPoint& t = state_.target;
  Vector4 point{float(t.x), float(t.y), float(t.z), 1.0f};
  if (base != nullptr) {
    const std::int32_t index = base->GetIndex();
    Rect2 rect{};
    if (index >= 0 && std::size_t(index) < kBaseFocusEntries &&
        kBaseFocusTable[std::size_t(index)].x > 0.0f) {
      const BaseFocusPoint& p = kBaseFocusTable[std::size_t(index)];
      point = {p.x, p.y, p.z, 1.0f};
    } else if (GetBaseDisplayRect(*base, &rect)) {
      // The rectangle's y is the world's z: x from 100 to 140 and y from 200 to 220 give (120,
      // 3.8, 210).
      point = {(rect.x0 + rect.x1) * 0.5f, kBaseFocusHeight, (rect.y0 + rect.y1) * 0.5f, 1.0f};
    }
  }
  SetFocusLock(on, point);
}

// Compares the level being entered with the level being left and adjusts the planned pose to
// match. For example, going from level 3 with a pitch of 0.9 to level 4 saves 0.9 and plans 1.3;
// going back to level 3 plans 0.9 again.
void CMapCameraController::ApplyOverviewTransition(float newDistance, float currentDistance,
                                                   bool save, bool notify, bool sceneFlag,
                                                   Vector4* position, float* yaw, float* pitch) {
  if (GetZoomRow() != 0) return;
  const std::int32_t c = GetZoomLevelOfDistance(newDistance);
  const std::int32_t p = GetZoomLevelOfDistance(currentDistance);
  MapViewHooks& hooks = GetMapViewHooks();
  if (c == kOverviewLevel) {
    *yaw = 0.0f;
    // Already in the overview: the position is only centred again. Saving here would replace the
    // return target with the overview's own centre.
    if (p > kFarViewLevel) {
      position->x = kOverviewCentreX;
      position->z = kOverviewCentreZ;
      return;
    }
    // The first saved target stays until it is used, so a repeated entry does not overwrite it.
    if (state_.overviewSaveValid == 0 && save) {
      state_.overviewSavedTarget = *position;
      state_.overviewSaveValid = 1;
    }
    position->x = kOverviewCentreX;
    position->z = kOverviewCentreZ;
    overviewActive_ = 1;
    if (notify) {
      hooks.SetOverviewHud(true);
      hooks.ClearSelections();
    }
    if (sceneFlag) hooks.SetSceneOverviewFlag(true);
  } else if (c == kFarViewLevel) {
    *pitch = kFarViewPitch;
    *yaw = 0.0f;
    // Saved only when coming from a nearer level; coming from the overview, the pitch in state_
    // need not be the one to return to.
    if (p < kFarViewLevel && state_.holdPitch == 0 && state_.pitchSaveValid == 0)
      SetSavedPitch(static_cast<float>(state_.pitch));
    if (p == kOverviewLevel) {
      overviewActive_ = 0;
      if (state_.overviewSaveValid != 0) {
        *position = state_.overviewSavedTarget;
        // The saved target is good for one return; clearing the mark lets the next entry save a
        // new one.
        state_.overviewSaveValid = 0;
      }
      if (notify) {
        hooks.SetOverviewHud(false);
        hooks.ClearSelections();
      }
      if (sceneFlag) hooks.SetSceneOverviewFlag(false);
    }
  } else if (c < kFarViewLevel && p > 3 && state_.holdPitch == 0 && state_.pitchSaveValid != 0) {
    *pitch = static_cast<float>(state_.savedPitch);
    state_.pitchSaveValid = 0;
  }
}
