// CKaidou: the 2,250 roads, each joining two map nodes.
//
// This holds the road's two end nodes, which decide its validity; the rest of the record,
// its saved part and the road rules come with the roads.
#pragma once

#include "game/world/world_record.h"

#include <cstdint>

class CMapGraphVertex;
class CMapNode;

class CKaidou : public CBasicRecord {
 public:
  static constexpr int kType = 29;

  int GetType() const override { return kType; }
  // Both end nodes are set.
  bool IsValid() const override { return ends[0] != nullptr && ends[1] != nullptr; }
  void Reset() { ends[0] = ends[1] = nullptr; }
  std::int32_t GetIndex() const;
  // The graph vertex of end 0 or 1; null without a node or a built graph.
  CMapGraphVertex* GetEndVertex(std::int32_t end) const;
  // The name of the node at end 0 or 1; "" without one.
  const char* GetEndName(std::int32_t end) const;

  CMapNode* ends[2] = {nullptr, nullptr};
};
