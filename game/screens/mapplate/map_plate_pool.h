// CMapPlatePool: a fixed array of plates of one kind, taken once from an engine allocator
// (tag 43) and constructed in place; the plates in use form a doubly linked list through the
// plates' own links, the free ones a singly linked list through the same next link. Nothing
// is allocated after Create.
#pragma once

#include <cstdint>
#include <new>

#include "engine/core/memory_allocator.h"
#include "game/screens/mapplate/map_plate.h"

inline constexpr obgl::S_ALLOCATION_TAG kMapPlateTag{43, 0};

template <class Plate>
class CMapPlatePool {
 public:
  CMapPlatePool() = default;
  ~CMapPlatePool() { Destroy(); }
  CMapPlatePool(const CMapPlatePool&) = delete;
  CMapPlatePool& operator=(const CMapPlatePool&) = delete;

  // Any earlier storage released; false (the pool empty) when the allocation fails.
  bool Create(std::int32_t capacity, obgl::IMemoryAllocator* allocator) {
    Destroy();
    if (allocator == nullptr || capacity <= 0) return false;
    void* block = allocator->AllocateAligned(sizeof(Plate) * std::size_t(capacity), alignof(Plate),
                                             kMapPlateTag);
    if (block == nullptr) return false;
    allocator_ = allocator;
    storage_ = static_cast<Plate*>(block);
    capacity_ = capacity;
    for (std::int32_t i = 0; i < capacity; ++i) new (&storage_[i]) Plate();
    for (std::int32_t i = capacity - 1; i >= 0; --i) {
      storage_[i].poolNext = freeHead_;
      freeHead_ = &storage_[i];
    }
    return true;
  }

  // The free head appended at the in-use tail; null when the pool is full.
  Plate* Acquire() {
    CMapPlate* plate = freeHead_;
    if (plate == nullptr) return nullptr;
    freeHead_ = plate->poolNext;
    plate->poolNext = nullptr;
    plate->poolPrev = tail_;
    if (tail_ != nullptr) {
      tail_->poolNext = plate;
    } else {
      head_ = plate;
    }
    tail_ = plate;
    ++count_;
    return static_cast<Plate*>(plate);
  }

  // The whole in-use list in front of the free list; the plates keep their targets.
  void ReleaseAll() {
    if (head_ == nullptr) return;
    tail_->poolNext = freeHead_;
    freeHead_ = head_;
    head_ = tail_ = nullptr;
    count_ = 0;
  }

  void Destroy() {
    if (storage_ == nullptr) return;
    for (std::int32_t i = 0; i < capacity_; ++i) storage_[i].~Plate();
    allocator_->Free(storage_);
    allocator_ = nullptr;
    storage_ = nullptr;
    head_ = tail_ = freeHead_ = nullptr;
    count_ = capacity_ = 0;
  }

  bool HasFree() const { return freeHead_ != nullptr; }
  std::int32_t Count() const { return count_; }
  std::int32_t Capacity() const { return capacity_; }
  // Every plate of the storage, in use or not.
  Plate* begin() { return storage_; }
  Plate* end() { return storage_ + capacity_; }

 private:
  obgl::IMemoryAllocator* allocator_ = nullptr;
  Plate* storage_ = nullptr;
  CMapPlate* head_ = nullptr;
  CMapPlate* tail_ = nullptr;
  CMapPlate* freeHead_ = nullptr;
  std::int32_t count_ = 0;
  std::int32_t capacity_ = 0;
};
