// CMapCameraController: the orbit camera of the 3D strategy map. It keeps a target on the
// ground, a distance, a pitch and a yaw, moves between states in timed eased moves, and
// once per frame turns its state into the engine camera the stage draws with. Zoom comes
// in discrete levels from one shared zoom-distance table; the pitch is held as a fraction
// between a distance-dependent minimum and the maximum, so zooming out tilts the view.
// The steering operations (wheel, zoom levels, overview, focus locks) are in
// camera_steering.cpp, the conversion into the engine camera in camera_view_output.cpp.
//
// Angles are radians, distances and positions world units (x 0..3,840, z 0..1,920).
// Arithmetic is double precision except for the zoom-level bands and the move weight.
#pragma once

#include <cstdint>

#include "engine/math/matrix_builders.h"

namespace obgl {
class CCamera;
}
class CKyoten;

struct MapCameraPoint {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  double w = 1.0;
};

// The view block: what the battle camera's close-up saves, and what SetRawState copies.
struct MapCameraView {
  MapCameraPoint target{};  // y is always the ground height at (x, z)
  Vector4 boundsMin{0.0f, 0.0f, 0.0f, 1.0f};
  Vector4 boundsMax{3839.0f, 100.0f, 1919.0f, 1.0f};
  double pitchFraction = 0.0;  // 0..1 between the minimum pitch and maxPitch
  double pitch = 0.0;
  double yaw = 0.0;  // wrapped into (-pi, pi]
  double distance = 0.0;
  double maxPitch = 1.326450228691101;    // 76 degrees
  double minPitch = 0.19198623299598694;  // 11 degrees
  double minDistance = 2.0;
  double maxDistance = 5170.0;
};

// The state record SaveState and LoadState copy: everything but the depth fade and the
// overview flag.
struct MapCameraState : MapCameraView {
  std::int32_t changed = 0;      // the next Update pushes the view and clears it
  std::int32_t forceUpdate = 0;  // the next Update pushes the view whatever changed
  std::uint32_t moveElapsed = 0;
  std::uint32_t moveDuration = 0;  // equal to moveElapsed while no move runs
  std::uint32_t lastTime = 0;
  MapCameraPoint moveFrom{};
  MapCameraPoint moveTo{};
  double fromDistance = 0.0;
  double toDistance = 0.0;
  double fromYaw = 0.0;
  double toYaw = 0.0;
  double fromPitchFraction = 0.0;
  double toPitchFraction = 0.0;
  bool moveHoldsInput = false;  // blocks manual zoom and rotation; passes the focus locks
  bool inputLocked = false;
  std::int32_t zoomOutLimit = 0;
  std::int32_t farView = 0;  // the current or requested zoom level is 4 or more
  std::int32_t focusLock = 0;
  std::int32_t farViewLock = 0;
  std::int32_t levelChanged = 0;
  float moveWeight = 0.0f;  // weight of the start state in the current move step
  std::int32_t overviewSaveValid = 0;
  Vector4 overviewSavedTarget{0.0f, 0.0f, 0.0f, 1.0f};
  std::int32_t pitchSaveValid = 0;
  double savedPitch = 0.0;
  std::int32_t holdPitch = 0;

  // The record the game-view screen starts from: distance 362, pitch and yaw 362 (the
  // pitch is recomputed by the next view update, the yaw wrapped on LoadState), changed
  // and forceUpdate set, savedPitch 1.
  static MapCameraState Default();
};

// The zoom-distance table, shared by every controller: row 0 the map, row 1 the battle
// close-up, six levels a row; entry 0 holds the farthest map distance F.
inline constexpr std::int32_t kZoomLevelsPerRow = 6;
float GetZoomTableEntry(std::int32_t index);
// F: 4,190 on a screen wider than 4:3, 4,700 otherwise; written into level 5 of row 0 and
// into entry 0.
void UpdateFarZoomDistance();
bool IsWideScreen();

// Wraps into (-3.141592654, 3.141592654] by whole turns of 6.283185308.
double WrapCameraYaw(double yaw);

class CMapCameraController {
 public:
  CMapCameraController();
  CMapCameraController(const CMapCameraController&) = default;
  CMapCameraController& operator=(const CMapCameraController&) = default;
  virtual ~CMapCameraController() = default;

  // Once per frame: steps a running move, and when anything changed (or on the first
  // frame) writes the view into the camera and recomputes its matrices; true then.
  virtual bool Update(obgl::CCamera& camera);
  virtual std::int32_t GetZoomLevelCount() const { return 6; }
  virtual void EnterCloseUp() {}
  virtual void LeaveCloseUp() {}
  virtual std::int32_t GetZoomRow() const { return 0; }

  // ---- zoom levels
  // The table distance of (level, row); 1.0 at or beyond this controller's level count.
  float GetZoomLevelDistance(std::int32_t level, std::int32_t row) const;
  float GetZoomLevelDistance(std::int32_t level) const {
    return GetZoomLevelDistance(level, GetZoomRow());
  }
  // The level a distance belongs to (single precision); the level count beyond the last.
  std::int32_t GetZoomLevelOfDistance(float distance) const;
  std::int32_t GetZoomLevel() const {
    return GetZoomLevelOfDistance(static_cast<float>(state_.distance));
  }
  // The pitch curve's minimum for a distance, between minPitch and maxPitch.
  double GetMinPitch(double distance) const;

  // ---- state
  bool IsMoving() const { return state_.moveElapsed != state_.moveDuration; }
  bool IsRotationLocked() const;
  bool IsOverviewOrLocked() const;
  void SetLocked(bool locked) { state_.inputLocked = locked; }
  void SetZoomOutLimit(bool on) { state_.zoomOutLimit = on ? 1 : 0; }
  void SetHoldPitch(bool on) { state_.holdPitch = on ? 1 : 0; }
  void SetSavedPitch(double pitch);
  Vector4 GetMoveEndPosition() const;
  // The ground the target rides on: the camera height grid on the map, the exact terrain
  // in the battle close-up.
  float GetGroundHeight(double x, double z) const;

  const MapCameraPoint& GetTarget() const { return state_.target; }
  double GetDistance() const { return state_.distance; }
  double GetPitch() const { return state_.pitch; }
  double GetPitchFraction() const { return state_.pitchFraction; }
  double GetYaw() const { return state_.yaw; }
  const MapCameraState& State() const { return state_; }
  float GetFadeNear() const { return fadeNear_; }
  float GetFadeFar() const { return fadeFar_; }
  bool IsOverviewActive() const { return overviewActive_ != 0; }

  // ---- setters of the view (each sets changed)
  // x, y and z clamped to the bounds (the maximum tested first), w 1, then y the ground.
  void SetTarget(const Vector4& target);
  void SetTarget(const MapCameraPoint& target);
  void SetYaw(double yaw);
  void SetPitch(double pitch);
  // Ignored under a focus lock unless the running move holds input; clamps the distance,
  // re-derives the pitch from the kept fraction, writes the overview fade and farView.
  void SetDistance(double distance);
  // Distance, pitch and yaw from the eye-to-target vector; the distance clamped.
  void SetFromEyeAndTarget(const Vector4& eye, const Vector4& target);
  void SetRawState(const MapCameraView& view);
  // Fields from the target to holdPitch; LoadState wraps the yaw as SetYaw does.
  void SaveState(MapCameraState* out) const { *out = state_; }
  void LoadState(const MapCameraState& in);

  // ---- timed moves (milliseconds; 0 or less lasts 1). Each returns the zoom level of the
  // end distance; a distance of 0 or less keeps the current one.
  std::int32_t StartMove(std::int32_t ms, const Vector4& position, float distance, float yaw,
                         float pitch, bool hold);
  std::int32_t StartMoveKeepPitch(std::int32_t ms, const Vector4& position, float distance,
                                  float yaw, bool hold);
  std::int32_t StartMoveTo(std::int32_t ms, const Vector4& position, float distance, bool hold);
  std::int32_t StartOrbitKeepPitch(std::int32_t ms, float distance, float yaw, bool hold);
  std::int32_t StartZoom(std::int32_t ms, float distance, bool hold);
  // Ends any move where the camera stands, centres the blur and refreshes the HUD's zoom
  // parts.
  void StopMove();

  // ---- steering (camera_steering.cpp)
  // Smooth wheel zoom of 5..20 units per unit of delta, snapping onto a level within 2 %.
  void ZoomBy(double delta);
  // One zoom level in or out over 500 ms, toward the ground under the cursor.
  void ZoomStep(bool in);
  // Shifts a planned view's position so the ground (y = 0) under the cursor stays under it.
  void ZoomTowardCursor(Vector4* position, float distance, double yaw, double pitch);
  void AddPitch(double delta);
  void AddYaw(double delta);
  void PanRelative(double forward, double right);
  std::int32_t StartMoveToZoomLevel(std::int32_t ms, std::int32_t level, const Vector4& position,
                                    float yaw, float pitch);
  std::int32_t StartMoveToZoomLevelAt(std::int32_t ms, std::int32_t level, const Vector4& position);
  std::int32_t StartMoveToZoomLevelHere(std::int32_t ms, std::int32_t level, bool save, bool notify,
                                        bool sceneFlag);
  std::int32_t StartZoomToLevel(std::int32_t ms, std::int32_t level);
  // Back to yaw 0 (-180 degrees on a mini map turned by 180 degrees), holding input.
  void StartResetYaw(std::int32_t ms);
  void SetFocusLock(bool on, const Vector4& position);
  void SetFarViewLock(bool on);
  // The base focus table's point, else the centre of the base's rectangle at height 3.8;
  // no base: the current target.
  void FocusOnBase(bool on, const CKyoten* base);
  // Into, within and out of the strategic overview (level 5) and the far view (level 4):
  // the saved target and pitch, the map centre, yaw 0, pitch 1.3 and the HUD's overview
  // state.
  void ApplyOverviewTransition(float newDistance, float currentDistance, bool save, bool notify,
                               bool sceneFlag, Vector4* position, float* yaw, float* pitch);

 protected:
  // The five steps that write the view into the camera (camera_view_output.cpp); the
  // close-up variants serve zoom row 1.
  void PushView(obgl::CCamera& camera);
  void ApplyPitchLimits(obgl::CCamera& camera);
  void ApplyEyeAndTarget(obgl::CCamera& camera);
  void ApplyFieldOfView(obgl::CCamera& camera);
  void ApplyClipPlanes(obgl::CCamera& camera);
  void ApplyDepthFade(obgl::CCamera& camera);

  // The bookkeeping every move start shares; the end distance resolved and farView set.
  void BeginMove(std::int32_t ms, double distance, bool hold);
  double EndDistance(float requested) const;
  double EndYaw(double requested) const;
  double EndPitchFraction(double pitch, double endDistance) const;
  // One interpolation step of the running move at moveElapsed.
  void StepMove();
  // target = moveTo on the ground, toYaw, toPitchFraction, toDistance.
  void JumpToMoveEnd();
  std::int32_t FarViewOf(double requestedDistance) const;

  float fadeNear_ = 0.0f;
  float fadeFar_ = 0.0f;
  std::int32_t overviewActive_ = 0;
  MapCameraState state_;
};

// Milliseconds of the engine clock as the wrapping 32-bit value the moves compare.
std::uint32_t CameraClockMs();
