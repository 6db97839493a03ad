// CTerrainDetailCells: the terrain cells drawn at the height field's full resolution. A cell
// (cellWidth x cellHeight quads of one terrain) is built into pooled streams when the renderer
// gives it full detail: one geometry stream, the base layer's texture coordinates and up to
// four blended overlay layers, each quad owning four vertices. All built cells are drawn in
// two passes: the opaque base layer, then the overlays layer by layer. The renderer holds one
// instance per terrain; both share the full-detail pool and the terrain index pool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/map/geometry/stream_pool.h"

namespace obgl {
class CDX9IndexStream;
class CDX9VertexDeclaration;
class CDX9VertexStream;
}  // namespace obgl
class CTerrainHeightField;
struct StageFrameState;
struct StageLayerResources;

inline constexpr std::uint32_t kDetailCellLayers = 5;  // the base layer and four overlays
// The stage shader slot the cells draw with (static illumination).
inline constexpr std::size_t kDetailCellShaderSlot = 2;
// The cells' area of the geometry scratch: vertices from its start, indices from 512,000 up
// to the next user's area at 614,400.
inline constexpr std::size_t kDetailScratchVertexOffset = 0;
inline constexpr std::size_t kDetailScratchIndexOffset = 512000;
inline constexpr std::size_t kDetailScratchEnd = 614400;
// The renderer's map mode in which the colour map's top-left corner is not collapsed: the
// field battle.
inline constexpr std::int32_t kDetailBattleMapMode = 1;

// Stream 0 of both passes.
struct DetailGeometryVertex {
  float position[3];
  std::uint16_t normal[4];   // halves nx, ny, nz, 0
  std::uint16_t tangent[4];  // halves tx, ty, tz, 1
  std::uint16_t colourMap[2];
};
static_assert(sizeof(DetailGeometryVertex) == 32);
// Stream 1 of the base pass.
struct DetailBaseVertex {
  std::uint16_t tile[2];
  std::uint16_t second[2];
};
static_assert(sizeof(DetailBaseVertex) == 8);
// Stream 1 of an overlay pass.
struct DetailOverlayVertex {
  std::uint16_t tile[2];
  std::uint16_t mask[2];
  std::uint16_t second[2];
};
static_assert(sizeof(DetailOverlayVertex) == 12);

struct DetailCellLayer {
  obgl::CDX9VertexStream* texCoords = nullptr;
  // Null on the base layer of a cell without flipped quads: it draws with the shared strip.
  obgl::CDX9IndexStream* indices = nullptr;
  std::uint32_t indexCount = 0;
};

struct DetailCellRecord {
  DetailCellLayer layers[kDetailCellLayers];
  obgl::CDX9VertexStream* geometry = nullptr;
};

class CTerrainDetailCells {
 public:
  // Draws from the program's full-detail pool and terrain index pool.
  CTerrainDetailCells();
  // The same over pools of the caller's own.
  CTerrainDetailCells(CTerrainBufferPool& vertexPool, CIndexStreamPool& indexPool);
  ~CTerrainDetailCells();
  CTerrainDetailCells(const CTerrainDetailCells&) = delete;
  CTerrainDetailCells& operator=(const CTerrainDetailCells&) = delete;

  // Meshes the field with the stage's resources (device, geometry scratch, slot 2 of the
  // shader set and the ground textures, read when drawing, so a set loaded later counts):
  // the two declarations, the shared strip and the empty cell records. 1; 0, with nothing
  // held, without a device, with a scratch smaller than the cells' area or cells whose
  // vertices or strips would overrun it.
  int Init(const CTerrainHeightField& field, const StageLayerResources& resources);
  // Releases every cell, the cell records, the shared strip and the declarations.
  void Teardown();

  // Builds cell (column, row) from scratch with the corner rule of the renderer's map mode; a
  // cell outside the grid is ignored, a built one is released first. A pool without a free
  // buffer leaves that stream null.
  void BuildCell(std::uint32_t column, std::uint32_t row, std::int32_t mapMode);
  // Gives the cell's streams back to their pools and clears its record.
  void ReleaseCell(std::uint32_t column, std::uint32_t row);
  void ReleaseAllCells();

  void DrawBaseLayer(StageFrameState& frame);
  void DrawOverlayLayers(StageFrameState& frame);
  // Called every frame by the renderer; a full-detail cell never changes once built.
  void Update() {}

  std::uint32_t Columns() const { return columns_; }
  std::uint32_t Rows() const { return rows_; }
  // Null outside the grid.
  const DetailCellRecord* Cell(std::uint32_t column, std::uint32_t row) const;
  obgl::CDX9IndexStream* SharedStrip() const { return sharedStrip_; }
  std::uint32_t SharedStripCount() const { return sharedStripCount_; }
  std::uint32_t CellVertexCount() const { return cellVertexCount_; }

 private:
  void BuildGrid(std::uint32_t x0, std::uint32_t z0, std::int32_t mapMode);
  void WriteGeometry(DetailCellRecord& cell);
  void WriteBaseLayer(DetailCellRecord& cell, std::uint32_t x0, std::uint32_t z0, bool flipped);
  void WriteOverlayLayer(DetailCellRecord& cell, std::uint32_t layer, std::uint32_t x0,
                         std::uint32_t z0);
  // A strip over the quads whose flags have `layerBit` (every quad for 0) into the scratch's
  // index area; answers its index count.
  std::uint32_t StageStrip(std::uint32_t x0, std::uint32_t z0, std::uint16_t layerBit);
  obgl::CDX9IndexStream* UploadStrip(std::uint32_t count);
  void DrawCells(StageFrameState& frame, bool overlays);

  CTerrainBufferPool* vertexPool_;
  CIndexStreamPool* indexPool_;
  const CTerrainHeightField* field_ = nullptr;
  const StageLayerResources* resources_ = nullptr;
  std::uint32_t columns_ = 0;
  std::uint32_t rows_ = 0;
  std::uint32_t cellWidth_ = 0;
  std::uint32_t cellHeight_ = 0;
  std::uint32_t cellVertexCount_ = 0;
  DetailCellRecord* cells_ = nullptr;
  obgl::CDX9VertexDeclaration* baseDeclaration_ = nullptr;
  obgl::CDX9VertexDeclaration* overlayDeclaration_ = nullptr;
  obgl::CDX9IndexStream* sharedStrip_ = nullptr;
  std::uint32_t sharedStripCount_ = 0;
  // The cell's (cellWidth + 1) x (cellHeight + 1) vertices, row by row, made once per cell.
  std::vector<DetailGeometryVertex> grid_;
};
