// The queue of battle cut-ins: notable moments of a running field battle (an officer's deed
// or fall, a message about a unit), kept in order until the scene shows them one at a time
// in its cut-in state: a modal dialog about the unit over the battle camera, with a voice
// line for an officer event, after which the camera glides back to where it was. Its 32
// entries come from the map heap when the scene is set up; a full queue refuses the moment.
#pragma once

#include "engine/core/memory_allocator.h"
#include "game/core/bucketed_node_pool.h"
#include "game/world/sim_presentation.h"

#include <array>
#include <cstddef>
#include <cstdint>

class CBushou;
class CKaisenSubUnit;

inline constexpr std::uint32_t kKaisenCutInEntries = 32;
// The camera's glide back after a cut-in, the display mode of an officer event's block and
// the sound after it.
inline constexpr std::int32_t kKaisenCutInCameraReturnMs = 300;
inline constexpr std::uint8_t kKaisenCutInDisplayMode = 6;
inline constexpr std::int32_t kKaisenCutInEndSound = 109;

// 0 officer event, 1 message, 2 message shown with the unit's structure flag lifted, 4 empty.
enum class KaisenCutInKind : std::int32_t {
  kOfficerEvent = 0,
  kMessage = 1,
  kLifted = 2,
  kEmpty = 4
};

// What an officer event is about: its category (1 the first voice set, 2 the second, any
// other the third).
struct KaisenCutInRecord {
  std::int32_t category;
};

// The voice set (0..2) of an officer event's record category.
std::int32_t KaisenCutInVoiceSet(const KaisenCutInRecord* record);

inline constexpr std::size_t kKaisenCutInTextBytes = 128;

struct KaisenCutInEntry {
  KaisenCutInKind kind;
  CKaisenSubUnit* block;
  const KaisenCutInRecord* record;  // officer events only
  CBushou* officer;
  // Zero-terminated, at most 127 characters; empty for an officer event.
  std::array<char, kKaisenCutInTextBytes> text;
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

  // Each push appends to the queue; false (nothing changes) when 32 entries wait. An
  // officer event names the block's officer; a message names the officer given, else the
  // block's, and keeps the text's first 127 characters. A lifted message shows its unit
  // outside the structure it stands in while its dialog runs.
  bool PushOfficerEvent(CKaisenSubUnit* block, const KaisenCutInRecord* record);
  bool PushMessage(CKaisenSubUnit* block, const char* text, CBushou* officer);
  bool PushMessageLifted(CKaisenSubUnit* block, const char* text, CBushou* officer);
  // Copies the front entry; false when the queue is empty.
  bool PeekFront(KaisenCutInEntry& out) const;
  // Shows the front entry (popups cleared; an officer event with its block shown in display
  // mode 6 and the officer's voice; the dialog over the camera; the camera back to its view
  // over 300 ms; sound 109 after an officer event), then drops it. Nothing when empty.
  void PlayFront(BattleViewHandle camera);
  // The front entry goes back to the free list unshown.
  void DropFront();

  std::uint32_t QueuedCount() const { return entries_.Count(); }
  std::uint32_t Capacity() const { return entries_.Capacity(); }

 private:
  bool Push(KaisenCutInKind kind, CKaisenSubUnit* block, const KaisenCutInRecord* record,
            const char* text, CBushou* officer);

  CNodeListPool<KaisenCutInEntry> entries_;
};

CKaisenCutInQueue& GetCutInQueue();
