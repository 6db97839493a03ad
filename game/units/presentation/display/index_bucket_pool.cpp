/*
 * Keeps the used and the free bucket numbers as two doubly linked lists in one node array: Take
 * moves the free head to the used tail in constant time, while Give first walks the used list to
 * check its argument.
 */
#include "game/units/presentation/display/index_bucket_pool.h"

bool CBucketIndexList::Create(obgl::IMemoryAllocator* allocator, std::uint32_t capacity) {
  nodes_ = static_cast<Node*>(allocator->Allocate(sizeof(Node) * capacity, kIndexBucketPoolTag));
  if (nodes_ == nullptr) return false;
  capacity_ = capacity;
  Reset();
  return true;
}

void CBucketIndexList::Destroy(obgl::IMemoryAllocator* allocator) {
  if (nodes_ != nullptr) allocator->Free(nodes_);
  nodes_ = nullptr;
  usedHead_ = usedTail_ = freeHead_ = -1;
  usedCount_ = capacity_ = 0;
}

void CBucketIndexList::Reset() {
  const auto count = static_cast<std::int32_t>(capacity_);
  for (std::int32_t i = 0; i < count; ++i) {
    // With a capacity of 3 the next links become 1, 2, -1 and the prev links -1, 0, 1.
    nodes_[i] = {i, i + 1 < count ? i + 1 : -1, i - 1};
  }
  usedHead_ = usedTail_ = -1;
  freeHead_ = count > 0 ? 0 : -1;
  usedCount_ = 0;
}

std::uint16_t CBucketIndexList::Take() {
  if (usedCount_ == capacity_ || freeHead_ < 0) return kNoPoolIndex;
  const std::int32_t i = freeHead_;
  Node& node = nodes_[i];
  freeHead_ = node.next;
  if (freeHead_ >= 0) nodes_[freeHead_].prev = -1;
  node.prev = usedTail_;
  node.next = -1;
  if (usedTail_ >= 0) {
    nodes_[usedTail_].next = i;
  } else {
    usedHead_ = i;
  }
  usedTail_ = i;
  ++usedCount_;
  return static_cast<std::uint16_t>(node.index);
}

bool CBucketIndexList::IsUsed(std::uint16_t index) const {
  for (std::int32_t i = usedHead_; i >= 0; i = nodes_[i].next) {
    if (nodes_[i].index == index) return true;
  }
  return false;
}

void CBucketIndexList::Give(std::uint16_t index) {
  // Without the IsUsed walk, giving the same index back twice would link a free node into the free
  // list again and lower usedCount_ too far.
  if (index >= capacity_ || !IsUsed(index)) return;
  // Node i holds index i: the lists only ever move nodes, never their indices.
  const std::int32_t i = index;
  Node& node = nodes_[i];
  if (node.prev >= 0) {
    nodes_[node.prev].next = node.next;
  } else {
    usedHead_ = node.next;
  }
  if (node.next >= 0) {
    nodes_[node.next].prev = node.prev;
  } else {
    usedTail_ = node.prev;
  }
  // Goes in at the free head: after Take has given 0, 1 and 2, Give(1) makes the next Take return
  // 1, not 3.
  node.prev = -1;
  node.next = freeHead_;
  if (freeHead_ >= 0) nodes_[freeHead_].prev = i;
  freeHead_ = i;
  --usedCount_;
}
