// The game heap through its own API: blocks, null, exhaustion with its log line, and
// many threads keeping the allocator's invariants.
#include "lib/owinsys/system/game_heap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "lib/owinsys/system/process_log.h"
#include "tests/lib/owinsys/support/temp_dir.h"

// The address sanitizer's runtime, present in the sanitizer build only.
extern "C" int __asan_address_is_poisoned(const volatile void* address) __attribute__((weak));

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

TEST(GameHeap, ABlockIsOwnedOnlyByTheHeapThatGaveIt) {
  GameHeap heap(1 << 16);
  GameHeap other(1 << 16);
  void* mine = heap.Allocate(64, 0);
  void* system = std::malloc(64);
  ASSERT_NE(mine, nullptr);
  EXPECT_TRUE(heap.Owns(mine));
  EXPECT_FALSE(other.Owns(mine));
  EXPECT_FALSE(heap.Owns(system));
  EXPECT_FALSE(heap.Owns(nullptr));
  heap.Free(mine);
  std::free(system);
  EXPECT_FALSE(GameHeap(0).Owns(system)) << "a heap without a block owns nothing";
}

TEST(GameHeap, TheProgramHeapsReleaseGivesEachBlockBackWhereItCameFrom) {
  void* heapBlock = GameHeapAlloc(48, 0);
  ASSERT_NE(heapBlock, nullptr);
  const size_t used = GameHeap::Instance().UsedSize();
  GameHeapRelease(heapBlock);
  EXPECT_LT(GameHeap::Instance().UsedSize(), used);
  // The system heap's block goes to the system (AddressSanitizer would tell a wrong free).
  GameHeapRelease(std::malloc(48));
  GameHeapRelease(nullptr);
}

// The return address of a comparator that the C library's qsort calls: code of a shared
// library.
const void* gLibraryCaller = nullptr;
int RecordCaller(const void* a, const void* b) {
  gLibraryCaller = __builtin_return_address(0);
  return *static_cast<const int*>(a) - *static_cast<const int*>(b);
}

TEST(GameHeap, OnlyTheExecutablesOwnCodeIsProgramCode) {
  EXPECT_TRUE(IsProgramCode(reinterpret_cast<const void*>(&RecordCaller)));
  int values[] = {3, 1, 2};
  std::qsort(values, 3, sizeof(int), &RecordCaller);
  ASSERT_NE(gLibraryCaller, nullptr);
  EXPECT_FALSE(IsProgramCode(gLibraryCaller)) << "qsort's code lies in the C library";
  int local = 0;
  EXPECT_FALSE(IsProgramCode(&local));
  EXPECT_FALSE(IsProgramCode(nullptr));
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

// A full heap that may grow takes a further block from the system, at least as large as the
// first and large enough for the request (in whole mebibytes), and says so in the log; its blocks
// are its own, go back to their block and count in its statistics. Once its further blocks are
// taken, a request fails with the heap's line.
TEST(GameHeap, AFullHeapTakesFurtherBlocksUntilItsLimit) {
  owtest::TempDir dir;
  std::string path = dir.File("H07ERROR.TXT");
  CProcessLog& log = CProcessLog::Instance();
  log.Flush();
  log.Open(path);
  constexpr size_t kFirst = 64 * 1024;
  GameHeap heap(kFirst, 2);
  EXPECT_EQ(heap.BlockCount(), 1);
  void* first = heap.Allocate(40000, 0);
  ASSERT_NE(first, nullptr);
  // No room left in the first block: a further one, of whole mebibytes.
  void* second = heap.Allocate(40000, 0);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(heap.BlockCount(), 2);
  EXPECT_EQ(heap.TotalSize(), kFirst + (1u << 20));
  // A request larger than the first block gets a block of its own size.
  void* large = heap.Allocate(3 << 20, 256);
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(large) % 256, 0u);
  EXPECT_EQ(heap.BlockCount(), 3);
  EXPECT_EQ(heap.TotalSize(), kFirst + (5u << 20));
  for (void* p : {first, second, large}) EXPECT_TRUE(heap.Owns(p));
  EXPECT_EQ(heap.Validate(), 3);
  EXPECT_GE(heap.UsedSize(), 80000u + (3u << 20));
  EXPECT_GE(heap.PeakSize(), heap.UsedSize());
  // The limit is reached: the next request that finds no room fails.
  EXPECT_EQ(heap.Allocate(2 << 20, 0), nullptr);
  heap.Free(second);
  heap.Free(large);
  heap.Free(first);
  EXPECT_EQ(heap.Validate(), 0);
  EXPECT_EQ(heap.UsedSize(), 0u);
  // The freed room of a further block serves the next request.
  void* again = heap.Allocate(40000, 0);
  EXPECT_TRUE(heap.Owns(again));
  heap.Free(again);
  log.Close();
  const std::string text = owtest::ReadFileText(path);
  EXPECT_NE(text.find("game heap: a request of 40000 bytes took a further block (2 blocks, 1114112 "
                      "bytes)\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("game heap: a request of 3145728 bytes took a further block (3 blocks"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("new error 2097152\n"), std::string::npos) << text;
}

// Under the address sanitizer only a request's own bytes may be touched: the rest of its block,
// the headers and free room between, a freed block (cached or not) and a further block's room
// are poisoned, so that the sanitizer reports a stray access as on the system heap.
TEST(GameHeap, UnderTheSanitizerOnlyTheRequestsBytesMayBeTouched) {
  if (__asan_address_is_poisoned == nullptr) GTEST_SKIP() << "built without the sanitizer";
  const auto poisoned = [](const void* p, std::ptrdiff_t at) {
    return __asan_address_is_poisoned(static_cast<const char*>(p) + at) != 0;
  };
  GameHeap heap(64 * 1024, 1);
  for (const uint32_t size : {1u, 40u, 100u, 1000u, 20000u}) {
    SCOPED_TRACE(size);
    void* p = heap.Allocate(size, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(poisoned(p, 0));
    EXPECT_FALSE(poisoned(p, size - 1));
    EXPECT_TRUE(poisoned(p, size));
    EXPECT_TRUE(poisoned(p, -1)) << "the block's header";
    heap.Free(p);
    EXPECT_TRUE(poisoned(p, 0)) << "a freed block";
    // The same class again: the block comes back with the request's bytes only.
    void* again = heap.Allocate(size, 0);
    EXPECT_FALSE(poisoned(again, size - 1));
    EXPECT_TRUE(poisoned(again, size));
    heap.Free(again);
  }
  // A further block's room is poisoned as the first's.
  void* first = heap.Allocate(60000, 0);
  void* further = heap.Allocate(60000, 0);
  ASSERT_NE(further, nullptr);
  EXPECT_EQ(heap.BlockCount(), 2);
  EXPECT_FALSE(poisoned(further, 59999));
  EXPECT_TRUE(poisoned(further, 60000));
  heap.Free(further);
  heap.Free(first);
  EXPECT_EQ(heap.Validate(), 0);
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

TEST(GameHeap, ThreadsSharingBlocksUpTo8KiBKeepExactCounts) {
  GameHeap heap(64 << 20);
  constexpr int kThreads = 8;
  std::vector<std::vector<void*>> kept(kThreads);
  std::atomic<int> clashes{0};
  std::atomic<int> ended{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::minstd_rand rng(uint32_t(t + 101));
      const auto mark = uint8_t(t + 1);
      void* held[24] = {};
      for (int i = 0; i < 200000; ++i) {
        void*& slot = held[rng() % 24];
        if (slot != nullptr) {
          // A block handed to two owners at once would carry another thread's mark.
          if (*static_cast<uint8_t*>(slot) != mark) clashes.fetch_add(1);
          heap.Free(slot);
          slot = nullptr;
          continue;
        }
        const uint32_t size = 1 + uint32_t(rng() % 8192);
        slot = heap.Allocate(size, 0);
        ASSERT_NE(slot, nullptr);
        std::memset(slot, mark, size);
      }
      for (void* p : held) {
        if (p != nullptr) kept[size_t(t)].push_back(p);
      }
      ended.fetch_add(1);
    });
  }
  // A run that has not ended after two minutes is a hang: stop with a message.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (ended.load() < kThreads) {
    if (std::chrono::steady_clock::now() > deadline) {
      std::fprintf(stderr, "game heap threads hang\n");
      std::abort();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(clashes.load(), 0);
  int count = 0;
  for (const auto& list : kept) count += int(list.size());
  EXPECT_EQ(heap.Validate(), count);  // quiet: only the blocks the threads still hold
  EXPECT_GT(heap.UsedSize(), 0u);
  for (const auto& list : kept) {
    for (void* p : list) heap.Free(p);
  }
  EXPECT_EQ(heap.Validate(), 0);
  EXPECT_EQ(heap.UsedSize(), 0u);
  // The whole block in one piece again: nothing is left behind in any thread's cache.
  void* whole = heap.AllocateQuiet((64 << 20) - 4096, 0);
  EXPECT_NE(whole, nullptr);
  heap.Free(whole);
}

}  // namespace
