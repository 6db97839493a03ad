// CMapNode: a node of the road network.
#include "game/world/map/map_node.h"

#include "game/core/map_graph.h"
#include "game/world/record_names.h"
#include "game/world/record_table.h"

#include <cstring>

const char* CMapNode::GetName() const { return FieldText(name); }
void CMapNode::Reset() { std::memset(name, 0, sizeof name); }
std::int32_t CMapNode::GetIndex() const { return RecordIdOf(this); }

const char* GetElementNodeName(const CMapGraphElement* element) {
  if (element == nullptr || !element->IsNodeVertex()) return "";
  const CMapNode* node = LookupRecord<CMapNode>(element->mapNodeIndex);
  return node != nullptr ? node->GetName() : "";
}

void CMapNode::SetName(const char* text) {
  std::memset(name, 0, sizeof name);
  if (text != nullptr) std::strncpy(name, text, sizeof name - 1);
}
