// CMapGraph: the walkable network of the strategy map, its elements, its build from the
// map-data file, distances, roads and walks.
#include "game/world/map/map_graph.h"

#include "game/core/map_point.h"
#include "game/core/param_table.h"
#include "game/save/archive.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/hostility_predicates.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_node.h"
#include "game/world/record_table.h"
#include "game/world/world.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/system/process_log.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <new>
#include <string>
#include <utility>

namespace {

// The value is assembled from the highest byte down, so the record needs no alignment and the
// host's byte order does not matter. The bytes 10 27 00 00 (hex) give 0x2710, which is 10,000.
std::int32_t ReadGraphInt32(const std::uint8_t* p) {
  std::uint32_t v = 0;
  for (std::int32_t i = 3; i >= 0; --i) v = v << 8 | p[i];
  return static_cast<std::int32_t>(v);
}

// The unsigned 16-bit value is reinterpreted as signed, so the bytes FF FF give -1. LoadCommon
// depends on that sign to recognise an empty neighbour slot.
std::int16_t ReadGraphInt16(const std::uint8_t* p) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | p[1] << 8));
}

// The coordinates are widened to 64 bits before the subtraction, so two far-apart 32-bit positions
// cannot overflow it. The result has the 16-bit width of the distance slots.
std::uint16_t SegmentLength(const CMapGraphElement* a, const CMapGraphElement* b) {
  return static_cast<std::uint16_t>(MapVectorLength(std::int64_t{b->mapPoint.x} - a->mapPoint.x,
                                                    std::int64_t{b->mapPoint.y} - a->mapPoint.y));
}

// Allocator settings of the graph's private block.
constexpr int kGraphAlignmentShift = 4;
constexpr int kGraphClassShift = 4;
constexpr int kGraphFreeLists = 16;

}  // namespace

// ---- length rule -------------------------------------------------------------------------

std::uint32_t MapVectorLength(std::int64_t dx, std::int64_t dy) {
  std::uint64_t ax = static_cast<std::uint64_t>(dx < 0 ? -dx : dx);
  std::uint64_t ay = static_cast<std::uint64_t>(dy < 0 ? -dy : dy);
  std::int32_t halvings = 0;
  // Both legs are halved until they are below 32,767, which keeps the sum of squares under 2^31.
  // Legs of 60,000 and 80,000 are halved twice to 15,000 and 20,000, whose root is 25,000;
  // shifting back by 2 gives 100,000. Long vectors lose their lowest bits this way, so their
  // result is a multiple of the power of two shifted out.
  while (ax >= 32767 || ay >= 32767) {
    ax >>= 1;
    ay >>= 1;
    ++halvings;
  }
  const std::uint64_t sum = ax * ax + ay * ay;
  // A zero sum has to leave here: Newton's first step would take the estimate from 1 to 0, and the
  // next would divide by it.
  if (sum == 0) return 0;
  // Start from a power of two at or above the root, then Newton's steps down to it.
  std::uint64_t estimate = 1;
  // The estimate doubles while the copy halves, so they meet near the root. For a sum of 25 the
  // estimate goes 1, 2, 4, 8 as the copy goes 25, 12, 6, 3. The Newton steps then give (8 + 3) / 2
  // = 5, and the next step gives 5 again, which ends the loop. The result is the root rounded
  // down.
  for (std::uint64_t copy = sum; estimate < copy; copy >>= 1) estimate <<= 1;
  for (std::uint64_t next = (estimate + sum / estimate) / 2; next < estimate;
       next = (estimate + sum / estimate) / 2) {
    estimate = next;
  }
  return static_cast<std::uint32_t>(estimate << halvings);
}

// ---- elements ------------------------------------------------------------------------------

void CMapGraphElement::LoadCommon(const std::uint8_t* record, const CMapGraph& graph) {
  // In a record, byte 3 is the kind, bytes 4 to 11 hold x and y, and bytes 12 to 19 hold four
  // 16-bit neighbour ids. Bytes 0 and 1 are left to the vertex's own loader.
  kind = record[3];
  mapPoint = {ReadGraphInt32(record + 4), ReadGraphInt32(record + 8)};
  neighbourCount = 0;
  // The neighbours are packed to the front: the ids 5, -1, 9, -1 fill slots 0 and 1 and give a
  // count of 2. Loops that run to neighbourCount depend on there being no gap before it.
  for (std::int32_t i = 0; i < 4; ++i) {
    const std::int16_t id = ReadGraphInt16(record + 12 + 2 * i);
    // Any negative id is none; a link keeps at most its two slots.
    if (id < 0 || neighbourCount >= GetNeighbourSlots()) continue;
    // Just the neighbour's address is taken here, so it may be an element whose own record has not
    // been read yet. Its table must already have its final size.
    SetNeighbour(neighbourCount, graph.GetElementById(id));
    ++neighbourCount;
  }
}

// Fills in the straight-line length to each direct neighbour. The distance of an empty slot is
// left as it was.
void CMapGraphElement::ComputeDistances() {
  for (std::int32_t i = 0; i < GetNeighbourSlots(); ++i) {
    const CMapGraphElement* n = GetNeighbour(i);
    if (n != nullptr) SetDistance(i, SegmentLength(this, n));
  }
}

// An element carries one road, so the argument is ignored here; the vertex version uses it to
// choose among its slots.
CKaidou* CMapGraphElement::GetKaidou(const CMapGraphElement*) const {
  return roadId == kNoRoad ? nullptr : LookupRecord<CKaidou>(roadId);
}

// Works on two scales: the base call measures the segment to each direct neighbour, then each
// slot's chain of links is followed to the next vertex and its segments summed. Segments of 300,
// 450 and 250 through two links give a path length of 1,000. Neighbours and positions must be
// loaded first, since both are read here.
void CMapGraphVertex::ComputeDistances() {
  CMapGraphElement::ComputeDistances();
  for (std::int32_t i = 0; i < kSlots; ++i) {
    adjacent_[i] = nullptr;
    pathLengths_[i] = kNoDistance;
    CMapGraphElement* n = neighbours_[i];
    if (n == nullptr) continue;
    std::uint32_t length = SegmentLength(this, n);
    // The walk starts with this vertex as the previous element, so the first link continues
    // outwards instead of turning back.
    const CMapGraphElement* previous = this;
    // The walk ends at a vertex, at a dead end, or after as many steps as the chain could
    // have links without repeating one.
    for (std::int32_t steps = 0; !n->IsVertex() && steps < 65536; ++steps) {
      CMapGraphElement* next = CMapGraph::NextElementAwayFrom(n, previous);
      if (next == nullptr) break;
      length += SegmentLength(n, next);
      previous = n;
      n = next;
    }
    // A chain that ends without a vertex leaves the adjacent vertex null but still records its
    // length. A path length other than kNoDistance therefore means that a neighbour exists, not
    // that a vertex was reached.
    if (n->IsVertex()) adjacent_[i] = static_cast<CMapGraphVertex*>(n);
    pathLengths_[i] = static_cast<std::uint16_t>(length);
  }
}

// An index outside the slots is ignored on writing and reads back as null or kNoDistance, so
// callers may loop past the last slot without a check of their own.
void CMapGraphVertex::SetNeighbour(std::int32_t i, CMapGraphElement* element) {
  if (i >= 0 && i < kSlots) neighbours_[i] = element;
}
CMapGraphElement* CMapGraphVertex::GetNeighbour(std::int32_t i) const {
  return i >= 0 && i < kSlots ? neighbours_[i] : nullptr;
}
void CMapGraphVertex::SetDistance(std::int32_t i, std::uint16_t d) {
  if (i >= 0 && i < kSlots) distances_[i] = d;
}
std::uint16_t CMapGraphVertex::GetDistance(std::int32_t i) const {
  return i >= 0 && i < kSlots ? distances_[i] : kNoDistance;
}
CMapGraphVertex* CMapGraphVertex::GetAdjacentVertex(std::int32_t i) const {
  return i >= 0 && i < kSlots ? adjacent_[i] : nullptr;
}
std::uint16_t CMapGraphVertex::GetPathLength(std::int32_t i) const {
  return i >= 0 && i < kSlots ? pathLengths_[i] : kNoDistance;
}

// Finds the road towards another element. A link answers with its own road. For an adjacent vertex
// the first element of the chain leading there answers, and the lower slot wins when two chains
// reach the same vertex. Null, this vertex itself or a vertex that is not adjacent falls back to
// the road stored on this vertex.
CKaidou* CMapGraphVertex::GetKaidou(const CMapGraphElement* other) const {
  if (other != nullptr && other != this) {
    if (!other->IsVertex()) return other->GetKaidou();
    for (std::int32_t i = 0; i < kSlots; ++i) {
      if (adjacent_[i] == other && neighbours_[i] != nullptr) return neighbours_[i]->GetKaidou();
    }
  }
  return CMapGraphElement::GetKaidou();
}

void CMapGraphVertex::LoadFromRecord(const std::uint8_t* record, const CMapGraph& graph) {
  // LoadCommon writes just the slots it has neighbours for, so the others must be emptied
  // beforehand.
  std::fill(std::begin(neighbours_), std::end(neighbours_), nullptr);
  mapNodeIndex = static_cast<std::uint16_t>(record[0] | record[1] << 8);
  LoadCommon(record, graph);
}

void CMapGraphLink::SetNeighbour(std::int32_t i, CMapGraphElement* element) {
  if (i >= 0 && i < kSlots) neighbours_[i] = element;
}
CMapGraphElement* CMapGraphLink::GetNeighbour(std::int32_t i) const {
  return i >= 0 && i < kSlots ? neighbours_[i] : nullptr;
}
void CMapGraphLink::SetDistance(std::int32_t i, std::uint16_t d) {
  if (i >= 0 && i < kSlots) distances_[i] = d;
}
std::uint16_t CMapGraphLink::GetDistance(std::int32_t i) const {
  return i >= 0 && i < kSlots ? distances_[i] : kNoDistance;
}

// Bytes 0 and 1 are not read for a link: its mapNodeIndex stays at the kNoNode that CreateTables
// gave it.
void CMapGraphLink::LoadFromRecord(const std::uint8_t* record, const CMapGraph& graph) {
  std::fill(std::begin(neighbours_), std::end(neighbours_), nullptr);
  LoadCommon(record, graph);
}

// ---- the graph: build and release ----------------------------------------------------------

CMapGraph& CMapGraph::GetInstance() {
  static CMapGraph instance;
  return instance;
}

CMapGraph::CMapGraph() = default;

CMapGraph::~CMapGraph() { Release(); }

// Returns false without an error text when a graph is already built; Release has to come first.
// Other failures pass their reason up, prefixed with the name of the data file.
bool CMapGraph::Build(std::string* error) {
  if (IsBuilt()) return false;
  void* data = nullptr;
  std::uint32_t size = 0;
  std::string why;
  if (!CDataFileLoader::LoadFile(kMapDataFileId, &data, &size) || data == nullptr) {
    why = DescribeLoadFault(kMapDataFileId);
  } else if (BuildFromData(static_cast<const std::uint8_t*>(data), size,
                           GetParam(ParamId::szSQUARE), &why)) {
    return true;
  }
  if (error != nullptr && !why.empty())
    *error = DescribeArchiveFile(kMapDataFileId) + ", the map data: " + why;
  return false;
}

// The build is all or nothing: a failure at any stage ends in Release, so no half-filled tables
// remain and a later attempt starts afresh.
bool CMapGraph::BuildFromData(const std::uint8_t* data, std::size_t size, std::int32_t square,
                              std::string* error) {
  if (IsBuilt()) return false;
  // The non-throwing form turns a failed allocation into a null block, which is reported as a
  // reason like the other failures instead of leaving as an exception.
  block_.reset(new (std::nothrow) std::byte[kBlockBytes]);
  std::string why;
  if (block_ == nullptr || !allocator_.Initialize(block_.get(), kBlockBytes, kGraphAlignmentShift,
                                                  kGraphClassShift, kGraphFreeLists)) {
    why = "no memory for the graph's block";
  } else {
    why = ParseAndLoad(data, size, square);
  }
  if (why.empty()) return true;
  Release();
  CProcessLog::Instance().Printf("map data: refused, %s\n", why.c_str());
  if (error != nullptr) *error = why;
  return false;
}

std::string CMapGraph::ParseAndLoad(const std::uint8_t* data, std::size_t size,
                                    std::int32_t square) {
  constexpr std::size_t kRecord = CMapGraphElement::kRecordBytes;
  const auto bytes = [](std::size_t n) { return std::to_string(n) + " bytes"; };
  // The data holds a vertex count, that many records, a link count and that many records. An empty
  // result means success, and other text is the reason for refusal. The checks are finished before
  // CreateTables runs, so damaged data is refused before an element is created.
  if (data == nullptr || size < 8)
    return "cut short (" + bytes(size) + "; the two counts alone take 8)";
  const std::int32_t v = ReadGraphInt32(data);
  if (v < 0) return "damaged (a vertex count of " + std::to_string(v) + ")";
  // A map without a vertex has no road to move on: an entry of zeros is no map.
  if (v == 0)
    return std::all_of(data, data + size, [](std::uint8_t b) { return b == 0; })
               ? "zero-filled (" + bytes(size) + " of zeros; no vertices)"
               : "empty (no vertices)";
  // The cast is sound because negative counts have already been refused. The cap also keeps the
  // size computations below small.
  if (static_cast<std::uint32_t>(v) > kMapNodeCount)
    return "damaged (" + std::to_string(v) + " vertices; a map holds at most " +
           std::to_string(kMapNodeCount) + ")";
  // This must pass before the link count is read, because that count lies right behind the last
  // vertex record. The 8 covers both counts.
  if (size < 8 + kRecord * static_cast<std::size_t>(v))
    return "cut short (" + bytes(size) + "; its " + std::to_string(v) + " vertices need " +
           bytes(8 + kRecord * static_cast<std::size_t>(v)) + ")";
  const std::uint8_t* linkPart = data + 4 + kRecord * static_cast<std::size_t>(v);
  const std::int32_t l = ReadGraphInt32(linkPart);
  if (l < 0) return "damaged (a link count of " + std::to_string(l) + ")";
  const std::size_t needed =
      8 + kRecord * (static_cast<std::size_t>(v) + static_cast<std::size_t>(l));
  // The division test comes first because it cannot overflow, whereas the product in needed could
  // wrap for a huge count where size_t has 32 bits. The size is at least 8 by now, so the
  // subtraction cannot go below zero. Bytes beyond the needed size are accepted.
  if (static_cast<std::size_t>(l) > (size - 8) / kRecord || size < needed)
    return "cut short (" + bytes(size) + "; its " + std::to_string(v) + " vertices and " +
           std::to_string(l) + " links need " + bytes(needed) + ")";
  // Every element lies within the map's reach and every neighbour id names an element of
  // the file.
  const std::int64_t total = std::int64_t{v} + l;
  // Elements are numbered as their ids are, vertices first and links after them: with 3 vertices
  // and 2 links, element 3 is the first link.
  for (std::int64_t e = 0; e < total; ++e) {
    const std::uint8_t* record = e < v ? data + 4 + kRecord * static_cast<std::size_t>(e)
                                       : linkPart + 4 + kRecord * static_cast<std::size_t>(e - v);
    if (!IsWithinMapReach(ReadGraphInt32(record + 4), ReadGraphInt32(record + 8)))
      return "damaged (element " + std::to_string(e) + " lies far off the map)";
    for (std::int32_t i = 0; i < 4; ++i) {
      const std::int16_t id = ReadGraphInt16(record + 12 + 2 * i);
      // Just the upper end is checked, since a negative id means no neighbour. Passing this test
      // is what lets LoadCommon look up the ids without checking them again.
      if (id >= total)
        return "damaged (element " + std::to_string(e) + " names neighbour " + std::to_string(id) +
               "; there are " + std::to_string(total) + " elements)";
    }
  }
  if (!CreateTables(static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(l), &allocator_))
    return "no memory for its tables";
  // Vertices are loaded before links although they may name links. Both tables have their full
  // size already, so the element addresses are final.
  for (std::int32_t i = 0; i < v; ++i) {
    CMapGraphVertex* vertex = vertices_.Get(static_cast<std::uint32_t>(i));
    vertex->LoadFromRecord(data + 4 + kRecord * static_cast<std::size_t>(i), *this);
    // A node index of 1,500 or more binds no node; the spare entry stays null.
    SetNodeVertex(static_cast<std::uint32_t>(vertex->mapNodeIndex), vertex);
  }
  for (std::int32_t i = 0; i < l; ++i) {
    links_.Get(static_cast<std::uint32_t>(i))
        ->LoadFromRecord(linkPart + 4 + kRecord * static_cast<std::size_t>(i), *this);
  }
  // The index covers the map in points, from the origin to the map's size in squares times the
  // points per square. A square size of zero or less would leave it no area, so the default takes
  // its place.
  const auto s = static_cast<float>(square > 0 ? square : kDefaultSquare);
  if (!index_.Init(0.0F, 0.0F, static_cast<float>(kMapSquaresWide) * s,
                   static_cast<float>(kMapSquaresHigh) * s, kIndexLevels))
    return "no memory for its spatial index";
  // The index receives vertices but no links, so the radius queries find vertices only. It is
  // filled after the records are read, when the positions are known.
  for (std::int32_t i = 0; i < v; ++i) {
    if (!index_.Insert(vertices_.Get(static_cast<std::uint32_t>(i))))
      return "no memory for its spatial index";
  }
  return {};
}

// Stops at the first table that gets no memory and leaves the earlier ones standing; the build's
// failure path releases them.
bool CMapGraph::CreateTables(std::uint32_t vertexCount, std::uint32_t linkCount,
                             obgl::IMemoryAllocator* allocator) {
  // The total also bounds WalkChain, which uses it to stop on a chain that closes on itself.
  elementCount_ = static_cast<std::int32_t>(vertexCount + linkCount);
  if (vertices_.Init(vertexCount, allocator) == 0) return false;
  vertices_.SetSize(vertexCount);
  if (links_.Init(linkCount, allocator) == 0) return false;
  links_.SetSize(linkCount);
  // Links lie on no map node, and their loader does not touch this field, so it is set once here.
  for (std::uint32_t i = 0; i < linkCount; ++i)
    links_.Get(i)->mapNodeIndex = CMapGraphElement::kNoNode;
  if (nodeToVertex_.Init(kMapNodeCount, allocator) == 0) return false;
  nodeToVertex_.SetSize(kMapNodeCount);
  // Vertices and links both need an occupant list, because units are looked up by element id and
  // the ids run through the two tables.
  return occupants_.Init(kOccupantNodes, vertexCount + linkCount, allocator, false) != 0;
}

// The tables go in the reverse of the order in which they were set up.
void CMapGraph::ReleaseTables() {
  index_.Release();
  occupants_.Release();
  nodeToVertex_.Release();
  links_.Release();
  vertices_.Release();
  elementCount_ = 0;
}

// The order matters: the tables hold memory from the allocator, and the allocator works inside the
// block, so the block is freed last. The attachment test allows for a graph that was never built
// or whose allocator failed to start, since the destructor and the failure path also come here.
void CMapGraph::Release() {
  ReleaseTables();
  if (allocator_.IsAttached()) allocator_.Clear();
  block_.reset();
}

// When two vertices name the same node, the one loaded later replaces the earlier one.
void CMapGraph::SetNodeVertex(std::uint32_t m, CMapGraphVertex* v) {
  if (m < nodeToVertex_.Size()) nodeToVertex_.Element(m) = v;
}

// ---- ids -----------------------------------------------------------------------------------

std::int32_t CMapGraph::GetNodeIndex(const CMapGraphElement* element) const {
  if (element == nullptr) return -1;
  if (element->IsVertex()) {
    return static_cast<std::int32_t>(
        vertices_.PositionOf(static_cast<const CMapGraphVertex*>(element)));
  }
  return static_cast<std::int32_t>(links_.PositionOf(static_cast<const CMapGraphLink*>(element)) +
                                   vertices_.Size());
}

// The inverse of GetNodeIndex: ids below the vertex count select a vertex, and the rest select a
// link after that count is subtracted.
CMapGraphElement* CMapGraph::GetElementById(std::int32_t id) const {
  if (id < 0) return nullptr;
  const auto u = static_cast<std::uint32_t>(id);
  if (u < vertices_.Size()) return const_cast<CMapGraphVertex*>(vertices_.Get(u));
  return const_cast<CMapGraphLink*>(links_.Get(u - vertices_.Size()));
}

// A pointer means nothing in a later run, so the element's id is stored in its place. On loading,
// the id is resolved against the current tables, so the graph must be built before a reference is
// read. On saving, the pointer is left unchanged.
void CMapGraph::SerializeElementRef(CArchive& archive, CMapGraphElement*& element) const {
  std::int32_t id = element != nullptr ? GetNodeIndex(element) : kNoElementId;
  archive.Transfer(id);
  if (archive.IsLoading()) element = id == kNoElementId ? nullptr : GetElementById(id);
}

// ---- walks ---------------------------------------------------------------------------------

CMapGraphElement* CMapGraph::NextElementAwayFrom(const CMapGraphElement* element,
                                                 const CMapGraphElement* previous) {
  // Takes the first neighbour that is not the one the walk came from. For a link with two
  // neighbours that is the other side; null means a dead end. With a null previous element it is
  // simply the first neighbour.
  if (element == nullptr) return nullptr;
  for (std::int32_t i = 0; i < element->neighbourCount; ++i) {
    CMapGraphElement* n = element->GetNeighbour(i);
    if (n != nullptr && n != previous) return n;
  }
  return nullptr;
}

template <class Visit>
CMapGraphElement* CMapGraph::WalkChain(const CMapGraphElement* previous, CMapGraphElement* start,
                                       Visit visit) const {
  // The visitor sees the start and each element up to and including the one returned. That is the
  // first vertex met, the last link of a dead end, or the element at which the step limit is
  // reached. A start that is itself a vertex is visited and returned at once.
  CMapGraphElement* current = start;
  for (std::int32_t steps = 0; current != nullptr; ++steps) {
    visit(current);
    // Links can form a ring without a vertex, which would otherwise be walked forever. More steps
    // than there are elements shows that the walk is repeating itself.
    if (current->IsVertex() || steps > elementCount_) return current;
    CMapGraphElement* next = NextElementAwayFrom(current, previous);
    if (next == nullptr) return current;
    previous = current;
    current = next;
  }
  // Reached only when the start is null, since every other exit returns an element.
  return nullptr;
}

// Gives the slot whose chain leads to the other vertex, the lowest if several do, and -1 if none
// does. A null other matches the first slot without an adjacent vertex.
std::int32_t CMapGraph::IndexOfAdjacentVertex(const CMapGraphVertex* vertex,
                                              const CMapGraphVertex* other) {
  if (vertex == nullptr) return -1;
  for (std::int32_t i = 0; i < CMapGraphVertex::kSlots; ++i) {
    if (vertex->GetAdjacentVertex(i) == other) return i;
  }
  return -1;
}

std::int32_t CMapGraph::GetMaxPathLength() const {
  std::int32_t longest = 0;
  for (std::uint32_t v = 0; v < vertices_.Size(); ++v) {
    const CMapGraphVertex* vertex = vertices_.Get(v);
    for (std::int32_t i = 0; i < CMapGraphVertex::kSlots; ++i) {
      // This leaves out dead ends, which have a length but no vertex, and also empty slots, whose
      // kNoDistance marker is not a length.
      if (vertex->GetAdjacentVertex(i) != nullptr)
        longest = std::max<std::int32_t>(longest, vertex->GetPathLength(i));
    }
  }
  return longest;
}

// Compares the vertex with the first end only. A vertex that lies on neither end of the road
// therefore gets the vertex of the first end, not null.
CMapGraphVertex* CMapGraph::GetOtherRoadEndVertex(const CMapGraphVertex* vertex,
                                                  const CKaidou* road) const {
  if (road == nullptr) return nullptr;
  auto vertexOf = [this](const CMapNode* node) {
    return node != nullptr ? GetNodeVertex(static_cast<std::uint32_t>(node->GetIndex())) : nullptr;
  };
  CMapGraphVertex* first = vertexOf(road->ends[0]);
  return first == vertex ? vertexOf(road->ends[1]) : first;
}

// A null element, or one without a node record, gives an empty string, so the result can be
// printed without a test.
const char* CMapGraph::GetElementName(const CMapGraphElement* vertex) {
  const CMapNode* node =
      vertex != nullptr ? LookupRecord<CMapNode>(vertex->GetNodeIndex()) : nullptr;
  return node != nullptr ? node->GetName() : "";
}

// ---- after every load ----------------------------------------------------------------------

bool CMapGraph::LinkKyotens() {
  // The link from a node to its base is restored from the bases, which know their node's index.
  // Without a world this step is skipped, and the distances are still computed.
  if (CWorld* world = GetWorld()) {
    for (CKyoten* base : world->GetKyotenList()) {
      if (base == nullptr) continue;
      if (CMapNode* node = world->GetMapNode(base->GetNodeIndex())) node->SetOccupantKyoten(base);
    }
  }
  // Distances and adjacent vertices are derived from the loaded positions and neighbours. This has
  // to run before AssignRoads, which finds its vertex pairs through the adjacent vertices.
  for (std::uint32_t i = 0; i < vertices_.Size(); ++i) vertices_.Get(i)->ComputeDistances();
  for (std::uint32_t i = 0; i < links_.Size(); ++i) links_.Get(i)->ComputeDistances();
  return true;
}

// For two adjacent vertices whose nodes a road joins, the road's id is written to the links of the
// chain between them. Chains without a matching road keep the id they had.
void CMapGraph::AssignRoads() {
  // Each valid road under its two end nodes, the lower-numbered road where two join the same
  // nodes: FindKaidouBetween's answer for two vertices, from one pass over the road table
  // rather than one a vertex pair, which was a good part of loading a full-size map.
  using NodePair = std::pair<const CMapNode*, const CMapNode*>;
  // A road and a vertex pair may name the same two nodes in opposite order, so the pair is sorted
  // to give one key for both. std::less is used because the built-in comparison does not promise
  // an order for pointers to unrelated objects.
  const auto ordered = [](const CMapNode* a, const CMapNode* b) {
    return std::less<const CMapNode*>{}(b, a) ? NodePair{b, a} : NodePair{a, b};
  };
  std::map<NodePair, const CKaidou*> roads;
  const std::int32_t roadCount = RecordCountOf<CKaidou>();
  for (std::int32_t id = 0; id < roadCount; ++id) {
    const CKaidou* road = LookupRecord<CKaidou>(id);
    // try_emplace leaves an existing key untouched, and the ids rise, so the first road stored for
    // a pair stays.
    if (road != nullptr && road->IsValid())
      roads.try_emplace(ordered(road->ends[0], road->ends[1]), road);
  }
  for (std::uint32_t a = 0; a < vertices_.Size(); ++a) {
    CMapGraphVertex* vertex = vertices_.Get(a);
    for (std::int32_t i = 0; i < CMapGraphVertex::kSlots; ++i) {
      CMapGraphVertex* other = vertex->GetAdjacentVertex(i);
      // A chain is seen from both of its ends, and this handles it from the vertex with the higher
      // id: vertices 3 and 7 are treated at 7. A chain that returns to its own vertex has equal
      // ids and is not skipped.
      if (other == nullptr || GetNodeIndex(vertex) < GetNodeIndex(other)) continue;
      const CMapNode* nodeA = LookupRecord<CMapNode>(vertex->GetNodeIndex());
      const CMapNode* nodeB = LookupRecord<CMapNode>(other->GetNodeIndex());
      if (nodeA == nullptr || nodeB == nullptr) continue;
      const auto found = roads.find(ordered(nodeA, nodeB));
      if (found == roads.end()) continue;
      const CKaidou* road = found->second;
      const auto roadId = static_cast<std::uint16_t>(road->GetIndex());
      // The walk also visits the vertex at the far end, hence the test: that vertex must not take
      // this chain's road here.
      WalkChain(vertex, vertex->GetNeighbour(i), [roadId](CMapGraphElement* e) {
        if (!e->IsVertex()) e->roadId = roadId;
      });
    }
    // The vertex takes the road of its nearest link neighbour.
    const CMapGraphElement* nearest = nullptr;
    std::uint16_t best = CMapGraphElement::kNoDistance;
    for (std::int32_t i = 0; i < CMapGraphVertex::kSlots; ++i) {
      const CMapGraphElement* n = vertex->GetNeighbour(i);
      if (n == nullptr || n->IsVertex()) continue;
      // The strict comparison keeps the lower slot when two links are equally near, and a slot
      // still at kNoDistance cannot win.
      if (vertex->GetDistance(i) < best) {
        best = vertex->GetDistance(i);
        nearest = n;
      }
    }
    if (nearest != nullptr) vertex->roadId = nearest->roadId;
  }
}

// For two vertices this looks up the road joining their nodes, in either direction. In the other
// cases the second argument plays no part, and the ends come from the first element's own chains.
CKaidou* CMapGraph::FindKaidouBetween(const CMapGraphElement* element,
                                      const CMapGraphElement* other) const {
  if (element == nullptr) return nullptr;
  const CMapGraphElement* endA = element;
  const CMapGraphElement* endB = other;
  if (other == nullptr || !element->IsVertex() || !other->IsVertex()) {
    std::vector<CMapGraphElement*> ends;
    CollectChainEnds(element, ends, 0);
    if (ends.empty()) return nullptr;
    // A link between two vertices yields both as front and back. If one vertex alone is found,
    // both ends are the same node.
    endA = ends.front();
    endB = ends.back();
  }
  const CMapNode* nodeA = LookupRecord<CMapNode>(endA->GetNodeIndex());
  const CMapNode* nodeB = endB != nullptr ? LookupRecord<CMapNode>(endB->GetNodeIndex()) : nullptr;
  if (nodeA == nullptr || nodeB == nullptr) return nullptr;
  // The roads are searched in rising id order, so the lowest-numbered valid one is returned when
  // several join the nodes.
  const std::int32_t count = RecordCountOf<CKaidou>();
  for (std::int32_t id = 0; id < count; ++id) {
    CKaidou* road = LookupRecord<CKaidou>(id);
    if (road == nullptr || !road->IsValid()) continue;
    if ((road->ends[0] == nodeA && road->ends[1] == nodeB) ||
        (road->ends[0] == nodeB && road->ends[1] == nodeA)) {
      return road;
    }
  }
  return nullptr;
}

// ---- spatial queries -----------------------------------------------------------------------

void CMapGraph::CollectWithinRadius(std::vector<CMapGraphVertex*>& out, const MapPoint& point,
                                    std::int32_t r) {
  // Matches are appended, so the caller's earlier entries stay. A radius of zero or less adds
  // nothing.
  if (r <= 0) return;
  const auto x = static_cast<float>(point.x);
  const auto y = static_cast<float>(point.y);
  const auto fr = static_cast<float>(r);
  // The square needs 64 bits: a radius of 50,000 gives 2,500,000,000, beyond the signed 32-bit
  // range.
  const std::int64_t limit = std::int64_t{r} * r;
  for (CMapGraphVertex* v : index_.CollectCandidates(x - fr, y - fr, x + fr, y + fr)) {
    // The index is asked for a box, whose corners reach beyond the circle. With a radius of 10, a
    // vertex 8 off on both axes is in the box, but 128 is not below 100. A vertex exactly on the
    // radius is left out.
    if (SquaredDistance(v->mapPoint, point) < limit) out.push_back(v);
  }
}

CMapGraphVertex* CMapGraph::FindNearestWithinRadius(const MapPoint& point, std::int32_t r) {
  if (r <= 0) return nullptr;
  const auto x = static_cast<float>(point.x);
  const auto y = static_cast<float>(point.y);
  const auto fr = static_cast<float>(r);
  // Starting from the squared radius makes one comparison serve as both the range limit and the
  // search for the nearest, so a vertex exactly at the radius does not count.
  std::int64_t best = std::int64_t{r} * r;
  CMapGraphVertex* nearest = nullptr;
  for (CMapGraphVertex* v : index_.CollectCandidates(x - fr, y - fr, x + fr, y + fr)) {
    const std::int64_t d = SquaredDistance(v->mapPoint, point);
    if (d < best) {
      best = d;
      nearest = v;
    }
  }
  return nearest;
}

namespace {

// The vertices FindNearestNodeVertex considers: those on a map node.
bool NodeGridTakesVertex(const CMapGraphVertex* v) {
  // The plain scan and the grid share this test, so both choose from the same vertices.
  return v->mapNodeIndex >= 0 &&
         v->mapNodeIndex < static_cast<std::int32_t>(CMapGraph::kMapNodeCount);
}

// gap², saturating like SquaredDistance.
std::int64_t NodeGridSquaredGap(std::int64_t gap) {
  constexpr std::int64_t kLargestSquarable = 3037000499;  // floor(sqrt(2^63 - 1))
  return gap > kLargestSquarable ? std::numeric_limits<std::int64_t>::max() : gap * gap;
}

}  // namespace

// Scans the whole vertex table. The strict comparison gives a tie to the vertex with the lowest
// position, a rule that CNodeVertexGrid::FindNearest must reproduce to give the same answer.
CMapGraphVertex* CMapGraph::FindNearestNodeVertex(const MapPoint& point) const {
  const CMapGraphVertex* nearest = nullptr;
  std::int64_t best = 0;
  for (std::uint32_t i = 0; i < vertices_.Size(); ++i) {
    const CMapGraphVertex* v = vertices_.Get(i);
    if (!NodeGridTakesVertex(v)) continue;
    const std::int64_t d = SquaredDistance(v->mapPoint, point);
    if (nearest == nullptr || d < best) {
      nearest = v;
      best = d;
    }
  }
  return const_cast<CMapGraphVertex*>(nearest);
}

// Sorts the vertices by grid cell into one array, with the start of each cell's run in a second.
// The positions are copied and the vertices are kept as pointers, so the grid must be built anew
// after the graph is rebuilt or released.
CNodeVertexGrid::CNodeVertexGrid(const CMapGraph& graph) {
  const ObjectArray<CMapGraphVertex>& vertices = graph.NodeVertices();
  std::vector<Entry> listed;
  listed.reserve(vertices.Size());
  for (std::uint32_t i = 0; i < vertices.Size(); ++i) {
    const CMapGraphVertex* v = vertices.Get(i);
    if (NodeGridTakesVertex(v)) listed.push_back({v->mapPoint, i, const_cast<CMapGraphVertex*>(v)});
  }
  // With nothing listed, the entries stay empty, and FindNearest tests for that before it uses the
  // grid's dimensions.
  if (listed.empty()) return;
  std::int64_t maxX = listed.front().point.x;
  std::int64_t maxY = listed.front().point.y;
  minX_ = maxX;
  minY_ = maxY;
  for (const Entry& e : listed) {
    minX_ = std::min<std::int64_t>(minX_, e.point.x);
    minY_ = std::min<std::int64_t>(minY_, e.point.y);
    maxX = std::max<std::int64_t>(maxX, e.point.x);
    maxY = std::max<std::int64_t>(maxY, e.point.y);
  }
  // About one vertex per cell; cells a power of two wide and high, so that shifts find them.
  const auto side = static_cast<std::int64_t>(
      std::clamp(std::sqrt(static_cast<double>(listed.size())), 1.0, 64.0));
  // Finds the smallest shift that brings the span below the wanted number of cells. With 1,000
  // vertices the side is 31; a span of 20,000 shifted by 9 is 39, still too many, and by 10 is 19.
  // The cells are then 1,024 points wide, in 20 columns.
  const auto shiftFor = [side](std::int64_t span) {
    std::int32_t shift = 0;
    while ((span >> shift) >= side) ++shift;
    return shift;
  };
  shiftX_ = shiftFor(maxX - minX_);
  shiftY_ = shiftFor(maxY - minY_);
  columns_ = static_cast<std::int32_t>(((maxX - minX_) >> shiftX_) + 1);
  rows_ = static_cast<std::int32_t>(((maxY - minY_) >> shiftY_) + 1);
  std::vector<std::uint32_t> cells(listed.size());
  // The extra entry at the end gives the last cell an end mark too, so a cell's run can be read as
  // cellStart_[c] up to cellStart_[c + 1].
  cellStart_.assign(static_cast<std::size_t>(columns_) * rows_ + 1, 0);
  for (std::size_t k = 0; k < listed.size(); ++k) {
    const MapPoint& p = listed[k].point;
    cells[k] = static_cast<std::uint32_t>(((p.y - minY_) >> shiftY_) * columns_ +
                                          ((p.x - minX_) >> shiftX_));
    // Counting one place ahead lets the running sum below turn counts into starts. Cells with 2, 0
    // and 3 vertices are stored as 0, 2, 0, 3 and become 0, 2, 2, 5.
    ++cellStart_[cells[k] + 1];
  }
  for (std::size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
  entries_.resize(listed.size());
  // A copy of the starts serves as the write positions, because cellStart_ itself must stay intact
  // for the searches. Within a cell the vertices keep their table order.
  std::vector<std::uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
  for (std::size_t k = 0; k < listed.size(); ++k) entries_[fill[cells[k]]++] = listed[k];
}

// Searches the point's cell, then square rings of cells around it, until no unsearched cell can
// hold a better vertex. The result matches that of FindNearestNodeVertex for the vertices and
// positions the grid was built from.
CMapGraphVertex* CNodeVertexGrid::FindNearest(const MapPoint& point) const {
  if (entries_.empty()) return nullptr;
  const std::int64_t px = point.x;
  const std::int64_t py = point.y;
  // A point off the grid searches outwards from the nearest edge cell.
  const auto cx =
      static_cast<std::int32_t>(std::clamp<std::int64_t>((px - minX_) >> shiftX_, 0, columns_ - 1));
  const auto cy =
      static_cast<std::int32_t>(std::clamp<std::int64_t>((py - minY_) >> shiftY_, 0, rows_ - 1));
  const Entry* best = nullptr;
  std::int64_t bestDistance = 0;
  const auto visitCell = [&](std::int32_t column, std::int32_t row) {
    const std::size_t cell = static_cast<std::size_t>(row) * columns_ + column;
    for (std::uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
      const Entry& e = entries_[k];
      const std::int64_t d = SquaredDistance(e.point, point);
      // The cells are not visited in table order, so a tie is settled by the stored order, the
      // lower one winning as in the plain scan.
      if (best == nullptr || d < bestDistance || (d == bestDistance && e.order < best->order)) {
        best = &e;
        bestDistance = d;
      }
    }
  };
  for (std::int32_t r = 0;; ++r) {
    const std::int32_t left = cx - r;
    const std::int32_t right = cx + r;
    const std::int32_t top = cy - r;
    const std::int32_t bottom = cy + r;
    // The ring of cells r steps from the point's cell.
    for (std::int32_t row = std::max(top, 0); row <= std::min(bottom, rows_ - 1); ++row) {
      // The top and bottom rows of a ring are searched across their full width, the rows between
      // them just at their two side cells. The inner cells were covered by smaller rings.
      if (row == top || row == bottom) {
        for (std::int32_t column = std::max(left, 0); column <= std::min(right, columns_ - 1);
             ++column)
          visitCell(column, row);
      } else {
        if (left >= 0) visitCell(left, row);
        if (right < columns_ && right != left) visitCell(right, row);
      }
    }
    const bool moreLeft = left > 0;
    const bool moreRight = right < columns_ - 1;
    const bool moreTop = top > 0;
    const bool moreBottom = bottom < rows_ - 1;
    // The loop has no limit of its own; it ends here at the latest, once the block of searched
    // cells covers the grid on all four sides.
    if (!moreLeft && !moreRight && !moreTop && !moreBottom) break;
    if (best == nullptr) continue;
    // Every cell not yet searched lies beyond one of the block's open sides; the point is
    // inside the block on that axis, so the gap to the side bounds its distances. Only a
    // bound above the best distance rules out a nearer vertex or an earlier one as near.
    std::int64_t gap = std::numeric_limits<std::int64_t>::max();
    // With minX_ at 0, a shift of 10 and the block just column 2, a point at x 2,600 is 2,600 -
    // 2,048 = 552 from the left side and 3,072 - 2,600 = 472 from the right. The smaller gap
    // counts.
    if (moreLeft) gap = std::min(gap, px - (minX_ + (std::int64_t{left} << shiftX_)));
    if (moreRight) gap = std::min(gap, minX_ + (std::int64_t{right + 1} << shiftX_) - px);
    if (moreTop) gap = std::min(gap, py - (minY_ + (std::int64_t{top} << shiftY_)));
    if (moreBottom) gap = std::min(gap, minY_ + (std::int64_t{bottom + 1} << shiftY_) - py);
    if (NodeGridSquaredGap(gap) > bestDistance) break;
  }
  return best != nullptr ? best->vertex : nullptr;
}

void CMapGraph::CollectChainEnds(const CMapGraphElement* element,
                                 std::vector<CMapGraphElement*>& out, std::int32_t mode) const {
  // Mode 0 collects every vertex at which a chain ends, and a vertex reached by two chains is
  // listed twice. Other modes give at most one element. The earlier contents of the list are
  // dropped, even for a null element.
  out.clear();
  if (element == nullptr) return;
  if (element->IsVertex()) {
    const auto* vertex = static_cast<const CMapGraphVertex*>(element);
    CMapGraphVertex* last = nullptr;
    for (std::int32_t i = 0; i < CMapGraphVertex::kSlots; ++i) {
      CMapGraphVertex* adjacent = vertex->GetAdjacentVertex(i);
      if (mode == 0 && adjacent != nullptr) out.push_back(adjacent);
      if (mode != 0 && vertex->GetPathLength(i) != CMapGraphElement::kNoDistance) last = adjacent;
    }
    if (mode != 0 && last != nullptr) out.push_back(last);
    return;
  }
  CMapGraphElement* stop = nullptr;
  for (std::int32_t i = 0; i < element->neighbourCount; ++i) {
    // Passing the element as the previous one sends each walk away from it, so a link's two sides
    // are followed separately.
    CMapGraphElement* end = WalkChain(element, element->GetNeighbour(i), [](CMapGraphElement*) {});
    if (end == nullptr) continue;
    if (mode == 0 && end->IsVertex()) out.push_back(end);
    stop = end;
  }
  // Outside mode 0 the end found through the last neighbour counts, and it may be the last link of
  // a dead end.
  if (mode != 0 && stop != nullptr) out.push_back(stop);
}

// A vertex is its own answer. For a link the result is the chain end behind its last usable
// neighbour: no distances are compared, and a dead end gives a link.
CMapGraphElement* CMapGraph::NearestVertexOf(CMapGraphElement* element) const {
  if (element == nullptr || element->IsVertex()) return element;
  std::vector<CMapGraphElement*> ends;
  CollectChainEnds(element, ends, 1);
  return ends.empty() ? nullptr : ends.front();
}

void CMapGraph::CollectPathElements(const CMapGraphElement* element,
                                    std::vector<CMapGraphElement*>& out, const CMapObject* start,
                                    bool wantUnits, bool wantBases,
                                    const CMapGraphElement* exclude) const {
  // Hostility is judged from the starting unit's side, so without a unit, or with neither kind of
  // blocker wanted, the plain chain ends are the answer.
  if ((!wantUnits && !wantBases) || start == nullptr || !start->IsButai()) {
    CollectChainEnds(element, out, 0);
    return;
  }
  out.clear();
  if (element == nullptr) return;
  auto blocks = [&](const CMapGraphElement* e) {
    if (wantUnits) {
      const std::int32_t id = GetNodeIndex(e);
      // The occupants are tested one by one, and a single hostile unit is enough to block the
      // element. Bases are tested on vertices alone.
      for (const PoolNode* n = id >= 0 ? GetOccupants(static_cast<std::uint32_t>(id)) : nullptr;
           n != nullptr; n = n->next) {
        if (IsButaiHostileToButai(n->As<CMapObject>(), start)) return true;
      }
    }
    return wantBases && e->IsVertex() && IsBaseHostileToUnit(e->GetKyoten(), start);
  };
  // Each direction contributes at most one element: the first that blocks, or else the vertex at
  // the end of the chain. The walks begin at the neighbours, so what stands on the element itself
  // does not block.
  for (std::int32_t i = 0; i < element->neighbourCount; ++i) {
    CMapGraphElement* stop = nullptr;
    CMapGraphElement* end = WalkChain(element, element->GetNeighbour(i), [&](CMapGraphElement* e) {
      // The null test keeps the first blocker and spares the hostility checks for the elements
      // behind it.
      if (stop == nullptr && blocks(e)) stop = e;
    });
    // The walk goes on to the vertex; the first blocking element is what counts.
    CMapGraphElement* found = stop != nullptr ? stop : end;
    if (found == nullptr || found == exclude) continue;
    // A dead end without a blocker leads nowhere and is left out. A link appears in the result
    // only when something on it blocks.
    if (stop != nullptr || found->IsVertex()) out.push_back(found);
  }
}

void CMapGraph::CollectNeighbourRoads(const CMapGraphElement* element, std::vector<CKaidou*>& out) {
  const NeighbourRoadList roads = NeighbourRoadsOf(element);
  out.assign(roads.begin(), roads.end());
}

// A link gives its own road, a vertex the road of each of its neighbours. Repeated roads are not
// filtered out, so two neighbours on one road list it twice.
CMapGraph::NeighbourRoadList CMapGraph::NeighbourRoadsOf(const CMapGraphElement* element) {
  NeighbourRoadList out;
  if (element == nullptr) return out;
  // A road found is the record of the carrying element's road id.
  const auto add = [&out](const CMapGraphElement* carrier) {
    // An element without a road record adds nothing, and id and road are written at the same
    // position, so the two arrays stay in step.
    if (CKaidou* road = carrier->GetKaidou()) {
      out.ids[out.count] = carrier->roadId;
      out.roads[out.count++] = road;
    }
  };
  if (!element->IsVertex()) {
    add(element);
    return out;
  }
  // Slots past a vertex's four read as empty.
  for (std::int32_t i = 0; i < element->neighbourCount && out.count < out.roads.size(); ++i) {
    if (const CMapGraphElement* n = element->GetNeighbour(i)) add(n);
  }
  return out;
}

// ---- shuffled orderings --------------------------------------------------------------------

namespace {

// Orders ids by a pseudo-random key drawn from each id. Equal keys fall back to the id itself, so
// different ids do not compare as equal. A sort needs the key of an id to stay the same for as
// long as it runs.
bool CompareShuffledIds(std::int32_t a, std::int32_t b) {
  const std::int32_t keyA = RandomKeyedSingle(65535, static_cast<std::uint32_t>(a));
  const std::int32_t keyB = RandomKeyedSingle(65535, static_cast<std::uint32_t>(b));
  return keyA != keyB ? keyA < keyB : a < b;
}

}  // namespace

// A null road takes part as index -1, so lists with gaps can be sorted too.
bool CompareKaidouShuffled(const CKaidou* a, const CKaidou* b) {
  return CompareShuffledIds(a != nullptr ? a->GetIndex() : -1, b != nullptr ? b->GetIndex() : -1);
}

// The ids come from the one shared graph, so the elements compared must belong to it.
bool CompareElementsShuffled(const CMapGraphElement* a, const CMapGraphElement* b) {
  const CMapGraph& graph = CMapGraph::GetInstance();
  return CompareShuffledIds(graph.GetNodeIndex(a), graph.GetNodeIndex(b));
}

bool IsBaseHostileToUnit(const CMapObject* object, const CMapObject* other) {
  // An inactive object on either side counts as not hostile, and the clans are not looked at.
  if (!IsActiveMapObject(object) || !IsActiveMapObject(other)) return false;
  const CSeiryoku* first = GetMapObjectClan(object);
  const CSeiryoku* second = GetMapObjectClan(other);
  // A pact in either direction settles the matter before the clans' relations are asked. It is
  // tested with the objects' own clans, so it must stay ahead of the replacement of the first clan
  // below.
  if (IsButaiCoveredByPact(object, second) || IsButaiCoveredByPact(other, first)) return false;
  // A tribe counts for the clan it leans to; a tribe's unit for the clan its tribe leans to.
  if (object->IsKokujinSide()) {
    first =
        IsKokujinObject(object) ? GetKokujinLeaningClan(object) : GetKokujinHostilityClan(object);
  }
  // Without a clan on both sides there is no relation to judge, and the answer is not hostile.
  if (first == nullptr || second == nullptr) return false;
  return CheckSeiryokuHostility(first, second, false, nullptr);
}

// An element without a base, or a unit without a valid clan, gives false. That means no friendly
// base here, not that the element is hostile.
bool IsFriendlyBaseElement(const CMapObject* unit, const CMapGraphElement* element) {
  const CKyoten* base = element != nullptr ? element->GetKyoten() : nullptr;
  const CSeiryoku* clan = GetMapObjectClan(unit);
  if (base == nullptr || !IsValidRecord(clan)) return false;
  const CSeiryoku* baseClan = GetMapObjectClan(base);
  std::int32_t reason = 0;
  const bool hostile = CheckSeiryokuHostility(clan, baseClan, false, &reason);
  // A ceasefire is decided by its reason code, whatever the hostility result was. The base then
  // counts as friendly if its clan's index lies from 0 to kCount - 1; a base without a clan gets
  // -1 and does not.
  if (reason == static_cast<std::int32_t>(HostilityReason::Ceasefire)) {
    const std::int32_t id = baseClan != nullptr ? baseClan->GetIndex() : -1;
    return id >= 0 && id < CSeiryoku::kCount;
  }
  return !hostile;
}
