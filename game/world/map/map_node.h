// CMapNode: the 1,500 nodes of the strategy map's road network, each with its name.
//
// This holds what decides a node's validity; the node's province, position, occupant and
// works, its saved parts and the node rules come with the map nodes.
#pragma once

#include "game/world/world_record.h"

#include <cstdint>

class CMapGraphElement;

class CMapNode : public CBasicRecord {
 public:
  static constexpr int kType = 2;

  int GetType() const override { return kType; }
  // An empty name marks a free slot.
  bool IsValid() const override { return name[0] != '\0'; }
  const char* GetName() const override;
  void Reset();
  std::int32_t GetIndex() const;
  void SetName(const char* text);

  char name[21] = {};
};

// The name of the map node a graph element stands on; "" for a link, null or no node.
const char* GetElementNodeName(const CMapGraphElement* element);
