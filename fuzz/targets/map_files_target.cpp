// Fuzz target: the map-data file and the province borders. The input's first byte chooses:
// even the map-data file (resource 720), built into a map graph of its own whose elements are
// then walked (chains, nearest vertices, occupants) and searched by point; odd the province border
// file (resource 2423), indexed, its provinces grouped and the regions' outlines built.
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

#include "fixtures/world/border_file.h"
#include "fixtures/world/map_data_files.h"
#include "fixtures/world/map_graph_builder.h"
#include "fuzz/targets/fuzz_target.h"
#include "game/map/region_border.h"
#include "game/world/map/map_graph.h"

namespace hzfuzz {
namespace {

constexpr std::int32_t kMapFuzzProvinces = 76;

bool RunMapDataFuzzFile(std::span<const std::uint8_t> file) {
  CMapGraph graph;
  if (!graph.BuildFromData(file.data(), file.size())) return false;
  std::vector<CMapGraphElement*> ends;
  for (std::int32_t id = 0; id < graph.ElementCount(); ++id) {
    CMapGraphElement* element = graph.GetElementById(id);
    if (element == nullptr) continue;
    graph.GetNodeIndex(element);
    graph.NearestVertexOf(element);
    graph.CollectChainEnds(element, ends, 0);
    graph.CollectChainEnds(element, ends, 1);
    graph.GetOccupants(static_cast<std::uint32_t>(id));
  }
  graph.GetMaxPathLength();
  std::vector<CMapGraphVertex*> near;
  for (const MapPoint point : {MapPoint{0, 0}, MapPoint{4096, 2048}, MapPoint{-1, 1 << 20}}) {
    graph.FindNearestNodeVertex(point);
    graph.FindNearestWithinRadius(point, 4096);
    graph.CollectWithinRadius(near, point, 8192);
  }
  graph.Release();
  return true;
}

bool RunBorderFuzzFile(std::span<const std::uint8_t> file) {
  CBorderData borders;
  if (!borders.Load(file)) return false;
  std::vector<std::int32_t> provinces(kMapFuzzProvinces);
  std::iota(provinces.begin(), provinces.end(), 0);
  for (const std::vector<std::int32_t>& group : GroupConnectedProvinces(borders, provinces)) {
    std::vector<OutlineRing> rings;
    BuildRegionOutlines(borders, group, rings, true);
    OutlineRing largest;
    BuildLargestOutline(borders, group, largest, false);
  }
  for (std::int32_t i = 0; i < borders.GetEntryCount(); ++i) {
    const BorderEntry* entry = GetBorderEntry(borders, i);
    if (entry == nullptr) continue;
    FindBorderEntry(borders, entry->provinceA, entry->provinceB);
    for (std::int32_t p = 0; p < static_cast<std::int32_t>(entry->polylines.size()); ++p)
      GetPolyline(*entry, p);
  }
  return true;
}

FuzzBytes WithMapKind(std::uint8_t kind, const std::vector<std::uint8_t>& file) {
  FuzzBytes bytes = {kind};
  bytes.insert(bytes.end(), file.begin(), file.end());
  return bytes;
}

}  // namespace

bool RunMapFilesInput(std::span<const std::uint8_t> input) {
  if (input.empty()) return false;
  const std::span<const std::uint8_t> file = input.subspan(1);
  return (input[0] & 1) == 0 ? RunMapDataFuzzFile(file) : RunBorderFuzzFile(file);
}

// The playable world's minimal map and a small random one; borders of two neighbouring
// square provinces and the coast around them, and of a province ringed by the outside.
std::vector<FuzzBytes> MapFilesSeeds() {
  std::mt19937 random(720);
  fixtures::BorderFileBuilder two;
  two.Entry(0, 1).Line({{0, 0}, {0, 100}});
  for (const auto& line : fixtures::SquareBorderLines(-50, 50, 100, 3)) two.Entry(0, 76).Line(line);
  two.Entry(1, 76).Line({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
  fixtures::BorderFileBuilder ring;
  ring.Entry(5, 76);
  for (const auto& line : fixtures::SquareBorderLines(500, 500, 200, 4)) ring.Line(line);
  return {WithMapKind(0, fixtures::MinimalMapGraph().Build()),
          WithMapKind(0, fixtures::RandomMapGraph(random, 12, 30).Build()),
          WithMapKind(1, two.Bytes()), WithMapKind(1, ring.Bytes())};
}

}  // namespace hzfuzz
