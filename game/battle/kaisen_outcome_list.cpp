// The battle's outcome list.
#include "game/battle/kaisen_outcome_list.h"

// The && chain stops at the first failing pool, so after false the later pools were never taken.
bool CKaisenOutcomeList::Init(obgl::IMemoryAllocator* allocator) {
  return deferred_.Init(kKaisenDeferredOutcomes, allocator) != 0 &&
         targets_.Init(kKaisenFollowUpTargets, allocator) != 0 &&
         tally_.Init(kKaisenTallyEntries, allocator) != 0;
}

// Gives the pools back in reverse order of Init.
void CKaisenOutcomeList::Release() {
  tally_.Release();
  targets_.Release();
  deferred_.Release();
}

CKaisenOutcomeList& GetOutcomeList() {
  static CKaisenOutcomeList list;
  return list;
}
