// Fixed-capacity pooled containers of the map-side managers.
#include "game/core/pooled_containers.h"

#include <algorithm>
#include <bit>

namespace {

template <class T>
T* AllocateArray(obgl::IMemoryAllocator* allocator, std::size_t count) {
  // T may be a pointer: arrays of pointers are sized with sizeof(T).
  // NOLINTNEXTLINE(bugprone-sizeof-expression)
  return static_cast<T*>(allocator->Allocate(count * sizeof(T), kPooledContainerTag));
}

// Allocates and constructs `count` nodes and makes them, in array order, the free list; null
// (the free list untouched) when the allocation fails.
template <class Node>
Node* MakeFreeNodes(obgl::IMemoryAllocator* allocator, std::int32_t count,
                    obgl::IntrusiveList<Node>& freeList) {
  // The allocator hands back raw memory, so every node is constructed in place below; GroupNode in
  // particular carries a value list that must exist before use.
  Node* nodes = AllocateArray<Node>(allocator, static_cast<std::size_t>(count));
  if (nodes == nullptr) return nullptr;
  freeList.Reset();
  // Pushing at the back keeps array order: with three nodes, the first three pops give nodes[0],
  // nodes[1] and nodes[2].
  for (std::int32_t i = 0; i < count; ++i) freeList.PushBack(new (&nodes[i]) Node());
  return nodes;
}

}  // namespace

// ---- PooledList ----------------------------------------------------------------------

int PooledList::Init(std::int32_t capacity, obgl::IMemoryAllocator* allocator) {
  Release();
  if (allocator == nullptr || capacity < 0) return 0;
  pool_ = MakeFreeNodes(allocator, capacity, free_);
  if (pool_ == nullptr) return 0;
  // Stored only once the pool exists, so a failed Init leaves the zero state that Release
  // produced.
  allocator_ = allocator;
  capacity_ = capacity;
  return 1;
}

PoolNode* PooledList::Push(bool atBack) {
  PoolNode* node = free_.PopFront();
  if (node == nullptr) return nullptr;
  if (atBack) {
    list_.PushBack(node);
  } else {
    list_.PushFront(node);
  }
  ++count_;
  return node;
}

void PooledList::Clear() {
  if (list_.Empty()) return;
  // The returned nodes go ahead of those already free, so the next Push reuses one of them.
  free_.SpliceFront(list_);
  count_ = 0;
}

void PooledList::Release() {
  // Nodes hold only plain words and links, so no destructors run. The assignment that follows also
  // drops both lists' links, which would otherwise point into the freed block.
  if (pool_ != nullptr && allocator_ != nullptr) allocator_->Free(pool_);
  *this = PooledList();
}

// ---- KeyedListStore ------------------------------------------------------------------

int KeyedListStore::Init(std::int32_t nodeCapacity, std::uint32_t keyCount,
                         obgl::IMemoryAllocator* allocator, bool buildKeyList) {
  Release();
  if (allocator == nullptr || nodeCapacity < 0) return 0;
  // The allocator is kept from the start so that a partly failed Init is still released.
  allocator_ = allocator;
  // The pool comes first because Release frees the other blocks only when pool_ is set. If a later
  // array fails, keyCount_ is still 0, so KeyInRange refuses every key until Release or another
  // Init.
  pool_ = MakeFreeNodes(allocator, nodeCapacity, free_);
  if (pool_ == nullptr) return 0;
  heads_ = AllocateArray<PoolNode*>(allocator, keyCount);
  if (heads_ == nullptr) return 0;
  tails_ = AllocateArray<PoolNode*>(allocator, keyCount);
  if (tails_ == nullptr) return 0;
  counts_ = AllocateArray<std::int32_t>(allocator, keyCount);
  if (counts_ == nullptr) return 0;
  held_ = AllocateArray<std::uint64_t>(allocator, HeldWords(keyCount));
  if (held_ == nullptr) return 0;
  // The word count rounds up: 1,500 keys need (1500 + 63) / 64 = 24 words.
  std::fill_n(held_, HeldWords(keyCount), std::uint64_t{0});

  for (std::uint32_t k = 0; k < keyCount; ++k) {
    heads_[k] = nullptr;
    tails_[k] = nullptr;
    counts_[k] = 0;
  }
  total_ = 0;
  nodeCapacity_ = nodeCapacity;
  keyCount_ = keyCount;

  if (buildKeyList) {
    if (keyList_.Init(static_cast<std::int32_t>(keyCount), allocator) == 0) return 0;
    // Push cannot return null here, because the key list was just given exactly keyCount free
    // nodes.
    for (std::uint32_t k = 0; k < keyCount; ++k) keyList_.Push(true)->value = k;
  }
  return 1;
}

void KeyedListStore::Release() {
  if (pool_ != nullptr && allocator_ != nullptr) {
    // The key list has a pool of its own, separate from the blocks freed below.
    keyList_.Release();
    allocator_->Free(heads_);
    allocator_->Free(tails_);
    allocator_->Free(counts_);
    allocator_->Free(held_);
    allocator_->Free(pool_);
  }
  allocator_ = nullptr;
  pool_ = nullptr;
  heads_ = nullptr;
  tails_ = nullptr;
  free_.Reset();
  counts_ = nullptr;
  held_ = nullptr;
  total_ = 0;
  nodeCapacity_ = 0;
  keyCount_ = 0;
}

PoolNode* KeyedListStore::Append(PoolValue value, std::uint32_t key) {
  PoolNode* node = Insert(key, true);
  // Insert leaves whatever value the node held in its previous use, so it is overwritten here.
  if (node != nullptr) node->value = value;
  return node;
}

PoolNode* KeyedListStore::Insert(std::uint32_t key, bool atBack) {
  if (!KeyInRange(key)) return nullptr;
  PoolNode* node = free_.PopFront();
  if (node == nullptr) return nullptr;
  // A null position links at the tail and the current head as position links at the front. On an
  // empty list the head is null too, so both choices meet.
  KeyLists::InsertBefore(heads_[key], tails_[key], atBack ? nullptr : heads_[key], node);
  // Key 130 sets bit 2 of word 2. The one must be 64 bits wide, since the shift can reach 63.
  held_[key / kHeldBits] |= std::uint64_t{1} << (key % kHeldBits);
  ++counts_[key];
  ++total_;
  return node;
}

// The node must be in this key's list, which is not checked; a wrong key would upset another
// list's ends and count. The held bit stays set even when the list becomes empty.
PoolNode* KeyedListStore::Remove(PoolNode* node, std::uint32_t key) {
  if (node == nullptr || !KeyInRange(key)) return node;
  // Read before unlinking, because pushing the node on the free list rewrites its links. It is
  // null when the node was the head, so a walking caller then resumes from Head.
  PoolNode* before = node->prev;
  KeyLists::Unlink(heads_[key], tails_[key], node);
  free_.PushFront(node);
  --counts_[key];
  --total_;
  return before;
}

PoolNode* KeyedListStore::Find(PoolValue value, std::uint32_t key) const {
  if (!KeyInRange(key)) return nullptr;
  for (PoolNode* node = heads_[key]; node != nullptr; node = node->next) {
    if (node->value == value) return node;
  }
  return nullptr;
}

// Null has two meanings here: the value was not found, or the removed node was the first of its
// list.
PoolNode* KeyedListStore::RemoveValue(PoolValue value, std::uint32_t key) {
  PoolNode* node = Find(value, key);
  return node != nullptr ? Remove(node, key) : nullptr;
}

// The key must already be in range; ClearKey checks it and ClearAll derives it from the held bits.
void KeyedListStore::SpliceToFree(std::uint32_t key) {
  // Cleared before the empty test, since Remove may have emptied the list and left the bit set.
  held_[key / kHeldBits] &= ~(std::uint64_t{1} << (key % kHeldBits));
  if (heads_[key] == nullptr) return;
  free_.SpliceFront(heads_[key], tails_[key]);
  // The total must drop by the key's count before that count is zeroed.
  total_ -= counts_[key];
  counts_[key] = 0;
}

void KeyedListStore::ClearAll() {
  if (heads_ == nullptr) return;
  // Keys in increasing order, as a walk over every key would splice them: the free list
  // comes out the same.
  for (std::uint32_t word = 0; word < HeldWords(keyCount_); ++word) {
    // The loop works on a copy of the word, so SpliceToFree may clear bits in held_ meanwhile.
    // Each step drops the lowest set bit: in word 1, bits 2 and 4 give keys 66 and then 68.
    for (std::uint64_t bits = held_[word]; bits != 0; bits &= bits - 1)
      SpliceToFree(word * kHeldBits + static_cast<std::uint32_t>(std::countr_zero(bits)));
  }
}

void KeyedListStore::ClearKey(std::uint32_t key) {
  if (KeyInRange(key)) SpliceToFree(key);
}

// ---- PooledGroupList -----------------------------------------------------------------

int PooledGroupList::Init(std::int32_t capacity, obgl::IMemoryAllocator* allocator) {
  Release();
  if (allocator == nullptr || capacity < 0) return 0;
  nodes_ = MakeFreeNodes(allocator, capacity, free_);
  if (nodes_ == nullptr) return 0;
  allocator_ = allocator;
  capacity_ = capacity;
  return 1;
}

// A linear search; a key occurs at most once, because Add takes a new node only after this finds
// none.
PooledGroupList::GroupNode* PooledGroupList::Find(PoolValue key) const {
  for (GroupNode* node = list_.Head(); node != nullptr; node = node->next) {
    if (node->key == key) return node;
  }
  return nullptr;
}

void PooledGroupList::Add(PoolValue key, PoolValue value) {
  if (GroupNode* node = Find(key)) {
    node->values.push_back(value);
    return;
  }
  if (count_ >= capacity_) return;
  GroupNode* node = free_.PopFront();
  if (node == nullptr) return;
  list_.PushBack(node);
  ++count_;
  node->key = key;
  // A reused node still carries the values it had before Clear.
  node->values.clear();
  node->values.push_back(value);
}

void PooledGroupList::Clear() {
  while (GroupNode* node = list_.PopFront()) free_.PushBack(node);
  count_ = 0;
}

void PooledGroupList::Release() {
  if (nodes_ != nullptr && allocator_ != nullptr) {
    // All nodes are destroyed, free ones included, because Init constructed them all and unused
    // ones may still hold values. This needs capacity_, which is zeroed only afterwards.
    for (std::int32_t i = 0; i < capacity_; ++i) nodes_[i].~GroupNode();
    allocator_->Free(nodes_);
  }
  allocator_ = nullptr;
  nodes_ = nullptr;
  list_.Reset();
  free_.Reset();
  count_ = 0;
  capacity_ = 0;
}
