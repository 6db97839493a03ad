// The battle view state, the highlight tints and the box instances' matrices.
#include "game/battle/view/battle_view.h"

#include <algorithm>
#include <cmath>

namespace {

// A fade counter: the one of the flag's current value climbs by the frame (a sum of 200 or
// more gives 200), the other is 0.
void StepBattleViewFade(std::int32_t& climbing, std::int32_t& other, std::uint32_t frameMs) {
  // Summed in 64 bits because a frame time may exceed the signed 32-bit range. A counter at 190
  // with a 16 ms frame makes 206 and is stored as 200.
  const std::int64_t sum = std::int64_t{climbing} + frameMs;
  climbing = static_cast<std::int32_t>(std::min<std::int64_t>(sum, kBattleViewFadeMs));
  other = 0;
}

// The brightest a pulsing tint goes, in the shader's colour scale.
constexpr float kTintFull = 3.984375f;
constexpr float kBaseTintLow = 0.48f;
constexpr float kBaseTintHigh = 0.9f;
constexpr float kBaseTintAlpha = 0.9f;

Vector4 Normalised3(const Vector4& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // A zero vector yields zeros instead of a division by zero; the negated test also catches a NaN
  // length.
  if (!(length > 0.0f)) return {0.0f, 0.0f, 0.0f, 0.0f};
  return {v.x / length, v.y / length, v.z / length, 0.0f};
}

}  // namespace

std::int64_t KaisenZoomClass(float zoomLevel) {
  // Halves go up for positive levels: 2.5 gives 3 and 2.4 gives 2. Truncation is toward zero, so
  // -0.6 gives 0 and the first negative class appears at -1.5.
  return static_cast<std::int64_t>(std::trunc(static_cast<double>(zoomLevel) + 0.5));
}

void RewriteBattleViewState(BattleViewState& state, float zoomLevel, float cameraDistance,
                            const Vector4& eye, std::uint32_t frameMs) {
  state.zoomLevel = zoomLevel;
  const auto zoomClass = static_cast<std::uint64_t>(KaisenZoomClass(zoomLevel));
  // Class 2 sets neither flag, so both the far and the near fade-out counters climb there. The
  // flags must be written before the fade steps below, which choose their counter by them.
  state.zoomedOut = zoomClass >= 3 ? 1 : 0;
  state.zoomedIn = zoomClass <= 1 ? 1 : 0;
  state.cameraDistance = cameraDistance;
  if (state.zoomedOut != 0)
    StepBattleViewFade(state.farFadeIn, state.farFadeOut, frameMs);
  else
    StepBattleViewFade(state.farFadeOut, state.farFadeIn, frameMs);
  if (state.zoomedIn != 0)
    StepBattleViewFade(state.nearFadeIn, state.nearFadeOut, frameMs);
  else
    StepBattleViewFade(state.nearFadeOut, state.nearFadeIn, frameMs);
  state.eye = eye;
}

void AdvanceKaisenPulse(KaisenPulseTimer& pulse, std::uint32_t ms) {
  const std::int32_t period = pulse.period;
  std::int32_t value = pulse.value;
  // The cap keeps the cast and the sums below within 32 bits however long the frame was.
  const auto step = static_cast<std::int32_t>(std::min<std::uint32_t>(ms, 0x7FFF));
  if (pulse.rising != 0) {
    value += step;
    if (value >= period) {
      pulse.rising = 0;
      // The overshoot is reflected, not lost: 790 plus 30 with a period of 800 turns to falling at
      // 780. On the way down, 10 minus 30 turns to rising at 20.
      value = 2 * period - value;
    }
  } else {
    value -= step;
    if (value <= 0) {
      pulse.rising = 1;
      value = -value;
    }
  }
  // One reflection cannot absorb a step longer than the period: from 0, a step of 2000 reflects to
  // -400 and is held at 0.
  pulse.value = static_cast<std::int16_t>(std::clamp(value, 0, period));
}

float KaisenPulseLevel(const KaisenPulseTimer& pulse) {
  const std::int32_t period = pulse.period;
  // With a period of 800, h is 320000. Rising goes from 0.5 through 1 at value 400 back to 0.5;
  // falling goes from 0.5 through 0 and back, so the level does not jump where the direction
  // turns. The lower bound of 1 avoids dividing by zero for a tiny period.
  const std::int32_t h = std::max(period * period / 2, 1);
  const std::int32_t m = pulse.value - period / 2;
  const std::int32_t o = pulse.rising != 0 ? h - m * m : m * m;
  return static_cast<float>(o) / static_cast<float>(h);
}

void ComputeKaisenTints(KaisenTints& tints, const KaisenPulseTimer& pulse, const Vector4& ambient,
                        const Vector4& light, const Vector4& viewGroundDirection) {
  const Vector4 v = Normalised3({viewGroundDirection.x, 0.0f, viewGroundDirection.z, 0.0f});
  const Vector4 l = Normalised3(light);
  // The view direction has no height, so only the light's horizontal part counts, and a steep
  // light shifts the tint less. An ambient of 0.5 with g at 0.2 gives 0.7; with g at -0.3 it is
  // held at 0.48.
  const float g = l.x * v.x + l.y * v.y + l.z * v.z;
  const auto lit = [g](float a) { return std::clamp(a + g, kBaseTintLow, kBaseTintHigh); };
  tints.base = {lit(ambient.x), lit(ambient.y), lit(ambient.z), kBaseTintAlpha};
  const float level = KaisenPulseLevel(pulse);
  const float rest = 1.0f - level;
  const Vector4& b = tints.base;
  // Reads the base written just above, so that must come first. Level 0 gives the base itself,
  // level 1 gives (2, 1, kTintFull, 1).
  tints.pulse = {rest * b.x + 2.0f * level, rest * b.y + level, rest * b.z + kTintFull * level,
                 rest * kBaseTintAlpha + level};
  tints.hover = {kTintFull, kTintFull, 0.0f, 1.0f};
  // Runs from the pulse tint's brightest colour at level 0 to the plain hover tint at level 1,
  // with alpha staying at 1.
  tints.hoverPulse = {2.0f * rest + kTintFull * level, rest + kTintFull * level, kTintFull * rest,
                      rest + level};
  tints.mark = {kTintFull, 1.5f, 0.0f, 1.0f};
}

bool KaisenPointInView(const Matrix44& viewProjection, const Vector4& world) {
  const Vector4 clip = RowTimes({world.x, world.y, world.z, 1.0f}, viewProjection);
  // The perspective division below needs a non-zero w; a point without one counts as out of view.
  if (clip.w == 0.0f) return false;
  const float x = clip.x / clip.w;
  const float y = clip.y / clip.w;
  const float z = clip.z / clip.w;
  return x > -1.2f && x < 1.2f && y > -1.2f && y < 1.2f && z > 0.0f && z < 1.0f;
}

Matrix44 KaisenBoxMatrix(const KaisenInstanceRecord& record) {
  // A box from 2 to 6 on an axis has half extent 2 and centre 4, so -1 maps to 2 and 1 maps to 6.
  const Vector4 h{(record.boxMax.x - record.boxMin.x) * 0.5f,
                  (record.boxMax.y - record.boxMin.y) * 0.5f,
                  (record.boxMax.z - record.boxMin.z) * 0.5f, 0.0f};
  const Vector4 centre{record.boxMin.x + h.x, record.boxMin.y + h.y, record.boxMin.z + h.z, 1.0f};
  Matrix44 out{};
  if (record.base == nullptr) {
    out(0, 0) = h.x;
    out(1, 1) = h.y;
    out(2, 2) = h.z;
    out(3, 0) = centre.x;
    out(3, 1) = centre.y;
    out(3, 2) = centre.z;
    // Here w is the midpoint of the two corners' w, so it is 1 only if they average 1; with a base
    // matrix it is set to 1 outright.
    out(3, 3) = record.boxMin.w + (record.boxMax.w - record.boxMin.w) * 0.5f;
    return out;
  }
  const Matrix44& m = *record.base;
  const float half[3] = {h.x, h.y, h.z};
  // Vectors are rows, so scaling row r by its half extent applies the box scale before the base
  // transform.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) out(r, c) = m(r, c) * half[r];
  // The centre's w of 1 brings in the base's translation. The resulting w is dropped, so the base
  // is taken to be affine.
  const Vector4 moved = RowTimes(centre, m);
  out(3, 0) = moved.x;
  out(3, 1) = moved.y;
  out(3, 2) = moved.z;
  out(3, 3) = 1.0f;
  return out;
}
