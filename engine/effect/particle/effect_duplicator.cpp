// The effect duplicator's arena of matrix runs and entry records.
#include "engine/effect/particle/effect_duplicator.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

namespace obgl {

namespace {

// Rounds down rather than up to stay inside the buffer; with an alignment of 4, a top at address
// 1003 becomes 1000.
uint8_t* AlignDupEntryTop(uint8_t* top) {
  const auto address = reinterpret_cast<uintptr_t>(top);
  return top - (address % alignof(S_EFFECT_DUP_ENTRY));
}

}  // namespace

CEffectDuplicatorBase::CEffectDuplicatorBase(IMemoryAllocator* allocator, uint8_t* buffer,
                                             uint32_t length)
    : allocator_(allocator),
      begin_(buffer),
      blockCursor_(buffer),
      entryCursor_(buffer ? AlignDupEntryTop(buffer + length) : nullptr) {
  SetRefCount(1);
}

void CEffectDuplicatorBase::Destroy() {
  // Read first, because the member is gone once the destructor has run.
  IMemoryAllocator* allocator = allocator_;
  Reset();
  this->~CEffectDuplicatorBase();
  if (allocator) allocator->Free(this);
}

uint32_t CEffectDuplicatorBase::Reset() {
  const uint32_t dropped = entryCount_ * kEffectDupEntryBytes;
  blockCursor_ = begin_;
  // Records are packed without gaps, so this returns the cursor to the aligned top: 3 entries move
  // it up 48 bytes.
  entryCursor_ += dropped;
  commandCursor_ = nullptr;
  commandTag_ = 0;
  entryCount_ = 0;
  return dropped;
}

S_EFFECT_DUP_ENTRY* CEffectDuplicatorBase::AddEntry(int32_t key, uint32_t blockCount, float value) {
  if (!begin_ || blockCount > UINT16_MAX) return nullptr;
  const auto gap = static_cast<size_t>(entryCursor_ - blockCursor_);
  // Two blocks need 2 * 64 + 16 = 144 bytes, so a gap of 144 is refused and 145 is enough.
  if (gap <= size_t{blockCount} * kEffectDupBlockBytes + kEffectDupEntryBytes) return nullptr;
  entryCursor_ -= kEffectDupEntryBytes;
  ++entryCount_;
  auto* entry = new (entryCursor_) S_EFFECT_DUP_ENTRY;
  // The run starts at the block cursor, so its offset must be taken before the cursor advances.
  entry->InitEntry(key, static_cast<uint16_t>(blockCount), value,
                   static_cast<uint32_t>(blockCursor_ - begin_));
  blockCursor_ += size_t{blockCount} * kEffectDupBlockBytes;
  return entry;
}

S_EFFECT_DUP_ENTRY* CEffectDuplicatorBase::EntryAt(uint32_t index) {
  if (index >= entryCount_) return nullptr;
  return reinterpret_cast<S_EFFECT_DUP_ENTRY*>(entryCursor_) + index;
}

S_EFFECT_DUP_ENTRY* CEffectDuplicatorBase::FindEntry(int32_t key) {
  for (uint32_t i = 0; i < entryCount_; ++i) {
    S_EFFECT_DUP_ENTRY* entry = EntryAt(i);
    if (entry->key == key) return entry;
  }
  return nullptr;
}

// Entry pointers and block addresses obtained earlier may name other data afterwards, since newer
// records and runs shift.
void CEffectDuplicatorBase::RemoveEntryAt(uint32_t index) {
  S_EFFECT_DUP_ENTRY* removed = EntryAt(index);
  if (!removed) return;
  // The newer entries, from the one just above the removed down to the newest, each take
  // the next record position up and the run start the previous one had.
  uint32_t runStart = removed->firstBlock;
  // Going from older to newer means each destination has already been vacated. If the removed run
  // starts at 128 and the next two hold 2 blocks and 1, they land at 128 and 256, and the cursor
  // ends at 320.
  for (uint32_t i = index; i-- > 0;) {
    S_EFFECT_DUP_ENTRY moved = *EntryAt(i);
    // Clamped so that a used count above the capacity cannot copy beyond the run.
    const size_t inUse = std::min(moved.used, moved.capacity);
    // Source and destination overlap when the removed run is shorter than the data moved.
    std::memmove(begin_ + runStart, begin_ + moved.firstBlock, inUse * kEffectDupBlockBytes);
    moved.firstBlock = runStart;
    *EntryAt(i + 1) = moved;
    // Advances by capacity, not by use, so the entry keeps its spare blocks.
    runStart += uint32_t{moved.capacity} * kEffectDupBlockBytes;
  }
  blockCursor_ = begin_ + runStart;
  entryCursor_ += kEffectDupEntryBytes;
  --entryCount_;
}

uint32_t CEffectDuplicatorBase::RemoveEntries(int32_t key) {
  uint32_t removed = 0;
  // Removing entry i moves the newer ones up and leaves the next older one at index i.
  for (uint32_t i = 0; i < entryCount_;) {
    if (EntryAt(i)->key == key) {
      RemoveEntryAt(i);
      ++removed;
    } else {
      ++i;
    }
  }
  return removed;
}

}  // namespace obgl
