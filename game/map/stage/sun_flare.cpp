/*
 * Places a low sun opposite the main light and draws its flare in screen space. Each frame
 * UpdateSun sets the presence and the sun's position, then Draw projects that position, steps the
 * visibility and fills the two dynamic stream sets. Visibility (on screen and not hidden) and
 * presence (environment kind in battle) are separate fades whose product scales the alpha, so
 * either one at zero suppresses the flare. Until Init has made both stream sets, Draw changes
 * nothing but the visibility.
 */
#include "game/map/stage/sun_flare.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/stream_set_2d.h"
#include "engine/gfx/texture.h"
#include "engine/scene/camera.h"
#include "game/map/layers/sky_dome_layer.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/stage_env_table.h"
#include "game/map/stage/stage_pattern.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_projection.h"
#include "lib/owinsys/system/process_log.h"

namespace {

constexpr int32_t kHaloLayout = 4;   // triangle strip
constexpr int32_t kGhostLayout = 3;  // triangle list
constexpr int32_t kDynamicStreams = 1;
// The 2D modes of the flare's draws: texture x vertex colour doubled, or the vertex colour.
constexpr int32_t kTexturedMode = 4;
constexpr int32_t kUntexturedMode = 0;
constexpr uint32_t kHaloTexture = 1;
constexpr uint32_t kGhostTexture = 2;

// At this distance and an elevation of 3 degrees the sun stands about 262 units high and 4993
// units away along the ground.
constexpr float kSunDistance = 5000.0f;
constexpr float kSunElevation = 3.0f * std::numbers::pi_v<float> / 180.0f;
// The sun's ray aims this much higher than the sun, so a sun at the horizon is hidden only
// by terrain that truly rises in front of it.
constexpr float kSunRayHeightDivisor = 0.6f;
constexpr float kStep = 0.25f;
constexpr float kNearDistance = 24.0f;
constexpr float kFarDistanceMap = 362.0f;
constexpr float kFarDistanceBattle = 70.0f;
constexpr float kReferenceWidth = 1280.0f;

// The presence step in a field battle by environment kind: clear kinds bring the sun in,
// overcast and night kinds take it away.
constexpr std::array<int8_t, 16> kPresenceSteps = {0,  0, 0, 0,  0,  1,  -1, -1,
                                                   -1, 1, 1, -1, -1, -1, 1,  -1};

struct GhostColourStop {
  float at;
  float rgb[3];
};
constexpr GhostColourStop kGhostStops[] = {
    {0.1f, {165, 90, 92}}, {0.4f, {165, 135, 90}}, {1.1f, {95, 165, 110}}};

template <class T>
void ReleaseFlareObject(T*& object) {
  // The pointer is cleared afterwards, so releasing twice does no harm; Init and the destructor
  // both go through Release.
  if (object != nullptr) object->Release();
  object = nullptr;
}

float Fraction(float x) { return x - std::floor(x); }

// The engine colour word: alpha, then blue, green and red in the low byte.
uint32_t EngineColour(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return a << 24 | b << 16 | g << 8 | r;
}

uint32_t GhostColour(float o, uint32_t alpha) {
  float rgb[3];
  if (o < kGhostStops[0].at) {
    std::copy(kGhostStops[0].rgb, kGhostStops[0].rgb + 3, rgb);
  } else {
    // At o = 0.25 the blend is halfway between the first two stops, giving red 165 and green 112.
    // The last stop lies beyond the chain's end, so at o = 1 the colour has gone only about 0.86
    // of the way to it.
    const size_t i = o < kGhostStops[1].at ? 0 : 1;
    const GhostColourStop& from = kGhostStops[i];
    const GhostColourStop& to = kGhostStops[i + 1];
    const float t = (o - from.at) / (to.at - from.at);
    for (int c = 0; c < 3; ++c) rgb[c] = from.rgb[c] + (to.rgb[c] - from.rgb[c]) * t;
  }
  return EngineColour(uint32_t(rgb[0]), uint32_t(rgb[1]), uint32_t(rgb[2]), alpha);
}

}  // namespace

// The scene borrows the root's camera and renderer by pointer, so it must not be kept beyond the
// root's life.
SunFlareScene SunFlareSceneOf(CStageRoot& root) {
  SunFlareScene scene;
  scene.camera = &root.GetCamera();
  scene.lightDirection = StageMainLightDirection(root);
  scene.mapMode = root.Render().MapMode();
  scene.environmentKind = StageEnvKey().kind;
  scene.terrain = &root.Render();
  return scene;
}

bool TerrainRayHit(const CStageRender& terrain, const Vector4& from, const Vector4& to) {
  if (terrain.Vertices() == nullptr) return false;
  Vector4 d{to.x - from.x, to.y - from.y, to.z - from.z, 0.0f};
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // Equal end points give no direction to march along, and the division below would fail.
  if (length <= 0.0f) return false;
  d = Vector4{d.x / length, d.y / length, d.z / length, 0.0f};
  Vector4 hit{};
  // Only the direction towards `to` is handed on, not the distance to it.
  return MarchRayToGround(terrain, Vector4{from.x, from.y, from.z, 1.0f}, d, &hit);
}

bool CSunFlare::Init(obgl::CDX9GraphicsDevice* device) {
  // Releasing first lets Init be called again without losing the old objects. It happens even when
  // the device is null, as does the reset of both fades.
  Release();
  visibility_ = 1.0f;
  presence_ = 1.0f;
  if (device == nullptr) return false;
  textures_ = LoadArchiveTexture(*device, kSunFlareTextureFile);
  if (textures_ == nullptr)
    CProcessLog::Instance().PrintString(
        "sun flare: texture file 1298 is missing; the flare draws untextured\r\n");
  halo_ = device->Create2DStreamset(kHaloLayout, kSunFlareHaloVertices, kDynamicStreams);
  ghosts_ = device->Create2DStreamset(kGhostLayout, kSunFlareGhostVertices, kDynamicStreams);
  haloSegments_ = kSunFlareHaloSegments;
  ghostCount_ = kSunFlareGhosts;
  // The texture set does not count here. If just one stream set was made, it stays held until
  // Release.
  return IsReady();
}

void CSunFlare::Release() {
  ReleaseFlareObject(halo_);
  ReleaseFlareObject(ghosts_);
  ReleaseFlareObject(textures_);
}

void CSunFlare::UpdateSun(const SunFlareScene& scene) {
  if (scene.mapMode == 1) {
    const int32_t kind = scene.environmentKind;
    // A kind outside the table steps by 0, so the presence holds its value.
    const int8_t step = kind >= 0 && kind < int32_t(kPresenceSteps.size())
                            ? kPresenceSteps[size_t(kind)]
                            : int8_t{0};
    presence_ = std::clamp(presence_ + float(step) * kStep, 0.0f, 1.0f);
    // The sun keeps its old position here, which does no harm because Draw returns on zero
    // presence before reading it.
    if (presence_ == 0.0f) return;
  } else {
    // Outside a battle the presence is full at once, so a battle that follows starts from 1 and
    // fades from there.
    presence_ = 1.0f;
  }
  const Vector4& d = scene.lightDirection;
  const float heading = std::atan2(d.x, d.z);
  const float level = std::cos(kSunElevation);
  // Only the light's horizontal heading counts; its slope is ignored. Light along +x gives a
  // heading of 90 degrees and puts the sun at about (-4993, 262, 0).
  sun_ = Vector4{-std::sin(heading) * level * kSunDistance, std::sin(kSunElevation) * kSunDistance,
                 -std::cos(heading) * level * kSunDistance, 1.0f};
  if (scene.terrain != nullptr) {
    // Moves the sun from the origin to the terrain's middle: 100 cells of size 2 shift it by 100.
    sun_.x += float(scene.terrain->CellsX()) * scene.terrain->CellSize() / 2.0f;
    sun_.z += float(scene.terrain->CellsZ()) * scene.terrain->CellSize() / 2.0f;
  }
}

void CSunFlare::StepVisibility(const SunFlareScene& scene, const Vector4& clip) {
  // With a negative w no x can pass, so a sun behind the camera counts as off screen. The factor
  // 0.8 lets the sun go a quarter of the half height beyond the top or bottom edge before it
  // fades.
  const bool onScreen = -clip.w <= clip.x && clip.x <= clip.w && -clip.w <= 0.8f * clip.y &&
                        0.8f * clip.y <= clip.w && clip.z >= 0.0f;
  float step = -kStep;
  if (onScreen) {
    // The division raises the aim from about 262 to about 436 units, with x and z unchanged. The
    // ray is marched only for a sun on screen.
    const Vector4 aim{sun_.x, sun_.y / kSunRayHeightDivisor, sun_.z, 1.0f};
    const bool hidden =
        scene.terrain != nullptr && TerrainRayHit(*scene.terrain, scene.camera->eye, aim);
    step = hidden ? -kStep : kStep;
  }
  visibility_ = std::clamp(visibility_ + step, 0.0f, 1.0f);
}

void CSunFlare::Draw(obgl::CDX9GraphicsDevice* device, const SunFlareScene& scene) {
  if (presence_ <= 0.0f || device == nullptr || scene.camera == nullptr) return;
  const obgl::S_CAMERA& camera = *scene.camera;
  const Vector4 clip = TransformRowVector(sun_, camera.viewProjectionMatrix);
  // Stepped before the intensity test below, since a flare that has faded to zero could otherwise
  // never come back.
  StepVisibility(scene, clip);
  const float intensity = visibility_ * presence_;
  // A w of zero would break the perspective divisions that follow.
  if (intensity <= 0.0f || clip.w == 0.0f || !IsReady()) return;

  int32_t width = 0;
  int32_t height = 0;
  if (!device->GetRenderTargetSize(width, height)) {
    width = device->GetBackBufferWidth();
    height = device->GetBackBufferHeight();
  }
  const float halfW = float(width) / 2.0f;
  const float halfH = float(height) / 2.0f;
  // Maps -1..1 to pixels, with y turned over because screen rows count downwards. On a 1280 x 720
  // target, 0.5 on both axes lands at (960, 180).
  const float sx = halfW * (clip.x / clip.w) + halfW;
  const float sy = halfH - halfH * (clip.y / clip.w);
  const float depth = clip.z / clip.w;

  const float limit = scene.mapMode == 1 ? kFarDistanceBattle : kFarDistanceMap;
  const float dx = camera.eye.x - camera.target.x;
  const float dy = camera.eye.y - camera.target.y;
  const float dz = camera.eye.z - camera.target.z;
  const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
  // Camera distance as a share: 0 up to 24 units, 1 from the limit on. On the map, a distance of
  // 193 gives 169 / 338 = 0.5.
  const float f =
      (std::clamp(distance, kNearDistance, limit) - kNearDistance) / (limit - kNearDistance);

  // The chain runs from the sun through the screen's centre to twice (f = 0) or about 1.2
  // times (f = 1) that distance.
  const float vx = halfW - sx;
  const float vy = halfH - sy;
  // The length cancels out in ex and ey, so the depth does not move the chain's end; it only keeps
  // the length above zero when the sun is exactly at the centre. With a width of 1280, sx = 960
  // and f = 0, vx is -320 and ex is 960 - 640 = 320.
  const float length = std::sqrt(vx * vx + vy * vy + depth * depth);
  const float reach = (2.0f - 0.79999995f * f) * length;
  const float ex = length > 0.0f ? sx + vx / length * reach : sx;
  const float ey = length > 0.0f ? sy + vy / length * reach : sy;

  // The 2D mode and its program are the 2D section's own: kept across the flare's draws.
  const int32_t pixelMode = device->Get2DPixelMode();
  obgl::CDX9HLPixelShader* pixelShader = device->Get2DPixelShader();
  // This reference keeps the program alive while BindTexture sets a null one; it is given back
  // only after the mode is restored.
  if (pixelShader != nullptr) pixelShader->AddRef();
  device->SetAlphaBlendEnable(0, true);
  device->SetAlphaTestEnable(false);
  device->SetBlendMode(kSunFlareBlendWord);

  const float size = 1.0f - 0.57f * f;
  const float toScreen = float(width) / kReferenceWidth;
  // The outer ring is centred 15% along the chain and the inner one 5%, so the halo leans towards
  // the chain. On a 1280-wide target the radii shrink from 600 and 300 at f = 0 to 258 and 129 at
  // f = 1.
  DrawHalo(*device, 0.85f * sx + 0.15f * ex, 0.85f * sy + 0.15f * ey, 0.95f * sx + 0.05f * ex,
           0.95f * sy + 0.05f * ey, 600.0f * size * toScreen, 300.0f * size * toScreen, intensity);
  DrawGhosts(*device, sx, sy, ex, ey, size * toScreen, intensity);

  device->SetBlendMode(kDefaultBlendWord);
  device->Set2DPixelMode(pixelMode, pixelShader);
  if (pixelShader != nullptr) pixelShader->Release();
}

void CSunFlare::BindTexture(obgl::CDX9GraphicsDevice& device, uint32_t index) const {
  // The count must exceed the index, so the ghosts' texture 2 needs a set of at least three.
  if (textures_ != nullptr && textures_->Count() > index) {
    device.SetTextureFromContext(0, textures_, int32_t(index));
    device.Set2DPixelMode(kTexturedMode, nullptr);
  } else {
    device.SetTexture(0, nullptr);
    device.Set2DPixelMode(kUntexturedMode, nullptr);
  }
}

void CSunFlare::DrawHalo(obgl::CDX9GraphicsDevice& device, float cx1, float cy1, float cx2,
                         float cy2, float outer, float inner, float intensity) {
  // A count of 0 locks the whole set: the set refuses a count as large as its capacity.
  if (!halo_->Lock(0)) return;
  // The halo stays faint: even at full intensity its alpha is 42 of 255.
  const uint32_t colour = EngineColour(255, 255, 255, uint32_t(intensity * 42.0f));
  // The loop includes the end, so the last pair repeats the first angle and closes the strip. 72
  // segments give 73 pairs, the 146 vertices the set was created for, while u runs from 0 to 9.
  for (int32_t i = 0; i <= haloSegments_; ++i) {
    const float a = float(i) * 2.0f * std::numbers::pi_v<float> / float(haloSegments_);
    const float s = std::sin(a);
    const float c = std::cos(a);
    const float u = float(i) / 8.0f;
    halo_->AddVertex(cx1 + s * outer, cy1 + c * outer, u, 0.0f, colour, 0.0f);
    halo_->AddVertex(cx2 + s * inner, cy2 + c * inner, u, 1.0f, colour, 0.0f);
  }
  halo_->Unlock();
  BindTexture(device, kHaloTexture);
  device.DrawStreamset(halo_, 0, 2 * (haloSegments_ + 1));
}

void CSunFlare::DrawGhosts(obgl::CDX9GraphicsDevice& device, float sx, float sy, float ex, float ey,
                           float scale, float intensity) {
  if (!ghosts_->Lock(0)) return;
  // One angle serves the whole chain. A chain running straight up leaves the squares unturned and
  // one running right turns them by 90 degrees; between these, the doubled y difference pulls the
  // angle towards the vertical.
  const float theta = std::atan2(ex - sx, -2.0f * (ey - sy));
  const float c = std::cos(theta);
  const float s = std::sin(theta);
  // Texture corners of the two triangles of a ghost's square.
  constexpr float kCorners[6][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 0}, {0, 1}, {1, 1}};
  const int32_t last = ghostCount_ - 1;
  for (int32_t j = 0; j < ghostCount_; ++j) {
    // Position along the chain, 0 at the sun and 1 at the far end; a single ghost would sit on the
    // sun instead of dividing by zero.
    const float o = last > 0 ? float(j) / float(last) : 0.0f;
    const float px = sx + (ex - sx) * o;
    const float py = sy + (ey - sy) * o;
    // Half the side of the square. The first factor climbs from 0.1 towards 1 and restarts every
    // 0.3 of the chain, the second grows from 0.5 towards 6. At scale 1, o = 0 gives 1.2 and o =
    // 1/3 about 11.2; at o = 1 the second factor has wrapped to 0.5, giving about 4.8.
    const float size =
        (Fraction(o / 0.3f) * 0.9f + 0.1f) * (Fraction(o) * 5.5f + 0.5f) * scale * 24.0f;
    // Ghosts are faintest at both ends: at full intensity alpha is about 24 there and would peak
    // at 60 in the middle.
    const float share = std::min(o, 1.0f - o) * 72.0f / 255.0f + 24.0f / 255.0f;
    const uint32_t colour = GhostColour(o, uint32_t(share * intensity * 255.0f));
    for (const auto& corner : kCorners) {
      // Texture corners 0 and 1 become -size and +size, so the square turns about its own centre
      // (px, py).
      const float lx = (2.0f * corner[0] - 1.0f) * size;
      const float ly = (2.0f * corner[1] - 1.0f) * size;
      ghosts_->AddVertex(px + lx * c - ly * s, py + lx * s + ly * c, corner[0], corner[1], colour,
                         0.0f);
    }
  }
  ghosts_->Unlock();
  BindTexture(device, kGhostTexture);
  device.DrawStreamset(ghosts_, 0, 6 * ghostCount_);
}
