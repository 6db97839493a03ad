// CRoadLayer: the strategy map's road network ("07RG") with the items that tie each world
// road to a point range of one polyline, the dynamic polylines other map code adds (routes),
// stretches left out of the drawing, widths that follow each road's level and the two
// display modes (0: textured strips with junction caps, 1: one coloured ribbon per world
// road). Meshes are built per map region (4 x 2), lazily, only for regions in view whose
// blocks changed; the builders are RoadMeshBuilder's.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "game/map/geometry/device_event_registry.h"
#include "game/map/layers/layer_mesh_chunk.h"
#include "game/map/layers/map_layer_data.h"
#include "game/map/layers/road_data.h"
#include "game/map/layers/road_mesh_builders.h"
#include "game/map/layers/stage_layer_records.h"

namespace obgl {
class CDX9VertexDeclaration;
}
class CTerrainHeightField;

// The world's roads: every road file holds exactly one item for each.
inline constexpr std::uint32_t kRoadItemCount = 2250;
inline constexpr std::uint32_t kRoadRegionColumns = 4;
inline constexpr std::uint32_t kRoadRegionRows = 2;
// Point widths by display mode and road level.
inline constexpr std::array<std::array<float, 5>, 2> kRoadWidths = {
    {{0.7f, 1.0f, 1.7f, 2.5f, 3.0f}, {0.5f, 0.5f, 1.2f, 2.0f, 2.0f}}};

// What the layer reads of a world road's record: its flags (0x10 closed for good: never
// assigned) and its level 0..4. None for a road without a valid record.
struct RoadLayerRoad {
  std::uint8_t flags = 0;
  std::int32_t level = 0;
};
using RoadLayerRoadSource = std::function<std::optional<RoadLayerRoad>(std::uint32_t road)>;
// The world's road n (CWorld::GetKaidou): its flags and grade.
std::optional<RoadLayerRoad> RoadLayerRoadOfWorld(std::uint32_t road);

// One region of the map: its mesh in the current display mode, the static polylines and
// the world roads assigned to it, and whether it had a block in view at the last update.
struct RoadRegion {
  LayerMeshChunkList chunks;
  std::vector<std::uint16_t> polylines;
  std::vector<std::uint16_t> roads;
  bool inView = false;
};

class CRoadLayer final : public CMapLayerData, public CDeviceResourceListener {
 public:
  CRoadLayer();
  ~CRoadLayer() override;
  CRoadLayer(const CRoadLayer&) = delete;
  CRoadLayer& operator=(const CRoadLayer&) = delete;

  // Erases the polyline's suppressed ranges.
  void OnPolylineRemoved(std::uint32_t index) override;
  // The item table: a count and that many items. A table of fewer than 2,250 items, or one
  // cut short, is refused (0): the items stay empty and the network loaded stays. Then the
  // dynamic start is the first free polyline slot (the slot count when none is free).
  int LoadExtra(obgl::IInputStream& stream) override;
  bool IsType(const LayerTag& tag) const override;
  std::uint32_t WriteTag(LayerTag* out) const override;

  // Sizes the network, keeps the terrain and the stage's resources (both must outlive the
  // layer's use), takes the block grid from the terrain, clears both dirty bitsets; 1.
  int Init(std::uint32_t polylineCapacity, std::uint32_t junctionCapacity,
           const CTerrainHeightField* terrain, const StageLayerResources* resources);
  // Where the world's road records come from; the world's by default.
  void SetRoadSources(RoadLayerRoadSource roads, RibbonRoadSource ribbons);
  // Frees both bitsets, then the network, the meshes and the declaration (Init gets it
  // again).
  void Release();

  // Drops every mesh, makes the 8 regions anew and assigns the static polylines and the
  // world roads (valid, not closed for good) to the region that holds most of their points.
  void AssignRegions();
  // Stores the level's width (this display mode's) on every point of the road's item; with
  // mark set, a point whose width changes marks its block. Roads or polylines past their
  // tables and levels past 4 are ignored.
  void SetRoadWidth(std::uint32_t road, std::int32_t level, bool mark);
  // The renderer's road mode: stored, and every static block marked.
  void SetDisplayMode(std::uint32_t mode);
  std::uint32_t DisplayMode() const { return displayMode_; }

  // Suppressed ranges: points strictly between a range's first and end are not drawn in
  // display mode 0. The range forms take a valid polyline and an end at most its last point;
  // the polyline and road forms ignore an index past their table.
  void SuppressRange(std::uint32_t polyline, std::uint32_t first, std::uint32_t end);
  void UnsuppressRange(std::uint32_t polyline, std::uint32_t first, std::uint32_t end);
  void SuppressPolyline(std::uint32_t polyline);
  void UnsuppressPolyline(std::uint32_t polyline);
  void SuppressRoad(std::uint32_t road);
  void UnsuppressRoad(std::uint32_t road);
  // False when one range of the polyline spans first..last.
  bool IsRangeShown(std::uint32_t polyline, std::uint32_t first, std::uint32_t last) const;
  bool IsRoadShown(std::uint32_t road) const;
  bool HasNoSuppressedRanges(std::uint32_t polyline) const;
  const SuppressedRangeMap& SuppressedRanges() const { return suppressed_; }

  void MarkAllStaticDirty();
  void MarkAllDynamicDirty();
  // Marks the dynamic bits of the blocks the map rectangle touches (inside the grid).
  void MarkRectDynamicDirty(float x0, float y0, float x1, float y1);
  bool IsStaticDirty(std::uint32_t bx, std::uint32_t bz) const;
  bool IsDynamicDirty(std::uint32_t bx, std::uint32_t bz) const;

  // Frees the points of every slot from the dynamic start on and empties them.
  void ReleaseDynamicPolylines();

  // Rebuilds the regions in view whose blocks changed (then the caps), and the dynamic mesh
  // when an in-view block's dynamic bit is set; nothing on a battle stage or with the camera
  // far from its target.
  void UpdateVisibleRegions(const StageFrameState& frame);
  void RebuildRegion(std::uint32_t column, std::uint32_t row);
  void RebuildAllRegions();
  // All regions, the dynamic mesh and the caps; both bitsets cleared.
  void RebuildAll();
  void BuildDynamicMesh();
  void BuildJunctionCaps();
  void ReleaseMeshes();

  // Updates the regions, then draws the in-view regions (display mode 0), the dynamic
  // meshes and the caps, or in display mode 1 the dynamic meshes and the ribbon overlay.
  // Nothing with the camera far from its target.
  void Draw(StageFrameState& frame);

  // The region holding most of the points [first, end) (the lower index on a tie, 0 for
  // none); points outside the map count for the border regions.
  std::uint32_t RegionOfPoints(std::uint32_t polyline, std::uint32_t first,
                               std::uint32_t end) const;

  const std::vector<RoadRegion>& Regions() const { return regions_; }
  const LayerMeshChunkList& DynamicChunks() const { return dynamic_; }
  const LayerMeshChunkList& CapChunks() const { return caps_; }
  std::span<const RoadItem> Items() const { return items_; }
  std::uint32_t DynamicStart() const { return dynamicStart_; }

  // Device events: the meshes are static streams that outlive a reset; a restored device
  // marks every block so that the meshes in view are rebuilt.
  gfx9::HRESULT CreateDeviceObjects() override { return 0; }
  gfx9::HRESULT RestoreDeviceObjects() override;
  gfx9::HRESULT InvalidateDeviceObjects() override { return 0; }
  gfx9::HRESULT DeleteDeviceObjects() override { return 0; }

 private:
  enum class EditKind { kSuppress, kUnsuppress };
  void EditRange(std::uint32_t polyline, std::uint32_t first, std::uint32_t end, EditKind kind);
  RoadMeshBuilder Builder() const;
  // The bit of the block holding a map point; -1 outside the grid.
  std::int64_t BlockBitOf(float x, float y) const;
  static void SetBit(std::vector<std::uint8_t>& bits, std::uint32_t bit);
  static bool TestBit(const std::vector<std::uint8_t>& bits, std::uint32_t bit);
  bool IsBlockInView(const StageFrameState& frame, std::uint32_t bit) const;
  void DrawChunks(obgl::CDX9GraphicsDevice& device, const LayerMeshChunkList& chunks,
                  bool strips) const;
  void DrawMeshes(obgl::CShader& shader, bool withRegions);
  void DrawMode1Overlay(obgl::CShader& shader);

  const CTerrainHeightField* terrain_ = nullptr;
  const StageLayerResources* resources_ = nullptr;
  obgl::CDX9VertexDeclaration* declaration_ = nullptr;  // one reference
  MapSurfaceHeights heights_;
  RoadLayerRoadSource roads_;
  RibbonRoadSource ribbons_;
  float regionWidth_ = 0.0f;
  float regionDepth_ = 0.0f;
  std::vector<RoadRegion> regions_;
  LayerMeshChunkList dynamic_;
  LayerMeshChunkList caps_;
  float lengthScale_ = 0.15f;
  std::uint32_t dynamicStart_ = 0;
  std::uint32_t displayMode_ = 0;
  SuppressedRangeMap suppressed_;
  std::vector<RoadItem> items_;
  std::vector<std::uint8_t> staticDirty_;
  std::vector<std::uint8_t> dynamicDirty_;
  std::uint32_t blocksPerRow_ = 0;
  std::uint32_t blockRows_ = 0;
  float blockWidth_ = 0.0f;
  float blockDepth_ = 0.0f;
};
