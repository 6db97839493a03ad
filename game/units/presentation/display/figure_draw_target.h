// The figures' draw target over the battle resources: the counting pass reserves instances
// of the figures' sprites, boats and banners, the drawing pass pushes them; a sprite takes
// the atlas offset of its animation frame.
#pragma once

#include "game/units/presentation/display/figure_draw.h"

class CBattleResources;

class CBattleFigureTarget final : public IFigureDrawTarget {
 public:
  explicit CBattleFigureTarget(CBattleResources& resources) : resources_(resources) {}

  void CountSprite(std::int32_t spriteEntry) override;
  void CountModel(std::int32_t modelEntry) override;
  void CountFigure(std::int32_t figureEntry) override;
  // The frame of the row and column at the time; a cell without frames shows the sprite's
  // own first frame.
  void DrawSprite(std::int32_t spriteEntry, const Vector4& position, std::int32_t row,
                  std::int32_t column, std::int32_t timeMs, bool loop,
                  const Vector4& colour) override;
  void DrawModel(std::int32_t modelEntry, const Matrix44& world, const float extra[6]) override;
  void DrawFigure(std::int32_t figureEntry, const Matrix44& world, const float extra[6]) override;

 private:
  CBattleResources& resources_;
};
