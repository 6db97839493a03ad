// What the scenery table's frame pass (CSceneryTable::DrawInstances, scenery_draw.cpp) decides
// with: the detail distances by the "ItemLOD" option, the per-frame draw budget, the visible
// radius around the eye and the draw buckets the model queue sorts by.
#pragma once

#include <array>
#include <cstdint>

#include "engine/math/matrix_builders.h"

// Near, middle and far distance of the detail levels 0, 1 and 2, by "ItemLOD" 0..4.
inline constexpr std::array<std::array<float, 3>, 5> kSceneryDetailDistances{{
    {30.0f, 80.0f, 400.0f},
    {30.0f, 80.0f, 400.0f},
    {50.0f, 100.0f, 600.0f},
    {50.0f, 180.0f, 600.0f},
    {100.0f, 300.0f, 800.0f},
}};
// The most instances queued a frame, and the count beyond which far town blocks become
// impostors.
inline constexpr std::uint32_t kSceneryDrawBudget = 2000;
// The visible radius: twice the eye's distance from its target, within these bounds.
inline constexpr float kSceneryVisibleRadiusMin = 150.0f;
inline constexpr float kSceneryVisibleRadiusMax = 400.0f;
// Cells of blocks in this state or above are never visible.
inline constexpr std::uint8_t kSceneryHiddenBlockState = 6;
// The view test widens the camera's field of view by 3 degrees.
inline constexpr float kSceneryViewWidening = 0.05235988f;
// Draw buckets: plain, with the shading flag, and 4 more over a terrain cell of the odd
// material variant (cell flag bit 14).
inline constexpr std::uint32_t kSceneryBucket = 33;
inline constexpr std::uint32_t kSceneryShadedBucket = 34;
inline constexpr std::uint32_t kSceneryVariantBucketStep = 4;
inline constexpr std::uint16_t kSceneryVariantCellFlag = 0x4000;

// The row of kSceneryDetailDistances of an "ItemLOD" value, clamped into 0..4.
const std::array<float, 3>& SceneryDetailDistances(std::int32_t itemLod);
// min(max(2 |eye - target| over the four components, 150), 400).
float SceneryVisibleRadius(const Vector4& eye, const Vector4& target);
// The draw bucket of an instance: 33 or, shaded, 34; 4 more on a cell with bit 14 set.
std::uint32_t SceneryDrawBucket(bool shaded, std::uint16_t cellFlags);
// An entry's rotation byte (units of 2 degrees) as an impostor item's angle: the rotation in
// [-pi, pi) brought into [0, 2 pi) and truncated to units of 2 degrees.
std::uint8_t SceneryImpostorAngle(std::uint8_t entryAngle);
