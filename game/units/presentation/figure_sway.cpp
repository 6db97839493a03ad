// Sway entries, their values and the sway matrices of the two figure groups.
#include "game/units/presentation/figure_sway.h"

#include "lib/owinsys/system/random.h"

#include <algorithm>

namespace {

constexpr std::int32_t kSwayBasePeriod[kSwayGroupCount] = {800, 500};
// Largest swing angle of each group: pi/20 and pi/10.
constexpr float kSwayAmplitude[kSwayGroupCount] = {0.15707964f, 0.31415927f};
// The backward lean of the figures of group 0 after the first: -20 degrees.
constexpr float kSwayLean = -0.34906585f;
// This is 6 degrees. BuildMatrix applies it one to four times, so figures 7 and 8 turn by 24
// degrees.
constexpr float kSwayTurnStep = 3.1415927f / 30.0f;
constexpr float kSwayLift = 0.15f;

std::int16_t ToInt16(std::int32_t v) { return static_cast<std::int16_t>(v); }

// The lower bound of 1 keeps the division in Animate defined, since a period of 0 or 1 would give
// 0 here.
std::int32_t SwayHalfSquare(std::int32_t period) { return std::max(1, period * period / 2); }

}  // namespace

// Overshoot is reflected at the ends instead of cut off. With period 800, phase 790 and 20
// elapsed, 810 becomes 1600 - 810 = 790, now falling. Falling from 5 by 20 gives -15, which
// becomes 15, rising.
void AdvanceSwayEntry(SwayEntry* entry, std::int32_t elapsed) {
  const std::int16_t period = entry->period;
  if (entry->rising != 0) {
    entry->phase = ToInt16(entry->phase + elapsed);
    if (entry->phase >= period) {
      entry->phase = ToInt16(2 * period - entry->phase);
      entry->rising = 0;
    }
  } else {
    entry->phase = ToInt16(entry->phase - elapsed);
    if (entry->phase <= 0) {
      entry->phase = ToInt16(-entry->phase);
      entry->rising = 1;
    }
  }
  // One reflection is not enough when the step is nearly a whole period. With period 500, phase
  // 499 and 548 elapsed, 1047 reflects to -47, which is clamped to 0.
  entry->phase = std::clamp<std::int16_t>(entry->phase, 0, std::max<std::int16_t>(period, 0));
}

// The two branches meet at the turns. For period 800 both give 160000 at phases 0 and 800, while
// halfway the rising value is 320000 and the falling one 0.
std::int32_t SwayEntryValue(const SwayEntry& entry) {
  const std::int32_t offset = entry.phase - entry.period / 2;
  const std::int32_t v = offset * offset;
  return entry.rising != 0 ? SwayHalfSquare(entry.period) - v : v;
}

void CFigureSway::Init(const std::array<FigureGroundOffset, kFormationSlotCount>& formationSlots) {
  slots_ = formationSlots;
  for (int g = 0; g < kSwayGroupCount; ++g) {
    for (SwayEntry& entry : entries_[g]) {
      entry.period = ToInt16(RandomInt(50) + kSwayBasePeriod[g]);
      entry.phase = ToInt16(RandomInt(entry.period));
      entry.rising = RandomInt(2);
    }
    values_[g].fill(0.0f);
    // The matrices start as identity, so they can be read before the first Animate.
    for (Matrix44& m : matrices_[g]) MatrixScaling(&m, {1.0f, 1.0f, 1.0f, 1.0f});
  }
}

void CFigureSway::Animate(std::int32_t elapsed) {
  const std::int32_t d = std::min(elapsed, 32767);
  for (int g = 0; g < kSwayGroupCount; ++g) {
    // The first entry decides for the whole group. Before Init its period is 0, so a frame of zero
    // or more milliseconds skips the group.
    if (d >= entries_[g][0].period) continue;
    for (int i = 0; i < kSwayFiguresPerGroup; ++i) {
      SwayEntry& entry = entries_[g][i];
      AdvanceSwayEntry(&entry, d);
      const float t = static_cast<float>(SwayEntryValue(entry)) /
                      static_cast<float>(SwayHalfSquare(entry.period));
      // t is about 0.5 at the turns, 1 halfway up and 0 halfway down, so the angle swings by half
      // the amplitude to either side of zero.
      const float angle = (0.5f - t) * kSwayAmplitude[g];
      values_[g][i] = angle;
      BuildMatrix(g, i, angle, t);
    }
  }
}

// Group 1 is only lifted, by 0 to 0.15, and ignores the angle. Group 0 is built from rotations,
// whose order matters because rotations about different axes do not commute.
void CFigureSway::BuildMatrix(int group, int figure, float angle, float t) {
  Matrix44& m = matrices_[group][figure];
  if (group == 1) {
    MatrixTranslation(&m, {0.0f, kSwayLift * t, 0.0f, 1.0f});
    return;
  }
  MatrixRotationX(&m, angle);
  if (figure >= 1 && figure <= 8) {
    const float side = slots_[figure].x < 0 ? 1.0f : -1.0f;
    // Pairs of figures lean by the same step: 1 and 2 by one, 3 and 4 by two, ...
    const int steps = (figure + 1) / 2;
    MatrixThenRotationZ(&m, m, side * static_cast<float>(steps) * kSwayTurnStep);
  }
  if (figure >= 1) MatrixThenRotationX(&m, m, kSwayLean);
  MatrixThenRotationY(&m, m, angle);
}
