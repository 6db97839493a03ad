/*
 * Keeps a figure's last two step positions and derives from them the direction it faces and the
 * point where it is drawn. Step runs once per game step and shifts current into previous, then
 * Interpolate blends the two for a frame by the clock's phase. InitAt, Place and CopyFrom set all
 * three points alike, so a figure put somewhere new does not glide there from its old position.
 */
#include "game/units/presentation/display/figure.h"

#include <algorithm>
#include <array>
#include <limits>

using battle_math::IntVec;

namespace {

// The sector borders as slopes (y x 1000 / x) of the right half-plane, each with the sector
// below it: -75, -45, -15, 15, 45, 75 degrees, and above 75 degrees.
struct SectorBorder {
  std::int64_t slopeBelow;
  std::int32_t sector;
};
constexpr std::array<SectorBorder, 7> kSectorBorders{
    {{-3732, 9},
     {-1000, 10},
     {-268, 11},
     {268, 0},
     {1000, 1},
     {3732, 2},
     {std::numeric_limits<std::int64_t>::max(), 3}}};

// Widening to 64 bits before the multiplication keeps it from overflowing. Multiplying first keeps
// the fraction: from 100 to 110 at t 16 of 50 gives 160 / 50 = 3, so 103.
std::int32_t InterpolateFigureAxis(std::int32_t previous, std::int32_t current, std::int64_t t,
                                   std::int64_t interval) {
  return previous +
         static_cast<std::int32_t>((static_cast<std::int64_t>(current) - previous) * t / interval);
}

}  // namespace

std::int32_t DirectionIndex12(IntVec v) {
  if (v.x == 0 && v.y == 0) return 0;
  // Half the maximum stays strictly below the last border, so straight up still matches sector 3;
  // its negative gives sector 9.
  constexpr std::int64_t kVertical = std::numeric_limits<std::int64_t>::max() / 2;
  const std::int64_t slope =
      v.x == 0 ? (v.y > 0 ? kVertical : -kVertical) : static_cast<std::int64_t>(v.y) * 1000 / v.x;
  std::int32_t sector = 0;
  for (const SectorBorder& border : kSectorBorders) {
    if (slope < border.slopeBelow) {
      sector = border.sector;
      break;
    }
  }
  // A slope cannot tell opposite vectors apart: (-100, 100) has slope -1000, finds sector 11, and
  // becomes (11 + 6) % 12 = 5.
  return v.x < 0 ? (sector + 6) % 12 : sector;
}

IntVec InterpolateMapPoint(IntVec previous, IntVec current, const FigureClock& clock) {
  const std::int64_t interval = std::max<std::uint32_t>(clock.stepInterval, 1);
  // Capping t holds the point at current when a frame runs past the interval.
  const std::int64_t t = std::min<std::int64_t>(clock.phase, interval);
  return {InterpolateFigureAxis(previous.x, current.x, t, interval),
          InterpolateFigureAxis(previous.y, current.y, t, interval)};
}

void CFigure::InitAt(IntVec point, std::int32_t drawnPhase) {
  current = previous = drawn = point;
  dirIndex = 0;
  flags = 0;
  phase = static_cast<std::uint16_t>(drawnPhase);
}

void CFigure::Place(IntVec point, IntVec heading, bool inWater) {
  current = previous = drawn = point;
  dirIndex = static_cast<std::uint8_t>(DirectionIndex12(heading));
  flags = static_cast<std::uint8_t>(inWater ? flags | kFigureInWater : flags & ~kFigureInWater);
}

void CFigure::CopyFrom(const CFigure& other) {
  current = previous = drawn = other.current;
  dirIndex = other.dirIndex;
  flags = other.flags;
  phase = other.phase;
}

void CFigure::Step(IntVec target, bool inWater) {
  previous = current;
  current = target;
  if (current == previous) {
    flags = static_cast<std::uint8_t>(flags & ~kFigureMoving);
  } else {
    flags = static_cast<std::uint8_t>(flags | kFigureMoving);
    IntVec direction;
    battle_math::NormalizeIntVec(&direction, {current.x - previous.x, current.y - previous.y});
    // Set on a move alone, so a figure that halts keeps facing the way it last went.
    dirIndex = static_cast<std::uint8_t>(DirectionIndex12(direction));
  }
  flags = static_cast<std::uint8_t>(inWater ? flags | kFigureInWater : flags & ~kFigureInWater);
}

void CFigure::Interpolate(const FigureClock& clock, bool snap) {
  if (IsFallen()) {
    if (snap) drawn = current;
    // For a fallen figure the phase is its own animation time, which PlanFigure reads without
    // adding the shared clock.
    phase = static_cast<std::uint16_t>(phase + clock.lastDelta);
    return;
  }
  drawn = InterpolateMapPoint(previous, current, clock);
}
