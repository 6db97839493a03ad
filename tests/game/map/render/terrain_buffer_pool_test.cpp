// The terrain buffer pool on the recording device: the size-class search with its
// fall-through, frees that change nothing, device loss and reset across the registry, and the
// classes of the terrain cells' pools.
#include "game/map/render/terrain_buffer_pool.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"
#include "fixtures/map/terrain_builder.h"
#include "game/map/terrain/terrain_height_field.h"
#include "tests/engine/gfx/device_fixture.h"

namespace {

using obgl::CDX9VertexStream;

// Class 1 has no buffers, so a full class 0 falls through to class 2.
constexpr std::array<StreamGroupSize, 4> kClasses = {{{96, 2}, {128, 0}, {256, 1}, {512, 3}}};

// The fixture readies the device and switches its call log on, which the registry test needs to
// read back the order in which buffers are created. The table test and the device-loss test build
// their pools from kClasses and check them through UsedMasks.
class TerrainBufferPoolTest : public obgl::testing::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(ResetDevice());
    Log().SetEnabled(true);
  }

  // The used bits of each class as one mask.
  static std::array<std::uint32_t, 4> UsedMasks(const CTerrainBufferPool& pool) {
    // Bit k of entry c stands for buffer k of class c, so {3, 0, 1, 1} means both buffers of class
    // 0, none of class 1 and buffer 0 of classes 2 and 3. The loops take their bounds from
    // kClasses and not from the pool, so the result holds only for a pool set up with that table.
    std::array<std::uint32_t, 4> masks{};
    for (std::uint32_t c = 0; c < kClasses.size(); ++c)
      for (std::uint32_t k = 0; k < kClasses[c].count; ++k)
        if (pool.IsInUse(c, k)) masks[c] |= 1u << k;
    return masks;
  }
};

// What a step does: hand out a buffer, free a slot the pool holds, free a stream the pool
// never made, or free null.
enum class PoolOp { kAlloc, kFreeSlot, kFreeForeign, kFreeNull };

// One call on the pool together with its expected result. Fields that an operation does not use
// are left 0 in the table.
struct PoolStep {
  PoolOp op;
  std::uint32_t bytes;  // kAlloc
  // The class at which the search starts, passed on to Alloc and Free alike. It may differ from
  // cls: a buffer of class 2 that was reached by fall-through is freed with first 0.
  std::uint32_t first;
  int cls;   // kAlloc: the class expected (-1 for null); kFreeSlot: the slot's class
  int slot;  // the slot expected or freed
};

// The steps run in order on a pool of their own, and usedAfter is compared once, after the last
// step.
struct PoolCase {
  const char* name;
  std::vector<PoolStep> steps;
  std::array<std::uint32_t, 4> usedAfter;
};

TEST_F(TerrainBufferPoolTest, AllocAndFreeFollowTheClassTable) {
  // Sizes are chosen at the limits: 96 still fits class 0, while 513 is one byte more than the
  // largest class. The last case pins the order within a class: after slots 0 and 1 are taken and
  // 0 is freed, the next request gets slot 2, and only the one after it comes back round to slot
  // 0.
  const std::vector<PoolCase> cases = {
      {"the first class that fits",
       {{PoolOp::kAlloc, 64, 0, 0, 0}, {PoolOp::kAlloc, 96, 0, 0, 1}},
       {3, 0, 0, 0}},
      {"a full class falls through past the empty class",
       {{PoolOp::kAlloc, 64, 0, 0, 0},
        {PoolOp::kAlloc, 64, 0, 0, 1},
        {PoolOp::kAlloc, 64, 0, 2, 0},
        {PoolOp::kAlloc, 64, 0, 3, 0}},
       {3, 0, 1, 1}},
      {"a free with first class 0 finds the fall-through buffer in class 2",
       {{PoolOp::kAlloc, 64, 0, 0, 0},
        {PoolOp::kAlloc, 64, 0, 0, 1},
        {PoolOp::kAlloc, 64, 0, 2, 0},
        {PoolOp::kFreeSlot, 0, 0, 2, 0},
        {PoolOp::kAlloc, 200, 0, 2, 0}},
       {3, 0, 1, 0}},
      {"a size above every class is refused, its null free changes nothing",
       {{PoolOp::kAlloc, 64, 0, 0, 0},
        {PoolOp::kAlloc, 513, 0, -1, 0},
        {PoolOp::kFreeNull, 0, 0, 0, 0}},
       {1, 0, 0, 0}},
      {"the first class passed skips the smaller ones",
       {{PoolOp::kAlloc, 1, 2, 2, 0}, {PoolOp::kAlloc, 1, 2, 3, 0}},
       {0, 0, 1, 1}},
      {"a first class at the class count yields null",
       {{PoolOp::kAlloc, 1, 4, -1, 0}, {PoolOp::kAlloc, 1, 9, -1, 0}},
       {0, 0, 0, 0}},
      {"a request for the empty class alone fails once the larger ones are full",
       {{PoolOp::kAlloc, 500, 1, 3, 0},
        {PoolOp::kAlloc, 500, 1, 3, 1},
        {PoolOp::kAlloc, 500, 1, 3, 2},
        {PoolOp::kAlloc, 128, 1, 2, 0},
        {PoolOp::kAlloc, 128, 1, -1, 0}},
       {0, 0, 1, 7}},
      {"a foreign stream changes nothing",
       {{PoolOp::kAlloc, 64, 0, 0, 0}, {PoolOp::kFreeForeign, 0, 0, 0, 0}},
       {1, 0, 0, 0}},
      {"a free from a class past the buffer's changes nothing",
       {{PoolOp::kAlloc, 64, 0, 0, 0}, {PoolOp::kFreeSlot, 0, 1, 0, 0}},
       {1, 0, 0, 0}},
      {"a freed slot is free again and the search goes on past it",
       {{PoolOp::kAlloc, 300, 0, 3, 0},
        {PoolOp::kAlloc, 300, 0, 3, 1},
        {PoolOp::kFreeSlot, 0, 0, 3, 0},
        {PoolOp::kAlloc, 300, 0, 3, 2},
        {PoolOp::kAlloc, 300, 0, 3, 0}},
       {0, 0, 0, 7}},
  };
  // The stream has the byte size of class 0, so a free that went by size and not by identity would
  // show up as a cleared bit.
  CDX9VertexStream* foreign = device_->CreateVertexStream(nullptr, 96, obgl::kStreamUsageDynamic);
  ASSERT_NE(foreign, nullptr);
  for (const PoolCase& c : cases) {
    SCOPED_TRACE(c.name);
    CTerrainBufferPool pool;
    // A new pool for each case keeps used bits and the search position of one case from shifting
    // the slots expected in the next.
    ASSERT_TRUE(pool.Setup(std::uint32_t(kClasses.size()), kClasses.data()));
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const PoolStep& s = c.steps[i];
      SCOPED_TRACE(i);
      switch (s.op) {
        case PoolOp::kAlloc: {
          CDX9VertexStream* got = pool.Alloc(s.bytes, s.first);
          if (s.cls < 0) {
            EXPECT_EQ(got, nullptr);
          } else {
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(got, pool.StreamAt(std::uint32_t(s.cls), std::uint32_t(s.slot)));
          }
          break;
        }
        case PoolOp::kFreeSlot:
          // The pointer is looked up by class and slot, while the search for it starts at first.
          // With class 0 and first 1 the search begins beyond the buffer, and its bit has to stay
          // set.
          pool.Free(pool.StreamAt(std::uint32_t(s.cls), std::uint32_t(s.slot)), s.first);
          break;
        case PoolOp::kFreeForeign:
          pool.Free(foreign, s.first);
          break;
        case PoolOp::kFreeNull:
          pool.Free(nullptr, s.first);
          break;
      }
    }
    // The masks are read before Release, while the pool still holds its buffers.
    EXPECT_EQ(UsedMasks(pool), c.usedAfter);
    pool.Release();
  }
  foreign->Release();
}

TEST_F(TerrainBufferPoolTest, AFreeOfNullWhileTheDeviceIsLostKeepsEveryHeldBuffer) {
  CTerrainBufferPool pool;
  ASSERT_TRUE(pool.Setup(std::uint32_t(kClasses.size()), kClasses.data()));
  ASSERT_NE(pool.Alloc(64, 0), nullptr);
  // This takes the streams away but leaves the used bits, so class 0 still counts buffer 0 as
  // held.
  pool.InvalidateDeviceObjects();  // the pool's Invalidate3DEnv
  // Every slot is null now: a holder of a refused request frees null, which matches no slot.
  EXPECT_EQ(pool.Alloc(1000, 0), nullptr);
  pool.Free(nullptr, 0);
  EXPECT_EQ(UsedMasks(pool), (std::array<std::uint32_t, 4>{1, 0, 0, 0}));
  // Null has two meanings here. The request for 1000 bytes was refused and marked nothing, whereas
  // this one takes slot 1, which has no stream, and turns the mask from 1 into 3.
  EXPECT_EQ(pool.Alloc(64, 0), nullptr) << "a lost device hands out the slot as null";
  EXPECT_EQ(UsedMasks(pool), (std::array<std::uint32_t, 4>{3, 0, 0, 0}));
  pool.Release();
}

// An index pool stands between two vertex pools, so the test shows that the static calls reach
// both kinds and keep their order. The pools are declared and set up in the same sequence.
TEST_F(TerrainBufferPoolTest, DeviceLossAndResetRunOverEveryPoolInRegistryOrder) {
  CTerrainBufferPool first;
  CIndexStreamPool indices;
  CTerrainBufferPool second;
  const std::array<StreamGroupSize, 2> firstClasses = {{{40, 2}, {80, 1}}};
  const StreamGroupSize indexClass{24, 2};
  const std::array<StreamGroupSize, 2> secondClasses = {{{160, 1}, {320, 2}}};
  ASSERT_TRUE(first.Setup(2, firstClasses.data()));
  ASSERT_TRUE(indices.Setup(1, &indexClass));
  ASSERT_TRUE(second.Setup(2, secondClasses.data()));
  ASSERT_NE(first.Alloc(40, 0), nullptr);
  ASSERT_NE(first.Alloc(40, 0), nullptr);
  ASSERT_NE(first.Alloc(40, 0), nullptr) << "class 1 by fall-through";
  ASSERT_NE(indices.Alloc(24, 0), nullptr);
  ASSERT_NE(second.Alloc(300, 0), nullptr);

  // An extra reference on every stream shows the pools' own release: exactly one each.
  std::vector<CDX9VertexStream*> vertexStreams;
  std::vector<obgl::CDX9IndexStream*> indexStreams;
  // The inner loop ends at the null that StreamAt gives past the last slot of a class. The classes
  // hold 2 + 1 and 1 + 2 streams, hence the six expected below.
  for (const CTerrainBufferPool* pool : {&first, &second})
    for (std::uint32_t c = 0; c < 2; ++c)
      for (std::uint32_t k = 0; pool->StreamAt(c, k) != nullptr; ++k)
        vertexStreams.push_back(pool->StreamAt(c, k));
  for (std::uint32_t k = 0; k < 2; ++k) indexStreams.push_back(indices.StreamAt(0, k));
  ASSERT_EQ(vertexStreams.size(), 6u);
  // The added references also keep the streams alive, so that their counts can still be read once
  // the pools have let go.
  for (CDX9VertexStream* s : vertexStreams) s->AddRef();
  for (obgl::CDX9IndexStream* s : indexStreams) s->AddRef();

  CTerrainBufferPool::InvalidateAllPools(device_);
  for (CDX9VertexStream* s : vertexStreams) EXPECT_EQ(s->GetRefCount(), 1);
  for (obgl::CDX9IndexStream* s : indexStreams) EXPECT_EQ(s->GetRefCount(), 1);
  for (std::uint32_t c = 0; c < 2; ++c) {
    EXPECT_EQ(first.StreamAt(c, 0), nullptr);
    EXPECT_EQ(second.StreamAt(c, 0), nullptr);
  }
  EXPECT_TRUE(first.IsInUse(0, 0) && first.IsInUse(0, 1) && first.IsInUse(1, 0));
  EXPECT_TRUE(indices.IsInUse(0, 0) && !indices.IsInUse(0, 1));
  EXPECT_TRUE(second.IsInUse(1, 0) && !second.IsInUse(1, 1) && !second.IsInUse(0, 0));

  // The mark is set after the invalidation, so the list below holds only calls made by the
  // restore.
  const std::size_t mark = Log().Mark();
  CTerrainBufferPool::RestoreAllPools(device_);
  std::vector<std::uint64_t> created;
  for (const gfx9::Call& call : Log().CallsSince(mark)) {
    if (call.op == gfx9::Op::kCreateVertexBuffer) created.push_back(call.Arg(0));
    // The offset of 100000 tags index buffers, so one list can check kind, size and order
    // together: 24 bytes become 100024, far above the largest vertex buffer of 320.
    if (call.op == gfx9::Op::kCreateIndexBuffer) created.push_back(100000 + call.Arg(0));
  }
  // All eight slots are created again, though only five were in use.
  const std::vector<std::uint64_t> expected = {40, 40, 80, 100024, 100024, 160, 320, 320};
  EXPECT_EQ(created, expected);
  EXPECT_TRUE(first.IsInUse(0, 0) && first.IsInUse(1, 0) && second.IsInUse(1, 0));
  // Both buffers of class 0 and the one of class 1 are still held, so nothing is left for 40
  // bytes. Had the restore cleared the bits, this would return a stream.
  EXPECT_EQ(first.Alloc(40, 0), nullptr) << "the used bits survived the reset";

  for (CDX9VertexStream* s : vertexStreams) s->Release();
  for (obgl::CDX9IndexStream* s : indexStreams) s->Release();
  first.Release();
  indices.Release();
  second.Release();
}

TEST(TerrainBufferPoolClasses, FollowTheCellSize) {
  const auto full = FullDetailPoolClasses(32, 32);
  // 4096 is 32 x 32 quads with 4 vertices each; the three classes differ in bytes per vertex.
  EXPECT_EQ(full[0].byteSize, 4096u * 8);
  EXPECT_EQ(full[1].byteSize, 4096u * 12);
  EXPECT_EQ(full[2].byteSize, 4096u * 32);
  EXPECT_EQ(full[0].count, 40u);
  EXPECT_EQ(full[1].count, 160u);
  EXPECT_EQ(full[2].count, 40u);
  // Coarsest first: class 5 - i is step i, d = 2^i; ((w + 2) h + 2 w) x 36 bytes.
  const auto reduced = ReducedDetailPoolClasses(32, 32);
  // For step 1, d is 2 and w = h = 32 / 2 + 1 = 17, so (19 x 17 + 34) x 36 = 12852 bytes, found at
  // class 4. The coarsest and the finest step keep a size but have no buffers.
  const std::array<StreamGroupSize, 6> expected = {
      {{432, 0}, {756, 100}, {1620, 100}, {4212, 100}, {12852, 100}, {43956, 0}}};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(reduced[i].byteSize, expected[i].byteSize) << i;
    EXPECT_EQ(reduced[i].count, expected[i].count) << i;
  }
  const StreamGroupSize index = TerrainIndexPoolClass(32, 32);
  // 32 x 32 quads x 6 indices x 2 bytes.
  EXPECT_EQ(index.byteSize, 12288u);
  EXPECT_EQ(index.count, 160u);
}

TEST_F(TerrainBufferPoolTest, TheBuildsSetUpsSizeThePoolsFromTheTerrainsCells) {
  fixtures::TerrainBuilder builder(16, 16, 8);
  CTerrainHeightField field;
  ASSERT_EQ(field.Init(builder.Desc()), 1);
  ASSERT_TRUE(SetupFullDetailPool(field));
  ASSERT_TRUE(SetupIndexPool(field));
  ASSERT_TRUE(SetupReducedDetailPool(field));
  // Slots 39 and 159 are the last ones for counts of 40 and 160, so a pool with fewer buffers
  // would fail here.
  EXPECT_EQ(FullDetailPool().StreamAt(2, 39)->Length(), 8 * 8 * 4 * 32);
  EXPECT_EQ(TerrainIndexPool().StreamAt(0, 159)->IndexCount(), 8 * 8 * 6);
  // Step 5 has no buffers: its request takes the next class, step 4's.
  const auto reduced = ReducedDetailPoolClasses(8, 8);
  EXPECT_EQ(ReducedDetailPool().Alloc(reduced[0].byteSize, 0), ReducedDetailPool().StreamAt(1, 0));
  // By the size formula, step 0 of an 8 x 8 cell needs 4212 bytes, and the next smaller class,
  // step 1, has only 1620.
  EXPECT_EQ(ReducedDetailPool().Alloc(reduced[5].byteSize, 0), nullptr)
      << "step 0 has no buffers and nothing is larger";
  // These pools are reached through functions and are not locals of the test, so it has to release
  // them itself.
  FullDetailPool().Release();
  TerrainIndexPool().Release();
  ReducedDetailPool().Release();
  EXPECT_FALSE(FullDetailPool().IsActive());
}

}  // namespace
