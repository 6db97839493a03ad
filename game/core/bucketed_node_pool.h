// Fixed node pools with intrusive used lists, for the battle and map managers that must not
// allocate per frame: one node block (and a few small arrays) taken from the allocator the
// owner hands in at Init with allocation tag 43, a free list, and either B numbered used
// lists (CBucketedNodePool) or a single one (CNodeListPool). A full pool refuses: Append,
// InsertAfter and Take return null and no list changes. Payloads are plain data of any size (the
// word-valued containers of pooled_containers.h serve the map's record lists); nodes are zeroed
// when the block is taken.
#pragma once

#include "engine/core/intrusive_list.h"
#include "engine/core/memory_allocator.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <type_traits>

// The bucket number of none: no bucket and no id.
inline constexpr std::uint32_t kNoPoolBucket = 0xFFFF;

// The allocation tag of every pool and table of the map and battle managers.
inline constexpr obgl::S_ALLOCATION_TAG kManagerPoolTag{43, 0};

// A node of the pools: the payload, then the links.
template <class T>
struct BucketedPoolNode {
  T payload;
  BucketedPoolNode* next;
  BucketedPoolNode* prev;
};

// Takes `count` zeroed elements from the allocator; null when it fails.
template <class E>
E* TakeZeroedManagerBlock(obgl::IMemoryAllocator* allocator, std::uint32_t count) {
  static_assert(std::is_trivially_copyable_v<E>);
  // E may be a node pointer (the per-bucket ends).
  const std::size_t bytes = sizeof(E) * count;  // NOLINT(bugprone-sizeof-expression)
  void* block = allocator->Allocate(bytes, kManagerPoolTag);
  if (block != nullptr) std::memset(block, 0, bytes);
  return static_cast<E*>(block);
}

// Chains nodes[0..count) into a free list through `next`; returns its head.
template <class T>
BucketedPoolNode<T>* ChainFreeBucketedNodes(BucketedPoolNode<T>* nodes, std::uint32_t count) {
  for (std::uint32_t i = 0; i + 1 < count; ++i) nodes[i].next = &nodes[i + 1];
  return count > 0 ? nodes : nullptr;
}

// A pool with one used list. Take links a free node at either end and returns it for the
// caller to fill.
template <class T>
class CNodeListPool {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  using Node = BucketedPoolNode<T>;

  CNodeListPool() = default;
  CNodeListPool(const CNodeListPool&) = delete;
  CNodeListPool& operator=(const CNodeListPool&) = delete;
  ~CNodeListPool() { Release(); }

  // Releases what the pool held, then takes `capacity` zeroed nodes; 1, or 0 when the
  // allocation fails.
  int Init(std::uint32_t capacity, obgl::IMemoryAllocator* allocator) {
    Release();
    allocator_ = allocator;
    nodes_ = TakeZeroedManagerBlock<Node>(allocator, capacity);
    if (nodes_ == nullptr) return 0;
    capacity_ = capacity;
    freeHead_ = ChainFreeBucketedNodes(nodes_, capacity);
    return 1;
  }

  void Release() {
    if (nodes_ != nullptr) allocator_->Free(nodes_);
    allocator_ = nullptr;
    nodes_ = head_ = tail_ = freeHead_ = nullptr;
    count_ = capacity_ = 0;
  }

  // Hands the whole used list to the free list; the nodes keep their payloads.
  void Clear() {
    if (head_ == nullptr) return;
    tail_->next = freeHead_;
    freeHead_ = head_;
    head_ = tail_ = nullptr;
    count_ = 0;
  }

  // A free node linked after the tail (atTail) or before the head; null when none is free.
  Node* Take(bool atTail) {
    if (freeHead_ == nullptr) return nullptr;
    Node* node = freeHead_;
    freeHead_ = node->next;
    node->next = node->prev = nullptr;
    obgl::IntrusiveList<Node>::InsertBefore(head_, tail_, atTail ? nullptr : head_, node);
    ++count_;
    return node;
  }

  // Returns the node to the free list and gives the node before it; nothing for null.
  Node* Unlink(Node* node) {
    if (node == nullptr) return nullptr;
    Node* before = node->prev;
    obgl::IntrusiveList<Node>::Unlink(head_, tail_, node);
    node->next = freeHead_;
    freeHead_ = node;
    --count_;
    return before;
  }

  // The first node of the used list holding `value`; null when none does.
  Node* Find(const T& value) const {
    for (Node* node = head_; node != nullptr; node = node->next) {
      if (node->payload == value) return node;
    }
    return nullptr;
  }
  // Unlinks the first node holding `value`; false when none does.
  bool FindAndUnlink(const T& value) {
    Node* node = Find(value);
    if (node == nullptr) return false;
    Unlink(node);
    return true;
  }

  Node* Head() const { return head_; }
  Node* Tail() const { return tail_; }
  std::uint32_t Count() const { return count_; }
  std::uint32_t Capacity() const { return capacity_; }
  bool IsFull() const { return freeHead_ == nullptr; }

 private:
  obgl::IMemoryAllocator* allocator_ = nullptr;
  Node* nodes_ = nullptr;
  Node* head_ = nullptr;
  Node* tail_ = nullptr;
  Node* freeHead_ = nullptr;
  std::uint32_t count_ = 0;
  std::uint32_t capacity_ = 0;
};

// B numbered used lists over one node pool. A bucket number at or above the bucket count
// (kNoPoolBucket among them) addresses no bucket: operations on it do nothing and queries
// answer empty. Created with ids, the pool also hands out bucket numbers from a free list
// (AllocateId, ReleaseId), so that temporary groups can take a bucket and give it back.
template <class T>
class CBucketedNodePool {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  using Node = BucketedPoolNode<T>;

  CBucketedNodePool() = default;
  CBucketedNodePool(const CBucketedNodePool&) = delete;
  CBucketedNodePool& operator=(const CBucketedNodePool&) = delete;
  ~CBucketedNodePool() { Release(); }

  // Releases what the pool held, then takes `capacity` nodes and three arrays of
  // `bucketCount` words (and, with ids, the id list holding 0..bucketCount - 1 in order,
  // all free). 1 on success, 0 at the first failed allocation; what was taken stays with
  // the pool until Release.
  int Init(std::uint32_t capacity, std::uint32_t bucketCount, obgl::IMemoryAllocator* allocator,
           bool withIds) {
    Release();
    ++generation_;
    allocator_ = allocator;
    nodes_ = TakeZeroedManagerBlock<Node>(allocator, capacity);
    if (nodes_ == nullptr) return 0;
    capacity_ = capacity;
    freeHead_ = ChainFreeBucketedNodes(nodes_, capacity);
    heads_ = TakeZeroedManagerBlock<Node*>(allocator, bucketCount);
    if (heads_ == nullptr) return 0;
    tails_ = TakeZeroedManagerBlock<Node*>(allocator, bucketCount);
    if (tails_ == nullptr) return 0;
    counts_ = TakeZeroedManagerBlock<std::uint32_t>(allocator, bucketCount);
    if (counts_ == nullptr) return 0;
    if (withIds && !InitIds(bucketCount, allocator)) return 0;
    // Buckets exist only once all their arrays do.
    bucketCount_ = bucketCount;
    return 1;
  }

  // Gives every block back and zeroes every field.
  void Release() {
    ids_.Release();
    if (nodes_ == nullptr) return;
    for (void* block : {static_cast<void*>(counts_), static_cast<void*>(tails_),
                        static_cast<void*>(heads_), static_cast<void*>(nodes_)}) {
      if (block != nullptr) allocator_->Free(block);
    }
    allocator_ = nullptr;
    nodes_ = freeHead_ = nullptr;
    heads_ = tails_ = nullptr;
    counts_ = nullptr;
    total_ = capacity_ = bucketCount_ = 0;
  }

  // Hands every bucket's chain whole to the free list; the nodes keep their payloads.
  void Clear() {
    for (std::uint32_t b = 0; b < bucketCount_; ++b) Clear(b);
  }
  // Hands the bucket's chain whole to the front of the free list, so that the next
  // additions take those nodes again in chain order.
  void Clear(std::uint32_t bucket) {
    if (bucket >= bucketCount_ || heads_[bucket] == nullptr) return;
    tails_[bucket]->next = freeHead_;
    freeHead_ = heads_[bucket];
    heads_[bucket] = tails_[bucket] = nullptr;
    total_ -= counts_[bucket];
    counts_[bucket] = 0;
  }

  // A node holding `payload` at the end of the bucket; null for a bucket out of range or
  // when no node is free.
  Node* Append(std::uint32_t bucket, const T& payload) {
    if (bucket >= bucketCount_ || freeHead_ == nullptr) return nullptr;
    Node* node = freeHead_;
    freeHead_ = node->next;
    node->next = node->prev = nullptr;
    obgl::IntrusiveList<Node>::InsertBefore(heads_[bucket], tails_[bucket], nullptr, node);
    ++counts_[bucket];
    ++total_;
    node->payload = payload;
    return node;
  }

  // A node holding `payload` right after `after` (at the head for a null `after`); null
  // for a bucket out of range or when no node is free.
  Node* InsertAfter(std::uint32_t bucket, Node* after, const T& payload) {
    if (bucket >= bucketCount_ || freeHead_ == nullptr) return nullptr;
    Node* node = freeHead_;
    freeHead_ = node->next;
    node->next = node->prev = nullptr;
    Node* before = after != nullptr ? after->next : heads_[bucket];
    obgl::IntrusiveList<Node>::InsertBefore(heads_[bucket], tails_[bucket], before, node);
    ++counts_[bucket];
    ++total_;
    node->payload = payload;
    return node;
  }

  // Returns the node to the free list and gives the node that followed it, so that a walk
  // from the head can go on. Nothing for a null node or a bucket out of range.
  Node* Remove(std::uint32_t bucket, Node* node) {
    if (node == nullptr || bucket >= bucketCount_) return nullptr;
    Node* after = node->next;
    Unlink(node, bucket);
    return after;
  }

  // The first node of the bucket holding `payload`; null when none does.
  Node* Find(std::uint32_t bucket, const T& payload) const {
    for (Node* node = Head(bucket); node != nullptr; node = node->next) {
      if (node->payload == payload) return node;
    }
    return nullptr;
  }
  // Removes the first node of the bucket holding `payload`; false when none does.
  bool FindAndRemove(std::uint32_t bucket, const T& payload) {
    Node* node = Find(bucket, payload);
    if (node == nullptr) return false;
    Unlink(node, bucket);
    return true;
  }

  // A stable insertion sort of the bucket: walking from the second node, a node for which
  // before(node, predecessor) holds moves back past every such predecessor. Equal nodes
  // keep their order; the nodes themselves move, so pointers to them stay valid.
  template <class Before>
  void Sort(std::uint32_t bucket, Before before) {
    if (bucket >= bucketCount_) return;
    Node*& head = heads_[bucket];
    Node*& tail = tails_[bucket];
    Node* node = head != nullptr ? head->next : nullptr;
    while (node != nullptr) {
      Node* following = node->next;
      Node* place = node->prev;
      while (place != nullptr && before(node->payload, place->payload)) place = place->prev;
      if (place != node->prev) {
        obgl::IntrusiveList<Node>::Unlink(head, tail, node);
        obgl::IntrusiveList<Node>::InsertBefore(head, tail, place != nullptr ? place->next : head,
                                                node);
      }
      node = following;
    }
  }

  // A free bucket id moved to the tail of the in-use ids; kNoPoolBucket when every id is in
  // use or the pool has none.
  std::uint32_t AllocateId() {
    typename CNodeListPool<std::uint32_t>::Node* id = ids_.Take(true);
    return id != nullptr ? id->payload : kNoPoolBucket;
  }
  // Clears the id's bucket and frees the id; nothing for an id not in use.
  void ReleaseId(std::uint32_t id) {
    if (id >= bucketCount_) return;
    Clear(id);
    ids_.FindAndUnlink(id);
  }
  std::uint32_t IdsInUse() const { return ids_.Count(); }

  // Returns the node to the free list and gives the node before it (null at the head), so
  // that a walk from the tail can go on. Nothing for a null node or a bucket out of range.
  Node* Unlink(Node* node, std::uint32_t bucket) {
    if (node == nullptr || bucket >= bucketCount_) return nullptr;
    Node* before = node->prev;
    obgl::IntrusiveList<Node>::Unlink(heads_[bucket], tails_[bucket], node);
    node->next = freeHead_;
    freeHead_ = node;
    --counts_[bucket];
    --total_;
    return before;
  }

  Node* Head(std::uint32_t bucket) const {
    return bucket < bucketCount_ ? heads_[bucket] : nullptr;
  }
  Node* Tail(std::uint32_t bucket) const {
    return bucket < bucketCount_ ? tails_[bucket] : nullptr;
  }
  std::uint32_t Count(std::uint32_t bucket) const {
    return bucket < bucketCount_ ? counts_[bucket] : 0;
  }
  bool IsEmpty(std::uint32_t bucket) const { return Count(bucket) == 0; }
  std::uint32_t Total() const { return total_; }
  std::uint32_t Capacity() const { return capacity_; }
  std::uint32_t BucketCount() const { return bucketCount_; }
  bool IsFull() const { return freeHead_ == nullptr; }
  // Rises with every Init, so that a holder of an id can tell a pool built anew.
  std::uint32_t Generation() const { return generation_; }

 private:
  // The id list: every id taken in order and freed again from the tail, leaving 0 first.
  bool InitIds(std::uint32_t count, obgl::IMemoryAllocator* allocator) {
    if (ids_.Init(count, allocator) == 0) return false;
    for (std::uint32_t i = 0; i < count; ++i) ids_.Take(true)->payload = i;
    while (ids_.Tail() != nullptr) ids_.Unlink(ids_.Tail());
    return true;
  }

  obgl::IMemoryAllocator* allocator_ = nullptr;
  Node* nodes_ = nullptr;
  Node** heads_ = nullptr;
  Node** tails_ = nullptr;
  Node* freeHead_ = nullptr;
  std::uint32_t* counts_ = nullptr;
  std::uint32_t total_ = 0;
  std::uint32_t capacity_ = 0;
  std::uint32_t bucketCount_ = 0;
  std::uint32_t generation_ = 0;
  CNodeListPool<std::uint32_t> ids_;
};
