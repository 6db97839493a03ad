// The locked pools: on one thread exactly what the bare allocator gives, and shared by
// threads, exact counts, used bytes, per-tag sums and free blocks whenever they are quiet.
#include "engine/core/safe_memory_allocator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "tests/engine/core/aligned_block.h"

namespace obgl {
namespace {

using testing::AlignedBlock;
using testing::MakeAlignedBlock;

// Sums the four failure callbacks into one atomic counter, so a test can assert how often requests
// were reported as failed without telling the kinds apart. The pool tests register it by address,
// so it has to be unregistered before it goes out of scope.
class SafePoolFailureCount final : public ICMemoryAllocatorCallBack {
 public:
  void OnAllocateFailed(size_t, const S_ALLOCATION_TAG&) override { ++failures; }
  void OnAllocateAlignedFailed(size_t, size_t, const S_ALLOCATION_TAG&) override { ++failures; }
  void OnReallocateFailed(void*, size_t, const S_ALLOCATION_TAG&) override { ++failures; }
  void OnReallocateAlignedFailed(void*, size_t, size_t, const S_ALLOCATION_TAG&) override {
    ++failures;
  }
  std::atomic<int> failures{0};
};

// Runs `body` (thread index) on `count` threads; a run that has not ended after two minutes
// is a hang and stops the program with a message instead of waiting for the test timeout.
void SafePoolRunThreads(int count, const std::function<void(int)>& body) {
  // Joining has no time limit, so the finished bodies are counted here and polled; the joins start
  // once the count reaches `count` and then have next to nothing left to wait for.
  std::atomic<int> ended{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < count; ++t) {
    // The index is captured by value because the loop changes it while threads start. The other
    // captures are references, which stay valid since the function joins the threads before it
    // returns.
    threads.emplace_back([&, t] {
      body(t);
      ended.fetch_add(1);
    });
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (ended.load() < count) {
    if (std::chrono::steady_clock::now() > deadline) {
      std::fprintf(stderr, "safe pool threads hang\n");
      std::abort();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (auto& th : threads) th.join();
}

// Lets another thread use the pool once, as a program's second thread would.
void SafePoolShare(CSafeMemoryAllocator& pool) {
  // The helper thread is joined before this returns, so the caller finds the pool quiet again,
  // with the 32-byte block already freed.
  SafePoolRunThreads(1, [&pool](int) { pool.Free(pool.Allocate(32, {7, 0})); });
}

// A slot with a null pointer is empty. The tag doubles as an index into the four-entry sum table
// of the quiet-point check, so it has to stay within 0 to 3.
struct SafePoolHeld {
  void* pointer;
  uint16_t tag;
};

// Drives both pools with one random sequence of operations and compares the results as offsets,
// since the two blocks lie at different addresses.
TEST(SafePool, OneThreadSeesWhatTheBareAllocatorSees) {
  constexpr size_t kBytes = 1u << 20;
  AlignedBlock safeBlock = MakeAlignedBlock(kBytes);
  AlignedBlock bareBlock = MakeAlignedBlock(kBytes);
  CSafeMemoryAllocator safe;
  CMemoryAllocator bare;
  ASSERT_TRUE(safe.Initialize(safeBlock.get(), kBytes, 4, 4, 16));
  ASSERT_TRUE(bare.Initialize(bareBlock.get(), kBytes, 4, 4, 16));
  // Null maps to -1 because 0 is a possible offset. A request that fails in one pool therefore has
  // to fail at the same step in the other.
  auto offsetIn = [](const void* p, const AlignedBlock& block) -> ptrdiff_t {
    return p == nullptr ? -1 : static_cast<const uint8_t*>(p) - block.get();
  };
  // The fixed seed replays the same sequence on each run, so a step number in a failure message
  // can be reproduced.
  std::mt19937 rng(5);
  std::vector<std::pair<void*, void*>> live;  // (safe, bare)
  for (int step = 0; step < 6000; ++step) {
    const uint32_t pick = rng() % 10;
    const S_ALLOCATION_TAG tag{uint32_t(1 + rng() % 4), uint32_t(rng() % 3)};
    const size_t size = rng() % 9000;
    // Picks 0 to 4 allocate, 5 reallocates and 6 to 9 free. An empty list forces an allocation
    // whatever the pick, because the other branches take rng() % live.size() and would divide by
    // zero.
    if (pick < 5 || live.empty()) {
      void* s = pick == 0 ? safe.AllocateAligned(size, 64, tag) : safe.Allocate(size, tag);
      void* b = pick == 0 ? bare.AllocateAligned(size, 64, tag) : bare.Allocate(size, tag);
      ASSERT_EQ(offsetIn(s, safeBlock), offsetIn(b, bareBlock)) << "step " << step;
      if (s != nullptr) live.emplace_back(s, b);
    } else if (pick == 5) {
      auto& [s, b] = live[rng() % live.size()];
      void* s2 = safe.Reallocate(s, size, tag);
      void* b2 = bare.Reallocate(b, size, tag);
      ASSERT_EQ(offsetIn(s2, safeBlock), offsetIn(b2, bareBlock)) << "step " << step;
      // The names refer into the list, so this updates the stored pair. After a null result the
      // old pair stays listed, as the blocks are still treated as held.
      if (s2 != nullptr) s = s2, b = b2;
    } else {
      const size_t i = rng() % live.size();
      safe.Free(live[i].first);
      bare.Free(live[i].second);
      // Removal by overwriting with the last pair keeps the list dense without shifting it. When i
      // is the last index the pair is copied onto itself and then popped.
      live[i] = live.back();
      live.pop_back();
    }
    ASSERT_EQ(safe.GetUsedSize(), bare.GetUsedSize()) << "step " << step;
    ASSERT_EQ(safe.GetPeakUsedSize(), bare.GetPeakUsedSize()) << "step " << step;
    if (step % 250 == 0) {
      ASSERT_EQ(safe.GetAllocatedBlockCount(), bare.GetAllocatedBlockCount());
      ASSERT_EQ(safe.GetLargestFreeSize(), bare.GetLargestFreeSize());
      ASSERT_EQ(safe.GetUsedSizeByTag(2), bare.GetUsedSizeByTag(2));
    }
  }
  // Equal results could still hide different inner states, so the end of the run compares the free
  // lists of the underlying allocator with those of the bare one.
  CMemoryAllocator& base = *safe.GetBaseAllocator();
  EXPECT_EQ(base.GetTopList(), bare.GetTopList());
  for (int list = 0; list < 16; ++list) {
    std::vector<size_t> a(4096), b(4096);
    const int na = base.GetFreeListPayloads(list, a.data(), 4096);
    const int nb = bare.GetFreeListPayloads(list, b.data(), 4096);
    ASSERT_EQ(na, nb) << "list " << list;
    // Cuts each vector to the entries reported, capped at the 4096 it can hold, so the comparison
    // leaves out the unused tail.
    a.resize(size_t(std::min(na, 4096)));
    b.resize(size_t(std::min(nb, 4096)));
    EXPECT_EQ(a, b) << "list " << list;
  }
  EXPECT_EQ(base.Validate(), bare.Validate());
}

TEST(SafePool, ThreadsKeepExactCountsAtQuietPoints) {
  // The load is far below the capacity: 8 threads with 32 slots hold at most 256 blocks of up to
  // 12000 bytes, about 3 MB of the 32 MiB. That is why no allocation is expected to fail.
  constexpr size_t kBytes = 32u << 20;
  constexpr int kThreads = 8;
  AlignedBlock block = MakeAlignedBlock(kBytes);
  CSafeMemoryAllocator pool;
  ASSERT_TRUE(pool.Initialize(block.get(), kBytes, 4, 4, 16));
  std::vector<std::vector<SafePoolHeld>> kept(kThreads);
  std::atomic<int> clashes{0};
  std::atomic<int> failures{0};
  SafePoolRunThreads(kThreads, [&](int t) {
    std::minstd_rand rng(uint32_t(t + 11));
    // Marks run from 1 to 8, so no two threads share one and zeroed memory cannot pass for a mark.
    const auto mark = uint8_t(t + 1);
    SafePoolHeld held[32] = {};
    for (int i = 0; i < 200000; ++i) {
      SafePoolHeld& slot = held[rng() % 32];
      // A filled slot is freed and an empty one is filled, so a thread never holds more than 32
      // blocks and does not overwrite a pointer it still owns.
      if (slot.pointer != nullptr) {
        // A block handed to two owners at once would carry another thread's mark.
        if (*static_cast<uint8_t*>(slot.pointer) != mark) clashes.fetch_add(1);
        pool.Free(slot.pointer);
        slot.pointer = nullptr;
        continue;
      }
      // About one request in eight may reach 12000 bytes, the rest stop at 600. The size is at
      // least 1, so the byte the mark check reads is part of the block.
      const size_t size = 1 + rng() % (rng() % 8 == 0 ? 12000 : 600);
      slot.tag = uint16_t(1 + rng() % 3);
      slot.pointer = rng() % 16 == 0 ? pool.AllocateZeroed(size, {slot.tag, 0})
                                     : pool.Allocate(size, {slot.tag, 0});
      if (slot.pointer == nullptr) {
        failures.fetch_add(1);
        continue;
      }
      // Filling the whole requested size makes overlapping blocks overwrite each other's marks,
      // which the check before the free can then notice.
      std::memset(slot.pointer, mark, size);
    }
    for (const SafePoolHeld& h : held) {
      // The outer vector already has its eight entries and each thread appends to its own, so no
      // lock is needed.
      if (h.pointer != nullptr) kept[size_t(t)].push_back(h);
    }
  });
  EXPECT_EQ(clashes.load(), 0);
  EXPECT_EQ(failures.load(), 0);

  // Quiet: the reports are those of the blocks the threads still hold.
  size_t used = 0;
  size_t usedByTag[4] = {};
  int count = 0;
  for (const auto& list : kept) {
    for (const SafePoolHeld& h : list) {
      // Sums the size the pool reports for the block rather than the size requested, since the
      // used totals are compared with it.
      const size_t payload = pool.GetBlockSize(h.pointer);
      used += payload;
      usedByTag[h.tag] += payload;
      ++count;
      EXPECT_EQ(pool.GetBlockTag(h.pointer)->word0, h.tag);
    }
  }
  EXPECT_EQ(pool.GetUsedSize(), used);
  EXPECT_EQ(pool.GetAllocatedBlockCount(), count);
  for (uint16_t tag = 1; tag <= 3; ++tag) EXPECT_EQ(pool.GetUsedSizeByTag(tag), usedByTag[tag]);
  EXPECT_EQ(pool.GetBaseAllocator()->Validate(), count);
  EXPECT_GE(pool.GetPeakUsedSize(), used);

  for (const auto& list : kept) {
    for (const SafePoolHeld& h : list) pool.Free(h.pointer);
  }
  EXPECT_EQ(pool.GetUsedSize(), 0u);
  EXPECT_EQ(pool.GetAllocatedBlockCount(), 0);
  // Everything coalesced again: one free block over the whole area.
  EXPECT_EQ(pool.GetLargestFreeSize(), pool.GetTotalSize() - 16);
  pool.ResetPeakUsedSize();
  EXPECT_EQ(pool.GetPeakUsedSize(), 0u);
  pool.Clear();
}

TEST(SafePool, CachedBlocksGoBackBeforeARequestFails) {
  constexpr size_t kBytes = 256u << 10;
  AlignedBlock block = MakeAlignedBlock(kBytes);
  CSafeMemoryAllocator pool;
  ASSERT_TRUE(pool.Initialize(block.get(), kBytes, 4, 4, 16));
  SafePoolShare(pool);
  SafePoolFailureCount count;
  // Keeps the earlier callback so that it can be put back at the end; the counter is a local and
  // must not stay registered after the test.
  ICMemoryAllocatorCallBack* before = SetMemoryAllocatorCallBack(nullptr, true);
  SetMemoryAllocatorCallBack(&count, false);
  std::vector<void*> small;
  while (void* p = pool.Allocate(64, {3, 0})) small.push_back(p);
  EXPECT_EQ(count.failures.load(), 1);  // the pool is full: the callback hears once
  // A thousand blocks of 64 bytes are 64000 bytes, about a quarter of the pool, so the fill loop
  // cannot have stopped early for some other reason unnoticed.
  ASSERT_GT(small.size(), 1000u);
  for (void* p : small) pool.Free(p);
  // Only with the cached blocks given back is there room for this.
  void* big = pool.Allocate(200u << 10, {3, 0});
  // 200 KiB out of 256 KiB has to be one contiguous run, so the freed small blocks must have
  // merged first.
  EXPECT_NE(big, nullptr);
  pool.Free(big);
  small.clear();
  while (void* p = pool.Allocate(64, {3, 0})) small.push_back(p);
  // The second filling adds one failure. The large request between the two fillings must have
  // added none.
  EXPECT_EQ(count.failures.load(), 2);
  void* kept = small.back();
  small.pop_back();
  for (void* p : small) pool.Free(p);
  // Growing a block needs the cached blocks' room too.
  void* grown = pool.Reallocate(kept, 200u << 10, {3, 0});
  EXPECT_NE(grown, nullptr);
  // Still 2, so the reallocation has to find its room without a failure being reported on the way.
  EXPECT_EQ(count.failures.load(), 2);
  pool.Free(grown);
  EXPECT_EQ(pool.GetAllocatedBlockCount(), 0);
  SetMemoryAllocatorCallBack(before, false);
  pool.Clear();
}

TEST(SafePool, AThreadsCachedBlocksGoBackWhenItEnds) {
  constexpr size_t kBytes = 1u << 20;
  AlignedBlock block = MakeAlignedBlock(kBytes);
  CSafeMemoryAllocator pool;
  ASSERT_TRUE(pool.Initialize(block.get(), kBytes, 4, 4, 16));
  // Stays allocated through the helper thread's run, so the pool should end with exactly one live
  // block of known size.
  void* mine = pool.Allocate(100, {1, 0});
  SafePoolRunThreads(1, [&pool](int) {
    std::vector<void*> held;
    // Sizes 16, 64, 112 and so on up to 8176 make 171 blocks spread over many sizes. Together they
    // ask for 700416 bytes, which fits the 1 MiB pool while they are held at once.
    for (size_t size = 16; size <= 8192; size += 48) held.push_back(pool.Allocate(size, {2, 0}));
    for (void* p : held) pool.Free(p);
  });
  // The bare allocator, read without asking anyone to give blocks back, holds only this.
  EXPECT_EQ(pool.GetBaseAllocator()->GetUsedSize(), pool.GetBlockSize(mine));
  EXPECT_EQ(pool.GetBaseAllocator()->Validate(), 1);
  pool.Free(mine);
  EXPECT_EQ(pool.GetUsedSize(), 0u);
  pool.Clear();
}

TEST(SafePool, ResetForgetsTheThreadsCachedBlocks) {
  constexpr size_t kBytes = 128u << 10;
  AlignedBlock block = MakeAlignedBlock(kBytes);
  CSafeMemoryAllocator pool;
  ASSERT_TRUE(pool.Initialize(block.get(), kBytes, 4, 4, 16));
  SafePoolShare(pool);
  // Puts freed blocks where the thread could pick them up again; handing one out after the reset
  // would overlap memory the reset pool gives out anew.
  for (int i = 0; i < 20; ++i) pool.Free(pool.Allocate(48, {1, 0}));
  pool.Reset();
  EXPECT_EQ(pool.GetUsedSize(), 0u);
  // Every block handed out after the reset is a new one: none comes twice.
  std::set<void*> seen;
  while (void* p = pool.Allocate(48, {1, 0})) EXPECT_TRUE(seen.insert(p).second);
  // The set holds distinct pointers, so a block handed out twice would leave the pool's count
  // above the set's size.
  EXPECT_EQ(pool.GetAllocatedBlockCount(), int(seen.size()));
  EXPECT_EQ(pool.GetBaseAllocator()->Validate(), int(seen.size()));
  pool.Clear();
}

TEST(SafePool, AThreadOutlivesThePoolsItCachedFor) {
  // The thread goes on while each round's pool ends. A later pool can occupy the same address, so
  // leftovers kept for an earlier one would show up here.
  for (int round = 0; round < 3; ++round) {
    constexpr size_t kBytes = 1u << 20;
    // Declared before the pool, so the memory is released after the pool object is destroyed.
    AlignedBlock block = MakeAlignedBlock(kBytes);
    CSafeMemoryAllocator pool;
    ASSERT_TRUE(pool.Initialize(block.get(), kBytes, 4, 4, 16));
    SafePoolShare(pool);
    std::vector<void*> held;
    for (int i = 0; i < 50; ++i) held.push_back(pool.Allocate(size_t(16 + 96 * i), {1, 0}));
    for (void* p : held) pool.Free(p);
    EXPECT_EQ(pool.GetAllocatedBlockCount(), 0);
    pool.Free(pool.Allocate(300, {1, 0}));  // left in this thread's cache as the pool goes
    pool.Clear();
  }
}

}  // namespace
}  // namespace obgl
