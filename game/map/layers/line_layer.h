// CLineLayer: the "07VG" line network of the strategy map drawn as textured ribbons that lie
// on the terrain and float on water, with small fans (junction caps) closing the gaps where
// three or more lines meet. Built once after the map data is loaded and again after a device
// reset; drawn every frame after the roads in two passes over the same geometry.
#pragma once

#include <array>
#include <cstdint>

#include "engine/gfx/vertex_elements.h"
#include "game/map/geometry/device_event_registry.h"
#include "game/map/layers/layer_mesh_chunk.h"
#include "game/map/layers/map_layer_data.h"
#include "game/map/layers/stage_layer_records.h"

namespace obgl {
class CDX9VertexDeclaration;
}
class CTerrainHeightField;

// Position (x, height, y); texture coordinate 0 (across, along) and 1 (the line texture's
// column, position along it), normal and tangent in halves (FloatToHalf); colour 0xAARRGGBB
// read as four normalised bytes in memory order.
struct LineVertex {
  float position[3] = {};
  std::uint16_t uv0[2] = {};
  std::uint16_t uv1[2] = {};
  std::uint16_t normal[4] = {};
  std::uint16_t tangent[4] = {};
  std::uint32_t colour = 0;
};
static_assert(sizeof(LineVertex) == 40);

inline constexpr std::array<obgl::S_VERTEX_ELEMENT, 6> kLineVertexElements = {{
    {0, 0, 2, 0, 0, 0},    // position, three floats
    {0, 12, 10, 0, 5, 0},  // texture coordinate 0, two halves
    {0, 16, 10, 0, 5, 1},  // texture coordinate 1, two halves
    {0, 20, 11, 0, 3, 0},  // normal, four halves
    {0, 28, 11, 0, 6, 0},  // tangent, four halves
    {0, 36, 13, 0, 10, 0}  // colour, four normalised bytes
}};

// Vertex colours by 1 for a dark cell + 2 for a faded end.
inline constexpr std::array<std::uint32_t, 4> kLineColours = {0xFFFFFFFF, 0xFF404040, 0x00FFFFFF,
                                                              0x00404040};

// The geometry scratch's areas: vertices from 0, indices from these offsets.
inline constexpr std::uint32_t kLineStripIndexOffset = 2048000;
inline constexpr std::uint32_t kLineCapIndexOffset = 512000;
// A chunk closes after the polyline or junction that takes it past this many vertices.
inline constexpr std::uint32_t kLineChunkSoftVertices = 30000;

class CLineLayer final : public CMapLayerData, public CDeviceResourceListener {
 public:
  CLineLayer() = default;
  ~CLineLayer() override;
  CLineLayer(const CLineLayer&) = delete;
  CLineLayer& operator=(const CLineLayer&) = delete;

  bool IsType(const LayerTag& tag) const override;
  std::uint32_t WriteTag(LayerTag* out) const override;

  // Sizes the network, keeps the terrain and the stage's resources (both must outlive the
  // layer's use), gets the vertex declaration and makes the layer ready; returns 1.
  int Init(std::uint32_t polylineCapacity, std::uint32_t junctionCapacity,
           const CTerrainHeightField* terrain, const StageLayerResources* resources);
  // Rebuild the chunk lists whole from the network.
  void BuildStrips();
  void BuildJunctionCaps();
  // Pass A (line shader A, the stage's lights) then pass B (line shader B, its light
  // parameters); nothing before Init.
  void Draw(StageFrameState& frame);
  // Drops the network, the pool reference, the chunks and the declaration (Init gets it
  // again).
  void Release();

  bool IsReady() const { return ready_; }
  const LayerMeshChunkList& StripChunks() const { return strips_; }
  const LayerMeshChunkList& CapChunks() const { return caps_; }

  // Device events: the chunks are static streams that outlive a reset; a restored device
  // rebuilds both lists.
  gfx9::HRESULT CreateDeviceObjects() override { return 0; }
  gfx9::HRESULT RestoreDeviceObjects() override;
  gfx9::HRESULT InvalidateDeviceObjects() override { return 0; }
  gfx9::HRESULT DeleteDeviceObjects() override { return 0; }

 private:
  struct PassSetup;
  void DrawPass(StageFrameState& frame, const PassSetup& pass);
  float SurfaceHeightAt(float x, float y) const;
  bool IsDark(float x, float y) const;

  const CTerrainHeightField* terrain_ = nullptr;
  const StageLayerResources* resources_ = nullptr;
  obgl::CDX9VertexDeclaration* declaration_ = nullptr;  // one reference
  LayerMeshChunkList strips_;
  LayerMeshChunkList caps_;
  bool ready_ = false;
};
