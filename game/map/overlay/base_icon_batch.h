// CBaseIconBatch: the flat icons that mark the bases on the strategy map in its base display
// mode, lying on the ground, one textured quad of the 2 x 2 icon atlas a base, sized by the
// garrison and the camera distance. Up to 1,024 icons a frame in up to ten groups, each
// group drawn in two passes.
#pragma once

#include <array>
#include <cstdint>

#include "game/map/geometry/device_event_registry.h"

namespace obgl {
class CDX9GraphicsDevice;
class CDX9IndexStream;
class CDX9TexContext;
class CDX9VertexDeclaration;
class CDX9VertexStream;
class CShader;
}  // namespace obgl
class CMapCameraController;
class CMapObject;
class CStageRender;
struct MapScreenView;
struct StageFrameState;

inline constexpr std::uint32_t kBaseIconCapacity = 1024;
inline constexpr std::uint32_t kBaseIconGroups = 10;
inline constexpr std::uint32_t kBaseIconTextureFile = 323;

// Position, colour word 0xAARRGGBB, texture coordinates.
struct BaseIconVertex {
  float position[3] = {};
  std::uint32_t colour = 0;
  float u = 0.0f;
  float v = 0.0f;
};
static_assert(sizeof(BaseIconVertex) == 24);

// The top-left texture coordinate of an atlas cell 0..3 (cells are 0.5 x 0.5); a cell past
// the atlas takes cell 0.
struct BaseIconCell {
  float u;
  float v;
};
BaseIconCell BaseIconAtlasCell(std::uint32_t cell);

// What the icons read of the game view: its camera (distance, zoom levels), the screen view
// the anchor is projected through and the stage the ground is picked on (null: no pick).
struct BaseIconView {
  const CMapCameraController* camera = nullptr;
  const MapScreenView* screen = nullptr;
  const CStageRender* stage = nullptr;
};

// The zoom band factor of distance d between the level 3, 4 and 5 distances: rising from l3
// to l4, falling from l4 to l5, 1 elsewhere (also exactly at l3, l4 and l5).
float BaseIconZoomFactor(float d, float l3, float l4, float l5);

class CBaseIconBatch final : public CDeviceResourceListener {
 public:
  explicit CBaseIconBatch(obgl::CDX9GraphicsDevice* device) : device_(device) {}
  ~CBaseIconBatch() override;
  CBaseIconBatch(const CBaseIconBatch&) = delete;
  CBaseIconBatch& operator=(const CBaseIconBatch&) = delete;

  void SetView(const BaseIconView& view) { view_ = view; }

  // Nesting: the first level empties the batch and its groups and locks the vertex stream;
  // every level takes the camera's distance (whole units) and zoom distances 3, 4 and 5.
  void Begin();
  void End();
  // While open, the current count becomes the group's start.
  void MarkGroup(std::uint32_t group);
  // One icon at the base; 0 when 1,024 are present, the batch is not open on a locked
  // stream or the base has no world position, else 1.
  std::int32_t AddIcon(const CMapObject& base, float sizeFactor, std::uint32_t cell, bool enlarged);
  void Clear() { quadCount_ = 0; }
  // Each non-empty group drawn twice, then the batch is empty. E_FAIL for a count past the
  // capacity; 0 without drawing for none, a missing stream or shader.
  gfx9::HRESULT Draw(StageFrameState& frame, obgl::CShader* shader);

  // Init3DEnv / Delete3DEnv: texture 323 and the declaration. Restore3DEnv /
  // Invalidate3DEnv: the streams.
  gfx9::HRESULT CreateDeviceObjects() override;
  gfx9::HRESULT RestoreDeviceObjects() override;
  gfx9::HRESULT InvalidateDeviceObjects() override;
  gfx9::HRESULT DeleteDeviceObjects() override;

  std::uint32_t QuadCount() const { return quadCount_; }
  std::uint32_t GroupStart(std::uint32_t group) const { return groupStarts_[group]; }
  float CameraDistance() const { return distance_; }
  void SetQuadCountForTest(std::uint32_t count) { quadCount_ = count; }
  obgl::CDX9VertexDeclaration* Declaration() const { return declaration_; }
  obgl::CDX9VertexStream* VertexStream() const { return vertices_; }
  obgl::CDX9IndexStream* IndexStream() const { return indices_; }
  obgl::CDX9TexContext* Texture() const { return texture_; }

 private:
  obgl::CDX9GraphicsDevice* device_;
  BaseIconView view_;
  std::uint32_t quadCount_ = 0;
  obgl::CDX9VertexStream* vertices_ = nullptr;
  obgl::CDX9IndexStream* indices_ = nullptr;
  BaseIconVertex* write_ = nullptr;
  obgl::CDX9TexContext* texture_ = nullptr;
  obgl::CDX9VertexDeclaration* declaration_ = nullptr;
  std::int32_t nesting_ = 0;
  std::array<std::uint32_t, kBaseIconGroups> groupStarts_{};
  float distance_ = 0.0f;
  float level3_ = 0.0f;
  float level4_ = 0.0f;
  float level5_ = 0.0f;
};
