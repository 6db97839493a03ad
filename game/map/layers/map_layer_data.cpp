/*
 * Keeps a network of polylines and junctions in fixed slot arrays, with their point and reference
 * lists living in one shared, reference-counted memory pool. Init has to come first: it takes the
 * pool reference and sizes the slots, and without slots the adds answer kNoLayerSlot and loaded
 * records are dropped. Data enters through Load or the Add functions, which fill a pool block
 * completely before a slot points to it. Junctions name polyline ends by packed index, so removal
 * and compaction must repair junction lists together with the polyline slots. The queries turn
 * packed references into points and back.
 */
#include "game/map/layers/map_layer_data.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "engine/core/input_stream.h"
#include "engine/core/memory_allocator.h"
#include "game/map/geometry/geometry_2d.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/system/game_heap.h"

namespace {

// Shared by all layers in the process. block can be null while references is above zero, when the
// heap request or the allocator setup failed; Alloc then answers null.
struct LayerPoolState {
  obgl::CMemoryAllocator allocator;
  void* block = nullptr;
  std::uint32_t references = 0;
};

// A function-local static is built on first use, so a layer that is itself a static object can
// reach the pool whatever the initialisation order between source files.
LayerPoolState& LayerPool() {
  static LayerPoolState state;
  return state;
}

// Reads exactly size bytes; false when the stream ends first.
bool LayerReadExact(obgl::IInputStream& stream, void* out, std::uint32_t size) {
  // A zero size succeeds without touching the stream, so out may be null in that case.
  return size == 0 || stream.Read(out, 0, size) == size;
}

template <typename T>
bool LayerReadValue(obgl::IInputStream& stream, T* out) {
  // Copies raw bytes into the value, so T must be trivially copyable and the stream must use the
  // machine's byte order.
  return LayerReadExact(stream, out, sizeof(T));
}

// A record that claims more bytes than the stream still holds cannot be whole.
bool LayerStreamHolds(const obgl::IInputStream& stream, std::uint64_t size) {
  const std::uint64_t left = stream.BytesLeft();
  // A stream of unknown length passes here; a shortage then shows up when the exact read or skip
  // that follows comes back short.
  return left == obgl::IInputStream::kUnknownLength || size <= left;
}

bool LayerSkipExact(obgl::IInputStream& stream, std::uint32_t size) {
  return size == 0 || stream.Skip(size) == size;
}

}  // namespace

LayerTag LayerTag::FromText(const char (&text)[5]) {
  LayerTag tag;
  // Copies four characters and leaves out the terminator. The zero word keeps its default of 0,
  // which tag comparison also requires.
  std::memcpy(&tag.chars, text, 4);
  return tag;
}

// ---- pool

void LayerDataPool::Acquire() {
  LayerPoolState& pool = LayerPool();
  // Only the step from zero to one reference requests memory. If that fails, later layers do not
  // retry until the count has dropped back to zero.
  if (pool.references == 0) {
    pool.block = GameHeapAlloc(kBlockSize, 0);
    // An allocator that cannot set itself up over the block gives the block back at once, so a
    // non-null block means a usable allocator.
    if (pool.block != nullptr && !pool.allocator.Initialize(pool.block, kBlockSize, 4, 4, 16)) {
      GameHeapFree(pool.block);
      pool.block = nullptr;
    }
  }
  // Counts even when no block was obtained, so that the matching Release stays balanced.
  ++pool.references;
}

void LayerDataPool::Release() {
  LayerPoolState& pool = LayerPool();
  // An extra Release is ignored; decrementing zero would wrap the unsigned count to 4,294,967,295
  // and keep the pool from being freed.
  if (pool.references == 0) return;
  if (--pool.references != 0) return;
  if (pool.block != nullptr) {
    // The allocator's bookkeeping refers to the block, so it is cleared while that memory still
    // exists.
    pool.allocator.Clear();
    GameHeapFree(pool.block);
    pool.block = nullptr;
  }
}

void* LayerDataPool::Alloc(std::uint32_t size) {
  LayerPoolState& pool = LayerPool();
  if (pool.block == nullptr) return nullptr;
  // The guard's scope runs to the end of the function and so covers the Allocate call; a full pool
  // is an ordinary null result that the callers test for.
  obgl::CQuietAllocatorFailures quiet;
  return pool.allocator.Allocate(size, obgl::S_ALLOCATION_TAG{kTag, 0});
}

void LayerDataPool::Free(void* block) {
  LayerPoolState& pool = LayerPool();
  // Once the block has gone back to the heap, pointers into it are stale, so they are ignored and
  // not handed to a cleared allocator.
  if (block != nullptr && pool.block != nullptr) pool.allocator.Free(block);
}

std::uint32_t LayerDataPool::ReferenceCount() { return LayerPool().references; }

bool LayerDataPool::HasBlock() { return LayerPool().block != nullptr; }

int LayerDataPool::AllocatedBlockCount() {
  LayerPoolState& pool = LayerPool();
  return pool.block == nullptr ? 0 : pool.allocator.GetAllocatedBlockCount();
}

// ---- life cycle

CMapLayerData::~CMapLayerData() {
  if (holdsPool_) Release();
}

int CMapLayerData::Init(const LayerCapacities& capacities) {
  // Must precede the assign calls below: they overwrite the slots, and the pool blocks those slots
  // own would be lost.
  Clear();
  // A repeated Init resizes the arrays but keeps the one reference already held, so a single
  // Release still balances it.
  if (!holdsPool_) {
    LayerDataPool::Acquire();
    holdsPool_ = true;
  }
  polylines_.assign(capacities.polylines, MapPolyline{});
  junctions_.assign(capacities.junctions, MapJunction{});
  return 1;
}

void CMapLayerData::Release() {
  // Comes before the pool reference is dropped, because the last release takes the block away and
  // the lists could no longer be returned one by one.
  Clear();
  // Makes a second Release, or the destructor after an explicit Release, leave the pool count
  // alone. The slot arrays keep their size.
  if (!holdsPool_) return;
  holdsPool_ = false;
  LayerDataPool::Release();
}

void CMapLayerData::Clear() {
  ClearPolylines();
  ClearJunctions();
}

void CMapLayerData::ClearPolylines() {
  // Frees the lists and marks the slots free through the zero count; the array size and each
  // slot's kind stay as they are.
  for (MapPolyline& p : polylines_) {
    LayerDataPool::Free(p.points);
    p.points = nullptr;
    p.pointCount = 0;
  }
}

void CMapLayerData::ClearJunctions() {
  for (MapJunction& j : junctions_) {
    LayerDataPool::Free(j.refs);
    j.refs = nullptr;
    j.refCount = 0;
  }
}

// ---- loading

bool CMapLayerData::LoadPolylines(obgl::IInputStream& stream) {
  // Section layout: a 32-bit record count, then for each record a 16-bit point count, a 16-bit
  // kind and 12 bytes per point. On failure the records read so far stay in their slots, and Load
  // clears them.
  std::uint32_t count = 0;
  if (!LayerReadValue(stream, &count)) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint16_t head[2] = {};
    if (!LayerReadExact(stream, head, sizeof(head))) return false;
    // Fits 32 bits at the largest count: 65535 * 12 = 786,420 bytes.
    const std::uint32_t bytes = std::uint32_t(head[0]) * sizeof(MapPoint);
    if (!LayerStreamHolds(stream, bytes)) return false;
    // Records beyond the slot array must still be consumed, or the junction section would be read
    // from the wrong position.
    if (i >= polylines_.size()) {
      if (!LayerSkipExact(stream, bytes)) return false;
      continue;
    }
    MapPolyline& slot = polylines_[i];
    slot.kind = head[1];
    // The slot keeps the kind but still counts as free, since its point count stays 0.
    if (head[0] == 0) continue;
    auto* points = static_cast<MapPoint*>(LayerDataPool::Alloc(bytes));
    if (points == nullptr) return false;
    if (!LayerReadExact(stream, points, bytes)) {
      LayerDataPool::Free(points);
      return false;
    }
    // The slot takes ownership only after the whole array has arrived, so a short read cannot
    // leave it pointing to a partly filled or freed block.
    slot.points = points;
    slot.pointCount = head[0];
  }
  return true;
}

bool CMapLayerData::LoadJunctions(obgl::IInputStream& stream) {
  // Same scheme as the polylines, with records of two floats, a 32-bit reference count and 2 bytes
  // per reference.
  std::uint32_t count = 0;
  if (!LayerReadValue(stream, &count)) return false;
  for (std::uint32_t j = 0; j < count; ++j) {
    float position[2] = {};
    std::uint32_t refCount = 0;
    if (!LayerReadExact(stream, position, sizeof(position)) || !LayerReadValue(stream, &refCount)) {
      return false;
    }
    // Computed in 64 bits because the count is a full 32-bit value: 0x80000000 references would be
    // 2^32 bytes, which wraps to 0 in 32 bits and would pass the checks below.
    const std::uint64_t bytes = std::uint64_t(refCount) * sizeof(EndRef);
    // The pool-size bound also applies to streams of unknown length, and it makes the later casts
    // to 32 bits exact. At 2 bytes each it admits up to 1,048,576 references.
    if (!LayerStreamHolds(stream, bytes) || bytes > LayerDataPool::kBlockSize) return false;
    if (j >= junctions_.size()) {
      if (!LayerSkipExact(stream, std::uint32_t(bytes))) return false;
      continue;
    }
    MapJunction& slot = junctions_[j];
    slot.x = position[0];
    slot.y = position[1];
    if (refCount == 0) continue;
    auto* refs = static_cast<EndRef*>(LayerDataPool::Alloc(std::uint32_t(bytes)));
    if (refs == nullptr) return false;
    if (!LayerReadExact(stream, refs, std::uint32_t(bytes))) {
      LayerDataPool::Free(refs);
      return false;
    }
    slot.refs = refs;
    slot.refCount = refCount;
  }
  return true;
}

int CMapLayerData::Load(obgl::IInputStream& stream) {
  // The old content goes before the tag is looked at, so a stream of another type also leaves the
  // layer empty.
  ClearPolylines();
  ClearJunctions();
  LayerTag tag;
  // The short circuit means IsType judges only a tag whose 8 bytes were read in full.
  if (!LayerReadExact(stream, &tag, sizeof(tag)) || !IsType(tag)) return 0;
  if (!LoadPolylines(stream) || !LoadJunctions(stream)) {
    Clear();
    return 0;
  }
  // Runs with both arrays filled, so a derived class can refer to loaded polylines and junctions.
  // Its result is returned unchanged, and a 0 from it does not clear the network.
  return LoadExtra(stream);
}

void CMapLayerData::LoadFromFile(std::uint32_t fileId) {
  void* data = nullptr;
  std::uint32_t size = 0;
  // Failing here or at Open keeps the current content. Once Load starts, the old content is gone,
  // and its result is not reported to the caller.
  if (!CDataFileLoader::LoadFile(fileId, &data, &size)) return;
  obgl::CByteArrayInputStream stream;
  if (!stream.Open(data, 0, size)) return;
  Load(stream);
  stream.Close();
}

bool CMapLayerData::LoadFromMemory(const void* data, std::uint32_t size) {
  obgl::CByteArrayInputStream stream;
  if (!stream.Open(data, 0, size)) return false;
  const int result = Load(stream);
  stream.Close();
  return result != 0;
}

bool CMapLayerData::LoadFromNamedFile(const char* name) {
  // The null test has to precede the std::string construction below, which is undefined for a null
  // pointer.
  if (name == nullptr || name[0] == '\0') return false;
  void* data = nullptr;
  std::uint32_t size = 0;
  if (!CDataFileLoader::LoadNamedFile(std::string(name), &data, &size)) return false;
  return LoadFromMemory(data, size);
}

// ---- adding

std::uint32_t CMapLayerData::AddPolyline(std::uint32_t count, const Vec2* points, float width,
                                         std::uint16_t kind) {
  // The upper bound keeps the narrowing to a 16-bit count exact: 65536 would be stored as 0 and
  // the slot would look free while owning a block.
  if (count == 0 || count > kMaxPoints || points == nullptr) return kNoLayerSlot;
  const std::uint32_t slot = FirstFreePolyline();
  if (slot == kNoLayerSlot) return kNoLayerSlot;
  auto* block = static_cast<MapPoint*>(LayerDataPool::Alloc(count * sizeof(MapPoint)));
  if (block == nullptr) return kNoLayerSlot;
  for (std::uint32_t k = 0; k < count; ++k) block[k] = MapPoint{points[k].x, points[k].y, width};
  // Written last, so an allocation failure above leaves the slot free.
  polylines_[slot] = MapPolyline{block, std::uint16_t(count), kind};
  return slot;
}

std::uint32_t CMapLayerData::AddPolylineFromVector(const std::vector<Vec2>& points, float width,
                                                   std::uint16_t kind) {
  // An empty vector gives a count of 0, which AddPolyline refuses before it looks at the pointer.
  return AddPolyline(std::uint32_t(points.size()), points.data(), width, kind);
}

std::uint32_t CMapLayerData::AddPolylineCopy(const MapPolyline& source) {
  const std::uint32_t slot = FirstFreePolyline();
  if (slot == kNoLayerSlot) return kNoLayerSlot;
  // Nothing is written here: the returned slot still counts as free, so the next add is given the
  // same index.
  if (source.pointCount == 0 || source.points == nullptr) return slot;
  const std::uint32_t bytes = source.pointCount * std::uint32_t(sizeof(MapPoint));
  auto* block = static_cast<MapPoint*>(LayerDataPool::Alloc(bytes));
  if (block == nullptr) return kNoLayerSlot;
  // The source may be a polyline of this same layer: the slot array is not resized here, and the
  // new block cannot overlap one still in use.
  std::memcpy(block, source.points, bytes);
  polylines_[slot] = MapPolyline{block, source.pointCount, source.kind};
  return slot;
}

std::uint32_t CMapLayerData::AddJunction(const MapJunction& source) {
  const std::uint32_t slot = FirstFreeJunction();
  if (slot == kNoLayerSlot) return kNoLayerSlot;
  // Assembled in a local so that a refused size or a full pool leaves the slot unchanged. A source
  // without references stores its position, yet the slot still counts as free.
  MapJunction stored{source.x, source.y, 0, nullptr};
  if (source.refCount != 0 && source.refs != nullptr) {
    const std::uint64_t bytes = std::uint64_t(source.refCount) * sizeof(EndRef);
    if (bytes > LayerDataPool::kBlockSize) return kNoLayerSlot;
    stored.refs = static_cast<EndRef*>(LayerDataPool::Alloc(std::uint32_t(bytes)));
    if (stored.refs == nullptr) return kNoLayerSlot;
    std::memcpy(stored.refs, source.refs, bytes);
    stored.refCount = source.refCount;
  }
  junctions_[slot] = stored;
  return slot;
}

// ---- removing

bool CMapLayerData::RemoveSortedPositions(EndRef** list, std::uint32_t length,
                                          const std::uint32_t* positions, std::uint32_t n) {
  // Relies on distinct positions: n of them out of length then means nothing is left, and no new
  // block is needed.
  if (n >= length) {
    LayerDataPool::Free(*list);
    *list = nullptr;
    return true;
  }
  // Sorting lets one pass with a single cursor do the removal. With length 5 and positions {3, 1},
  // sorted is {1, 3} and entries 0, 2 and 4 are kept. A repeated position would stall the cursor,
  // so more entries would be copied than kept has room for.
  std::vector<std::uint32_t> sorted(positions, positions + n);
  std::sort(sorted.begin(), sorted.end());
  // Taken while the old list still exists, so a full pool can return false with the list intact.
  // Both lists briefly occupy the pool together.
  auto* kept = static_cast<EndRef*>(LayerDataPool::Alloc((length - n) * sizeof(EndRef)));
  if (kept == nullptr) return false;
  std::uint32_t out = 0;
  std::size_t next = 0;
  for (std::uint32_t i = 0; i < length; ++i) {
    if (next < sorted.size() && sorted[next] == i) {
      ++next;
      continue;
    }
    kept[out++] = (*list)[i];
  }
  LayerDataPool::Free(*list);
  *list = kept;
  return true;
}

void CMapLayerData::RemovePolylines(std::uint32_t count, const std::uint32_t* indices) {
  if (count == 0 || indices == nullptr) return;
  std::vector<std::uint32_t> removed;
  removed.reserve(count);
  for (std::uint32_t k = 0; k < count; ++k) {
    // Filtering first means the later loops can index polylines_ without a range check.
    if (IsPolylineUsed(indices[k])) removed.push_back(indices[k]);
  }
  // Masking off the last-point bit makes a reference to either end of a removed polyline match.
  const auto isRemoved = [&removed](EndRef ref) {
    return std::find(removed.begin(), removed.end(), std::uint32_t(ref & kEndRefIndexMask)) !=
           removed.end();
  };
  std::vector<std::uint32_t> found;
  for (std::uint32_t j = 0; j < junctions_.size(); ++j) {
    MapJunction& junction = junctions_[j];
    if (junction.refCount == 0) continue;
    found.clear();
    for (std::uint32_t r = 0; r < junction.refCount; ++r) {
      if (isRemoved(junction.refs[r])) found.push_back(r);
    }
    if (found.empty()) continue;
    // A junction survives with three or more ends: 4 references less 1 leaves 3 and is kept, while
    // 3 less 1 leaves 2 and is dissolved. If the pool has no room for the shorter list, the
    // junction is dissolved too, so no reference to a removed polyline remains.
    if (junction.refCount - found.size() > 2 &&
        RemoveSortedPositions(&junction.refs, junction.refCount, found.data(),
                              std::uint32_t(found.size()))) {
      junction.refCount -= std::uint32_t(found.size());
    } else {
      DissolveJunction(j);
    }
  }
  // The junctions no longer mention these slots, so a new polyline that reuses one cannot inherit
  // an old reference. Nulling the pointer also keeps an index listed twice from being freed twice.
  for (std::uint32_t index : removed) {
    MapPolyline& p = polylines_[index];
    LayerDataPool::Free(p.points);
    p.points = nullptr;
    p.pointCount = 0;
  }
  // A separate loop, so that the first hook call already sees the whole batch removed and the
  // junctions repaired.
  for (std::uint32_t index : removed) OnPolylineRemoved(index);
}

void CMapLayerData::RemovePolylineList(const std::vector<std::uint32_t>& indices) {
  RemovePolylines(std::uint32_t(indices.size()), indices.data());
}

// Passes the address of the parameter as an array of one, which stays valid for the length of the
// call.
void CMapLayerData::RemovePolyline(std::uint32_t index) { RemovePolylines(1, &index); }

void CMapLayerData::DissolveJunction(std::uint32_t index) {
  if (!IsJunctionUsed(index)) return;
  MapJunction& junction = junctions_[index];
  for (std::uint32_t r = 0; r < junction.refCount; ++r) {
    std::uint32_t pointIndex = 0;
    // References that decode to no point are skipped. Only x and y move; the end keeps its own
    // width.
    if (MapPoint* end = EndPoint(junction.refs[r], &pointIndex)) {
      end->x = junction.x;
      end->y = junction.y;
    }
  }
  LayerDataPool::Free(junction.refs);
  junction.refs = nullptr;
  junction.refCount = 0;
}

void CMapLayerData::Compact() {
  // Maps old index to new, with kNoLayerSlot for free slots. If slots 0, 2 and 5 are in use,
  // entries 0, 2 and 5 become 0, 1 and 2.
  std::vector<std::uint32_t> renumber(polylines_.size(), kNoLayerSlot);
  std::uint32_t used = 0;
  for (std::uint32_t i = 0; i < polylines_.size(); ++i) {
    if (polylines_[i].pointCount == 0) continue;
    renumber[i] = used;
    // used cannot exceed i, so a copy lands on a slot already visited and the order of the
    // polylines is kept.
    polylines_[used++] = polylines_[i];
  }
  // The tail is reset without freeing, because the front slots now own those same point arrays.
  for (std::uint32_t i = used; i < polylines_.size(); ++i) polylines_[i] = MapPolyline{};
  std::uint32_t usedJunctions = 0;
  for (MapJunction& junction : junctions_) {
    if (junction.refCount == 0) continue;
    for (std::uint32_t r = 0; r < junction.refCount; ++r) {
      EndRef& ref = junction.refs[r];
      const std::uint32_t old = ref & kEndRefIndexMask;
      // A reference to a free or out-of-range slot turns into kNoLayerSlot, whose bits equal the
      // index mask, so it ends up as no reference. Otherwise the end bit carries over: with slot 2
      // moved to 1, 0x8002 becomes 0x8001.
      const std::uint32_t moved = old < renumber.size() ? renumber[old] : kNoLayerSlot;
      ref = EndRef((ref & kEndRefLastBit) | (moved & kEndRefIndexMask));
    }
    // The copy shares the reference list with its old slot until the tail loop overwrites that
    // slot, again without freeing.
    junctions_[usedJunctions++] = junction;
  }
  for (std::uint32_t j = usedJunctions; j < junctions_.size(); ++j) junctions_[j] = MapJunction{};
}

// ---- queries

std::uint32_t CMapLayerData::FirstFreePolyline() const {
  // Gives the lowest free index, so slots freed by a removal are reused before higher ones.
  for (std::uint32_t i = 0; i < polylines_.size(); ++i) {
    if (polylines_[i].pointCount == 0) return i;
  }
  return kNoLayerSlot;
}

std::uint32_t CMapLayerData::FirstFreeJunction() const {
  for (std::uint32_t j = 0; j < junctions_.size(); ++j) {
    if (junctions_[j].refCount == 0) return j;
  }
  return kNoLayerSlot;
}

MapPolyline* CMapLayerData::GetPolyline(std::uint32_t i) {
  // The pointer leads into the vector, so it stays valid until a later Init resizes the array;
  // Compact can put a different polyline behind it.
  return i < polylines_.size() ? &polylines_[i] : nullptr;
}

const MapPolyline* CMapLayerData::GetPolyline(std::uint32_t i) const {
  return i < polylines_.size() ? &polylines_[i] : nullptr;
}

MapJunction* CMapLayerData::GetJunction(std::uint32_t i) {
  return i < junctions_.size() ? &junctions_[i] : nullptr;
}

const MapJunction* CMapLayerData::GetJunction(std::uint32_t i) const {
  return i < junctions_.size() ? &junctions_[i] : nullptr;
}

bool CMapLayerData::IsPolylineUsed(std::uint32_t i) const {
  return i < polylines_.size() && polylines_[i].pointCount != 0;
}

bool CMapLayerData::IsJunctionUsed(std::uint32_t i) const {
  return i < junctions_.size() && junctions_[i].refCount != 0;
}

PointRef CMapLayerData::DecodeEndRef(EndRef ref) const {
  const std::uint32_t index = ref & kEndRefIndexMask;
  if (!IsPolylineUsed(index)) return PointRef{};
  // For polyline 3 with 5 points, 0x0003 decodes to point 0 and 0x8003 to point 4. With a single
  // point both give 0.
  const std::uint32_t last = polylines_[index].pointCount - 1u;
  return PointRef{index, (ref & kEndRefLastBit) != 0 ? last : 0u};
}

EndRef CMapLayerData::EncodeEndRef(const PointRef& point) const {
  // Index 0x7fff is excluded because its bits are the mark for no reference.
  if (!IsPolylineIndex(point.polyline) || point.polyline >= kEndRefIndexMask) return kNoEndRef;
  // Tested before the last point, so a one-point polyline encodes as its first end.
  if (point.point == 0) return EndRef(point.polyline);
  const std::uint32_t count = polylines_[point.polyline].pointCount;
  // The count test keeps count - 1 from wrapping on a free slot. Inner points fall through to
  // kNoEndRef.
  if (count > 1 && point.point == count - 1) return EndRef(point.polyline | kEndRefLastBit);
  return kNoEndRef;
}

CMapLayerData::MapPoint* CMapLayerData::EndPoint(EndRef ref, std::uint32_t* pointIndex) {
  const PointRef decoded = DecodeEndRef(ref);
  // Receives 0x7fff when the reference decodes to nothing.
  if (pointIndex != nullptr) *pointIndex = decoded.point;
  return decoded.IsNone() ? nullptr : PointAt(decoded);
}

CMapLayerData::MapPoint* CMapLayerData::PointAt(const PointRef& point) {
  // Reuses the const version's range checks; casting const away is valid because this object is
  // not const here.
  return const_cast<MapPoint*>(std::as_const(*this).PointAt(point));
}

const CMapLayerData::MapPoint* CMapLayerData::PointAt(const PointRef& point) const {
  if (!IsPolylineIndex(point.polyline)) return nullptr;
  const MapPolyline& p = polylines_[point.polyline];
  return point.point < p.pointCount ? &p.points[point.point] : nullptr;
}

bool CMapLayerData::IsLastPoint(const PointRef& point) const {
  if (!IsPolylineIndex(point.polyline)) return false;
  // For a free slot the subtraction wraps to 0xffffffff, which ordinary point numbers do not
  // equal.
  return point.point == polylines_[point.polyline].pointCount - 1u;
}

std::uint32_t CMapLayerData::FindJunctionOfRef(EndRef ref, std::uint32_t* position) const {
  for (std::uint32_t j = 0; j < junctions_.size(); ++j) {
    const MapJunction& junction = junctions_[j];
    for (std::uint32_t r = 0; r < junction.refCount; ++r) {
      // Compares all 16 bits, so the first and last end of one polyline count as different ends.
      // position is written only on a match.
      if (junction.refs[r] != ref) continue;
      if (position != nullptr) *position = r;
      return j;
    }
  }
  return kNoJunction;
}

std::uint32_t CMapLayerData::FindJunctionOfPoint(const PointRef& point,
                                                 std::uint32_t* position) const {
  const EndRef ref = EncodeEndRef(point);
  // Without the validity test, an inner point would encode as kNoEndRef and could match an entry
  // that Compact has set to that value.
  return IsEndRefValid(ref) ? FindJunctionOfRef(ref, position) : kNoJunction;
}

float CMapLayerData::PathLength(const PointRef& a, const PointRef& b) const {
  if (a.polyline != b.polyline || !IsPolylineIndex(a.polyline)) return 0.0f;
  const MapPolyline& p = polylines_[a.polyline];
  // Ordering the two points makes the result independent of the argument order, and checking j
  // alone then covers i as well.
  const std::uint32_t i = std::min(a.point, b.point);
  const std::uint32_t j = std::max(a.point, b.point);
  if (i == j || j >= p.pointCount) return 0.0f;
  float length = 0.0f;
  for (std::uint32_t k = i; k < j; ++k) {
    length +=
        Distance2D(Vec2{p.points[k].x, p.points[k].y}, Vec2{p.points[k + 1].x, p.points[k + 1].y});
  }
  return length;
}

namespace {

void WriteLayerEnd(const MapLayerPoint& end, const MapLayerPoint& next, float pos[4], float dir[4],
                   float* halfWidth) {
  pos[0] = end.x;
  pos[1] = end.y;
  pos[2] = end.y;
  pos[3] = 1.0f;
  // The direction keeps its length and is not normalised. An end at (10, 20) of width 4 with
  // neighbour (13, 24) gives pos {10, 20, 20, 1}, dir {3, 4, 4, 0} and half width 2.
  dir[0] = next.x - end.x;
  dir[1] = next.y - end.y;
  dir[2] = next.y - end.y;
  dir[3] = 0.0f;
  *halfWidth = end.width * 0.5f;
}

}  // namespace

void CMapLayerData::HeadEnd(const MapPolyline& polyline, float pos[4], float dir[4],
                            float* halfWidth) {
  // With fewer than two points there is no direction, and the three outputs keep whatever the
  // caller put in them.
  if (polyline.pointCount < 2) return;
  WriteLayerEnd(polyline.points[0], polyline.points[1], pos, dir, halfWidth);
}

void CMapLayerData::TailEnd(const MapPolyline& polyline, float pos[4], float dir[4],
                            float* halfWidth) {
  if (polyline.pointCount < 2) return;
  const std::uint32_t last = polyline.pointCount - 1u;
  // The neighbour is the point before the last, so the direction runs back into the line,
  // mirroring HeadEnd.
  WriteLayerEnd(polyline.points[last], polyline.points[last - 1], pos, dir, halfWidth);
}

float Distance2D(const Vec2& a, const Vec2& b) { return Distance(a, b); }

float Length2D(const Vec2& v) { return GeomSqrt(v.x * v.x + v.y * v.y); }
