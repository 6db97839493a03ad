// What the map renderer's frame operations share with their callers: the shadow casters it
// hands the shadow mapper, the environment values the game view gives it for the frame
// record, a unit's map rectangle, and the program-wide counters of the frame, the unit
// display and the season.
#pragma once

#include <array>
#include <cstdint>

#include "engine/math/matrix_builders.h"
#include "game/map/stage/models/stage_model_passes.h"

class CMapCameraController;
struct SkyBodyParams;

// One shadow caster: its model's bounds (two corners, as the model holds them) and the
// world matrix it is drawn with.
struct StageShadowCaster {
  Vector4 boundsMin{};
  Vector4 boundsMax{};
  const Matrix44* world = nullptr;
};
inline constexpr std::uint32_t kStageShadowCasterLimit = 80;
// The node stack of the visible models' entries: one node per part in the colour and the
// shadow pass (a castle has 37 parts), four node matrices per node on average.
inline constexpr std::uint32_t kStageModelDrawNodes = 2 * 1024;
inline constexpr std::uint32_t kStageModelDrawMatrices = 4 * kStageModelDrawNodes;
// Casters count within this distance of the look-at point in the x-z plane.
inline constexpr float kStageShadowRadius = 25.0f;

// The environment values of the frame record: weather 0..3, environment slot and kind, and
// the sky body parameters of the slot (null for none).
struct StageFrameEnvironment {
  std::uint32_t weather = 0;
  std::int32_t slot = 0;
  std::int32_t kind = 0;
  const SkyBodyParams* skyBody = nullptr;
};

// The battle time table: time slot 0..15 to sky state 0..7.
inline constexpr std::array<std::uint8_t, 16> kBattleTimeStates = {0, 0, 0, 0, 0, 1, 2, 2,
                                                                   2, 3, 4, 5, 5, 5, 6, 7};

// Frames in a row whose camera view changed (0 on a frame without a change); one counter for
// the program.
std::uint32_t& StageCameraChangeCounter();
// Set by the field battle: the renderer neither updates nor refreshes the unit display.
std::uint8_t& StageUnitDisplayFreeze();
// Set while the new daimyou's site pick runs: the renderer leaves the detail towns as they
// were chosen, so the pick's camera flight over the map builds no town ground patches.
std::uint8_t& StagePickSwitch();
// The season last applied by UpdateSeason; kStageNoAppliedSeason at start and again once the
// stage's resources are released, so that a stage built after it applies its first season.
inline constexpr std::int32_t kStageNoAppliedSeason = 4;
std::int32_t& StageAppliedSeason();

// The unit display's distance-gated refresh: below this squared eye-to-target distance
// (about 178.2).
inline constexpr float kUnitRefreshDistanceSquared = 31755.238f;
// One frame of the effect clock.
inline constexpr float kEffectClockStep = 1.0f / 60.0f;
