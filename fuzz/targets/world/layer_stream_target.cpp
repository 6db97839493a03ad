// Fuzz target: the map layers' polyline network stream (the "07VG" and "07RG" files). The
// input is the stream, loaded into a layer of small capacities so that long files run past
// them; an accepted network is walked through its junction ends, measured, edited (a
// polyline removed, the slots compacted) and released.
#include <cstdint>
#include <vector>

#include "fixtures/map/layer_file_writer.h"
#include "fuzz/targets/fuzz_target.h"
#include "game/map/layers/map_layer_data.h"

namespace hzfuzz {

bool RunLayerStreamInput(std::span<const uint8_t> input) {
  static const std::uint8_t kNothing = 0;
  CMapLayerData layer;
  layer.Init({64, 32});
  const bool loaded =
      layer.LoadFromMemory(input.empty() ? &kNothing : input.data(), std::uint32_t(input.size()));
  if (loaded) {
    for (std::uint32_t j = 0; j < layer.JunctionSlotCount(); ++j) {
      const MapJunction& junction = *layer.GetJunction(j);
      for (std::uint32_t r = 0; r < junction.refCount; ++r) {
        std::uint32_t point = 0;
        if (CMapLayerData::MapPoint* end = layer.EndPoint(junction.refs[r], &point))
          end->width += 0;
        layer.FindJunctionOfRef(junction.refs[r], nullptr);
      }
    }
    for (std::uint32_t i = 0; i < layer.PolylineSlotCount(); ++i) {
      const MapPolyline& p = *layer.GetPolyline(i);
      layer.PathLength({i, 0}, {i, p.pointCount - 1u});
      float pos[4] = {}, dir[4] = {}, half = 0;
      CMapLayerData::HeadEnd(p, pos, dir, &half);
      CMapLayerData::TailEnd(p, pos, dir, &half);
    }
    layer.RemovePolyline(1);
    layer.DissolveJunction(0);
    layer.Compact();
  }
  layer.Release();
  return loaded;
}

std::vector<FuzzBytes> LayerStreamSeeds() {
  using fixtures::LayerFileWriter;
  const auto line = [](float x0, float y0, float x1, float y1) {
    return std::vector<MapLayerPoint>{{x0, y0, 1}, {x1, y1, 1}};
  };
  FuzzBytes lines = LayerFileWriter("07VG")
                        .Polyline(1, line(0, 0, 5, 0))
                        .Polyline(2, line(5, 0, 9, 4))
                        .Polyline(3, line(5, 0, 5, -6))
                        .Junction(5, 0, {EndRef(0 | kEndRefLastBit), 1, 2})
                        .Bytes();
  FuzzBytes roads = LayerFileWriter("07RG")
                        .Polyline(0, {{0, 0, 0.4f}, {1, 1, 0.4f}, {2, 0, 0.4f}})
                        .Junction(1, 1, {})
                        .RoadItem({0, 0, 2})
                        .Bytes();
  return {lines, roads, fixtures::GridRoadLayerFile(80, 3)};
}

}  // namespace hzfuzz
