// The game heap through its own API: blocks, null, exhaustion with its log line, and
// many threads keeping the allocator's invariants.
#include "lib/owinsys/system/game_heap.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "lib/owinsys/system/process_log.h"
#include "tests/lib/owinsys/support/temp_dir.h"

namespace {

TEST(GameHeap, BlocksAreAlignedDistinctAndReturned) {
  GameHeap heap(1 << 20);
  ASSERT_TRUE(heap.HasBlock());
  void* a = heap.Allocate(0, 0);
  void* b = heap.Allocate(0, 0);
  void* c = heap.Allocate(100, 64);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(c, nullptr);
  EXPECT_NE(a, b);  // a zero-byte request still gets its own unit
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(c) % 64, 0u);
  EXPECT_EQ(heap.Validate(), 3);
  heap.Free(a);
  heap.Free(b);
  heap.Free(c);
  heap.Free(nullptr);
  EXPECT_EQ(heap.Validate(), 0);
  EXPECT_EQ(heap.UsedSize(), 0u);
}

TEST(GameHeap, ProgramHeapFreeOfNullReturnsZero) {
  EXPECT_EQ(GameHeapFree(nullptr), 0);
  void* p = GameHeapAlloc(32, 0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(GameHeapFree(p), 0);
}

TEST(GameHeap, ExhaustionLogsOneLineAndReturnsNull) {
  owtest::TempDir dir;
  std::string path = dir.File("H07ERROR.TXT");
  CProcessLog& log = CProcessLog::Instance();
  log.Flush();  // drops lines other tests left without a file
  log.Open(path);
  GameHeap heap(4096);
  EXPECT_EQ(heap.Allocate(100000, 0), nullptr);
  EXPECT_EQ(heap.AllocateQuiet(100000, 0), nullptr);  // no line for the quiet form
  log.Close();
  EXPECT_EQ(owtest::ReadFileText(path), "new error 100000\n\r\nlog end.");
}

TEST(GameHeap, AFreedSmallBlockServesTheThreadsNextRequestOfItsClass) {
  GameHeap heap(1 << 20);
  void* a = heap.Allocate(40, 0);  // class of 48 bytes
  void* large = heap.Allocate(GameHeap::kCacheLargest + 16, 0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(large, nullptr);
  heap.Free(a);
  heap.Free(large);
  EXPECT_EQ(heap.UsedSize(), 0u);
  EXPECT_EQ(heap.Validate(), 0);
  EXPECT_EQ(heap.Allocate(33, 0), a);  // same class: the cached block
  EXPECT_NE(heap.Allocate(17, 0), a);  // another class: from the block
  EXPECT_EQ(heap.Validate(), 2);
  EXPECT_EQ(heap.UsedSize(), 48u + 32u);
}

TEST(GameHeap, CachedBlocksGoBackBeforeARequestFails) {
  GameHeap heap(8192);
  std::vector<void*> small;
  while (void* p = heap.AllocateQuiet(16, 0)) small.push_back(p);
  ASSERT_GT(small.size(), 100u);
  for (void* p : small) heap.Free(p);
  EXPECT_EQ(heap.UsedSize(), 0u);
  // The block's room is whole again only with the thread's cached blocks given back.
  void* big = heap.AllocateQuiet(8000, 0);
  EXPECT_NE(big, nullptr);
  heap.Free(big);
  EXPECT_EQ(heap.Validate(), 0);
}

TEST(GameHeap, AThreadsCachedBlocksGoBackWhenItEnds) {
  GameHeap heap(256 * 1024);
  std::thread worker([&heap] {
    std::vector<void*> held;
    for (uint32_t size = 16; size <= GameHeap::kCacheLargest; size += 16) {
      for (uint32_t i = 0; i < GameHeap::kCacheDepth; ++i) {
        held.push_back(heap.Allocate(size, 0));
        ASSERT_NE(held.back(), nullptr);
      }
    }
    for (void* p : held) heap.Free(p);
  });
  worker.join();
  EXPECT_EQ(heap.Validate(), 0);
  // Nearly the whole block in one chunk: nothing of the ended thread is left in it.
  void* whole = heap.AllocateQuiet(250 * 1024, 0);
  EXPECT_NE(whole, nullptr);
  heap.Free(whole);
}

TEST(GameHeap, AThreadMovesBetweenHeapsAndOutlivesOne) {
  auto first = std::make_unique<GameHeap>(1 << 20);
  void* a = first->Allocate(64, 0);
  first->Free(a);  // cached for the first heap
  GameHeap second(1 << 20);
  void* b = second.Allocate(64, 0);
  second.Free(b);  // the cache moves: the first heap's block goes back to it
  EXPECT_EQ(first->Validate(), 0);
  EXPECT_EQ(first->UsedSize(), 0u);
  first->Free(first->Allocate(64, 0));
  first.reset();  // destroyed while the thread's cache is bound to it
  void* c = second.Allocate(64, 0);
  ASSERT_NE(c, nullptr);
  second.Free(c);
  EXPECT_EQ(second.Validate(), 0);
  EXPECT_EQ(second.UsedSize(), 0u);
}

TEST(GameHeap, ManyThreadsKeepTheInvariants) {
  GameHeap heap(64 << 20);
  constexpr int kThreads = 8;
  constexpr int kRounds = 1000000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&heap, t] {
      std::minstd_rand rng(uint32_t(t + 1));
      void* held[16] = {};
      for (int i = 0; i < kRounds; ++i) {
        int slot = int(rng() % 16);
        if (held[slot] != nullptr) {
          heap.Free(held[slot]);
          held[slot] = nullptr;
        } else {
          held[slot] = heap.Allocate(uint32_t(rng() % 600), 0);
          ASSERT_NE(held[slot], nullptr);
          static_cast<uint8_t*>(held[slot])[0] = uint8_t(i);
        }
      }
      for (void* p : held) heap.Free(p);
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(heap.Validate(), 0);
  EXPECT_EQ(heap.UsedSize(), 0u);
}

}  // namespace
