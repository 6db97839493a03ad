// Drawing the soldier figures of a unit display: on land a sprite of the standing, moving or
// inside-a-map-object set facing the camera by the figure's direction, in water a boat (every
// other figure), and on some figures a banner. The counting pass before drawing reserves
// exactly the instances the drawing pass then pushes, with the same choices.
#pragma once

#include "engine/math/matrix_builders.h"
#include "game/units/presentation/display/figure.h"
#include "game/units/presentation/display/figure_group.h"

#include <cstdint>

class CFigureMotionTables;

// Battle resource entries the figures use.
inline constexpr std::int32_t kFigureStandingSprite = 11;
inline constexpr std::int32_t kFigureMovingSprite = 12;
inline constexpr std::int32_t kFigureInsideSprite = 13;
inline constexpr std::int32_t kFigureBoatModel = 9;
inline constexpr std::int32_t kFigureLeaderBoatModel = 10;
inline constexpr std::int32_t kFigureTraitLeaderBoatModel = 11;

// Where the instances go: the battle resources' instance tables, or a test's recorder.
class IFigureDrawTarget {
 public:
  virtual ~IFigureDrawTarget() = default;
  // The counting pass: one instance more of the entry this frame.
  virtual void CountSprite(std::int32_t spriteEntry) = 0;
  virtual void CountModel(std::int32_t modelEntry) = 0;
  virtual void CountFigure(std::int32_t figureEntry) = 0;
  // A sprite at `position` posed by the frame of animation row `row`, column `column` at
  // `timeMs` (looping or held at the end).
  virtual void DrawSprite(std::int32_t spriteEntry, const Vector4& position, std::int32_t row,
                          std::int32_t column, std::int32_t timeMs, bool loop,
                          const Vector4& colour) = 0;
  // A model or figure drawable instance: its world matrix and six floats (colour r, g, b, a
  // and two extras: 0 for boats, the banner's atlas offsets u, v for banners).
  virtual void DrawModel(std::int32_t modelEntry, const Matrix44& world, const float extra[6]) = 0;
  virtual void DrawFigure(std::int32_t figureEntry, const Matrix44& world,
                          const float extra[6]) = 0;
};

// What a frame's figure drawing reads beside the figures.
struct FigureDrawContext {
  FigureClock clock;
  // The manager's colour for the unit's sprites and boats.
  Vector4 colour{2.0f, 2.0f, 2.0f, 1.0f};
  // The 32 tilt matrices of the boats (by phase & 31); upright boats when null.
  const Matrix44* tilts = nullptr;
  // The banners' attachment motions; banners at the figure's point when null.
  CFigureMotionTables* motions = nullptr;
};

// The counting and drawing passes of one figure of `group`, and of every figure (standing
// bucket, then fallen bucket) of every group of a display's group bucket.
void CountFigure(const CFigureGroup& group, const CFigure& figure, const FigureDrawContext& context,
                 IFigureDrawTarget& target);
void DrawFigure(const CFigureGroup& group, const CFigure& figure, const FigureDrawContext& context,
                IFigureDrawTarget& target);
void CountFigureGroups(std::uint16_t groupBucket, const FigureDrawContext& context,
                       IFigureDrawTarget& target);
void DrawFigureGroups(std::uint16_t groupBucket, const FigureDrawContext& context,
                      IFigureDrawTarget& target);
