// CProvinceBorderLayer: the province view's coloured ribbons along the inside of each of the
// 76 provinces' outlines, coloured by how the province's owner stands to the player. The
// border file (resource 2423) is copied and its point values rewritten as float heights that
// never dip under the terrain; one closed outline a province is taken from it, and all
// outlines become one triangle strip in a fixed buffer of 8,000 vertices and 8,000 indices,
// rebuilt when the zoom level's ribbon width changes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "game/map/geometry/device_event_registry.h"
#include "game/map/layers/stage_layer_records.h"
#include "game/map/region_border.h"

namespace obgl {
class CDX9IndexStream;
class CDX9VertexDeclaration;
class CDX9VertexStream;
}  // namespace obgl
class CSeiryoku;
class CTerrainHeightField;

inline constexpr std::uint32_t kProvinceBorderFile = 2423;
inline constexpr std::uint32_t kBorderVertexCapacity = 8000;
inline constexpr std::uint32_t kBorderIndexCapacity = 8000;
// The geometry scratch's index area of the layer (vertices from 0).
inline constexpr std::uint32_t kBorderIndexOffset = 1u << 20;
// The width level of a mesh built for no zoom level.
inline constexpr std::uint32_t kNoBorderWidthLevel = 6;
// Two province border lines whose ends lie this close (squared map units) share a height.
inline constexpr std::int64_t kBorderJoinSquared = 65535;

// Ribbon width by zoom level 0..5 (the mesh is built three times as wide).
inline constexpr std::array<float, 6> kBorderWidths = {0.6f, 0.7f, 0.8f, 1.0f, 1.5f, 2.5f};
// The owner colours: the player's, a clan not hostile to the player, every other case.
inline constexpr std::uint32_t kBorderPlayerColour = 0xffdf7738;
inline constexpr std::uint32_t kBorderFriendlyColour = 0xff50bc6a;
inline constexpr std::uint32_t kBorderHostileColour = 0xff3644d5;

struct BorderVertex {
  float x, y, z;
  std::uint16_t u, v;  // half floats
  std::uint32_t colour;
};
static_assert(sizeof(BorderVertex) == 20);

// One province's closed outline: map points and their heights; empty for none.
struct ProvinceOutline {
  std::vector<BorderPoint> points;
  std::vector<float> heights;
};

// The ribbon colour of a province owned by `owner` seen by `player`.
std::uint32_t ProvinceBorderColour(const CSeiryoku* owner, const CSeiryoku* player);
// The owner colour of province `province` of the world.
std::uint32_t ProvinceBorderColourOf(std::int32_t province);
// How high above the terrain the ribbons float at a camera distance; 0.25 without a camera.
float BorderHeightOffset(bool hasCameraController, float distance);

// Rewrites the value of every point of a border file (checked by CBorderData::Load) as the
// float height of the surface under it, each segment raised so that it clears the ground at
// eleven samples, and close line ends levelled to the higher of the two.
void PrepareBorderHeights(std::span<std::uint8_t> file, const CTerrainHeightField& terrain);
// The height stored in a point's value.
float BorderPointHeight(const CBorderPolyline& line, std::int32_t index);

class CProvinceBorderLayer final : public CDeviceResourceListener {
 public:
  // Resolves a province's colour; the world's owners by default.
  using ColourSource = std::uint32_t (*)(std::int32_t province);

  CProvinceBorderLayer() = default;
  ~CProvinceBorderLayer() override;
  CProvinceBorderLayer(const CProvinceBorderLayer&) = delete;
  CProvinceBorderLayer& operator=(const CProvinceBorderLayer&) = delete;

  // Loads the border file from the archives and builds from it; without the file the layer
  // stays empty.
  void Build(const StageLayerResources& resources, const CTerrainHeightField& terrain);
  // The same over file bytes (copied); a damaged file leaves the layer empty.
  void BuildFromFile(std::span<const std::uint8_t> file, const StageLayerResources& resources,
                     const CTerrainHeightField& terrain);
  // One outline a province, once: the ring with the most points around it alone.
  void BuildOutlines();
  void SetEnabled(bool enabled);
  // Rebuilds the mesh when the zoom level's width differs from the built one's.
  void Update(const StageFrameState& frame);
  // The whole mesh with ribbons `width` wide; a province that would pass 8,000 vertices or
  // indices is left out.
  void RebuildMesh(float width);
  void Draw(StageFrameState& frame);
  void Release();

  void SetColourSource(ColourSource source) { colours_ = source; }
  bool IsEnabled() const { return enabled_; }
  std::uint32_t WidthLevel() const { return widthLevel_; }
  std::uint32_t VertexCount() const { return vertexCount_; }
  std::uint32_t IndexCount() const { return indexCount_; }
  bool OutlinesBuilt() const { return outlinesBuilt_; }
  const ProvinceOutline& Outline(std::int32_t province) const;
  const CBorderData& Data() const { return data_; }
  obgl::CDX9VertexStream* VertexStream() const { return vertices_; }
  obgl::CDX9IndexStream* IndexStream() const { return indices_; }

  gfx9::HRESULT CreateDeviceObjects() override { return 0; }
  // Re-creates the streams and rebuilds at once for the zoom level last seen.
  gfx9::HRESULT RestoreDeviceObjects() override;
  gfx9::HRESULT InvalidateDeviceObjects() override;
  gfx9::HRESULT DeleteDeviceObjects() override { return 0; }

 private:
  void CreateStreams();
  void ReleaseStreams();

  StageLayerResources resources_;
  ColourSource colours_ = ProvinceBorderColourOf;
  obgl::CDX9VertexDeclaration* declaration_ = nullptr;
  obgl::CDX9VertexStream* vertices_ = nullptr;
  obgl::CDX9IndexStream* indices_ = nullptr;
  std::vector<std::uint8_t> file_;
  CBorderData data_;
  std::uint32_t vertexCount_ = 0;
  std::uint32_t indexCount_ = 0;
  bool enabled_ = false;
  std::uint32_t widthLevel_ = kNoBorderWidthLevel;
  std::array<ProvinceOutline, kBorderProvinceCount> outlines_;
  bool outlinesBuilt_ = false;
  // The last frame's camera controller, for the rebuild after a restore.
  bool lastHasController_ = false;
  std::int32_t lastZoomLevel_ = 0;
};
