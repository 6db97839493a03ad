// One soldier figure of an army unit shown close to the camera: where it stood at the last
// two game steps and where it is drawn this frame, the direction of its last move, its state
// flags and its animation clock. Figures live in the figure pool, standing ones in their
// group's bucket b and fallen ones in bucket b + 256.
#pragma once

#include "game/core/int_vec.h"
#include "game/units/presentation/display/index_bucket_pool.h"

#include <cstdint>

// Figure flags.
inline constexpr std::uint8_t kFigureFallen = 0x02;
inline constexpr std::uint8_t kFigureMoving = 0x08;
inline constexpr std::uint8_t kFigureOnTrailPoint = 0x10;
inline constexpr std::uint8_t kFigureLeader = 0x20;
inline constexpr std::uint8_t kFigureInWater = 0x40;

// The figure phases are drawn in 0..4094.
inline constexpr std::int32_t kFigurePhaseRange = 4095;

// The 30-degree sector 0..11 of a ground vector, counted from +x toward +y: the slope
// y x 1000 / x against the sector borders at 15, 45 and 75 degrees, turned by half a circle
// for a negative x. (0, 0) is sector 0.
std::int32_t DirectionIndex12(battle_math::IntVec v);

// The unit display manager's clock, as the figures read it.
struct FigureClock {
  std::uint32_t phase = 0;          // ms inside the current step interval
  std::uint32_t stepInterval = 1;   // ms, never below 1
  std::uint32_t lastDelta = 0;      // ms of the last frame
  std::uint32_t elapsed = 0;        // ms in total
  std::uint32_t cameraHeading = 0;  // direction sector of the camera on the ground
};

// previous + (current - previous) x t / interval with t = min(phase, interval), multiplied
// first and divided with truncation, per component.
battle_math::IntVec InterpolateMapPoint(battle_math::IntVec previous, battle_math::IntVec current,
                                        const FigureClock& clock);

class CFigure {
 public:
  // All three points at `point`, facing sector 0, no flags, the phase as drawn (0..4094).
  void InitAt(battle_math::IntVec point, std::int32_t drawnPhase);
  // All three points at `point`, facing `heading` (Q15), the water flag as given; the other
  // flags and the phase stay.
  void Place(battle_math::IntVec point, battle_math::IntVec heading, bool inWater);
  // The other's current point (as all three points), direction, flags and phase.
  void CopyFrom(const CFigure& other);
  // One game step toward `target`: previous = current, current = target; a move sets the
  // moving flag and the direction of the move, standing still clears the flag; the water
  // flag as given for the new point.
  void Step(battle_math::IntVec target, bool inWater);
  // The frame's point: standing figures interpolate between their last two points; fallen
  // ones keep theirs (taking the current point with `snap`) and run their clock on.
  void Interpolate(const FigureClock& clock, bool snap);

  bool IsFallen() const { return (flags & kFigureFallen) != 0; }
  bool IsInWater() const { return (flags & kFigureInWater) != 0; }
  bool IsLeader() const { return (flags & kFigureLeader) != 0; }
  bool HasEvenPhase() const { return (phase & 1) == 0; }

  battle_math::IntVec current;
  battle_math::IntVec previous;
  battle_math::IntVec drawn;
  std::uint8_t dirIndex = 0;
  std::uint8_t flags = 0;
  std::uint16_t phase = 0;
  IndexBucketLinks poolLinks;
};
