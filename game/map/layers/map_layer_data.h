// CMapLayerData: the strategy map's polyline network (points with a width, joined at
// junctions) that the line and road layers derive from, its tagged stream loader, and
// LayerDataPool, the one pool every layer takes its point arrays and reference lists from.
//
// Slot arrays are sized once by Init and never move, so an index names the same slot for
// the layer's life; a slot with no points (a junction with no references) is free.
#pragma once

#include <cstdint>
#include <vector>

namespace obgl {
class IInputStream;
}
struct Vec2;

// A reference to one end of a polyline: bits 0..14 the polyline index, bit 15 set for the
// last point. All index bits set means no reference, whatever bit 15 holds.
using EndRef = std::uint16_t;
inline constexpr EndRef kNoEndRef = 0x7fff;
inline constexpr EndRef kEndRefIndexMask = 0x7fff;
inline constexpr EndRef kEndRefLastBit = 0x8000;
// What the slot searches and add operations answer when no slot is left.
inline constexpr std::uint32_t kNoLayerSlot = 0x7fff;
// What the junction searches answer when no junction holds the end.
inline constexpr std::uint32_t kNoJunction = 0xffffffff;

struct PointRef {
  std::uint32_t polyline = 0x7fff;
  std::uint32_t point = 0x7fff;
  bool operator==(const PointRef&) const = default;
  bool IsNone() const { return polyline == 0x7fff && point == 0x7fff; }
};

// Four ASCII characters and a zero word; two tags match when both words do.
struct LayerTag {
  std::uint32_t chars = 0;
  std::uint32_t zero = 0;
  bool operator==(const LayerTag&) const = default;
  static LayerTag FromText(const char (&text)[5]);
};

struct LayerCapacities {
  std::uint32_t polylines = 0;
  std::uint32_t junctions = 0;
};

// The pool of every layer: a boundary-tag allocator over one 2 MiB game-heap block, taken
// by the first layer that acquires it and given back by the last that releases it.
class LayerDataPool {
 public:
  static constexpr std::uint32_t kBlockSize = 0x200000;
  static constexpr std::uint16_t kTag = 43;

  static void Acquire();
  static void Release();
  // Null when the pool has no block or no room.
  static void* Alloc(std::uint32_t size);
  static void Free(void* block);
  static std::uint32_t ReferenceCount();
  // Whether the pool holds its block (a failed game-heap request leaves it without one).
  static bool HasBlock();
  // The pool's blocks in use, for leak checks.
  static int AllocatedBlockCount();
};

// One point of a polyline on the map plane; width is the line's full width there.
struct MapLayerPoint {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
};
static_assert(sizeof(MapLayerPoint) == 12);

struct MapPolyline {
  MapLayerPoint* points = nullptr;
  std::uint16_t pointCount = 0;
  std::uint16_t kind = 0;
};

struct MapJunction {
  float x = 0.0f;
  float y = 0.0f;
  std::uint32_t refCount = 0;
  EndRef* refs = nullptr;
};

class CMapLayerData {
 public:
  using MapPoint = MapLayerPoint;

  // The most points a polyline holds (its count is 16 bits).
  static constexpr std::uint32_t kMaxPoints = 65535;

  CMapLayerData() = default;
  virtual ~CMapLayerData();
  CMapLayerData(const CMapLayerData&) = delete;
  CMapLayerData& operator=(const CMapLayerData&) = delete;

  // Called once for every polyline that RemovePolylines removes.
  virtual void OnPolylineRemoved(std::uint32_t /*index*/) {}
  // The derived class's part of the stream, after the junctions; the base reads nothing.
  virtual int LoadExtra(obgl::IInputStream& /*stream*/) { return 1; }
  // Whether the stream's tag is this layer's; the base takes every tag.
  virtual bool IsType(const LayerTag& /*tag*/) const { return true; }
  // Writes the layer's tag and returns its word; the base writes nothing and returns 0.
  virtual std::uint32_t WriteTag(LayerTag* /*out*/) const { return 0; }

  // Sizes both slot arrays (all free) and takes a pool reference; returns 1.
  int Init(const LayerCapacities& capacities);
  // Clear, then the pool reference goes. Every Init is matched by one Release.
  void Release();

  // Reads the tagged stream into the slots. 0 for another layer's tag, a stream cut short
  // or a pool without room, with the layer left empty; else LoadExtra's result. Records past
  // a slot array's end are read past and dropped.
  int Load(obgl::IInputStream& stream);
  // Loads an archive file; one that cannot be loaded leaves the layer as it was.
  void LoadFromFile(std::uint32_t fileId);
  // False for null data, else Load's result.
  bool LoadFromMemory(const void* data, std::uint32_t size);
  // False for an empty name or a file that cannot be read whole.
  bool LoadFromNamedFile(const char* name);

  void Clear();
  void ClearPolylines();
  void ClearJunctions();

  // A new polyline of the points, each with the width; kNoLayerSlot for no points, more
  // than kMaxPoints, no free slot or no pool room.
  std::uint32_t AddPolyline(std::uint32_t count, const Vec2* points, float width,
                            std::uint16_t kind);
  std::uint32_t AddPolylineFromVector(const std::vector<Vec2>& points, float width,
                                      std::uint16_t kind);
  // Stores a copy in the first free slot; a source without points takes the slot empty.
  std::uint32_t AddPolylineCopy(const MapPolyline& source);
  std::uint32_t AddJunction(const MapJunction& source);

  // Takes the polylines out of every junction (dissolving one left with two ends or
  // fewer), frees their points, then tells OnPolylineRemoved in the given order. Indices
  // out of range or naming a free slot are skipped.
  void RemovePolylines(std::uint32_t count, const std::uint32_t* indices);
  void RemovePolylineList(const std::vector<std::uint32_t>& indices);
  void RemovePolyline(std::uint32_t index);
  // Moves the referenced ends onto the junction's position and frees the junction.
  void DissolveJunction(std::uint32_t index);
  // Packs the used polylines to the front and the used junctions likewise, renumbering the
  // references; OnPolylineRemoved is not called.
  void Compact();
  // Drops every point with the x and y of an earlier point of its polyline; a polyline
  // whose new array cannot be had keeps its points (layer_network_edit.cpp).
  void RemoveDuplicatePoints();

  std::uint32_t FirstFreePolyline() const;
  std::uint32_t FirstFreeJunction() const;
  std::uint32_t PolylineSlotCount() const { return std::uint32_t(polylines_.size()); }
  std::uint32_t JunctionSlotCount() const { return std::uint32_t(junctions_.size()); }
  bool IsPolylineIndex(std::uint32_t i) const { return i < polylines_.size(); }
  bool IsJunctionIndex(std::uint32_t i) const { return i < junctions_.size(); }
  MapPolyline* GetPolyline(std::uint32_t i);
  const MapPolyline* GetPolyline(std::uint32_t i) const;
  MapJunction* GetJunction(std::uint32_t i);
  const MapJunction* GetJunction(std::uint32_t i) const;
  bool IsPolylineUsed(std::uint32_t i) const;
  bool IsJunctionUsed(std::uint32_t i) const;

  PointRef DecodeEndRef(EndRef ref) const;
  // The end reference of a polyline's first or last point; kNoEndRef for an inner point.
  EndRef EncodeEndRef(const PointRef& point) const;
  // The referenced end point and its index; null (and none) out of range.
  MapPoint* EndPoint(EndRef ref, std::uint32_t* pointIndex);
  MapPoint* PointAt(const PointRef& point);
  const MapPoint* PointAt(const PointRef& point) const;
  bool IsLastPoint(const PointRef& point) const;
  static bool EndRefsEqual(EndRef a, EndRef b) { return a == b; }
  static bool IsEndRefValid(EndRef ref) { return (ref & kEndRefIndexMask) != kEndRefIndexMask; }

  // The first junction (and position in its list) that holds the end; kNoJunction if none.
  std::uint32_t FindJunctionOfRef(EndRef ref, std::uint32_t* position) const;
  std::uint32_t FindJunctionOfPoint(const PointRef& point, std::uint32_t* position) const;
  // The 2D length along one polyline between two of its points; 0 across polylines.
  float PathLength(const PointRef& a, const PointRef& b) const;
  // The first (last) point as {x, y, y, 1}, the direction into the line as {dx, dy, dy, 0}
  // and half the end's width; the polyline needs two points at least.
  static void HeadEnd(const MapPolyline& polyline, float pos[4], float dir[4], float* halfWidth);
  static void TailEnd(const MapPolyline& polyline, float pos[4], float dir[4], float* halfWidth);

  // Rebuilds a reference list without the given positions (any order, each once) in a new
  // pool block; the old one goes back. Null when nothing is left; false (the list kept)
  // when the pool has no room.
  static bool RemoveSortedPositions(EndRef** list, std::uint32_t length,
                                    const std::uint32_t* positions, std::uint32_t n);

 private:
  bool LoadPolylines(obgl::IInputStream& stream);
  bool LoadJunctions(obgl::IInputStream& stream);

  std::vector<MapPolyline> polylines_;
  std::vector<MapJunction> junctions_;
  bool holdsPool_ = false;
};

// Single-precision distances with the root taken in double.
float Distance2D(const Vec2& a, const Vec2& b);
float Length2D(const Vec2& v);
