// The durability cap of bases (see durability_sync.h).
#include "game/world/turn/durability_sync.h"

#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/world.h"

void SyncKyotenMaxDurability(CKyoten* base) {
  if (base == nullptr) return;
  // The rules compute the maximum whenever they ask for it; the stored one is kept with it
  // for the saves and the base's records.
  const std::int32_t maximum = CalcMaxTaikyuu(base);
  if (base->GetTaikyuu() != maximum) base->SetTaikyuu(maximum);
  CShisetsuObj* building = base->GetMainBuilding();
  if (building != nullptr && building->GetTaikyuu() > maximum) building->SetTaikyuuQuiet(maximum);
}

void SyncAllMaxDurability() {
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  for (CKyoten* base : world->GetKyotenList()) SyncKyotenMaxDurability(base);
}
