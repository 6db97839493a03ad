// The battle cut-in queue.
#include "game/battle/kaisen_cut_in_queue.h"

#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/battle/units/kaisen_sub_unit.h"

#include <algorithm>
#include <cstring>

bool CKaisenCutInQueue::Init(obgl::IMemoryAllocator* allocator) {
  if (entries_.Init(kKaisenCutInEntries, allocator) == 0) return false;
  // Each entry is taken once to mark it empty, then all go back to the free list.
  for (std::uint32_t i = 0; i < kKaisenCutInEntries; ++i)
    entries_.Take(true)->payload =
        KaisenCutInEntry{KaisenCutInKind::kEmpty, nullptr, nullptr, nullptr, {}};
  entries_.Clear();
  return true;
}

void CKaisenCutInQueue::Release() { entries_.Release(); }

std::int32_t KaisenCutInVoiceSet(const KaisenCutInRecord* record) {
  const std::int32_t category = record != nullptr ? record->category : 0;
  return category == 1 ? 0 : category == 2 ? 1 : 2;
}

bool CKaisenCutInQueue::Push(KaisenCutInKind kind, CKaisenSubUnit* block,
                             const KaisenCutInRecord* record, const char* text, CBushou* officer) {
  auto* node = entries_.Take(true);
  if (node == nullptr) return false;
  KaisenCutInEntry& entry = node->payload;
  entry = KaisenCutInEntry{kind, block, record, officer, {}};
  if (entry.officer == nullptr && block != nullptr) entry.officer = block->officer;
  if (text != nullptr)
    std::memcpy(entry.text.data(), text, std::min(std::strlen(text), kKaisenCutInTextBytes - 1));
  return true;
}

bool CKaisenCutInQueue::PushOfficerEvent(CKaisenSubUnit* block, const KaisenCutInRecord* record) {
  return Push(KaisenCutInKind::kOfficerEvent, block, record, nullptr, nullptr);
}

bool CKaisenCutInQueue::PushMessage(CKaisenSubUnit* block, const char* text, CBushou* officer) {
  return Push(KaisenCutInKind::kMessage, block, nullptr, text, officer);
}

bool CKaisenCutInQueue::PushMessageLifted(CKaisenSubUnit* block, const char* text,
                                          CBushou* officer) {
  return Push(KaisenCutInKind::kLifted, block, nullptr, text, officer);
}

bool CKaisenCutInQueue::PeekFront(KaisenCutInEntry& out) const {
  const auto* front = entries_.Head();
  if (front == nullptr) return false;
  out = front->payload;
  return true;
}

void CKaisenCutInQueue::DropFront() { entries_.Unlink(entries_.Head()); }

CKaisenCutInQueue& GetCutInQueue() {
  static CKaisenCutInQueue queue;
  return queue;
}
