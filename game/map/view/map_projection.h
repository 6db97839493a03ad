// The strategy map's projection between map cells, world positions and the screen, and the
// picking of the ground under a screen point by marching a ray over the terrain. The stage
// renderer answers the heights; the screen side reads a camera and the 3D viewport.
#pragma once

#include <cstdint>

#include "engine/gfx/graphics_device.h"
#include "engine/math/matrix_builders.h"
#include "game/map/view/map_units.h"
#include "platform/gfx9/types.h"

namespace obgl {
struct S_CAMERA;
class CDX9GraphicsDevice;
}  // namespace obgl
class CStageRender;

// The strategy map's height scale: a height byte x 165 x 0.001 world units.
inline constexpr float kStrategyHeightScale = 165.0f;
// The highest ground the march looks at: byte 255 at the strategy map's scale.
inline constexpr float kMaxGroundHeight = 255.0f * kStrategyHeightScale * 0.001f;
// A pick ray advances one fine cell a step, for at most this many steps.
inline constexpr std::int32_t kGroundMarchSteps = 3000;

// The centre of the map cell at the height of the vertex in its middle, clamped to the
// terrain's last vertex.
Vector4 MapCellToWorld(const CStageRender& stage, MapCell cell);
// The centre of the fine cell at the height of its first vertex, clamped likewise.
Vector4 FineCellToWorld(const CStageRender& stage, FineCell cell);
// A world point's position with y on the surface (the higher of ground and water), or with
// `onSurface` clear on the terrain triangle under it.
Vector4 MapPointToWorld(const CStageRender& stage, MapPoint point, bool onSurface);
// Whether the map cell's first fine cell lies on the strategy map and is marked visible.
bool IsMapCellVisible(const CStageRender& stage, MapCell cell);

// What the screen side of the projection reads: a camera, the screen matrix that maps its
// clip space to device pixels, and the 3D viewport those pixels lie in.
struct MapScreenView {
  const obgl::S_CAMERA* camera = nullptr;
  Matrix44 screenMatrix{};
  obgl::S_DX9_GD_VIEWPORT viewport{};
};
// The view of a camera in a viewport: the stage's screen matrix moved to the viewport's
// origin, so that screen points are device pixels.
MapScreenView MakeMapScreenView(const obgl::S_CAMERA& camera,
                                const obgl::S_DX9_GD_VIEWPORT& viewport);

// The device pixel of a world position (truncated).
gfx9::POINT WorldToScreen(const MapScreenView& view, const Vector4& world);
// The point of the projection's square [-1, 1] x [-1, 1] (y up) at a point of a width x height
// viewport (pixels from its top-left), into *nx and *ny.
void ScreenPointToProjected(float x, float y, float width, float height, float* nx, float* ny);
// The world ray through a point of a width x height viewport (pixels from its top-left):
// the origin on the near plane, the direction of unit length toward the far plane.
void ScreenPointToRay(const obgl::S_CAMERA& camera, float x, float y, float width, float height,
                      Vector4* origin, Vector4* direction);
// Whether the device pixel lies in the viewport and its ray meets the ground; the hit is
// written then.
bool PickGroundAtScreen(const MapScreenView& view, const CStageRender& stage, std::int32_t x,
                        std::int32_t y, Vector4* hit);
// The march of a ray over the terrain, a fine cell a step; true with the first hit. Runs of
// steps over blocks of cells the ray passes above (the stage's height pyramid) are taken at
// once: the answers are those of testing every step.
bool MarchRayToGround(const CStageRender& stage, const Vector4& origin, const Vector4& direction,
                      Vector4* hit);
// Whether the ray origin + t direction meets the plane y = h at some t >= 0; the point (w of
// the origin) and, when asked, t are written then.
bool IntersectRayWithHeightPlane(Vector4* point, const Vector4& origin, const Vector4& direction,
                                 float h, float* t = nullptr);

// p as a row vector times m.
inline Vector4 TransformRowVector(const Vector4& p, const Matrix44& m) {
  return {p.x * m(0, 0) + p.y * m(1, 0) + p.z * m(2, 0) + p.w * m(3, 0),
          p.x * m(0, 1) + p.y * m(1, 1) + p.z * m(2, 1) + p.w * m(3, 1),
          p.x * m(0, 2) + p.y * m(1, 2) + p.z * m(2, 2) + p.w * m(3, 2),
          p.x * m(0, 3) + p.y * m(1, 3) + p.z * m(2, 3) + p.w * m(3, 3)};
}

// An overlay colour from 8-bit sRGB: each channel trunc((c / 255)^2.2 x 255), alpha 0xFF.
std::uint32_t DecodeGamma22(std::uint32_t r, std::uint32_t g, std::uint32_t b);

// Fixed-function lighting on, through the device's state cache.
void EnableFixedLighting(obgl::CDX9GraphicsDevice& device);
// Lighting on, and light 0 switched on as a directional light straight down whose only
// colour is a white ambient: fixed-function geometry shows its material's ambient.
void SetDefaultLight(obgl::CDX9GraphicsDevice& device);
