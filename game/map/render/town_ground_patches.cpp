// The town ground patches: slots and pools, the patch mesh, painting, the tile building and
// the two passes.
#include "game/map/render/town_ground_patches.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"
#include "engine/math/matrix_builders.h"
#include "engine/model/model_tables.h"
#include "engine/shaders/shader.h"
#include "game/map/layers/layer_mesh_chunk.h"
#include "game/map/layers/stage_layer_records.h"
#include "game/map/render/stage_material_set.h"
#include "game/map/terrain/terrain_height_field.h"
#include "game/map/terrain/terrain_tiling.h"
#include "lib/owinsys/system/random.h"

namespace {

// Keeps a grid of ground codes for each patch and turns it into textured quads drawn just above
// the terrain. Control runs in a fixed order: Init sizes the pools, AllocPatch takes a slot and
// writes its geometry, PaintTexels changes codes in memory, and BuildTiles turns those codes into
// tile streams, so painting has no visible effect until the tiles are built again. DrawBase must
// run before DrawLayers, because the layers blend over the base. The geometry stream is shared by
// the base and the blend layers, which is why vertex 4 * quad + corner means the same point in
// every stream. Building goes through one scratch buffer borrowed from the stage resources.
constexpr std::uint32_t kPatchLockWrite = 1;
constexpr std::int32_t kPatchTriangleStrip = 4;
constexpr std::uint32_t kPatchCullClockwise = 2;
constexpr std::int32_t kPatchAlphaGreater = 4;
// Vertex pool classes: base coordinates, layer coordinates, geometry.
constexpr std::uint32_t kPatchBaseClass = 0;
constexpr std::uint32_t kPatchLayerClass = 1;
constexpr std::uint32_t kPatchGeometryClass = 2;
// Level 1 has a quad capacity but no slots, so Init sets up no pools for it and AllocPatch refuses
// it.
constexpr std::array<std::int32_t, kTownPatchLevels> kPatchSlotsOfLevel = {6, 0};
constexpr std::array<std::int32_t, kTownPatchLevels> kPatchQuadsOfLevel = {576, 144};
// Must stay the last index of kPatchAtlas. It also sizes the mask table in ClassifyTownQuad, and
// larger values, such as the 255 of a fresh texel array, count there as no code.
constexpr std::uint8_t kPatchHighestCode = 8;

// Stream 0 as the full-detail terrain cells lay it out.
struct PatchGeometryVertex {
  float position[3];
  std::uint16_t normal[4];
  std::uint16_t tangent[4];
  std::uint16_t mapCoord[2];
};
// 12 + 8 + 8 + 4 bytes. The offsets 12, 20 and 28 in both element tables and the 32 bytes per
// vertex of the geometry pool class in Init depend on this layout.
static_assert(sizeof(PatchGeometryVertex) == 32);

// Types, usages: three floats 2, four halves 11, two halves 10; position 0, normal 3,
// texture coordinate 5, tangent 6.
constexpr std::array<obgl::S_VERTEX_ELEMENT, 6> kPatchBaseElements = {{
    {0, 0, 2, 0, 0, 0},
    {0, 12, 11, 0, 3, 0},
    {0, 20, 11, 0, 6, 0},
    {0, 28, 10, 0, 5, 2},  // map coordinate
    {1, 0, 10, 0, 5, 0},   // tile coordinate, as set 0 and set 1
    {1, 0, 10, 0, 5, 1},
}};
constexpr std::array<obgl::S_VERTEX_ELEMENT, 6> kPatchLayerElements = {{
    {0, 0, 2, 0, 0, 0},
    {0, 12, 11, 0, 3, 0},
    {0, 20, 11, 0, 6, 0},
    {0, 28, 10, 0, 5, 2},
    {1, 0, 10, 0, 5, 0},  // tile coordinate
    {1, 4, 10, 0, 5, 1},  // blend-mask coordinate
}};

// Both passes read the ground atlas (blend set entry 0) with set 0; the base pass adds the
// ground noise (entry 2) with set 1, a layer pass the blend masks (entry 1) with set 1.
obgl::ModelMaterial PatchMaterial(bool layer) {
  obgl::ModelMaterial m;
  m.textureCount = 2;
  m.usedCount = 2;
  m.sphereMapStage = -1;
  m.textures[0] = {{0, 0, 1, 1, 0, 0}};
  m.textures[1] = layer ? obgl::ModelTextureEntry{{1, 1, 2, 2, 0, 0}}
                        : obgl::ModelTextureEntry{{2, 1, 3, 3, 0, 0}};
  return m;
}

// Per ground code: the stored atlas rectangle (left, top, right, bottom) and the tile size.
struct PatchAtlasCode {
  std::int32_t left, top, right, bottom, tileSize;
};
// Indexed by ground code. Entry 0 is an empty rectangle that must never reach the modulo in
// TownPieceRectOf. Codes 6 and 8 share a rectangle and differ only in tile size, which changes
// nothing but the inset at the rectangle's edges.
constexpr std::array<PatchAtlasCode, 9> kPatchAtlas = {{
    {0, 0, 0, 0, 0},
    {56, 0, 64, 8, 8},
    {48, 0, 56, 8, 8},
    {0, 0, 16, 16, 16},
    {16, 0, 32, 16, 16},
    {32, 0, 48, 16, 16},
    {48, 8, 56, 16, 8},
    {56, 8, 64, 16, 4},
    {48, 8, 56, 16, 4},
}};
// Measured in the doubled units of TownPieceRectOf, not the stored ones: the stored right edge 64
// becomes 128 and the stored bottom edge 16 becomes 32.
constexpr float kPatchAtlasWidth = 128.0f;
constexpr float kPatchAtlasHeight = 32.0f;

// A template so that vertex and index streams share it. When the lock fails the stream keeps its
// earlier contents and the caller is not told.
template <class Stream>
void FillPatchStream(Stream* stream, const void* data, std::size_t bytes) {
  if (stream == nullptr || bytes == 0) return;
  void* bits = stream->Lock(kPatchLockWrite);
  if (bits == nullptr) return;
  std::memcpy(bits, data, bytes);
  stream->Unlock();
}

// Bit 0 of the corner picks the right side and bit 1 the bottom, the same corner order in which
// WriteGeometry emits its four vertices. Changing one without the other would twist the texture.
void PatchHalfCorner(const TownPieceRect& r, std::uint32_t corner, std::uint16_t (&out)[2]) {
  out[0] = FloatToHalf((corner & 1) != 0 ? r.umax : r.umin);
  out[1] = FloatToHalf((corner & 2) != 0 ? r.vmax : r.vmin);
}
void PatchMaskCorner(const AtlasEntry& r, std::uint32_t corner, std::uint16_t (&out)[2]) {
  out[0] = FloatToHalf((corner & 1) != 0 ? r.u1 : r.u0);
  out[1] = FloatToHalf((corner & 2) != 0 ? r.v1 : r.v0);
}

// Quads joined by repeating the previous index and the next quad's first; each quad a,
// a + 2, a + 1, a + 3.
class PatchStripWriter {
 public:
  explicit PatchStripWriter(std::uint16_t* out) : out_(out) {}
  // The first quad costs four indices and each later one six, so n quads take 6n - 2 and fit the
  // 12 bytes per quad that Init reserves. Quads 0 and 1 give 0 2 1 3, 3 4, 4 6 5 7. Indices are 16
  // bits wide, so a quad number may not exceed 16383.
  void Quad(std::uint32_t quad) {
    const auto a = static_cast<std::uint16_t>(4 * quad);
    // The two joining indices make triangles without area. Adding exactly two keeps each quad
    // starting at an even position, so its winding stays that of the first.
    if (count_ != 0) {
      out_[count_] = out_[count_ - 1];
      out_[count_ + 1] = a;
      count_ += 2;
    }
    out_[count_++] = a;
    out_[count_++] = static_cast<std::uint16_t>(a + 2);
    out_[count_++] = static_cast<std::uint16_t>(a + 1);
    out_[count_++] = static_cast<std::uint16_t>(a + 3);
  }
  std::uint32_t Count() const { return count_; }

 private:
  // Borrowed scratch memory. The writer checks no bound, so the area must hold six indices for
  // every quad that may be added.
  std::uint16_t* out_;
  std::uint32_t count_ = 0;
};

}  // namespace

// Gives quad (i, j) its two-unit step of the code's atlas rectangle, so neighbouring quads
// continue the picture and it repeats at the rectangle's size. For code 1 the rectangle spans u
// 112 to 128; column 9 gives du = 18 % 16 = 2, so u runs from 114 / 128 to 116 / 128.
TownPieceRect TownPieceRectOf(std::uint32_t code, std::int32_t i, std::int32_t j) {
  // Also keeps the zero-sized rectangle of code 0 away from the modulo below, which would divide
  // by zero.
  if (code == 0 || code > kPatchHighestCode) return {};
  const PatchAtlasCode& c = kPatchAtlas[code];
  // Stored units are doubled, with the division first, so an odd stored edge would be rounded down
  // to an even one.
  const std::int32_t L = c.left / 2 * 4;
  const std::int32_t T = c.top / 2 * 4;
  const std::int32_t R = c.right / 2 * 4;
  const std::int32_t B = c.bottom / 2 * 4;
  const std::int32_t p = std::min(c.tileSize, 2);
  const std::int32_t du = (i * p) % (R - L);
  const std::int32_t dv = (j * p) % (B - T);
  const std::int32_t u = L + du;
  const std::int32_t v = T + dv;
  // For tile size 16 both insets come to about 0.525 of an atlas unit: 16 * 1.05 / 4096 * 128
  // across and 16 * 1.05 / 1024 * 32 down.
  const float insetU = float(c.tileSize) * 1.05f / 4096.0f;
  const float insetV = float(c.tileSize) * 1.05f / 1024.0f;
  TownPieceRect r;
  // Only sides on the rectangle's border are pulled in, which keeps filtering from reaching into
  // the neighbouring atlas entry. Inner sides stay exact so that adjacent quads meet without a
  // jump.
  r.umin = float(u) / kPatchAtlasWidth + (u == L ? insetU : 0.0f);
  r.vmin = float(v) / kPatchAtlasHeight + (dv == 0 ? insetV : 0.0f);
  r.umax = float(u + p) / kPatchAtlasWidth - (u + p == R ? insetU : 0.0f);
  r.vmax = float(v + p) / kPatchAtlasHeight - (v + p == B ? insetV : 0.0f);
  return r;
}

// Splits the four corner codes into a base, the lowest code present, and one or two mask entries
// for each higher code. Corner bits are 1 for (i, j), 2 for (i + 1, j), 4 for (i, j + 1) and 8 for
// (i + 1, j + 1). Corners 3, 3, 5, 3 give base 3 and, as code 5 has mask 4, the single entry (5,
// tile 3).
TownQuadRecord ClassifyTownQuad(const std::array<std::int32_t, 4>& corners, std::int32_t i,
                                std::int32_t j) {
  std::array<std::uint8_t, kPatchHighestCode + 1> masks{};
  std::int32_t base = kPatchHighestCode + 1;
  for (std::uint32_t c = 0; c < 4; ++c) {
    const std::int32_t value = corners[c];
    // Corners past the patch edge arrive as -1 and are left out, so a border quad is classified
    // from its remaining corners.
    if (value < 0 || value > kPatchHighestCode) continue;
    masks[std::size_t(value)] = std::uint8_t(masks[std::size_t(value)] | (1u << c));
    base = std::min(base, value);
  }
  TownQuadRecord record;
  if (base > kPatchHighestCode) return record;
  record.base = std::uint8_t(base);
  const auto add = [&](std::int32_t code, std::int32_t tile) {
    // The base holds at least one corner, so at most three are left and no quad asks for more than
    // three entries.
    if (record.entryCount >= record.codes.size()) return;
    record.codes[record.entryCount] = std::uint8_t(code);
    record.tiles[record.entryCount] = std::uint8_t(tile);
    ++record.entryCount;
  };
  // Straight edges have two mask tiles each. Column parity chooses for edges running along i and
  // row parity for those along j, so a long border alternates between them.
  const std::int32_t oddI = i % 2;
  const bool evenJ = j % 2 == 0;
  // Rising order matters: entry k - 1 becomes blend layer k, and layers are drawn in that order,
  // so a higher code covers a lower one. Mask 15 needs no case, because the base always owns a
  // corner.
  for (std::int32_t t = base + 1; t <= kPatchHighestCode; ++t) {
    switch (masks[std::size_t(t)]) {
      case 1:
        add(t, 15);
        break;
      case 2:
        add(t, 12);
        break;
      case 3:
        add(t, 14 - oddI);
        break;
      case 4:
        add(t, 3);
        break;
      case 5:
        add(t, evenJ ? 11 : 7);
        break;
      // The code sits on two opposite corners, which no single tile covers here, so it is composed
      // of the two single-corner tiles. Case 9 does the same for the other diagonal.
      case 6:
        add(t, 3);
        add(t, 12);
        break;
      case 7:
        add(t, 5);
        break;
      case 8:
        add(t, 0);
        break;
      case 9:
        add(t, 0);
        add(t, 15);
        break;
      case 10:
        add(t, evenJ ? 8 : 4);
        break;
      case 11:
        add(t, 6);
        break;
      case 12:
        add(t, 2 - oddI);
        break;
      case 13:
        add(t, 9);
        break;
      case 14:
        add(t, 10);
        break;
      default:
        break;
    }
  }
  return record;
}

CTownGroundPatches::~CTownGroundPatches() { Teardown(); }

std::int32_t CTownGroundPatches::PatchCapacity(std::int32_t level) {
  return level >= 0 && level < kTownPatchLevels ? kPatchSlotsOfLevel[std::size_t(level)] : 0;
}

std::int32_t CTownGroundPatches::QuadCapacity(std::int32_t level) {
  return level >= 0 && level < kTownPatchLevels ? kPatchQuadsOfLevel[std::size_t(level)] : 0;
}

// The rectangle is left, top, right, bottom with exclusive ends, and the area decides, not the
// shape: 24 by 24 is 576 and fits level 0, 25 by 24 is 600 and does not. The subtraction is done
// in 64 bits so that extreme coordinates cannot overflow it.
bool CTownGroundPatches::FitsLevel(const std::array<std::int32_t, 4>& rect, std::int32_t level) {
  const std::int64_t w = std::int64_t{rect[2]} - rect[0];
  const std::int64_t h = std::int64_t{rect[3]} - rect[1];
  return w >= 0 && h >= 0 && w * h <= QuadCapacity(level);
}

// Returns 1 on success and 0 on failure, after which the object holds no pools. A second call
// first drops all patches of the first. The field and the resources are kept by pointer, so both
// must outlive the patches or Teardown must come first.
std::int32_t CTownGroundPatches::Init(const CTerrainHeightField& field,
                                      const StageLayerResources& resources,
                                      std::int32_t texelsPerQuad) {
  Teardown();
  obgl::CDX9GraphicsDevice* device = resources.device;
  // The scratch size is checked only here; ScratchAt and the tile building rely on it afterwards.
  if (device == nullptr || texelsPerQuad <= 0 || texelsPerQuad > 255 ||
      resources.scratch.size() < kMeshScratchBytes)
    return 0;
  const std::size_t texelsOfQuad = std::size_t(texelsPerQuad) * std::size_t(texelsPerQuad);
  for (std::int32_t level = 0; level < kTownPatchLevels; ++level) {
    const std::uint32_t slots = std::uint32_t(PatchCapacity(level));
    if (slots == 0) continue;
    const std::size_t texels = texelsOfQuad * std::size_t(QuadCapacity(level));
    // Four vertices per texel quad, at 4 bytes for base coordinates, 8 for layer coordinates and
    // 32 for geometry. With 2 texels per quad side, level 0 has 576 * 4 = 2304 texels, so q is
    // 9216 and a geometry block takes 294912 bytes.
    const auto q = static_cast<std::uint32_t>(texels * 4);
    const std::array<StreamGroupSize, 3> vertexClasses = {
        {{q * 4, slots}, {q * 8, 4 * slots}, {q * 32, slots}}};
    // Five index blocks per slot serve the base and four layers, matching the four layer
    // coordinate blocks above. Raising kTownPatchLayers beyond four needs both counts raised.
    const StreamGroupSize indexClass = {static_cast<std::uint32_t>(texels * 12), 5 * slots};
    if (!vertexPools_[std::size_t(level)].Setup(3, vertexClasses.data()) ||
        !indexPools_[std::size_t(level)].Setup(1, &indexClass)) {
      Teardown();
      return 0;
    }
  }
  // The arrays get their full size once and are reused by later patches. AllocPatch checks
  // requests against this size.
  for (TownPatchSlot& slot : slots_) {
    const std::size_t texels = texelsOfQuad * std::size_t(QuadCapacity(0));
    slot = TownPatchSlot{};
    slot.values.assign(texels, 255);
    slot.ids.assign(texels, kTownTexelNoId);
  }
  field_ = &field;
  resources_ = &resources;
  texelsPerQuad_ = texelsPerQuad;
  baseDeclaration_ = device->GetVertexDeclaration(kPatchBaseElements.data(),
                                                  std::uint32_t{kPatchBaseElements.size()});
  layerDeclaration_ = device->GetVertexDeclaration(kPatchLayerElements.data(),
                                                   std::uint32_t{kPatchLayerElements.size()});
  return 1;
}

// Patches go back first, while the pools are still active, and only then are the pools released.
// Everything is reset to empty, so it can run again without harm, as it does from Init and the
// destructor.
void CTownGroundPatches::Teardown() {
  ReleaseAllPatches();
  for (TownPatchSlot& slot : slots_) slot = TownPatchSlot{};
  for (CTerrainBufferPool& pool : vertexPools_)
    if (pool.IsActive()) pool.Release();
  for (CIndexStreamPool& pool : indexPools_)
    if (pool.IsActive()) pool.Release();
  if (baseDeclaration_ != nullptr) baseDeclaration_->Release();
  if (layerDeclaration_ != nullptr) layerDeclaration_->Release();
  baseDeclaration_ = layerDeclaration_ = nullptr;
  field_ = nullptr;
  resources_ = nullptr;
  texelsPerQuad_ = 0;
}

TownPatchSlot* CTownGroundPatches::Slot(std::int32_t slot) {
  return slot >= 0 && slot < kTownPatchSlots ? &slots_[std::size_t(slot)] : nullptr;
}

const TownPatchSlot* CTownGroundPatches::Slot(std::int32_t slot) const {
  return slot >= 0 && slot < kTownPatchSlots ? &slots_[std::size_t(slot)] : nullptr;
}

std::byte* CTownGroundPatches::ScratchAt(std::size_t offset) const {
  return resources_->scratch.data() + offset;
}

// Returns the lowest free slot, or -1 with no slot changed. The new patch has code 0 everywhere
// and draws nothing until it is painted and built. Texel ids are not reset here, so they must be
// written for the new patch before PaintTexels compares against them.
std::int32_t CTownGroundPatches::AllocPatch(const TownPatchRequest& request) {
  if (field_ == nullptr || request.level >= kTownPatchLevels || request.texelsPerQuad == 0)
    return -1;
  const std::int32_t level = request.level;
  // Every slot is of level 0; a level without slots has none to give.
  if (PatchCapacity(level) == 0) return -1;
  const std::size_t columns = std::size_t(request.width) * request.texelsPerQuad;
  const std::size_t rows = std::size_t(request.height) * request.texelsPerQuad;
  const std::size_t texels = columns * rows;
  // The texel arrays are sized for the level, and the tile building stages one record a
  // texel quad in the records' area of the scratch.
  if (texels == 0 ||
      std::size_t(request.width) * request.height > std::size_t(QuadCapacity(level)) ||
      texels > slots_[0].values.size() || texels > kTownMaxTexelQuads)
    return -1;
  std::int32_t index = -1;
  for (std::int32_t s = 0; s < PatchCapacity(level); ++s)
    if (slots_[std::size_t(s)].IsFree()) {
      index = s;
      break;
    }
  if (index < 0) return -1;
  TownPatchSlot& slot = slots_[std::size_t(index)];
  CTerrainBufferPool& vertices = vertexPools_[std::size_t(level)];
  CIndexStreamPool& indices = indexPools_[std::size_t(level)];
  obgl::CDX9VertexStream* geometry = vertices.Alloc(
      static_cast<std::uint32_t>(texels * 4 * sizeof(PatchGeometryVertex)), kPatchGeometryClass);
  if (geometry == nullptr) return -1;
  // WriteGeometry reads the origin, size and resolution from the slot, so these are filled in
  // first.
  slot.originX = request.originX;
  slot.originZ = request.originZ;
  slot.width = request.width;
  slot.height = request.height;
  slot.texelsPerQuad = request.texelsPerQuad;
  slot.level = request.level;
  WriteGeometry(slot, geometry);
  slot.geometry = geometry;
  const auto bytes12 = static_cast<std::uint32_t>(texels * 12);
  slot.base = TownPatchLayer{};
  // Unlike the geometry, a missing stream here does not fail the patch. The build steps leave that
  // layer unfilled and DrawPass skips it.
  slot.base.texCoords = vertices.Alloc(static_cast<std::uint32_t>(texels * 16), kPatchBaseClass);
  slot.base.indices = indices.Alloc(bytes12, 0);
  for (TownPatchLayer& layer : slot.layers) {
    layer = TownPatchLayer{};
    layer.texCoords = vertices.Alloc(static_cast<std::uint32_t>(texels * 32), kPatchLayerClass);
    layer.indices = indices.Alloc(bytes12, 0);
  }
  std::fill_n(slot.values.begin(), texels, std::uint8_t{0});
  return index;
}

// Computes the shared grid points once, then copies them out as four vertices per quad, because
// neighbouring quads need different tile coordinates at the same point. Heights are sampled now,
// so a later terrain change does not reach an existing patch.
void CTownGroundPatches::WriteGeometry(TownPatchSlot& slot, obgl::CDX9VertexStream* stream) const {
  const CTerrainHeightField& f = *field_;
  const std::int32_t r = slot.texelsPerQuad;
  const std::int32_t tw = slot.TexelColumns();
  const std::int32_t th = slot.TexelRows();
  const float sx = f.GetCellSizeX();
  const float sz = f.GetCellSizeZ();
  const float spanX = float(f.GetCellsX()) * sx;
  const float spanZ = float(f.GetCellsZ()) * sz;
  std::vector<PatchGeometryVertex> grid(std::size_t(tw + 1) * std::size_t(th + 1));
  for (std::int32_t j = 0; j <= th; ++j) {
    for (std::int32_t i = 0; i <= tw; ++i) {
      PatchGeometryVertex& v = grid[std::size_t(j) * std::size_t(tw + 1) + std::size_t(i)];
      // World position: with origin cell 10 and 2 texels per cell, i = 3 lies 11.5 cells from the
      // terrain's edge.
      const float x = float(slot.originX) * sx + float(i) * sx / float(r);
      const float z = float(slot.originZ) * sz + float(j) * sz / float(r);
      v.position[0] = x;
      v.position[1] = f.GetHeightAt(x, z);
      v.position[2] = z;
      const float normal[4] = {0.0f, 1.0f, 0.0f, 0.0f};
      const float tangent[4] = {0.0f, 0.0f, -1.0f, 1.0f};
      for (int k = 0; k < 4; ++k) {
        v.normal[k] = FloatToHalf(normal[k]);
        v.tangent[k] = FloatToHalf(tangent[k]);
      }
      // Runs from 0 to 1 over the whole terrain, not over the patch. The test avoids dividing by
      // an empty terrain's span.
      v.mapCoord[0] = FloatToHalf(spanX > 0.0f ? x / spanX : 0.0f);
      v.mapCoord[1] = FloatToHalf(spanZ > 0.0f ? z / spanZ : 0.0f);
    }
  }
  void* bits = stream->Lock(kPatchLockWrite);
  if (bits == nullptr) return;
  auto* out = static_cast<PatchGeometryVertex*>(bits);
  const std::size_t stride = std::size_t(tw + 1);
  for (std::int32_t j = 0; j < th; ++j) {
    for (std::int32_t i = 0; i < tw; ++i) {
      const PatchGeometryVertex* g = &grid[std::size_t(j) * stride + std::size_t(i)];
      *out++ = g[0];
      *out++ = g[1];
      *out++ = g[stride];
      *out++ = g[stride + 1];
    }
  }
  stream->Unlock();
}

// Converts world bounds to texel columns and rows relative to the patch, without clamping; the end
// is exclusive. With cell size 10, 2 texels per cell and origin 4, x from 47 to 58 gives 9 - 8 = 1
// and 11 - 8 = 3, so columns 1 and 2.
TownTexelRect CTownGroundPatches::TexelRectOf(std::int32_t slot, const TownWorldRect& rect) const {
  const TownPatchSlot* s = Slot(slot);
  if (s == nullptr || field_ == nullptr || s->texelsPerQuad == 0) return {};
  const float r = float(s->texelsPerQuad);
  const float texelX = field_->GetCellSizeX() / r;
  const float texelZ = field_->GetCellSizeZ() / r;
  const std::int32_t ox = s->texelsPerQuad * s->originX;
  const std::int32_t oz = s->texelsPerQuad * s->originZ;
  return {std::int32_t(rect.x0 / texelX) - ox, std::int32_t(rect.z0 / texelZ) - oz,
          std::int32_t(rect.x1 / texelX) - ox, std::int32_t(rect.z1 / texelZ) - oz};
}

// Sets the code of texels that carry the given id, over the whole patch when rect is null. The id
// test keeps a footprint that overlaps another cell from painting that cell.
void CTownGroundPatches::PaintTexels(std::int32_t slot, std::uint16_t id, std::uint8_t code,
                                     const TownWorldRect* rect) {
  TownPatchSlot* s = Slot(slot);
  if (s == nullptr || s->IsFree()) return;
  const std::int32_t tw = s->TexelColumns();
  const std::int32_t th = s->TexelRows();
  TownTexelRect t{0, 0, tw, th};
  if (rect != nullptr) {
    t = TexelRectOf(slot, *rect);
    // World rectangles may reach beyond the patch. Clamping keeps the indices inside the arrays,
    // and a rectangle wholly outside leaves the loops empty.
    t = {std::max(t.x0, 0), std::max(t.z0, 0), std::min(t.x1, tw), std::min(t.z1, th)};
  }
  for (std::int32_t row = t.z0; row < t.z1; ++row)
    for (std::int32_t column = t.x0; column < t.x1; ++column) {
      const std::size_t texel = std::size_t(row) * std::size_t(tw) + std::size_t(column);
      if (s->ids[texel] == id) s->values[texel] = code;
    }
}

// Each quad reads its own texel and the next ones along i and j, so the last column and row see
// missing corners.
void CTownGroundPatches::Classify(const TownPatchSlot& slot, TownQuadRecord* records) const {
  const std::int32_t tw = slot.TexelColumns();
  const std::int32_t th = slot.TexelRows();
  // A texel's look is keyed by its own number, so the four quads that share it agree.
  const auto look = [&](std::int32_t column, std::int32_t row) -> std::int32_t {
    if (column >= tw || row >= th) return -1;
    const auto key = static_cast<std::uint32_t>(row * tw + column);
    const std::int32_t value = slot.values[key];
    // About half of the texels with code 1 or 2 take 7 or 8 instead. The choice depends only on
    // the texel number, so a rebuild repeats it. The stored value stays as it is, and the variant
    // is blended like any other higher code.
    if ((value == 1 || value == 2) && ChanceFromKey(50, key)) return value == 1 ? 7 : 8;
    return value;
  };
  for (std::int32_t j = 0; j < th; ++j)
    for (std::int32_t i = 0; i < tw; ++i)
      records[std::size_t(j) * std::size_t(tw) + std::size_t(i)] =
          ClassifyTownQuad({look(i, j), look(i + 1, j), look(i, j + 1), look(i + 1, j + 1)}, i, j);
}

// Quads with base code 0 get no indices, and their scratch vertices are left unwritten. The full
// vertex range is still uploaded so that numbering matches the geometry stream; no index refers to
// the unwritten ones.
void CTownGroundPatches::BuildBaseLayer(TownPatchSlot& slot, const TownQuadRecord* records) {
  const std::int32_t tw = slot.TexelColumns();
  const std::int32_t th = slot.TexelRows();
  auto* vertices = reinterpret_cast<TownBaseVertex*>(ScratchAt(kTownScratchVertices));
  PatchStripWriter strip(reinterpret_cast<std::uint16_t*>(ScratchAt(kTownScratchIndices)));
  for (std::int32_t j = 0; j < th; ++j)
    for (std::int32_t i = 0; i < tw; ++i) {
      const std::uint32_t quad = std::uint32_t(j * tw + i);
      const std::uint8_t code = records[quad].base;
      if (code == 0) continue;
      const TownPieceRect piece = TownPieceRectOf(code, i, j);
      for (std::uint32_t corner = 0; corner < 4; ++corner)
        PatchHalfCorner(piece, corner, vertices[4 * quad + corner].tile);
      strip.Quad(quad);
    }
  if (slot.base.texCoords == nullptr || slot.base.indices == nullptr) return;
  const std::uint32_t vertexCount = std::uint32_t(4 * tw * th);
  FillPatchStream(slot.base.texCoords, vertices, vertexCount * sizeof(TownBaseVertex));
  FillPatchStream(slot.base.indices, ScratchAt(kTownScratchIndices),
                  strip.Count() * sizeof(std::uint16_t));
  slot.base.vertexCount = vertexCount;
  slot.base.indexCount = strip.Count();
}

// Here k counts from 1 and uses entry k - 1 of each record. Entries are filled from the front, so
// a quad with fewer than k has nothing to add.
void CTownGroundPatches::BuildBlendLayer(TownPatchSlot& slot, const TownQuadRecord* records,
                                         std::int32_t k) {
  TownPatchLayer& layer = slot.layers[std::size_t(k - 1)];
  const std::int32_t tw = slot.TexelColumns();
  const std::int32_t th = slot.TexelRows();
  auto* vertices = reinterpret_cast<TownLayerVertex*>(ScratchAt(kTownScratchVertices));
  PatchStripWriter strip(reinterpret_cast<std::uint16_t*>(ScratchAt(kTownScratchIndices)));
  for (std::int32_t j = 0; j < th; ++j)
    for (std::int32_t i = 0; i < tw; ++i) {
      const std::uint32_t quad = std::uint32_t(j * tw + i);
      const TownQuadRecord& record = records[quad];
      if (record.entryCount < k) continue;
      const TownPieceRect piece = TownPieceRectOf(record.codes[std::size_t(k - 1)], i, j);
      const AtlasEntry& mask =
          *TerrainAtlas().Mask(record.tiles[std::size_t(k - 1)] % kMaskVariants);
      for (std::uint32_t corner = 0; corner < 4; ++corner) {
        PatchHalfCorner(piece, corner, vertices[4 * quad + corner].tile);
        PatchMaskCorner(mask, corner, vertices[4 * quad + corner].mask);
      }
      strip.Quad(quad);
    }
  // Zeroing the counts matters on a rebuild: the streams still hold the earlier tiles, and
  // DrawPass skips a layer by its index count.
  if (strip.Count() == 0) {
    layer.vertexCount = 0;
    layer.indexCount = 0;
    return;
  }
  if (layer.texCoords == nullptr || layer.indices == nullptr) return;
  const std::uint32_t vertexCount = std::uint32_t(4 * tw * th);
  FillPatchStream(layer.texCoords, vertices, vertexCount * sizeof(TownLayerVertex));
  FillPatchStream(layer.indices, ScratchAt(kTownScratchIndices),
                  strip.Count() * sizeof(std::uint16_t));
  layer.vertexCount = vertexCount;
  layer.indexCount = strip.Count();
}

// Records are classified once and read by every layer, so they need their own scratch area. The
// vertex and index areas are reused, so each layer must reach its streams before the next one
// starts.
void CTownGroundPatches::BuildTiles(std::int32_t slot) {
  TownPatchSlot* s = Slot(slot);
  if (s == nullptr || s->IsFree() || resources_ == nullptr) return;
  auto* records = reinterpret_cast<TownQuadRecord*>(ScratchAt(kTownScratchRecords));
  Classify(*s, records);
  BuildBaseLayer(*s, records);
  for (std::int32_t k = 1; k <= kTownPatchLayers; ++k) BuildBlendLayer(*s, records, k);
}

// Returns the streams to the pools of the slot's level and clears the pointers, so nothing is
// drawn or freed from them again. The texel arrays keep their size and contents for the next
// patch.
void CTownGroundPatches::ReleasePatch(std::int32_t slot) {
  TownPatchSlot* s = Slot(slot);
  if (s == nullptr || s->level >= kTownPatchLevels) return;
  CTerrainBufferPool& vertices = vertexPools_[s->level];
  CIndexStreamPool& indices = indexPools_[s->level];
  if (vertices.IsActive()) {
    vertices.Free(s->geometry, 0);
    vertices.Free(s->base.texCoords, 0);
    for (const TownPatchLayer& layer : s->layers) vertices.Free(layer.texCoords, 0);
  }
  if (indices.IsActive()) {
    indices.Free(s->base.indices, 0);
    for (const TownPatchLayer& layer : s->layers) indices.Free(layer.indices, 0);
  }
  s->geometry = nullptr;
  s->base = TownPatchLayer{};
  for (TownPatchLayer& layer : s->layers) layer = TownPatchLayer{};
}

void CTownGroundPatches::ReleaseAllPatches() {
  for (std::int32_t s = 0; s < kTownPatchSlots; ++s) ReleasePatch(s);
}

void CTownGroundPatches::DrawBase(StageFrameState& frame) { DrawPass(frame, false); }

void CTownGroundPatches::DrawLayers(StageFrameState& frame) { DrawPass(frame, true); }

// Shared by both passes: the base pass draws opaque, the layer pass with alpha test and blending.
// With no patch in use it leaves before touching any device state.
void CTownGroundPatches::DrawPass(StageFrameState& frame, bool layers) {
  if (resources_ == nullptr) return;
  const bool any =
      std::any_of(slots_.begin(), slots_.end(), [](const TownPatchSlot& s) { return !s.IsFree(); });
  if (!any) return;
  obgl::CShader* shader = resources_->Shader(kTownPatchShaderSlot);
  if (!SetStageShader(frame, shader)) return;
  obgl::CDX9GraphicsDevice& device = *resources_->device;
  device.SetCullMode(kPatchCullClockwise);
  device.SetAlphaTestEnable(layers);
  device.SetAlphaBlendEnable(0, layers);
  device.SetAlphaFunc(kPatchAlphaGreater, 0);
  device.SetVertexDeclaration(layers ? layerDeclaration_ : baseDeclaration_);
  Matrix44 world;
  // The vertices are already in world coordinates, so the matrix only raises the patch above the
  // terrain.
  MatrixTranslation(&world, Vector4{0.0f, kTownPatchLift, 0.0f, 1.0f});
  SetStageWorldMatrix(*shader, world);
  shader->SetMaterial(PatchMaterial(layers), resources_->groundBlendTextures, 0);
  const std::int32_t stride =
      layers ? std::int32_t{sizeof(TownLayerVertex)} : std::int32_t{sizeof(TownBaseVertex)};
  const std::int32_t firstLayer = layers ? 1 : 0;
  const std::int32_t endLayer = layers ? kTownPatchLayers + 1 : 1;
  // Layer 0 stands for the base. The layer loop is outermost, so layer k of all patches is drawn
  // before layer k + 1 of any, which keeps higher codes on top within each patch.
  for (std::int32_t k = firstLayer; k < endLayer; ++k) {
    for (const TownPatchSlot& slot : slots_) {
      const TownPatchLayer& layer = k == 0 ? slot.base : slot.layers[std::size_t(k - 1)];
      if (slot.geometry == nullptr || layer.texCoords == nullptr || layer.indices == nullptr ||
          layer.indexCount == 0)
        continue;
      const std::uint32_t passes = shader->GetPassCount();
      for (std::uint32_t pass = 0; pass < passes; ++pass) {
        if (!shader->BeginPass(static_cast<std::int32_t>(pass))) continue;
        device.SetStreamSource(0, slot.geometry, sizeof(PatchGeometryVertex), 0);
        device.SetStreamSource(1, layer.texCoords, stride, 0);
        device.SetIndices(layer.indices);
        shader->CommitChanges();
        device.DrawIndexedPrimitive(kPatchTriangleStrip, 0,
                                    static_cast<std::int32_t>(layer.vertexCount), 0,
                                    static_cast<std::int32_t>(layer.indexCount));
        shader->EndPass();
      }
      shader->EndPasses();
    }
  }
}
