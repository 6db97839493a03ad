// The camera view output: how a changed controller writes its orbit state into the engine
// camera. Pitch limits, eye and look-at with their clearance above the terrain, field of
// view, clip planes with the view elevation handed to the stage, and the depth-fade range;
// the map variant serves zoom row 0, the battle close-up variant row 1.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/scene/camera.h"
#include "game/map/geometry/stage_access.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/renderer/stage_render_geometry.h"
#include "game/map/view/map_camera.h"
#include "game/map/view/map_view_hooks.h"

namespace {

// A piecewise-linear table: the first row whose key is at or above the input and the one
// before it are interpolated; the first row holds below its key, the last above its key.
template <std::size_t kColumns>
struct ViewTableRow {
  float key;
  std::array<float, kColumns> values;
};

template <std::size_t kColumns, std::size_t kRows>
std::array<float, kColumns> ReadViewTable(const std::array<ViewTableRow<kColumns>, kRows>& table,
                                          float input) {
  std::size_t i = 0;
  while (i < kRows && table[i].key < input) ++i;
  if (i == 0) return table[0].values;
  if (i == kRows) return table[kRows - 1].values;
  const ViewTableRow<kColumns>& lo = table[i - 1];
  const ViewTableRow<kColumns>& hi = table[i];
  const float f = (input - lo.key) / (hi.key - lo.key);
  std::array<float, kColumns> out{};
  for (std::size_t c = 0; c < kColumns; ++c)
    out[c] = lo.values[c] + (hi.values[c] - lo.values[c]) * f;
  return out;
}

// Close-up pitch band (minimum, maximum) by distance.
constexpr std::array<ViewTableRow<2>, 4> kCloseUpPitchBand = {{
    {5.0f, {0.25f, 0.67f}},
    {12.0f, {0.25f, 0.67f}},
    {40.0f, {0.47f, 0.89f}},
    {128.0f, {1.1f, 1.1f}},
}};

// Close-up field of view in degrees by distance.
constexpr std::array<ViewTableRow<1>, 4> kCloseUpFieldOfView = {{
    {5.0f, {62.0f}},
    {12.0f, {60.0f}},
    {40.0f, {56.0f}},
    {128.0f, {54.0f}},
}};

// Map depth fade (near, far) by the eye's height above the look-at point.
constexpr std::array<ViewTableRow<2>, 3> kMapDepthFade = {{
    {24.0f, {50.0f, 100.0f}},
    {80.0f, {70.0f, 300.0f}},
    {180.0f, {0.0f, 1.0f}},
}};

// Close-up depth fade (near, far) by distance.
constexpr std::array<ViewTableRow<2>, 4> kCloseUpDepthFade = {{
    {5.0f, {2.0f, 15.0f}},
    {12.0f, {5.0f, 50.0f}},
    {40.0f, {20.0f, 120.0f}},
    {128.0f, {20.0f, 120.0f}},
}};

constexpr float kMapFieldOfView = 0.6108653f;  // 35 degrees
constexpr float kViewDegreesToRadians = 3.1415927f / 180.0f;
constexpr float kCloseUpFar = 4625.0f;
constexpr float kMinMapFar = 3500.0f;
constexpr float kMaxMapNear = 60.0f;

// The exact terrain under (x, z): the triangle plane of the stage's main terrain; 0 without
// a stage.
float ExactGroundUnder(const Vector4& point) {
  const CStageRender* stage = StageRenderInstance();
  return stage != nullptr ? stage->GetTriangleHeight(point) : 0.0f;
}

Vector4 BlendEyeLook(const Vector4& a, float wa, const Vector4& b, float wb) {
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w};
}

// Raises the eye and the look-at point together so the eye stands at least at `floor`.
void RaiseEyeAbove(float floor, Vector4* eye, Vector4* look) {
  if (eye->y >= floor) return;
  const float shortfall = floor - eye->y;
  eye->y += shortfall;
  look->y += shortfall;
}

float ClampViewValue(float v, float lo, float hi) {
  if (v >= hi) return hi;
  if (v <= lo) return lo;
  return v;
}

}  // namespace

void CMapCameraController::PushView(obgl::CCamera& camera) {
  ApplyPitchLimits(camera);
  ApplyEyeAndTarget(camera);
  ApplyFieldOfView(camera);
  ApplyClipPlanes(camera);
  ApplyDepthFade(camera);
  camera.UpdateMatrices(true, true);
}

void CMapCameraController::ApplyPitchLimits(obgl::CCamera&) {
  if (GetZoomRow() != 0) {
    const auto band = ReadViewTable(kCloseUpPitchBand, static_cast<float>(state_.distance));
    state_.minPitch = band[0];
    state_.maxPitch = band[1];
  }
  const double m = GetMinPitch(state_.distance);
  const double p = m + state_.pitchFraction * (state_.maxPitch - m);
  state_.pitch = p >= state_.maxPitch ? state_.maxPitch : (p <= m ? m : p);
  state_.changed = 1;
}

void CMapCameraController::ApplyEyeAndTarget(obgl::CCamera& camera) {
  const float distance = static_cast<float>(state_.distance);
  const Vector4 offset = SphericalToDirection(distance, static_cast<float>(state_.pitch),
                                              static_cast<float>(state_.yaw));
  const MapCameraPoint& t = state_.target;
  Vector4 look{float(t.x), float(t.y), float(t.z), float(t.w)};
  Vector4 eye{look.x + offset.x, look.y + offset.y, look.z + offset.z, look.w};

  if (GetZoomRow() == 0) {
    const float ground = ExactGroundUnder(BlendEyeLook(eye, 0.9f, look, 0.1f));
    float clearance = 10.0f;
    if (distance < (GetZoomLevelDistance(0) + GetZoomLevelDistance(1)) * 0.5f) {
      const float nearer = ExactGroundUnder(BlendEyeLook(eye, 0.8f, look, 0.2f));
      clearance = 5.0f;
      if (nearer > ground) clearance = std::min(nearer - ground, 2.5f) * 5.0f / 2.5f + 5.0f;
    }
    RaiseEyeAbove(ground + clearance, &eye, &look);
  } else {
    const float n = GetZoomLevelDistance(0);
    const float f = GetZoomLevelCount() >= 3 ? GetZoomLevelDistance(2) : 1.0f;
    if (distance < f) {
      const float clearance = (distance - n) * 9.7f / (f - n) + 0.1f;
      RaiseEyeAbove(ExactGroundUnder(eye) + clearance, &eye, &look);
    }
  }
  camera.SetEye(eye);
  camera.SetTarget(look);
}

void CMapCameraController::ApplyFieldOfView(obgl::CCamera& camera) {
  if (GetZoomRow() == 0) {
    camera.SetFovY(kMapFieldOfView);
    return;
  }
  const float degrees = ReadViewTable(kCloseUpFieldOfView, static_cast<float>(state_.distance))[0];
  camera.SetFovY(degrees * kViewDegreesToRadians);
}

void CMapCameraController::ApplyClipPlanes(obgl::CCamera& camera) {
  const float distance = static_cast<float>(state_.distance);
  if (GetZoomRow() != 0) {
    camera.SetNearFar(distance < 12.0f ? 1.0f : 2.5f, kCloseUpFar);
    return;
  }
  const float dx = camera.eye.x - camera.target.x;
  const float dy = camera.eye.y - camera.target.y;
  const float dz = camera.eye.z - camera.target.z;
  const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
  float elevation = length > 0.0001f ? std::asin(std::clamp(dy / length, 0.0f, 1.0f)) : 0.0f;
  const float maxPitch = static_cast<float>(state_.maxPitch);
  elevation = ClampViewValue(elevation, static_cast<float>(GetMinPitch(state_.distance)), maxPitch);
  MapViewHooks& hooks = GetMapViewHooks();
  hooks.SetViewElevation(elevation, std::clamp(elevation / maxPitch, 0.0f, 0.9f),
                         distance / static_cast<float>(state_.maxDistance));

  const float cameraNear = hooks.GetCameraNear();
  const float far0 = std::max(kMinMapFar, hooks.GetCameraFar());
  const float nearZ =
      distance > 20.0f ? std::min(cameraNear * distance / 20.0f, kMaxMapNear) : cameraNear;
  const float farZ = far0 <= nearZ + 50.0f ? nearZ + 50.0f : far0;
  camera.SetNearFar(nearZ, farZ);
}

void CMapCameraController::ApplyDepthFade(obgl::CCamera& camera) {
  const auto fade = GetZoomRow() == 0
                        ? ReadViewTable(kMapDepthFade, camera.eye.y - camera.target.y)
                        : ReadViewTable(kCloseUpDepthFade, static_cast<float>(state_.distance));
  fadeNear_ = fade[0];
  fadeFar_ = fade[1];
}
