// CTerrainReducedCells: the terrain cells of level-of-detail states 1 to 4, meshed from every
// d-th height sample (d = 2 to the power of the state) and closed by a skirt that hides the
// cracks towards cells of other detail. Each cell is one indexed strip: the strips are shared
// per level, only the vertex data is per cell, in a stream of the reduced-detail pool. In map
// mode 0 a cell whose texture id is 0 is drawn as one flat quad moved to its place. Every cell
// has a four-slot texture context whose slot 0 holds the cell's own colour texture.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/model/model_tables.h"
#include "game/map/render/terrain_cell_geometry.h"
#include "game/map/render/terrain_material_source.h"

namespace obgl {
class CDX9GraphicsDevice;
class CDX9IndexStream;
class CDX9TexContext;
class CDX9VertexDeclaration;
class CDX9VertexStream;
}  // namespace obgl
class CTerrainBufferPool;
class CTerrainHeightField;
struct StageFrameState;

// What a record holds while not built.
inline constexpr std::uint8_t kReducedCellNotBuilt = 255;
// The renderer's level count: levels 0 to 5 get shared strips, states 1 to 4 use them.
inline constexpr std::uint32_t kReducedLevelCount = 6;
// Texture slots of a cell's context.
inline constexpr std::uint32_t kTerrainContextSlots = 4;

class CTerrainReducedCells {
 public:
  struct CellRecord {
    obgl::CDX9VertexStream* vertices = nullptr;
    std::uint32_t vertexCount = 0;
    obgl::CDX9IndexStream* indices = nullptr;
    std::uint32_t indexCount = 0;
    std::uint8_t level = kReducedCellNotBuilt;
    obgl::CDX9TexContext* textures = nullptr;  // owned
  };
  // A level's strips in one index stream: with every skirt first (`count` indices from 0),
  // then each other set of skirts (kReducedSkirt* masks) at its own first index.
  struct SharedStrip {
    obgl::CDX9IndexStream* indices = nullptr;
    std::uint32_t count = 0;
    std::array<std::uint32_t, kReducedSkirtSets> first{};
    std::array<std::uint32_t, kReducedSkirtSets> counts{};
  };

  CTerrainReducedCells() = default;
  ~CTerrainReducedCells() { Release(); }
  CTerrainReducedCells(const CTerrainReducedCells&) = delete;
  CTerrainReducedCells& operator=(const CTerrainReducedCells&) = delete;

  // Stores the field, the materials, the pool and the level count, creates the declaration,
  // builds every level's shared strip, one record per cell (level 255, a new four-slot
  // texture context each) and the fallback quad. The role picks the per-cell texture list.
  // 1. Everything it is given must outlive the object.
  int Init(const CTerrainHeightField& field, const ITerrainMaterialSource& materials,
           CTerrainBufferPool& pool, std::uint32_t levelCount, TerrainRole role);
  // Returns every built cell's stream to the pool and releases the texture contexts, the
  // shared strips, the fallback quad and the declaration.
  void Release();

  // Meshes cell (column, row) for a state 1..levelCount - 1 with the corner rule of mapMode:
  // a stream of the smallest class that fits, filled; none (vertex count 0) when the pool
  // has no stream or the mesh scratch cannot take the cell.
  void BuildCell(std::uint32_t column, std::uint32_t row, std::uint32_t state,
                 std::int32_t mapMode);
  // Points the record at the fallback quad and stores the state.
  void UseFallbackQuad(std::uint32_t column, std::uint32_t row, std::uint32_t state);
  // Returns the cell's stream to the pool (class levelCount - level - 1 on) and marks it not
  // built; a fallback-quad record only drops the quad. Counts and the index stream stay.
  void ReleaseCell(std::uint32_t column, std::uint32_t row);
  // Drops the vertex stream without returning it and marks the cell not built.
  void ClearCell(std::uint32_t column, std::uint32_t row);

  // Slot 0 of each cell's context: the per-cell list's texture of the cell's id when
  // 0 < id < the list's count, null at or past it, texture 0 of seasonTexturesB for id 0;
  // slots 1 and 3: textures 1 and 3 of groundTextures. Nothing when a set is missing.
  void BindCellTextures();
  // The field battle's binding: slot 0 of cell number k gets battleOverlay's texture k (null
  // outside it), slots 1 and 3 as above; nothing when battleOverlay or groundTextures is
  // missing.
  void BindCellTexturesByIndex();

  // Every built cell: the fallback quad translated to the cell, a meshed cell in place. A
  // meshed cell leaves out the skirts towards a meshed neighbour of its own level: their
  // borders share every vertex, so no crack opens there and the skirt lies hidden under the
  // neighbour's ground.
  void Draw(StageFrameState& frame);
  // The skirts the meshed cell (column, row) draws with (kReducedSkirt* bits).
  std::uint32_t SkirtsNeeded(std::uint32_t column, std::uint32_t row) const;
  void Update() {}

  // ---- state
  std::uint32_t Columns() const { return columns_; }
  std::uint32_t Rows() const { return rows_; }
  std::uint32_t LevelCount() const { return levelCount_; }
  const CellRecord* Cell(std::uint32_t column, std::uint32_t row) const;
  const SharedStrip& Strip(std::uint32_t level) const { return strips_[level]; }
  obgl::CDX9VertexStream* FallbackVertices() const { return fallbackVertices_; }
  obgl::CDX9IndexStream* FallbackIndices() const { return fallbackIndices_; }
  obgl::CDX9VertexDeclaration* Declaration() const { return declaration_; }

 private:
  CellRecord* MutableCell(std::uint32_t column, std::uint32_t row);
  void BuildSharedStrips();
  void BuildFallbackQuadStreams();
  void ReturnStream(CellRecord& record);

  const CTerrainHeightField* field_ = nullptr;
  const ITerrainMaterialSource* materials_ = nullptr;
  CTerrainBufferPool* pool_ = nullptr;
  TerrainRole role_ = TerrainRole::kMain;
  std::uint32_t levelCount_ = 0;
  std::uint32_t columns_ = 0;
  std::uint32_t rows_ = 0;
  obgl::CDX9VertexDeclaration* declaration_ = nullptr;
  std::vector<CellRecord> cells_;
  std::vector<SharedStrip> strips_;
  obgl::CDX9VertexStream* fallbackVertices_ = nullptr;
  obgl::CDX9IndexStream* fallbackIndices_ = nullptr;
};

// The geometry descriptor both coarse levels hand the shader: three texture entries, the
// context's slot 0 (the colour texture) on coordinate set 0 and slots 1 and 3 (ground
// textures) on set 1.
obgl::ModelMaterial TerrainCoarseMaterial();
// The fixed states of the coarse levels' draws: cull clockwise, no alpha test or blending.
void SetTerrainCoarseStates(obgl::CDX9GraphicsDevice& device,
                            obgl::CDX9VertexDeclaration* declaration);
