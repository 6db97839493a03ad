// Storage half of the effect duplicator: one caller-supplied buffer managed as a two-ended
// arena. From the bottom it hands out runs of 64-byte blocks (one 4x4 float matrix each),
// from the top 16-byte entry records that name a run under an integer key; a command cursor
// lets a derived class write 12-byte command records into the same buffer.
#pragma once

#include <cstdint>

#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"

namespace obgl {

inline constexpr uint32_t kEffectDupBlockBytes = 64;
inline constexpr uint32_t kEffectDupEntryBytes = 16;
inline constexpr uint32_t kEffectDupCommandBytes = 12;
inline constexpr S_ALLOCATION_TAG kEffectDupAllocationTag{9, 0};

// One entry, stored from the top of the arena downward (index 0 is the newest). The run is
// named by its byte offset from the buffer's start, which keeps the record at 16 bytes.
struct S_EFFECT_DUP_ENTRY {
  int32_t key = 0;
  uint32_t firstBlock = 0;
  float value = 0.0f;
  uint16_t capacity = 0;
  uint16_t used = 0;

  void InitEntry(int32_t entryKey, uint16_t blockCount, float entryValue, uint32_t first) {
    *this = S_EFFECT_DUP_ENTRY{entryKey, first, entryValue, blockCount, 0};
  }
  uint16_t GetBlockCapacity() const { return capacity; }
};
static_assert(sizeof(S_EFFECT_DUP_ENTRY) == kEffectDupEntryBytes);

// A command record of the derived class: kind (8 for a submitted element), the element's
// run-time handle and the command tag.
struct S_EFFECT_DUP_COMMAND {
  uint16_t kind = 0;
  uint16_t reserved = 0;
  uint32_t element = 0;
  int32_t tag = 0;
};
static_assert(sizeof(S_EFFECT_DUP_COMMAND) == kEffectDupCommandBytes);

class CEffectDuplicatorBase : public CResource {
 public:
  // Over `length` bytes at `buffer`, which the allocation holding this object provides; the
  // base never allocates. The top is rounded down so that entry records stay aligned.
  CEffectDuplicatorBase(IMemoryAllocator* allocator, uint8_t* buffer, uint32_t length);

  // Drops everything, runs the destructor and frees this object's allocation.
  void Destroy() override;

  // Drops every entry and command; the bytes of entries dropped (16 per entry).
  uint32_t Reset();
  // A new entry (the newest) with a run of blockCount blocks; null when there is no buffer
  // or the run and its record do not fit strictly inside the gap. Nothing changes on null.
  S_EFFECT_DUP_ENTRY* AddEntry(int32_t key, uint32_t blockCount, float value);
  // The newest entry with the key, or null.
  S_EFFECT_DUP_ENTRY* FindEntry(int32_t key);
  // Removes the entry at index (0 = newest), moving the newer entries' records up and their
  // runs down (only the blocks in use are copied). An index past the entries does nothing.
  void RemoveEntryAt(uint32_t index);
  // Removes every entry with the key in one pass from the newest; the number removed.
  uint32_t RemoveEntries(int32_t key);

  // The entry at index (0 = newest), or null past the entries.
  S_EFFECT_DUP_ENTRY* EntryAt(uint32_t index);
  // The first block of an entry's run.
  uint8_t* Blocks(const S_EFFECT_DUP_ENTRY& entry) const { return begin_ + entry.firstBlock; }

  uint32_t EntryCount() const { return entryCount_; }
  uint8_t* BufferBegin() const { return begin_; }
  uint8_t* BlockCursor() const { return blockCursor_; }
  uint8_t* EntryCursor() const { return entryCursor_; }
  // Set and advanced by the derived class; null and 0 after construction and Reset.
  uint8_t* CommandCursor() const { return commandCursor_; }
  void SetCommandCursor(uint8_t* cursor) { commandCursor_ = cursor; }
  int32_t CommandTag() const { return commandTag_; }
  void SetCommandTag(int32_t tag) { commandTag_ = tag; }

 protected:
  ~CEffectDuplicatorBase() override = default;

 private:
  IMemoryAllocator* allocator_ = nullptr;
  uint8_t* begin_ = nullptr;
  uint32_t entryCount_ = 0;
  uint8_t* blockCursor_ = nullptr;
  uint8_t* commandCursor_ = nullptr;
  uint8_t* entryCursor_ = nullptr;
  int32_t commandTag_ = 0;
};

}  // namespace obgl
