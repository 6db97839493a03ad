// The game heap through its own API: blocks, null, exhaustion with its log line, and
// many threads keeping the allocator's invariants.
#include "lib/owinsys/system/game_heap.h"

#include <gtest/gtest.h>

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
