// The sortie rules.
#include "game/command/military/sortie_rules.h"

#include "game/ai/analysis/stock_estimates.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_object.h"

namespace {

std::int32_t SortieOption(std::int32_t n) {
  return CSystemConfig::GetInstance().GetOptions().Get(n);
}

// A null corps answers false, as does one that fails IsPlayerLordCorps, so the no-horses and
// no-guns options hold back that one corps alone.
bool IsLordCorpsWithout(const CGundan* corps, std::int32_t option) {
  return corps != nullptr && corps->IsPlayerLordCorps() && SortieOption(option) != 0;
}

// troops x rate / 100 of a stock, all or nothing.
std::int32_t SortieCarried(std::int32_t troops, ParamId rate, const CGundan* corps,
                           std::int32_t stock) {
  // The product is taken in 64 bits so that a large troop count cannot overflow, and the division
  // drops the fraction: at a rate of 50, 1,001 troops need 500.
  const auto need =
      static_cast<std::int32_t>(static_cast<std::int64_t>(troops) * GetParam(rate) / 100);
  // Without a corps there is no stock to test and the full need is returned. With one, a stock
  // equal to the need passes, while 499 against a need of 500 gives 0.
  return corps != nullptr && stock < need ? 0 : need;
}

}  // namespace

std::int32_t CalcSortieHorses(std::int32_t troops, const CGundan* corps) {
  if (IsLordCorpsWithout(corps, kOptionSortieNoHorses)) return 0;
  return CalcDispatchHorses(troops, corps);
}

std::int32_t CalcDispatchHorses(std::int32_t troops, const CGundan* corps) {
  return SortieCarried(troops, ParamId::BUTAI_CARRY_GUNBA_PARAM, corps,
                       corps != nullptr ? corps->GetHorses() : 0);
}

std::int32_t CalcSortieGuns(std::int32_t troops, const CGundan* corps) {
  if (IsLordCorpsWithout(corps, kOptionSortieNoGuns)) return 0;
  return SortieCarried(troops, ParamId::BUTAI_CARRY_TEPPOU_PARAM, corps,
                       corps != nullptr ? corps->GetGuns() : 0);
}

bool IsSortieHorsesOn() { return SortieOption(kOptionSortieNoHorses) == 0; }
bool IsSortieGunsOn() { return SortieOption(kOptionSortieNoGuns) == 0; }

void SetSortieNoHorses(std::int32_t value) {
  CSystemConfig& config = CSystemConfig::GetInstance();
  // Working on a copy and handing it back whole keeps the other options at their current values.
  CSystemOptions options = config.GetOptions();
  options.Set(kOptionSortieNoHorses, value);
  config.SetOptions(options);
}

void AllowSortieHorses() {
  if (IsSortieHorsesOn()) return;
  SetSortieNoHorses(0);
  CSystemConfig::GetInstance().StoreActiveOptions();
}

std::int32_t SortieTroopsByOption(const CKyoten* base, std::int32_t entered) {
  if (!IsActiveMapObject(base)) return 0;
  const std::int32_t share = SortieOption(kOptionSortieShare);
  if (share == 4) return entered;
  // This range check keeps the level passed below, 4 - share, within 1 to 4.
  if (share < 0 || share > 3) return 0;
  return CalcSortieTroops(base->GetSoldiers(), nullptr, 4 - share, -1);
}
