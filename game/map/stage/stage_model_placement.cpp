// The renderer's model placement: where a model stands on the ground, whether a part stands
// flat, and (below) placing models into the pools over their occupancy cells and removing them.
#include <algorithm>
#include <cmath>

#include "engine/math/fast_trig.h"
#include "game/map/stage/stage_render.h"

namespace {

// The share of a model's half extents that must find ground under it; model 224 is a long
// wall whose ends may hang over a slope.
constexpr std::int32_t kNarrowFootModel = 224;
constexpr float kNarrowFootShare = 0.6f;
constexpr float kFootShare = 0.8f;
// Ground above this share of the model's height lifts it.
constexpr float kBuriedShare = 0.9f;

}  // namespace

float CStageRender::GroundSnapHeight(float x, float z, std::uint8_t direction,
                                     std::int32_t modelIndex, const StageModelBox* box) const {
  const float g = GetSurfaceHeightAt(x, z);
  if (modelIndex >= kFloatingModelFirst && modelIndex <= kFloatingModelLast)
    return g + kFloatingModelRise;
  if (box == nullptr) return g;
  const float share = modelIndex == kNarrowFootModel ? kNarrowFootShare : kFootShare;
  const float hx = (box->maxX - box->minX) * 0.5f * share;
  const float hz = (box->maxZ - box->minZ) * 0.5f * share;
  const float top = box->minY + kBuriedShare * (box->maxY - box->minY);
  float sine = 0.0f;
  float cosine = 0.0f;
  SinCos(DirectionToAngle(float(direction)), &sine, &cosine);
  const float offsets[5][2] = {{0.0f, 0.0f}, {-hx, -hz}, {hx, -hz}, {-hx, hz}, {hx, hz}};
  float ground[5];
  for (int i = 0; i < 5; ++i) {
    const float ox = offsets[i][0];
    const float oz = offsets[i][1];
    ground[i] = MainTerrain().GetHeightAt(x + ox * cosine + oz * sine, z + oz * cosine - ox * sine);
  }
  float gap = 0.0f;
  for (const float h : ground) gap = std::max(gap, g + box->minY - h);
  const float base = g - gap;
  float rise = 0.0f;
  for (const float h : ground) rise = std::max(rise, h - (top + base));
  return base + rise;
}

bool CStageRender::IsGroundLevelUnder(float height, std::span<const Vector4> points) const {
  float largest = 0.0f;
  for (const Vector4& p : points)
    largest = std::max(largest, std::fabs(height - MainTerrain().GetHeightAt(p.x, p.z)));
  return largest <= kFlatPartTolerance;
}
