// The stream pools on the recording device: the round-robin search over size groups, the
// high water, device loss and reset through the map's registry, and set-up that fails.
#include "game/map/geometry/stream_pool.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "tests/engine/gfx/device_fixture.h"

namespace {

using obgl::CDX9IndexStream;

// Each entry gives the stream size in bytes and the number of streams: two of 1200 and one of
// 4800.
constexpr std::array<StreamGroupSize, 2> kSmallAndLarge = {{{1200, 2}, {4800, 1}}};

class StreamPoolTest : public obgl::testing::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(ResetDevice());
    // The tests count creation calls in this log; with recording off, a check for zero calls would
    // prove nothing.
    Log().SetEnabled(true);
  }
};

TEST_F(StreamPoolTest, AcquireTakesTheFirstGroupLargeEnoughWithAFreeStream) {
  CIndexStreamPool pool;
  ASSERT_TRUE(pool.Setup(2, kSmallAndLarge.data()));
  // The second argument is the group where the search begins. The first two requests fill group 0,
  // so the third falls through to the larger streams of group 1.
  CDX9IndexStream* a = pool.Alloc(1000, 0);
  CDX9IndexStream* b = pool.Alloc(1000, 0);
  CDX9IndexStream* c = pool.Alloc(1000, 0);
  EXPECT_EQ(a, pool.StreamAt(0, 0));
  EXPECT_EQ(b, pool.StreamAt(0, 1));
  EXPECT_EQ(c, pool.StreamAt(1, 0));
  // The stream keeps its full 4800 bytes, which is 2400 indices of two bytes, although only 1000
  // bytes were asked for.
  EXPECT_EQ(c->IndexCount(), 2400);
  EXPECT_EQ(pool.Alloc(1000, 0), nullptr);
  // The stream belongs to group 1, yet 0 is passed: here too the group is only where the search
  // begins.
  pool.Free(c, 0);
  EXPECT_EQ(pool.Alloc(2000, 0), c) << "the 1200-byte group is skipped";
  EXPECT_EQ(pool.Alloc(1, 2), nullptr) << "no group from 2 on";
  pool.Release();
}

TEST_F(StreamPoolTest, TheSearchStartsPastTheReturnedStreamAndHighWaterStays) {
  const StreamGroupSize groupSize{64, 4};
  CIndexStreamPool pool;
  ASSERT_TRUE(pool.Setup(1, &groupSize));
  std::vector<CDX9IndexStream*> taken;
  for (int i = 0; i < 3; ++i) taken.push_back(pool.Alloc(64, 0));
  EXPECT_EQ(pool.HighWater(0), 3u);
  // Freeing slot 1 moves the cursor to 2, one past the returned slot, so the freed slot is not the
  // next one handed out.
  pool.Free(taken[1], 0);
  EXPECT_EQ(pool.Cursor(0), 2u);
  EXPECT_EQ(pool.Alloc(64, 0), pool.StreamAt(0, 3)) << "slot 2 is taken, 3 is next";
  EXPECT_EQ(pool.Alloc(64, 0), pool.StreamAt(0, 1)) << "the search wraps to the freed slot";
  for (std::uint32_t j = 0; j < 4; ++j) pool.Free(pool.StreamAt(0, j), 0);
  EXPECT_EQ(pool.UsedCount(0), 0u);
  // The high water keeps the largest number in use at once and does not fall when streams come
  // back.
  EXPECT_EQ(pool.HighWater(0), 4u);
  pool.Free(nullptr, 0);  // never handed out: ignored
  EXPECT_EQ(pool.UsedCount(0), 0u);
  pool.Release();
}

TEST_F(StreamPoolTest, InvalidateThenRestoreMakesNewStreamsAtTheSameSlots) {
  CIndexStreamPool pool;
  ASSERT_TRUE(pool.Setup(2, kSmallAndLarge.data()));
  CDX9IndexStream* held = pool.Alloc(1000, 0);
  ASSERT_NE(held, nullptr);
  held->AddRef();  // keeps the old stream alive to see the pool's one release
  ASSERT_EQ(held->GetRefCount(), 2);

  const size_t mark = Log().Mark();
  NotifyInvalidate3DEnv(0);
  // Invalidation drops the pool's reference and leaves only the one the test took.
  EXPECT_EQ(held->GetRefCount(), 1);
  for (std::uint32_t g = 0; g < 2; ++g) EXPECT_EQ(pool.StreamAt(g, 0), nullptr);
  NotifyRestore3DEnv(device_);
  // All three slots are filled again, two in the first group and one in the second, whether they
  // were in use or not.
  EXPECT_EQ(Log().CountSince(mark, gfx9::Op::kCreateIndexBuffer), 3u);
  EXPECT_NE(pool.StreamAt(0, 0), nullptr);
  EXPECT_NE(pool.StreamAt(1, 0), nullptr);
  // The marks of use survive the device loss, so slot 0 is still taken and the next request gets
  // slot 1. A holder's old pointer is not the new stream; that has to be fetched from the same
  // slot.
  EXPECT_TRUE(pool.IsInUse(0, 0));
  EXPECT_FALSE(pool.IsInUse(0, 1));
  EXPECT_EQ(pool.Alloc(1000, 0), pool.StreamAt(0, 1));
  held->Release();
  pool.Release();
}

TEST_F(StreamPoolTest, ShutdownLeavesTheRegistry) {
  const std::size_t before = DeviceListenerCount();
  CTerrainBufferPool vertices;
  CIndexStreamPool indices;
  const StreamGroupSize groupSize{256, 2};
  ASSERT_TRUE(vertices.Setup(1, &groupSize));
  ASSERT_TRUE(indices.Setup(1, &groupSize));
  // Each successful Setup adds one listener to the registry, and Release removes it.
  EXPECT_EQ(DeviceListenerCount(), before + 2);
  EXPECT_EQ(vertices.StreamAt(0, 1)->Length(), 256);
  indices.Release();
  EXPECT_EQ(DeviceListenerCount(), before + 1);
  const size_t mark = Log().Mark();
  NotifyInvalidate3DEnv(0);
  NotifyRestore3DEnv(device_);
  // The released pool no longer hears the device events, so only the two vertex streams are
  // created anew.
  EXPECT_EQ(Log().CountSince(mark, gfx9::Op::kCreateIndexBuffer), 0u);
  EXPECT_EQ(Log().CountSince(mark, gfx9::Op::kCreateVertexBuffer), 2u);
  EXPECT_EQ(indices.Alloc(1, 0), nullptr);
  vertices.Release();
  EXPECT_EQ(DeviceListenerCount(), before);
}

TEST_F(StreamPoolTest, ASetUpWhoseAllocationFailsHoldsNothingAndStaysUnregistered) {
  const std::size_t before = DeviceListenerCount();
  // 2^29 slots need 2^32 bytes of stream pointers: past a 32-bit request.
  const std::array<StreamGroupSize, 2> groupSizes = {{{64, 1}, {64, 0x20000000}}};
  const size_t mark = Log().Mark();
  CIndexStreamPool pool;
  // The first group alone would succeed. The failure of the second must therefore undo the first
  // as well, leaving no groups and no listener behind.
  EXPECT_FALSE(pool.Setup(2, groupSizes.data()));
  EXPECT_FALSE(pool.IsActive());
  EXPECT_EQ(pool.GroupCount(), 0u);
  EXPECT_EQ(DeviceListenerCount(), before);
  // Not even the first group's stream was created, so the slot tables of all groups are allocated
  // before any stream.
  EXPECT_EQ(Log().CountSince(mark, gfx9::Op::kCreateIndexBuffer), 0u);
  EXPECT_EQ(pool.Alloc(1, 0), nullptr);
}

TEST_F(StreamPoolTest, AStreamThatCannotBeCreatedIsHandedOutAsNull) {
  // The hook fails every index stream creation, but Setup still succeeds and leaves the slots
  // null.
  device_->SetCreationHook(
      obgl::CreationHookSlot::IndexStream,
      [](void**, const obgl::S_DX9_GD_HOOK_PARAMS&, uintptr_t) -> gfx9::HRESULT { return -1; }, 0);
  const StreamGroupSize groupSize{64, 2};
  CIndexStreamPool pool;
  ASSERT_TRUE(pool.Setup(1, &groupSize));
  EXPECT_EQ(pool.Alloc(64, 0), nullptr);
  // The slot is marked as taken although its stream is null. A null result from Alloc can
  // therefore mean a missing stream as well as a full pool, and the mark still counts as use.
  EXPECT_TRUE(pool.IsInUse(0, 0));
  pool.Release();
}

TEST(StreamPoolQueries, GroupsBySizeAndBits) {
  // No device: every slot stays null, the bookkeeping works alone.
  const std::array<StreamGroupSize, 3> groupSizes = {{{100, 9}, {200, 1}, {100, 1}}};
  CIndexStreamPool pool;
  ASSERT_TRUE(pool.Setup(3, groupSizes.data()));
  // Groups 0 and 2 both have size 100; the lower index is returned.
  EXPECT_EQ(pool.FindGroupBySize(100), 0u);
  EXPECT_EQ(pool.FindGroupBySize(200), 1u);
  EXPECT_EQ(pool.FindGroupBySize(300), CIndexStreamPool::kNoGroup);
  // Nine slots are numbered 0 to 8, so this is the last valid one, and the marks need more than a
  // single byte.
  pool.SetInUse(0, 8);
  pool.SetInUse(0, 9);  // past the group: ignored
  EXPECT_TRUE(pool.IsInUse(0, 8));
  EXPECT_EQ(pool.UsedCount(0), 1u);
  // Setting a mark directly does not raise the high water; it follows only when
  // UsedCountUpdatingHighWater counts the marks.
  EXPECT_EQ(pool.HighWater(0), 0u);
  EXPECT_EQ(pool.UsedCountUpdatingHighWater(0), 1u);
  EXPECT_EQ(pool.HighWater(0), 1u);
  pool.ClearInUse(0, 8);
  EXPECT_EQ(pool.UsedCount(0), 0u);
}

}  // namespace
