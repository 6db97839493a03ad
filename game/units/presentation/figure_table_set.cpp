// The figures' shared tables on their levels' allocators.
#include "game/units/presentation/figure_table_set.h"

namespace {

// Copies a built table into a fixed array of its length; false when it cannot be taken.
template <class E, std::size_t N>
bool FillFigureTable(FixedArray<E>& table, const std::array<E, N>& values,
                     obgl::IMemoryAllocator* allocator) {
  // A result of 0 from Init means the storage was not taken, and the table is then left unfilled.
  // The size is set before the elements are written.
  if (table.Init(static_cast<std::uint32_t>(N), allocator) == 0) return false;
  table.SetSize(static_cast<std::uint32_t>(N));
  for (std::uint32_t i = 0; i < N; ++i) table.Element(i) = values[i];
  return true;
}

}  // namespace

// The same slots fill the formation table and seed the sway, so the two agree. The sway is drawn
// last, and a failed table leaves it untouched.
bool CFigureTableSet::InitMapTables(obgl::IMemoryAllocator* allocator) {
  const std::array<FigureGroundOffset, kFormationSlotCount> slots = BuildFormationSlots();
  if (!FillFigureTable(scatter_, BuildFigureScatterTable(), allocator) ||
      !FillFigureTable(formation_, slots, allocator))
    return false;
  sway_.Init(slots);
  return true;
}

void CFigureTableSet::ReleaseMapTables() {
  formation_.Release();
  // A default sway has periods of 0, so Animate leaves it alone until InitMapTables runs again.
  sway_ = CFigureSway();
  scatter_.Release();
}

// The chain stops at the first failure. If B fails, C is not tried and A stays held until
// ReleaseGroundOffsets.
bool CFigureTableSet::InitGroundOffsets(obgl::IMemoryAllocator* allocator) {
  const FigureGroundOffsetTables tables = BuildFigureGroundOffsetTables();
  return FillFigureTable(ground_[0], tables.a, allocator) &&
         FillFigureTable(ground_[1], tables.b, allocator) &&
         FillFigureTable(ground_[2], tables.c, allocator);
}

// Goes backwards through the tables, C first.
void CFigureTableSet::ReleaseGroundOffsets() {
  for (auto table = ground_.rbegin(); table != ground_.rend(); ++table) table->Release();
}

CFigureTableSet& GetFigureTableSet() {
  static CFigureTableSet tables;
  return tables;
}

CFigureMotionTables& GetFigureMotionTables() {
  static CFigureMotionTables tables;
  return tables;
}

// The tables are destroyed at program exit and then free whatever they still hold, so Release must
// run while their allocator still exists.
CMotionKeyTables& GetMotionKeyTables() {
  static CMotionKeyTables tables;
  return tables;
}
