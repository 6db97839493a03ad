// The animated sway of the soldier figures: two groups of 32 figures, each figure swinging
// with its own period and phase. The strategy display and the battle unit manager advance
// the groups once per frame by the frame's time; the battle figures keep single entries of
// their own and use the same two steps.
#pragma once

#include "engine/math/matrix_builders.h"
#include "game/units/presentation/figure_placement.h"

#include <array>
#include <cstdint>

// One figure's swing: the phase runs up to the period and back down.
struct SwayEntry {
  std::int16_t phase = 0;
  std::int16_t period = 0;
  std::int32_t rising = 0;
};

// Moves the phase by `elapsed` (16-bit arithmetic), turning at the period and at 0.
void AdvanceSwayEntry(SwayEntry* entry, std::int32_t elapsed);
// The swing value v: rising max(1, period^2 / 2) - (phase - period / 2)^2, else
// (phase - period / 2)^2.
std::int32_t SwayEntryValue(const SwayEntry& entry);

inline constexpr int kSwayGroupCount = 2;
inline constexpr int kSwayFiguresPerGroup = 32;

class CFigureSway {
 public:
  // Draws every figure's period, phase and direction from the game's random numbers
  // (periods 800..849 in group 0, 500..549 in group 1) and keeps the formation slots,
  // which decide the lean of figures 1..8 of group 0.
  void Init(const std::array<FigureGroundOffset, kFormationSlotCount>& formationSlots);
  // Advances both groups by the frame's milliseconds and rebuilds their values and
  // matrices; a group whose first period the frame reaches stays as it is.
  void Animate(std::int32_t elapsed);

  const SwayEntry& Entry(int group, int figure) const { return entries_[group][figure]; }
  float Value(int group, int figure) const { return values_[group][figure]; }
  const Matrix44& MatrixOf(int group, int figure) const { return matrices_[group][figure]; }

 private:
  void BuildMatrix(int group, int figure, float angle, float t);

  std::array<FigureGroundOffset, kFormationSlotCount> slots_{};
  std::array<std::array<SwayEntry, kSwayFiguresPerGroup>, kSwayGroupCount> entries_{};
  std::array<std::array<float, kSwayFiguresPerGroup>, kSwayGroupCount> values_{};
  std::array<std::array<Matrix44, kSwayFiguresPerGroup>, kSwayGroupCount> matrices_{};
};
