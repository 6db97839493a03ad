/*
 * Turns samples of the terrain height field into vertices and 16-bit strip indices for three
 * coarse meshes: a reduced cell with skirts, a flat fallback quad, and a sheet with one quad per
 * cell over the whole terrain. For the cell and the sheet a shape is computed first; it fixes the
 * vertex numbering that the vertex builder writes and the index builder refers to, so the two must
 * change together. The span-filling builders write into the caller's buffer and return the count
 * written, 0 when the input or the buffer does not suit. Nothing is kept between calls.
 */
#include "game/map/render/terrain_cell_geometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "game/map/layers/layer_mesh_chunk.h"
#include "game/map/terrain/terrain_height_field.h"

namespace {

// The top-left corner of the shared colour map belongs to the second terrain: the main
// terrain's points there are moved to its edge, by their side of the region's diagonal.
constexpr float kCoarseCornerS = 0.3076172f;
constexpr float kCoarseCornerT = 0.40820313f;
constexpr float kCoarseCornerSlope = 1.3269842f;  // kCoarseCornerT / kCoarseCornerS
// Keeps colour-map coordinates off the map texture's edge texels.
constexpr float kCoarseMapMargin = 1.0f / 1536.0f;
// How far the skirts hang below their border, in x sample spacings.
constexpr float kCoarseCellSkirtDrop = 5.0f;
constexpr float kCoarseSheetSkirtDrop = 10.0f;

// Holds a direction before it is packed; w is 0 for a normal and 1 for a tangent.
struct CoarseVec4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;
};

// The array reference makes the compiler reject a destination that does not have exactly four
// elements.
void CoarseHalves(const CoarseVec4& v, std::uint16_t (&out)[4]) {
  out[0] = FloatToHalf(v.x);
  out[1] = FloatToHalf(v.y);
  out[2] = FloatToHalf(v.z);
  out[3] = FloatToHalf(v.w);
}

void CoarseHalves2(float u, float v, std::uint16_t (&out)[2]) {
  out[0] = FloatToHalf(u);
  out[1] = FloatToHalf(v);
}

// Maps 0 to -1 and 255 to 1. No byte gives exactly 0: 127 becomes about -0.004 and 128 about
// 0.004.
float CoarseRecordComponent(std::uint8_t b) { return float(b) * 2.0f / 255.0f - 1.0f; }

// The far limits are included because a grid of N cells has N + 1 samples along a side.
bool CoarseSampleInside(const CTerrainHeightField& field, std::uint32_t x, std::uint32_t z) {
  return x <= field.GetCellsX() && z <= field.GetCellsZ();
}

// The sample's normal (bytes 1 to 3, w 0) or tangent (bytes 4 to 6, w 1); zero outside.
CoarseVec4 CoarseRecordVector(const CTerrainHeightField& field, std::uint32_t x, std::uint32_t z,
                              bool tangent) {
  const TerrainVertex* v = field.GetVertex(x, z);
  if (v == nullptr) return {0.0f, 0.0f, 0.0f, tangent ? 1.0f : 0.0f};
  // The bytes above are counted from 1, so the tangent's byte 4 is index 3.
  const std::uint8_t* b = v->stageBytes + (tangent ? 3 : 0);
  return {CoarseRecordComponent(b[0]), CoarseRecordComponent(b[1]), CoarseRecordComponent(b[2]),
          tangent ? 1.0f : 0.0f};
}

// The sample's world position; (0, 0, 0) outside the grid.
void CoarseSamplePosition(const CTerrainHeightField& field, std::uint32_t x, std::uint32_t z,
                          float (&out)[3]) {
  const TerrainVertex* v = CoarseSampleInside(field, x, z) ? field.GetVertex(x, z) : nullptr;
  if (v == nullptr) {
    out[0] = out[1] = out[2] = 0.0f;
    return;
  }
  out[0] = float(x) * field.GetCellSizeX() + field.GetOriginX();
  // The stored height counts thousandths of the height scale: 500 at a scale of 2 gives 1.0.
  out[1] = float(v->height) * (field.GetHeightScale() * 0.001f);
  out[2] = float(z) * field.GetCellSizeZ() + field.GetOriginZ();
}

// Blends from a at s = 0 to b at s = 1, so the field's "scale" value passed as b serves as the far
// end of the range, not as a factor. With a = 0 and b = 1, s = 0 gives 1/1536 instead of 0.
float CoarseMapClamp(float a, float b, float s) {
  const float value = (1.0f - s) * a + s * b;
  const float lo = a + kCoarseMapMargin;
  const float hi = b - kCoarseMapMargin;
  // std::clamp needs its lower bound first, and lo exceeds hi once b is less than two margins
  // above a; hence the ordering.
  return std::clamp(value, std::min(lo, hi), std::max(lo, hi));
}

// The colour-map coordinate of sample (x, z), with or without the corner rule.
void CoarseColourMapUv(const CTerrainHeightField& field, std::uint32_t x, std::uint32_t z,
                       bool cornerRule, std::uint16_t (&out)[2]) {
  float s = float(x) / float(field.GetCellsX());
  float t = float(z) / float(field.GetCellsZ());
  // Only the coordinate moves, never the vertex position. At s = 0.1 the diagonal lies at t =
  // 0.133: a point with t = 0.1 gets s = 0, one with t = 0.2 gets t = kCoarseCornerT. A point
  // exactly on the diagonal, (0, 0) included, takes the second branch.
  if (cornerRule && s >= 0.0f && s < kCoarseCornerS && t >= 0.0f && t <= kCoarseCornerT) {
    if (kCoarseCornerSlope * s > t) {
      s = 0.0f;
    } else {
      t = kCoarseCornerT;
    }
  }
  CoarseHalves2(CoarseMapClamp(field.GetUvOffsetU(), field.GetUvScaleU(), s),
                CoarseMapClamp(field.GetUvOffsetV(), field.GetUvScaleV(), t), out);
}

// The plain 0 to 1 fraction across the whole field, without the field's coordinate range, the edge
// margin or the corner rule.
void CoarseGridUv(const CTerrainHeightField& field, std::uint32_t x, std::uint32_t z,
                  std::uint16_t (&out)[2]) {
  CoarseHalves2(float(x) / float(field.GetCellsX()), float(z) / float(field.GetCellsZ()), out);
}

// One fixed normal and tangent for a whole skirt wall. Each normal points out of the cell, and in
// all four sides normal cross tangent gives (0, -1, 0); an edited side has to keep that to match
// the others.
struct CoarseSkirtSide {
  CoarseVec4 normal;
  CoarseVec4 tangent;
};
constexpr CoarseSkirtSide kCoarseNearZSkirt{{0, 0, -1, 0}, {1, 0, 0, 1}};
constexpr CoarseSkirtSide kCoarseFarZSkirt{{0, 0, 1, 0}, {-1, 0, 0, 1}};
constexpr CoarseSkirtSide kCoarseNearXSkirt{{-1, 0, 0, 0}, {0, 0, -1, 1}};
constexpr CoarseSkirtSide kCoarseFarXSkirt{{1, 0, 0, 0}, {0, 0, 1, 1}};

}  // namespace

// Level 0 gives 1 and level 3 gives 8. The level must stay below 32 for the result to fit.
std::uint32_t ReducedCellStep(std::uint32_t level) {
  return static_cast<std::uint32_t>(std::pow(2.0f, float(level)));
}

// A 32 x 32 cell at step 8 has w = h = 5, 25 grid vertices, 45 vertices in all and 40 + 6 + 1 + 11
// + 12 + 12 + 12 = 94 indices. The step should divide both cell sides, since the division drops a
// remainder while the skirts are placed on the cell's full border.
ReducedCellShape ReducedCellShapeOf(std::uint32_t cellWidth, std::uint32_t cellHeight,
                                    std::uint32_t step) {
  ReducedCellShape s;
  // Avoids the division by zero; the builders recognise the untouched shape by its w of 0.
  if (step == 0) return s;
  s.w = cellWidth / step + 1;
  s.h = cellHeight / step + 1;
  s.gridVertices = s.w * s.h;
  s.vertexCount = s.gridVertices + 2 * s.w + 2 * s.h;
  const std::uint32_t rows = s.h - 1;
  // Rows of pairs with a two-index join between rows and the last index once more, then
  // four skirts of pairs each led in by two indices (the first by one).
  s.stripIndices = 2 * s.w * rows + (rows > 0 ? 2 * (rows - 1) : 0) + 1 + (1 + 2 * s.w) +
                   (2 + 2 * s.w) + (2 + 2 * s.h) + (2 + 2 * s.h);
  return s;
}

// Vertices are numbered grid first, row by row, then the near-z, far-z, near-x and far-x skirts.
// The buffer must have room for all four skirts even when the mask leaves some out; the return
// value counts only what was written.
std::uint32_t BuildReducedStrip(const ReducedCellShape& shape, std::span<std::uint16_t> out,
                                std::uint32_t skirts) {
  // Indices have 16 bits, so 0x10000 vertices, numbered up to 65535, are the most a strip can
  // address.
  if (shape.w == 0 || out.size() < shape.stripIndices || shape.vertexCount > 0x10000) return 0;
  const std::uint32_t w = shape.w;
  const std::uint32_t h = shape.h;
  const std::uint32_t f = shape.gridVertices;
  std::size_t n = 0;
  const auto put = [&](std::uint32_t i) { out[n++] = static_cast<std::uint16_t>(i); };
  for (std::uint32_t q = 0; q + 1 < h; ++q) {
    if (q != 0) {
      // Repeats the last index of the previous row, then the first of this one, so the strip
      // crosses over in triangles without area. With w = 5 the second row starts 9, 5, 5, 10. Two
      // join indices, an even number, keep the winding of the next row.
      put((q - 1) * w + 2 * w - 1);
      put(q * w);
    }
    for (std::uint32_t k = 0; k < w; ++k) {
      put(q * w + k);
      put((q + 1) * w + k);
    }
  }
  // A skirt's pairs: its hanging vertex and the border vertex, or the other way round.
  const auto skirt = [&](std::uint32_t bit, std::uint32_t count, auto pair) {
    if ((skirts & bit) == 0) return;
    // With a single row of vertices there is no grid strip to continue from, so index 0 stands in
    // for the last one.
    put(n == 0 ? 0 : out[n - 1]);
    put(pair(0).first);
    for (std::uint32_t k = 0; k < count; ++k) {
      const std::pair<std::uint32_t, std::uint32_t> p = pair(k);
      put(p.first);
      put(p.second);
    }
  };
  using Pair = std::pair<std::uint32_t, std::uint32_t>;
  // Every wall is walked towards growing x or z, so opposite walls need opposite pair orders for
  // their triangles to face outwards. With w = h = 5 the first pairs are (25, 0), (20, 30), (0,
  // 35) and (40, 4).
  skirt(kReducedSkirtNearZ, w, [&](std::uint32_t k) { return Pair{f + k, k}; });
  skirt(kReducedSkirtFarZ, w, [&](std::uint32_t k) { return Pair{f - w + k, f + w + k}; });
  skirt(kReducedSkirtNearX, h, [&](std::uint32_t k) { return Pair{k * w, f + 2 * w + k}; });
  skirt(kReducedSkirtFarX, h, [&](std::uint32_t k) {
    return Pair{f + 2 * w + h + k, k * w + w - 1};
  });
  return static_cast<std::uint32_t>(n);
}

std::uint32_t BuildReducedCellVertices(const CTerrainHeightField& field, std::uint32_t column,
                                       std::uint32_t row, std::uint32_t step, std::int32_t mapMode,
                                       std::span<TerrainCellVertex> out) {
  const std::uint32_t cw = field.GetBlockCellsX();
  const std::uint32_t ch = field.GetBlockCellsZ();
  // Zero sizes would end up as divisors in the coordinates below.
  if (cw == 0 || ch == 0 || field.GetCellsX() == 0 || field.GetCellsZ() == 0) return 0;
  const ReducedCellShape shape = ReducedCellShapeOf(cw, ch, step);
  // This one check covers every later write, as the loops produce exactly vertexCount vertices.
  if (shape.w == 0 || out.size() < shape.vertexCount) return 0;
  const bool cornerRule = mapMode != kTerrainBattleMapMode;
  const std::uint32_t x0 = column * cw;
  const std::uint32_t z0 = row * ch;
  // Runs from 0 to 1 across this cell alone, whatever the step.
  const auto cellUv = [&](std::uint32_t x, std::uint32_t z, std::uint16_t(&uv)[2]) {
    CoarseHalves2(float(x - x0) / float(cw), float(z - z0) / float(ch), uv);
  };
  std::size_t n = 0;
  for (std::uint32_t gz = 0; gz < shape.h; ++gz) {
    for (std::uint32_t gx = 0; gx < shape.w; ++gx) {
      const std::uint32_t x = x0 + gx * step;
      const std::uint32_t z = z0 + gz * step;
      TerrainCellVertex& v = out[n++];
      CoarseSamplePosition(field, x, z, v.position);
      CoarseHalves(CoarseRecordVector(field, x, z, false), v.normal);
      CoarseHalves(CoarseRecordVector(field, x, z, true), v.tangent);
      cellUv(x, z, v.cellUv);
      CoarseColourMapUv(field, x, z, cornerRule, v.colourUv);
    }
  }
  const float drop = kCoarseCellSkirtDrop * field.GetCellSizeX();
  // Repeats a border sample lower down, so that the wall covers cracks against a neighbour drawn
  // at another step. It has the side's fixed directions and the plain grid coordinate instead of
  // the colour-map one.
  const auto skirt = [&](std::uint32_t x, std::uint32_t z, const CoarseSkirtSide& side) {
    TerrainCellVertex& v = out[n++];
    CoarseSamplePosition(field, x, z, v.position);
    v.position[1] -= drop;
    CoarseHalves(side.normal, v.normal);
    CoarseHalves(side.tangent, v.tangent);
    cellUv(x, z, v.cellUv);
    CoarseGridUv(field, x, z, v.colourUv);
  };
  // This order of the four walls is the numbering BuildReducedStrip counts on. Cell corners come
  // twice, once for each wall that meets there, because the normals differ.
  for (std::uint32_t k = 0; k < shape.w; ++k) skirt(x0 + k * step, z0, kCoarseNearZSkirt);
  for (std::uint32_t k = 0; k < shape.w; ++k) skirt(x0 + k * step, z0 + ch, kCoarseFarZSkirt);
  for (std::uint32_t k = 0; k < shape.h; ++k) skirt(x0, z0 + k * step, kCoarseNearXSkirt);
  for (std::uint32_t k = 0; k < shape.h; ++k) skirt(x0 + cw, z0 + k * step, kCoarseFarXSkirt);
  return static_cast<std::uint32_t>(n);
}

// The quad is level: all four corners take the height and tangent of the sample at (kSide, kSide),
// while each keeps its own normal.
std::array<TerrainCellVertex, 4> BuildFallbackQuad(const CTerrainHeightField& field) {
  constexpr std::uint32_t kSide = kFallbackQuadSide;
  constexpr std::uint32_t kCorners[4][2] = {{0, 0}, {kSide, 0}, {0, kSide}, {kSide, kSide}};
  std::array<TerrainCellVertex, 4> quad{};
  float far[3];
  CoarseSamplePosition(field, kSide, kSide, far);
  const CoarseVec4 tangent = CoarseRecordVector(field, kSide, kSide, true);
  // The halving is done in integers, so a block needs at least 2 cells a side for a nonzero
  // divisor. In a block 32 cells wide the coordinate reaches 1 at x = 16.
  const float halfW = float(field.GetBlockCellsX() / 2);
  const float halfH = float(field.GetBlockCellsZ() / 2);
  // All four corners share this coordinate, so the quad shows a single point of the colour map.
  const float mapU = 1.0f / float(field.GetCellsX() + 1);
  const float mapV = 1.0f / float(field.GetCellsZ() + 1);
  for (std::size_t i = 0; i < quad.size(); ++i) {
    const std::uint32_t x = kCorners[i][0];
    const std::uint32_t z = kCorners[i][1];
    TerrainCellVertex& v = quad[i];
    CoarseSamplePosition(field, x, z, v.position);
    v.position[1] = far[1];
    CoarseHalves(CoarseRecordVector(field, x, z, false), v.normal);
    CoarseHalves(tangent, v.tangent);
    CoarseHalves2(float(x) / halfW, float(z) / halfH, v.cellUv);
    CoarseHalves2(mapU, mapV, v.colourUv);
  }
  return quad;
}

// Counts whole cells only; a remainder at the far edge gets no quad. 256 x 256 quads in blocks of
// 32 give 8 columns, 8 rows and 81 corners.
TerrainSheetShape TerrainSheetShapeOf(const CTerrainHeightField& field) {
  TerrainSheetShape s;
  if (field.GetBlockCellsX() == 0 || field.GetBlockCellsZ() == 0) return s;
  s.columns = field.GetCellsX() / field.GetBlockCellsX();
  s.rows = field.GetCellsZ() / field.GetBlockCellsZ();
  s.corners = (s.columns + 1) * (s.rows + 1);
  return s;
}

// Writes the corner grid twice, at ground height and then lowered, so that corner c has its
// hanging twin at c + corners. BuildSheetIndices relies on that offset.
std::uint32_t BuildSheetVertices(const CTerrainHeightField& field,
                                 std::span<TerrainCellVertex> out) {
  const TerrainSheetShape shape = TerrainSheetShapeOf(field);
  if (shape.Cells() == 0 || out.size() < 2 * std::size_t{shape.corners}) return 0;
  constexpr CoarseVec4 kUp{0, 1, 0, 0};
  constexpr CoarseVec4 kAlongNegativeZ{0, 0, -1, 1};
  const float drop = kCoarseSheetSkirtDrop * field.GetCellSizeX();
  std::size_t n = 0;
  for (bool lowered : {false, true}) {
    for (std::uint32_t i = 0; i <= shape.rows; ++i) {
      for (std::uint32_t j = 0; j <= shape.columns; ++j) {
        const std::uint32_t x = j * field.GetBlockCellsX();
        const std::uint32_t z = i * field.GetBlockCellsZ();
        TerrainCellVertex& v = out[n++];
        CoarseSamplePosition(field, x, z, v.position);
        CoarseGridUv(field, x, z, v.cellUv);
        if (!lowered) {
          CoarseHalves(kUp, v.normal);
          CoarseHalves(kAlongNegativeZ, v.tangent);
          CoarseColourMapUv(field, x, z, true, v.colourUv);
        } else {
          // Only the lowered layer uses the sampled normals and tangents; the upper one is lit as
          // level ground.
          v.position[1] -= drop;
          CoarseHalves(CoarseRecordVector(field, x, z, false), v.normal);
          CoarseHalves(CoarseRecordVector(field, x, z, true), v.tangent);
          CoarseGridUv(field, x, z, v.colourUv);
        }
      }
    }
  }
  return static_cast<std::uint32_t>(n);
}

// Draws the cells whose bit is set, first their tops and then their walls, as one strip. F flagged
// cells in R runs need 14 * F + 4 * R - 2 indices: a single cell takes 16.
std::uint32_t BuildSheetIndices(const TerrainSheetShape& shape,
                                std::span<const std::uint8_t> cellBits,
                                std::span<std::uint16_t> out) {
  const std::uint32_t v = shape.corners;
  // The bit count is rounded up to whole bytes, and the limit is on 2 * v because the lowered
  // layer doubles the vertex numbers.
  if (shape.Cells() == 0 || cellBits.size() < (shape.Cells() + 7) / 8 || 2 * v > 0x10000) return 0;
  const auto flagged = [&](std::uint32_t i, std::uint32_t j) {
    const std::uint32_t n = j + i * shape.columns;
    // The lowest bit comes first: cell 10 is bit 2 of byte 1.
    return (cellBits[n / 8] >> (n % 8) & 1u) != 0;
  };
  const auto corner = [&](std::uint32_t i, std::uint32_t j) { return j + i * (shape.columns + 1); };
  std::size_t n = 0;
  bool fits = true;
  const auto put = [&](std::uint32_t index) {
    // A full buffer stops the writing but not the loops; the function then returns 0 rather than a
    // cut-off strip.
    if (n == out.size()) {
      fits = false;
      return;
    }
    out[n++] = static_cast<std::uint16_t>(index);
  };
  for (std::uint32_t i = 0; i < shape.rows; ++i) {
    // Reset for each row, since the last cell of one row and the first of the next share no edge.
    bool inRun = false;
    for (std::uint32_t j = 0; j < shape.columns; ++j) {
      if (!flagged(i, j)) {
        inRun = false;
        continue;
      }
      // Neighbouring flagged cells share a corner pair: a run of three takes 2 + 3 * 2 = 8
      // indices, plus two for the join when something precedes it.
      if (!inRun) {
        if (n != 0) {
          put(out[n - 1]);
          put(corner(i, j));
        }
        put(corner(i, j));
        put(corner(i + 1, j));
        inRun = true;
      }
      put(corner(i, j + 1));
      put(corner(i + 1, j + 1));
    }
  }
  // Besides the empty result, this guarantees that out[n - 1] exists below.
  if (n == 0) return 0;
  for (std::uint32_t i = 0; i < shape.rows; ++i) {
    for (std::uint32_t j = 0; j < shape.columns; ++j) {
      if (!flagged(i, j)) continue;
      const std::uint32_t a = corner(i, j);
      const std::uint32_t b = corner(i, j + 1);
      const std::uint32_t c = corner(i + 1, j);
      const std::uint32_t d = corner(i + 1, j + 1);
      put(out[n - 1]);
      // Goes round the cell by a, b, d, c and back to a, pairing each hanging corner with its
      // upper one. The doubled a + v joins the walls to the strip, and 12 indices a cell keep the
      // winding even. Edges between two flagged cells get walls too.
      for (std::uint32_t index : {a + v, a + v, a, b + v, b, d + v, d, c + v, c, a + v, a})
        put(index);
    }
  }
  return fits ? static_cast<std::uint32_t>(n) : 0;
}
