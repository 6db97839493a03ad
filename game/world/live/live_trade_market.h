// CLiveTradeMarket: the program's trade rules for the trade command and the computer
// clans' purchases: the market prices of a corps and the most it can buy or sell.
#pragma once

#include "game/command/trade/baibai_command.h"

class CLiveTradeMarket final : public ITradeMarket {
 public:
  TradeRates GetRates(const CGundan* corps, std::int32_t marketLevel) override;
  std::int32_t CheckLimit(std::int32_t kind, const CGundan* corps, std::int32_t requested,
                          std::int32_t rate, std::int32_t* max) override;
};
