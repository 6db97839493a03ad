// What the field battle's view update keeps between drawn frames: the view state that the
// sub-units, the selection controller and the missiles read, the highlight tints and their
// pulse, and the box instances the stage takes for the soldier figures near the camera. The
// unit manager's view operations (game/battle/view/*.cpp) rewrite them on every drawn frame;
// no rule of the battle reads them, so a battle drawn and the same battle headless (where
// no frame is drawn) are the same battle.
#pragma once

#include "engine/math/matrix_builders.h"

#include <array>
#include <cstdint>

// The record every drawn frame rewrites while a battle camera exists.
struct BattleViewState {
  float zoomLevel = 0.0f;
  float cameraDistance = 0.0f;
  Vector4 eye{};
  std::int32_t zoomedOut = 0;  // zoom class 3 or more
  std::int32_t zoomedIn = 0;   // zoom class 1 or less
  // Milliseconds since the flag took its value, at most 200; 0 while it has the other.
  std::int32_t farFadeIn = 0;
  std::int32_t farFadeOut = 0;
  std::int32_t nearFadeIn = 0;
  std::int32_t nearFadeOut = 0;
};

inline constexpr std::int32_t kBattleViewFadeMs = 200;

// trunc(zoom level + 0.5) as a 64-bit integer; compared unsigned, a negative class counts
// as zoomed out and not as zoomed in.
std::int64_t KaisenZoomClass(float zoomLevel);
// Rewrites the state for a frame of `frameMs` with the camera's zoom level and distance and
// the view's eye.
void RewriteBattleViewState(BattleViewState& state, float zoomLevel, float cameraDistance,
                            const Vector4& eye, std::uint32_t frameMs);

// The highlight tints (red, green, blue, alpha) of the battle's figures and castle cores.
struct KaisenTints {
  Vector4 base{0.9f, 0.9f, 0.9f, 0.9f};
  Vector4 pulse{0.9f, 0.9f, 0.9f, 0.9f};
  Vector4 hover{};
  Vector4 hoverPulse{};
  Vector4 mark{};
};

// A triangle wave over `period` milliseconds: rising to the period, then falling to 0.
struct KaisenPulseTimer {
  std::int16_t value = 0;
  std::int16_t period = 800;
  std::int32_t rising = 1;
};
// The wave advances by `ms` and is clamped to 0..period.
void AdvanceKaisenPulse(KaisenPulseTimer& pulse, std::uint32_t ms);
// The wave's brightness v in 0..1: with h = max(period^2 / 2, 1) and m = value - period / 2
// (integers, truncating), (h - m^2) / h while rising, m^2 / h while falling.
float KaisenPulseLevel(const KaisenPulseTimer& pulse);
// The tints of a frame: the base from the ambient colour lit by the light along the view's
// ground direction, the pulse between the base and its highlight by the wave's level.
void ComputeKaisenTints(KaisenTints& tints, const KaisenPulseTimer& pulse, const Vector4& ambient,
                        const Vector4& light, const Vector4& viewGroundDirection);

// The view test: the world point (x, y, z, 1) through the view-projection, divided by w,
// lies within -1.2 < x, y < 1.2 and 0 < z < 1 (so points a little off screen count).
bool KaisenPointInView(const Matrix44& viewProjection, const Vector4& world);

// The box instances the stage takes for the figures within the camera's distance band: at
// most 100 a frame, each the matrix that maps the unit box [-1, 1]^3 onto a figure's box.
inline constexpr std::uint32_t kKaisenInstanceCapacity = 100;
struct KaisenInstanceRecord {
  Vector4 boxMin{};
  Vector4 boxMax{};
  const Matrix44* base = nullptr;
};
struct KaisenInstanceBatch {
  std::array<Matrix44, kKaisenInstanceCapacity> matrices{};
  std::array<std::uint8_t, kKaisenInstanceCapacity> flags{};
  std::uint32_t count = 0;
};
// The matrix that maps [-1, 1]^3 onto the record's box: the half extents on the diagonal and
// the box centre as translation; with a base matrix the base's first three rows scaled by
// the half extents and the centre carried through the base.
Matrix44 KaisenBoxMatrix(const KaisenInstanceRecord& record);
