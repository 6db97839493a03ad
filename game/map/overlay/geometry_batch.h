// CMapGeometryBatch: free coloured triangles, quads and triangle strips collected on the CPU
// during a frame (the field battle's ground markings, ranges and effect geometry), turned
// once a frame into one vertex and one index stream and drawn with the stage's geometry
// shaders. The overlay set holds three, which the battle also knows as the primitive batch's
// opaque, translucent and additive (overlay) lists: they differ in capacity and blending.
// The first item that does not fit sets the overflow flag; every later item of the frame is
// dropped until the next Upload or Reset.
#pragma once

#include <cstdint>
#include <vector>

#include "game/map/geometry/device_event_registry.h"

namespace obgl {
class CDX9GraphicsDevice;
class CDX9IndexStream;
class CDX9TexContext;
class CDX9VertexDeclaration;
class CDX9VertexStream;
}  // namespace obgl
class CTerrainHeightField;
struct MapOverlayShaders;
struct StageFrameState;

// The stored vertex: position, normal and the colour word 0xAARRGGBB (B, G, R, A in memory).
// Callers hand in the same layout with the colour as 0xAABBGGRR.
struct MapGeometryVertex {
  float position[3] = {};
  float normal[3] = {};
  std::uint32_t colour = 0;
};
static_assert(sizeof(MapGeometryVertex) == 28);

// What a run of CPU vertices holds, from its first vertex to the next run.
enum class MapGeometryRunKind : std::uint32_t {
  kTriangles = 0,
  kQuads = 1,
  kStrip = 2,
  kStripEnd = 4,
};
struct MapGeometryRun {
  std::uint32_t first = 0;
  MapGeometryRunKind kind = MapGeometryRunKind::kTriangles;
};

// The colour word 0xAABBGGRR with red and blue exchanged: 0xAARRGGBB.
constexpr std::uint32_t SwapRedBlue(std::uint32_t colour) {
  return (colour & 0xFF00FF00u) | ((colour & 0xFFu) << 16) | ((colour >> 16) & 0xFFu);
}

// The stage shader numbers the batches draw with.
inline constexpr std::uint32_t kGeometryDepthShader = 52;
inline constexpr std::uint32_t kGeometryOpaqueShader = 55;
inline constexpr std::uint32_t kGeometryBlendedShader = 56;
// The batches' texture.
inline constexpr std::uint32_t kGeometryTextureFile = 325;

class CMapGeometryBatch final : public CDeviceResourceListener {
 public:
  explicit CMapGeometryBatch(obgl::CDX9GraphicsDevice* device) : device_(device) {}
  ~CMapGeometryBatch() override;
  CMapGeometryBatch(const CMapGeometryBatch&) = delete;
  CMapGeometryBatch& operator=(const CMapGeometryBatch&) = delete;

  // Makes the CPU arrays: vertexCapacity + 1 vertices and vertexCapacity / 4 + 1 runs. 0
  // when already set up; 1 on success.
  std::int32_t Setup(std::uint32_t vertexCapacity, std::uint32_t indexCapacity, bool alphaBlending,
                     bool additive);
  // The terrain whose heights lift vertices given in map units (none: height 0).
  void SetTerrain(const CTerrainHeightField* terrain) { terrain_ = terrain; }

  // Appenders; with mapUnits the positions are map units (x and z scaled by 5 / szSQUARE,
  // y the terrain height there plus y scaled alike), else world units.
  void AddTriangle(const MapGeometryVertex& a, const MapGeometryVertex& b,
                   const MapGeometryVertex& c, bool mapUnits);
  void AddQuad(const MapGeometryVertex& a, const MapGeometryVertex& b, const MapGeometryVertex& c,
               const MapGeometryVertex& d, bool mapUnits);
  // Appends a pair to the open strip, opening one when the last run is not a strip.
  void AddStripPair(const MapGeometryVertex& a, const MapGeometryVertex& b, bool mapUnits);
  // Closes the open strip; nothing when the last run is not a strip.
  void EndStrip();

  // Writes the frame's vertices and indices into the device streams; 1.
  std::int32_t Upload();
  // Draws the uploaded geometry: 0, or E_FAIL when the shader is required and cannot be had.
  gfx9::HRESULT Draw(StageFrameState& frame, const MapOverlayShaders& shaders, bool requireShader,
                     bool depthOnly);
  // Empties the CPU side and clears the overflow flag; with clearUploaded nothing draws
  // until the next Upload.
  void Reset(bool clearUploaded = false);
  // Frees the CPU arrays; Setup may run again.
  void Release();

  // Init3DEnv / Delete3DEnv: the declaration and texture 325. Restore3DEnv /
  // Invalidate3DEnv: both streams.
  gfx9::HRESULT CreateDeviceObjects() override;
  gfx9::HRESULT RestoreDeviceObjects() override;
  gfx9::HRESULT InvalidateDeviceObjects() override;
  gfx9::HRESULT DeleteDeviceObjects() override;

  bool IsSetUp() const { return !vertices_.empty(); }
  bool Overflowed() const { return overflow_; }
  bool IsAdditive() const { return additive_; }
  std::uint32_t CpuVertexCount() const { return vertexCount_; }
  std::uint32_t RunCount() const { return runCount_; }
  const MapGeometryRun& Run(std::uint32_t i) const { return runs_[i]; }
  const MapGeometryVertex& CpuVertex(std::uint32_t i) const { return vertices_[i]; }
  std::uint32_t PlannedVertices() const { return plannedVertices_; }
  std::uint32_t PlannedIndices() const { return plannedIndices_; }
  std::uint32_t UploadedVertices() const { return uploadedVertices_; }
  std::uint32_t UploadedIndices() const { return uploadedIndices_; }
  obgl::CDX9VertexDeclaration* Declaration() const { return declaration_; }
  obgl::CDX9VertexStream* VertexStream() const { return vertexStream_; }
  obgl::CDX9IndexStream* IndexStream() const { return indexStream_; }
  obgl::CDX9TexContext* Texture() const { return texture_; }

 private:
  // Whether the item fits; a refusal sets the overflow flag.
  bool Admit(std::uint32_t vertices, std::uint32_t indices);
  // Opens a run of the kind unless the last run is one; false (overflow) without room for
  // `entries` run entries.
  bool OpenRun(MapGeometryRunKind kind, std::uint32_t entries);
  bool LastRunIs(MapGeometryRunKind kind) const {
    return runCount_ > 0 && runs_[runCount_ - 1].kind == kind;
  }
  void Push(const MapGeometryVertex& v, bool mapUnits);

  obgl::CDX9GraphicsDevice* device_;
  const CTerrainHeightField* terrain_ = nullptr;
  obgl::CDX9VertexStream* vertexStream_ = nullptr;
  obgl::CDX9IndexStream* indexStream_ = nullptr;
  obgl::CDX9VertexDeclaration* declaration_ = nullptr;
  obgl::CDX9TexContext* texture_ = nullptr;
  std::uint32_t plannedVertices_ = 0;
  std::uint32_t plannedIndices_ = 0;
  std::uint32_t uploadedVertices_ = 0;
  std::uint32_t vertexCapacity_ = 0;
  std::uint32_t uploadedIndices_ = 0;
  std::uint32_t indexCapacity_ = 0;
  bool alphaBlending_ = false;
  bool additive_ = false;
  bool overflow_ = false;
  // Sized once at Setup; the counts say how much of them the frame uses.
  std::vector<MapGeometryVertex> vertices_;
  std::uint32_t vertexCount_ = 0;
  std::vector<MapGeometryRun> runs_;
  std::uint32_t runCount_ = 0;
};
