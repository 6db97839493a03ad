// The world of the trade planners' tests: corps 1's base 100 in province 0 faces clan 2's
// base 101 in province 1, so its front area is base 100; a market whose rates the test sets
// and which sells what its stock holds and the corps' gold pays for (in tens), and buys
// what its demand takes of the corps' provisions; both planner month gates open (day 0).
#pragma once

#include "fixtures/world/ai/ai_province_world.h"
#include "game/ai/analysis/stock_estimates.h"
#include "game/command/trade/baibai_command.h"
#include "game/world/bases/kyoten.h"
#include "game/world/corps/gundan.h"
#include "game/world/turn/game_state.h"

#include <algorithm>
#include <cstdint>

namespace trade_planner_test {

class PlannerMarketDouble final : public ITradeMarket {
 public:
  PlannerMarketDouble() { previous_ = SetTradeMarket(this); }
  ~PlannerMarketDouble() { SetTradeMarket(previous_); }
  PlannerMarketDouble(const PlannerMarketDouble&) = delete;
  PlannerMarketDouble& operator=(const PlannerMarketDouble&) = delete;

  TradeRates GetRates(const CGundan*, std::int32_t) override { return rates; }
  std::int32_t CheckLimit(std::int32_t kind, const CGundan* corps, std::int32_t requested,
                          std::int32_t rate, std::int32_t* max) override {
    std::int64_t most = requested;
    if (kind == baibai_kind::kSellSupplies)
      most = std::min<std::int64_t>(most, corps->GetSupplies());
    else if (rate > 0)
      most = std::min<std::int64_t>(most, std::int64_t{corps->GetGold()} / rate * 100);
    most = most / 10 * 10;
    if (max != nullptr) *max = static_cast<std::int32_t>(most);
    return most > 0 ? -1 : kBaibaiReasonNoGold;
  }

  TradeRates rates{100, 100, 100, 100};

 private:
  ITradeMarket* previous_ = nullptr;
};

class TradePlannerWorld {
 public:
  TradePlannerWorld() : world_(2) {
    clan_ = world_.Clan(1);
    base_ = world_.PlaceIn(100, clan_, 0);
    corps_ = base_->GetGundan();
    world_.PlaceIn(101, world_.Clan(2), 1);
    world_.SetSoldiers(base_, 2000);
    State().ElapsedDays = 0;
    State().SetPanelKind(1);
    for (std::int32_t k = 0; k < 4; ++k) State().SetTradeStock(k, CGameState::kMaxTradeStock);
  }

  CGameState& State() { return world_.World().GameState(); }
  // The standing troop strength (maximum soldiers) and the present soldiers of the front.
  std::int32_t Standing() const { return SumCorpsKeySoldiers(corps_, false); }
  std::int32_t Present() const { return SumCorpsKeySoldiers(corps_, true); }
  void SetMonth(std::int32_t month) {
    State().CurrentDate.month = static_cast<decltype(State().CurrentDate.month)>(month);
  }

  fixtures::AiProvinceWorld world_;
  PlannerMarketDouble market_;
  CSeiryoku* clan_ = nullptr;
  CKyoten* base_ = nullptr;
  CGundan* corps_ = nullptr;
};

}  // namespace trade_planner_test
