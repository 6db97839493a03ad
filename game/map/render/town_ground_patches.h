// CTownGroundPatches: the detailed ground of the towns nearest the camera. Each of six patches
// covers a town's rectangle of terrain quads, every quad divided into R x R texels; a texel
// knows the town cell it belongs to (its id, written by the town ground) and holds the ground
// code painted into it. Building a patch turns its texels into textured tiles on a mesh that
// follows the terrain: a base tile per texel quad and up to four blended layers, so that one
// code fades into the next. The renderer draws the patches after the terrain cells.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/map/geometry/stream_pool.h"
#include "game/map/render/terrain_buffer_pool.h"

namespace obgl {
class CDX9IndexStream;
class CDX9VertexDeclaration;
class CDX9VertexStream;
}  // namespace obgl
class CTerrainHeightField;
struct StageFrameState;
struct StageLayerResources;

inline constexpr std::int32_t kTownPatchLevels = 2;
inline constexpr std::int32_t kTownPatchSlots = 6;
inline constexpr std::int32_t kTownPatchLayers = 4;
// A texel of no town cell.
inline constexpr std::uint16_t kTownTexelNoId = 0xFFFF;
// The stage shader slot the patches draw with.
inline constexpr std::size_t kTownPatchShaderSlot = 0;
// How far the patches float above the terrain.
inline constexpr float kTownPatchLift = 0.005f;
// The patches' areas of the mesh scratch: classification records from its start, vertex data
// from 102,400 and indices from 614,400 bytes.
inline constexpr std::size_t kTownScratchRecords = 0;
inline constexpr std::size_t kTownScratchVertices = 102'400;
inline constexpr std::size_t kTownScratchIndices = 614'400;

// What the tile building keeps of a texel quad between its passes: the base code and up to
// three blend entries (code, blend-mask tile).
struct TownQuadRecord {
  std::uint8_t base = 0;
  std::uint8_t entryCount = 0;
  std::array<std::uint8_t, 3> codes{};
  std::array<std::uint8_t, 3> tiles{};
};
static_assert(sizeof(TownQuadRecord) == 8);
// The most texel quads a patch may have: their records must stay in the records' area.
inline constexpr std::size_t kTownMaxTexelQuads =
    (kTownScratchVertices - kTownScratchRecords) / sizeof(TownQuadRecord);

// Stream 1 of the base pass and of a layer pass (halves).
struct TownBaseVertex {
  std::uint16_t tile[2];
};
static_assert(sizeof(TownBaseVertex) == 4);
struct TownLayerVertex {
  std::uint16_t tile[2];
  std::uint16_t mask[2];
};
static_assert(sizeof(TownLayerVertex) == 8);

// Origin and size in terrain quads.
struct TownPatchRequest {
  std::uint16_t originX = 0;
  std::uint16_t originZ = 0;
  std::uint8_t width = 0;
  std::uint8_t height = 0;
  std::uint8_t texelsPerQuad = 0;
  std::uint8_t level = 0;
};

// World rectangle (x0, z0) .. (x1, z1) and texel rectangle, the ends exclusive.
struct TownWorldRect {
  float x0 = 0.0f;
  float z0 = 0.0f;
  float x1 = 0.0f;
  float z1 = 0.0f;
};
struct TownTexelRect {
  std::int32_t x0 = 0;
  std::int32_t z0 = 0;
  std::int32_t x1 = 0;
  std::int32_t z1 = 0;
};

struct TownPatchLayer {
  obgl::CDX9VertexStream* texCoords = nullptr;
  obgl::CDX9IndexStream* indices = nullptr;
  std::uint32_t vertexCount = 0;
  std::uint32_t indexCount = 0;
};

struct TownPatchSlot {
  std::uint16_t originX = 0;
  std::uint16_t originZ = 0;
  std::uint8_t width = 0;
  std::uint8_t height = 0;
  std::uint8_t texelsPerQuad = 0;
  std::uint8_t level = 0;
  // One per texel, row by row, sized for the level's capacity: the painted code (0 none) and
  // the town cell (kTownTexelNoId none).
  std::vector<std::uint8_t> values;
  std::vector<std::uint16_t> ids;
  TownPatchLayer base;
  std::array<TownPatchLayer, kTownPatchLayers> layers{};
  // Null while the slot is free.
  obgl::CDX9VertexStream* geometry = nullptr;

  bool IsFree() const { return geometry == nullptr; }
  std::int32_t TexelColumns() const { return width * texelsPerQuad; }
  std::int32_t TexelRows() const { return height * texelsPerQuad; }
};

// The atlas rectangle of a code's tile for texel quad (i, j): u, v in 0..1.
struct TownPieceRect {
  float umin = 0.0f;
  float vmin = 0.0f;
  float umax = 0.0f;
  float vmax = 0.0f;
};
TownPieceRect TownPieceRectOf(std::uint32_t code, std::int32_t i, std::int32_t j);
// The classification of texel quad (i, j) from its corner values (top-left, top-right,
// bottom-left, bottom-right; -1 for a corner past the last column or row), the alternative
// looks already applied.
TownQuadRecord ClassifyTownQuad(const std::array<std::int32_t, 4>& corners, std::int32_t i,
                                std::int32_t j);

class CTownGroundPatches {
 public:
  CTownGroundPatches() = default;
  ~CTownGroundPatches();
  CTownGroundPatches(const CTownGroundPatches&) = delete;
  CTownGroundPatches& operator=(const CTownGroundPatches&) = delete;

  // Keeps the field and the stage's resources (device, shaders, ground blend textures, mesh
  // scratch; read when drawing), creates the declarations, the slot arrays and the level
  // pools. 1; 0, with nothing held, without a device, with no texels per quad or a scratch
  // smaller than the patches' areas.
  std::int32_t Init(const CTerrainHeightField& field, const StageLayerResources& resources,
                    std::int32_t texelsPerQuad);
  // Every patch released, the slot arrays, the pools and the declarations freed.
  void Teardown();
  bool IsInitialised() const { return field_ != nullptr; }

  static std::int32_t PatchCapacity(std::int32_t level);
  // Quads a patch of the level may cover.
  static std::int32_t QuadCapacity(std::int32_t level);
  // Whether a rectangle {minX, minZ, endX, endZ} of quads fits a patch of the level.
  static bool FitsLevel(const std::array<std::int32_t, 4>& rect, std::int32_t level);

  // The slot taken for the request, or -1: no such level, no free slot, more texel quads than
  // the tile building can stage, or no geometry stream to be had.
  std::int32_t AllocPatch(const TownPatchRequest& request);
  // Every texel of the slot whose id is `id`, within the world rectangle (or all of the patch
  // without one), takes the code.
  void PaintTexels(std::int32_t slot, std::uint16_t id, std::uint8_t code,
                   const TownWorldRect* rect);
  TownTexelRect TexelRectOf(std::int32_t slot, const TownWorldRect& rect) const;
  // The base layer and the blend layers from the texel values.
  void BuildTiles(std::int32_t slot);
  void ReleasePatch(std::int32_t slot);
  // Before the pools lose their streams on a device loss.
  void ReleaseAllPatches();

  void DrawBase(StageFrameState& frame);
  void DrawLayers(StageFrameState& frame);
  // Once a frame; a patch changes only through the town ground.
  void Update() {}

  // Null for an index out of range.
  TownPatchSlot* Slot(std::int32_t slot);
  const TownPatchSlot* Slot(std::int32_t slot) const;
  std::int32_t TexelsPerQuad() const { return texelsPerQuad_; }
  CTerrainBufferPool& VertexPool(std::int32_t level) { return vertexPools_[std::size_t(level)]; }
  CIndexStreamPool& IndexPool(std::int32_t level) { return indexPools_[std::size_t(level)]; }

 private:
  void WriteGeometry(TownPatchSlot& slot, obgl::CDX9VertexStream* stream) const;
  void Classify(const TownPatchSlot& slot, TownQuadRecord* records) const;
  void BuildBaseLayer(TownPatchSlot& slot, const TownQuadRecord* records);
  void BuildBlendLayer(TownPatchSlot& slot, const TownQuadRecord* records, std::int32_t k);
  void DrawPass(StageFrameState& frame, bool layers);
  std::byte* ScratchAt(std::size_t offset) const;

  const CTerrainHeightField* field_ = nullptr;
  const StageLayerResources* resources_ = nullptr;
  std::int32_t texelsPerQuad_ = 0;
  std::array<TownPatchSlot, kTownPatchSlots> slots_{};
  std::array<CTerrainBufferPool, kTownPatchLevels> vertexPools_;
  std::array<CIndexStreamPool, kTownPatchLevels> indexPools_;
  obgl::CDX9VertexDeclaration* baseDeclaration_ = nullptr;
  obgl::CDX9VertexDeclaration* layerDeclaration_ = nullptr;
};
