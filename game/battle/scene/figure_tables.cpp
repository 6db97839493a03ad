// The figure lookup tables as data.
#include "game/battle/scene/figure_tables.h"

namespace {

using FigureGrid = std::int32_t[4][8];

// Rows are kinds and columns are actions, as in the grids below. Kinds 0 to 2 differ only in
// actions 3 to 6.
constexpr FigureGrid kFigureAnimationRows1 = {{0, 1, 2, 3, 3, 3, 6, 7},
                                              {0, 1, 2, 4, 4, 4, 4, 7},
                                              {0, 1, 2, 5, 5, 5, 5, 7},
                                              {8, 9, 10, 8, 8, 8, 8, 8}};
// Differs from the first variant only in kind 3, whose actions 1 and 2 fall back to row 8 instead
// of 9 and 10.
constexpr FigureGrid kFigureAnimationRows2 = {{0, 1, 2, 3, 3, 3, 6, 7},
                                              {0, 1, 2, 4, 4, 4, 4, 7},
                                              {0, 1, 2, 5, 5, 5, 5, 7},
                                              {8, 8, 8, 8, 8, 8, 8, 8}};
// Kinds 0 to 2 share one row of drawables, so a change to one of them usually belongs in all
// three.
constexpr FigureGrid kFigureDrawables = {{32, 31, 8, 27, 28, 29, 33, 34},
                                         {32, 31, 8, 27, 28, 29, 33, 34},
                                         {32, 31, 8, 27, 28, 29, 33, 34},
                                         {0, 1, 9, 3, 3, 3, 3, 2}};
// No model number is shared between kinds here, unlike the two variants below.
constexpr FigureGrid kFigureModels1 = {{0, 1, 2, 3, 3, 3, 4, 5},
                                       {6, 7, 8, 9, 9, 9, 9, 10},
                                       {11, 12, 13, 14, 14, 14, 14, 15},
                                       {32, 33, 34, 32, 32, 35, 37, 36}};
// Kinds 0 to 2 share the models of actions 0, 1, 2 and 7; kind 3 uses the first variant's numbers
// plus 6, for example 32 becomes 38.
constexpr FigureGrid kFigureModels2 = {{16, 17, 18, 19, 19, 19, 22, 23},
                                       {16, 17, 18, 20, 20, 20, 20, 23},
                                       {16, 17, 18, 21, 21, 21, 21, 23},
                                       {38, 39, 40, 38, 38, 41, 43, 42}};
// For kinds 0 to 2 each number is the second variant's plus 8 (16 becomes 24); the kind 3 row is
// identical in both.
constexpr FigureGrid kFigureModels3 = {{24, 25, 26, 27, 27, 27, 30, 31},
                                       {24, 25, 26, 28, 28, 28, 28, 31},
                                       {24, 25, 26, 29, 29, 29, 29, 31},
                                       {38, 39, 40, 38, 38, 41, 43, 42}};
constexpr std::int32_t kFigureKindSets[4] = {2, 4, 5, 0};

std::int32_t FigureCell(const FigureGrid& grid, std::int32_t kind, std::int32_t action) {
  // The bounds test comes before the indexing, so a bad kind or action reads nothing outside the
  // grid. The 0 it returns can also be a real cell, as for kind 0, action 0 of the first model
  // grid, so callers cannot tell the two apart by the result.
  if (kind < 0 || kind >= 4 || action < 0 || action >= 8) return 0;
  return grid[kind][action];
}

}  // namespace

std::int32_t FigureTable1(std::int32_t kind, std::int32_t action) {
  return FigureCell(kFigureAnimationRows1, kind, action);
}
std::int32_t FigureTable2(std::int32_t kind, std::int32_t action) {
  return FigureCell(kFigureAnimationRows2, kind, action);
}
std::int32_t FigureTable3(std::int32_t kind, std::int32_t action) {
  return FigureCell(kFigureDrawables, kind, action);
}
std::int32_t FigureTable4(std::int32_t kind, std::int32_t action) {
  return FigureCell(kFigureModels1, kind, action);
}
std::int32_t FigureTable5(std::int32_t kind, std::int32_t action) {
  return FigureCell(kFigureModels2, kind, action);
}
std::int32_t FigureTable6(std::int32_t kind, std::int32_t action) {
  return FigureCell(kFigureModels3, kind, action);
}
// Kind 3 yields 0 as well, the same answer as a kind out of range.
std::int32_t FigureKindTable(std::int32_t kind) {
  return kind >= 0 && kind < 4 ? kFigureKindSets[kind] : 0;
}
