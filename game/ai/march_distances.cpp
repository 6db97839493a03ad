// The march yardsticks of the AI's distance tests and entity map points.
#include "game/ai/march_distances.h"

#include "game/army/butai.h"
#include "game/army/travel_cost.h"
#include "game/world/bases/kyoten.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_graph.h"

#include <algorithm>

namespace {

// Keeps one shared set of march lengths, each stored with its square, and turns entity references
// into map points. The lengths hold their defaults until they are set, either directly or from the
// daily march and the longest connection of the map graph, and a reset brings the defaults back.
// The point lookup does not use them.
MarchDistances g_marchDistances;

// Scans the neighbour slots of both nodes and links, skipping empty slots and the no-distance
// marker, which must not pass for a length. A graph without any measured connection gives 0.
std::int32_t MarchLongestConnection(const CMapGraph& graph) {
  std::int32_t longest = 0;
  const auto scan = [&longest](const CMapGraphElement& element) {
    for (std::int32_t i = 0; i < element.GetNeighbourSlots(); ++i) {
      if (element.GetNeighbour(i) == nullptr) continue;
      const std::uint16_t d = element.GetDistance(i);
      if (d != CMapGraphElement::kNoDistance) longest = std::max<std::int32_t>(longest, d);
    }
  };
  for (std::uint32_t v = 0; v < graph.VertexCount(); ++v) scan(*graph.NodeVertices().Get(v));
  for (std::uint32_t l = 0; l < graph.LinkCount(); ++l) scan(*graph.LinkVertices().Get(l));
  return longest;
}

}  // namespace

const MarchDistances& GetMarchDistances() { return g_marchDistances; }

void SetMarchDistances(std::int32_t dayMarch, std::int32_t longestLinkSpan) {
  g_marchDistances.dayMarch = dayMarch;
  // Widened before multiplying: 50000 squared is 2500000000, which no longer fits in 32 bits.
  g_marchDistances.dayMarchSquared = std::int64_t{dayMarch} * dayMarch;
  g_marchDistances.longestLinkSpan = longestLinkSpan;
  g_marchDistances.longestLinkSpanSquared = std::int64_t{longestLinkSpan} * longestLinkSpan;
}

void InitMarchDistances() {
  const CMapGraph& graph = CMapGraph::GetInstance();
  // An unbuilt graph leaves the link span at 0, so this has to run again once the graph is built.
  SetMarchDistances(GetDailyMarchLength(), graph.IsBuilt() ? MarchLongestConnection(graph) : 0);
}

void ResetMarchDistances() { g_marchDistances = MarchDistances{}; }

// On false the point is left untouched, so callers must test the result before reading it.
bool GetEntityMapPoint(const CEntityRef& reference, MapPoint& point) {
  switch (reference.GetKind()) {
    case EntityKind::Kyoten: {
      const CMapObject* base = reference.GetMapObject();
      if (base == nullptr) return false;
      point = base->GetPosition();
      return true;
    }
    case EntityKind::Butai: {
      const CButai* unit = reference.GetUsableUnit();
      if (unit == nullptr) return false;
      point = unit->GetPosition();
      return true;
    }
    case EntityKind::MapNetwork: {
      const CMapGraphElement* element = reference.GetNetworkElementRaw();
      if (element == nullptr) return false;
      point = element->mapPoint;
      return true;
    }
    default:
      return false;
  }
}
