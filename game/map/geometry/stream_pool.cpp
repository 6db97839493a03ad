// The stream pools: bookkeeping on the game heap, streams on the engine's device.
#include "game/map/geometry/stream_pool.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"
#include "lib/owinsys/system/game_heap.h"

namespace {

constexpr std::int32_t kIndexFormat16 = 1;

// count elements of T from the game heap, zeroed; a byte size past 32 bits is asked for as
// 0xffffffff, which the heap refuses. Null for no elements.
template <class T>
T* AllocZeroed(std::uint32_t count, bool* failed) {
  if (count == 0) return nullptr;
  // The product needs 64 bits: 536870912 elements of 8 bytes are 4294967296, which would wrap to 0
  // in 32 bits and pass as a tiny request.
  const std::uint64_t bytes = std::uint64_t{count} * sizeof(T);
  const std::uint32_t request = bytes > std::numeric_limits<std::uint32_t>::max()
                                    ? std::numeric_limits<std::uint32_t>::max()
                                    : static_cast<std::uint32_t>(bytes);
  void* block = GameHeapAlloc(request, 0);
  if (block == nullptr) {
    *failed = true;
    return nullptr;
  }
  // The callers rely on the zeros: they mean free slots, empty stream pointers and cursors at slot
  // 0.
  std::memset(block, 0, request);
  return static_cast<T*>(block);
}

std::uint32_t BitBytes(std::uint32_t count) { return count / 8 + (count % 8 != 0 ? 1 : 0); }

std::uint32_t CountSetBits(const std::uint8_t* bits, std::uint32_t count) {
  std::uint32_t n = 0;
  // Whole bytes are counted, so the spare bits after the last slot must stay 0; every writer of a
  // bit keeps its index below the count.
  for (std::uint32_t i = 0; i < BitBytes(count); ++i) n += std::popcount(bits[i]);
  return n;
}

bool BitAt(const std::uint8_t* bits, std::uint32_t j) { return (bits[j / 8] >> (j % 8) & 1) != 0; }

}  // namespace

obgl::CDX9IndexStream* IndexStreamKind::Create(obgl::CDX9GraphicsDevice& device,
                                               std::uint32_t byteSize) {
  // The device takes a signed size, and anything above 2147483647 would turn negative in the cast.
  // The null answer leaves the slot empty.
  if (byteSize > std::uint32_t(std::numeric_limits<std::int32_t>::max())) return nullptr;
  return device.CreateIndexStream(nullptr, static_cast<std::int32_t>(byteSize), kIndexFormat16,
                                  obgl::kStreamUsageDynamic);
}

obgl::CDX9VertexStream* VertexStreamKind::Create(obgl::CDX9GraphicsDevice& device,
                                                 std::uint32_t byteSize) {
  if (byteSize > std::uint32_t(std::numeric_limits<std::int32_t>::max())) return nullptr;
  return device.CreateVertexStream(nullptr, static_cast<std::int32_t>(byteSize),
                                   obgl::kStreamUsageDynamic);
}

template <class Kind>
CStreamPool<Kind>::~CStreamPool() {
  if (registered_) Release();
}

template <class Kind>
bool CStreamPool<Kind>::Setup(std::uint32_t groupCount, const StreamGroupSize* groupSizes) {
  if (registered_) Release();
  bool failed = false;
  groupCount_ = groupCount;
  groupSizes_ = AllocZeroed<StreamGroupSize>(groupCount, &failed);
  if (!failed) groups_ = AllocZeroed<Group>(groupCount, &failed);
  // Stops at the first failure. Groups not reached still hold null pointers from the zeroed block,
  // so FreeBookkeeping can walk all of them.
  for (std::uint32_t g = 0; g < groupCount && !failed; ++g) {
    groupSizes_[g] = groupSizes[g];
    groups_[g].streams = AllocZeroed<Stream*>(groupSizes[g].count, &failed);
    if (!failed)
      groups_[g].inUse = AllocZeroed<std::uint8_t>(BitBytes(groupSizes[g].count), &failed);
  }
  if (failed) {
    FreeBookkeeping();
    return false;
  }
  // The pool registers only once its bookkeeping is complete, as a device event walks the groups.
  // Streams that cannot be created do not make Setup fail.
  RegisterDeviceListener(this);
  registered_ = true;
  CreateDeviceBuffers();
  return true;
}

template <class Kind>
void CStreamPool<Kind>::FreeBookkeeping() {
  // groups_ is null when its own allocation failed or nothing is set up; the per-group arrays must
  // go before the array that points to them.
  for (std::uint32_t g = 0; groups_ != nullptr && g < groupCount_; ++g) {
    GameHeapFree(groups_[g].streams);
    GameHeapFree(groups_[g].inUse);
  }
  GameHeapFree(groups_);
  GameHeapFree(groupSizes_);
  groups_ = nullptr;
  groupSizes_ = nullptr;
  groupCount_ = 0;
}

template <class Kind>
void CStreamPool<Kind>::Release() {
  // The streams go first, because their pointers live in the bookkeeping that is freed next.
  ReleaseDeviceBuffers();
  FreeBookkeeping();
  if (registered_) UnregisterDeviceListener(this);
  registered_ = false;
}

template <class Kind>
void CStreamPool<Kind>::CreateDeviceBuffers() {
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  for (std::uint32_t g = 0; groups_ != nullptr && g < groupCount_; ++g) {
    for (std::uint32_t j = 0; j < groupSizes_[g].count; ++j) {
      // Filled slots are skipped, so a repeated call neither leaks nor replaces a stream and only
      // retries the empty ones.
      if (groups_[g].streams[j] != nullptr) continue;
      groups_[g].streams[j] = device ? Kind::Create(*device, groupSizes_[g].byteSize) : nullptr;
    }
  }
}

template <class Kind>
void CStreamPool<Kind>::ReleaseDeviceBuffers() {
  for (std::uint32_t g = 0; groups_ != nullptr && g < groupCount_; ++g) {
    for (std::uint32_t j = 0; j < groupSizes_[g].count; ++j) {
      Stream*& stream = groups_[g].streams[j];
      if (stream == nullptr) continue;
      stream->Release();
      // The cleared pointer marks the slot for CreateDeviceBuffers to fill again and prevents a
      // second release.
      stream = nullptr;
    }
  }
}

template <class Kind>
gfx9::HRESULT CStreamPool<Kind>::RestoreDeviceObjects() {
  CreateDeviceBuffers();
  return 0;
}

template <class Kind>
gfx9::HRESULT CStreamPool<Kind>::InvalidateDeviceObjects() {
  ReleaseDeviceBuffers();
  return 0;
}

template <class Kind>
void CStreamPool<Kind>::Take(Group& group, std::uint32_t index, std::uint32_t count) {
  group.inUse[index / 8] |= static_cast<std::uint8_t>(1u << (index % 8));
  group.highWater = std::max(group.highWater, CountSetBits(group.inUse, count));
  // The next search starts behind this slot: with 4 slots, taking slot 3 moves the cursor to 0.
  group.cursor = (index + 1) % count;
}

template <class Kind>
void CStreamPool<Kind>::Untake(Group& group, std::uint32_t index, std::uint32_t count) {
  group.inUse[index / 8] &= static_cast<std::uint8_t>(~(1u << (index % 8)));
  group.highWater = std::max(group.highWater, CountSetBits(group.inUse, count));
  // The cursor moves past the freed slot, so the next search tries that slot last instead of
  // handing it straight out again.
  group.cursor = (index + 1) % count;
}

template <class Kind>
typename CStreamPool<Kind>::Stream* CStreamPool<Kind>::Alloc(std::uint32_t minBytes,
                                                             std::uint32_t firstGroup) {
  for (std::uint32_t g = firstGroup; groups_ != nullptr && g < groupCount_; ++g) {
    // Groups are tried in table order, so the table should list sizes ascending for the smallest
    // fit to win: with 1024 and 4096, a request for 2000 skips the first group.
    if (groupSizes_[g].byteSize < minBytes) continue;
    const std::uint32_t n = groupSizes_[g].count;
    Group& group = groups_[g];
    std::uint32_t j = group.cursor;
    // At most n slots are tried, one full round from the cursor; a group without streams makes no
    // try and never touches its null arrays.
    for (std::uint32_t tries = 0; tries < n; ++tries) {
      if (!BitAt(group.inUse, j)) {
        Take(group, j, n);
        return group.streams[j];
      }
      j = j + 1 == n ? 0 : j + 1;
    }
  }
  return nullptr;
}

template <class Kind>
void CStreamPool<Kind>::Free(const Stream* stream, std::uint32_t firstGroup) {
  if (stream == nullptr) return;
  // The search must start no later than the group the stream came from, or its slot is not found
  // and stays in use.
  for (std::uint32_t g = firstGroup; groups_ != nullptr && g < groupCount_; ++g) {
    const std::uint32_t n = groupSizes_[g].count;
    for (std::uint32_t j = 0; j < n; ++j) {
      if (groups_[g].streams[j] != stream) continue;
      Untake(groups_[g], j, n);
      return;
    }
  }
}

template <class Kind>
bool CStreamPool<Kind>::HasSlot(std::uint32_t group, std::uint32_t index) const {
  return groups_ != nullptr && group < groupCount_ && index < groupSizes_[group].count;
}

template <class Kind>
std::uint32_t CStreamPool<Kind>::UsedCount(std::uint32_t group) const {
  if (groups_ == nullptr || group >= groupCount_) return 0;
  return CountSetBits(groups_[group].inUse, groupSizes_[group].count);
}

template <class Kind>
std::uint32_t CStreamPool<Kind>::UsedCountUpdatingHighWater(std::uint32_t group) {
  const std::uint32_t used = UsedCount(group);
  // SetInUse changes bits without touching the high water, so this call is what brings the mark up
  // to date after direct marking.
  if (groups_ != nullptr && group < groupCount_)
    groups_[group].highWater = std::max(groups_[group].highWater, used);
  return used;
}

template <class Kind>
std::uint32_t CStreamPool<Kind>::FindGroupBySize(std::uint32_t byteSize) const {
  for (std::uint32_t g = 0; groupSizes_ != nullptr && g < groupCount_; ++g) {
    // Only an exact size matches, unlike in Alloc: looking for 4000 does not find a group of 4096.
    if (groupSizes_[g].byteSize == byteSize) return g;
  }
  return kNoGroup;
}

template <class Kind>
bool CStreamPool<Kind>::IsInUse(std::uint32_t group, std::uint32_t index) const {
  return HasSlot(group, index) && BitAt(groups_[group].inUse, index);
}

template <class Kind>
void CStreamPool<Kind>::SetInUse(std::uint32_t group, std::uint32_t index) {
  // Sets the bit alone: cursor and high water stay as they are, and an index outside the group is
  // ignored.
  if (HasSlot(group, index))
    groups_[group].inUse[index / 8] |= static_cast<std::uint8_t>(1u << (index % 8));
}

template <class Kind>
void CStreamPool<Kind>::ClearInUse(std::uint32_t group, std::uint32_t index) {
  if (HasSlot(group, index))
    groups_[group].inUse[index / 8] &= static_cast<std::uint8_t>(~(1u << (index % 8)));
}

template <class Kind>
std::uint32_t CStreamPool<Kind>::HighWater(std::uint32_t group) const {
  return groups_ != nullptr && group < groupCount_ ? groups_[group].highWater : 0;
}

template <class Kind>
std::uint32_t CStreamPool<Kind>::Cursor(std::uint32_t group) const {
  return groups_ != nullptr && group < groupCount_ ? groups_[group].cursor : 0;
}

template <class Kind>
typename CStreamPool<Kind>::Stream* CStreamPool<Kind>::StreamAt(std::uint32_t group,
                                                                std::uint32_t index) const {
  // Returns the stream whether or not the slot is in use, and does not mark it.
  return HasSlot(group, index) ? groups_[group].streams[index] : nullptr;
}

// The member definitions are in this source file, and the header declares both instances extern;
// another kind of stream needs its own line in both places to link.
template class CStreamPool<IndexStreamKind>;
template class CStreamPool<VertexStreamKind>;

void CTerrainBufferPool::InvalidateAllPools(obgl::CDX9GraphicsDevice* /*device*/) {
  NotifyInvalidate3DEnv(0);
}

void CTerrainBufferPool::RestoreAllPools(obgl::CDX9GraphicsDevice* device) {
  NotifyRestore3DEnv(device);
}
