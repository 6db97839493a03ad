// Which of a castle's posed parts stand on a battle ground as placed objects, and as what
// kind: the rules by which the stage's scenery pool and the battle's ground both turn a
// castle's part poses into placements on the ground's castle site.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/matrix_builders.h"
#include "game/world/map/ground/scenery_placement_file.h"

inline constexpr std::size_t kCastlePosePartCount = 37;
inline constexpr std::uint16_t kCastleSiteKindFirst = 85;
inline constexpr std::uint16_t kCastleSiteKindLast = 103;
inline constexpr std::uint16_t kScenerySlotKindCount = 312;
// Castle part model ids 0..272 and the scenery model library's slots 0..462.
inline constexpr std::uint32_t kSceneryPartIdCount = 273;
inline constexpr std::uint32_t kSceneryModelSlotCount = 463;

// One part of a castle's pose: its model id (-1 none) and its matrix (row 3 the
// translation; a part the pose did not reach has m33 = 0).
struct CastlePartPose {
  std::int32_t modelId = -1;
  Matrix44 matrix{};
};

// Parts 0, 1, 3, 4, 7..20 and 36 become placed objects; 2, 5, 6 and 21..35 do not.
bool CastlePartConverts(std::int32_t part);
// The model slot of a kind at a detail level (the kind's first slot plus the level, limited
// to its last model), for kinds 0..311.
std::uint32_t SceneryModelIndex(std::uint32_t kind, std::uint32_t level);
// The lowest kind whose near model is the slot; -1 for none.
std::int32_t SceneryKindOfNearModel(std::uint32_t slot);
// The model slot of a castle part model id 0..272; kSceneryModelSlotCount for ids above.
std::uint32_t PartModelIndex(std::uint32_t partModelId);
bool IsCastleSiteKind(std::uint32_t kind);

// The placements the pose gives on a site, in part order: kind of the part's model, the
// translation row as position, the site's scale, yaw atan2(m20, m22).
std::vector<SMapSceneryRecord> CastlePartPlacements(const SMapSceneryRecord& site,
                                                    std::span<const CastlePartPose> pose);
