// The terrain cells' pools and their size classes.
#include "game/map/render/terrain_buffer_pool.h"

#include <cmath>

#include "game/map/terrain/terrain_height_field.h"

namespace {

// Entry i here and in kFullDetailVertexBytes describes the same class i, so a moved or added class
// changes both tables.
constexpr std::uint32_t kFullDetailCounts[kFullDetailPoolClasses] = {40, 160, 40};
constexpr std::uint32_t kFullDetailVertexBytes[kFullDetailPoolClasses] = {8, 12, 32};
constexpr std::uint32_t kReducedCountsByStep[kReducedDetailPoolClasses] = {0,   100, 100,
                                                                           100, 100, 0};
// The position, normal, tangent and two coordinate pairs that BuildReducedCellVertices writes: 12
// + 8 + 8 + 4 + 4 bytes.
constexpr std::uint32_t kReducedVertexBytes = 36;
constexpr std::uint32_t kIndexPoolStreams = 160;

}  // namespace

std::array<StreamGroupSize, kFullDetailPoolClasses> FullDetailPoolClasses(
    std::uint32_t cellWidth, std::uint32_t cellHeight) {
  // A 32 x 32 cell has 4096 vertices, so its class 2 buffers take 131072 bytes each.
  const std::uint32_t vertices = cellWidth * cellHeight * 4;
  std::array<StreamGroupSize, kFullDetailPoolClasses> classes{};
  for (std::uint32_t i = 0; i < kFullDetailPoolClasses; ++i)
    classes[i] = {vertices * kFullDetailVertexBytes[i], kFullDetailCounts[i]};
  return classes;
}

std::array<StreamGroupSize, kReducedDetailPoolClasses> ReducedDetailPoolClasses(
    std::uint32_t cellWidth, std::uint32_t cellHeight) {
  std::array<StreamGroupSize, kReducedDetailPoolClasses> classes{};
  for (std::uint32_t step = 0; step < kReducedDetailPoolClasses; ++step) {
    // Powers of two up to 32 are exact in a float, so the cast loses nothing; ReducedCellStep
    // computes its step the same way.
    const auto d = static_cast<std::uint32_t>(std::pow(2.0f, float(step)));
    const std::uint32_t w = cellWidth / d + 1;
    const std::uint32_t h = cellHeight / d + 1;
    // The vertex count equals ReducedCellShapeOf's w * h + 2 * w + 2 * h and must stay equal to
    // it, or a cell outgrows its buffer. A 32 x 32 cell at step 1 has w = h = 17: 357 vertices,
    // 12852 bytes, in class 4.
    classes[kReducedDetailPoolClasses - 1 - step] = {((w + 2) * h + 2 * w) * kReducedVertexBytes,
                                                     kReducedCountsByStep[step]};
  }
  return classes;
}

StreamGroupSize TerrainIndexPoolClass(std::uint32_t cellWidth, std::uint32_t cellHeight) {
  // Twelve bytes a quad leave room for six 16-bit indices.
  return {cellWidth * cellHeight * 12, kIndexPoolStreams};
}

CTerrainBufferPool& FullDetailPool() {
  // Built at the first call, then shared by every later caller.
  static CTerrainBufferPool pool;
  return pool;
}

CTerrainBufferPool& ReducedDetailPool() {
  static CTerrainBufferPool pool;
  return pool;
}

CIndexStreamPool& TerrainIndexPool() {
  static CIndexStreamPool pool;
  return pool;
}

bool SetupFullDetailPool(const CTerrainHeightField& terrain) {
  const auto classes = FullDetailPoolClasses(terrain.GetBlockCellsX(), terrain.GetBlockCellsZ());
  return FullDetailPool().Setup(kFullDetailPoolClasses, classes.data());
}

bool SetupIndexPool(const CTerrainHeightField& terrain) {
  const StreamGroupSize only =
      TerrainIndexPoolClass(terrain.GetBlockCellsX(), terrain.GetBlockCellsZ());
  return TerrainIndexPool().Setup(1, &only);
}

bool SetupReducedDetailPool(const CTerrainHeightField& terrain) {
  const auto classes = ReducedDetailPoolClasses(terrain.GetBlockCellsX(), terrain.GetBlockCellsZ());
  return ReducedDetailPool().Setup(kReducedDetailPoolClasses, classes.data());
}
