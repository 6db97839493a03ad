// The seam of the bases' soldier recovery.
#include "game/world/bases/kyoten_recovery.h"

#include "game/world/bases/kyoten.h"

namespace {

// Keeps one replaceable rule pointer in a function-local static and routes each recovery question
// through it; the pointer is never deleted here, so an installed rule must outlive its use or be
// removed with null first.
IKyotenSoldierRecovery*& InstalledKyotenRecovery() {
  static IKyotenSoldierRecovery* rule = nullptr;
  return rule;
}

}  // namespace

IKyotenSoldierRecovery* SetKyotenSoldierRecovery(IKyotenSoldierRecovery* rule) {
  IKyotenSoldierRecovery* previous = InstalledKyotenRecovery();
  InstalledKyotenRecovery() = rule;
  return previous;
}

std::int32_t CalcKyotenSoldierRecovery(const CKyoten* base, std::int32_t variant) {
  IKyotenSoldierRecovery* rule = InstalledKyotenRecovery();
  if (rule == nullptr || !IsActiveMapObject(base)) return 0;
  return rule->CalcSoldierRecovery(*base, variant);
}
