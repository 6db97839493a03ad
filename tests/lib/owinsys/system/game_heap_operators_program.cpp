// The game program's global operators in a program of their own, beside a shared library
// whose code allocates through them: the program's code allocates from the game heap, the
// library's from the system heap, and either block may be released by either side.
#include "lib/owinsys/system/game_heap_operators.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

extern "C" {
void* LibraryNew(std::size_t bytes);
void* LibraryNewAligned(std::size_t bytes, std::size_t alignment);
void LibraryDelete(void* block);
}

namespace {

TEST(GameHeapOperators, TheProgramsOwnAllocationsComeFromTheGameHeap) {
  GameHeap& heap = GameHeap::Instance();
  const auto block = std::make_unique<char[]>(4096);
  EXPECT_TRUE(heap.Owns(block.get()));
  void* aligned = ::operator new(100, std::align_val_t(256));
  EXPECT_TRUE(heap.Owns(aligned));
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(aligned) % 256, 0u);
  ::operator delete(aligned, std::align_val_t(256));
}

TEST(GameHeapOperators, ALibrarysAllocationsComeFromTheSystemHeap) {
  GameHeap& heap = GameHeap::Instance();
  const size_t used = heap.UsedSize();
  void* theirs = LibraryNew(1 << 20);
  ASSERT_NE(theirs, nullptr);
  EXPECT_FALSE(heap.Owns(theirs));
  EXPECT_EQ(heap.UsedSize(), used) << "the game's budget is untouched";
  void* aligned = LibraryNewAligned(100, 256);
  EXPECT_FALSE(heap.Owns(aligned));
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(aligned) % 256, 0u);
  // Released by the program's code: each block goes back where it came from.
  ::operator delete(theirs);
  ::operator delete(aligned, std::align_val_t(256));
  void* empty = LibraryNew(0);
  EXPECT_NE(empty, nullptr) << "a request of no bytes still gets a block";
  LibraryDelete(empty);
}

TEST(GameHeapOperators, TheLibraryReleasesTheProgramsBlocksToTheGameHeap) {
  GameHeap& heap = GameHeap::Instance();
  char* mine = new char[256];
  ASSERT_TRUE(heap.Owns(mine));
  const size_t used = heap.UsedSize();
  LibraryDelete(mine);
  EXPECT_LT(heap.UsedSize(), used);
}

}  // namespace
