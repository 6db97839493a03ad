// The quest pool: first fit over a sorted table of blocks in use.
#include "game/world/quest/quest_pool.h"

#include <algorithm>
#include <new>

// Memory from the aligned operator new[] must go back through the aligned operator delete[] with
// the same alignment, which the default deleter would not pass.
void CQuestPool::FreeArena::operator()(std::byte* p) const {
  ::operator delete[](p, std::align_val_t{kAlignment});
}

bool CQuestPool::Create() {
  if (arena_ != nullptr) return false;
  auto* raw = static_cast<std::byte*>(
      ::operator new[](kCapacity, std::align_val_t{kAlignment}, std::nothrow));
  if (raw == nullptr) return false;
  arena_.reset(raw);
  count_ = 0;
  return true;
}

void CQuestPool::Destroy() {
  arena_.reset();
  count_ = 0;
}

std::byte* CQuestPool::Allocate(std::size_t bytes) {
  if (arena_ == nullptr || count_ == kMaxBlocks || bytes > kCapacity) return nullptr;
  // Rounds up to a multiple of 16: 17 becomes 32, and 0 becomes 16, so that no two blocks share an
  // offset, by which Release finds them.
  const std::size_t size = (std::max<std::size_t>(bytes, 1) + kAlignment - 1) & ~(kAlignment - 1);
  std::size_t start = 0;
  std::size_t slot = 0;
  for (; slot < count_; ++slot) {
    // With blocks at 0 (size 32) and 64 (size 16), a request of 32 finds no gap at slot 0, then
    // fits at offset 32 in slot 1.
    if (blocks_[slot].offset - start >= size) break;
    start = blocks_[slot].offset + blocks_[slot].size;
  }
  if (slot == count_ && kCapacity - start < size) return nullptr;
  for (std::size_t i = count_; i > slot; --i) blocks_[i] = blocks_[i - 1];
  blocks_[slot] = {start, size};
  ++count_;
  return arena_.get() + start;
}

void CQuestPool::Release(std::byte* block) {
  if (block == nullptr || arena_ == nullptr) return;
  for (std::size_t i = 0; i < count_; ++i) {
    if (arena_.get() + blocks_[i].offset != block) continue;
    // Closing up the table keeps it sorted, and adjoining free space merges by itself because only
    // used blocks are recorded.
    for (std::size_t j = i + 1; j < count_; ++j) blocks_[j - 1] = blocks_[j];
    --count_;
    return;
  }
}

std::size_t CQuestPool::BytesInUse() const {
  std::size_t total = 0;
  for (std::size_t i = 0; i < count_; ++i) total += blocks_[i].size;
  return total;
}
