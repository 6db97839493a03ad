// The queue of battle cut-ins: notable moments of a running field battle (an officer's deed
// or fall, a message about a unit), kept in order until the scene shows them one at a time.
// Its 32 entries come from the map heap when the scene is set up; the field battle pushes
// and plays them.
#pragma once

#include "engine/core/memory_allocator.h"
#include "game/core/bucketed_node_pool.h"

#include <array>
#include <cstdint>

class CBushou;
class CKaisenSubUnit;

inline constexpr std::uint32_t kKaisenCutInEntries = 32;

// 0 officer event, 1 message, 2 message shown with the unit's structure flag lifted, 4 empty.
enum class KaisenCutInKind : std::int32_t {
  kOfficerEvent = 0,
  kMessage = 1,
  kLifted = 2,
  kEmpty = 4
};

struct KaisenCutInEntry {
  KaisenCutInKind kind;
  CKaisenSubUnit* block;
  const void* record;  // the officer event's record, whose category picks the voice set
  CBushou* officer;
  std::array<char, 128> text;
};

class CKaisenCutInQueue {
 public:
  CKaisenCutInQueue() = default;
  CKaisenCutInQueue(const CKaisenCutInQueue&) = delete;
  CKaisenCutInQueue& operator=(const CKaisenCutInQueue&) = delete;
  virtual ~CKaisenCutInQueue() = default;

  // Takes the 32 entries, every one empty (kind 4) and free; false when the allocator
  // cannot give them.
  bool Init(obgl::IMemoryAllocator* allocator);
  void Release();
  // Every queued entry goes back to the free list (at the start of each battle).
  void Clear() { entries_.Clear(); }

  std::uint32_t QueuedCount() const { return entries_.Count(); }
  std::uint32_t Capacity() const { return entries_.Capacity(); }

 private:
  CNodeListPool<KaisenCutInEntry> entries_;
};

CKaisenCutInQueue& GetCutInQueue();
