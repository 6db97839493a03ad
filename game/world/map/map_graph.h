// CMapGraph: the walkable network of the strategy map that army units move over.
//
// Vertices are places (a vertex may stand on one of the 1,500 map nodes); chains of links
// (the bends of a road) join them. Element ids number the vertices 0..V-1 in file order and
// the links V..V+L-1; saves and references carry these ids. One process-wide graph exists
// from its first use on, so every caller can ask it before the map is loaded: an unbuilt
// graph answers null elements and empty occupant lists. The world builds it once from the
// map-data file (resource 720) and releases it when it is destroyed; the loads then bind
// the bases to their vertices (LinkKyotens) and the links to their roads (AssignRoads).
#pragma once

#include "engine/core/memory_allocator.h"
#include "game/core/map_point.h"
#include "game/core/pooled_containers.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_spatial_index.h"
#include "game/world/record_table.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CArchive;
class CKaidou;
class CKyoten;
class CMapGraph;
class CMapObject;

// An element of the graph: a vertex or a link.
class CMapGraphElement {
 public:
  // roadId of an element without a road.
  static constexpr std::uint16_t kNoRoad = 2250;
  // Unset direct distances and path lengths.
  static constexpr std::uint16_t kNoDistance = 0xFFFF;
  // Node index of links and of vertices not yet loaded.
  static constexpr std::int32_t kNoNode = 0xFFFF;
  // Kind of an element not yet loaded.
  static constexpr std::uint8_t kNoKind = 255;
  // Bytes of one element record of the map-data file.
  static constexpr std::size_t kRecordBytes = 20;

  virtual ~CMapGraphElement() = default;
  virtual bool IsVertex() const = 0;
  // The base standing on the vertex's map node (occupant kind 3); null for links.
  virtual CKyoten* GetKyoten() const { return nullptr; }
  bool HasKyoten() const { return GetKyoten() != nullptr; }
  // Direct distances to the neighbours; a vertex then follows each neighbour's chain to
  // the next vertex (adjacent vertex and path length of the slot).
  virtual void ComputeDistances();
  // The map-node id of a vertex; kNoNode for links.
  std::int32_t GetNodeIndex() const { return mapNodeIndex; }
  virtual std::int32_t GetNeighbourSlots() const = 0;
  // Slot i of the neighbours; ignored (null on reading) outside the slots.
  virtual void SetNeighbour(std::int32_t i, CMapGraphElement* element) = 0;
  virtual CMapGraphElement* GetNeighbour(std::int32_t i) const = 0;
  virtual void SetDistance(std::int32_t i, std::uint16_t d) = 0;
  virtual std::uint16_t GetDistance(std::int32_t i) const = 0;
  // The road of the element's roadId; null for kNoRoad or no world.
  virtual CKaidou* GetKaidou(const CMapGraphElement* other = nullptr) const;
  // Clears the neighbour slots and loads one 20-byte record of the map-data file: kind,
  // point and the neighbour ids resolved through the graph (a negative id is none).
  virtual void LoadFromRecord(const std::uint8_t* record, const CMapGraph& graph) = 0;

  std::uint16_t roadId = kNoRoad;
  std::uint8_t kind = kNoKind;
  std::uint8_t neighbourCount = 0;
  MapPoint mapPoint;
  std::int32_t mapNodeIndex = kNoNode;

 protected:
  void LoadCommon(const std::uint8_t* record, const CMapGraph& graph);
};

class CMapGraphVertex final : public CMapGraphElement {
 public:
  static constexpr std::int32_t kSlots = 4;

  bool IsVertex() const override { return true; }
  CKyoten* GetKyoten() const override {
    const CMapNode* node = LookupRecord<CMapNode>(mapNodeIndex);
    return node != nullptr ? node->GetOccupant().GetKyotenRaw() : nullptr;
  }
  void ComputeDistances() override;
  std::int32_t GetNeighbourSlots() const override { return kSlots; }
  void SetNeighbour(std::int32_t i, CMapGraphElement* element) override;
  CMapGraphElement* GetNeighbour(std::int32_t i) const override;
  void SetDistance(std::int32_t i, std::uint16_t d) override;
  std::uint16_t GetDistance(std::int32_t i) const override;
  // With a link: that link's road; with a vertex reached through adjacent slot i: the road
  // of neighbour i; otherwise the vertex's own road.
  CKaidou* GetKaidou(const CMapGraphElement* other = nullptr) const override;
  void LoadFromRecord(const std::uint8_t* record, const CMapGraph& graph) override;

  // The vertex reached by following slot i's chain of links; null at a dead end.
  CMapGraphVertex* GetAdjacentVertex(std::int32_t i) const;
  // The length walked along slot i's chain; kNoDistance when unset.
  std::uint16_t GetPathLength(std::int32_t i) const;

 private:
  CMapGraphElement* neighbours_[kSlots] = {};
  std::uint16_t distances_[kSlots] = {kNoDistance, kNoDistance, kNoDistance, kNoDistance};
  CMapGraphVertex* adjacent_[kSlots] = {};
  std::uint16_t pathLengths_[kSlots] = {kNoDistance, kNoDistance, kNoDistance, kNoDistance};
};

class CMapGraphLink : public CMapGraphElement {
 public:
  static constexpr std::int32_t kSlots = 2;

  bool IsVertex() const override { return false; }
  std::int32_t GetNeighbourSlots() const override { return kSlots; }
  void SetNeighbour(std::int32_t i, CMapGraphElement* element) override;
  CMapGraphElement* GetNeighbour(std::int32_t i) const override;
  void SetDistance(std::int32_t i, std::uint16_t d) override;
  std::uint16_t GetDistance(std::int32_t i) const override;
  void LoadFromRecord(const std::uint8_t* record, const CMapGraph& graph) override;

 private:
  CMapGraphElement* neighbours_[kSlots] = {};
  std::uint16_t distances_[kSlots] = {kNoDistance, kNoDistance};
};

// Integer length of a vector: while either coordinate is 32,767 or more both are halved
// (n times), the integer square root of the sum of squares is taken by Newton's iteration
// and shifted back left by n. 0 for a zero vector.
std::uint32_t MapVectorLength(std::int64_t dx, std::int64_t dy);

class CMapGraph {
 public:
  // Map nodes that the node-to-vertex table covers; also the most vertices a map holds.
  static constexpr std::uint32_t kMapNodeCount = 1500;
  // Pool nodes of the occupant lists: one per army unit.
  static constexpr std::int32_t kOccupantNodes = 700;
  // Resource id of the map-data file.
  static constexpr std::uint32_t kMapDataFileId = 720;
  // The private block all arrays come from. The 32-bit original used 1,507,328 bytes; the
  // elements hold 64-bit pointers here, so the block is twice that for the same capacity.
  static constexpr std::size_t kBlockBytes = 2 * 1507328;
  // Id of no element in saves.
  static constexpr std::int32_t kNoElementId = 0xFFFF;
  // Spatial index: the area is 768 x 384 squares of the parameter "szSQUARE" (default
  // 1,024 map units) in 5 levels.
  static constexpr std::int32_t kDefaultSquare = 1024;
  static constexpr std::int32_t kIndexLevels = 5;

  // The instance, constructed empty on first use and destroyed at program exit.
  static CMapGraph& GetInstance();

  CMapGraph();
  virtual ~CMapGraph();
  CMapGraph(const CMapGraph&) = delete;
  CMapGraph& operator=(const CMapGraph&) = delete;

  // Loads the map-data file (resource 720) and builds from it; see BuildFromData. When the
  // file cannot be loaded or used, *error (when given) names the archive, the file and why.
  bool Build(std::string* error = nullptr);
  // Builds the graph once from the bytes of a map-data file: V, V vertex records, L, L
  // link records (20 bytes each, little-endian). False, leaving the graph unbuilt, when it
  // was built already, the block cannot be had, a count is negative, V is 0 (no map: an entry
  // of zeros among them) or exceeds 1,500, the data is shorter than 8 + 20 (V + L) bytes, an
  // element lies out of the map's reach
  // (IsWithinMapReach), a neighbour id is V + L or more, or an allocation fails; the
  // process log and *error (when given) then say which, except for a graph built already,
  // which is no fault of the data. The square is the spatial index's scale ("szSQUARE").
  bool BuildFromData(const std::uint8_t* data, std::size_t size,
                     std::int32_t square = kDefaultSquare, std::string* error = nullptr);
  // Frees everything Build made and gives the private block back; a later build starts
  // afresh.
  void Release();
  bool IsBuilt() const { return block_ != nullptr; }

  // Building steps, also used by test doubles that fill the graph by hand: allocates the
  // element arrays (size = capacity), the node-to-vertex table (1,500 entries, all null)
  // and the occupant store (700 nodes, one key per element). False when an allocation
  // fails.
  bool CreateTables(std::uint32_t vertexCount, std::uint32_t linkCount,
                    obgl::IMemoryAllocator* allocator);
  // Frees what CreateTables made, the occupant store and the spatial index included.
  void ReleaseTables();
  // Records that vertex v stands on map node m (ignored for m of 1,500 or more).
  void SetNodeVertex(std::uint32_t m, CMapGraphVertex* v);

  // ---- elements and ids
  std::uint32_t VertexCount() const { return vertices_.Size(); }
  std::uint32_t LinkCount() const { return links_.Size(); }
  std::int32_t ElementCount() const { return elementCount_; }
  // Element id: vertices 0 .. V-1, links after them; -1 for null.
  std::int32_t GetNodeIndex(const CMapGraphElement* element) const;
  std::int32_t GetObjectNodeIndex(const CMapGraphElement* object) const {
    return GetNodeIndex(object);
  }
  // The vertex of an id below V, else the link of id - V; null for a negative id or one
  // beyond the links.
  CMapGraphElement* GetElementById(std::int32_t id) const;
  // Vertex standing on map node m; null for an unbuilt graph or m of 1,500 or more.
  CMapGraphVertex* GetNodeVertex(std::uint32_t m) const { return nodeToVertex_.At(m); }
  ObjectArray<CMapGraphVertex>& NodeVertices() { return vertices_; }
  ObjectArray<CMapGraphLink>& LinkVertices() { return links_; }
  const ObjectArray<CMapGraphVertex>& NodeVertices() const { return vertices_; }
  const ObjectArray<CMapGraphLink>& LinkVertices() const { return links_; }

  // ---- the unit registry over elements
  // First unit registered on element i (walk on through next); null when none.
  PoolNode* GetOccupants(std::uint32_t elementIndex) const { return occupants_.Head(elementIndex); }
  KeyedListStore& Occupants() { return occupants_; }

  // ---- walks along the links
  // The first neighbour of element that is not previous; null when none.
  static CMapGraphElement* NextElementAwayFrom(const CMapGraphElement* element,
                                               const CMapGraphElement* previous);
  // The slot of vertex whose adjacent vertex is other; -1 when none.
  static std::int32_t IndexOfAdjacentVertex(const CMapGraphVertex* vertex,
                                            const CMapGraphVertex* other);
  // Largest path length over every adjacent-vertex slot that has an adjacent vertex; 0
  // when none.
  std::int32_t GetMaxPathLength() const;
  // The vertex of the road's first end node; when that is the given vertex, the vertex of
  // its second end node.
  CMapGraphVertex* GetOtherRoadEndVertex(const CMapGraphVertex* vertex, const CKaidou* road) const;
  // The name of the vertex's map node; "" without one.
  static const char* GetElementName(const CMapGraphElement* vertex);

  // ---- after every load
  // The node of every base on the world's base list gets the base as occupant; then the
  // distances of every vertex and every link. True.
  bool LinkKyotens();
  // The road of every chain between two vertices is written into its links; each vertex
  // takes the road of its nearest link neighbour.
  void AssignRoads();
  // The first valid road, in id order, joining the map nodes of element and other (both
  // vertices), or of the two end vertices of the element's chain; null when none.
  CKaidou* FindKaidouBetween(const CMapGraphElement* element, const CMapGraphElement* other) const;
  // One 4-byte element id in the archive's direction (kNoElementId for none); loading
  // resolves it through GetElementById.
  void SerializeElementRef(CArchive& archive, CMapGraphElement*& element) const;

  // ---- spatial queries (only vertices are indexed); results are valid until the next
  // query of the same kind
  CMapSpatialIndex& SpatialIndex() { return index_; }
  // Appends to out, in candidate order, every vertex whose squared distance to the point is
  // below r² (strictly).
  void CollectWithinRadius(std::vector<CMapGraphVertex*>& out, const MapPoint& point,
                           std::int32_t r);
  // The vertex nearest to the point with a squared distance below r²; the earlier
  // candidate wins a tie; null when none.
  CMapGraphVertex* FindNearestWithinRadius(const MapPoint& point, std::int32_t r);
  // Over all vertices in array order, skipping those on no map node: the one nearest to
  // the point (64-bit squared distance, the earlier one wins a tie); null when none.
  CMapGraphVertex* FindNearestNodeVertex(const MapPoint& point) const;
  // The vertices a chain leads to, emptying out first. A vertex gives, in mode 0, every
  // adjacent vertex in slot order and in mode 1 the adjacent vertex of the last slot with
  // a path length; a link gives, per slot, where the walk from that neighbour ends: every
  // vertex reached (mode 0) or the stop of the last slot (mode 1, a vertex or the last link
  // before a dead end).
  void CollectChainEnds(const CMapGraphElement* element, std::vector<CMapGraphElement*>& out,
                        std::int32_t mode) const;
  // The element itself for a vertex, else the first end of its chain in mode 1; null when
  // none.
  CMapGraphElement* NearestVertexOf(CMapGraphElement* element) const;
  // For an army unit start: per neighbour slot of element, the walk towards the next
  // vertex stops at an element holding a unit hostile to start (wantUnits) or at a vertex
  // whose base is hostile to start (wantBases), and that element is appended unless it is
  // exclude; a walk that meets neither appends the vertex it reaches. With neither flag,
  // or when start is no army unit: CollectChainEnds mode 0. out is emptied first.
  void CollectPathElements(const CMapGraphElement* element, std::vector<CMapGraphElement*>& out,
                           const CMapObject* start, bool wantUnits, bool wantBases,
                           const CMapGraphElement* exclude) const;
  // The roads of the element's neighbours in slot order for a vertex, its own road for a
  // link; out is emptied first.
  static void CollectNeighbourRoads(const CMapGraphElement* element, std::vector<CKaidou*>& out);
  // The same roads without an allocation (a vertex has at most its four slots): the unit
  // step asks for them for every unit that holds its ground.
  struct NeighbourRoadList {
    std::array<CKaidou*, CMapGraphVertex::kSlots> roads{};
    // The roads' ids, as the links carry them (a road's GetIndex, without finding it again
    // from the record's address).
    std::array<std::uint32_t, CMapGraphVertex::kSlots> ids{};
    std::size_t count = 0;
    CKaidou* const* begin() const { return roads.data(); }
    CKaidou* const* end() const { return roads.data() + count; }
  };
  static NeighbourRoadList NeighbourRoadsOf(const CMapGraphElement* element);

 private:
  // The element reached by walking from start away from previous until a vertex or a dead
  // end; visit is called with every element stepped onto. Bounded by the element count, so
  // that a ring of links without a vertex ends.
  template <class Visit>
  CMapGraphElement* WalkChain(const CMapGraphElement* previous, CMapGraphElement* start,
                              Visit visit) const;
  // Why the data cannot make a graph; empty when it made one.
  std::string ParseAndLoad(const std::uint8_t* data, std::size_t size, std::int32_t square);

  std::int32_t elementCount_ = 0;
  ObjectArray<CMapGraphVertex> vertices_;
  ObjectArray<CMapGraphLink> links_;
  FixedArray<CMapGraphVertex*> nodeToVertex_;
  KeyedListStore occupants_;
  CMapSpatialIndex index_;
  // The private block and its allocator while the graph is built.
  std::unique_ptr<std::byte[]> block_;
  obgl::CMemoryAllocator allocator_;
};

// CMapGraph::FindNearestNodeVertex for many points in a row, with the very same answers
// (ties included) from a grid of buckets over the node vertices. It copies the vertices'
// points and node indices when made, so it serves one pass during which they do not change.
class CNodeVertexGrid {
 public:
  explicit CNodeVertexGrid(const CMapGraph& graph);
  CMapGraphVertex* FindNearest(const MapPoint& point) const;

 private:
  struct Entry {
    MapPoint point;
    // Position in the graph's vertex array: the earlier vertex wins a tie.
    std::uint32_t order = 0;
    CMapGraphVertex* vertex = nullptr;
  };

  std::int64_t minX_ = 0;
  std::int64_t minY_ = 0;
  // Cells are 2^shiftX_ map units wide and 2^shiftY_ high.
  std::int32_t shiftX_ = 0;
  std::int32_t shiftY_ = 0;
  std::int32_t columns_ = 0;
  std::int32_t rows_ = 0;
  // Entries of cell c (row-major) are entries_[cellStart_[c] .. cellStart_[c + 1]).
  std::vector<std::uint32_t> cellStart_;
  std::vector<Entry> entries_;
};

// Repeatable random orderings for lists of roads and of elements: each gets the key
// RandomKeyedSingle(65535, id) of its id; the smaller key comes first, equal keys by the
// smaller id. True when a comes before b.
bool CompareKaidouShuffled(const CKaidou* a, const CKaidou* b);
bool CompareElementsShuffled(const CMapGraphElement* a, const CMapGraphElement* b);

// The first object (normally a base) may treat the second (normally a unit) as an enemy:
// both on the map, neither covered by a pledge towards the other's clan; a tribe-side first
// object counts for the clan its tribe leans to, and without one (or when the second has no
// clan) nothing is hostile.
bool IsBaseHostileToUnit(const CMapObject* object, const CMapObject* other);

// The element holds a base and the unit's clan is valid and may not treat the base's clan
// as an enemy; under a ceasefire (reason 4) only when the base's clan has a relation entry
// of the unit's clan (ids 0..119).
bool IsFriendlyBaseElement(const CMapObject* unit, const CMapGraphElement* element);
