#include "game/units/presentation/display/figure_draw_target.h"

#include "game/units/presentation/resources/battle_resources.h"

void CBattleFigureTarget::CountSprite(std::int32_t spriteEntry) {
  resources_.ReserveSprite(static_cast<std::uint32_t>(spriteEntry), 1);
}

void CBattleFigureTarget::CountModel(std::int32_t modelEntry) {
  resources_.Reserve(static_cast<std::uint32_t>(modelEntry), 1);
}

void CBattleFigureTarget::CountFigure(std::int32_t figureEntry) {
  resources_.ReserveFigure(static_cast<std::uint32_t>(figureEntry), 1);
}

void CBattleFigureTarget::DrawSprite(std::int32_t spriteEntry, const Vector4& position,
                                     std::int32_t row, std::int32_t column, std::int32_t timeMs,
                                     bool loop, const Vector4& colour) {
  const auto entry = static_cast<std::uint32_t>(spriteEntry);
  const std::int32_t index = resources_.FindAnimFrame(row, column, timeMs, loop);
  const BattleSpriteFrame frame =
      index >= 0 ? resources_.AnimFrame(row, column, index) : resources_.SpriteFrame(entry);
  resources_.PushSprite(entry, position.x, position.y, position.z, frame.u, frame.v, colour.x,
                        colour.y, colour.z, colour.w);
}

void CBattleFigureTarget::DrawModel(std::int32_t modelEntry, const Matrix44& world,
                                    const float extra[6]) {
  resources_.PushModel(static_cast<std::uint32_t>(modelEntry), world, extra);
}

void CBattleFigureTarget::DrawFigure(std::int32_t figureEntry, const Matrix44& world,
                                     const float extra[6]) {
  const BattleModelInstance record = MakeBattleModelInstance(world, extra);
  resources_.PushFigureRecord(static_cast<std::uint32_t>(figureEntry), &record);
}
