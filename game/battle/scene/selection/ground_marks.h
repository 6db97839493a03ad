// The battle's ground marks: range rings and sectors, bands, dashed lines, arrows, footprint
// outlines, unit markers, aim fans, the sweep of a unit's order to its first contact and the
// fire preview of ranged units. Every vertex lies on the battlefield's heights (the terrain
// grid's cell heights) plus a small lift, widths grow with the camera's distance, and
// everything goes into the overlay set's geometry batches through the marker primitives.
// Grid points are battle units; lengths and widths named so are world units.
#pragma once

#include "engine/math/matrix_builders.h"
#include "game/core/int_vec.h"
#include "game/units/presentation/resources/effect_geometry.h"

#include <cstdint>

class CKaisenButai;
class CKaisenTerrainGrid;

// What one frame's marks stand on: the batches, the grid, the camera, the map's square.
struct GroundMarkView {
  MarkerBatches batches;
  const CKaisenTerrainGrid* grid = nullptr;
  Vector4 eye{};
  float cameraDistance = 0.0f;
  // Map units a map square (szSQUARE): a length of n / square world units.
  float square = 1024.0f;
  // clamp((camera distance - 10) / 90, 0, 1).
  float zoom = 0.0f;

  // A length given in map-square units (5120 / szSQUARE and its kin).
  float Units(float mapUnits) const { return mapUnits / square; }
  // 0.05 + 0.07 z.
  float LineWidth() const { return 0.05f + 0.07f * zoom; }
};
// The view of the frame into the batches from the camera's eye and distance.
GroundMarkView MakeGroundMarkView(const MarkerBatches& batches, const CKaisenTerrainGrid* grid,
                                  const Vector4& eye, float cameraDistance);

// The battle unit dimension table's entry of a unit: its frontage and depth (grid units) as
// its formation lays it out, its weapon range (its attack range percent) and its display
// size (its sub-units).
struct KaisenUnitDimensions {
  std::int32_t frontage = 0;
  std::int32_t depth = 0;
  std::int32_t range = 0;
  std::int32_t displaySize = 0;
};
KaisenUnitDimensions UnitDimensionsOf(const CKaisenButai& unit);

inline constexpr float kGroundMarkPi = 3.14159265f;
// A unit reaches this far (grid units) at an attack range of 100 percent.
inline constexpr std::int32_t kKaisenAttackReach = 12288;

// ARGB with another alpha.
constexpr std::uint32_t WithAlpha(std::uint32_t rgb, std::uint32_t alpha) {
  return (alpha & 0xFFu) << 24 | (rgb & 0x00FFFFFFu);
}

class CGroundMarks {
 public:
  explicit CGroundMarks(const GroundMarkView& view) : view_(view) {}

  // lo + (hi - lo) x clamp((distance from the eye - 10) / 90, 0, 1).
  float ScaleByCameraDistance(const Vector4& point, float lo, float hi) const;
  // The world point of a grid point on the battlefield's heights.
  Vector4 Ground(battle_math::IntVec point) const;
  Vector4 OnGround(float x, float z) const;

  // Rings and sectors about a grid point, radii in world units, angles in radians from the
  // facing; a ring of radial steps of 5120 / szSQUARE and 4 / step angular steps a radian.
  void DrawRangeRing(battle_math::IntVec centre, battle_math::IntVec facing, float inner,
                     float outer, std::uint32_t innerColour, std::uint32_t outerColour, float start,
                     float end, float step, float height) const;
  void DrawRingSector(const Vector4& centre, battle_math::IntVec facing, float inner, float outer,
                      std::int32_t radialSteps, std::int32_t angularSteps,
                      std::uint32_t innerColour, std::uint32_t outerColour, float start, float end,
                      float height) const;
  // Bands, dashes and arrows between grid points.
  void DrawGroundBand(battle_math::IntVec a, battle_math::IntVec b, float widthA, float widthB,
                      std::uint32_t colourA, std::uint32_t colourB, float height,
                      bool overlay) const;
  void DrawDashedLine(battle_math::IntVec a, battle_math::IntVec b, float widthA, float widthB,
                      std::uint32_t colourA, std::uint32_t colourB, float height, float dash,
                      float gap) const;
  void DrawSegmentedBand(battle_math::IntVec a, battle_math::IntVec b, float width,
                         std::uint32_t colour, float height, float piece) const;
  void DrawGroundArrow(battle_math::IntVec a, battle_math::IntVec b, float bodyWidth,
                       float headSize, std::uint32_t colourA, std::uint32_t colourB,
                       float height) const;
  // The outline of a rectangle W wide across and D deep along the facing about the centre.
  void DrawRectOutline(std::int32_t width, std::int32_t depth, battle_math::IntVec centre,
                       battle_math::IntVec facing, std::uint32_t colour, float lineWidth,
                       float height) const;
  // The unit's footprint at its position and facing (in its structure while it stands in
  // one), widened by the margin.
  void DrawUnitFootprint(const CKaisenButai& unit, std::uint32_t colour, float lineWidth,
                         float height, std::int32_t margin) const;
  // The unit's formation marker at a grid point: colour set 0..8, alpha, highlighted, size
  // (0 or less: from the display size) and a blend toward a third of the colours.
  void DrawUnitMarker(const CKaisenButai& unit, battle_math::IntVec point,
                      battle_math::IntVec facing, std::int32_t colourSet, std::int32_t alpha,
                      bool highlighted, float size, float blend) const;
  // A 45-degree wedge outline ahead of a point along the aim vector, sized by the range; a
  // zero range or aim draws nothing.
  void DrawAimFan(std::int32_t range, battle_math::IntVec point, battle_math::IntVec aim,
                  std::uint32_t colour, float height) const;
  void DrawUnitAimFan(const CKaisenButai& unit, std::uint32_t colour, float height) const;

  // The walk of the unit's footprint from a pose to another, turning toward its travel,
  // until a unit of the other side touches it: the stop pose and the unit met (null for
  // none); with ghosts the last eight footprints of the walk are outlined. True with a
  // contact. A leg without length walks nothing.
  struct Sweep {
    battle_math::IntVec stop{};
    battle_math::IntVec stopFacing{};
    const CKaisenButai* contact = nullptr;
  };
  bool SweepToContact(const CKaisenButai& unit, bool ghosts, battle_math::IntVec start,
                      battle_math::IntVec startFacing, battle_math::IntVec end,
                      battle_math::IntVec endFacing, Sweep& sweep) const;
  // The targets the unit's front line at the pose reaches, each with an arc: a mask with bit i
  // for battle unit i and bit 31 for a structure. A unit without range draws nothing.
  std::uint32_t DrawFirePreview(const CKaisenButai& unit, battle_math::IntVec origin,
                                battle_math::IntVec facing, std::uint32_t colour) const;

  const GroundMarkView& View() const { return view_; }

 private:
  void EmitTriangle(const Vector4& a, const Vector4& b, const Vector4& c, std::uint32_t colour,
                    float height) const;
  void EmitQuad(const Vector4& a0, const Vector4& a1, const Vector4& b0, const Vector4& b1,
                std::uint32_t colourA, std::uint32_t colourB, float height, bool overlay) const;
  void DrawArc(const Vector4& from, const Vector4& to, std::uint32_t colour, float width) const;

  GroundMarkView view_;
};

// The Q15 direction turned toward `target` by at most `step` (the difference's length).
battle_math::IntVec TurnToward(battle_math::IntVec facing, battle_math::IntVec target,
                               std::int32_t step);
