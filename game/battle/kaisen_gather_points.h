// The figure gathering points: places on the battle map around which the soldier figures
// that left their formation collect. A figure joins a point near it, else a new point is
// made a cell from the nearest point toward it, or at the figure. At most 512 points and
// 2,560 members for a battle; points stay until the battle ends. One process-wide object;
// its pools come from the battle allocator at battle start.
#pragma once

#include "engine/core/memory_allocator.h"
#include "game/core/bucketed_node_pool.h"
#include "game/core/int_vec.h"

#include <cstdint>

class CKaisenFigure;
class CKaisenTerrainGrid;

inline constexpr std::uint32_t kKaisenGatherPoints = 512;
inline constexpr std::uint32_t kKaisenGatherMembers = 2560;

struct KaisenGatherPoint {
  std::int32_t id;       // 0..511, the node's place in the block and its member bucket
  std::int32_t visible;  // in the last drawn frame's view (the view's flag, nothing reads it)
  battle_math::IntVec position;  // INT_MAX on both axes until used
  float height;                  // the terrain height under the position
};

class CKaisenGatherPoints {
 public:
  using PointList = CNodeListPool<KaisenGatherPoint>;
  using Members = CBucketedNodePool<CKaisenFigure*>;

  CKaisenGatherPoints() = default;
  CKaisenGatherPoints(const CKaisenGatherPoints&) = delete;
  CKaisenGatherPoints& operator=(const CKaisenGatherPoints&) = delete;
  virtual ~CKaisenGatherPoints() { Release(); }

  // The 512 points (all free) and the member pool; false when an allocation fails.
  bool Init(obgl::IMemoryAllocator* allocator);
  void Release();

  // Attaches a figure standing at `position` with `radius` to a point: nothing when every
  // member node is used; the newest point when every point is; else the first point within
  // radius + 512, or a new one 1,024 from the nearest point within a cell toward the figure,
  // or at the figure. The terrain grid (null for none: height 0) gives a new point's height.
  // Returns the point, null when nothing was attached.
  const KaisenGatherPoint* Attach(CKaisenFigure* figure, battle_math::IntVec position,
                                  std::int32_t radius, const CKaisenTerrainGrid* terrain);
  // The first point (list order) holding the figure loses it; false when none held it.
  bool Detach(CKaisenFigure* figure);

  // The used points in list order and each point's member bucket (its id).
  const PointList& Points() const { return points_; }
  const Members& MemberPool() const { return members_; }

 private:
  PointList points_;
  Members members_;
};

CKaisenGatherPoints& GetGatherPoints();
