/*
 * Changes the durability of placed buildings and follows up when a change completes one. Both
 * functions that store a durability compare the values before and after the store, so a building
 * already at its required points sets nothing off again. Installing a design checks the resulting
 * maximum first and only then touches the base. State changes go through the map contract when
 * there is one.
 */
#include "game/world/bases/building_work.h"

#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/kyoten_setup.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/bases/shisetsu_obj_rules.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_object.h"
#include "game/world/map_contract.h"
#include "game/world/sim_presentation.h"
#include "game/world/world.h"

#include <algorithm>

namespace {

constexpr std::int32_t kBuildingDoneEffect = 15;
constexpr std::int32_t kBuildingDoneSound = 20;
constexpr std::int32_t kBuildingDoneSoundMode = 3;

}  // namespace

std::int32_t AddShisetsuObjWork(CShisetsuObj* building, std::int32_t amount, bool inView) {
  if (building == nullptr) return 0;
  const std::int32_t required = std::max(0, building->GetRequiredBuildPoints());
  const std::int32_t before = building->GetTaikyuu();
  // The sum is formed in 64 bits so that a large amount cannot overflow before the clamp. With 90
  // of 100 points, an amount of 20 gives 110 and stores 100; a negative amount lowers the
  // durability, down to 0 at most.
  const std::int64_t sum = std::int64_t{before} + amount;
  const auto after = static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, required));
  building->SetTaikyuu(after);
  if (after >= required && before < required) {
    building->PlayEffect(kBuildingDoneEffect);
    if (inView) GetSimPresentation().PlaySe(kBuildingDoneSound, 0, kBuildingDoneSoundMode);
  }
  return building->GetTaikyuu();
}

std::int32_t GetMainBuildingTaikyuu(const CKyoten* base) {
  const CShisetsuObj* building = base != nullptr ? base->GetMainBuilding() : nullptr;
  return building != nullptr ? building->GetTaikyuu() : 0;
}

void SetMainBuildingTaikyuu(CKyoten* base, std::int32_t value) {
  if (!IsActiveMapObject(base)) return;
  CShisetsuObj* building = base->GetMainBuilding();
  if (building == nullptr || !building->IsValid()) return;
  const std::int32_t before = building->GetTaikyuu();
  building->SetTaikyuu(value);
  // The value is read back, so the completion test uses what the building now holds and not the
  // argument.
  const std::int32_t after = building->GetTaikyuu();
  if (after == before || after != building->GetRequiredBuildPoints()) return;
  if (IMapContract* map = GetMapContract()) {
    map->SetShisetsuObjState(building, CShisetsuObj::kStateStanding);
  }
}

bool ApplyKaishuuDesign(CKyoten* base, std::int32_t part, CKaishuuDesign* design) {
  if (base == nullptr || part < 0 || part >= CKyoten::kDesignSlots) return false;
  CShisetsuObj* building = base->GetMainBuilding();
  if (building == nullptr) return false;
  CKaishuuDesign* old = base->GetDesign(part);
  const std::int32_t b = old != nullptr ? old->GetTaikyuuBonus() : 0;
  const std::int32_t c = design != nullptr ? design->GetTaikyuuBonus() : 0;
  // The maximum follows from the installed designs, so it has to be taken before SetDesign
  // replaces the old one.
  const std::int32_t maxBefore = CalcMaxTaikyuu(base);
  // Only a bonus that does not rise can be refused. With a maximum of 100, b = 120 and c = 10 the
  // new maximum would be -10, so nothing is changed.
  if (b >= c && maxBefore + c - b < 1) return false;
  base->SetDesign(part, design);
  // The old design is passed along because the slot already holds the new one.
  ApplyKaishuuDurabilityChange(base, old, design);
  return true;
}

void SetShisetsuObjState(CShisetsuObj* building, std::int32_t state) {
  if (building == nullptr) return;
  if (IMapContract* map = GetMapContract()) {
    map->SetShisetsuObjState(building, state);
    return;
  }
  building->SetBuildState(static_cast<std::uint8_t>(state));
}
