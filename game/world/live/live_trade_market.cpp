// The live trade rules answer from the market prices and the trade limits.
#include "game/world/live/live_trade_market.h"

#include "game/command/trade/trade_limits.h"
#include "game/command/trade/trade_prices.h"

TradeRates CLiveTradeMarket::GetRates(const CGundan* corps, std::int32_t marketLevel) {
  TradeRates rates;
  CalcSouba(corps, marketLevel,
            {&rates.buySupplies, &rates.buyHorses, &rates.buyMuskets, &rates.sellSupplies});
  return rates;
}

std::int32_t CLiveTradeMarket::CheckLimit(std::int32_t kind, const CGundan* corps,
                                          std::int32_t requested, std::int32_t rate,
                                          std::int32_t* max) {
  // The limits write their refusal text; the trade command words its own refusals.
  std::string reason;
  TradeLimitCode code = TradeLimitCode::NothingAsked;
  switch (kind) {
    case baibai_kind::kBuySupplies:
      code = CalcBuyKomeLimit(corps, requested, rate, max, &reason);
      break;
    case baibai_kind::kBuyHorses:
      code = CalcBuyHorsesLimit(corps, requested, rate, max, &reason);
      break;
    case baibai_kind::kBuyMuskets:
      code = CalcBuyGunsLimit(corps, requested, rate, max, &reason);
      break;
    case baibai_kind::kSellSupplies:
      code = CalcSellKomeLimit(corps, requested, rate, max, &reason);
      break;
    default:
      if (max != nullptr) *max = 0;
      break;
  }
  return static_cast<std::int32_t>(code);
}
