// The march yardsticks of the AI's distance tests and entity map points.
#include "game/ai/analysis/march_distances.h"

#include "game/army/butai.h"
#include "game/army/travel_cost.h"
#include "game/world/bases/kyoten.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_graph.h"

namespace {

MarchDistances g_marchDistances;

}  // namespace

const MarchDistances& GetMarchDistances() { return g_marchDistances; }

// Each square is formed in 64 bits by widening one factor first, so a length of 50000 gives
// 2500000000 instead of overflowing 32 bits. Lengths and squares are set together here because the
// distance tests compare squares and never take a root.
void SetMarchDistances(std::int32_t dayMarch, std::int32_t longestLinkSpan) {
  g_marchDistances.dayMarch = dayMarch;
  g_marchDistances.dayMarchSquared = std::int64_t{dayMarch} * dayMarch;
  g_marchDistances.longestLinkSpan = longestLinkSpan;
  g_marchDistances.longestLinkSpanSquared = std::int64_t{longestLinkSpan} * longestLinkSpan;
}

void InitMarchDistances() {
  const CMapGraph& graph = CMapGraph::GetInstance();
  // The graph has to be built before this runs. Otherwise the span stays 0, its squared limit is 0
  // for every span count, and IsBeyondLinkSpans then finds each position beyond reach unless it
  // lies exactly on the element's point.
  SetMarchDistances(GetDailyMarchLength(), graph.IsBuilt() ? graph.GetMaxPathLength() : 0);
}

void ResetMarchDistances() { g_marchDistances = MarchDistances{}; }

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
