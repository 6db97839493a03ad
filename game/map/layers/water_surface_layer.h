// CWaterSurfaceLayer: the translucent water surface of one terrain, block by block. Inside a
// block every 4 x 4-cell square with water gets a flat quad at its water height: one for a
// square wholly under water, sixteen cell quads where the cover varies, each vertex's water
// cover as its alpha. Far blocks and flooded blocks draw one shared flat quad instead. Block
// meshes borrow their streams from the stage's pools, whose classes PlanPoolSizes works out
// from the whole map before it is shown, so that building during play allocates nothing.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/gfx/vertex_elements.h"
#include "game/map/geometry/device_event_registry.h"
#include "game/map/geometry/stream_pool.h"

namespace obgl {
class CDX9IndexStream;
class CDX9TexContext;
class CDX9VertexDeclaration;
class CDX9VertexStream;
}  // namespace obgl
class CTerrainHeightField;
struct StageFrameState;
struct StageLayerResources;

// World position and 0xFFFFFF | alpha << 24, which the shader reads as (1, 1, 1, alpha).
struct WaterVertex {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  std::uint32_t colour = 0;
};
static_assert(sizeof(WaterVertex) == 16);

inline constexpr std::array<obgl::S_VERTEX_ELEMENT, 2> kWaterVertexElements = {{
    {0, 0, 2, 0, 0, 0},    // position, three floats
    {0, 12, 13, 0, 10, 0}  // colour, four normalised bytes
}};

// A block's mesh: pool streams, the shared quad's streams, or none (vertices null: not built).
struct BlockWaterMesh {
  obgl::CDX9VertexStream* vertices = nullptr;
  obgl::CDX9IndexStream* indices = nullptr;
  std::uint32_t vertexCount = 0;
  std::uint32_t indexCount = 0;
};

// Block meshes are written into the geometry scratch: vertices from its start, indices from
// this offset.
inline constexpr std::uint32_t kWaterIndexOffset = 512000;

// The height of a square's water byte b: (b + offset) x heightScale x 0.001.
float WaterByteHeight(std::uint8_t b, float heightScale, float offset);
// The stage's water height offset.
inline constexpr float kStageWaterHeightOffset = 0.075f;

// The pool classes for meshes of these element counts: from the largest count rounded up to
// 256 elements, one class per 256-element step down that a count falls to (so each count gets
// a class at least as large as it needs), smallest first.
std::vector<StreamGroupSize> PlanStreamClasses(std::vector<std::uint32_t> counts,
                                               std::uint32_t elementBytes);
// Pool classes of equal size merged into one, smallest first (both instances' plans go
// through it before the pools are configured).
std::vector<StreamGroupSize> MergePoolClasses(const std::vector<StreamGroupSize>& a,
                                              const std::vector<StreamGroupSize>& b);

class CWaterSurfaceLayer final : public CDeviceResourceListener {
 public:
  CWaterSurfaceLayer() = default;
  ~CWaterSurfaceLayer() override;
  CWaterSurfaceLayer(const CWaterSurfaceLayer&) = delete;
  CWaterSurfaceLayer& operator=(const CWaterSurfaceLayer&) = delete;

  // Takes the field and the stage's resources (both must outlive the layer), the vertex
  // declaration, one zeroed mesh record per block and the shared quad. 1; 0 when the block
  // records cannot be allocated (the layer then builds and draws nothing). Called again, it
  // returns the built blocks' streams to the pools and starts afresh.
  int Init(const CTerrainHeightField* field, const StageLayerResources* resources);
  // Gives the block its mesh (see the .cpp); a dry block, or one already built, is left.
  void BuildBlock(std::uint32_t bx, std::uint32_t bz, bool far);
  // Returns a built block's pool streams; the shared quad is never returned.
  void FreeBlock(std::uint32_t bx, std::uint32_t bz);
  void FreeAllBlocks();
  // The built blocks, in index order, with the water shader (stage slot 4).
  void Draw(StageFrameState& frame);
  // The per-frame hook: nothing changes from frame to frame.
  void Update() {}
  // Releases the shared quad, the block records and the declaration.
  void Destroy();

  // The pools' classes {buffer bytes, buffer count} this terrain needs, smallest first.
  void PlanPoolSizes(std::vector<StreamGroupSize>* vertexClasses,
                     std::vector<StreamGroupSize>* indexClasses) const;
  static bool ConfigureVertexPool(CTerrainBufferPool& pool, const std::vector<StreamGroupSize>& c);
  static bool ConfigureIndexPool(CIndexStreamPool& pool, const std::vector<StreamGroupSize>& c);
  static void ResetVertexPool(CTerrainBufferPool& pool) { pool.Release(); }
  static void ResetIndexPool(CIndexStreamPool& pool) { pool.Release(); }

  // Device events: the renderer calls these itself (the layer is its member, not in the
  // registry). Invalidating forgets every block's streams without returning them (the pools
  // release their own) and drops the shared quad; restoring makes the shared quad again.
  gfx9::HRESULT CreateDeviceObjects() override { return 0; }
  gfx9::HRESULT RestoreDeviceObjects() override;
  gfx9::HRESULT InvalidateDeviceObjects() override;
  gfx9::HRESULT DeleteDeviceObjects() override { return 0; }

  // ---- accessors
  float BlockWidth() const;
  float BlockDepth() const;
  float SquareWidth() const;
  float SquareDepth() const;
  std::uint8_t VertexWaterCover(std::uint32_t x, std::uint32_t z) const;
  // Null outside the grid or before Init.
  const BlockWaterMesh* Block(std::uint32_t bx, std::uint32_t bz) const;
  obgl::CDX9TexContext* WaterTexture() const;
  obgl::CDX9VertexStream* SharedQuadVertices() const { return quadVertices_; }
  obgl::CDX9IndexStream* SharedQuadIndices() const { return quadIndices_; }

 private:
  void CreateSharedQuad();
  void FillSharedQuad();
  void ReleaseSharedQuad();
  void ResetFullBlocks();
  BlockWaterMesh* MutableBlock(std::uint32_t bx, std::uint32_t bz);
  std::uint32_t BlockCount() const;
  float SquareHeight(std::uint32_t sx, std::uint32_t sz) const;
  // How the 25 vertices of square (sx, sz) are covered: 0 none, 1 partly, 2 wholly.
  std::uint32_t SquareCover(std::uint32_t sx, std::uint32_t sz) const;
  // Writes the block's quads into the scratch; false when they would not fit.
  bool WriteBlockMesh(std::uint32_t bx, std::uint32_t bz, std::uint32_t* vertexCount,
                      std::uint32_t* indexCount) const;
  bool UploadBlockMesh(BlockWaterMesh* mesh, std::uint32_t vertexCount,
                       std::uint32_t indexCount) const;

  const CTerrainHeightField* field_ = nullptr;
  const StageLayerResources* resources_ = nullptr;
  BlockWaterMesh* blocks_ = nullptr;
  std::uint32_t blockCount_ = 0;
  obgl::CDX9VertexDeclaration* declaration_ = nullptr;
  obgl::CDX9VertexStream* quadVertices_ = nullptr;
  obgl::CDX9IndexStream* quadIndices_ = nullptr;
};
