// The map camera controller's state, limits, zoom levels and timed moves.
#include "game/map/view/map_camera.h"

#include <algorithm>
#include <array>

#include "game/map/geometry/stage_access.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/renderer/stage_render_geometry.h"
#include "game/map/view/camera_height_grid.h"
#include "game/map/view/map_view_hooks.h"
#include "lib/owinsys/app/d3dapp.h"
#include "lib/owinsys/system/system_clock.h"

namespace {

constexpr double kYawHalfTurn = 3.141592654;
constexpr double kYawFullTurn = 6.283185308;
constexpr double kStartYaw = -0.6108652949333191;  // -35 degrees
constexpr double kStartPitch = 0.36128318309783936;
constexpr double kStartDistance = 362.0;
// k = 1302.6 in single precision, squared and cubed, of the minimum-pitch curve.
constexpr double kPitchCurveK2 = 1696766.696396485;
constexpr double kPitchCurveK3 = 2210208257.301093;
constexpr float kWideScreenFar = 4190.0f;
constexpr float kNarrowScreenFar = 4700.0f;
constexpr float kFarViewDistance = 1186.0f;  // the level 4 distance of the map row

// Entry 0 the farthest map distance, then row 0 (map) and row 1 (battle close-up).
std::array<float, 1 + 2 * kZoomLevelsPerRow>& ZoomDistanceTable() {
  // Level l of row r sits at index r * 6 + l + 1, so level 3 of row 0 is entry 4, 362. The table
  // is one mutable static, so a change by UpdateFarZoomDistance reaches every controller at once.
  static std::array<float, 1 + 2 * kZoomLevelsPerRow> table = {
      kWideScreenFar, 24.0f, 80.0f, 180.0f, 362.0f, 1186.0f, kWideScreenFar,
      5.0f,           12.0f, 40.0f, 128.0f, 128.0f, 128.0f};
  return table;
}

// v clamped to [lo, hi], the maximum tested first.
template <class T, class B>
T ClampCameraValue(T v, B lo, B hi) {
  // Bounds are converted to the type of v before comparing, so float bounds can limit a double.
  // Unlike std::clamp it stays defined when lo exceeds hi.
  if (v >= static_cast<T>(hi)) return static_cast<T>(hi);
  if (v <= static_cast<T>(lo)) return static_cast<T>(lo);
  return v;
}

MapCameraPoint ToCameraPoint(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }

}  // namespace

MapCameraState MapCameraState::Default() {
  MapCameraState state;
  state.pitch = 362.0;
  state.yaw = 362.0;
  state.distance = 362.0;
  state.changed = 1;
  state.forceUpdate = 1;
  state.savedPitch = 1.0;
  return state;
}

// There is no range check: the index must lie in 0..12.
float GetZoomTableEntry(std::int32_t index) { return ZoomDistanceTable()[std::size_t(index)]; }

bool IsWideScreen() {
  const ScreenSizeRecord size = GetScreenSize();
  if (size.height <= 0) return false;
  // Exactly 4:3 counts as narrow: 1024 by 768 divides to the same float as the constant, and the
  // test is strict. 1920 by 1080 gives 1.78 and is wide.
  return static_cast<float>(size.width) / static_cast<float>(size.height) > 1.3333334f;
}

void UpdateFarZoomDistance() {
  const float far = IsWideScreen() ? kWideScreenFar : kNarrowScreenFar;
  ZoomDistanceTable()[0] = far;
  // Index 6 is level 5 of row 0. It has to match entry 0, because the zoom bands read this one
  // while the fade in SetDistance reads entry 0.
  ZoomDistanceTable()[kZoomLevelsPerRow] = far;
}

// Takes off one turn per pass, so the yaw must be finite. The 362 of MapCameraState::Default needs
// 58 passes and ends near -2.425; exactly minus a half turn becomes plus a half turn.
double WrapCameraYaw(double yaw) {
  while (yaw > kYawHalfTurn) yaw -= kYawFullTurn;
  while (yaw <= -kYawHalfTurn) yaw += kYawFullTurn;
  return yaw;
}

// Callers subtract two of these values as unsigned, which stays right across the wrap: from
// 0xFFFFFFF0 to 0x10 is 32 ms.
std::uint32_t CameraClockMs() { return static_cast<std::uint32_t>(GetTimeMs()); }

// Virtual calls made from here, such as GetZoomRow through SetTarget, run the base versions even
// when a derived controller is being built, so the first ground height comes from the map grid.
// The distance is assigned directly, which leaves the overview fade and farView alone.
CMapCameraController::CMapCameraController() {
  state_.forceUpdate = 1;
  state_.changed = 1;
  state_.target = {};
  SetTarget(state_.target);
  state_.distance = kStartDistance;
  state_.yaw = kStartYaw;
  const double m = GetMinPitch(kStartDistance);
  state_.pitch = std::max(m, kStartPitch);
  if (state_.maxPitch > m) state_.pitchFraction = (state_.pitch - m) / (state_.maxPitch - m);
  UpdateFarZoomDistance();
}

float CMapCameraController::GetZoomLevelDistance(std::int32_t level, std::int32_t row) const {
  if (level < 0 || level >= GetZoomLevelCount()) return 1.0f;
  return ZoomDistanceTable()[std::size_t(row * kZoomLevelsPerRow + level + 1)];
}

// A level reaches up to the sum of its own distance and the one before it. On the map the upper
// limits are 24.1, 104, 260, 542, 1548 and, on a wide screen, 5376, so 400 is level 3 and 600 is
// level 4. The equal 128 entries of row 1 all resolve to level 3.
std::int32_t CMapCameraController::GetZoomLevelOfDistance(float distance) const {
  const std::int32_t count = GetZoomLevelCount();
  for (std::int32_t i = 0; i < count; ++i) {
    const float band = i == 0 ? GetZoomLevelDistance(0) + 0.1f
                              : GetZoomLevelDistance(i - 1) + GetZoomLevelDistance(i);
    if (distance <= band) return i;
  }
  return count;
}

// Blends a square and a cubic curve over the distance, weighted by the camera's far plane: a is 0
// at 3500 and 0.4 at 6000. With far 3500 and distance 362, x is 360 and the result is 0.0764 *
// 1.3265 + 0.1920, about 0.293. Far out the result reaches maxPitch, which is why callers test
// maxPitch > m before dividing by the difference.
double CMapCameraController::GetMinPitch(double distance) const {
  const double x = distance - 2.0;
  const double a = (static_cast<double>(GetMapViewHooks().GetCameraFar()) - 3500.0) / 2500.0 * 0.4;
  const double v =
      (x * x * x / kPitchCurveK3 * a + x * x / kPitchCurveK2 * (1.0 - a)) * state_.maxPitch +
      state_.minPitch * (1.0 - a);
  if (v >= state_.maxPitch) return state_.maxPitch;
  if (v <= state_.minPitch) return state_.minPitch;
  return v;
}

bool CMapCameraController::IsRotationLocked() const {
  return state_.farView != 0 || state_.moveHoldsInput || state_.inputLocked ||
         state_.focusLock != 0 || state_.farViewLock != 0;
}

// On the map level 5 already begins beyond distance 1548, well before the level's own table
// distance.
bool CMapCameraController::IsOverviewOrLocked() const {
  return state_.inputLocked || GetZoomLevel() == 5;
}

void CMapCameraController::SetSavedPitch(double pitch) {
  state_.savedPitch = pitch;
  state_.pitchSaveValid = 1;
}

// With no move running this is the target as StopMove last copied it, so after a SetTarget it
// catches up in the next Update.
Vector4 CMapCameraController::GetMoveEndPosition() const {
  const MapCameraPoint& p = state_.moveTo;
  return {float(p.x), float(p.y), float(p.z), float(p.w)};
}

// The height source may not exist when this is called; the ground then counts as 0.
float CMapCameraController::GetGroundHeight(double x, double z) const {
  if (GetZoomRow() == 0) {
    const CCameraHeightGrid* grid = GetCameraHeightGrid();
    return grid != nullptr ? static_cast<float>(grid->HeightAt({float(x), 0.0f, float(z), 1.0f}))
                           : 0.0f;
  }
  const CStageRender* stage = StageRenderInstance();
  return stage != nullptr ? stage->GetTriangleHeight({float(x), 0.0f, float(z), 1.0f}) : 0.0f;
}

void CMapCameraController::SetTarget(const Vector4& target) { SetTarget(ToCameraPoint(target)); }

void CMapCameraController::SetTarget(const MapCameraPoint& target) {
  MapCameraPoint& t = state_.target;
  t.x = ClampCameraValue(target.x, state_.boundsMin.x, state_.boundsMax.x);
  t.y = ClampCameraValue(target.y, state_.boundsMin.y, state_.boundsMax.y);
  t.z = ClampCameraValue(target.z, state_.boundsMin.z, state_.boundsMax.z);
  t.w = 1.0;
  // The lookup has to follow the clamping of x and z so that it samples a point inside the bounds.
  t.y = GetGroundHeight(t.x, t.z);
  state_.changed = 1;
}

void CMapCameraController::SetYaw(double yaw) {
  state_.yaw = WrapCameraYaw(yaw);
  state_.changed = 1;
}

void CMapCameraController::SetPitch(double pitch) {
  const double m = GetMinPitch(state_.distance);
  const double p = ClampCameraValue(pitch, m, state_.maxPitch);
  state_.pitch = p;
  // The fraction is stored along with the pitch because SetDistance rebuilds the pitch from it;
  // without this the next zoom would undo the new pitch. Where the minimum meets maxPitch the old
  // fraction is kept.
  if (state_.maxPitch > m) state_.pitchFraction = (p - m) / (state_.maxPitch - m);
  state_.changed = 1;
}

void CMapCameraController::SetDistance(double distance) {
  // Timed moves also come through here, so under a focus lock a move started without hold still
  // shifts the target and yaw but leaves the distance as it is.
  if ((state_.focusLock != 0 || state_.farViewLock != 0) && !state_.moveHoldsInput) return;
  state_.distance = ClampCameraValue(distance, state_.minDistance, state_.maxDistance);
  const double m = GetMinPitch(state_.distance);
  // The minimum depends on the distance, so the same fraction gives another angle at each zoom:
  // fraction 0.5 with a minimum of 0.3 gives about 0.81.
  const double p = (state_.maxPitch - m) * state_.pitchFraction + m;
  state_.pitch = ClampCameraValue(p, m, state_.maxPitch);
  state_.changed = 1;

  const float far = GetZoomTableEntry(0);
  // The fade is 0 up to distance 1186 and 128 from the farthest distance on. On a wide screen 2688
  // is halfway and gives 64.
  const float v = std::clamp(
      (static_cast<float>(state_.distance) - kFarViewDistance) / (far - kFarViewDistance), 0.0f,
      1.0f);
  GetMapViewHooks().SetOverviewFade(
      static_cast<std::uint8_t>(std::clamp(v * 128.0f, 0.0f, 128.0f)));
  state_.farView = FarViewOf(distance);
}

// The target is taken as given, with no bounds or ground lookup, and focus locks are not
// consulted. A pitch below the curve's minimum leaves the old fraction in place, and the next
// SetDistance derives the pitch from that.
void CMapCameraController::SetFromEyeAndTarget(const Vector4& eye, const Vector4& target) {
  state_.target = ToCameraPoint(target);
  const SphericalDirection s =
      DirectionToSpherical({eye.x - target.x, eye.y - target.y, eye.z - target.z, 0.0f});
  state_.distance = ClampCameraValue(s.length, state_.minDistance, state_.maxDistance);
  state_.pitch = s.pitch;
  state_.yaw = WrapCameraYaw(s.yaw);
  const double m = GetMinPitch(state_.distance);
  if (s.pitch >= m && state_.maxPitch > m)
    state_.pitchFraction = (s.pitch - m) / (state_.maxPitch - m);
  state_.changed = 1;
}

void CMapCameraController::SetRawState(const MapCameraView& view) {
  // Only the view block is replaced; move, lock and save fields stay. If a move has already
  // advanced, the changed flag makes the next Update jump to that move's end.
  static_cast<MapCameraView&>(state_) = view;
  state_.changed = 1;
}

void CMapCameraController::LoadState(const MapCameraState& in) {
  // changed and forceUpdate come from the record too, so the next Update pushes the view only if
  // one of them is set or the record holds a running move. Such a move counts the time since its
  // stored lastTime as elapsed.
  state_ = in;
  state_.yaw = WrapCameraYaw(in.yaw);
}

// ---- timed moves

std::int32_t CMapCameraController::FarViewOf(double requestedDistance) const {
  return GetZoomRow() == 0 && GetZoomLevelOfDistance(static_cast<float>(requestedDistance)) >= 4
             ? 1
             : 0;
}

double CMapCameraController::EndDistance(float requested) const {
  if (requested <= 0.0f) return state_.distance;
  return ClampCameraValue(static_cast<double>(requested), state_.minDistance, state_.maxDistance);
}

// Removes one surplus turn but does not pick the shorter way round. From yaw 3.0, a request of
// -4.0 becomes 2.28, while -3.0 stays and sweeps 6 radians.
double CMapCameraController::EndYaw(double requested) const {
  if (requested < 0.0 && state_.yaw - requested > kYawFullTurn) return requested + kYawFullTurn;
  if (requested > 0.0 && requested - state_.yaw > kYawFullTurn) return requested - kYawFullTurn;
  return requested;
}

double CMapCameraController::EndPitchFraction(double pitch, double endDistance) const {
  // Uses the minimum at the end distance, since the pitch is rebuilt there from this fraction.
  // With a minimum of 0.29, pitch 0.8 gives about 0.49.
  const double m = GetMinPitch(endDistance);
  if (state_.maxPitch <= m) return state_.pitchFraction;
  return (ClampCameraValue(pitch, m, state_.maxPitch) - m) / (state_.maxPitch - m);
}

// Sets both ends of target, yaw and pitch fraction to the current state, so a caller overrides
// just what should change, and must do so after this call. A running move is replaced from where
// the camera stands. The duration is at least 1 because StepMove divides by its square.
void CMapCameraController::BeginMove(std::int32_t ms, double distance, bool hold) {
  state_.moveElapsed = 0;
  state_.moveDuration = ms <= 0 ? 1u : static_cast<std::uint32_t>(ms);
  state_.lastTime = CameraClockMs();
  state_.moveFrom = state_.target;
  state_.moveTo = state_.target;
  state_.fromDistance = state_.distance;
  state_.toDistance = distance;
  state_.fromYaw = state_.yaw;
  state_.toYaw = state_.yaw;
  state_.fromPitchFraction = state_.pitchFraction;
  state_.toPitchFraction = state_.pitchFraction;
  state_.moveHoldsInput = hold;
}

std::int32_t CMapCameraController::StartMove(std::int32_t ms, const Vector4& position,
                                             float distance, float yaw, float pitch, bool hold) {
  const double end = EndDistance(distance);
  const double toYaw = EndYaw(yaw);
  const double toFraction = EndPitchFraction(pitch, end);
  BeginMove(ms, end, hold);
  state_.moveTo = ToCameraPoint(position);
  state_.toYaw = toYaw;
  state_.toPitchFraction = toFraction;
  // This reflects the requested end; SetDistance works it out again from the distance reached at
  // each step.
  state_.farView = FarViewOf(distance > 0.0f ? distance : end);
  return GetZoomLevelOfDistance(static_cast<float>(end));
}

// What is kept is the pitch fraction, not the angle, so the view still tilts as the distance
// changes.
std::int32_t CMapCameraController::StartMoveKeepPitch(std::int32_t ms, const Vector4& position,
                                                      float distance, float yaw, bool hold) {
  const double end = EndDistance(distance);
  const double toYaw = EndYaw(yaw);
  BeginMove(ms, end, hold);
  state_.moveTo = ToCameraPoint(position);
  state_.toYaw = toYaw;
  state_.farView = FarViewOf(distance > 0.0f ? distance : end);
  return GetZoomLevelOfDistance(static_cast<float>(end));
}

std::int32_t CMapCameraController::StartMoveTo(std::int32_t ms, const Vector4& position,
                                               float distance, bool hold) {
  const double end = EndDistance(distance);
  BeginMove(ms, end, hold);
  state_.moveTo = ToCameraPoint(position);
  state_.farView = FarViewOf(distance > 0.0f ? distance : end);
  return GetZoomLevelOfDistance(static_cast<float>(end));
}

std::int32_t CMapCameraController::StartOrbitKeepPitch(std::int32_t ms, float distance, float yaw,
                                                       bool hold) {
  const double end = EndDistance(distance);
  const double toYaw = EndYaw(WrapCameraYaw(yaw));
  BeginMove(ms, end, hold);
  state_.toYaw = toYaw;
  state_.farView = FarViewOf(distance > 0.0f ? distance : end);
  return GetZoomLevelOfDistance(static_cast<float>(end));
}

std::int32_t CMapCameraController::StartZoom(std::int32_t ms, float distance, bool hold) {
  const double end = EndDistance(distance);
  BeginMove(ms, end, hold);
  state_.farView = FarViewOf(distance > 0.0f ? distance : end);
  return GetZoomLevelOfDistance(static_cast<float>(end));
}

void CMapCameraController::StopMove() {
  state_.moveFrom = state_.target;
  state_.moveTo = state_.target;
  state_.fromDistance = state_.toDistance = state_.distance;
  state_.fromYaw = state_.toYaw = state_.yaw;
  state_.fromPitchFraction = state_.toPitchFraction = state_.pitchFraction;
  // Equal counters are what IsMoving reads as no move.
  state_.moveElapsed = 0;
  state_.moveDuration = 0;
  state_.moveHoldsInput = false;
  state_.levelChanged = 0;
  state_.moveWeight = 0.0f;
  const ScreenSizeRecord size = GetScreenSize();
  MapViewHooks& hooks = GetMapViewHooks();
  hooks.SetBlurCenter(static_cast<float>(size.width) * 0.5f,
                      static_cast<float>(size.height) * 0.5f);
  hooks.RefreshZoomParts();
}

void CMapCameraController::StepMove() {
  const double length = state_.moveDuration;
  const double left = length - static_cast<double>(state_.moveElapsed);
  // The start state's weight falls quadratically, so the move starts fast and slows toward its
  // end: 250 ms into 500 ms it is 0.25 and three quarters of the way is done. Update calls this
  // only while time is left.
  const double t = left * left / (length * length);
  const double u = 1.0 - t;
  MapCameraPoint& target = state_.target;
  target.x = state_.moveFrom.x * t + state_.moveTo.x * u;
  target.z = state_.moveFrom.z * t + state_.moveTo.z * u;
  target.w = 1.0;
  target.y = GetGroundHeight(target.x, target.z);
  state_.moveWeight = static_cast<float>(t);
  state_.yaw = WrapCameraYaw(state_.fromYaw * t + state_.toYaw * u);
  state_.pitchFraction = state_.fromPitchFraction * t + state_.toPitchFraction * u;
  // Comes last because it derives the pitch from the fraction interpolated just above.
  SetDistance(state_.fromDistance * t + state_.toDistance * u);
}

void CMapCameraController::JumpToMoveEnd() {
  state_.target = state_.moveTo;
  state_.target.y = GetGroundHeight(state_.target.x, state_.target.z);
  state_.yaw = WrapCameraYaw(state_.toYaw);
  state_.pitchFraction = state_.toPitchFraction;
  SetDistance(state_.toDistance);
}

bool CMapCameraController::Update(obgl::CCamera& camera) {
  // Update clears this flag after its own steps, so finding it set here means a setter ran since.
  // With no move running, StopMove brings the move fields in line with the new state. A move that
  // has advanced is finished at once, while one still at 0 ms goes on.
  if (state_.changed != 0) {
    if (!IsMoving()) {
      StopMove();
    } else if (state_.moveElapsed > 0) {
      JumpToMoveEnd();
      StopMove();
    }
  }
  if (state_.moveElapsed < state_.moveDuration) {
    // The step uses the time counted up to the previous frame, so the first one shows the start
    // pose, and the exact end is left to JumpToMoveEnd.
    StepMove();
    const std::uint32_t now = CameraClockMs();
    state_.moveElapsed += now - state_.lastTime;
    state_.lastTime = now;
    if (state_.moveElapsed >= state_.moveDuration) {
      // The jump must precede StopMove, which overwrites the move's end with the current state.
      JumpToMoveEnd();
      StopMove();
    }
    state_.changed = 1;
  }
  if (state_.changed == 0 && state_.forceUpdate == 0) return false;
  PushView(camera);
  state_.changed = 0;
  state_.forceUpdate = 0;
  return true;
}
