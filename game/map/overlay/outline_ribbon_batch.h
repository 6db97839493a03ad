// COutlineRibbonBatch: closed outlines around areas of the strategy map drawn as flat bands
// of constant width at a fixed height, always over the terrain (the route preview's rings,
// the far view's territory outlines). Each owner embeds and registers its own; a band's
// outer edge takes the outline's colour row, its inner edge white, and consecutive legs meet
// in mitred corners.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "game/core/map_point.h"
#include "game/map/geometry/device_event_registry.h"

namespace obgl {
class CDX9GraphicsDevice;
class CDX9IndexStream;
class CDX9VertexDeclaration;
class CDX9VertexStream;
class CShader;
}  // namespace obgl
struct StageFrameState;

inline constexpr std::uint32_t kOutlineRibbonQuadCapacity = 3072;
// Half the band's width and its height above the world's zero, in world units.
inline constexpr float kOutlineRibbonHalfWidth = 7.0f;
inline constexpr float kOutlineRibbonHeight = 10.0f;
inline constexpr std::uint32_t kOutlineRibbonColourRows = 7;

// Position and colour word 0xAARRGGBB.
struct OutlineRibbonVertex {
  float position[3] = {};
  std::uint32_t colour = 0;
};
static_assert(sizeof(OutlineRibbonVertex) == 16);

// The colour of a row, linear (0xFFRRGGBB); a row past the table takes row 0.
std::uint32_t OutlineRibbonRowColour(std::uint32_t row);

class COutlineRibbonBatch final : public CDeviceResourceListener {
 public:
  explicit COutlineRibbonBatch(obgl::CDX9GraphicsDevice* device);
  ~COutlineRibbonBatch() override;
  COutlineRibbonBatch(const COutlineRibbonBatch&) = delete;
  COutlineRibbonBatch& operator=(const COutlineRibbonBatch&) = delete;

  // Nesting: the first level empties the batch and locks the vertex stream; the last End
  // unlocks it.
  void Begin();
  void End();
  // One closed ribbon through the points (map units), a quad a point. 0 when the batch holds
  // more than 3,071 quads, fills up during the outline (what was written stays) or is not
  // open on a locked stream; else 1.
  std::int32_t AddOutline(std::span<const MapPoint> points, std::uint32_t colourRow);
  // Every quad in one indexed triangle list, then the batch is empty. E_FAIL for a count
  // past the capacity; 0 without drawing for none, a missing stream or shader.
  gfx9::HRESULT Draw(StageFrameState& frame, obgl::CShader* shader);

  // Init3DEnv / Delete3DEnv: the declaration. Restore3DEnv / Invalidate3DEnv: the vertex
  // stream and the index stream made from the kept index data.
  gfx9::HRESULT CreateDeviceObjects() override;
  gfx9::HRESULT RestoreDeviceObjects() override;
  gfx9::HRESULT InvalidateDeviceObjects() override;
  gfx9::HRESULT DeleteDeviceObjects() override;

  std::uint32_t QuadCount() const { return quadCount_; }
  void SetQuadCountForTest(std::uint32_t count) { quadCount_ = count; }
  obgl::CDX9VertexDeclaration* Declaration() const { return declaration_; }
  obgl::CDX9VertexStream* VertexStream() const { return vertices_; }
  obgl::CDX9IndexStream* IndexStream() const { return indices_; }

 private:
  obgl::CDX9GraphicsDevice* device_;
  std::uint32_t quadCount_ = 0;
  obgl::CDX9VertexStream* vertices_ = nullptr;
  obgl::CDX9IndexStream* indices_ = nullptr;
  OutlineRibbonVertex* write_ = nullptr;
  obgl::CDX9VertexDeclaration* declaration_ = nullptr;
  std::int32_t nesting_ = 0;
};
