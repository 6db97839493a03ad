// CMapGraph: the navigation graph of the strategy map that army units move over.
//
// One process-wide object holds the node vertices (standing on the 1,500 map nodes), the
// links between them, a table from map node index to vertex and the units registered on
// each graph element. It exists, empty, from its first use on, so every caller can ask it
// before the map is loaded: an unbuilt graph answers null vertices and empty occupant
// lists. The map records fill it at new game and load.
#pragma once

#include "game/core/map_point.h"
#include "game/core/pooled_containers.h"

#include <cstdint>

// An element of the graph: a node vertex or a link.
class CMapGraphElement {
 public:
  virtual ~CMapGraphElement() = default;
  // True for node vertices, false for links.
  virtual bool IsNodeVertex() const = 0;

  // Map node index of the element; below 1,500 for vertices standing on a map node.
  std::int32_t mapNodeIndex = 0;
  MapPoint mapPoint;
};

class CMapGraphVertex : public CMapGraphElement {
 public:
  bool IsNodeVertex() const override { return true; }
};

class CMapGraphLink : public CMapGraphElement {
 public:
  bool IsNodeVertex() const override { return false; }
};

class CMapGraph {
 public:
  // Map nodes that the node-to-vertex table covers.
  static constexpr std::uint32_t kMapNodeCount = 1500;
  // Pool nodes of the occupant lists: one per army unit.
  static constexpr std::int32_t kOccupantNodes = 700;

  // The instance, constructed empty on first use and destroyed at program exit.
  static CMapGraph& GetInstance();

  CMapGraph() = default;
  // Frees the node-to-vertex table, then the links and the node vertices. The occupant
  // store is left to its owner.
  virtual ~CMapGraph();
  CMapGraph(const CMapGraph&) = delete;
  CMapGraph& operator=(const CMapGraph&) = delete;

  // Building step of the map records: allocates the element arrays (size = capacity), the
  // node-to-vertex table (1,500 entries, all null) and the occupant store (700 nodes, one
  // key per element). False when an allocation fails.
  bool CreateTables(std::uint32_t vertexCount, std::uint32_t linkCount,
                    obgl::IMemoryAllocator* allocator);
  // Frees what CreateTables made, the occupant store included; the graph is unbuilt again.
  void ReleaseTables();
  // Records that vertex v stands on map node m (ignored for m of 1,500 or more).
  void SetNodeVertex(std::uint32_t m, CMapGraphVertex* v);

  // Element index: node vertices 0 .. vertex capacity - 1, links after them.
  std::int32_t GetNodeIndex(const CMapGraphElement* element) const;
  std::int32_t GetObjectNodeIndex(const CMapGraphElement* object) const {
    return GetNodeIndex(object);
  }
  // Vertex standing on map node m; null for an unbuilt graph or m of 1,500 or more.
  CMapGraphVertex* GetNodeVertex(std::uint32_t m) const { return nodeToVertex_.At(m); }
  // First unit registered on element i (walk on through next); null when none.
  PoolNode* GetOccupants(std::uint32_t elementIndex) const { return occupants_.Head(elementIndex); }
  // The node vertex on a map node nearest to the point (signed 64-bit squared distance,
  // the earlier vertex wins a tie); null when there is none.
  CMapGraphVertex* FindNearestNodeVertex(const MapPoint& point);

  std::int32_t ElementCount() const { return elementCount_; }
  ObjectArray<CMapGraphVertex>& NodeVertices() { return nodeVertices_; }
  ObjectArray<CMapGraphLink>& LinkVertices() { return linkVertices_; }
  KeyedListStore& Occupants() { return occupants_; }

 private:
  std::int32_t elementCount_ = 0;
  ObjectArray<CMapGraphVertex> nodeVertices_;
  ObjectArray<CMapGraphLink> linkVertices_;
  FixedArray<CMapGraphVertex*> nodeToVertex_;
  KeyedListStore occupants_;
};
