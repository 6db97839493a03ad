// Quasi-random placement tables of the soldier figures, sampled from the Halton sequence:
// the scatter offsets, the nine slots of a figure group and three ground offset tables. All
// are fixed sequences (no random input), the same on every run.
#pragma once

#include "engine/math/matrix_builders.h"
#include "game/core/halton_sequence.h"

#include <array>
#include <cstdint>

struct FigureGroundOffset {
  std::int32_t x = 0;
  std::int32_t z = 0;

  bool operator==(const FigureGroundOffset&) const = default;
};

inline constexpr int kFigureScatterCount = 32;
inline constexpr int kFormationSlotCount = 9;
inline constexpr int kGroundOffsetCount = 32;

// ((h2 - 0.5) x 3, 0, (h3 - 0.5) x 3, 1) for the first 32 points.
std::array<Vector4, kFigureScatterCount> BuildFigureScatterTable();

// ((h2 - 0.5) x 288, (h3 - 0.5) x 128) truncated, for the first 9 points, ordered by
// ascending |x| (equal values in reverse order of generation).
std::array<FigureGroundOffset, kFormationSlotCount> BuildFormationSlots();

// Three tables from one sequence: A the first 32 points, B the next 32, C the next 32.
struct FigureGroundOffsetTables {
  std::array<FigureGroundOffset, kGroundOffsetCount> a;  // (h2 - 0.5) x 128, (h3 - 0.5) x 128
  std::array<FigureGroundOffset, kGroundOffsetCount> b;  // x 72, x 144
  std::array<FigureGroundOffset, kGroundOffsetCount> c;  // x 64, x 64
};
FigureGroundOffsetTables BuildFigureGroundOffsetTables();
