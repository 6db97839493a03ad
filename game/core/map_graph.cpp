// CMapGraph: the navigation graph of the strategy map.
#include "game/core/map_graph.h"

// Builds, frees and searches the one graph that GetInstance hands out. CreateTables sizes the
// arrays, SetNodeVertex then fills the lookup from map node to vertex, and ReleaseTables undoes
// both. Vertices and links share one run of element numbers, which also keys the occupant lists:
// with 10 vertices, link 3 is element 13.
CMapGraph& CMapGraph::GetInstance() {
  static CMapGraph instance;
  return instance;
}

CMapGraph::~CMapGraph() {
  nodeToVertex_.Release();
  linkVertices_.Release();
  nodeVertices_.Release();
}

bool CMapGraph::CreateTables(std::uint32_t vertexCount, std::uint32_t linkCount,
                             obgl::IMemoryAllocator* allocator) {
  elementCount_ = static_cast<std::int32_t>(vertexCount + linkCount);
  if (nodeVertices_.Init(vertexCount, allocator) == 0) return false;
  nodeVertices_.SetSize(vertexCount);
  if (linkVertices_.Init(linkCount, allocator) == 0) return false;
  linkVertices_.SetSize(linkCount);
  if (nodeToVertex_.Init(kMapNodeCount, allocator) == 0) return false;
  nodeToVertex_.SetSize(kMapNodeCount);
  return occupants_.Init(kOccupantNodes, vertexCount + linkCount, allocator, false) != 0;
}

void CMapGraph::ReleaseTables() {
  occupants_.Release();
  nodeToVertex_.Release();
  linkVertices_.Release();
  nodeVertices_.Release();
  elementCount_ = 0;
}

void CMapGraph::SetNodeVertex(std::uint32_t m, CMapGraphVertex* v) {
  if (m < nodeToVertex_.Size()) nodeToVertex_.Element(m) = v;
}

std::int32_t CMapGraph::GetNodeIndex(const CMapGraphElement* element) const {
  if (element->IsNodeVertex()) {
    return static_cast<std::int32_t>(
        nodeVertices_.PositionOf(static_cast<const CMapGraphVertex*>(element)));
  }
  return static_cast<std::int32_t>(
      linkVertices_.PositionOf(static_cast<const CMapGraphLink*>(element)) +
      nodeVertices_.Capacity());
}

CMapGraphVertex* CMapGraph::FindNearestNodeVertex(const MapPoint& point) {
  CMapGraphVertex* nearest = nullptr;
  std::int64_t best = 0;
  for (std::uint32_t i = 0; i < nodeVertices_.Size(); ++i) {
    CMapGraphVertex* v = nodeVertices_.Get(i);
    // A vertex that stands on no map node is passed over even when it is the closest; index 1500
    // is the first one refused.
    if (v->mapNodeIndex < 0 || v->mapNodeIndex >= static_cast<std::int32_t>(kMapNodeCount))
      continue;
    const std::int64_t dx = std::int64_t{v->mapPoint.x} - point.x;
    const std::int64_t dy = std::int64_t{v->mapPoint.y} - point.y;
    const std::int64_t d = dx * dx + dy * dy;
    // The null test admits the first eligible vertex at whatever distance, since best starts at 0
    // and no distance is below that.
    if (nearest == nullptr || d < best) {
      nearest = v;
      best = d;
    }
  }
  return nearest;
}
