// The army-unit display's drawing in the running program: its sprites, models and figures
// go into the battle resources' instance tables, its marker plates into the overlay set's
// geometry batches as formation markers, its clash effects and the projectiles' frame through
// the projectile manager.
#pragma once

#include "game/units/presentation/display/butai_display_services.h"
#include "game/units/presentation/display/figure_draw_target.h"

class CBattleDisplayDrawing final : public IButaiDisplayDrawing {
 public:
  CBattleDisplayDrawing();

  // The instances go to the figures' target over the battle resources.
  void CountSprite(std::int32_t spriteEntry) override;
  void CountModel(std::int32_t modelEntry) override;
  void CountFigure(std::int32_t figureEntry) override;
  void DrawSprite(std::int32_t spriteEntry, const Vector4& position, std::int32_t row,
                  std::int32_t column, std::int32_t timeMs, bool loop,
                  const Vector4& colour) override;
  void DrawModel(std::int32_t modelEntry, const Matrix44& world, const float extra[6]) override;
  void DrawFigure(std::int32_t figureEntry, const Matrix44& world, const float extra[6]) override;
  // The sway groups advanced by the frame, the animation clocks of resources 10..26 at
  // `seconds` + (i - 10) x 0.2.
  void BeginUnitFrame(std::uint32_t deltaMs, float seconds) override;
  void PrepareInstances(const obgl::S_CAMERA& camera, std::uint32_t nowMs) override;
  // The relation's colour set (its highlighted form for the highlighted unit), or the clan
  // colour without a player clan, blended toward the highlight by the pulse; the formation
  // marker of the unit's two formation ids, translucent below full opacity, in the boat
  // outline on water.
  void DrawMarkerPlate(const ButaiMarkerPlate& plate) override;
  void FinishUnitFrame() override;
  void LaunchClashEffect(const Vector4& from, const Vector4& to, float size) override;
  // The instance tables emptied.
  void ResetAfterLoad() override;

 private:
  CBattleFigureTarget figures_;
};
