// The placement tables built from the Halton points.
#include "game/units/presentation/figure_placement.h"

namespace {

FigureGroundOffset ScaledHaltonOffset(const CHaltonSequence& h, float sx, float sz) {
  return {static_cast<std::int32_t>((h.H2() - 0.5f) * sx),
          static_cast<std::int32_t>((h.H3() - 0.5f) * sz)};
}

std::int32_t AbsoluteOf(std::int32_t v) { return v < 0 ? -v : v; }

}  // namespace

std::array<Vector4, kFigureScatterCount> BuildFigureScatterTable() {
  std::array<Vector4, kFigureScatterCount> table{};
  CHaltonSequence h;
  for (Vector4& point : table) {
    h.Step();
    point = {(h.H2() - 0.5f) * 3.0f, 0.0f, (h.H3() - 0.5f) * 3.0f, 1.0f};
  }
  return table;
}

std::array<FigureGroundOffset, kFormationSlotCount> BuildFormationSlots() {
  std::array<FigureGroundOffset, kFormationSlotCount> slots{};
  CHaltonSequence h;
  for (FigureGroundOffset& slot : slots) {
    h.Step();
    slot = ScaledHaltonOffset(h, 288.0f, 128.0f);
  }
  // Insertion sort that moves a point in front of every predecessor whose |x| is not
  // smaller, so equal values end in reverse order of generation.
  for (int i = 1; i < kFormationSlotCount; ++i) {
    const FigureGroundOffset moving = slots[i];
    int j = i;
    for (; j > 0 && AbsoluteOf(slots[j - 1].x) >= AbsoluteOf(moving.x); --j) {
      slots[j] = slots[j - 1];
    }
    slots[j] = moving;
  }
  return slots;
}

FigureGroundOffsetTables BuildFigureGroundOffsetTables() {
  FigureGroundOffsetTables tables{};
  CHaltonSequence h;
  const struct {
    std::array<FigureGroundOffset, kGroundOffsetCount>* table;
    float sx, sz;
  } passes[] = {{&tables.a, 128.0f, 128.0f}, {&tables.b, 72.0f, 144.0f}, {&tables.c, 64.0f, 64.0f}};
  for (const auto& pass : passes) {
    for (FigureGroundOffset& offset : *pass.table) {
      h.Step();
      offset = ScaledHaltonOffset(h, pass.sx, pass.sz);
    }
  }
  return tables;
}
