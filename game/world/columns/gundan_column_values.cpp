// The computed quantities of the corps columns.
#include "game/world/columns/gundan_column_values.h"

#include "game/command/diplomacy/gaikou_yosan_command.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "game/world/columns/seiryoku_column_values.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <algorithm>

// Every helper's name at file scope is unique in a unity batch only inside its own namespace.
namespace {
namespace gundan_values {

// Adds up corps figures over the member bases in 64 bits, with one shared cap for the large sums.
// The money figures build on each other: net income takes the already capped income and subtracts
// the expenses, which are 0 unless the corps qualifies for them. The target functions instead read
// the corps' designated slots, one stopping at the first active base, the other comparing the
// slots with the world's map objects.
constexpr std::int32_t kAutumn = 2;

// Null entries in the member list are skipped and a corps without bases gives 0. The term should
// return 64 bits where its own addition could overflow.
template <class Term>
std::int64_t SumOverBases(const CGundan& corps, Term term) {
  std::int64_t sum = 0;
  for (const CKyoten* base : corps.MemberBases())
    if (base != nullptr) sum += term(*base);
  return sum;
}

const CGameState* CurrentGameState() {
  const CWorld* world = GetWorld();
  return world != nullptr ? world->GetGameState() : nullptr;
}

}  // namespace gundan_values
}  // namespace

// The minimum is taken before the narrowing, so 150000000 becomes 99999999; -5 stays -5.
std::int32_t CapGundanColumnSum(std::int64_t sum) {
  return static_cast<std::int32_t>(std::min<std::int64_t>(sum, kGundanColumnSumCap));
}

std::int32_t GundanBaseTroops(const CGundan& corps) {
  return CapGundanColumnSum(gundan_values::SumOverBases(corps, [](const CKyoten& base) {
    // The cast makes the addition itself 64-bit; two large 32-bit figures would otherwise overflow
    // before SumOverBases sees them.
    return static_cast<std::int64_t>(base.GetSoldiers()) + base.GetButaiSoldiers();
  }));
}

std::int32_t GundanMilitiaLimit(const CGundan& corps) {
  return CapGundanColumnSum(gundan_values::SumOverBases(corps, [](const CKyoten& base) {
    return CalcMinpei(&base, base.GetJinkou(), base.GetTamichuu(), true);
  }));
}

std::int32_t GundanKokudakaSoldiers(const CGundan& corps) {
  return CapGundanColumnSum(gundan_values::SumOverBases(
      corps, [](const CKyoten& base) { return CKyoten::CalcKokudakaSoldiers(&base, true); }));
}

std::int32_t GundanFacilities(const CGundan& corps, std::int32_t firstKind, std::int32_t lastKind) {
  return static_cast<std::int32_t>(gundan_values::SumOverBases(corps, [&](const CKyoten& base) {
    std::int64_t count = 0;
    for (const CShisetsuObj* facility : base.Shisetsu()) {
      if (facility == nullptr || facility->GetKyoten() != &base) continue;
      // Both ends belong to the range: 53 to 55 tests three kinds, 54 to 54 one, and a first kind
      // above the last counts nothing.
      for (std::int32_t kind = firstKind; kind <= lastKind; ++kind)
        if (facility->IsKindId(kind)) ++count;
    }
    return count;
  }));
}

std::int32_t GundanHarvest(const CGundan& corps, std::int32_t season) {
  return SumBaseHarvest(&corps, season, 0);
}

std::int32_t GundanProjectedHarvest(const CGundan& corps) {
  const CSeiryoku* clan = corps.GetSeiryoku();
  if (!IsValidRecord(clan)) return 0;
  // Worked out once for the clan, then lent by address to the calculation of each base.
  const std::int32_t growth = ClanHarvestGrowthFigure(clan);
  return CapGundanColumnSum(gundan_values::SumOverBases(corps, [&](const CKyoten& base) {
    return CalcRiceIncomeOfBase(&base, gundan_values::kAutumn, &growth);
  }));
}

std::int32_t GundanIncome(const CGundan& corps) {
  return CapGundanColumnSum(SumBaseValue(&corps, true));
}

std::int32_t GundanPolicyExpense(const CGundan& corps) {
  const CSeiryoku* clan = corps.GetSeiryoku();
  const CWorld* world = GetWorld();
  // The policies are the clan's, so their cost is charged to the lord's corps; the other corps
  // report 0 rather than repeat it.
  if (!corps.IsDaimyouGundan() || clan == nullptr || world == nullptr) return 0;
  std::int64_t sum = 0;
  for (std::int32_t id = 0; id < CSeisaku::kCount; ++id)
    if (clan->IsPolicyAdopted(id)) sum += CSeisaku::GetCost(world->GetSeisaku(id), clan);
  return CapGundanColumnSum(sum);
}

bool GundanHasForeignExpense(const CGundan& corps) {
  return corps.IsPlayerClan() && corps.IsDaimyouGundan();
}

std::int32_t GundanForeignExpense(const CGundan& corps) {
  const CWorld* world = GetWorld();
  if (!GundanHasForeignExpense(corps) || world == nullptr) return 0;
  std::int64_t orders = 0;
  for (std::int32_t id = 0; id < CSeiryoku::kCount; ++id)
    if (FindBudgetOrder(world->GetSeiryoku(id)) != nullptr) ++orders;
  return CapGundanColumnSum(orders * GetParam(ParamId::GAIKOU_H07_WORK_MONEY));
}

// With income 5000, policies 1200 and a foreign expense of 600 the result is 3200. Subtracting in
// 64 bits and clamping at INT32_MIN keeps a very large expense from wrapping into a positive
// figure.
std::int32_t GundanNetIncome(const CGundan& corps) {
  std::int64_t net = static_cast<std::int64_t>(GundanIncome(corps)) - GundanPolicyExpense(corps);
  if (GundanHasForeignExpense(corps)) net -= GundanForeignExpense(corps);
  return static_cast<std::int32_t>(std::max<std::int64_t>(net, INT32_MIN));
}

const CKyoten* GundanFirstTargetBase(const CGundan& corps) {
  for (std::int32_t slot = 0; slot < CGundan::kDesignatedBases; ++slot) {
    const CKyoten* base = corps.GetDesignatedBase(slot);
    if (IsActiveMapObject(base)) return base;
  }
  return nullptr;
}

std::int32_t GundanTargetSlotsListed(const CGundan& corps) {
  const CGameState* state = gundan_values::CurrentGameState();
  if (state == nullptr) return 0;
  std::int32_t listed = 0;
  for (const CMapObject* object : state->MapObjectList) {
    for (std::int32_t slot = 0; slot < CGundan::kDesignatedBases; ++slot) {
      const CKyoten* base = corps.GetDesignatedBase(slot);
      // The null test keeps an empty slot from matching a null list entry.
      if (base != nullptr && object == base) {
        ++listed;
        // Leaving after the first match counts the object once even when two slots name the same
        // base.
        break;
      }
    }
  }
  return listed;
}
