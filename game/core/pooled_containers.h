// Fixed-capacity pooled containers of the map-side managers.
//
// Each container allocates everything once, in its initialising call, from the allocator
// it is given, and never allocates afterwards: adding to a full container fails quietly
// (no node, nothing changes). A zeroed container is valid and empty; its owner releases
// it explicitly. Values are plain words (record pointers or indices) that the containers
// never own. Freed nodes are reused last-freed first.
#pragma once

#include "engine/core/intrusive_list.h"
#include "engine/core/memory_allocator.h"
#include "game/core/node_pool.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

using PoolValue = std::uintptr_t;

// Tag of every block the pooled containers request.
inline constexpr obgl::S_ALLOCATION_TAG kPooledContainerTag{43, 0};

inline PoolValue ToPoolValue(const void* pointer) { return reinterpret_cast<PoolValue>(pointer); }

// Node of a KeyedListStore or PooledList.
struct PoolNode {
  PoolValue value = 0;
  PoolNode* next = nullptr;
  PoolNode* prev = nullptr;

  template <class T>
  T* As() const {
    return reinterpret_cast<T*>(value);
  }
};

// One doubly linked list over its own pool of fixed capacity.
class PooledList {
 public:
  // Frees a previous pool and allocates `capacity` nodes, all free. 1 on success, else 0.
  int Init(std::int32_t capacity, obgl::IMemoryAllocator* allocator);
  // Pops a free node and links it at the tail (atBack) or head; null when none is free.
  // The caller stores the value.
  PoolNode* Push(bool atBack);
  // Returns every node of the list to the free list.
  void Clear();
  // Frees the pool and returns to the zero state.
  void Release();

  PoolNode* Head() const { return list_.Head(); }
  PoolNode* Tail() const { return list_.Tail(); }
  std::int32_t Count() const { return count_; }
  std::int32_t Capacity() const { return capacity_; }

 private:
  obgl::IMemoryAllocator* allocator_ = nullptr;
  PoolNode* pool_ = nullptr;
  obgl::IntrusiveList<PoolNode> list_;
  obgl::IntrusiveList<PoolNode> free_;
  std::int32_t count_ = 0;
  std::int32_t capacity_ = 0;
};

// A fixed number of keys, each with its own doubly linked list; all lists share one pool.
class KeyedListStore {
 public:
  // Releases previous content, then allocates the pool of `nodeCapacity` nodes and the
  // per-key heads, tails and counts. With `buildKeyList` it also builds the key list
  // holding 0 .. keyCount - 1. 1 on success, 0 as soon as an allocation fails.
  int Init(std::int32_t nodeCapacity, std::uint32_t keyCount, obgl::IMemoryAllocator* allocator,
           bool buildKeyList);
  // Frees everything and returns to the zero state; safe to call twice.
  void Release();

  // Takes a free node, links it at the tail of the key's list and stores the value; null
  // when the key is out of range or no node is free.
  PoolNode* Append(PoolValue value, std::uint32_t key);
  // As Append, at the tail (atBack) or head; the caller stores the value.
  PoolNode* Insert(std::uint32_t key, bool atBack);
  // Unlinks the node and frees it; returns the node that preceded it. A null node or an
  // out-of-range key is ignored and the node is returned.
  PoolNode* Remove(PoolNode* node, std::uint32_t key);
  // First node of the key's list holding the value, or null.
  PoolNode* Find(PoolValue value, std::uint32_t key) const;
  // Removes the first node holding the value; returns what Remove returns, or null.
  PoolNode* RemoveValue(PoolValue value, std::uint32_t key);
  // First node of the key's list, or null.
  PoolNode* Head(std::uint32_t key) const { return KeyInRange(key) ? heads_[key] : nullptr; }
  // Number of nodes in the key's list (0 for an out-of-range key).
  std::int32_t Count(std::uint32_t key) const { return KeyInRange(key) ? counts_[key] : 0; }
  // Returns every list to the free list, in key order; node contents stay as they were.
  // Only the keys that took a node since they were last cleared are visited.
  void ClearAll();
  // Returns one key's list to the free list.
  void ClearKey(std::uint32_t key);

  // Stable insertion sort of one key's list; before(a, b) is true when a must precede b.
  template <class Before>
  void Sort(std::uint32_t key, Before before);

  std::int32_t Total() const { return total_; }
  std::int32_t NodeCapacity() const { return nodeCapacity_; }
  std::uint32_t KeyCount() const { return keyCount_; }
  const PooledList& KeyList() const { return keyList_; }

 private:
  // Each key's list keeps its ends in heads_[key] and tails_[key].
  using KeyLists = obgl::IntrusiveList<PoolNode>;

  bool KeyInRange(std::uint32_t key) const { return heads_ != nullptr && key < keyCount_; }
  void SpliceToFree(std::uint32_t key);
  static constexpr std::uint32_t kHeldBits = 64;
  static std::uint32_t HeldWords(std::uint32_t keyCount) {
    return (keyCount + kHeldBits - 1) / kHeldBits;
  }

  obgl::IMemoryAllocator* allocator_ = nullptr;
  PoolNode* pool_ = nullptr;
  PoolNode** heads_ = nullptr;
  PoolNode** tails_ = nullptr;
  obgl::IntrusiveList<PoolNode> free_;
  std::int32_t* counts_ = nullptr;
  // One bit per key that may hold nodes: set when a node is linked, cleared when the key's
  // list goes back to the free list. A full clear visits only these (the rebuilds that
  // clear a store of 1,500 keys at every step find a few dozen held).
  std::uint64_t* held_ = nullptr;
  std::int32_t total_ = 0;
  std::int32_t nodeCapacity_ = 0;
  std::uint32_t keyCount_ = 0;
  PooledList keyList_;
};

template <class Before>
void KeyedListStore::Sort(std::uint32_t key, Before before) {
  if (!KeyInRange(key) || heads_[key] == nullptr) return;
  PoolNode* r = heads_[key]->next;
  while (r != nullptr) {
    PoolNode* successor = r->next;
    PoolNode* p = r->prev;
    if (before(r, p)) {
      KeyLists::Unlink(heads_[key], tails_[key], r);
      // Walk back while r must also precede the node before p.
      while (p->prev != nullptr && before(r, p->prev)) p = p->prev;
      KeyLists::InsertBefore(heads_[key], tails_[key], p, r);
    }
    r = successor;
  }
}

// A short pooled list whose nodes each carry a key and a growable list of values.
class PooledGroupList {
 public:
  struct GroupNode {
    PoolValue key = 0;
    GameList<PoolValue> values;
    GroupNode* next = nullptr;
    GroupNode* prev = nullptr;
  };

  // Allocates `capacity` group nodes with empty value lists, all free. 1 or 0.
  int Init(std::int32_t capacity, obgl::IMemoryAllocator* allocator);
  // Appends the value to the group of the key; a new key takes a free node at the tail
  // while fewer than `capacity` are in use, else the call does nothing.
  void Add(PoolValue key, PoolValue value);
  // Every node in use back to the free list (count 0); a node's values stay until a new key
  // takes it.
  void Clear();
  // Empties and destroys every value list, frees the nodes, returns to the zero state.
  void Release();

  GroupNode* Head() const { return list_.Head(); }
  GroupNode* Find(PoolValue key) const;
  std::int32_t Count() const { return count_; }
  std::int32_t Capacity() const { return capacity_; }

 private:
  obgl::IMemoryAllocator* allocator_ = nullptr;
  GroupNode* nodes_ = nullptr;
  obgl::IntrusiveList<GroupNode> list_;
  obgl::IntrusiveList<GroupNode> free_;
  std::int32_t count_ = 0;
  std::int32_t capacity_ = 0;
};

// A fixed-size array of plain elements with one spare element: every access at or above
// the size lands on the spare (index min(i, size)).
template <class E>
class FixedArray {
  static_assert(std::is_trivially_copyable_v<E>, "FixedArray holds plain values");

 public:
  // Frees a previous array and allocates capacity + 1 zeroed elements; size 0. 1 or 0.
  int Init(std::uint32_t capacity, obgl::IMemoryAllocator* allocator) {
    Release();
    void* block =
        allocator->AllocateZeroed((std::size_t{capacity} + 1) * sizeof(E), kPooledContainerTag);
    if (block == nullptr) return 0;
    elements_ = static_cast<E*>(block);
    capacity_ = capacity;
    size_ = 0;
    allocator_ = allocator;
    return 1;
  }

  // The element at min(index, size); a zero (never initialised) array answers E{}.
  E At(std::uint32_t index) const {
    return elements_ != nullptr ? elements_[index < size_ ? index : size_] : E{};
  }
  // Writable element at min(index, size); only for an initialised array.
  E& Element(std::uint32_t index) { return elements_[index < size_ ? index : size_]; }

  // Owners that use the array as a table set the size to the capacity after Init.
  void SetSize(std::uint32_t size) { size_ = size <= capacity_ ? size : capacity_; }
  std::uint32_t Size() const { return size_; }
  std::uint32_t Capacity() const { return capacity_; }

  void Release() {
    if (elements_ != nullptr && allocator_ != nullptr) allocator_->Free(elements_);
    size_ = 0;
    capacity_ = 0;
    elements_ = nullptr;
    allocator_ = nullptr;
  }

 private:
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = 0;
  E* elements_ = nullptr;
  obgl::IMemoryAllocator* allocator_ = nullptr;
};

// A fixed array of polymorphic elements, each destroyed once before the array is freed.
template <class E>
class ObjectArray {
  static_assert(std::has_virtual_destructor_v<E>, "ObjectArray elements are polymorphic");

 public:
  // Releases a previous array, then allocates and default-constructs `capacity` elements;
  // size 0. 1 on success, 0 when the allocation fails.
  int Init(std::uint32_t capacity, obgl::IMemoryAllocator* allocator) {
    Release();
    void* block = allocator->AllocateZeroed(std::size_t{capacity} * sizeof(E), kPooledContainerTag);
    if (block == nullptr) return 0;
    elements_ = static_cast<E*>(block);
    for (std::uint32_t i = 0; i < capacity; ++i) new (&elements_[i]) E();
    capacity_ = capacity;
    size_ = 0;
    allocator_ = allocator;
    return 1;
  }

  // Element i, or null at or above the size.
  E* Get(std::uint32_t index) { return index < size_ ? &elements_[index] : nullptr; }
  const E* Get(std::uint32_t index) const { return index < size_ ? &elements_[index] : nullptr; }
  // Position of an element of this array (no range check).
  std::uint32_t PositionOf(const E* element) const {
    return static_cast<std::uint32_t>(element - elements_);
  }

  void SetSize(std::uint32_t size) { size_ = size <= capacity_ ? size : capacity_; }
  std::uint32_t Size() const { return size_; }
  std::uint32_t Capacity() const { return capacity_; }

  // Runs every element's destructor once, frees the array and zeroes the descriptor.
  void Release() {
    if (elements_ != nullptr && allocator_ != nullptr) {
      for (std::uint32_t i = 0; i < capacity_; ++i) elements_[i].~E();
      allocator_->Free(elements_);
    }
    size_ = 0;
    capacity_ = 0;
    elements_ = nullptr;
    allocator_ = nullptr;
  }

 private:
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = 0;
  E* elements_ = nullptr;
  obgl::IMemoryAllocator* allocator_ = nullptr;
};
