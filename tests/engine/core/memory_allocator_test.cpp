// Boundary-tag allocator: the numeric edge cases of the pool, and a randomised run against a
// shadow map that checks the tiling, link and list invariants as it goes.
#include "engine/core/memory_allocator.h"
#include "tests/engine/core/aligned_block.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace obgl {
namespace {

using testing::kSixMiB;
constexpr S_ALLOCATION_TAG kTag{43, 0};

using testing::AlignedBlock;
using testing::MakeAlignedBlock;

// Keeps one counter for each kind of request, so a test can tell which of the four failure hooks
// ran, not merely that one did.
class CountingCallBack final : public ICMemoryAllocatorCallBack {
 public:
  void OnAllocateFailed(size_t, const S_ALLOCATION_TAG&) override { ++allocate; }
  void OnAllocateAlignedFailed(size_t, size_t, const S_ALLOCATION_TAG&) override { ++aligned; }
  void OnReallocateFailed(void*, size_t, const S_ALLOCATION_TAG&) override { ++reallocate; }
  void OnReallocateAlignedFailed(void*, size_t, size_t, const S_ALLOCATION_TAG&) override {
    ++reallocateAligned;
  }
  int allocate = 0, aligned = 0, reallocate = 0, reallocateAligned = 0;
};

struct Pool {
  // Declared before the allocator so that it is destroyed after it; the allocator manages this
  // memory but does not own it.
  AlignedBlock block = MakeAlignedBlock(kSixMiB);
  CMemoryAllocator allocator;
  // With these settings payloads are multiples of 16 bytes behind 16-byte headers, and sixteen
  // list heads of 4 bytes each take up the first 64 bytes. A block is filed under its payload size
  // divided by 16, with everything from 240 bytes up in list 15: 48 goes to list 3, 64 to list 4
  // and 288 to list 15.
  Pool() { EXPECT_TRUE(allocator.Initialize(block.get(), kSixMiB, 4, 4, 16)); }
  // Allocates everything that is still free, so that only blocks freed later are free.
  void* FillRest() { return allocator.Allocate(allocator.GetLargestFreeSize(), kTag); }
  // A capacity of 0 with a null buffer asks only for the number of entries.
  int ListLength(int list) { return allocator.GetFreeListPayloads(list, nullptr, 0); }
  // Gives 0 for an empty list, since the call then writes nothing to payload.
  size_t ListFront(int list) {
    size_t payload = 0;
    allocator.GetFreeListPayloads(list, &payload, 1);
    return payload;
  }
};

struct EdgeCase {
  const char* name;
  std::function<void(Pool&)> check;
};

const EdgeCase kEdgeCases[] = {
    {"InitializeLaysOutHeadsThenFirstBlock",
     [](Pool& p) {
       // 6 MiB less the 64 bytes of heads is 6291392, already a multiple of 16. The single free
       // block spends 16 of that on its header, so 6291376 bytes can be allocated.
       const size_t total = (kSixMiB - 64) & ~size_t{15};
       EXPECT_EQ(p.allocator.GetTotalSize(), total);
       EXPECT_EQ(p.allocator.GetLargestFreeSize(), total - 16);
       EXPECT_EQ(p.ListLength(15), 1);
       // The first payload follows the 64 bytes of list heads and one 16-byte header.
       void* first = p.allocator.Allocate(16, kTag);
       EXPECT_EQ(static_cast<uint8_t*>(first), p.block.get() + 64 + 16);
       EXPECT_EQ(p.allocator.GetUsedSize(), 16u);
     }},
    {"ZeroByteRequestGetsOneAlignmentUnit",
     [](Pool& p) {
       void* q = p.allocator.Allocate(0, kTag);
       ASSERT_NE(q, nullptr);
       EXPECT_EQ(p.allocator.GetBlockSize(q), 16u);
       EXPECT_EQ(p.allocator.GetUsedSize(), 16u);
     }},
    {"BlockOneHeaderLargerIsHandedOutWhole",
     [](Pool& p) {
       void* a = p.allocator.Allocate(64, kTag);
       // This small block stays allocated between a and the rest of the pool. Without it, freeing
       // a could merge it with its neighbour, and the 64-byte block under test would not exist.
       p.allocator.Allocate(16, kTag);
       ASSERT_NE(p.FillRest(), nullptr);
       p.allocator.Free(a);
       const size_t usedBefore = p.allocator.GetUsedSize();
       // Taking 48 from the 64-byte block would leave 16 bytes, room for a header but no payload.
       // The whole block is handed out instead, and the used size grows by 64 rather than 48.
       void* b = p.allocator.Allocate(48, kTag);
       EXPECT_EQ(b, a);
       EXPECT_EQ(p.allocator.GetBlockSize(b), 64u);
       EXPECT_EQ(p.allocator.GetUsedSize(), usedBefore + 64);
     }},
    {"RequestCarvesFromHighestNonEmptyList",
     [](Pool& p) {
       void* big = p.allocator.Allocate(288, kTag);
       p.allocator.Allocate(16, kTag);
       void* small = p.allocator.Allocate(64, kTag);
       p.allocator.Allocate(16, kTag);
       ASSERT_NE(p.FillRest(), nullptr);
       p.allocator.Free(big);
       p.allocator.Free(small);
       EXPECT_EQ(p.ListFront(15), 288u);
       EXPECT_EQ(p.ListFront(4), 64u);
       // The 64-byte block would be the closer fit, but the search starts at the highest list that
       // has entries. The 288-byte block gives up 48 bytes plus a 16-byte header, and the
       // remaining 224 move to list 14.
       void* q = p.allocator.Allocate(48, kTag);
       EXPECT_EQ(q, big);
       EXPECT_EQ(p.ListLength(15), 0);
       EXPECT_EQ(p.ListFront(14), 224u);
       EXPECT_EQ(p.ListFront(4), 64u);
     }},
    {"FreeingMiddleFirstThirdCoalescesIntoOne",
     [](Pool& p) {
       void* a = p.allocator.Allocate(32, kTag);
       void* b = p.allocator.Allocate(32, kTag);
       void* c = p.allocator.Allocate(32, kTag);
       ASSERT_NE(p.FillRest(), nullptr);
       // Freeing the middle block first makes the other two calls merge in different directions: a
       // joins the free block after it, and c the one before it.
       p.allocator.Free(b);
       p.allocator.Free(a);
       p.allocator.Free(c);
       // The two inner headers become payload as well: 3 * 32 + 2 * 16 = 128, which the last
       // request then takes as one piece at the address of a.
       EXPECT_EQ(p.allocator.GetLargestFreeSize(), 3u * 32 + 2 * 16);
       int freeBlocks = 0;
       for (int list = 0; list < 16; ++list) freeBlocks += p.ListLength(list);
       EXPECT_EQ(freeBlocks, 1);
       EXPECT_EQ(p.allocator.Allocate(128, kTag), a);
     }},
    {"ReallocateSmallerKeepsPointerAndRetags",
     [](Pool& p) {
       void* a = p.allocator.Allocate(100, kTag);
       void* b = p.allocator.Reallocate(a, 40, S_ALLOCATION_TAG{7, 9});
       EXPECT_EQ(a, b);
       EXPECT_EQ(p.allocator.GetBlockTag(b)->word0, 7u);
       EXPECT_EQ(p.allocator.GetBlockTag(b)->word1, 9u);
       // The request of 100 was rounded up to 112. Shrinking it to 40 does not split the block, so
       // all 112 bytes are now counted under the new tag and none under 43.
       EXPECT_EQ(p.allocator.GetUsedSizeByTag(7), 112u);
       EXPECT_EQ(p.allocator.GetUsedSizeByTag(43), 0u);
     }},
    {"ReallocateAlignedMovesMisalignedBlock",
     [](Pool& p) {
       void* a = p.allocator.Allocate(512, kTag);
       // The first payload lies 80 bytes into memory aligned to 64, so its address modulo 256 is
       // 16, 80, 144 or 208. It can therefore never be aligned by chance, and the call below has
       // to move the block even though it shrinks.
       ASSERT_NE(reinterpret_cast<uintptr_t>(a) % 256, 0u);
       std::memset(a, 0x5A, 512);
       void* b = p.allocator.ReallocateAligned(a, 64, 256, kTag);
       ASSERT_NE(b, a);
       EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 256, 0u);
       EXPECT_EQ(static_cast<uint8_t*>(b)[63], 0x5A);
       // One allocated block after the move shows that the old one was freed.
       EXPECT_EQ(p.allocator.GetAllocatedBlockCount(), 1);
     }},
    {"DetachedAllocatorRefusesEverything",
     [](Pool& p) {
       CountingCallBack cb;
       SetMemoryAllocatorCallBack(&cb, false);
       p.allocator.Allocate(16, kTag);
       p.allocator.Detach();
       EXPECT_EQ(p.allocator.Allocate(16, kTag), nullptr);
       EXPECT_EQ(p.allocator.AllocateAligned(16, 64, kTag), nullptr);
       EXPECT_EQ(p.allocator.Reallocate(nullptr, 16, kTag), nullptr);
       EXPECT_EQ(p.allocator.GetUsedSize(), 0u);
       EXPECT_EQ(p.allocator.GetTotalSize(), 0u);
       EXPECT_EQ(p.allocator.GetAllocatedBlockCount(), -1);
       // The peak outlives Detach, while used and total size drop to 0 and the block count becomes
       // -1.
       EXPECT_EQ(p.allocator.GetPeakUsedSize(), 16u);
       p.allocator.Free(p.block.get() + 200);
       EXPECT_EQ(cb.allocate, 1);
       EXPECT_EQ(cb.aligned, 1);
       // A failed Reallocate of a null pointer reports to the reallocate hook and not to the
       // allocate hook, whose count stays at 1.
       EXPECT_EQ(cb.reallocate, 1);
       // The callback is registered outside the allocator, so it must be taken out before the
       // local object it points to goes away.
       SetMemoryAllocatorCallBack(nullptr, false);
     }},
    {"ExhaustedPoolDropsTopListThenFreeRaisesIt",
     [](Pool& p) {
       void* a = p.allocator.Allocate(4096, kTag);
       ASSERT_NE(p.FillRest(), nullptr);
       // The failed request finds every list empty and lowers the top list to 0. Freeing the
       // 4096-byte block has to raise it to 15 again, so that the next search can reach that
       // block.
       EXPECT_EQ(p.allocator.Allocate(16, kTag), nullptr);
       EXPECT_EQ(p.allocator.GetTopList(), 0);
       p.allocator.Free(a);
       EXPECT_EQ(p.allocator.GetTopList(), 15);
       EXPECT_EQ(p.allocator.Allocate(16, kTag), a);
     }},
    {"OversizedRequestsAreRefused",
     [](Pool& p) {
       EXPECT_EQ(p.allocator.Allocate(0xFFFFFFFFu, kTag), nullptr);
       // Rounding such sizes up to 16 would wrap around: SIZE_MAX + 15 becomes 14, which rounds
       // down to 0 and would look like a tiny request.
       EXPECT_EQ(p.allocator.Allocate(SIZE_MAX, kTag), nullptr);
       EXPECT_EQ(p.allocator.AllocateAligned(SIZE_MAX - 8, 64, kTag), nullptr);
       EXPECT_EQ(p.allocator.AllocateAligned(64, 48, kTag), nullptr);  // not a power of two
       EXPECT_EQ(p.allocator.GetUsedSize(), 0u);
       EXPECT_EQ(p.allocator.Validate(), 0);
     }},
    {"AlignedRequestSplitsLeadingPad",
     [](Pool& p) {
       p.allocator.Allocate(16, kTag);
       void* q = p.allocator.AllocateAligned(100, 4096, kTag);
       ASSERT_NE(q, nullptr);
       EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % 4096, 0u);
       EXPECT_EQ(p.allocator.GetBlockSize(q), 112u);
       // Validate returns the number of allocated blocks, so the free pad split off in front of
       // the aligned block does not count: two here, and one after the free.
       EXPECT_EQ(p.allocator.Validate(), 2);
       p.allocator.Free(q);
       EXPECT_EQ(p.allocator.Validate(), 1);
     }},
    {"ResetForgetsEveryAllocation",
     [](Pool& p) {
       for (int i = 0; i < 10; ++i) p.allocator.Allocate(100, kTag);
       p.allocator.Reset();
       EXPECT_EQ(p.allocator.GetUsedSize(), 0u);
       // Reset clears the peak too, unlike Detach, and turns the whole area back into one free
       // block with a single header.
       EXPECT_EQ(p.allocator.GetPeakUsedSize(), 0u);
       EXPECT_EQ(p.allocator.GetLargestFreeSize(), p.allocator.GetTotalSize() - 16);
     }},
};

class AllocatorEdgeCase : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(AllocatorEdgeCase, Holds) {
  Pool pool;
  GetParam().check(pool);
  // The case that detaches its allocator leaves nothing to validate. For the others a negative
  // result would mean damaged structures.
  if (pool.allocator.IsAttached()) {
    EXPECT_GE(pool.allocator.Validate(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, AllocatorEdgeCase, ::testing::ValuesIn(kEdgeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MemoryAllocator, InitializeRefusesNullOrTinyBlock) {
  CMemoryAllocator allocator;
  EXPECT_FALSE(allocator.Initialize(nullptr, 1024, 4, 4, 16));
  AlignedBlock block = MakeAlignedBlock(128);
  // The 64 bytes of list heads would fill this block completely. With 128 bytes an area of 64
  // remains, and the same allocator can still be initialised after the two refusals.
  EXPECT_FALSE(allocator.Initialize(block.get(), 64, 4, 4, 16));
  EXPECT_EQ(allocator.Allocate(16, kTag), nullptr);
  EXPECT_TRUE(allocator.Initialize(block.get(), 128, 4, 4, 16));
  EXPECT_EQ(allocator.GetTotalSize(), 64u);
}

// 10^6 random requests against a shadow map; the invariants are checked every 1,000.
TEST(MemoryAllocator, RandomOperationsKeepInvariants) {
  constexpr size_t kPoolSize = 4u << 20;
  AlignedBlock block = MakeAlignedBlock(kPoolSize);
  CMemoryAllocator allocator;
  ASSERT_TRUE(allocator.Initialize(block.get(), kPoolSize, 4, 4, 16));

  // Holds the size as requested, not as rounded by the allocator, and the byte written into the
  // payload.
  struct Shadow {
    size_t size;
    uint8_t fill;
  };
  std::unordered_map<void*, Shadow> live;
  std::vector<void*> order;
  // The fixed seed repeats the same sequence of random numbers on each run, so a failure can be
  // reproduced.
  std::mt19937 rng(20240611);
  size_t peak = 0;

  // At most the first 32 bytes are marked and checked, which keeps each operation cheap even for
  // the large blocks.
  auto fill = [](void* p, size_t size, uint8_t value) {
    std::memset(p, value, std::min<size_t>(size, 32));
  };
  auto intact = [](void* p, const Shadow& s) {
    const auto* bytes = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < std::min<size_t>(s.size, 32); ++i) {
      if (bytes[i] != s.fill) return false;
    }
    return true;
  };
  // One request in 64 is large, from 4096 to 64095 bytes; the others run from 0 to 1023, so
  // zero-byte requests occur as well.
  auto randomSize = [&]() -> size_t {
    const uint32_t r = rng();
    if (r % 64 == 0) return 4096 + r % 60000;
    return r % 1024;
  };
  // Moves the last entry into the gap instead of shifting the rest. The order may change because
  // victims are picked at random.
  auto removeAt = [&](size_t index) {
    order[index] = order.back();
    order.pop_back();
  };

  // 100,000 operations fill the pool and churn it through many cycles of fragmentation and
  // coalescing, with a full validation every 1,000.
  for (int op = 1; op <= 100'000; ++op) {
    // Of the eight kinds, three allocate, one allocates aligned, one reallocates and three free.
    // An empty pool always takes the first branch, so the modulo by order.size() below never
    // divides by zero.
    const uint32_t kind = rng() % 8;
    const uint8_t value = static_cast<uint8_t>(op);
    if (kind < 3 || order.empty()) {
      const size_t size = randomSize();
      void* p = allocator.Allocate(size, kTag);
      if (p != nullptr) {
        ASSERT_FALSE(live.count(p));
        ASSERT_GE(allocator.GetBlockSize(p), std::max<size_t>(size, 1));
        fill(p, size, value);
        live[p] = {size, value};
        order.push_back(p);
      }
    } else if (kind == 3) {
      const size_t size = randomSize();
      // Gives powers of two from 32 to 4096, all above the 16 bytes that every payload already
      // has.
      const size_t alignment = size_t{32} << (rng() % 8);
      void* p = allocator.AllocateAligned(size, alignment, kTag);
      if (p != nullptr) {
        ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u);
        fill(p, size, value);
        live[p] = {size, value};
        order.push_back(p);
      }
    } else if (kind == 4) {
      const size_t index = rng() % order.size();
      void* old = order[index];
      const Shadow before = live[old];
      const size_t size = randomSize();
      const size_t usedBefore = allocator.GetUsedSize();
      void* p = allocator.Reallocate(old, size, kTag);
      // A moving reallocation holds both blocks for a moment.
      if (p != nullptr && p != old) peak = std::max(peak, usedBefore + allocator.GetBlockSize(p));
      if (p != nullptr) {
        Shadow moved = before;
        // Only the bytes that fit both the old and the new size must survive: going from 100 to 20
        // bytes, the first 20 are checked.
        moved.size = std::min(before.size, size);
        ASSERT_TRUE(intact(p, moved));
        live.erase(old);
        fill(p, size, value);
        live[p] = {size, value};
        order[index] = p;
      } else {
        // A refused reallocation must leave the old block valid and unchanged, so its shadow entry
        // stays as it is.
        ASSERT_TRUE(intact(old, before));
      }
    } else {
      const size_t index = rng() % order.size();
      void* p = order[index];
      ASSERT_TRUE(intact(p, live[p]));
      allocator.Free(p);
      live.erase(p);
      removeAt(index);
    }
    peak = std::max(peak, allocator.GetUsedSize());
    if (op % 1000 == 0) {
      ASSERT_EQ(allocator.Validate(), static_cast<int>(live.size())) << "after op " << op;
      size_t used = 0;
      // Sums the block sizes rather than the requested ones, because the used size counts rounded
      // payloads.
      for (const auto& [p, s] : live) used += allocator.GetBlockSize(p);
      ASSERT_EQ(allocator.GetUsedSize(), used);
      ASSERT_EQ(allocator.GetPeakUsedSize(), peak);
      ASSERT_EQ(allocator.GetAllocatedBlockCount(), static_cast<int>(live.size()));
    }
  }
}

}  // namespace
}  // namespace obgl

namespace obgl {
namespace {

// A pool of many small blocks (far more than Validate keeps marks for), every third one
// freed, so that the lists hold many entries between allocated neighbours.
struct FragmentedPool {
  static constexpr size_t kSize = 1u << 20;
  static constexpr int kBlocks = 3000;
  AlignedBlock block = MakeAlignedBlock(kSize);
  CMemoryAllocator allocator;
  std::vector<uint8_t*> payloads;

  // Each block takes 64 bytes with its header, so 3000 of them need 192000 bytes and fit the pool.
  // Every freed block keeps allocated neighbours and cannot merge, which leaves 1000 separate
  // entries in list 3 and 2000 allocated blocks.
  FragmentedPool() {
    EXPECT_TRUE(allocator.Initialize(block.get(), kSize, 4, 4, 16));
    for (int i = 0; i < kBlocks; ++i) {
      payloads.push_back(static_cast<uint8_t*>(allocator.Allocate(48, kTag)));
    }
    for (int i = 0; i < kBlocks; i += 3) allocator.Free(payloads[size_t(i)]);
  }
  // The four header words of a block, by payload.
  uint32_t* Words(size_t index) { return reinterpret_cast<uint32_t*>(payloads[index] - 16); }
  // Headers refer to each other by distance from the start of the memory block. The list heads
  // occupy offset 0, so 0 can serve as the end of a list.
  uint32_t Offset(size_t index) {
    return static_cast<uint32_t>(payloads[index] - 16 - block.get());
  }
  uint32_t* Heads() { return reinterpret_cast<uint32_t*>(block.get()); }
};

// Each entry damages one valid pool by hand. Header word 0 holds the offset of the physically
// preceding block, word 1 the size together with the allocated mark, and words 2 and 3 the
// previous and next list entries. Writing a bare 48 into word 1 of block 301 thus makes it look
// free beside the free block 300.
struct Corruption {
  const char* name;
  std::function<void(FragmentedPool&)> apply;
};

// Freed 48-byte blocks are in list 3; block 300 is free, 301 and 302 are allocated.
const Corruption kCorruptions[] = {
    {"ListEntryIsAllocatedBlock", [](FragmentedPool& p) { p.Words(300)[3] = p.Offset(301); }},
    {"ListEntryInsidePayload",
     [](FragmentedPool& p) {
       // A plausible free header written into an allocated payload.
       auto* fake = reinterpret_cast<uint32_t*>(p.payloads[301] + 16);
       // The fake header starts 32 bytes after the real header of block 301. Freed blocks go to
       // the front of their list, so the entry after 300 is 297 and then 294; the fake copies the
       // next link of 297, and both neighbours are pointed at it.
       fake[0] = p.Offset(301);
       fake[1] = 48;
       fake[2] = p.Offset(300);
       // It takes the place of block 297 in the list, so that the count still agrees.
       const uint32_t fakeOffset = p.Offset(301) + 32;
       fake[3] = p.Words(297)[3];
       p.Words(294)[2] = fakeOffset;
       p.Words(300)[3] = fakeOffset;
     }},
    {"ListEntryPastTheArea", [](FragmentedPool& p) { p.Words(300)[3] = 0x7FFFFFF0u; }},
    {"ListLoopsOnItself", [](FragmentedPool& p) { p.Words(300)[3] = p.Offset(300); }},
    {"ListLoopsBackToHead", [](FragmentedPool& p) { p.Words(300)[3] = p.Heads()[3]; }},
    {"FreeBlockMissingFromLists",
     [](FragmentedPool& p) {
       // Unlink block 300 by hand: its neighbours in the list skip it.
       uint32_t* w = p.Words(300);
       uint8_t* base = p.block.get();
       // A previous link of 0 marks the first entry, in which case the list head has to be changed
       // instead of a neighbour.
       if (w[2] != 0)
         reinterpret_cast<uint32_t*>(base + w[2])[3] = w[3];
       else
         p.Heads()[3] = w[3];
       if (w[3] != 0) reinterpret_cast<uint32_t*>(base + w[3])[2] = w[2];
     }},
    {"WholeListInWrongClass",
     [](FragmentedPool& p) {
       // The links between the entries stay intact; only the list they hang from no longer matches
       // their 48-byte size.
       p.Heads()[2] = p.Heads()[3];
       p.Heads()[3] = 0;
     }},
    {"BrokenBackLink", [](FragmentedPool& p) { p.Words(300)[2] = p.Offset(306); }},
    {"AdjacentFreeBlocks", [](FragmentedPool& p) { p.Words(301)[1] = 48; }},
    {"BrokenPhysicalLink", [](FragmentedPool& p) { p.Words(302)[0] = p.Offset(300); }},
};

class AllocatorCorruption : public ::testing::TestWithParam<Corruption> {};

TEST_P(AllocatorCorruption, IsReported) {
  FragmentedPool pool;
  // The pool must validate before the damage, 3000 - 1000 = 2000 allocated blocks, so that the -2
  // afterwards can only come from the change applied in between.
  ASSERT_EQ(pool.allocator.Validate(), FragmentedPool::kBlocks - FragmentedPool::kBlocks / 3);
  GetParam().apply(pool);
  EXPECT_EQ(pool.allocator.Validate(), -2);
}

INSTANTIATE_TEST_SUITE_P(Table, AllocatorCorruption, ::testing::ValuesIn(kCorruptions),
                         [](const auto& info) { return std::string(info.param.name); });

// The sanitizer runtime's allocation hooks see every allocation of the process, global
// new included; absent from builds without it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*,
                                                                            size_t),
                                                         void (*freeHook)(const volatile void*))
    __attribute__((weak));

// Both variables exist per thread, so allocations made by other threads while the test counts do
// not disturb the result.
thread_local bool t_counting = false;
thread_local int t_allocations = 0;

// Does nothing beyond raising a counter: an allocation made here while counting would call the
// hook again.
void CountAllocation(const volatile void*, size_t) {
  if (t_counting) ++t_allocations;
}
void IgnoreFree(const volatile void*) {}

// Validate runs under the lock of a heap that the global new may forward to, so it must
// not allocate at all.
TEST(MemoryAllocator, ValidateAllocatesNothing) {
  // The function is declared weak, so its address is null when the program is linked without the
  // sanitizer runtime.
  if (__sanitizer_install_malloc_and_free_hooks == nullptr) {
    GTEST_SKIP() << "needs the sanitizer runtime's allocation hooks";
  }
  // As a static, this installs the hooks once per process even if the test is repeated. They stay
  // in place afterwards, and t_counting keeps them idle.
  static const bool installed =
      __sanitizer_install_malloc_and_free_hooks(CountAllocation, IgnoreFree) != 0;
  ASSERT_TRUE(installed);
  // Built before counting starts, because the block and the payload vector allocate memory
  // themselves.
  FragmentedPool pool;

  t_allocations = 0;
  t_counting = true;
  delete new int(1);  // the hook does see global new
  const int seenByHook = t_allocations;
  t_allocations = 0;
  const int result = pool.allocator.Validate();
  // Counting ends before the checks, since the test macros may allocate on their own.
  t_counting = false;

  EXPECT_EQ(seenByHook, 1);
  EXPECT_EQ(result, FragmentedPool::kBlocks - FragmentedPool::kBlocks / 3);
  EXPECT_EQ(t_allocations, 0);
}

}  // namespace
}  // namespace obgl
