/*
 * Turns a castle's posed parts into scenery records by chaining two lookups: part model id to
 * model slot, then model slot back to the scenery kind that starts there. The kind table is
 * expanded at compile time from short runs, together with its reverse table, while part ids are
 * resolved by scanning a list of ranges. CastlePartPlacements drives the chain and drops a part as
 * soon as one step has no answer. All tables are constant, so the functions share no changing
 * state and need no call order.
 */
#include "game/world/map/ground/castle_part_rules.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// ---- The kind tables

// A run of kinds whose first model slots grow by `step`; `top` is 1 for kinds with a near
// and a far model.
struct SceneryKindRun {
  std::uint16_t first;
  std::uint16_t last;
  std::uint16_t base;
  std::uint16_t step;
  std::uint8_t top;
};
// The runs must cover kinds 0..311 without a gap, because a kind left out would silently keep base
// 0. Runs may share slots: kinds 88, 91 and 185 all start at 282.
constexpr SceneryKindRun kSceneryKindRuns[] = {
    {0, 63, 94, 1, 0},     {64, 80, 158, 2, 1},   {81, 84, 192, 1, 0},   {85, 87, 222, 2, 0},
    {88, 90, 282, 4, 0},   {91, 93, 282, 4, 0},   {94, 96, 294, 4, 0},   {97, 99, 294, 4, 0},
    {100, 101, 306, 4, 0}, {102, 103, 322, 4, 0}, {104, 104, 350, 1, 0}, {105, 105, 200, 1, 0},
    {106, 147, 0, 2, 1},   {148, 149, 90, 2, 1},  {150, 158, 433, 2, 1}, {159, 159, 201, 1, 0},
    {160, 160, 216, 2, 1}, {161, 163, 222, 2, 0}, {164, 165, 242, 1, 0}, {166, 184, 244, 2, 1},
    {185, 241, 282, 1, 0}, {242, 248, 340, 2, 0}, {249, 250, 354, 1, 0}, {251, 256, 356, 2, 1},
    {257, 275, 368, 1, 0}, {276, 296, 388, 2, 0}, {297, 299, 430, 1, 0}, {300, 311, 451, 1, 0},
};

struct SceneryKindModels {
  std::array<std::uint16_t, kScenerySlotKindCount> base{};
  std::array<std::uint8_t, kScenerySlotKindCount> top{};
  // Per model slot the lowest kind whose near model it is, -1 for none.
  std::array<std::int16_t, kSceneryModelSlotCount> kindOfNearModel{};
};

constexpr SceneryKindModels MakeSceneryKindModels() {
  SceneryKindModels t;
  for (const SceneryKindRun& run : kSceneryKindRuns)
    for (std::uint32_t kind = run.first; kind <= run.last; ++kind) {
      // Kind 66 lies in the run from 64 with base 158 and step 2, so its near model is 158 + 2 * 2
      // = 162 and its far model 163.
      t.base[kind] = std::uint16_t(run.base + (kind - run.first) * run.step);
      t.top[kind] = run.top;
    }
  t.kindOfNearModel.fill(-1);
  // Counting down lets lower kinds overwrite higher ones, so the lowest wins: slot 222 is first
  // set to 161 and ends as 85.
  for (std::uint32_t kind = kScenerySlotKindCount; kind-- > 0;)
    t.kindOfNearModel[t.base[kind]] = std::int16_t(kind);
  return t;
}
constexpr SceneryKindModels kSceneryKindModels = MakeSceneryKindModels();
// These check the last kind of several runs, where a wrong base, step or bound shows up: 158 + 16
// * 2 = 190 for kind 80.
static_assert(kSceneryKindModels.base[80] == 190 && kSceneryKindModels.base[147] == 82);
static_assert(kSceneryKindModels.base[184] == 280 && kSceneryKindModels.base[241] == 338);
static_assert(kSceneryKindModels.base[256] == 366 && kSceneryKindModels.base[296] == 428);
static_assert(kSceneryKindModels.base[158] == 449 && kSceneryKindModels.base[311] == 462);

// Part ids first..last map to `slot` (kFixed), to id + `slot` (kOffset) or to every second
// slot from `slot` on (kEverySecond).
enum class PartSlotRule : std::uint8_t { kFixed, kOffset, kEverySecond };
struct PartSlotRange {
  std::uint16_t first, last, slot;
  PartSlotRule rule;
};
// The ranges cover ids 0..272 without overlap. Several ids may share a slot, as 3..5 and 65..67 do
// with 218, so a slot cannot be turned back into one part id.
constexpr PartSlotRange kPartSlotRanges[] = {
    {0, 2, 216, PartSlotRule::kFixed},      {3, 5, 218, PartSlotRule::kFixed},
    {6, 8, 220, PartSlotRule::kFixed},      {9, 14, 196, PartSlotRule::kFixed},
    {15, 20, 198, PartSlotRule::kFixed},    {21, 26, 88, PartSlotRule::kFixed},
    {27, 32, 84, PartSlotRule::kFixed},     {33, 38, 86, PartSlotRule::kFixed},
    {39, 39, 90, PartSlotRule::kFixed},     {40, 40, 92, PartSlotRule::kFixed},
    {41, 46, 202, PartSlotRule::kFixed},    {47, 49, 204, PartSlotRule::kFixed},
    {50, 52, 206, PartSlotRule::kFixed},    {53, 55, 208, PartSlotRule::kFixed},
    {56, 58, 210, PartSlotRule::kFixed},    {59, 61, 212, PartSlotRule::kFixed},
    {62, 64, 214, PartSlotRule::kFixed},    {65, 67, 218, PartSlotRule::kFixed},
    {68, 184, 154, PartSlotRule::kOffset},  {185, 191, 340, PartSlotRule::kEverySecond},
    {192, 270, 162, PartSlotRule::kOffset}, {271, 271, 190, PartSlotRule::kFixed},
    {272, 272, 216, PartSlotRule::kFixed},
};

}  // namespace

bool CastlePartConverts(std::int32_t part) {
  return part == 0 || part == 1 || part == 3 || part == 4 || (part >= 7 && part <= 20) ||
         part == 36;
}

// The kind indexes the tables unchecked, so it must be below 312. A level past the last model is
// clamped: kind 64 gives 158 at level 0 and 159 at any higher level, while kind 85 always gives
// 222.
std::uint32_t SceneryModelIndex(std::uint32_t kind, std::uint32_t level) {
  return kSceneryKindModels.base[kind] +
         std::min<std::uint32_t>(level, kSceneryKindModels.top[kind]);
}

std::int32_t SceneryKindOfNearModel(std::uint32_t slot) {
  return slot < kSceneryModelSlotCount ? kSceneryKindModels.kindOfNearModel[slot] : -1;
}

std::uint32_t PartModelIndex(std::uint32_t partModelId) {
  for (const PartSlotRange& r : kPartSlotRanges) {
    if (partModelId < r.first || partModelId > r.last) continue;
    switch (r.rule) {
      case PartSlotRule::kFixed:
        return r.slot;
      case PartSlotRule::kOffset:
        return partModelId + r.slot;
      case PartSlotRule::kEverySecond:
        // Id 187 gives 340 + 2 * (187 - 185) = 344.
        return r.slot + 2 * (partModelId - r.first);
    }
  }
  // One past the last slot, which SceneryKindOfNearModel answers with -1, so the two calls can be
  // chained without a check between them.
  return kSceneryModelSlotCount;
}

bool IsCastleSiteKind(std::uint32_t kind) {
  return kind >= kCastleSiteKindFirst && kind <= kCastleSiteKindLast;
}

// Only the scale is taken from the site. Its position and yaw are not added, so the pose matrices
// must already be in the ground's coordinates.
std::vector<SMapSceneryRecord> CastlePartPlacements(const SMapSceneryRecord& site,
                                                    std::span<const CastlePartPose> pose) {
  std::vector<SMapSceneryRecord> placed;
  // A shorter pose is accepted, and entries beyond the 37 known parts are ignored.
  const std::size_t parts = std::min(pose.size(), kCastlePosePartCount);
  for (std::size_t part = 0; part < parts; ++part) {
    const CastlePartPose& p = pose[part];
    // A part the pose did not reach keeps the zeroed matrix it started from.
    if (!CastlePartConverts(std::int32_t(part)) || p.matrix(3, 3) == 0.0f) continue;
    if (p.modelId < 0 || std::uint32_t(p.modelId) >= kSceneryPartIdCount) continue;
    // Not every part has a kind: id 0 maps to slot 216 and kind 160, but id 3 maps to slot 218,
    // where no kind starts, and is skipped.
    const std::int32_t kind = SceneryKindOfNearModel(PartModelIndex(std::uint32_t(p.modelId)));
    if (kind < 0) continue;
    const Matrix44& m = p.matrix;
    // Only the turn about the vertical axis survives; tilt in the matrix is lost. A positive scale
    // common to m20 and m22 cancels in atan2, so it does not alter the yaw.
    placed.push_back({std::uint16_t(kind), m(3, 0), m(3, 1), m(3, 2), site.scaleX, site.scaleY,
                      site.scaleZ, std::atan2(m(2, 0), m(2, 2))});
  }
  return placed;
}
