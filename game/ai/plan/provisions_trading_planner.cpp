// The provisions step keeps a corps' rice in a band measured against its standing troop
// strength: below the buying target it buys with the gold above a reserve, above the
// surplus line it sells, but only to bring the gold up to the selling threshold.
#include "game/ai/plan/provisions_trading_planner.h"

#include "game/ai/analysis/stock_estimates.h"
#include "game/ai/corps/planner_gates.h"
#include "game/command/trade/baibai_command.h"
#include "game/core/param_table.h"
#include "game/world/corps/gundan.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <algorithm>
#include <optional>

namespace {

constexpr std::int32_t kHyourouSell = 0;
constexpr std::int32_t kHyourouBuy = 1;
constexpr std::int32_t kHyourouSummer = 1;

// The most the market allows of a trade kind (its stock or demand, the storage room and the
// gold); 0 when it allows nothing.
std::int64_t HyourouMarketMax(const CGundan* corps, std::int32_t marketKind) {
  std::int32_t max = 0;
  return CheckBaibaiMarket(corps, marketKind, &max) == -1 ? max : 0;
}

}  // namespace

bool DecideHyourouBaibai(const CGundan* corps, std::int32_t* amount, std::int32_t* kind) {
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  if (corps == nullptr || state == nullptr) return false;
  const std::int64_t gold = corps->GetGold();
  const std::int64_t provisions = corps->GetSupplies();
  // The standing troop strength is a walk over the corps' provinces: at most once a call.
  std::optional<std::int64_t> strength;
  const auto standing = [&] {
    if (!strength) strength = SumCorpsKeySoldiers(corps, false);
    return *strength;
  };
  const TradeRates rates = GetBaibaiRates(corps);

  const bool summerFull = state->GetSeason() == kHyourouSummer &&
                          provisions >= GetParam(ParamId::ALGO_H07_HYOUROU_KOUNYUU_HYOUROU_MIN);
  if (CanCorpsAfford(corps, GetParam(ParamId::ALGO_H07_HYOUROU_KOUNYUU_KIN)) && !summerFull) {
    const std::int64_t wealthy = GetParam(ParamId::ALGO_H07_HYOUROU_BAIKYAKU_KIN);
    const bool raised = gold > wealthy;
    const std::int64_t rate = GetParam(raised ? ParamId::ALGO_H07_SHUTSUJIN_JOUBI_HYOUROU_RATE
                                              : ParamId::ALGO_H07_KOUNYUU_JOUBI_HYOUROU_RATE);
    const std::int64_t reserve = raised ? wealthy : GetParam(ParamId::ALGO_H07_HYOUROU_KOUNYUU_KIN);
    const std::int64_t shortfall = rate * standing() / 100 - provisions;
    if (shortfall > 0) {
      // Once short, the decision is a purchase or nothing: never a sale in the same run.
      if (kind != nullptr) *kind = kHyourouBuy;
      const std::int64_t price = rates.buySupplies;
      if (price <= 0) return false;
      const std::int64_t budget = (gold - reserve) * 100 / price;
      const std::int64_t buy =
          std::min({HyourouMarketMax(corps, baibai_kind::kBuySupplies), shortfall, budget});
      if (amount != nullptr) *amount = static_cast<std::int32_t>(buy);
      return buy > 0;
    }
  }

  const std::int64_t fillUpTo = GetParam(ParamId::ALGO_H07_HYOUROU_BAIKYAKU_KIN);
  if (gold >= fillUpTo) return false;
  const std::int64_t surplus =
      provisions - GetParam(ParamId::ALGO_H07_BAIKYAKU_JOUBI_HYOUROU_RATE) * standing() / 100;
  if (surplus <= 0) return false;
  if (kind != nullptr) *kind = kHyourouSell;
  const std::int64_t price = rates.sellSupplies;
  if (price <= 0) return false;
  const std::int64_t budget = (fillUpTo - gold) * 100 / price;
  const std::int64_t sell =
      std::min({HyourouMarketMax(corps, baibai_kind::kSellSupplies), surplus, budget});
  if (amount != nullptr) *amount = static_cast<std::int32_t>(sell);
  return sell > 0;
}

void AiPlanHyourouBaibai(CGundan* corps) {
  if (corps == nullptr || !IsClanTurnByOption(corps) || !IsClanTurnByGrade(corps)) return;
  std::int32_t kind = kHyourouBuy;
  std::int32_t amount = 0;
  if (!DecideHyourouBaibai(corps, &amount, &kind)) return;
  BaibaiRequest request;
  request.Init(corps, kind, amount);
  ExecuteBaibai(request, false);
}
