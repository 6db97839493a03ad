// The shared unit bucket pool and its handles.
#include "game/battle/kaisen_unit_bucket.h"

KaisenUnitBucketPool& GetKaisenUnitBucketPool() {
  static KaisenUnitBucketPool pool;
  return pool;
}

bool InitKaisenUnitBucketPool(obgl::IMemoryAllocator* allocator) {
  return GetKaisenUnitBucketPool().Init(kKaisenUnitBucketNodes, kKaisenUnitBuckets, allocator,
                                        true) != 0;
}

void ReleaseKaisenUnitBucketPool() { GetKaisenUnitBucketPool().Release(); }

KaisenUnitBucket::KaisenUnitBucket(KaisenUnitBucketPool& pool) : pool_(&pool) { Ensure(); }

KaisenUnitBucket::~KaisenUnitBucket() { Give(); }

// A handle left stale by a pool rebuild counts as invalid here and takes a new id. If none is free
// it stays invalid, and a later call tries again.
void KaisenUnitBucket::Ensure() {
  if (IsValid()) return;
  id_ = pool_->AllocateId();
  generation_ = pool_->Generation();
}

bool KaisenUnitBucket::IsValid() const {
  // The id alone is not enough: after a rebuild the same number may belong to another handle's
  // bucket.
  return id_ != kNoPoolBucket && generation_ == pool_->Generation();
}

KaisenUnitBucket::Node* KaisenUnitBucket::Add(CKaisenButai* unit) {
  return IsValid() ? pool_->Append(id_, unit) : nullptr;
}

bool KaisenUnitBucket::Remove(CKaisenButai* unit) {
  return IsValid() && pool_->FindAndRemove(id_, unit);
}

KaisenUnitBucket::Node* KaisenUnitBucket::Find(CKaisenButai* unit) const {
  return IsValid() ? pool_->Find(id_, unit) : nullptr;
}

KaisenUnitBucket::Node* KaisenUnitBucket::Head() const {
  return IsValid() ? pool_->Head(id_) : nullptr;
}

std::uint32_t KaisenUnitBucket::Count() const { return IsValid() ? pool_->Count(id_) : 0; }

void KaisenUnitBucket::Reset() {
  // Must come first: Ensure returns early on a valid handle, which would keep the old units.
  Give();
  Ensure();
}

void KaisenUnitBucket::Give() {
  // A stale id is dropped without releasing it, as that could empty a bucket now held by another
  // handle.
  if (IsValid()) pool_->ReleaseId(id_);
  id_ = kNoPoolBucket;
}
