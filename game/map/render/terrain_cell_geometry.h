// The vertex and index data of the terrain's coarse levels, built on the CPU from a height
// field: the reduced-detail cells (every d-th sample of a cell, closed by a hanging skirt),
// their shared strip per step, the flat fallback quad, and the cell sheet of the coarsest
// level (one vertex per cell corner plus a lowered copy, and a strip over the flagged cells).
// The builders write into caller-owned spans and allocate nothing.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "engine/gfx/vertex_elements.h"

class CTerrainHeightField;

// Position, normal and tangent (halves, w 0 and 1), texture coordinate set 0 (position within
// the cell, or on the sheet within the terrain) and set 1 (colour-map coordinate), halves.
struct TerrainCellVertex {
  float position[3] = {};
  std::uint16_t normal[4] = {};
  std::uint16_t tangent[4] = {};
  std::uint16_t cellUv[2] = {};
  std::uint16_t colourUv[2] = {};
};
static_assert(sizeof(TerrainCellVertex) == 36);

inline constexpr std::array<obgl::S_VERTEX_ELEMENT, 5> kTerrainCellVertexElements = {{
    {0, 0, 2, 0, 0, 0},    // position, three floats
    {0, 12, 11, 0, 3, 0},  // normal, four halves
    {0, 20, 11, 0, 6, 0},  // tangent, four halves
    {0, 28, 10, 0, 5, 0},  // texture coordinate 0, two halves
    {0, 32, 10, 0, 5, 1},  // texture coordinate 1, two halves
}};

// The renderer's map mode in which the corner rule of the colour map does not apply to the
// reduced cells: the field battle.
inline constexpr std::int32_t kTerrainBattleMapMode = 1;

// The sample step of a reduced level: 2 to the power of the level.
std::uint32_t ReducedCellStep(std::uint32_t level);

// A reduced cell's counts for cells of cellWidth x cellHeight quads at step d: w x h grid
// vertices, then w, w, h and h skirt vertices.
struct ReducedCellShape {
  std::uint32_t w = 0;
  std::uint32_t h = 0;
  std::uint32_t gridVertices = 0;
  std::uint32_t vertexCount = 0;
  std::uint32_t stripIndices = 0;
};
ReducedCellShape ReducedCellShapeOf(std::uint32_t cellWidth, std::uint32_t cellHeight,
                                    std::uint32_t step);

// The skirts of a reduced cell by border, as bits of a mask.
inline constexpr std::uint32_t kReducedSkirtNearZ = 1;
inline constexpr std::uint32_t kReducedSkirtFarZ = 2;
inline constexpr std::uint32_t kReducedSkirtNearX = 4;
inline constexpr std::uint32_t kReducedSkirtFarX = 8;
inline constexpr std::uint32_t kReducedAllSkirts = 15;
inline constexpr std::uint32_t kReducedSkirtSets = 16;

// The shared strip of a step: the grid rows joined by repeated indices, then the skirts of the
// mask (near z, far z, near x, far x), each led in by the last index again and its own first.
// Every part has an even length, so a skirt left out leaves the others' winding as it was.
// Writes at most shape.stripIndices indices (all of them with every skirt) and returns the
// count; 0 (nothing written) when out is too small.
std::uint32_t BuildReducedStrip(const ReducedCellShape& shape, std::span<std::uint16_t> out,
                                std::uint32_t skirts = kReducedAllSkirts);

// The vertices of cell (column, row) at step d: the grid, then the skirts hanging 5 sample
// spacings below the near z, far z, near x and far x borders. mapMode decides the corner rule.
// Writes the shape's vertex count; 0 when out is too small or the field has no cells.
std::uint32_t BuildReducedCellVertices(const CTerrainHeightField& field, std::uint32_t column,
                                       std::uint32_t row, std::uint32_t step, std::int32_t mapMode,
                                       std::span<TerrainCellVertex> out);

// The flat quad that stands for a cell of 32 x 32 quads whose texture id is 0: the corners
// (0, 0), (32, 0), (0, 32) and (32, 32) of the grid at the height of (32, 32); the renderer
// translates it to the cell's place. Indices 0, 2, 1, 3.
inline constexpr std::uint32_t kFallbackQuadSide = 32;
inline constexpr std::array<std::uint16_t, 4> kFallbackQuadIndices = {0, 2, 1, 3};
std::array<TerrainCellVertex, 4> BuildFallbackQuad(const CTerrainHeightField& field);

// ---- the cell sheet
// Corner vertices V = (columns + 1) x (rows + 1) with columns = W / CW, rows = H / CH.
struct TerrainSheetShape {
  std::uint32_t columns = 0;
  std::uint32_t rows = 0;
  std::uint32_t corners = 0;
  std::uint32_t Cells() const { return columns * rows; }
  // The most indices a list can take: every cell flagged, each row one run.
  std::uint32_t MaxIndices() const { return 14 * Cells() + 4 * rows; }
};
TerrainSheetShape TerrainSheetShapeOf(const CTerrainHeightField& field);

// The corners row by row, then the same corners 10 sample spacings lower. Writes 2 x V
// vertices; 0 when out is too small.
std::uint32_t BuildSheetVertices(const CTerrainHeightField& field,
                                 std::span<TerrainCellVertex> out);

// The strip over the cells whose bit is set (bit n of byte n / 8, n = column + row x
// columns): the top faces, neighbouring cells of a row in one run, then a wall around each
// flagged cell down to the lowered corners. The index count; 0 when no bit is set or out is
// too small (nothing meaningful is left in out then).
std::uint32_t BuildSheetIndices(const TerrainSheetShape& shape,
                                std::span<const std::uint8_t> cellBits,
                                std::span<std::uint16_t> out);
