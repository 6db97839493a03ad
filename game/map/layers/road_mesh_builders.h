// The road layer's mesh builders: display mode 0's textured strips along the road polylines
// (the regions' static roads and the dynamic polylines) with caps closing the junctions,
// and display mode 1's coloured ribbon per world road, reaching into its end nodes. They
// write RoadVertex vertices and 16-bit indices into the stage's geometry scratch and upload
// them as LayerMeshChunk pieces. Every chunk stays inside its scratch area and below 65,535
// vertices: a polyline or road that would pass either bound goes on in a new chunk, its last
// point drawn again so that the strip has no gap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "game/map/geometry/geometry_2d.h"
#include "game/map/layers/layer_mesh_chunk.h"
#include "game/map/layers/map_layer_data.h"
#include "game/map/layers/road_data.h"

namespace obgl {
class CDX9GraphicsDevice;
}
class CTerrainHeightField;

// The ground and the water surface height at world (x, z); the renderer answers them from its
// terrain. A point is wet when the water lies above the ground.
struct MapSurfaceHeights {
  std::function<float(float x, float z)> ground;
  std::function<float(float x, float z)> water;
};

// What a world road's ribbon reads of its record: its flag and kind bytes and the map-plane
// positions of its end nodes (none without a node or a network vertex).
struct RibbonRoad {
  std::uint8_t flags = 0;
  std::uint8_t kind = 0;
  std::optional<Vec2> nodeA;
  std::optional<Vec2> nodeB;
};
// Null for a road without a valid record.
using RibbonRoadSource = std::function<std::optional<RibbonRoad>(std::uint32_t road)>;
// The world's road n (CWorld::GetKaidou) with its end nodes' network vertices.
std::optional<RibbonRoad> RibbonRoadOfWorld(std::uint32_t road);

// What the builders read of the road layer.
struct RoadMeshSources {
  const CMapLayerData& network;
  const CTerrainHeightField& terrain;  // the dark-cell flags
  const MapSurfaceHeights& heights;
  std::span<const RoadItem> items;  // one per world road
  const SuppressedRangeMap& suppressed;
  RibbonRoadSource roads;
  float lengthScale = 0.15f;
};

// The geometry scratch's areas: vertices from 0, indices from these offsets.
inline constexpr std::uint32_t kRoadStripIndexOffset = 2252800;
inline constexpr std::uint32_t kRoadCapIndexOffset = 921600;
inline constexpr std::uint32_t kGeometryScratchBytes = 4u << 20;
// A chunk past this many vertices closes after its polyline, road or junction.
inline constexpr std::uint32_t kRoadChunkSoftVertices = 50000;

// The colour words of display mode 0 (land, dark cell, water) and of display mode 1 (by
// kind colour index; index 4 is a ribbon's water).
inline constexpr std::uint32_t kRoadStripColours[3] = {0xFFFFFFFF, 0xFF404040, 0xFFFF4010};
inline constexpr std::uint32_t kRoadRibbonColours[6] = {0xFF00FF00, 0xFF0261FF, 0xFF1CE324,
                                                        0xFF0261FF, 0xFFFF6E2A, 0xFFFF6E2A};
// The ribbon colour index of a road kind: 3, 4 and the kinds past the table give 1, kind k
// below 3 gives k + 1.
std::uint32_t RibbonColourIndex(std::uint8_t kind);

class RoadMeshBuilder {
 public:
  // Without a device every build uploads nothing.
  RoadMeshBuilder(const RoadMeshSources& sources, std::span<std::byte> scratch,
                  obgl::CDX9GraphicsDevice* device)
      : src_(sources), scratch_(scratch), device_(device) {}

  // Appends strips of the listed polylines (two points at least) to the target; suppressed
  // stretches and every shoreline leave gaps. Dynamic polylines take the land column
  // (0.5, 0.75) of the road texture, the others and water (0, 0.5).
  void BuildPolylineStrips(LayerMeshChunkList* target, std::span<const std::uint16_t> polylines,
                           bool dynamic) const;
  // Appends one ribbon per listed world road (skipping roads flagged 0x12, items past the table
  // and items of fewer than two points), coloured by kind and by water.
  void BuildRoadRibbons(LayerMeshChunkList* target, std::span<const std::uint16_t> roads) const;
  // Releases the caps; in display mode 0 builds a fan for every junction of three ends or more
  // between its shown ends.
  void BuildJunctionCaps(LayerMeshChunkList* caps, std::uint32_t displayMode) const;
  // Releases the list and builds the strips of the polyline slots from dynamicStart on.
  void BuildDynamicMesh(LayerMeshChunkList* dynamic, std::uint32_t dynamicStart) const;

 private:
  bool IsDark(float x, float y) const;
  bool IsWet(float x, float y) const;
  float SurfaceHeight(float x, float y) const;

  RoadMeshSources src_;
  std::span<std::byte> scratch_;
  obgl::CDX9GraphicsDevice* device_;
};
