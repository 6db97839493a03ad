/*
 * Forwards the unit display's count and draw calls to one figure target over the shared battle
 * resources, and turns marker plates into coloured formation markers. BeginUnitFrame sets the
 * frame's sway, pose heap and animation clocks, so it has to come before any figure is posed.
 * PrepareInstances lets the projectiles reserve their instances ahead of the resources' own
 * preparation, and FinishUnitFrame draws the projectile trails. The object holds no frame state
 * besides the figure target; the rest lives in the global resources, table set and projectile
 * manager.
 */
#include "game/units/presentation/display/battle_display_drawing.h"

#include "engine/scene/camera.h"
#include "game/units/presentation/figure_table_set.h"
#include "game/units/presentation/projectiles/projectile_manager.h"
#include "game/units/presentation/resources/battle_resources.h"
#include "game/units/presentation/resources/effect_geometry.h"

#include <algorithm>

namespace {

// Resources 10..26 play their motions a fifth of a second apart.
constexpr std::uint32_t kDrawingFirstAnimated = 10;
constexpr std::uint32_t kDrawingLastAnimated = 26;
// Seconds between neighbouring resources: with `seconds` at 5, resource 10 is set to 5.0, resource
// 11 to 5.2 and resource 26 to 8.2.
constexpr float kDrawingAnimationStagger = 0.2f;
constexpr std::int32_t kDrawingClashEffectKind = 4;
// The battle resources' scratch heap the figures' poses take their bone matrices from.
constexpr std::uint32_t kDrawingPoseHeap = 2;

// Packs a colour in which 1.0 stands for channel value 128, so 0.5 gives 64 and everything from
// about 1.99 up is held at 255. Alpha is shifted in unclamped and has to arrive within 0..255.
std::uint32_t DrawingArgb(const Vector4& colour, std::int32_t alpha) {
  const auto channel = [](float c) { return std::uint32_t(std::clamp(c * 128.0f, 0.0f, 255.0f)); };
  return std::uint32_t(alpha) << 24 | channel(colour.x) << 16 | channel(colour.y) << 8 |
         channel(colour.z);
}

}  // namespace

CBattleDisplayDrawing::CBattleDisplayDrawing() : figures_(GetBattleResources()) {}

void CBattleDisplayDrawing::CountSprite(std::int32_t entry) { figures_.CountSprite(entry); }
void CBattleDisplayDrawing::CountModel(std::int32_t entry) { figures_.CountModel(entry); }
void CBattleDisplayDrawing::CountFigure(std::int32_t entry) { figures_.CountFigure(entry); }

void CBattleDisplayDrawing::DrawSprite(std::int32_t entry, const Vector4& position,
                                       std::int32_t row, std::int32_t column, std::int32_t timeMs,
                                       bool loop, const Vector4& colour) {
  figures_.DrawSprite(entry, position, row, column, timeMs, loop, colour);
}

void CBattleDisplayDrawing::DrawModel(std::int32_t entry, const Matrix44& world,
                                      const float extra[6]) {
  figures_.DrawModel(entry, world, extra);
}

void CBattleDisplayDrawing::DrawFigure(std::int32_t entry, const Matrix44& world,
                                       const float extra[6]) {
  figures_.DrawFigure(entry, world, extra);
}

void CBattleDisplayDrawing::BeginUnitFrame(std::uint32_t deltaMs, float seconds) {
  // The sway groups the banners and boats lean by swing on with the frame.
  CFigureTableSet& tables = GetFigureTableSet();
  if (tables.Scatter().Size() > 0) tables.Sway().Animate(std::int32_t(deltaMs));
  CBattleResources& resources = GetBattleResources();
  // The figures posed this frame take their bone palettes afresh from the per-frame heap.
  resources.ScratchHeap(kDrawingPoseHeap).Empty();
  for (std::uint32_t i = kDrawingFirstAnimated; i <= kDrawingLastAnimated; ++i)
    resources.SetAnimationTime(
        i, seconds + float(i - kDrawingFirstAnimated) * kDrawingAnimationStagger);
}

void CBattleDisplayDrawing::PrepareInstances(const obgl::S_CAMERA& camera, std::uint32_t nowMs) {
  CProjectileManager& projectiles = GetProjectileManager();
  // The order matters: the manager is updated for this camera and time before it reserves, and it
  // reserves before PrepareAll runs over the resources.
  projectiles.Update(camera, nowMs);
  projectiles.ReserveInstances();
  GetBattleResources().PrepareAll();
}

void CBattleDisplayDrawing::DrawMarkerPlate(const ButaiMarkerPlate& plate) {
  std::uint32_t colours[3] = {};
  const std::uint8_t alpha = std::uint8_t(plate.alpha);
  if (plate.clanColoured) {
    colours[0] = colours[1] = colours[2] = DrawingArgb(plate.clanColour, plate.alpha);
  } else {
    MarkerColours(plate.relation, alpha, plate.highlighted, &colours[0], &colours[1], &colours[2]);
  }
  if (plate.blend) {
    std::uint32_t highlight[3] = {};
    if (plate.highlightKind >= 0) {
      MarkerColours(plate.highlightKind, alpha, false, &highlight[0], &highlight[1], &highlight[2]);
    } else {
      // Without a highlight kind the plate pulses toward a third of its clan colour: a channel of
      // 1.5 becomes 0.5 and packs as 64.
      const Vector4 third{plate.clanColour.x / 3.0f, plate.clanColour.y / 3.0f,
                          plate.clanColour.z / 3.0f, 1.0f};
      highlight[0] = highlight[1] = highlight[2] = DrawingArgb(third, plate.alpha);
    }
    for (int i = 0; i < 3; ++i)
      colours[i] = ColourLerp(colours[i], highlight[i], plate.pulse, plate.alpha);
  }
  // Formation ids outside the shape table are pulled to its nearest end, so the marker is drawn
  // with a valid shape.
  const int shapeA = std::clamp(plate.formationA, 0, kFormationShapes - 1);
  const int shapeB = std::clamp(plate.formationB, 0, kFormationShapes - 1);
  DrawFormationMarker(MapMarkerBatches(), plate.world, shapeA, shapeB, plate.strengthRatio,
                      colours[0], colours[1], colours[2], plate.alpha != 255, 0, plate.inWater);
}

void CBattleDisplayDrawing::FinishUnitFrame() { GetProjectileManager().DrawTrails(); }

void CBattleDisplayDrawing::LaunchClashEffect(const Vector4& from, const Vector4& to, float size) {
  GetProjectileManager().LaunchEffect(kDrawingClashEffectKind, from, to, size);
}

void CBattleDisplayDrawing::ResetAfterLoad() { GetBattleResources().BeginFrame(); }
