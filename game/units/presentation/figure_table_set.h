// The soldier figures' shared tables as the map and the battle keep them beside their
// managers: the scatter table, the two sway groups and the formation slots with the map
// level, the three ground-offset tables with the map-level battle set. The tables live on
// the allocator their level hands in and are given back when it goes; the motion tables and
// the key tables have their own accessors here.
#pragma once

#include "engine/core/memory_allocator.h"
#include "game/core/pooled_containers.h"
#include "game/units/presentation/figure_motion_tables.h"
#include "game/units/presentation/figure_placement.h"
#include "game/units/presentation/figure_sway.h"
#include "game/units/presentation/motion_key_tables.h"

#include <cstdint>

class CFigureTableSet {
 public:
  CFigureTableSet() = default;
  CFigureTableSet(const CFigureTableSet&) = delete;
  CFigureTableSet& operator=(const CFigureTableSet&) = delete;

  // The scatter table and the formation slots, then the sway groups drawn over the slots;
  // false when a table cannot be taken (what was taken stays until ReleaseMapTables).
  bool InitMapTables(obgl::IMemoryAllocator* allocator);
  // The formation slots, the sway groups, the scatter table.
  void ReleaseMapTables();
  // Ground offsets A, B and C; false when a table cannot be taken.
  bool InitGroundOffsets(obgl::IMemoryAllocator* allocator);
  void ReleaseGroundOffsets();

  const FixedArray<Vector4>& Scatter() const { return scatter_; }
  const FixedArray<FigureGroundOffset>& FormationSlots() const { return formation_; }
  CFigureSway& Sway() { return sway_; }
  // Table 0 is A, 1 B, 2 C.
  const FixedArray<FigureGroundOffset>& GroundOffsets(int table) const { return ground_[table]; }

 private:
  FixedArray<Vector4> scatter_;
  FixedArray<FigureGroundOffset> formation_;
  CFigureSway sway_;
  std::array<FixedArray<FigureGroundOffset>, 3> ground_{};
};

CFigureTableSet& GetFigureTableSet();
CFigureMotionTables& GetFigureMotionTables();
CMotionKeyTables& GetMotionKeyTables();
