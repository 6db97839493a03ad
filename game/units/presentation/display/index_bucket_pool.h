// A fixed pool of items spread over numbered buckets, for the unit display's figure groups
// and figures: every item lives in the free list or in exactly one bucket's list, linked by
// index words of its own, so that the items of one bucket are a single list walk. Beside the
// buckets the pool keeps the list of bucket indices in use, from which an owner takes a
// bucket number and to which it gives the number back.
//
// Everything comes from the allocator at Create with allocation tag 43; nothing is taken
// afterwards. A full pool answers with no item (null) or no bucket index (0xFFFF), and a
// bucket number outside the pool reads as an empty bucket.
#pragma once

#include "engine/core/memory_allocator.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>

// The allocation tag of the pools' arrays.
inline constexpr obgl::S_ALLOCATION_TAG kIndexBucketPoolTag{43, 0};
// No item, no bucket.
inline constexpr std::uint16_t kNoPoolIndex = 0xFFFF;

// The links an item of the pool carries: the items before and after it in its list.
struct IndexBucketLinks {
  std::uint16_t next = kNoPoolIndex;
  std::uint16_t prev = kNoPoolIndex;
};

// The list of bucket indices: bucketCount nodes {index, next, previous}, node i holding
// index i, each in the used or the free list. Used by CIndexBucketPool; not a template so
// its code exists once.
class CBucketIndexList {
 public:
  struct Node {
    std::int32_t index;
    std::int32_t next;
    std::int32_t prev;
  };
  static_assert(sizeof(Node) == 12);

  // Takes the nodes from the allocator, all free in the order 0, 1, 2 ...; false when the
  // allocation fails.
  bool Create(obgl::IMemoryAllocator* allocator, std::uint32_t capacity);
  void Destroy(obgl::IMemoryAllocator* allocator);
  // Every index free again, in the order of creation.
  void Reset();

  // The first free index, now in use; kNoPoolIndex when every index is used.
  std::uint16_t Take();
  // Gives a used index back (it is taken first next time); nothing for an index that is
  // out of range or not in use.
  void Give(std::uint16_t index);
  bool IsUsed(std::uint16_t index) const;

  std::uint32_t UsedCount() const { return usedCount_; }
  std::uint32_t Capacity() const { return capacity_; }
  std::int32_t UsedHead() const { return usedHead_; }
  const Node* Nodes() const { return nodes_; }

 private:
  Node* nodes_ = nullptr;
  std::int32_t usedHead_ = -1;
  std::int32_t usedTail_ = -1;
  std::int32_t freeHead_ = -1;
  std::uint32_t usedCount_ = 0;
  std::uint32_t capacity_ = 0;
};

// Item must be default-constructible and carry `IndexBucketLinks poolLinks`.
template <class Item>
class CIndexBucketPool {
  static_assert(std::is_trivially_destructible_v<Item>);

 public:
  CIndexBucketPool() = default;
  CIndexBucketPool(const CIndexBucketPool&) = delete;
  CIndexBucketPool& operator=(const CIndexBucketPool&) = delete;
  ~CIndexBucketPool() { Destroy(); }

  // Destroys what the pool held, then takes `capacity` items (all free, each constructed
  // anew), the per-bucket heads, tails and counts (zeroed, that is empty) and the bucket
  // index list. False at the first failed allocation; what was taken stays until Destroy.
  bool Create(obgl::IMemoryAllocator* allocator, std::uint32_t capacity,
              std::uint32_t bucketCount) {
    Destroy();
    if (allocator == nullptr || capacity == 0 || capacity >= kNoPoolIndex || bucketCount == 0 ||
        bucketCount >= kNoPoolIndex) {
      return false;
    }
    allocator_ = allocator;
    items_ = static_cast<Item*>(allocator->Allocate(sizeof(Item) * capacity, kIndexBucketPoolTag));
    if (items_ == nullptr) return false;
    capacity_ = capacity;
    for (std::uint32_t i = 0; i < capacity; ++i) new (&items_[i]) Item();
    ChainFree();
    heads_ = TakeBucketArray(bucketCount);
    if (heads_ == nullptr) return false;
    tails_ = TakeBucketArray(bucketCount);
    if (tails_ == nullptr) return false;
    counts_ = TakeBucketArray(bucketCount);
    if (counts_ == nullptr) return false;
    // Zeroed arrays would name item 0; empty buckets hold kNoPoolIndex.
    for (std::uint32_t b = 0; b < bucketCount; ++b) heads_[b] = tails_[b] = kNoPoolIndex;
    if (!bucketIndex_.Create(allocator, bucketCount)) return false;
    bucketCount_ = bucketCount;
    return true;
  }

  // Gives every array back and returns to the empty state; safe to call twice.
  void Destroy() {
    if (allocator_ == nullptr) return;
    bucketIndex_.Destroy(allocator_);
    for (void* block : {static_cast<void*>(counts_), static_cast<void*>(tails_),
                        static_cast<void*>(heads_), static_cast<void*>(items_)}) {
      if (block != nullptr) allocator_->Free(block);
    }
    allocator_ = nullptr;
    items_ = nullptr;
    heads_ = tails_ = counts_ = nullptr;
    freeHead_ = kNoPoolIndex;
    used_ = capacity_ = bucketCount_ = 0;
  }

  // Every item free and every bucket index free again; the items keep their contents.
  void Clear() {
    if (bucketCount_ == 0) return;
    ChainFree();
    for (std::uint32_t b = 0; b < bucketCount_; ++b) {
      heads_[b] = tails_[b] = kNoPoolIndex;
      counts_[b] = 0;
    }
    used_ = 0;
    bucketIndex_.Reset();
  }

  // A free item linked at the end (PushBack) or the front (PushFront) of the bucket; null
  // for a bucket outside the pool or when no item is free. The item keeps what it held.
  Item* PushBack(std::uint32_t bucket) { return Link(bucket, true); }
  Item* PushFront(std::uint32_t bucket) { return Link(bucket, false); }

  // Unlinks the item from its bucket and pushes it on the free list. Nothing for a null
  // item or a bucket outside the pool.
  void Remove(std::uint32_t bucket, Item* item) {
    if (item == nullptr || !InRange(bucket)) return;
    const std::uint16_t index = IndexOf(item);
    IndexBucketLinks& links = item->poolLinks;
    if (links.prev != kNoPoolIndex) {
      items_[links.prev].poolLinks.next = links.next;
    } else {
      heads_[bucket] = links.next;
    }
    if (links.next != kNoPoolIndex) {
      items_[links.next].poolLinks.prev = links.prev;
    } else {
      tails_[bucket] = links.prev;
    }
    links.prev = kNoPoolIndex;
    links.next = freeHead_;
    freeHead_ = index;
    --counts_[bucket];
    --used_;
  }

  // Returns the whole bucket to the free list in one splice.
  void ReleaseBucket(std::uint32_t bucket) {
    if (!InRange(bucket) || heads_[bucket] == kNoPoolIndex) return;
    items_[tails_[bucket]].poolLinks.next = freeHead_;
    freeHead_ = heads_[bucket];
    used_ -= counts_[bucket];
    heads_[bucket] = tails_[bucket] = kNoPoolIndex;
    counts_[bucket] = 0;
  }

  // The first free bucket index, now in use; kNoPoolIndex when all are used.
  std::uint16_t TakeBucketIndex() { return bucketIndex_.Take(); }
  void GiveBucketIndex(std::uint16_t bucket) { bucketIndex_.Give(bucket); }
  bool IsBucketIndexUsed(std::uint16_t bucket) const { return bucketIndex_.IsUsed(bucket); }
  std::uint32_t UsedBucketIndices() const { return bucketIndex_.UsedCount(); }

  // The walk of one bucket: First, then Next until null (Last and Prev backwards).
  Item* First(std::uint32_t bucket) const { return InRange(bucket) ? At(heads_[bucket]) : nullptr; }
  Item* Last(std::uint32_t bucket) const { return InRange(bucket) ? At(tails_[bucket]) : nullptr; }
  Item* Next(const Item* item) const { return At(item->poolLinks.next); }
  Item* Prev(const Item* item) const { return At(item->poolLinks.prev); }
  std::uint32_t Count(std::uint32_t bucket) const { return InRange(bucket) ? counts_[bucket] : 0; }

  // Calls f(item) for every item of the bucket in order; f may not unlink items.
  template <class F>
  void ForEach(std::uint32_t bucket, F&& f) const {
    for (Item* item = First(bucket); item != nullptr; item = Next(item)) f(*item);
  }

  Item* At(std::uint16_t index) const { return index < capacity_ ? &items_[index] : nullptr; }
  std::uint16_t IndexOf(const Item* item) const {
    return static_cast<std::uint16_t>(item - items_);
  }

  std::uint32_t Used() const { return used_; }
  std::uint32_t Free() const { return capacity_ - used_; }
  std::uint32_t Capacity() const { return capacity_; }
  std::uint32_t BucketCount() const { return bucketCount_; }
  bool IsCreated() const { return bucketCount_ != 0; }

 private:
  bool InRange(std::uint32_t bucket) const { return bucket < bucketCount_; }

  std::uint16_t* TakeBucketArray(std::uint32_t bucketCount) {
    const std::size_t bytes = sizeof(std::uint16_t) * bucketCount;
    void* block = allocator_->Allocate(bytes, kIndexBucketPoolTag);
    if (block != nullptr) std::memset(block, 0, bytes);
    return static_cast<std::uint16_t*>(block);
  }

  void ChainFree() {
    for (std::uint32_t i = 0; i < capacity_; ++i) {
      items_[i].poolLinks.prev = kNoPoolIndex;
      items_[i].poolLinks.next =
          i + 1 < capacity_ ? static_cast<std::uint16_t>(i + 1) : kNoPoolIndex;
    }
    freeHead_ = capacity_ > 0 ? 0 : kNoPoolIndex;
  }

  Item* Link(std::uint32_t bucket, bool atBack) {
    if (!InRange(bucket) || freeHead_ == kNoPoolIndex) return nullptr;
    const std::uint16_t index = freeHead_;
    Item* item = &items_[index];
    freeHead_ = item->poolLinks.next;
    IndexBucketLinks& links = item->poolLinks;
    if (atBack) {
      links.prev = tails_[bucket];
      links.next = kNoPoolIndex;
      if (tails_[bucket] != kNoPoolIndex) {
        items_[tails_[bucket]].poolLinks.next = index;
      } else {
        heads_[bucket] = index;
      }
      tails_[bucket] = index;
    } else {
      links.prev = kNoPoolIndex;
      links.next = heads_[bucket];
      if (heads_[bucket] != kNoPoolIndex) {
        items_[heads_[bucket]].poolLinks.prev = index;
      } else {
        tails_[bucket] = index;
      }
      heads_[bucket] = index;
    }
    ++counts_[bucket];
    ++used_;
    return item;
  }

  obgl::IMemoryAllocator* allocator_ = nullptr;
  Item* items_ = nullptr;
  std::uint16_t* heads_ = nullptr;
  std::uint16_t* tails_ = nullptr;
  std::uint16_t freeHead_ = kNoPoolIndex;
  std::uint16_t* counts_ = nullptr;
  std::uint32_t used_ = 0;
  std::uint32_t capacity_ = 0;
  std::uint32_t bucketCount_ = 0;
  CBucketIndexList bucketIndex_;
};
