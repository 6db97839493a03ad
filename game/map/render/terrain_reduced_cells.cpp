// The reduced-detail cells: shared strips, per-cell vertex streams from the pool, the fallback
// quad, the cells' texture bindings and their draw.
#include "game/map/render/terrain_reduced_cells.h"

#include <cstdint>
#include <cstring>
#include <span>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"
#include "engine/gfx/texture.h"
#include "engine/math/matrix_builders.h"
#include "engine/shaders/shader.h"
#include "game/map/geometry/stream_pool.h"
#include "game/map/layers/stage_layer_records.h"
#include "game/map/terrain/terrain_height_field.h"

namespace {

// Meshes terrain cells at reduced detail, keeps one record per cell and draws the whole grid. Init
// sets up what the cells share: a declaration, one index stream per level and a single fallback
// quad. Each record then borrows an index stream and holds either a pooled vertex stream of its
// own or the shared quad. BuildCell, UseFallbackQuad, ReleaseCell and ClearCell switch a record
// between these states, and the two binding methods fill its texture context. Draw reads the
// records as they stand, skips incomplete ones and picks each meshed cell's index range from its
// neighbours' current levels. Init has to come first, since the building and drawing methods use
// the field, pool and materials it stores.
constexpr std::int32_t kReducedIndexFormat16 = 1;
constexpr std::uint32_t kReducedStaticUsage = 0;
// Lock for writing; the engine maps the discarding lock of the reduced cells to this mode.
constexpr std::uint32_t kReducedLockDiscard = 2;
constexpr std::uint32_t kReducedLockWrite = 1;
constexpr std::int32_t kReducedTriangleStrip = 4;
constexpr std::uint32_t kReducedCullClockwise = 2;

// Copies bytes bytes into the start of the stream, which must be at least that large. A null
// stream or a failed lock gives false with nothing written, so callers can pass on a create call's
// result unchecked.
template <class Stream>
bool WriteReducedStream(Stream* stream, const void* data, std::size_t bytes, std::uint32_t mode) {
  if (stream == nullptr) return false;
  void* bits = stream->Lock(mode);
  if (bits == nullptr) return false;
  std::memcpy(bits, data, bytes);
  stream->Unlock();
  return true;
}

// Takes the pointer by reference and nulls it, so dropping the same member twice releases it once.
template <class Resource>
void DropReduced(Resource*& resource) {
  if (resource != nullptr) resource->Release();
  resource = nullptr;
}

// Texture `index` of a set, null outside it or without the set.
obgl::S_DX9_GD_TEX_RECORD* ReducedSetTexture(const obgl::CDX9TexContext* set, std::uint32_t index) {
  return set == nullptr ? nullptr : set->Record(static_cast<std::int32_t>(index));
}

// Fills slots 1 and 3, the ones the second and third entries of TerrainCoarseMaterial name; slot 2
// is left as it was.
void BindReducedGroundSlots(obgl::CDX9TexContext& context, const obgl::CDX9TexContext& ground) {
  context.Records()[1] = ground.Record(1);
  context.Records()[3] = ground.Record(3);
}

}  // namespace

// The texture index in each entry is a slot of the cell's context, so these entries and the slots
// written by the binding methods must change together.
obgl::ModelMaterial TerrainCoarseMaterial() {
  // Entries {texture index, coordinate set, vertex-side code, pixel-side code, colour mode,
  // alpha mode}: the colour texture answers to code 1, the two ground textures to 2 and 3.
  constexpr obgl::ModelTextureEntry kEntries[3] = {
      {{0, 0, 1, 0, 3, 0}}, {{1, 1, 2, 0, 3, 0}}, {{3, 1, 3, 0, 3, 0}}};
  obgl::ModelMaterial m;
  m.textureCount = m.usedCount = 3;
  m.sphereMapStage = -1;
  for (std::size_t i = 0; i < 3; ++i) m.textures[i] = kEntries[i];
  return m;
}

void SetTerrainCoarseStates(obgl::CDX9GraphicsDevice& device,
                            obgl::CDX9VertexDeclaration* declaration) {
  device.SetAlphaTestEnable(false);
  device.SetAlphaBlendEnable(0, false);
  device.SetCullMode(kReducedCullClockwise);
  device.SetVertexDeclaration(declaration);
}

int CTerrainReducedCells::Init(const CTerrainHeightField& field,
                               const ITerrainMaterialSource& materials, CTerrainBufferPool& pool,
                               std::uint32_t levelCount, TerrainRole role) {
  // Must run before the members below are overwritten: cells of an earlier Init go back to the old
  // pool under a class computed from the old level count.
  Release();
  field_ = &field;
  materials_ = &materials;
  pool_ = &pool;
  levelCount_ = levelCount;
  role_ = role;
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  if (device != nullptr) {
    declaration_ = device->GetVertexDeclaration(kTerrainCellVertexElements.data(),
                                                std::uint32_t{kTerrainCellVertexElements.size()});
  }
  // Needs field_ and levelCount_, both stored above.
  BuildSharedStrips();
  const TerrainSheetShape grid = TerrainSheetShapeOf(field);
  columns_ = grid.columns;
  rows_ = grid.rows;
  cells_.assign(std::size_t{columns_} * rows_, CellRecord{});
  for (CellRecord& record : cells_) {
    // Without a device the records still exist but have no context, and the binding methods pass
    // over them.
    if (device != nullptr) record.textures = device->CreateTexContext(kTerrainContextSlots, 0, 0);
  }
  BuildFallbackQuadStreams();
  return 1;
}

void CTerrainReducedCells::BuildSharedStrips() {
  strips_.assign(levelCount_, SharedStrip{});
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  if (device == nullptr) return;
  for (std::uint32_t level = 0; level < levelCount_; ++level) {
    const ReducedCellShape shape = ReducedCellShapeOf(
        field_->GetBlockCellsX(), field_->GetBlockCellsZ(), ReducedCellStep(level));
    // Staged at the strips' own size, whatever the cell size: every skirt first, then the
    // other skirt sets.
    SharedStrip& strip = strips_[level];
    // Room for the worst case, each skirt set using the full stripIndices. As no set writes more
    // than that, the subspan taken at total always fits.
    std::vector<std::uint16_t> indices(std::size_t{shape.stripIndices} * kReducedSkirtSets);
    std::uint32_t total = 0;
    for (std::uint32_t set = 0; set < kReducedSkirtSets; ++set) {
      // Starts at the full mask and wraps round through the modulo, so each mask from 0 to
      // kReducedSkirtSets - 1 comes up once and the full set lands at index 0.
      const std::uint32_t skirts = (kReducedAllSkirts + set) % kReducedSkirtSets;
      const std::uint32_t written = BuildReducedStrip(
          shape, std::span<std::uint16_t>(indices).subspan(total, shape.stripIndices), skirts);
      // A set that cannot be built ends the loop; the masks not reached keep first 0 and count 0.
      if (written == 0) break;
      strip.first[skirts] = total;
      strip.counts[skirts] = written;
      total += written;
    }
    const std::uint32_t count = strip.counts[kReducedAllSkirts];
    if (count == 0) continue;
    // Only the indices really written are uploaded, not the whole worst-case buffer.
    const auto bytes = static_cast<std::int32_t>(total * sizeof(std::uint16_t));
    strip.indices =
        device->CreateIndexStream(nullptr, bytes, kReducedIndexFormat16, kReducedStaticUsage);
    if (!WriteReducedStream(strip.indices, indices.data(), std::size_t(bytes), kReducedLockWrite)) {
      DropReduced(strip.indices);
      continue;
    }
    // Set only after the upload succeeded. A level that failed keeps a null stream and count 0;
    // BuildCell copies both, and Draw then skips its cells.
    strip.count = count;
  }
}

// Makes one quad for the whole grid; Draw moves it to each cell that uses it.
void CTerrainReducedCells::BuildFallbackQuadStreams() {
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  if (device == nullptr) return;
  const std::array<TerrainCellVertex, 4> quad = BuildFallbackQuad(*field_);
  fallbackVertices_ = device->CreateVertexStream(nullptr, sizeof(quad), kReducedStaticUsage);
  fallbackIndices_ = device->CreateIndexStream(nullptr, sizeof(kFallbackQuadIndices),
                                               kReducedIndexFormat16, kReducedStaticUsage);
  // Both streams or neither: if either write fails, both are dropped, so no record can point at
  // half a quad.
  if (!WriteReducedStream(fallbackVertices_, quad.data(), sizeof(quad), kReducedLockWrite) ||
      !WriteReducedStream(fallbackIndices_, kFallbackQuadIndices.data(),
                          sizeof(kFallbackQuadIndices), kReducedLockWrite)) {
    DropReduced(fallbackVertices_);
    DropReduced(fallbackIndices_);
  }
}

void CTerrainReducedCells::Release() {
  // Cells go first. ReturnStream tells the shared quad by comparing with fallbackVertices_, and
  // once that is null a cell showing the quad would hand it to the pool.
  for (CellRecord& record : cells_) {
    ReturnStream(record);
    DropReduced(record.textures);
  }
  cells_.clear();
  for (SharedStrip& strip : strips_) DropReduced(strip.indices);
  strips_.clear();
  DropReduced(fallbackVertices_);
  DropReduced(fallbackIndices_);
  DropReduced(declaration_);
  // With an empty grid Cell answers null for any position, so the per-cell calls do nothing until
  // the next Init.
  columns_ = rows_ = 0;
}

// Records lie row by row: in a grid 8 columns wide, column 3 of row 2 is record 3 + 2 * 8 = 19.
const CTerrainReducedCells::CellRecord* CTerrainReducedCells::Cell(std::uint32_t column,
                                                                   std::uint32_t row) const {
  if (column >= columns_ || row >= rows_) return nullptr;
  return &cells_[column + std::size_t{row} * columns_];
}

CTerrainReducedCells::CellRecord* CTerrainReducedCells::MutableCell(std::uint32_t column,
                                                                    std::uint32_t row) {
  return const_cast<CellRecord*>(Cell(column, row));
}

// Gives a pooled stream back and clears the pointer. The shared quad is only forgotten, as it
// belongs to this object and other cells may still show it.
void CTerrainReducedCells::ReturnStream(CellRecord& record) {
  if (record.vertices != nullptr && record.vertices != fallbackVertices_ && pool_ != nullptr &&
      record.level < levelCount_) {
    // The class runs against the level: with 6 levels, a level 1 cell frees from class 4 and a
    // level 4 cell from class 1. The level check above keeps the unsigned subtraction from
    // wrapping.
    pool_->Free(record.vertices, levelCount_ - record.level - 1);
  }
  record.vertices = nullptr;
}

void CTerrainReducedCells::BuildCell(std::uint32_t column, std::uint32_t row, std::uint32_t state,
                                     std::int32_t mapMode) {
  CellRecord* record = MutableCell(column, row);
  // A rejected state returns before anything is released, so the cell keeps its present mesh.
  if (record == nullptr || state == 0 || state >= levelCount_) return;
  // Has to precede the new level below, because the class to free from comes from the level the
  // old stream was built with.
  ReturnStream(*record);
  const ReducedCellShape shape = ReducedCellShapeOf(
      field_->GetBlockCellsX(), field_->GetBlockCellsZ(), ReducedCellStep(state));
  const std::size_t bytes = std::size_t{shape.vertexCount} * sizeof(TerrainCellVertex);
  const std::span<std::byte> scratch = materials_->MeshScratch(0, bytes);
  std::uint32_t count = 0;
  // The scratch span is empty when the block cannot hold the cell; count then stays 0 and no pool
  // stream is taken.
  if (scratch.size() == bytes) {
    const std::span<TerrainCellVertex> staged(reinterpret_cast<TerrainCellVertex*>(scratch.data()),
                                              shape.vertexCount);
    count = BuildReducedCellVertices(*field_, column, row, ReducedCellStep(state), mapMode, staged);
  }
  obgl::CDX9VertexStream* stream =
      count == 0 ? nullptr : pool_->Alloc(static_cast<std::uint32_t>(bytes), 0);
  // Stored even when no stream was obtained; the null vertices pointer is what keeps such a cell
  // from being drawn or matched by a neighbour.
  record->level = static_cast<std::uint8_t>(state);
  record->vertices = stream;
  if (stream == nullptr) {
    record->vertexCount = 0;
  } else {
    WriteReducedStream(stream, scratch.data(), bytes, kReducedLockDiscard);
    record->vertexCount = count;
  }
  // Borrowed from the level's shared strip, so the record must not release it. The state check
  // above keeps the index inside strips_.
  record->indices = strips_[state].indices;
  record->indexCount = strips_[state].count;
}

void CTerrainReducedCells::UseFallbackQuad(std::uint32_t column, std::uint32_t row,
                                           std::uint32_t state) {
  CellRecord* record = MutableCell(column, row);
  if (record == nullptr) return;
  // Runs while the record still holds its old level, which decides the pool class.
  ReturnStream(*record);
  record->vertices = fallbackVertices_;
  record->vertexCount = static_cast<std::uint32_t>(4);
  record->indices = fallbackIndices_;
  record->indexCount = static_cast<std::uint32_t>(kFallbackQuadIndices.size());
  // The state is kept for reference only; drawing and freeing recognise the quad by its vertex
  // pointer, not by this level.
  record->level = static_cast<std::uint8_t>(state);
}

void CTerrainReducedCells::ReleaseCell(std::uint32_t column, std::uint32_t row) {
  CellRecord* record = MutableCell(column, row);
  if (record == nullptr) return;
  ReturnStream(*record);
  // The texture context stays with the record, so a rebuilt cell needs no new binding.
  record->level = kReducedCellNotBuilt;
}

void CTerrainReducedCells::ClearCell(std::uint32_t column, std::uint32_t row) {
  CellRecord* record = MutableCell(column, row);
  if (record == nullptr) return;
  record->vertices = nullptr;
  record->level = kReducedCellNotBuilt;
}

void CTerrainReducedCells::BindCellTextures() {
  if (materials_ == nullptr) return;
  const obgl::CDX9TexContext* list =
      materials_->TextureSet(role_ == TerrainRole::kMain ? TerrainTextureSet::kTileTextures
                                                         : TerrainTextureSet::kSeasonTexturesE);
  const obgl::CDX9TexContext* plain = materials_->TextureSet(TerrainTextureSet::kSeasonTexturesB);
  const obgl::CDX9TexContext* ground = materials_->TextureSet(TerrainTextureSet::kGroundTextures);
  if (list == nullptr || plain == nullptr || ground == nullptr) return;
  const std::uint16_t* ids = field_->GetExtra();
  for (std::size_t k = 0; k < cells_.size(); ++k) {
    obgl::CDX9TexContext* context = cells_[k].textures;
    if (context == nullptr) continue;
    // The ids are read in the records' row-by-row order, so a non-null array needs an entry for
    // every cell. Without an array every cell counts as id 0.
    const std::uint32_t id = ids == nullptr ? 0 : ids[k];
    // Id 0 selects texture 0 of the plain set, while id 5 selects texture 5 of the list; the id is
    // not shifted by one, so the list's own texture 0 is not used here.
    context->Records()[0] = id == 0 ? ReducedSetTexture(plain, 0) : ReducedSetTexture(list, id);
    BindReducedGroundSlots(*context, *ground);
  }
}

void CTerrainReducedCells::BindCellTexturesByIndex() {
  if (materials_ == nullptr) return;
  const obgl::CDX9TexContext* overlay = materials_->TextureSet(TerrainTextureSet::kBattleOverlay);
  const obgl::CDX9TexContext* ground = materials_->TextureSet(TerrainTextureSet::kGroundTextures);
  if (overlay == nullptr || ground == nullptr) return;
  for (std::size_t k = 0; k < cells_.size(); ++k) {
    obgl::CDX9TexContext* context = cells_[k].textures;
    if (context == nullptr) continue;
    context->Records()[0] = ReducedSetTexture(overlay, static_cast<std::uint32_t>(k));
    BindReducedGroundSlots(*context, *ground);
  }
}

// Starts from all four sides and clears one bit per matching neighbour. For a level 2 cell in the
// corner (0, 0) with a level 2 cell at (1, 0) and a level 3 cell at (0, 1), only the far X skirt
// goes. An unbuilt cell, the fallback quad or a position outside the grid answers with every
// skirt.
std::uint32_t CTerrainReducedCells::SkirtsNeeded(std::uint32_t column, std::uint32_t row) const {
  const CellRecord* cell = Cell(column, row);
  if (cell == nullptr || cell->vertices == nullptr || cell->vertices == fallbackVertices_)
    return kReducedAllSkirts;
  // Signed 64-bit coordinates let column 0 minus 1 become -1 and fail the range test instead of
  // wrapping to a huge unsigned value. The grid's outer edge therefore keeps its skirts.
  const auto meshedAlike = [&](std::int64_t c, std::int64_t r) {
    if (c < 0 || r < 0 || c >= std::int64_t{columns_} || r >= std::int64_t{rows_}) return false;
    const CellRecord* other = Cell(std::uint32_t(c), std::uint32_t(r));
    return other->vertices != nullptr && other->vertices != fallbackVertices_ &&
           other->level == cell->level;
  };
  std::uint32_t skirts = kReducedAllSkirts;
  if (meshedAlike(column, std::int64_t{row} - 1)) skirts &= ~kReducedSkirtNearZ;
  if (meshedAlike(column, std::int64_t{row} + 1)) skirts &= ~kReducedSkirtFarZ;
  if (meshedAlike(std::int64_t{column} - 1, row)) skirts &= ~kReducedSkirtNearX;
  if (meshedAlike(std::int64_t{column} + 1, row)) skirts &= ~kReducedSkirtFarX;
  return skirts;
}

void CTerrainReducedCells::Draw(StageFrameState& frame) {
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  if (device == nullptr || materials_ == nullptr) return;
  obgl::CShader* shader = materials_->StageShader(kTerrainCoarseShaderSlot);
  if (!SetStageShader(frame, shader)) return;
  SetTerrainCoarseStates(*device, declaration_);
  const obgl::ModelMaterial material = TerrainCoarseMaterial();
  // World size of one cell: 16 quads of 2.0 units give a step of 32, so a fallback quad in column
  // 3 moves to x = 96.
  const float stepX = float(field_->GetBlockCellsX()) * field_->GetCellSizeX();
  const float stepZ = float(field_->GetBlockCellsZ()) * field_->GetCellSizeZ();
  const std::uint32_t passes = shader->GetPassCount();
  for (std::uint32_t i = 0; i < rows_; ++i) {
    for (std::uint32_t j = 0; j < columns_; ++j) {
      const CellRecord& record = cells_[j + std::size_t{i} * columns_];
      if (record.vertices == nullptr || record.indices == nullptr) continue;
      // Reset for each cell so that one quad's translation does not carry over to the next; meshed
      // vertices are already in place and need the identity.
      Matrix44 world = IdentityMatrix44();
      if (record.vertices == fallbackVertices_)
        MatrixTranslation(&world, Vector4{stepX * float(j), 0.0f, stepZ * float(i), 1.0f});
      SetStageWorldMatrix(*shader, world);
      std::uint32_t first = 0;
      std::uint32_t count = record.indexCount;
      // Only a cell drawing with its level's shared strip can use the per-mask ranges. The quad
      // has its own index stream and keeps the full range from 0.
      if (record.vertices != fallbackVertices_ && record.level < strips_.size() &&
          strips_[record.level].indices == record.indices) {
        const SharedStrip& strip = strips_[record.level];
        // Worked out at every draw, so rebuilding or releasing a neighbour changes this cell's
        // skirts without touching its record.
        const std::uint32_t skirts = SkirtsNeeded(j, i);
        first = strip.first[skirts];
        count = strip.counts[skirts];
      }
      for (std::uint32_t pass = 0; pass < passes; ++pass) {
        // A pass that does not begin is skipped along with its EndPass, keeping the two calls
        // paired.
        if (!shader->BeginPass(static_cast<std::int32_t>(pass))) continue;
        device->SetStreamSource(0, record.vertices, sizeof(TerrainCellVertex), 0);
        device->SetIndices(record.indices);
        shader->SetMaterial(material, record.textures, 0);
        shader->CommitChanges();
        device->DrawIndexedPrimitive(
            kReducedTriangleStrip, 0, static_cast<std::int32_t>(record.vertexCount),
            static_cast<std::int32_t>(first), static_cast<std::int32_t>(count));
        shader->EndPass();
      }
    }
  }
  shader->EndPasses();
}
