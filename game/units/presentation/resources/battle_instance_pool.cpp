// The instance pools' range layout and pushes, and the bump heaps.
#include <algorithm>
#include <cstring>

#include "game/units/presentation/resources/battle_resources.h"

// Splits one block of fixed-size records among several slots, and cuts 16-byte-rounded pieces from
// a fixed buffer. A pool is described, given its members and then created; after that a frame runs
// BeginFrame, Reserve, Prepare and Push in that order. Prepare turns the reserved counts into
// consecutive ranges, and Push fills a range until it is full. Describe gives back any earlier
// block and forgets the members.
void CBattleInstancePool::Describe(std::uint32_t recordBytes, std::uint32_t mask) {
  Release();
  recordBytes_ = recordBytes;
  mask_ = mask;
  capacity_ = 0;
  slotCount_ = 0;
  slots_ = {};
  total_ = 0;
}

std::uint32_t CBattleInstancePool::AddMember(std::uint32_t maxInstances) {
  // The capacity is the largest member's maximum, not the sum: eight members of 6144 share 6144
  // records.
  capacity_ = std::max(capacity_, maxInstances);
  return slotCount_ < kBattlePoolSlots ? slotCount_++ : kBattlePoolSlots - 1;
}

bool CBattleInstancePool::Create(obgl::IMemoryAllocator* allocator) {
  if (data_ != nullptr || capacity_ == 0) return true;
  if (allocator == nullptr) return false;
  data_ = static_cast<std::uint8_t*>(
      allocator->Allocate(std::size_t{capacity_} * recordBytes_, kBattleResourceTag));
  if (data_ == nullptr) return false;
  allocator_ = allocator;
  BeginFrame();
  return true;
}

void CBattleInstancePool::Release() {
  if (data_ != nullptr) allocator_->Free(data_);
  data_ = nullptr;
  allocator_ = nullptr;
  BeginFrame();
}

void CBattleInstancePool::BeginFrame() {
  slots_ = {};
  total_ = 0;
}

void CBattleInstancePool::Reserve(std::uint32_t slot, std::uint32_t count,
                                  std::uint32_t maxInstances) {
  if (slot >= slotCount_) return;
  Slot& s = slots_[slot];
  // The inner min keeps the subtraction from wrapping. With a maximum of 204 and 200 already
  // reserved, a count of 10 adds 4.
  s.reserved += std::min(count, maxInstances - std::min(maxInstances, s.reserved));
}

bool CBattleInstancePool::Prepare() {
  total_ = 0;
  for (std::uint32_t i = 0; i < slotCount_; ++i) {
    Slot& s = slots_[i];
    s.start = s.next = total_;
    // With capacity 100 and reservations of 60, 60 and 10, the slots get 60, 40 and 0 records and
    // the result is false.
    if (total_ + s.reserved >= capacity_) {
      s.reserved = capacity_ - total_;
      // A slot left with nothing stops the layout: it and every later slot keep no range.
      if (s.reserved == 0) {
        for (std::uint32_t j = i + 1; j < slotCount_; ++j) slots_[j] = {0, total_, total_};
        return false;
      }
    }
    total_ += s.reserved;
  }
  return true;
}

bool CBattleInstancePool::Push(std::uint32_t slot, const void* record) {
  if (slot >= slotCount_ || data_ == nullptr) return false;
  Slot& s = slots_[slot];
  // Prepare must have run: before it every slot starts at record 0.
  if (s.next >= s.start + s.reserved) return false;
  std::memcpy(data_ + std::size_t{s.next} * recordBytes_, record, recordBytes_);
  ++s.next;
  return true;
}

const std::uint8_t* CBattleInstancePool::Records(std::uint32_t first) const {
  return data_ != nullptr ? data_ + std::size_t{first} * recordBytes_ : nullptr;
}

std::uint32_t CBattleInstancePool::Used() const {
  std::uint32_t used = 0;
  for (std::uint32_t i = 0; i < slotCount_; ++i) used += slots_[i].next - slots_[i].start;
  return used;
}

void* BattleBumpHeap::Take(std::uint32_t bytes) {
  // 20 bytes take 32. A size so large that adding 15 wraps rounds to 0, which the next test
  // refuses.
  const std::uint32_t rounded = (bytes + 15u) & ~15u;
  if (base == nullptr || rounded < bytes || rounded > capacity - used) return nullptr;
  void* at = base + used;
  used += rounded;
  return at;
}
