// The full-detail cells: the vertex grid, the layer streams and strips, and the two passes.
#include "game/map/render/terrain_detail_cells.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"
#include "engine/math/matrix_builders.h"
#include "engine/model/model_tables.h"
#include "engine/shaders/shader.h"
#include "game/map/layers/layer_mesh_chunk.h"
#include "game/map/layers/stage_layer_records.h"
#include "game/map/render/terrain_buffer_pool.h"
#include "game/map/terrain/terrain_height_field.h"
#include "lib/owinsys/system/game_heap.h"

namespace {

constexpr std::int32_t kDetailIndexFormat16 = 1;
constexpr std::uint32_t kDetailLockWrite = 1;
constexpr std::int32_t kDetailTriangleStrip = 4;
constexpr std::uint32_t kDetailCullClockwise = 2;
constexpr std::int32_t kDetailAlphaGreater = 4;
// Classes of the full-detail pool: base coordinates, overlay coordinates, geometry.
constexpr std::uint32_t kDetailBaseClass = 0;
constexpr std::uint32_t kDetailOverlayClass = 1;
constexpr std::uint32_t kDetailGeometryClass = 2;
// This is bit 6, directly below the overlay bits, so a quad's diagonal and its overlay layers can
// be tested independently in the same flags word.
constexpr std::uint16_t kDetailFlippedQuad = 0x40;
// Overlay layer k is present on a quad whose flags have bit 7 + k.
constexpr std::uint16_t DetailOverlayBit(std::uint32_t layer) {
  // Valid layers start at 1, since layer 0 is the base and has no presence bit: layer 1 tests 1 <<
  // 8 = 0x100 and layer 2 tests 0x200.
  return static_cast<std::uint16_t>(1u << (7 + layer));
}
// The colour map's margin and the top-left corner that the second terrain covers.
constexpr float kDetailColourMapMargin = 1.0f / 1536.0f;
constexpr float kDetailCornerMaxS = 0.3076172f;
constexpr float kDetailCornerT = 0.40820313f;

// Types, usages: three floats 2, four halves 11, two halves 10; position 0, normal 3,
// texture coordinate 5, tangent 6.
constexpr std::array<obgl::S_VERTEX_ELEMENT, 7> kDetailBaseElements = {{
    {0, 0, 2, 0, 0, 0},
    {0, 12, 11, 0, 3, 0},
    {0, 20, 11, 0, 6, 0},
    {0, 28, 10, 0, 5, 2},  // colour-map coordinate
    {1, 0, 10, 0, 5, 0},   // tile coordinate
    {1, 4, 10, 0, 5, 1},   // second coordinate, as set 1 and set 3
    {1, 4, 10, 0, 5, 3},
}};
// Stream 0 is laid out exactly as in the base declaration, so one geometry stream serves both
// passes. Stream 1 grows from 8 to 12 bytes per vertex, because the mask and the second coordinate
// need separate slots here.
constexpr std::array<obgl::S_VERTEX_ELEMENT, 7> kDetailOverlayElements = {{
    {0, 0, 2, 0, 0, 0},
    {0, 12, 11, 0, 3, 0},
    {0, 20, 11, 0, 6, 0},
    {0, 28, 10, 0, 5, 2},
    {1, 0, 10, 0, 5, 0},  // tile coordinate
    {1, 4, 10, 0, 5, 1},  // blend-mask coordinate
    {1, 8, 10, 0, 5, 3},  // second coordinate
}};

// The geometry descriptors: entries {texture of the ground set, coordinate set, vertex-side
// and pixel-side usage codes, colour mode, alpha mode}. Both passes read the tile atlas
// (ground texture 0, code 1) with set 0; the base pass's second entry is the ground noise (2,
// code 3) with the second coordinate (set 3), an overlay's the blend masks (1, code 2) with
// the mask coordinate (set 1).
obgl::ModelMaterial DetailMaterial(bool overlay) {
  obgl::ModelMaterial m;
  m.textureCount = 2;
  m.usedCount = 2;
  m.sphereMapStage = -1;
  m.textures[0] = {{0, 0, 1, 1, 0, 0}};
  m.textures[1] = overlay ? obgl::ModelTextureEntry{{1, 1, 2, 2, 0, 0}}
                          : obgl::ModelTextureEntry{{2, 3, 3, 3, 0, 0}};
  return m;
}

// Maps 0 to -1 and 255 to 1. No byte gives exactly zero: 127 yields about -0.004 and 128 about
// 0.004.
float DetailStoredUnit(std::uint8_t b) { return float(b) * 2.0f / 255.0f - 1.0f; }

// The bounds may come in either order, as they do when a colour-map range runs backwards;
// std::clamp is undefined if its low bound exceeds its high one.
float DetailClampBetween(float v, float a, float b) {
  return std::clamp(v, std::min(a, b), std::max(a, b));
}

// Bit 0 of the corner picks the u side and bit 1 the v side, so corners 0 to 3 are (u0, v0), (u1,
// v0), (u0, v1), (u1, v1). WriteGeometry emits a quad's positions in this same order; changing one
// without the other would turn or mirror the tiles.
void DetailHalfCorner(const AtlasEntry& rect, std::uint32_t corner, std::uint16_t (&out)[2]) {
  out[0] = FloatToHalf((corner & 1) != 0 ? rect.u1 : rect.u0);
  out[1] = FloatToHalf((corner & 2) != 0 ? rect.v1 : rect.v0);
}

// The remainder keeps the index below kAtlasTiles, so a tile number past the end wraps round
// instead of reading outside the table.
const AtlasEntry& DetailTileRect(std::uint16_t tile) {
  return TerrainAtlas().tableA[tile % kAtlasTiles];
}
const AtlasEntry& DetailSecondRect(std::uint16_t tile) {
  return *TerrainAtlas().TableB(tile % kAtlasTiles);
}
const AtlasEntry& DetailMaskRect(std::uint8_t mask) {
  return *TerrainAtlas().Mask(mask % kMaskVariants);
}

// A null stream or a failed lock is skipped silently, so callers get no sign that the upload did
// not happen. The stream must hold at least the given number of bytes.
template <class Stream>
void FillDetailStream(Stream* stream, const void* data, std::size_t bytes) {
  if (stream == nullptr) return;
  void* bits = stream->Lock(kDetailLockWrite);
  if (bits == nullptr) return;
  std::memcpy(bits, data, bytes);
  stream->Unlock();
}

// The strip over a cell's quads taken in order: each quad a, a + 2, a + 1, a + 3 (a + 2,
// a + 3, a, a + 1 with the other diagonal), quads joined by repeating the previous index and
// the next quad's first.
class DetailStripWriter {
 public:
  // The writer does not check bounds: the buffer must have room for DetailStripLength of the
  // number of quads that will be added.
  explicit DetailStripWriter(std::uint16_t* out) : out_(out) {}
  // Quads 0 and 1, both unflipped, give 0 2 1 3, then the joint 3 4, then 4 6 5 7: ten indices.
  // The joint makes only zero-area triangles, and being two indices long it starts each quad at an
  // even position, which keeps the winding the same along the strip.
  void Quad(std::uint32_t quad, bool flipped) {
    const auto a = static_cast<std::uint16_t>(4 * quad);
    // The unflipped order splits the quad along corners 1 and 2, the flipped order along corners 0
    // and 3. Both wind the same way, so the cull mode suits either.
    const std::uint16_t first = flipped ? std::uint16_t(a + 2) : a;
    if (count_ != 0) {
      out_[count_] = out_[count_ - 1];
      out_[count_ + 1] = first;
      count_ += 2;
    }
    const std::uint16_t order[4] = {first, std::uint16_t(flipped ? a + 3 : a + 2),
                                    std::uint16_t(flipped ? a : a + 1),
                                    std::uint16_t(flipped ? a + 1 : a + 3)};
    std::memcpy(out_ + count_, order, sizeof(order));
    count_ += 4;
  }
  std::uint32_t Count() const { return count_; }

 private:
  std::uint16_t* out_;
  std::uint32_t count_ = 0;
};

// The first quad takes 4 indices and each later one 6, so 32 x 32 quads need 6 * 1024 - 2 = 6142.
// Zero is handled apart because the unsigned subtraction would wrap, and Init calls this before it
// rejects empty cell sizes.
std::uint32_t DetailStripLength(std::uint32_t quads) { return quads == 0 ? 0 : 6 * quads - 2; }

}  // namespace

CTerrainDetailCells::CTerrainDetailCells()
    : CTerrainDetailCells(FullDetailPool(), TerrainIndexPool()) {}

// Only pointers to the pools are kept, and the destructor still returns streams to them, so both
// pools must outlive this object.
CTerrainDetailCells::CTerrainDetailCells(CTerrainBufferPool& vertexPool,
                                         CIndexStreamPool& indexPool)
    : vertexPool_(&vertexPool), indexPool_(&indexPool) {}

CTerrainDetailCells::~CTerrainDetailCells() { Teardown(); }

// Returns 1 on success and 0 on refusal. The old state is torn down first, so a refused call
// leaves the object empty rather than on its former field. The field and the resources are kept by
// address and must stay alive until Teardown.
int CTerrainDetailCells::Init(const CTerrainHeightField& field,
                              const StageLayerResources& resources) {
  Teardown();
  obgl::CDX9GraphicsDevice* device = resources.device;
  const std::uint32_t cw = field.GetBlockCellsX();
  const std::uint32_t ch = field.GetBlockCellsZ();
  const std::size_t vertices = std::size_t{cw} * ch * 4;
  const std::size_t stripBytes = DetailStripLength(cw * ch) * sizeof(std::uint16_t);
  // The scratch block holds vertices below the index offset and a strip above it, and both must
  // fit. Geometry is the widest vertex staged there, so its size also covers the layer streams.
  // The limit of 0x10000 vertices keeps the highest index, 65535, within 16 bits.
  if (device == nullptr || cw == 0 || ch == 0 || resources.scratch.size() < kDetailScratchEnd ||
      vertices * sizeof(DetailGeometryVertex) > kDetailScratchIndexOffset ||
      stripBytes > kDetailScratchEnd - kDetailScratchIndexOffset || vertices > 0x10000)
    return 0;
  // Division drops a partial cell at the far edges: 100 quads at 32 per cell give 3 columns and
  // leave the last 4 quads undrawn. It also means that each quad of a counted cell lies inside the
  // field, which the unchecked GetCell results below rely on.
  const std::uint32_t columns = field.GetCellsX() / cw;
  const std::uint32_t rows = field.GetCellsZ() / ch;
  const std::uint32_t cellCount = columns * rows;
  // A field smaller than one cell is not an error: the table stays null, Cell finds nothing and
  // DrawCells returns early.
  if (cellCount != 0) {
    cells_ = static_cast<DetailCellRecord*>(
        GameHeapAlloc(static_cast<std::uint32_t>(cellCount * sizeof(DetailCellRecord)), 0));
    if (cells_ == nullptr) return 0;
    // The heap block is not constructed, so zeroing supplies the null stream pointers by which
    // release and drawing recognise an unbuilt cell.
    std::memset(static_cast<void*>(cells_), 0, cellCount * sizeof(DetailCellRecord));
  }
  field_ = &field;
  resources_ = &resources;
  columns_ = columns;
  rows_ = rows;
  cellWidth_ = cw;
  cellHeight_ = ch;
  cellVertexCount_ = static_cast<std::uint32_t>(vertices);
  // A cell of n quads has n + 1 samples along a side, so 32 x 32 quads need 33 x 33 = 1089
  // entries. The buffer is reused by each BuildCell.
  grid_.resize(std::size_t{cw + 1} * (ch + 1));
  baseDeclaration_ = device->GetVertexDeclaration(kDetailBaseElements.data(),
                                                  std::uint32_t{kDetailBaseElements.size()});
  overlayDeclaration_ = device->GetVertexDeclaration(kDetailOverlayElements.data(),
                                                     std::uint32_t{kDetailOverlayElements.size()});
  // Staged in a block of the strip's own size, not a fixed one: larger cells fit too.
  std::vector<std::uint16_t> strip(DetailStripLength(cw * ch));
  DetailStripWriter writer(strip.data());
  // A strip depends only on quad numbers and diagonals, not on the cell's place, so this one fits
  // every cell that has no flipped quad.
  for (std::uint32_t k = 0; k < cw * ch; ++k) writer.Quad(k, false);
  sharedStripCount_ = writer.Count();
  sharedStrip_ = device->CreateIndexStream(nullptr, static_cast<std::int32_t>(stripBytes),
                                           kDetailIndexFormat16, 0);
  FillDetailStream(sharedStrip_, strip.data(), stripBytes);
  return 1;
}

// Can be called repeatedly, since each pointer is nulled after its release; Init and the
// destructor both depend on that.
void CTerrainDetailCells::Teardown() {
  if (cells_ != nullptr) {
    // Has to run while the table and the row and column counts are still set, because the loop
    // over the cells reads them.
    ReleaseAllCells();
    GameHeapFree(cells_);
    cells_ = nullptr;
  }
  if (sharedStrip_ != nullptr) sharedStrip_->Release();
  if (baseDeclaration_ != nullptr) baseDeclaration_->Release();
  if (overlayDeclaration_ != nullptr) overlayDeclaration_->Release();
  sharedStrip_ = nullptr;
  baseDeclaration_ = overlayDeclaration_ = nullptr;
  sharedStripCount_ = 0;
  columns_ = rows_ = 0;
  cellVertexCount_ = 0;
  field_ = nullptr;
  resources_ = nullptr;
  grid_.clear();
}

const DetailCellRecord* CTerrainDetailCells::Cell(std::uint32_t column, std::uint32_t row) const {
  if (cells_ == nullptr || column >= columns_ || row >= rows_) return nullptr;
  return &cells_[column + row * columns_];
}

// Fills grid_ row by row with the cell's samples, starting at sample (x0, z0). WriteGeometry then
// copies from it, so a sample shared by up to four quads is converted only once.
void CTerrainDetailCells::BuildGrid(std::uint32_t x0, std::uint32_t z0, std::int32_t mapMode) {
  const CTerrainHeightField& f = *field_;
  const std::uint32_t w = f.GetCellsX();
  const std::uint32_t h = f.GetCellsZ();
  // The stage's height scale, as the height queries and the coarser levels read it.
  const float heightStep = f.GetHeightScale() * 0.001f;
  const bool cornerRule = mapMode != kDetailBattleMapMode;
  const float u0 = f.GetUvOffsetU();
  const float v0 = f.GetUvOffsetV();
  const float u1 = f.GetUvScaleU();
  const float v1 = f.GetUvScaleV();
  DetailGeometryVertex* out = grid_.data();
  // Both loops include the far border. Neighbouring cells therefore compute their common samples
  // from the same data and meet without a gap.
  for (std::uint32_t z = z0; z <= z0 + cellHeight_; ++z) {
    for (std::uint32_t x = x0; x <= x0 + cellWidth_; ++x, ++out) {
      // A missing sample still takes up its slot, with zero position, normal and tangent
      // direction, so the grid's row stride holds for the samples after it.
      const TerrainVertex* v = f.GetVertex(x, z);
      if (v != nullptr) {
        out->position[0] = float(x) * f.GetCellSizeX() + f.GetOriginX();
        out->position[1] = float(v->height) * heightStep;
        out->position[2] = float(z) * f.GetCellSizeZ() + f.GetOriginZ();
      } else {
        out->position[0] = out->position[1] = out->position[2] = 0.0f;
      }
      const std::uint8_t* b = v != nullptr ? v->stageBytes : nullptr;
      for (int k = 0; k < 3; ++k) {
        out->normal[k] = FloatToHalf(b != nullptr ? DetailStoredUnit(b[k]) : 0.0f);
        out->tangent[k] = FloatToHalf(b != nullptr ? DetailStoredUnit(b[3 + k]) : 0.0f);
      }
      out->normal[3] = FloatToHalf(0.0f);
      out->tangent[3] = FloatToHalf(1.0f);
      float s = float(x) / float(w);
      float t = float(z) / float(h);
      // Every sample in the corner collapses to one point of the colour map. On a 1000 x 1000
      // field, sample (100, 200) has s = 0.1 and t = 0.2, and becomes s = 0, t = 0.408. The test
      // is strict in s but inclusive in t.
      if (cornerRule && s >= 0.0f && s < kDetailCornerMaxS && t >= 0.0f && t <= kDetailCornerT) {
        s = 0.0f;
        t = kDetailCornerT;
      }
      // The scale value serves as the coordinate at s = 1, not as a factor. With a range of 0 to
      // 1, s = 0 gives 0, which the clamp lifts to 1/1536 to stay off the map's edge.
      const float u = DetailClampBetween((1.0f - s) * u0 + s * u1, u0 + kDetailColourMapMargin,
                                         u1 - kDetailColourMapMargin);
      const float vv = DetailClampBetween((1.0f - t) * v0 + t * v1, v0 + kDetailColourMapMargin,
                                          v1 - kDetailColourMapMargin);
      out->colourMap[0] = FloatToHalf(u);
      out->colourMap[1] = FloatToHalf(vv);
    }
  }
}

// Gives each quad four vertices of its own, because neighbouring quads need different tile
// coordinates at a shared corner. Quad q owns vertices 4q to 4q + 3, the numbering that the layer
// streams and the strips follow.
void CTerrainDetailCells::WriteGeometry(DetailCellRecord& cell) {
  auto* out = reinterpret_cast<DetailGeometryVertex*>(resources_->scratch.data() +
                                                      kDetailScratchVertexOffset);
  const std::uint32_t stride = cellWidth_ + 1;
  for (std::uint32_t qz = 0; qz < cellHeight_; ++qz) {
    for (std::uint32_t qx = 0; qx < cellWidth_; ++qx) {
      // With 32 quads per side the stride is 33, so quad (2, 1) reads grid entries 35, 36, 68 and
      // 69 and, as quad 34, fills vertices 136 to 139.
      const DetailGeometryVertex* g = &grid_[qx + qz * stride];
      *out++ = g[0];
      *out++ = g[1];
      *out++ = g[stride];
      *out++ = g[stride + 1];
    }
  }
  const std::size_t bytes = std::size_t{cellVertexCount_} * sizeof(DetailGeometryVertex);
  cell.geometry = vertexPool_->Alloc(static_cast<std::uint32_t>(bytes), kDetailGeometryClass);
  FillDetailStream(cell.geometry, resources_->scratch.data() + kDetailScratchVertexOffset, bytes);
}

void CTerrainDetailCells::WriteBaseLayer(DetailCellRecord& cell, std::uint32_t x0, std::uint32_t z0,
                                         bool flipped) {
  // Geometry and layers are all staged at the same scratch offset, so each stream must be uploaded
  // before the next one is written.
  auto* out =
      reinterpret_cast<DetailBaseVertex*>(resources_->scratch.data() + kDetailScratchVertexOffset);
  for (std::uint32_t qz = 0; qz < cellHeight_; ++qz) {
    for (std::uint32_t qx = 0; qx < cellWidth_; ++qx) {
      const std::uint16_t tile = field_->GetCell(x0 + qx, z0 + qz)->baseTile;
      for (std::uint32_t corner = 0; corner < 4; ++corner, ++out) {
        DetailHalfCorner(DetailTileRect(tile), corner, out->tile);
        DetailHalfCorner(DetailSecondRect(tile), corner, out->second);
      }
    }
  }
  const std::size_t bytes = std::size_t{cellVertexCount_} * sizeof(DetailBaseVertex);
  DetailCellLayer& layer = cell.layers[0];
  layer.texCoords = vertexPool_->Alloc(static_cast<std::uint32_t>(bytes), kDetailBaseClass);
  FillDetailStream(layer.texCoords, resources_->scratch.data() + kDetailScratchVertexOffset, bytes);
  // Without a flipped quad the layer keeps a null strip, which DrawCells takes as the request for
  // the shared one.
  if (!flipped) return;
  layer.indexCount = StageStrip(x0, z0, 0);
  layer.indices = UploadStrip(layer.indexCount);
}

// Takes k from 1 upwards, as the per-quad tile and mask arrays have no entry for the base layer.
// If no quad carries the layer, nothing is allocated and the record stays empty.
void CTerrainDetailCells::WriteOverlayLayer(DetailCellRecord& cell, std::uint32_t k,
                                            std::uint32_t x0, std::uint32_t z0) {
  const std::uint16_t bit = DetailOverlayBit(k);
  auto* out = reinterpret_cast<DetailOverlayVertex*>(resources_->scratch.data() +
                                                     kDetailScratchVertexOffset);
  bool any = false;
  for (std::uint32_t qz = 0; qz < cellHeight_; ++qz) {
    // The output moves on for skipped quads too, which keeps vertex numbers in step with the
    // geometry stream. The skipped slots hold whatever the scratch block held before, harmless
    // because the strip never refers to them.
    for (std::uint32_t qx = 0; qx < cellWidth_; ++qx, out += 4) {
      const TerrainCell& quad = *field_->GetCell(x0 + qx, z0 + qz);
      if ((quad.flags & bit) == 0) continue;
      any = true;
      const std::uint16_t tile = quad.layerTile[k - 1];
      for (std::uint32_t corner = 0; corner < 4; ++corner) {
        DetailHalfCorner(DetailTileRect(tile), corner, out[corner].tile);
        DetailHalfCorner(DetailMaskRect(quad.layerVariant[k - 1]), corner, out[corner].mask);
        DetailHalfCorner(DetailSecondRect(tile), corner, out[corner].second);
      }
    }
  }
  if (!any) return;
  // The stream has the full cell size even for a single covered quad, since both vertex streams
  // are read through the same index.
  const std::size_t bytes = std::size_t{cellVertexCount_} * sizeof(DetailOverlayVertex);
  DetailCellLayer& layer = cell.layers[k];
  layer.texCoords = vertexPool_->Alloc(static_cast<std::uint32_t>(bytes), kDetailOverlayClass);
  FillDetailStream(layer.texCoords, resources_->scratch.data() + kDetailScratchVertexOffset, bytes);
  layer.indexCount = StageStrip(x0, z0, bit);
  layer.indices = UploadStrip(layer.indexCount);
}

// Writes the strip into the index part of the scratch block and returns its length, leaving it
// there for UploadStrip. A layerBit of 0 takes every quad, as the base layer needs.
std::uint32_t CTerrainDetailCells::StageStrip(std::uint32_t x0, std::uint32_t z0,
                                              std::uint16_t layerBit) {
  DetailStripWriter writer(
      reinterpret_cast<std::uint16_t*>(resources_->scratch.data() + kDetailScratchIndexOffset));
  for (std::uint32_t qz = 0; qz < cellHeight_; ++qz) {
    for (std::uint32_t qx = 0; qx < cellWidth_; ++qx) {
      const std::uint16_t flags = field_->GetCell(x0 + qx, z0 + qz)->flags;
      if (layerBit != 0 && (flags & layerBit) == 0) continue;
      // The quad's number within the cell is passed, not a count of the quads accepted so far;
      // otherwise a sparse overlay would be drawn at the wrong places.
      writer.Quad(qz * cellWidth_ + qx, (flags & kDetailFlippedQuad) != 0);
    }
  }
  return writer.Count();
}

// Copies what StageStrip last staged, so it must follow that call before the index area is written
// again.
obgl::CDX9IndexStream* CTerrainDetailCells::UploadStrip(std::uint32_t count) {
  const std::size_t bytes = std::size_t{count} * sizeof(std::uint16_t);
  obgl::CDX9IndexStream* stream = indexPool_->Alloc(static_cast<std::uint32_t>(bytes), 0);
  FillDetailStream(stream, resources_->scratch.data() + kDetailScratchIndexOffset, bytes);
  return stream;
}

// Rebuilds a cell from the field's current contents; coordinates outside the table are ignored.
// The old streams go back first, because the writers overwrite the record's pointers without
// freeing them.
void CTerrainDetailCells::BuildCell(std::uint32_t column, std::uint32_t row, std::int32_t mapMode) {
  if (Cell(column, row) == nullptr) return;
  ReleaseCell(column, row);
  DetailCellRecord& cell = cells_[column + row * columns_];
  const std::uint32_t x0 = column * cellWidth_;
  const std::uint32_t z0 = row * cellHeight_;
  bool flipped = false;
  // One flipped quad is enough to rule out the shared strip, so the search stops at the first.
  for (std::uint32_t qz = 0; qz < cellHeight_ && !flipped; ++qz)
    for (std::uint32_t qx = 0; qx < cellWidth_ && !flipped; ++qx)
      flipped = (field_->GetCell(x0 + qx, z0 + qz)->flags & kDetailFlippedQuad) != 0;
  BuildGrid(x0, z0, mapMode);
  WriteGeometry(cell);
  WriteBaseLayer(cell, x0, z0, flipped);
  for (std::uint32_t k = 1; k < kDetailCellLayers; ++k) WriteOverlayLayer(cell, k, x0, z0);
}

void CTerrainDetailCells::ReleaseCell(std::uint32_t column, std::uint32_t row) {
  if (Cell(column, row) == nullptr) return;
  DetailCellRecord& cell = cells_[column + row * columns_];
  vertexPool_->Free(cell.geometry, 0);
  for (DetailCellLayer& layer : cell.layers) {
    vertexPool_->Free(layer.texCoords, 0);
    indexPool_->Free(layer.indices, 0);
  }
  // Clearing the record prevents the same streams from being freed twice and makes DrawCells skip
  // the cell until it is built again.
  cell = DetailCellRecord{};
}

void CTerrainDetailCells::ReleaseAllCells() {
  for (std::uint32_t row = 0; row < rows_; ++row)
    for (std::uint32_t column = 0; column < columns_; ++column) ReleaseCell(column, row);
}

void CTerrainDetailCells::DrawBaseLayer(StageFrameState& frame) { DrawCells(frame, false); }

void CTerrainDetailCells::DrawOverlayLayers(StageFrameState& frame) { DrawCells(frame, true); }

// Draws one layer over all cells before starting the next, so overlays blend in ascending layer
// order on top of the base. The base pass has to be drawn before the overlay pass.
void CTerrainDetailCells::DrawCells(StageFrameState& frame, bool overlays) {
  if (cells_ == nullptr || resources_ == nullptr) return;
  obgl::CShader* shader = resources_->Shader(kDetailCellShaderSlot);
  if (!SetStageShader(frame, shader)) return;
  obgl::CDX9GraphicsDevice& device = *resources_->device;
  device.SetCullMode(kDetailCullClockwise);
  device.SetAlphaTestEnable(overlays);
  device.SetAlphaBlendEnable(0, overlays);
  // With a reference of 0, overlay pixels of zero alpha are rejected. The base pass sets the
  // function as well, but runs with the test off.
  device.SetAlphaFunc(kDetailAlphaGreater, 0);
  device.SetVertexDeclaration(overlays ? overlayDeclaration_ : baseDeclaration_);
  // BuildGrid has already added the field's origin to the positions, so no further placement is
  // needed.
  SetStageWorldMatrix(*shader, IdentityMatrix44());
  shader->SetMaterial(DetailMaterial(overlays), resources_->groundTextures, 0);
  const std::uint32_t firstLayer = overlays ? 1 : 0;
  const std::uint32_t endLayer = overlays ? kDetailCellLayers : 1;
  const std::int32_t stride =
      overlays ? std::int32_t{sizeof(DetailOverlayVertex)} : std::int32_t{sizeof(DetailBaseVertex)};
  for (std::uint32_t k = firstLayer; k < endLayer; ++k) {
    for (std::uint32_t row = 0; row < rows_; ++row) {
      for (std::uint32_t column = 0; column < columns_; ++column) {
        const DetailCellRecord& cell = cells_[column + row * columns_];
        const DetailCellLayer& layer = cell.layers[k];
        // Skips cells that are not built, overlays the cell does not have, and cells whose stream
        // allocation returned null.
        if (cell.geometry == nullptr || layer.texCoords == nullptr) continue;
        // The base layer of a cell without its own strip takes the shared one; an overlay
        // always has its own.
        obgl::CDX9IndexStream* indices = layer.indices;
        std::uint32_t count = layer.indexCount;
        if (k == 0 && indices == nullptr) {
          indices = sharedStrip_;
          count = sharedStripCount_;
        }
        if (indices == nullptr) continue;
        const std::uint32_t passes = shader->GetPassCount();
        for (std::uint32_t pass = 0; pass < passes; ++pass) {
          if (!shader->BeginPass(static_cast<std::int32_t>(pass))) continue;
          device.SetStreamSource(0, cell.geometry, sizeof(DetailGeometryVertex), 0);
          device.SetStreamSource(1, layer.texCoords, stride, 0);
          device.SetIndices(indices);
          shader->CommitChanges();
          // The last argument is the number of indices in the strip, not of triangles. The vertex
          // count covers the whole cell, even for a strip that touches only a few quads.
          device.DrawIndexedPrimitive(kDetailTriangleStrip, 0,
                                      static_cast<std::int32_t>(cellVertexCount_), 0,
                                      static_cast<std::int32_t>(count));
          shader->EndPass();
        }
        shader->EndPasses();
      }
    }
  }
}
