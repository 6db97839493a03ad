// A small road network for the road query and mesh builder tests: a layer with room for a
// few polylines and junctions over a dry, flat 64 x 64-cell terrain (cells of 2.5, blocks of
// 16 cells) that tests may reshape before Build.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "fixtures/map/terrain_builder.h"
#include "game/map/geometry/geometry_2d.h"
#include "game/map/layers/map_layer_data.h"
#include "game/map/layers/road_span_geometry.h"
#include "game/map/terrain/terrain_height_field.h"

namespace road_test {

class RoadTestNetwork {
 public:
  explicit RoadTestNetwork(std::uint32_t cells = 64, LayerCapacities capacities = {64, 32})
      : builder_(cells, cells, 16) {
    roads_.Init(capacities);
  }
  ~RoadTestNetwork() {
    roads_.Release();
    field_.Release();
  }

  fixtures::TerrainBuilder& Terrain() { return builder_; }
  // Takes the terrain as it is built; call once, before the queries.
  void Build() {
    desc_ = builder_.Desc();
    ASSERT_EQ(field_.Init(desc_), 1);
  }

  std::uint32_t Line(std::initializer_list<Vec2> points, float width = 1.0f,
                     std::uint16_t kind = 0) {
    const std::vector<Vec2> list(points);
    return roads_.AddPolylineFromVector(list, width, kind);
  }
  std::uint32_t Line(const std::vector<MapLayerPoint>& points, std::uint16_t kind = 0) {
    MapPolyline source{const_cast<MapLayerPoint*>(points.data()),
                       static_cast<std::uint16_t>(points.size()), kind};
    return roads_.AddPolylineCopy(source);
  }
  std::uint32_t Junction(float x, float y, std::vector<EndRef> refs) {
    return roads_.AddJunction(MapJunction{x, y, static_cast<std::uint32_t>(refs.size()),
                                          refs.empty() ? nullptr : refs.data()});
  }
  static EndRef Head(std::uint32_t polyline) { return EndRef(polyline); }
  static EndRef Tail(std::uint32_t polyline) { return EndRef(polyline | kEndRefLastBit); }

  CMapLayerData& Roads() { return roads_; }
  CTerrainHeightField& Field() { return field_; }
  RoadNetwork Net() const { return RoadNetwork{roads_, field_}; }

 private:
  fixtures::TerrainBuilder builder_;
  TerrainDesc desc_;
  CTerrainHeightField field_;
  CMapLayerData roads_;
};

}  // namespace road_test
