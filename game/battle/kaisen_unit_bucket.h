// The battle's shared bucket pool of units (512 nodes in 128 buckets, with ids) and the
// handle through which a temporary or cluster group of units owns one of its buckets. The
// unit manager builds the pool at battle start and releases it at battle end; the battle AI
// and the unit code form their groups through handles.
#pragma once

#include "engine/core/memory_allocator.h"
#include "game/core/bucketed_node_pool.h"

#include <cstdint>

class CKaisenButai;

inline constexpr std::uint32_t kKaisenUnitBucketNodes = 512;
inline constexpr std::uint32_t kKaisenUnitBuckets = 128;

using KaisenUnitBucketPool = CBucketedNodePool<CKaisenButai*>;

// The process-wide shared pool (empty until InitKaisenUnitBucketPool).
KaisenUnitBucketPool& GetKaisenUnitBucketPool();
// Builds the shared pool on the battle allocator; false when an allocation fails.
bool InitKaisenUnitBucketPool(obgl::IMemoryAllocator* allocator);
void ReleaseKaisenUnitBucketPool();

// Owns one bucket id of a unit bucket pool (kNoPoolBucket when none could be had, and then
// behaves as an empty bucket). The id is given back, its bucket emptied, when the handle is
// destroyed or reset; a handle whose pool was rebuilt since it took its id holds none.
class KaisenUnitBucket {
 public:
  using Node = KaisenUnitBucketPool::Node;

  // Takes an id of the pool (the shared one by default).
  explicit KaisenUnitBucket(KaisenUnitBucketPool& pool = GetKaisenUnitBucketPool());
  ~KaisenUnitBucket();
  KaisenUnitBucket(const KaisenUnitBucket&) = delete;
  KaisenUnitBucket& operator=(const KaisenUnitBucket&) = delete;

  // Takes an id when the handle holds none.
  void Ensure();
  bool IsValid() const;
  std::uint32_t Id() const { return IsValid() ? id_ : kNoPoolBucket; }

  // The unit at the tail; null when the handle has no id or the pool is full.
  Node* Add(CKaisenButai* unit);
  // Removes the first entry of the unit; false when there is none.
  bool Remove(CKaisenButai* unit);
  Node* Find(CKaisenButai* unit) const;
  Node* Head() const;
  std::uint32_t Count() const;
  bool IsEmpty() const { return Count() == 0; }
  // The pool's stable sort of this bucket.
  template <class Before>
  void Sort(Before before) {
    if (IsValid()) pool_->Sort(id_, before);
  }
  // Gives the id back and at once takes a fresh one (the group starts empty).
  void Reset();

 private:
  void Give();

  KaisenUnitBucketPool* pool_;
  std::uint32_t id_ = kNoPoolBucket;
  std::uint32_t generation_ = 0;
};
