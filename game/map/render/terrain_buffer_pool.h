// The terrain cells' stream pools: the full-detail and reduced-detail vertex pools and the
// index pool the cells share, program-wide objects set up with each build of the map from the
// main terrain's cell size and released with the renderer's teardown.
#pragma once

#include <array>
#include <cstdint>

#include "game/map/geometry/stream_pool.h"

class CTerrainHeightField;

inline constexpr std::uint32_t kFullDetailPoolClasses = 3;
inline constexpr std::uint32_t kReducedDetailPoolClasses = 6;

// Full detail, for cells of cellWidth x cellHeight quads whose quads own four vertices each:
// class 0 the base layer's texture coordinates (8 bytes a vertex), class 1 an overlay layer's
// (12 bytes), class 2 the geometry (32 bytes).
std::array<StreamGroupSize, kFullDetailPoolClasses> FullDetailPoolClasses(std::uint32_t cellWidth,
                                                                          std::uint32_t cellHeight);
// Reduced detail: class 5 - i serves reduction step i (every d = 2^i-th vertex, two skirt
// vertices a row and along the other borders, 36 bytes a vertex); steps 0 and 5 get no
// buffers.
std::array<StreamGroupSize, kReducedDetailPoolClasses> ReducedDetailPoolClasses(
    std::uint32_t cellWidth, std::uint32_t cellHeight);
// The index pool: one class holding a cell's largest strip.
StreamGroupSize TerrainIndexPoolClass(std::uint32_t cellWidth, std::uint32_t cellHeight);

CTerrainBufferPool& FullDetailPool();
CTerrainBufferPool& ReducedDetailPool();
CIndexStreamPool& TerrainIndexPool();

// The build's three set-ups, in the order the renderer runs them (full detail, index,
// reduced detail), sized from the terrain's cells; false when the pool's bookkeeping cannot
// be allocated.
bool SetupFullDetailPool(const CTerrainHeightField& terrain);
bool SetupIndexPool(const CTerrainHeightField& terrain);
bool SetupReducedDetailPool(const CTerrainHeightField& terrain);
