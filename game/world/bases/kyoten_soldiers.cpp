// The bases' soldier step.
#include "game/world/bases/kyoten_soldiers.h"

#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/kyoten_siege.h"
#include "game/world/map/map_object.h"
#include "game/world/world.h"

#include <algorithm>

// The length is tested before the modulo, so a parameter of 0 gives no step instead of a division
// by zero. A length of 10 gives days 10, 20 and 30; a length above 30 gives none.
bool IsKyotenSoldierStepDay(std::int32_t day) {
  const std::int32_t length = GetParam(ParamId::HEISUU_H07_PER_MONTH);
  return length > 0 && day >= 1 && day <= 30 && day % length == 0;
}

void StepKyotenSoldiers(CKyoten* base) {
  if (!IsActiveMapObject(base) || base->TestFlag(kyoten_siege::kBitBesieged)) return;
  std::int32_t gain = 0;
  std::int32_t loss = 0;
  CalcSoldierChange(&gain, &loss, base, 0);
  const std::int32_t maximum = CKyoten::CalcMaxSoldiers(base);
  const std::int32_t soldiers = base->GetSoldiers();
  // With a maximum of 1,000, 950 soldiers and a gain of 80 end at 1,000, and 1,050 with a loss of
  // 30 end at 1,020. A negative gain or loss counts as 0.
  if (soldiers < maximum)
    base->SetSoldiers(std::min(maximum, soldiers + std::max(gain, 0)));
  else if (soldiers > maximum)
    base->SubtractSoldiers(std::min(soldiers - maximum, std::max(loss, 0)));
}

void RunKyotenSoldierStep(std::int32_t day) {
  if (!IsKyotenSoldierStepDay(day)) return;
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  for (CKyoten* base : world->GetKyotenList()) StepKyotenSoldiers(base);
}
