// The battle cut-in queue.
#include "game/battle/kaisen_cut_in_queue.h"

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

CKaisenCutInQueue& GetCutInQueue() {
  static CKaisenCutInQueue queue;
  return queue;
}
