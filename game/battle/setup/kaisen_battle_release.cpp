// The end of a battle's storage: everything the manager's Init took goes back to the
// battle heap, the castle structures first, the units and the shared pools last.
#include "game/battle/kaisen_butai_manager.h"

#include "game/battle/ai/kaisen_ai.h"
#include "game/battle/commands/kaisen_command_queue.h"
#include "game/battle/kaisen_unit_bucket.h"
#include "game/battle/siege/kaisen_siege_structures.h"
#include "game/battle/units/formation_arranger.h"
#include "game/battle/units/kaisen_figure.h"

void CKaisenButaiManager::Term() { Release(); }

void CKaisenButaiManager::Release() {
  if (BuiltTerrain() != nullptr) FinishBattle(true);
  ReleaseStructures(true);
  // The structure pools with their link nodes: every structure reverts to a plain battle
  // object and its storage goes back.
  ReleaseStructurePools();
  GetArranger().Release();
  GetKaisenCommandQueue().Release();
  ReleaseKaisenAis();
  ledger_.Release();
  if (units_ != nullptr) {
    for (std::int32_t i = 0; i <= kKaisenUnits; ++i) units_[i].~CKaisenButai();
    allocator_->Free(units_);
  }
  units_ = nullptr;
  usedUnits_ = 0;
  unitNodes_.Release();
  visibleNodes_.Release();
  ReleaseFigurePools();
  CKaisenButai::ReleaseShared();
  ReleaseKaisenUnitBucketPool();
  lastDefeatedUnit = nullptr;
  allocator_ = nullptr;
}
