// CQuestPool: the fixed arena of 313,344 bytes that holds the loaded quest script files
// verbatim. Blocks are taken and given back only while scripts load; a trigger pass never
// allocates. A request that does not fit fails, so a full pool skips a file instead of
// growing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

class CQuestPool {
 public:
  static constexpr std::size_t kCapacity = 313'344;
  // Every held script file plus the candidate being read.
  static constexpr std::size_t kMaxBlocks = 40;
  static constexpr std::size_t kAlignment = 16;

  // False when the arena cannot be had; the pool then hands out nothing.
  bool Create();
  void Destroy();
  bool IsCreated() const { return arena_ != nullptr; }

  // A block of at least bytes bytes (first fit), or null when none fits.
  std::byte* Allocate(std::size_t bytes);
  // Gives a block back; null and foreign pointers are ignored.
  void Release(std::byte* block);
  std::size_t BytesInUse() const;
  std::size_t BlocksInUse() const { return count_; }

 private:
  struct Block {
    std::size_t offset = 0;
    std::size_t size = 0;
  };
  struct FreeArena {
    void operator()(std::byte* p) const;
  };

  std::unique_ptr<std::byte[], FreeArena> arena_;
  // In use, sorted by offset.
  std::array<Block, kMaxBlocks> blocks_{};
  std::size_t count_ = 0;
};
