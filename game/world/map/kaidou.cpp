// CKaidou: a road.
#include "game/world/map/kaidou.h"

#include "game/core/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/record_table.h"

std::int32_t CKaidou::GetIndex() const { return RecordIdOf(this); }

CMapGraphVertex* CKaidou::GetEndVertex(std::int32_t end) const {
  const CMapNode* node = end == 0 || end == 1 ? ends[end] : nullptr;
  if (node == nullptr || node->GetIndex() < 0) return nullptr;
  return CMapGraph::GetInstance().GetNodeVertex(static_cast<std::uint32_t>(node->GetIndex()));
}

const char* CKaidou::GetEndName(std::int32_t end) const {
  const CMapNode* node = end == 0 || end == 1 ? ends[end] : nullptr;
  return node != nullptr ? node->GetName() : "";
}
