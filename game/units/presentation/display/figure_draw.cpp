/*
 * Turns the figures of a unit's groups into instances of sprites, boat models and banners, in two
 * passes over the same buckets. CountFigureGroups reports how many instances of each entry are
 * coming, and DrawFigureGroups then submits them. Both passes get their choices from PlanFigure,
 * so the counts match the draws as long as figures, owner and clock stay unchanged in between. The
 * figure's phase serves as animation offset and also decides who gets a boat or a banner.
 */
#include "game/units/presentation/display/figure_draw.h"

#include "game/units/presentation/banner_designs.h"
#include "game/units/presentation/figure_motion_tables.h"

#include <array>
#include <cstdint>

namespace {

// The figure drawables, of which banners use one.
constexpr std::int32_t kFigureDrawableCount = 107;
// Figures stand this far above the ground.
constexpr float kFigureLift = 0.1f;
constexpr float kBoatScale = 0.2f;
// The clan-default banner designs, tinted with the clan's colour.
constexpr std::int32_t kFirstTintedBanner = 43;
constexpr std::int32_t kLastTintedBanner = 46;

// What a figure does, for its sprite set and its banner's motion.
enum class FigureAction : std::int32_t { kStand = 0, kMove = 1, kInside = 4 };

struct ActionSprites {
  FigureAction action;
  std::int32_t sprite;  // sprite entry, whose animation row is the action's number
  std::int32_t bannerMotion;
};
// Figures inside a map object have their own sprite but share banner motion 0 with standing ones.
constexpr std::array<ActionSprites, 3> kActionSprites{
    {{FigureAction::kStand, kFigureStandingSprite, 0},
     {FigureAction::kMove, kFigureMovingSprite, 1},
     {FigureAction::kInside, kFigureInsideSprite, 0}}};

const ActionSprites& SpritesOf(FigureAction action) {
  for (const ActionSprites& entry : kActionSprites) {
    if (entry.action == action) return entry;
  }
  // An action without a row falls back to the standing entry.
  return kActionSprites[0];
}

// One figure's instances, decided once for the counting and the drawing pass.
struct FigurePlan {
  // kNone means that nothing is drawn for the figure, its banner included.
  enum class Body { kNone, kSprite, kBoat } body = Body::kNone;
  std::int32_t bodyEntry = 0;
  FigureAction action = FigureAction::kStand;
  std::int32_t timeMs = 0;
  bool loop = true;
  std::int32_t bannerDesign = 0;
  // -1 stands for no banner; both passes test for it.
  std::int32_t bannerEntry = -1;
};

std::int32_t WrapSector(std::int64_t sector) {
  // The remainder keeps the sign of its operand, so -1 stays -1 here and needs the + 12 to become
  // sector 11.
  const std::int64_t wrapped = sector % 12;
  return static_cast<std::int32_t>(wrapped < 0 ? wrapped + 12 : wrapped);
}

// Works from the figure, its owner and the context without changing them, so repeating the call in
// the drawing pass gives the same plan.
FigurePlan PlanFigure(const CFigureGroup& group, const CFigure& figure,
                      const FigureDrawContext& context) {
  FigurePlan plan;
  const IFigureOwner* owner = group.Owner();
  // The empty plan makes DrawFigure return early, which is why the helpers below can use
  // group.Owner() without a null test.
  if (owner == nullptr) return plan;
  // Moving takes precedence over being inside a map object, and the owner is asked about the
  // latter only while its unit is active.
  if ((figure.flags & kFigureMoving) != 0) {
    plan.action = FigureAction::kMove;
  } else if (owner->UnitActive() && owner->IsInsideMapObject()) {
    plan.action = FigureAction::kInside;
  }
  plan.loop = !figure.IsFallen();
  // Standing figures share the elapsed clock, offset by their phase so that they do not animate in
  // unison: phase 1200 at 10000 ms elapsed gives 11200. Fallen ones play once by their own time,
  // as loop is false for them.
  plan.timeMs = static_cast<std::int32_t>(
      figure.IsFallen() ? figure.phase
                        : figure.phase + static_cast<std::int64_t>(context.clock.elapsed));
  const bool water = figure.IsInWater();
  if (water) {
    // On water a boat is shown for even phases only; a figure with an odd phase gets neither boat
    // nor banner.
    if (!figure.HasEvenPhase()) return plan;
    plan.body = FigurePlan::Body::kBoat;
    plan.bodyEntry = !figure.IsLeader()        ? kFigureBoatModel
                     : owner->HasTraitLeader() ? kFigureTraitLeaderBoatModel
                                               : kFigureLeaderBoatModel;
  } else {
    plan.body = FigurePlan::Body::kSprite;
    plan.bodyEntry = SpritesOf(plan.action).sprite;
  }
  // On land every third phase value carries a banner: 9 does, 10 does not. On water the odd phases
  // have already returned, so each boat of an active unit qualifies.
  const bool carries = water ? figure.HasEvenPhase() : figure.phase % 3 == 0;
  if (owner->UnitActive() && carries) {
    plan.bannerDesign = figure.IsLeader() ? owner->LeaderBannerDesign() : owner->ClanBannerDesign();
    // Design 0 means no banner, and a drawable index outside 0..106 is dropped as well, leaving
    // bannerEntry at -1.
    if (plan.bannerDesign != 0) {
      const std::int32_t entry = BannerDrawable(plan.bannerDesign, (figure.phase & 1) != 0);
      if (entry >= 0 && entry < kFigureDrawableCount) plan.bannerEntry = entry;
    }
  }
  return plan;
}

// Uses the interpolated point, so the height follows the terrain between two steps. Requires a
// group with an owner.
Vector4 FigureDrawPosition(const CFigureGroup& group, const CFigure& figure) {
  Vector4 at = group.Owner()->MapPointToWorld(figure.drawn);
  at.y += kFigureLift;
  return at;
}

// Scaled, tilted by the phase's tilt, turned to the group's heading and moved to the figure.
Matrix44 BoatMatrix(const CFigureGroup& group, const CFigure& figure, const Vector4& at,
                    const FigureDrawContext& context) {
  Matrix44 scale;
  MatrixScaling(&scale, {kBoatScale, kBoatScale, kBoatScale, 1.0f});
  // The low five bits of the phase pick one of the 32 tilts, phase 100 taking number 4, so
  // neighbouring boats can lean differently.
  const Matrix44 tilt =
      context.tilts != nullptr ? context.tilts[figure.phase & 31] : IdentityMatrix44();
  Matrix44 orientation;
  const battle_math::IntVec heading = group.DrawnHeading();
  // Map y becomes world z, with world y pointing up. The heading is the group's and not the
  // figure's own direction, so the boats of one group point the same way.
  LookAtBasis(&orientation,
              {static_cast<float>(heading.x), 0.0f, static_cast<float>(heading.y), 1.0f},
              {0.0f, 1.0f, 0.0f, 1.0f});
  Matrix44 move;
  MatrixTranslation(&move, at);
  // The translation comes last so that scale, tilt and turn act about the boat's own origin.
  return MatrixProduct(MatrixProduct(MatrixProduct(scale, tilt), orientation), move);
}

// The banner's attachment pose of the action's motion, by the figure's direction and time,
// moved to the figure.
Matrix44 BannerMatrix(const CFigure& figure, const FigurePlan& plan, const Vector4& at,
                      const FigureDrawContext& context) {
  Matrix44 move;
  MatrixTranslation(&move, at);
  // Without motion tables, frames or a pose, the banner stands upright at the figure's point.
  if (context.motions == nullptr) return move;
  const std::int32_t motion = SpritesOf(plan.action).bannerMotion;
  const std::uint32_t frames = context.motions->FrameCount(motion);
  if (frames == 0) return move;
  // Length of the motion in seconds: 45 frames at a rate of 30 would give 1.5. The time passed
  // below is converted from milliseconds to match.
  const float period =
      static_cast<float>(frames) / static_cast<float>(FigureMotionDescriptorOf(motion).frameRate);
  // The sector runs opposite to the figure's direction, half a circle on: direction 0 takes 18
  // wrapped to 6, and direction 7 takes 11.
  const Matrix44* pose = context.motions->RotatedFrameAt(
      motion, WrapSector(18 - static_cast<std::int64_t>(figure.dirIndex)),
      static_cast<float>(plan.timeMs) * 0.001f, period, plan.loop, false);
  return pose != nullptr ? MatrixProduct(*pose, move) : move;
}

}  // namespace

void CountFigure(const CFigureGroup& group, const CFigure& figure, const FigureDrawContext& context,
                 IFigureDrawTarget& target) {
  // Tests the same plan fields as DrawFigure; a new kind of instance has to be added to both.
  const FigurePlan plan = PlanFigure(group, figure, context);
  if (plan.body == FigurePlan::Body::kSprite) target.CountSprite(plan.bodyEntry);
  if (plan.body == FigurePlan::Body::kBoat) target.CountModel(plan.bodyEntry);
  if (plan.bannerEntry >= 0) target.CountFigure(plan.bannerEntry);
}

void DrawFigure(const CFigureGroup& group, const CFigure& figure, const FigureDrawContext& context,
                IFigureDrawTarget& target) {
  const FigurePlan plan = PlanFigure(group, figure, context);
  // Leaving before the banner is consistent with the counting, since a plan without a body has no
  // banner entry either.
  if (plan.body == FigurePlan::Body::kNone) return;
  const Vector4 at = FigureDrawPosition(group, figure);
  const Vector4& colour = context.colour;
  if (plan.body == FigurePlan::Body::kSprite) {
    // The column depends on the direction relative to the camera: camera sector 2 and direction 5
    // give 2 - 5 + 18 = 15, wrapped to 3. The cast to a signed type comes before the subtraction,
    // because cameraHeading is unsigned and would wrap around below zero.
    const std::int32_t column =
        WrapSector(static_cast<std::int64_t>(context.clock.cameraHeading) - figure.dirIndex + 18);
    target.DrawSprite(plan.bodyEntry, at, static_cast<std::int32_t>(plan.action), column,
                      plan.timeMs, plan.loop, colour);
  } else {
    // Boats leave the last two values zero; banners use them for their design's texture offset.
    const float extra[6] = {colour.x, colour.y, colour.z, colour.w, 0.0f, 0.0f};
    target.DrawModel(plan.bodyEntry, BoatMatrix(group, figure, at, context), extra);
  }
  if (plan.bannerEntry < 0) return;
  const bool tinted =
      plan.bannerDesign >= kFirstTintedBanner && plan.bannerDesign <= kLastTintedBanner;
  // Designs 43 to 46 take the clan's colour, all others white.
  const Vector4 tint = tinted ? group.Owner()->ClanColour() : Vector4{1.0f, 1.0f, 1.0f, 1.0f};
  const float extra[6] = {tint.x,
                          tint.y,
                          tint.z,
                          tint.w,
                          BannerOffsetU(plan.bannerDesign),
                          BannerOffsetV(plan.bannerDesign)};
  target.DrawFigure(plan.bannerEntry, BannerMatrix(figure, plan, at, context), extra);
}

void CountFigureGroups(std::uint16_t groupBucket, const FigureDrawContext& context,
                       IFigureDrawTarget& target) {
  const CFigurePool& figures = FigurePool();
  FigureGroupPool().ForEach(groupBucket, [&](const CFigureGroup& group) {
    figures.ForEach(group.FigureBucket(),
                    [&](const CFigure& figure) { CountFigure(group, figure, context, target); });
    // Fallen figures sit in a bucket of their own and still produce instances, so they are counted
    // too.
    figures.ForEach(group.FallenBucket(),
                    [&](const CFigure& figure) { CountFigure(group, figure, context, target); });
  });
}

// Visits groups and buckets in the same order as CountFigureGroups, and expects that pass to have
// run first with an equal context.
void DrawFigureGroups(std::uint16_t groupBucket, const FigureDrawContext& context,
                      IFigureDrawTarget& target) {
  const CFigurePool& figures = FigurePool();
  FigureGroupPool().ForEach(groupBucket, [&](const CFigureGroup& group) {
    figures.ForEach(group.FigureBucket(),
                    [&](const CFigure& figure) { DrawFigure(group, figure, context, target); });
    figures.ForEach(group.FallenBucket(),
                    [&](const CFigure& figure) { DrawFigure(group, figure, context, target); });
  });
}
