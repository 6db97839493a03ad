// Pools of ready-made dynamic device streams grouped in size classes, so that map meshes which
// come and go with the camera (terrain cells, the water of the terrain blocks, the unit
// display's instance groups) borrow a stream instead of creating one. One template serves both
// stream types: CTerrainBufferPool hands out vertex streams, CIndexStreamPool (the terrain
// index pool) 16-bit index streams. Every pool that is set up is listed in the map's
// device-event registry; a lost device drops its streams and a reset re-creates them, the
// in-use bits survive the loss, the contents do not.
#pragma once

#include <cstdint>

#include "game/map/geometry/device_event_registry.h"

namespace obgl {
class CDX9GraphicsDevice;
class CDX9IndexStream;
class CDX9VertexStream;
}  // namespace obgl

// The size of each stream of a group, in bytes, and how many streams the group has.
struct StreamGroupSize {
  std::uint32_t byteSize = 0;
  std::uint32_t count = 0;
};
static_assert(sizeof(StreamGroupSize) == 8);
using IndexStreamGroupSize = StreamGroupSize;

// How a pool makes its streams: dynamic 16-bit index streams, or dynamic vertex streams.
struct IndexStreamKind {
  using Stream = obgl::CDX9IndexStream;
  static Stream* Create(obgl::CDX9GraphicsDevice& device, std::uint32_t byteSize);
};
struct VertexStreamKind {
  using Stream = obgl::CDX9VertexStream;
  static Stream* Create(obgl::CDX9GraphicsDevice& device, std::uint32_t byteSize);
};

template <class Kind>
class CStreamPool : public CDeviceResourceListener {
 public:
  using Stream = typename Kind::Stream;
  // What FindGroupBySize answers for no group.
  static constexpr std::uint32_t kNoGroup = 0xffffffff;

  CStreamPool() = default;
  // Releases the pool when it is still set up; the engine's device must still exist then.
  ~CStreamPool() override;
  CStreamPool(const CStreamPool&) = delete;
  CStreamPool& operator=(const CStreamPool&) = delete;

  // Copies the groupSizes, makes every group's bookkeeping from the game heap, appends the pool
  // to the registry and creates the streams. False, with nothing held and the pool not
  // registered, when an allocation fails (a count whose byte size does not fit 32 bits is
  // refused so). A pool that is set up is released first.
  bool Setup(std::uint32_t groupCount, const StreamGroupSize* groupSizes);
  // Releases the streams, frees the bookkeeping and leaves the registry.
  void Release();
  bool IsActive() const { return registered_; }

  // Streams of the engine's device for every empty slot; a failed creation leaves it null.
  void CreateDeviceBuffers();
  // Drops the pool's reference to every stream; in-use bits, cursors and high water stay.
  void ReleaseDeviceBuffers();

  // A free stream of the first group from firstGroup on that has streams holding minBytes,
  // searched round-robin from the group's cursor, so a full group falls through to the next
  // larger one; null when every such group is full. A slot whose creation failed, or every
  // slot while the device is lost, is handed out as null.
  Stream* Alloc(std::uint32_t minBytes, std::uint32_t firstGroup);
  // Gives a stream back: the first slot holding it, from firstGroup on, becomes free. Null
  // and a stream the pool does not hold change nothing, so that a holder of a null hand-out
  // cannot free a slot someone else holds while the device is lost.
  void Free(const Stream* stream, std::uint32_t firstGroup);

  std::uint32_t GroupCount() const { return groupCount_; }
  std::uint32_t UsedCount(std::uint32_t group) const;
  // UsedCount, raising the group's high water to it.
  std::uint32_t UsedCountUpdatingHighWater(std::uint32_t group);
  // The first group whose streams are byteSize bytes; kNoGroup when none.
  std::uint32_t FindGroupBySize(std::uint32_t byteSize) const;
  bool IsInUse(std::uint32_t group, std::uint32_t index) const;
  void SetInUse(std::uint32_t group, std::uint32_t index);
  void ClearInUse(std::uint32_t group, std::uint32_t index);
  // The most streams of the group in use at once.
  std::uint32_t HighWater(std::uint32_t group) const;
  std::uint32_t Cursor(std::uint32_t group) const;
  // The stream in slot index of the group (null while released or when its creation failed).
  Stream* StreamAt(std::uint32_t group, std::uint32_t index) const;

  // Device events. Initialize and Shutdown (create, delete) answer 0 and do nothing;
  // Restore3DEnv re-creates the streams and Invalidate3DEnv drops them, both answering 0.
  gfx9::HRESULT CreateDeviceObjects() override { return 0; }
  gfx9::HRESULT RestoreDeviceObjects() override;
  gfx9::HRESULT InvalidateDeviceObjects() override;
  gfx9::HRESULT DeleteDeviceObjects() override { return 0; }

 private:
  struct Group {
    Stream** streams = nullptr;
    std::uint8_t* inUse = nullptr;  // bit j of byte j / 8: slot j is handed out
    std::uint32_t cursor = 0;
    std::uint32_t highWater = 0;
  };

  bool HasSlot(std::uint32_t group, std::uint32_t index) const;
  void Take(Group& group, std::uint32_t index, std::uint32_t count);
  void Untake(Group& group, std::uint32_t index, std::uint32_t count);
  void FreeBookkeeping();

  std::uint32_t groupCount_ = 0;
  StreamGroupSize* groupSizes_ = nullptr;
  Group* groups_ = nullptr;
  bool registered_ = false;
};

extern template class CStreamPool<IndexStreamKind>;
extern template class CStreamPool<VertexStreamKind>;

using CIndexStreamPool = CStreamPool<IndexStreamKind>;

// The map's vertex-stream pool; the full-detail, reduced-detail and town ground cells each
// have one, and so do the terrain layers.
class CTerrainBufferPool final : public CStreamPool<VertexStreamKind> {
 public:
  // Every pool of the registry (the index pools among them) drops, or re-creates, its streams
  // in registration order. The device argument is the renderer's and reaches no pool: the
  // streams are made on the engine's device.
  static void InvalidateAllPools(obgl::CDX9GraphicsDevice* device);
  static void RestoreAllPools(obgl::CDX9GraphicsDevice* device);
};
