// Map cell and world conversions over the stage's terrain, the screen projection and the
// ground march of the pick ray.
#include "game/map/view/map_projection.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/math/projection.h"
#include "engine/scene/camera.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/renderer/stage_render_geometry.h"

namespace {

std::int32_t ClampedVertex(std::int32_t v, std::int32_t last, std::uint32_t stageCells) {
  return std::min({v, last, static_cast<std::int32_t>(stageCells)});
}

bool IsOnFineGrid(FineCell cell) {
  return cell.x >= 0 && cell.x < kFineCellsX && cell.y >= 0 && cell.y < kFineCellsY;
}

Vector4 PointAlongRay(const Vector4& origin, const Vector4& direction, float t) {
  return {origin.x + direction.x * t, origin.y + direction.y * t, origin.z + direction.z * t,
          origin.w};
}

// Whether the march point has left the terrain's extent or its height range.
bool LeavesMarchVolume(const Vector4& p) {
  return p.x < 0.0f || p.z < 0.0f || p.x > kMapWorldWidth || p.z > kMapWorldDepth || p.y < 0.0f ||
         p.y >= kMaxGroundHeight;
}

Vector4 UnprojectClipPoint(const Matrix44& inverse, float x, float y, float z) {
  const Vector4 p = TransformRowVector({x, y, z, 1.0f}, inverse);
  return {p.x / p.w, p.y / p.w, p.z / p.w, 1.0f};
}

float SquaredEyeDistance(const Vector4& a, const Vector4& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

// The march's points: step i lies at start + direction x (stride x i), computed alike
// wherever the march takes it, so every coordinate and fine cell only grows (or only falls)
// with i. The reciprocals serve estimates only.
struct MarchRay {
  MarchRay(const Vector4& s, const Vector4& d, float step)
      : start(s),
        direction(d),
        stride(step),
        perX(Reciprocal(d.x)),
        perY(Reciprocal(d.y)),
        perZ(Reciprocal(d.z)),
        perStride(1.0f / step) {}
  static float Reciprocal(float v) { return v == 0.0f ? 0.0f : 1.0f / v; }
  Vector4 Point(std::int32_t i) const {
    return PointAlongRay(start, direction, stride * static_cast<float>(i));
  }

  Vector4 start;
  Vector4 direction;
  float stride;
  float perX, perY, perZ, perStride;
};

// Whether no cell the step from a (in fine cell p) to b tests can be hit, judged by the
// tops of the level's blocks that hold those cells (the cell ray test needs a corner at or
// above the segment's lower end), and b stays inside the march volume.
bool StepClearsBlocks(const CStageHeightPyramid& pyramid, const StageSurfaceScale& scale,
                      std::size_t level, FineCell p, const Vector4& a, const Vector4& b) {
  if (LeavesMarchVolume(b)) return false;
  const FineCell n = WorldToFineCell(b);
  if (!pyramid.Covers(n.x, n.y)) return false;
  const std::int32_t shift = CStageHeightPyramid::kBlockShift[level];
  const float low = std::min(a.y, b.y);
  // The step's cells lie in the blocks of its ends' columns and rows.
  for (const std::int32_t bx : {p.x >> shift, n.x >> shift}) {
    for (const std::int32_t bz : {p.y >> shift, n.y >> shift}) {
      if (!(low > pyramid.BlockTop(level, bx, bz, scale))) return false;
    }
  }
  return true;
}

// The last step, from step `first` on (its segment runs from `previous` to `next`), up to
// which the march passes above the level's blocks without entering the cells of any of
// them it could hit, and stays inside the march volume; first - 1 when step `first` does
// not. The run keeps to the block under `previous`, then takes the step that crosses into
// the next block where it clears both. As the points move monotonically, a run whose ends
// lie in the block and above its top has every point between there too, and the steps
// that do form a prefix, found by bisection.
std::int32_t LastStepAboveBlocks(const CStageHeightPyramid& pyramid, const StageSurfaceScale& scale,
                                 std::size_t level, const MarchRay& ray, std::int32_t first,
                                 const Vector4& previous, const Vector4& next) {
  const FineCell from = WorldToFineCell(previous);
  if (!pyramid.Covers(from.x, from.y)) return first - 1;
  const std::int32_t shift = CStageHeightPyramid::kBlockShift[level];
  const std::int32_t bx = from.x >> shift;
  const std::int32_t bz = from.y >> shift;
  const float top = pyramid.BlockTop(level, bx, bz, scale);
  if (!(previous.y > top)) return first - 1;
  // The last point found in the run and its cell.
  Vector4 end = previous;
  FineCell endCell = from;
  const auto staysAbove = [&](const Vector4& q) {
    const FineCell to = WorldToFineCell(q);
    if (to.x < 0 || to.y < 0 || to.x >> shift != bx || to.y >> shift != bz || !(q.y > top) ||
        LeavesMarchVolume(q))
      return false;
    end = q;
    endCell = to;
    return true;
  };
  std::int32_t good = first - 1;
  if (staysAbove(next)) {
    good = first;
    // A step advances one cell's width, so no run in a block is longer than its diagonal.
    const std::int32_t cap =
        std::min(kGroundMarchSteps - 1, first + CStageHeightPyramid::BlockCells(level) * 3 / 2 + 1);
    // First guess: where the ray leaves the block's columns and rows, or falls to its top
    // or rises out of the march's height range. A ray along a block's edge leaves it in
    // exact arithmetic but not in float, so the guess only narrows the search.
    const Vector4& s = ray.start;
    const Vector4& d = ray.direction;
    const float blockSize = static_cast<float>(1 << shift) * kFineCellSize;
    float t = std::numeric_limits<float>::max();
    if (d.x > 0.0f) t = std::min(t, (static_cast<float>(bx + 1) * blockSize - s.x) * ray.perX);
    if (d.x < 0.0f) t = std::min(t, (static_cast<float>(bx) * blockSize - s.x) * ray.perX);
    if (d.z > 0.0f) t = std::min(t, (static_cast<float>(bz + 1) * blockSize - s.z) * ray.perZ);
    if (d.z < 0.0f) t = std::min(t, (static_cast<float>(bz) * blockSize - s.z) * ray.perZ);
    if (d.y < 0.0f) t = std::min(t, (top - s.y) * ray.perY);
    if (d.y > 0.0f) t = std::min(t, (kMaxGroundHeight - s.y) * ray.perY);
    const float steps = t * ray.perStride;
    std::int32_t bad = cap + 1;
    if (steps > static_cast<float>(first) && steps < static_cast<float>(cap)) {
      const auto guess = static_cast<std::int32_t>(steps);
      if (guess > first) (staysAbove(ray.Point(guess)) ? good : bad) = guess;
    }
    if (good == first) {
      while (bad - good > 1) {
        const std::int32_t middle = good + (bad - good) / 2;
        (staysAbove(ray.Point(middle)) ? good : bad) = middle;
      }
    }
  }
  if (good + 1 < kGroundMarchSteps &&
      StepClearsBlocks(pyramid, scale, level, endCell, end, ray.Point(good + 1)))
    return good + 1;
  return good;
}
}  // namespace

Vector4 MapCellToWorld(const CStageRender& stage, MapCell cell) {
  const std::int32_t vx = ClampedVertex(2 * cell.x + 1, kFineCellsX, stage.CellsX());
  const std::int32_t vz = ClampedVertex(2 * cell.y + 1, kFineCellsY, stage.CellsZ());
  return {(static_cast<float>(cell.x) + 0.5f) * kMapCellSize, stage.VertexHeight(vx, vz),
          (static_cast<float>(cell.y) + 0.5f) * kMapCellSize, 1.0f};
}

Vector4 FineCellToWorld(const CStageRender& stage, FineCell cell) {
  const std::int32_t vx = std::min(cell.x, static_cast<std::int32_t>(stage.CellsX()));
  const std::int32_t vz = std::min(cell.y, static_cast<std::int32_t>(stage.CellsZ()));
  return {(static_cast<float>(cell.x) + 0.5f) * kFineCellSize, stage.VertexHeight(vx, vz),
          (static_cast<float>(cell.y) + 0.5f) * kFineCellSize, 1.0f};
}

Vector4 MapPointToWorld(const CStageRender& stage, MapPoint point, bool onSurface) {
  Vector4 world;
  PointToWorld(&point, &world);
  world.y = onSurface ? stage.GetSurfaceHeight(world) : stage.GetTriangleHeight(world);
  return world;
}

bool IsMapCellVisible(const CStageRender& stage, MapCell cell) {
  const FineCell fine = MapCellToFineCell(cell);
  if (!IsOnFineGrid(fine)) return false;
  // The marks cover the strategy map's cells; a battle ground clears them.
  if (stage.MapMode() != 0 || stage.Cells() == nullptr) return false;
  return stage.IsCellMarked(stage.Cells() + fine.x * kFineCellsY + fine.y);
}

MapScreenView MakeMapScreenView(const obgl::S_CAMERA& camera,
                                const obgl::S_DX9_GD_VIEWPORT& viewport) {
  MapScreenView view;
  view.camera = &camera;
  view.viewport = viewport;
  ScreenQuadMatrix(&view.screenMatrix, static_cast<float>(viewport.width),
                   static_cast<float>(viewport.height), viewport.minZ, viewport.maxZ);
  view.screenMatrix(3, 0) += static_cast<float>(viewport.x);
  view.screenMatrix(3, 1) += static_cast<float>(viewport.y);
  return view;
}

gfx9::POINT WorldToScreen(const MapScreenView& view, const Vector4& world) {
  const Vector4 clip = TransformRowVector(world, view.camera->viewProjectionMatrix);
  const Vector4 ndc{clip.x / clip.w, clip.y / clip.w, clip.z / clip.w, 1.0f};
  const Vector4 screen = TransformRowVector(ndc, view.screenMatrix);
  return {TruncateToInt32(screen.x), TruncateToInt32(screen.y)};
}

void ScreenPointToProjected(float x, float y, float width, float height, float* nx, float* ny) {
  *nx = 2.0f * x / width - 1.0f;
  *ny = 1.0f - 2.0f * y / height;
}

void ScreenPointToRay(const obgl::S_CAMERA& camera, float x, float y, float width, float height,
                      Vector4* origin, Vector4* direction) {
  Matrix44 inverse;
  if (gfx9::D3DXMatrixInverse(&inverse, nullptr, &camera.viewProjectionMatrix) == nullptr) {
    *origin = camera.eye;
    *direction = {0.0f, 0.0f, 0.0f, 0.0f};
    return;
  }
  float nx = 0.0f;
  float ny = 0.0f;
  ScreenPointToProjected(x, y, width, height, &nx, &ny);
  // Two depths that lie on the ray whatever the depth range and its direction; the one
  // nearer the eye is the near plane.
  const float lowZ = (obgl::GetProjectionConvention() & obgl::kDepthZeroToOne) != 0 ? 0.0f : -1.0f;
  Vector4 nearPoint = UnprojectClipPoint(inverse, nx, ny, lowZ);
  Vector4 farPoint = UnprojectClipPoint(inverse, nx, ny, 1.0f);
  if (SquaredEyeDistance(farPoint, camera.eye) < SquaredEyeDistance(nearPoint, camera.eye)) {
    std::swap(nearPoint, farPoint);
  }
  Vector4 d{farPoint.x - nearPoint.x, farPoint.y - nearPoint.y, farPoint.z - nearPoint.z, 0.0f};
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (length > 0.0f) d = {d.x / length, d.y / length, d.z / length, 0.0f};
  *origin = nearPoint;
  *direction = d;
}

bool PickGroundAtScreen(const MapScreenView& view, const CStageRender& stage, std::int32_t x,
                        std::int32_t y, Vector4* hit) {
  const std::int32_t vx = x - view.viewport.x;
  const std::int32_t vy = y - view.viewport.y;
  if (vx < 0 || vy < 0 || vx >= view.viewport.width || vy >= view.viewport.height) return false;
  Vector4 origin;
  Vector4 direction;
  ScreenPointToRay(*view.camera, static_cast<float>(vx), static_cast<float>(vy),
                   static_cast<float>(view.viewport.width),
                   static_cast<float>(view.viewport.height), &origin, &direction);
  return MarchRayToGround(stage, origin, direction, hit);
}

bool MarchRayToGround(const CStageRender& stage, const Vector4& origin, const Vector4& direction,
                      Vector4* hit) {
  if (origin.y < 0.0f) return false;
  Vector4 start = origin;
  if (direction.y < 0.0f && origin.y > kMaxGroundHeight) {
    Vector4 top;
    if (IntersectRayWithHeightPlane(&top, origin, direction, kMaxGroundHeight)) start = top;
  }
  const float ground = std::sqrt(direction.x * direction.x + direction.z * direction.z);
  if (ground <= 0.0001f) {
    if (direction.y >= 0.0f) return false;
    // Straight down through the cell under the start, to the height 0.
    const Vector4 bottom = PointAlongRay(start, direction, start.y / -direction.y);
    const FineCell cell = WorldToFineCell(start);
    return stage.IntersectCell(hit, start, bottom, cell.x, cell.y);
  }
  const MarchRay ray{start, direction, kFineCellSize / ground};
  const CStageHeightPyramid& pyramid = stage.HeightPyramid();
  const StageSurfaceScale scale = StageSurfaceScale::Current();
  Vector4 previous = start;
  Vector4 next = ray.Point(1);
  std::int32_t i = 1;
  while (i < kGroundMarchSteps) {
    // Steps over blocks the ray passes above, the largest first; their cells cannot be hit.
    std::int32_t skipTo = i - 1;
    for (std::size_t level = CStageHeightPyramid::kLevels; level-- > 0 && skipTo < i;)
      skipTo = LastStepAboveBlocks(pyramid, scale, level, ray, i, previous, next);
    if (skipTo >= i) {
      i = skipTo + 1;
      if (i >= kGroundMarchSteps) return false;
      previous = ray.Point(skipTo);
      next = ray.Point(i);
      continue;
    }
    const FineCell p = WorldToFineCell(previous);
    const FineCell n = WorldToFineCell(next);
    // The cells the step crosses: its start's, the two corner neighbours where it changes
    // column and row, and its end's; a cell that is the start's again is not tested twice.
    const bool newColumn = p.x != n.x;
    const bool newRow = p.y != n.y;
    if (stage.IntersectCell(hit, previous, next, p.x, p.y)) return true;
    if (newColumn && newRow && stage.IntersectCell(hit, previous, next, p.x, n.y)) return true;
    if (newRow && newColumn && stage.IntersectCell(hit, previous, next, n.x, p.y)) return true;
    if ((newColumn || newRow) && stage.IntersectCell(hit, previous, next, n.x, n.y)) return true;
    if (LeavesMarchVolume(next)) return false;
    previous = next;
    ++i;
    next = ray.Point(i);
  }
  return false;
}

bool IntersectRayWithHeightPlane(Vector4* point, const Vector4& origin, const Vector4& direction,
                                 float h, float* t) {
  const StagePlane plane{0.0f, 1.0f, 0.0f, -h};
  const Vector4 through{origin.x + direction.x, origin.y + direction.y, origin.z + direction.z,
                        origin.w};
  Vector4 meeting;
  float at = 0.0f;
  if (!IntersectRayPlane(plane, origin, through, &meeting, &at) || at < 0.0f) return false;
  *point = meeting;
  if (t != nullptr) *t = at;
  return true;
}

std::uint32_t DecodeGamma22(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  const auto linear = [](std::uint32_t c) {
    return static_cast<std::uint32_t>(std::pow(static_cast<double>(c & 0xFF) / 255.0, 2.2) * 255.0);
  };
  return PackArgb(linear(r), linear(g), linear(b), 0xFF);
}

void EnableFixedLighting(obgl::CDX9GraphicsDevice& device) { device.SetLightingEnable(true); }

void SetDefaultLight(obgl::CDX9GraphicsDevice& device) {
  EnableFixedLighting(device);
  gfx9::D3DLIGHT9 light{};
  light.Type = gfx9::D3DLIGHTTYPE::D3DLIGHT_DIRECTIONAL;
  light.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
  light.Direction = {0.0f, -1.0f, 0.0f};
  device.SetLight(0, light);
  device.EnableLight(0, true);
}
