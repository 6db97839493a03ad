// The water surface layer: block meshes in the geometry scratch, pool streams, the shared
// quad, the pools' plan and the draw.
#include "game/map/layers/water_surface_layer.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"
#include "engine/shaders/shader.h"
#include "game/map/layers/stage_layer_records.h"
#include "game/map/layers/water_surface_shading.h"
#include "game/map/terrain/terrain_height_field.h"
#include "lib/owinsys/system/game_heap.h"

namespace {

constexpr std::int32_t kWaterIndexFormat16 = 1;
constexpr std::uint32_t kWaterLockWrite = 1;
constexpr std::int32_t kWaterTriangleStrip = 4;
constexpr std::uint32_t kWaterCullClockwise = 2;
constexpr std::uint32_t kWaterBlendWord = 0x554400;  // source alpha over the inverse
constexpr std::uint32_t kWaterLightWord = 0x102;
constexpr std::uint32_t kWaterStride = sizeof(WaterVertex);
constexpr std::uint32_t kWaterSquareCells = 4;
constexpr std::uint8_t kWaterCoverNone = 0;
constexpr std::uint8_t kWaterCoverFull = 255;
// Below this many vertices every index of a block's strip fits 16 bits.
constexpr std::uint32_t kWaterVertexLimit = 65535;
// Strip order over the corners (0, 0), (w, 0), (0, d), (w, d): triangles 0-2-1 and 2-1-3.
// WriteBlockMesh orders its quads the same way, so both kinds of mesh face the same side under one
// cull mode.
constexpr std::uint16_t kWaterSharedQuadIndices[4] = {0, 2, 1, 3};

// How much of a square of 4 x 4 cells is under water, judged by its 25 vertices. It decides
// between no quad, one quad a cell and one quad for the whole square.
enum WaterSquareCover : std::uint32_t {
  kWaterSquareDry = 0,
  kWaterSquarePartly = 1,
  kWaterSquareWholly = 2
};

// The cover becomes the alpha of a white vertex, so the blend fades the water out where the cover
// falls: 128 gives 0x80FFFFFF, 0 is fully transparent.
std::uint32_t WaterColourOfCover(std::uint8_t cover) {
  return 0xFFFFFFu | std::uint32_t{cover} << 24;
}

// Clears the caller's pointer as well, so releasing twice does nothing the second time.
template <class Stream>
void ReleaseWaterStream(Stream*& stream) {
  if (stream != nullptr) stream->Release();
  stream = nullptr;
}

// False means the stream could not be locked and nothing was written. The stream stays the
// caller's to release or give back.
template <class Stream>
bool CopyIntoWaterStream(Stream* stream, const void* data, std::size_t bytes) {
  void* bits = stream->Lock(kWaterLockWrite);
  if (bits == nullptr) return false;
  std::memcpy(bits, data, bytes);
  stream->Unlock();
  return true;
}

}  // namespace

// The offset counts in height steps and is added before scaling: byte 20 with offset 0.075 and
// scale 165 gives 20.075 x 0.165, about 3.31 world units.
float WaterByteHeight(std::uint8_t b, float heightScale, float offset) {
  return (static_cast<float>(b) + offset) * heightScale * 0.001f;
}

// Groups element counts into buffer sizes that are multiples of 256 elements, with the number of
// buffers wanted of each. With 16 bytes an element, counts 700, 300 and 280 give one buffer of
// 12,288 bytes (768 elements) and two of 8,192 (512 elements).
std::vector<StreamGroupSize> PlanStreamClasses(std::vector<std::uint32_t> counts,
                                               std::uint32_t elementBytes) {
  std::vector<StreamGroupSize> out;
  if (counts.empty()) return out;
  const std::int64_t bytesPerElement = elementBytes;
  std::sort(counts.begin(), counts.end(), std::greater<>());
  constexpr std::int64_t kStep = 256;
  // Rounds the largest count up to a multiple of 256: 700 becomes 768, while 768 stays as it is.
  // The first class thus covers the counts from 513 to 768.
  const std::int64_t top = (std::int64_t{counts.front()} + kStep - 1) / kStep * kStep;
  std::int64_t lo = top - kStep;
  std::int64_t bytes = top * bytesPerElement;
  std::size_t start = 0;
  for (std::size_t k = 0; k < counts.size(); ++k) {
    // The open group holds the counts above lo. A count at or below it closes the group, and the
    // next class is exactly the old lo elements large, so each count fits the class it is put in.
    if (std::int64_t{counts[k]} > lo) continue;
    out.push_back({static_cast<std::uint32_t>(bytes), static_cast<std::uint32_t>(k - start)});
    lo -= kStep;
    bytes -= kStep * bytesPerElement;
    start = k;
  }
  // The loop closes a group only when a smaller count turns up, so the last group is still open
  // here. Its size is lo plus one step, because lo is the group's lower bound.
  if (start < counts.size()) {
    out.push_back({static_cast<std::uint32_t>((lo + kStep) * bytesPerElement),
                   static_cast<std::uint32_t>(counts.size() - start)});
  }
  // The groups come out largest first; callers get them smallest first.
  std::sort(out.begin(), out.end(), [](const StreamGroupSize& a, const StreamGroupSize& b) {
    return a.byteSize < b.byteSize;
  });
  return out;
}

// Joins two plans so that one pool can serve both. Sorting brings equal sizes together, so
// comparing with the last merged entry is enough: {4096 x 2} and {4096 x 3, 8192 x 1} become {4096
// x 5, 8192 x 1}.
std::vector<StreamGroupSize> MergePoolClasses(const std::vector<StreamGroupSize>& a,
                                              const std::vector<StreamGroupSize>& b) {
  std::vector<StreamGroupSize> all(a);
  all.insert(all.end(), b.begin(), b.end());
  std::sort(all.begin(), all.end(), [](const StreamGroupSize& x, const StreamGroupSize& y) {
    return x.byteSize < y.byteSize;
  });
  std::vector<StreamGroupSize> merged;
  for (const StreamGroupSize& groupSize : all) {
    if (!merged.empty() && merged.back().byteSize == groupSize.byteSize) {
      merged.back().count += groupSize.count;
    } else {
      merged.push_back(groupSize);
    }
  }
  return merged;
}

CWaterSurfaceLayer::~CWaterSurfaceLayer() { Destroy(); }

// Returns 0 when the block records cannot be allocated, else 1, also without a field or device.
// After a failure blocks_ is null, which makes building, freeing and drawing do nothing.
int CWaterSurfaceLayer::Init(const CTerrainHeightField* field,
                             const StageLayerResources* resources) {
  // Set up again (the renderer rebuilds its device objects so): the built blocks' streams go
  // back to the pools first.
  FreeAllBlocks();
  // Has to follow FreeAllBlocks: the records dropped here hold the only pointers through which the
  // layer can return its pool streams. Both run before field_ and resources_ are replaced, because
  // freeing needs the old map size and the old pools.
  Destroy();
  field_ = field;
  resources_ = resources;
  obgl::CDX9GraphicsDevice* device = resources_ != nullptr ? resources_->device : nullptr;
  if (device != nullptr) {
    declaration_ = device->GetVertexDeclaration(kWaterVertexElements.data(),
                                                std::uint32_t{kWaterVertexElements.size()});
  }
  const std::uint32_t count = BlockCount();
  if (count != 0) {
    // Past this many records the byte size does not fit the heap's 32-bit request.
    const std::uint64_t bytes = std::uint64_t{count} * sizeof(BlockWaterMesh);
    if (bytes > std::numeric_limits<std::uint32_t>::max()) return 0;
    void* memory = GameHeapAlloc(static_cast<std::uint32_t>(bytes), 0);
    if (memory == nullptr) return 0;
    // All zero means unbuilt: a null vertex stream is what BuildBlock and Draw test for.
    std::memset(memory, 0, static_cast<std::size_t>(bytes));
    blocks_ = static_cast<BlockWaterMesh*>(memory);
    blockCount_ = count;
  }
  // Comes after the records exist, because creating the quad also presets the records of flooded
  // blocks.
  CreateSharedQuad();
  return 1;
}

void CWaterSurfaceLayer::Destroy() {
  ReleaseSharedQuad();
  GameHeapFree(blocks_);
  blocks_ = nullptr;
  blockCount_ = 0;
  if (declaration_ != nullptr) declaration_->Release();
  declaration_ = nullptr;
}

std::uint32_t CWaterSurfaceLayer::BlockCount() const {
  return field_ == nullptr ? 0 : field_->GetBlocksX() * field_->GetBlocksZ();
}

// Makes the one quad shared by all flooded and far blocks. The indices are fixed and given at
// creation; the vertices depend on the block size and are written afterwards.
void CWaterSurfaceLayer::CreateSharedQuad() {
  obgl::CDX9GraphicsDevice* device = resources_ != nullptr ? resources_->device : nullptr;
  if (device == nullptr) return;
  quadVertices_ = device->CreateVertexStream(nullptr, 4 * kWaterStride, 0);
  quadIndices_ = device->CreateIndexStream(kWaterSharedQuadIndices, sizeof(kWaterSharedQuadIndices),
                                           kWaterIndexFormat16, 0);
  FillSharedQuad();
  ResetFullBlocks();
}

void CWaterSurfaceLayer::FillSharedQuad() {
  if (quadVertices_ == nullptr || field_ == nullptr) return;
  // The block's width along x and its depth along z (also where cells are not square).
  const float w = BlockWidth();
  const float d = BlockDepth();
  // The quad lies at the origin at height 0 with full alpha. Draw moves it to each block and up to
  // that block's water level, so one copy serves blocks at different heights.
  const WaterVertex quad[4] = {
      {0, 0, 0, 0xFFFFFFFF}, {w, 0, 0, 0xFFFFFFFF}, {0, 0, d, 0xFFFFFFFF}, {w, 0, d, 0xFFFFFFFF}};
  CopyIntoWaterStream(quadVertices_, quad, sizeof(quad));
}

void CWaterSurfaceLayer::ReleaseSharedQuad() {
  ReleaseWaterStream(quadVertices_);
  ReleaseWaterStream(quadIndices_);
}

// Presets the indices and counts of flooded blocks but leaves their vertices null, so they stay
// undrawn until BuildBlock. It overwrites whole records, so none of them may still hold a pool
// stream at this point.
void CWaterSurfaceLayer::ResetFullBlocks() {
  if (blocks_ == nullptr) return;
  for (std::uint32_t bz = 0; bz < field_->GetBlocksZ(); ++bz) {
    for (std::uint32_t bx = 0; bx < field_->GetBlocksX(); ++bx) {
      const TerrainBlock* block = field_->GetBlock(bx, bz);
      if (block == nullptr || (block->kind & kBlockFlooded) == 0) continue;
      *MutableBlock(bx, bz) = {nullptr, quadIndices_, 4, 4};
    }
  }
}

// Null for a block outside the map or when there are no records. Testing blocks_ first also covers
// a null field_, since records are allocated only for a field.
BlockWaterMesh* CWaterSurfaceLayer::MutableBlock(std::uint32_t bx, std::uint32_t bz) {
  if (blocks_ == nullptr || bx >= field_->GetBlocksX() || bz >= field_->GetBlocksZ()) {
    return nullptr;
  }
  // Records lie row by row along x: with 10 blocks a row, block (3, 2) is record 23. The water map
  // and the vertex grid run column by column instead.
  return &blocks_[bx + bz * field_->GetBlocksX()];
}

const BlockWaterMesh* CWaterSurfaceLayer::Block(std::uint32_t bx, std::uint32_t bz) const {
  return const_cast<CWaterSurfaceLayer*>(this)->MutableBlock(bx, bz);
}

float CWaterSurfaceLayer::SquareHeight(std::uint32_t sx, std::uint32_t sz) const {
  const std::uint8_t* water = field_->GetWaterMap();
  // One byte a square, column by column: with 64 cells along z a column has 16 squares, so square
  // (2, 3) is byte 35. Nothing checks the range here; the square has to lie on the map.
  const std::uint8_t b = water[sx * (field_->GetCellsZ() / kWaterSquareCells) + sz];
  return WaterByteHeight(b, field_->GetHeightScale(), kStageWaterHeightOffset);
}

// Looks at 5 x 5 vertices, the far edges included, because those vertices also bound the square's
// last cells. The scan stops once both answers are ruled out. The square must lie inside the grid,
// as the vertex pointer is used unchecked.
std::uint32_t CWaterSurfaceLayer::SquareCover(std::uint32_t sx, std::uint32_t sz) const {
  bool none = true;
  bool full = true;
  // A column's five vertices follow each other in the column-major grid.
  for (std::uint32_t x = sx * kWaterSquareCells;
       x <= (sx + 1) * kWaterSquareCells && (none || full); ++x) {
    const TerrainVertex* column = field_->GetVertex(x, sz * kWaterSquareCells);
    for (std::uint32_t k = 0; k <= kWaterSquareCells; ++k) {
      none = none && column[k].waterCover == kWaterCoverNone;
      full = full && column[k].waterCover == kWaterCoverFull;
    }
  }
  return none ? kWaterSquareDry : full ? kWaterSquareWholly : kWaterSquarePartly;
}

// Vertices outside the grid count as dry, so a caller may ask for any coordinates.
std::uint8_t CWaterSurfaceLayer::VertexWaterCover(std::uint32_t x, std::uint32_t z) const {
  const TerrainVertex* v = field_ != nullptr ? field_->GetVertex(x, z) : nullptr;
  return v != nullptr ? v->waterCover : 0;
}

float CWaterSurfaceLayer::BlockWidth() const {
  return static_cast<float>(field_->GetBlockCellsX()) * field_->GetCellSizeX();
}
float CWaterSurfaceLayer::BlockDepth() const {
  return static_cast<float>(field_->GetBlockCellsZ()) * field_->GetCellSizeZ();
}
float CWaterSurfaceLayer::SquareWidth() const { return 4.0f * field_->GetCellSizeX(); }
float CWaterSurfaceLayer::SquareDepth() const { return 4.0f * field_->GetCellSizeZ(); }

obgl::CDX9TexContext* CWaterSurfaceLayer::WaterTexture() const {
  return resources_ != nullptr ? resources_->waterTextures : nullptr;
}

// Builds a block's water as one triangle strip in the shared scratch: vertices from its start,
// indices from kWaterIndexOffset. Positions are world coordinates. Two zero counts with true mean
// nothing is wet; false means the mesh did not fit, and the counts then cover only the part
// written. The result has to be uploaded before anything else uses the scratch.
bool CWaterSurfaceLayer::WriteBlockMesh(std::uint32_t bx, std::uint32_t bz,
                                        std::uint32_t* vertexCount,
                                        std::uint32_t* indexCount) const {
  std::span<std::byte> scratch = resources_->scratch;
  if (scratch.size() <= kWaterIndexOffset) return false;
  // Two limits apply: vertices must not run into the index area, and each vertex number must fit a
  // 16-bit index.
  const std::size_t vertexRoom =
      std::min<std::size_t>(kWaterIndexOffset / kWaterStride, kWaterVertexLimit);
  const std::size_t indexRoom = (scratch.size() - kWaterIndexOffset) / 2;
  auto* vertices = reinterpret_cast<WaterVertex*>(scratch.data());
  auto* indices = reinterpret_cast<std::uint16_t*>(scratch.data() + kWaterIndexOffset);
  std::uint32_t nv = 0;
  std::uint32_t ni = 0;
  bool fits = true;
  // Corners (x0, z0), (x1, z0), (x0, z1), (x1, z1), written as a, a+2, a+1, a+3 and joined
  // to the previous quad by two degenerate indices.
  auto quad = [&](float x0, float x1, float z0, float z1, float y, const std::uint8_t cover[4]) {
    const std::size_t joins = nv == 0 ? 0 : 2;
    // Checked before the first write, so a quad is written whole or not at all and nothing passes
    // either area's end.
    if (nv + 4 > vertexRoom || ni + 4 + joins > indexRoom) {
      fits = false;
      return;
    }
    const auto a = static_cast<std::uint16_t>(nv);
    vertices[nv++] = {x0, y, z0, WaterColourOfCover(cover[0])};
    vertices[nv++] = {x1, y, z0, WaterColourOfCover(cover[1])};
    vertices[nv++] = {x0, y, z1, WaterColourOfCover(cover[2])};
    vertices[nv++] = {x1, y, z1, WaterColourOfCover(cover[3])};
    if (joins != 0) {
      // Repeating the last index and the new first one yields only triangles without area between
      // the quads. Two quads become 0 2 1 3, 3 4, 4 6 5 7. Each quad starts at a multiple of 6, an
      // even place, so the strip's alternating winding stays the same for each.
      indices[ni] = indices[ni - 1];
      indices[ni + 1] = a;
      ni += 2;
    }
    indices[ni++] = a;
    indices[ni++] = static_cast<std::uint16_t>(a + 2);
    indices[ni++] = static_cast<std::uint16_t>(a + 1);
    indices[ni++] = static_cast<std::uint16_t>(a + 3);
  };
  const float cellX = field_->GetCellSizeX();
  const float cellZ = field_->GetCellSizeZ();
  const float squareX = 4.0f * cellX;
  const float squareZ = 4.0f * cellZ;
  const float originX = field_->GetOriginX();
  const float originZ = field_->GetOriginZ();
  const std::uint8_t* water = field_->GetWaterMap();
  const std::uint32_t squaresZ = field_->GetCellsZ() / kWaterSquareCells;
  const std::uint32_t rows = field_->GetBlockCellsZ() / kWaterSquareCells;
  const std::uint32_t columns = field_->GetBlockCellsX() / kWaterSquareCells;
  for (std::uint32_t l = 0; l < rows && fits; ++l) {
    for (std::uint32_t i = 0; i < columns && fits; ++i) {
      const std::uint32_t sx = bx * columns + i;
      const std::uint32_t sz = bz * rows + l;
      // A zero byte in the water map means no water in the square, whatever its vertices' cover
      // says.
      if (water[sx * squaresZ + sz] == 0) continue;
      const std::uint32_t cover = SquareCover(sx, sz);
      if (cover == kWaterSquareDry) continue;
      const float y = SquareHeight(sx, sz);
      const std::uint32_t vx = sx * kWaterSquareCells;
      const std::uint32_t vz = sz * kWaterSquareCells;
      // A square covered throughout needs a single quad, 4 vertices in place of 64, as its alpha
      // is the same everywhere.
      if (cover == kWaterSquareWholly) {
        const std::uint8_t corners[4] = {VertexWaterCover(vx, vz), VertexWaterCover(vx + 4, vz),
                                         VertexWaterCover(vx, vz + 4),
                                         VertexWaterCover(vx + 4, vz + 4)};
        quad(static_cast<float>(sx) * squareX + originX,
             static_cast<float>(sx + 1) * squareX + originX,
             static_cast<float>(sz) * squareZ + originZ,
             static_cast<float>(sz + 1) * squareZ + originZ, y, corners);
        continue;
      }
      // A partly covered square gets one quad a cell, 16 in all, so the alpha follows the cover
      // vertex by vertex along the shore. All of them share the square's one height.
      for (std::uint32_t cz = vz; cz < vz + kWaterSquareCells; ++cz) {
        for (std::uint32_t cx = vx; cx < vx + kWaterSquareCells; ++cx) {
          const std::uint8_t corners[4] = {VertexWaterCover(cx, cz), VertexWaterCover(cx + 1, cz),
                                           VertexWaterCover(cx, cz + 1),
                                           VertexWaterCover(cx + 1, cz + 1)};
          // A quarter of the square's width is one cell. cx and cz count cells from the map's
          // edge, not the block's, which is why only the origin is added.
          quad(squareX * 0.25f * static_cast<float>(cx) + originX,
               squareX * 0.25f * static_cast<float>(cx + 1) + originX,
               squareZ * 0.25f * static_cast<float>(cz) + originZ,
               squareZ * 0.25f * static_cast<float>(cz + 1) + originZ, y, corners);
        }
      }
    }
  }
  *vertexCount = nv;
  *indexCount = ni;
  return fits;
}

// Copies the scratch mesh into streams taken from the pools. It is all or nothing: the record
// changes only when both streams are filled, so a failure leaves the block unbuilt for the caller
// to handle.
bool CWaterSurfaceLayer::UploadBlockMesh(BlockWaterMesh* mesh, std::uint32_t vertexCount,
                                         std::uint32_t indexCount) const {
  CTerrainBufferPool* vertexPool = resources_->vertexPool;
  CIndexStreamPool* indexPool = resources_->indexPool;
  obgl::CDX9VertexStream* vertices = nullptr;
  obgl::CDX9IndexStream* indices = nullptr;
  bool ok = true;
  if (vertexCount != 0) {
    const std::uint32_t bytes = vertexCount * kWaterStride / 16 * 16;
    vertices = vertexPool != nullptr ? vertexPool->Alloc(bytes, 0) : nullptr;
    ok = vertices != nullptr && CopyIntoWaterStream(vertices, resources_->scratch.data(), bytes);
  }
  if (ok && indexCount != 0) {
    indices = indexPool != nullptr ? indexPool->Alloc(indexCount * 2, 0) : nullptr;
    ok = indices != nullptr &&
         CopyIntoWaterStream(indices, resources_->scratch.data() + kWaterIndexOffset,
                             indexCount * 2);
  }
  if (!ok) {
    // A stream is non-null only if its pool exists, so the pools need no test of their own here.
    if (vertices != nullptr) vertexPool->Free(vertices, 0);
    if (indices != nullptr) indexPool->Free(indices, 0);
    return false;
  }
  *mesh = {vertices, indices, vertexCount, indexCount};
  return true;
}

// Gives an unbuilt block its streams. Dry blocks get none; flooded and far blocks get the shared
// quad; other blocks get a mesh of their own, or the quad if that mesh does not fit or the pools
// cannot supply it. A block already built is left alone, so changing between far and near takes a
// FreeBlock first.
void CWaterSurfaceLayer::BuildBlock(std::uint32_t bx, std::uint32_t bz, bool far) {
  BlockWaterMesh* mesh = MutableBlock(bx, bz);
  if (mesh == nullptr || mesh->vertices != nullptr) return;
  const std::uint8_t kind = field_->GetBlock(bx, bz)->kind;
  if ((kind & kBlockDry) != 0) return;
  if ((kind & kBlockFlooded) == 0 && !far && resources_ != nullptr) {
    std::uint32_t vertexCount = 0;
    std::uint32_t indexCount = 0;
    if (WriteBlockMesh(bx, bz, &vertexCount, &indexCount)) {
      // Nothing of the block is wet: it stays unbuilt and is tried again next time.
      if (vertexCount == 0) return;
      if (UploadBlockMesh(mesh, vertexCount, indexCount)) return;
    }
  }
  *mesh = {quadVertices_, quadIndices_, 4, 4};
}

void CWaterSurfaceLayer::FreeBlock(std::uint32_t bx, std::uint32_t bz) {
  BlockWaterMesh* mesh = MutableBlock(bx, bz);
  if (mesh == nullptr || mesh->vertices == nullptr) return;
  // The shared quad belongs to the layer and must not go to a pool. Such a block keeps its indices
  // and counts, which do no harm: a null vertex stream alone marks it as unbuilt.
  if (mesh->vertices != quadVertices_) {
    if (resources_->vertexPool != nullptr) resources_->vertexPool->Free(mesh->vertices, 0);
    if (mesh->indices != nullptr && resources_->indexPool != nullptr) {
      resources_->indexPool->Free(mesh->indices, 0);
    }
    mesh->indices = nullptr;
    mesh->vertexCount = 0;
    mesh->indexCount = 0;
  }
  mesh->vertices = nullptr;
}

void CWaterSurfaceLayer::FreeAllBlocks() {
  if (field_ == nullptr) return;
  for (std::uint32_t bz = 0; bz < field_->GetBlocksZ(); ++bz) {
    for (std::uint32_t bx = 0; bx < field_->GetBlocksX(); ++bx) FreeBlock(bx, bz);
  }
}

// Marks each block unbuilt without touching the pools. Pointers to the old quad must not survive:
// after a restore they would differ from quadVertices_, and FreeBlock would hand them to the pool.
gfx9::HRESULT CWaterSurfaceLayer::InvalidateDeviceObjects() {
  for (std::uint32_t i = 0; i < blockCount_; ++i) {
    blocks_[i].vertices = nullptr;
    blocks_[i].indices = nullptr;
  }
  ReleaseSharedQuad();
  return 0;
}

gfx9::HRESULT CWaterSurfaceLayer::RestoreDeviceObjects() {
  // Also presets the flooded blocks again. The other blocks stay empty until BuildBlock is called
  // for them.
  CreateSharedQuad();
  return 0;
}

// Counts what each block's own mesh would need, without building it, and turns the counts into
// pool classes. The water map's zero bytes are not looked at, so a block's figure can exceed what
// WriteBlockMesh writes but does not fall below it. Without a vertex grid both plans come out
// empty.
void CWaterSurfaceLayer::PlanPoolSizes(std::vector<StreamGroupSize>* vertexClasses,
                                       std::vector<StreamGroupSize>* indexClasses) const {
  std::vector<std::uint32_t> vertexCounts;
  std::vector<std::uint32_t> indexCounts;
  if (field_ != nullptr && field_->GetVertex(0, 0) != nullptr) {
    const std::uint32_t rows = field_->GetBlockCellsZ() / kWaterSquareCells;
    const std::uint32_t columns = field_->GetBlockCellsX() / kWaterSquareCells;
    for (std::uint32_t bz = 0; bz < field_->GetBlocksZ(); ++bz) {
      for (std::uint32_t bx = 0; bx < field_->GetBlocksX(); ++bx) {
        std::uint32_t v = 0;
        std::uint32_t n = 0;
        bool allCovered = true;
        for (std::uint32_t l = 0; l < rows; ++l) {
          for (std::uint32_t i = 0; i < columns; ++i) {
            switch (SquareCover(bx * columns + i, bz * rows + l)) {
              case kWaterSquareDry:
                allCovered = false;
                break;
              case kWaterSquareWholly:
                v += 4;
                // Four indices and the two that join the quad to its neighbour; a partly covered
                // square counts 16 such quads, 64 vertices and 96 indices.
                n += 6;
                break;
              default:
                v += 64;
                n += 96;
                allCovered = false;
                break;
            }
          }
        }
        if (allCovered) continue;  // the block draws the shared quad
        // The first quad has no join. One whole and one partly covered square make 17 quads: 102 -
        // 2 = 100 indices, as in 17 x 4 + 16 x 2. The test keeps a dry block's 0 from wrapping
        // around.
        if (n > 1) n -= 2;
        if (v == 0) continue;
        vertexCounts.push_back(v);
        indexCounts.push_back(n);
      }
    }
  }
  *vertexClasses = PlanStreamClasses(std::move(vertexCounts), kWaterStride);
  *indexClasses = PlanStreamClasses(std::move(indexCounts), 2);
}

bool CWaterSurfaceLayer::ConfigureVertexPool(CTerrainBufferPool& pool,
                                             const std::vector<StreamGroupSize>& classes) {
  return pool.Setup(static_cast<std::uint32_t>(classes.size()), classes.data());
}

bool CWaterSurfaceLayer::ConfigureIndexPool(CIndexStreamPool& pool,
                                            const std::vector<StreamGroupSize>& classes) {
  return pool.Setup(static_cast<std::uint32_t>(classes.size()), classes.data());
}

// Draws each built block with the water shader, one draw call a shader pass. Nothing is drawn or
// changed on the device when the shader is missing or does not begin.
void CWaterSurfaceLayer::Draw(StageFrameState& frame) {
  if (blocks_ == nullptr || resources_ == nullptr || resources_->device == nullptr) return;
  obgl::CShader* shader = resources_->Shader(stage_shader_slot::kWater);
  if (!SetStageShader(frame, shader)) return;
  obgl::CDX9GraphicsDevice& device = *resources_->device;
  device.SetVertexDeclaration(declaration_);
  device.SetAlphaTestEnable(false);
  device.SetAlphaBlendEnable(0, true);
  device.SetBlendMode(kWaterBlendWord);
  device.SetCullMode(kWaterCullClockwise);
  SetLayerLightSet(*shader, frame.lights);
  SetLayerLightState(*shader, kWaterLightWord, nullptr);
  // The camera's detail fade scales only the alpha, so the surface turns transparent without
  // changing its tint.
  const float fade = CTerrainHeightField::CameraDetailFade(frame.camera);
  const float colour[4] = {frame.waterVector.x, frame.waterVector.y, frame.waterVector.z,
                           frame.waterVector.w * fade};
  SetShaderColorScale(shader, colour);
  SetStageWorldMatrix(*shader, IdentityMatrix44());
  // No texture entries of its own: the water shader holds its wave textures.
  const obgl::ModelMaterial material = LayerMaterial({0, 0, 0xFFFF});
  for (std::uint32_t bz = 0; bz < field_->GetBlocksZ(); ++bz) {
    for (std::uint32_t bx = 0; bx < field_->GetBlocksX(); ++bx) {
      const BlockWaterMesh& mesh = blocks_[bx + bz * field_->GetBlocksX()];
      if (mesh.vertices == nullptr) continue;
      Matrix44 world = IdentityMatrix44();
      // Only the shared quad needs moving, to the block's corner and water level. A block's own
      // mesh already holds world coordinates and keeps the identity; a translation would shift it
      // twice.
      if (mesh.vertices == quadVertices_) {
        MatrixTranslation(
            &world, Vector4{static_cast<float>(bx) * BlockWidth() + field_->GetOriginX(),
                            field_->GetBlock(bx, bz)->waterLevel,
                            static_cast<float>(bz) * BlockDepth() + field_->GetOriginZ(), 1.0f});
      }
      // Set for each block, since the matrix of the block before would otherwise still apply.
      SetStageWorldMatrix(*shader, world);
      const std::uint32_t passes = shader->GetPassCount();
      for (std::uint32_t pass = 0; pass < passes; ++pass) {
        // A pass that does not begin is skipped together with its EndPass.
        if (!shader->BeginPass(static_cast<std::int32_t>(pass))) continue;
        device.SetStreamSource(0, mesh.vertices, kWaterStride, 0);
        device.SetIndices(mesh.indices);
        shader->SetMaterial(material, WaterTexture(), 0);
        shader->CommitChanges();
        // The last argument is the number of indices, not of triangles: the shared quad passes 4
        // for its two triangles.
        device.DrawIndexedPrimitive(kWaterTriangleStrip, 0,
                                    static_cast<std::int32_t>(mesh.vertexCount), 0,
                                    static_cast<std::int32_t>(mesh.indexCount));
        shader->EndPass();
      }
      shader->EndPasses();
    }
  }
}
