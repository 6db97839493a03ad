#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "net/fixed_list.h"
#include "net/memory.h"
#include "net/shared_pointer.h"

namespace bogsd {
namespace {

TEST(FixedList, RefusesAPushPastItsCapacity) {
  FixedList<int, 4> list;
  for (int v : {1, 2, 3, 4}) EXPECT_TRUE(list.push_back(v));
  EXPECT_FALSE(list.push_back(5));
  EXPECT_EQ(list.size(), 4);
  EXPECT_EQ(list[3], 4);
}

TEST(FixedList, RemovingTheEmptyValueClosesGapsLeftByEntriesEmptiedInPlace) {
  FixedList<int, 4> list;
  for (int v : {7, 8, 9}) list.push_back(v);
  list[0] = 0;
  list[1] = 0;
  list.remove(0);
  EXPECT_EQ(list.size(), 1);
  EXPECT_EQ(list[0], 9);
  EXPECT_EQ(list[1], 0);
}

TEST(FixedList, WalksEveryNodeAndMovesIteratorsWithinTheChain) {
  FixedList<int, 4> list;
  list.push_back(1);
  using List = FixedList<int, 4>;
  EXPECT_EQ(List::distance(list.begin(), list.end()), 4);
  List::Node* last = List::advance(list.begin(), 3);
  EXPECT_EQ(List::advance(last, 5), list.end());
  EXPECT_EQ(List::advance(last, -9), list.begin());
  EXPECT_EQ(List::distance(list.begin(), last), 3);
}

struct Probe final : SharedPointer {
  explicit Probe(std::atomic<int>* destroyed) : destroyed_(destroyed) {}
  ~Probe() override { destroyed_->fetch_add(1); }
  std::atomic<int>* destroyed_;
  BOGSD_COUNTED(Probe)
};

TEST(FixedList, ErasingThePlaceZeroOfAFullListShiftsTheRestAndReleasesTheValue) {
  std::atomic<int> destroyed{0};
  FixedList<Ref<Probe>, 4> list;
  std::vector<Ref<Probe>> held;
  for (int i = 0; i < 4; ++i) {
    Ref<Probe> probe = Adopt(New<Probe>(&destroyed));
    if (i > 0) held.push_back(probe);
    list.push_back(probe);
  }
  EXPECT_EQ(list.erase(list.begin()), list.end());
  EXPECT_EQ(destroyed.load(), 1);
  ASSERT_EQ(list.size(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list[i], held[static_cast<size_t>(i)]);
  EXPECT_EQ(list[3], nullptr);
}

TEST(SharedPointer, EightThreadsTakingAndDroppingReferencesDestroyTheObjectOnce) {
  std::atomic<int> destroyed{0};
  Probe* raw = New<Probe>(&destroyed);
  {
    Ref<Probe> owner = Adopt(raw);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
      threads.emplace_back([raw] {
        for (int i = 0; i < 100'000; ++i) {
          Ref<Probe> copy(raw);
          Ref<Probe> second = copy;
        }
      });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(raw->ref_count(), 1);
    EXPECT_EQ(destroyed.load(), 0);
  }
  EXPECT_EQ(destroyed.load(), 1);
}

TEST(SharedPointer, ReleaseReportsTheNewCountAndZeroWhenItDestroyed) {
  std::atomic<int> destroyed{0};
  Probe* raw = New<Probe>(&destroyed);
  EXPECT_EQ(raw->add_ref(), 2);
  EXPECT_EQ(raw->release(), 1);
  EXPECT_EQ(raw->release(), 0);
  EXPECT_EQ(destroyed.load(), 1);
}

TEST(Heapalocator, RefusesZeroBytesAndTwoHundredFiftySixMebibytes) {
  EXPECT_EQ(memory::Allocate(0), nullptr);
  EXPECT_EQ(memory::Allocate(268'435'456), nullptr);
  void* block = memory::Allocate(4096);
  EXPECT_NE(block, nullptr);
  memory::Free(block, 0);
}

// Counts the host's allocations and records what the library logs.
struct HostProbe {
  static inline std::atomic<int> allocations{0};
  static inline std::atomic<int> frees{0};
  static void* Allocate(size_t size) {
    allocations.fetch_add(1);
    return std::malloc(size);
  }
  static void Free(void* block) {
    frees.fetch_add(1);
    std::free(block);
  }
};

TEST(Heapalocator, StringsAndObjectsComeFromTheHostsHooks) {
  SetHostHooks({&HostProbe::Allocate, &HostProbe::Free, nullptr, nullptr});
  HostProbe::allocations = 0;
  HostProbe::frees = 0;
  {
    String text(100, 'x');
    Ref<CriticalSection> lock = CriticalSection::Create();
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(lock->enter());
    EXPECT_TRUE(lock->leave());
    EXPECT_EQ(HostProbe::allocations.load(), 2);
  }
  EXPECT_EQ(HostProbe::frees.load(), 2);
  SetHostHooks({});
}

}  // namespace
}  // namespace bogsd
