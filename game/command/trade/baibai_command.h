// The trade command without its screen: the trade request, the market checks with the
// amounts the page offers, the availability check, and the execution that the command's
// execute buttons and the computer clans' supply and arms steps share. The rates and the
// amount limits are the trade rules' (installed through ITradeMarket).
#pragma once

#include <cstdint>
#include <string>

class CGundan;
class CKahou;

// The trade request: exactly one of the four trade fields is set at a time.
struct BaibaiRequest {
  CGundan* corps = nullptr;
  std::int32_t supplies = 0;  // bought (positive) or sold (negative)
  std::int32_t horses = 0;
  std::int32_t muskets = 0;
  CKahou* treasure = nullptr;

  // The planners' kinds: 0 sell supplies, 1 buy supplies, 2 buy horses, 3 buy muskets.
  // Stores the corps and zeroes the rest; another kind leaves every trade field 0.
  void Init(CGundan* tradingCorps, std::int32_t kind, std::int32_t amount);
  // Every field 0, the corps included.
  void Clear() { *this = BaibaiRequest{}; }
};

// The trade kinds of the market checks and the page's tabs.
namespace baibai_kind {
inline constexpr std::int32_t kBuySupplies = 0;
inline constexpr std::int32_t kBuyHorses = 1;
inline constexpr std::int32_t kBuyMuskets = 2;
inline constexpr std::int32_t kTreasure = 3;
inline constexpr std::int32_t kSellSupplies = 4;
}  // namespace baibai_kind

// The four rates of a corps: gold per 100 units.
struct TradeRates {
  std::int32_t buySupplies = 0;
  std::int32_t buyHorses = 0;
  std::int32_t buyMuskets = 0;
  std::int32_t sellSupplies = 0;

  // The rate of a kind (0, 1, 2, 4); 0 for another kind.
  std::int32_t Of(std::int32_t kind) const;
};

// What the trade rules answer: the rates of a corps at a market level, and the most of a
// kind (0, 1, 2 buy; 4 sell) the corps can trade up to a requested amount at a rate:
// -1 with the amount in max, else the reason 0..3 (no room or no supplies, no gold or no
// gold room, nothing requested or nothing the market buys, muskets not allowed).
class ITradeMarket {
 public:
  virtual TradeRates GetRates(const CGundan* corps, std::int32_t marketLevel) = 0;
  virtual std::int32_t CheckLimit(std::int32_t kind, const CGundan* corps, std::int32_t requested,
                                  std::int32_t rate, std::int32_t* max) = 0;

 protected:
  ~ITradeMarket() = default;
};
// Installs the trade rules (null removes them); returns the previous ones. Without them
// every rate is 0 and nothing can be traded.
ITradeMarket* SetTradeMarket(ITradeMarket* market);

// The reason a check with rate 0 gives: nothing can be paid for.
inline constexpr std::int32_t kBaibaiReasonNoGold = 1;

// The corps' rates at the market level of the game state; every rate 0 without trade rules.
TradeRates GetBaibaiRates(const CGundan* corps);
// The market check of a kind for the corps at the market level of the game state: -1 when
// trading is possible (max = the most, up to the market's stock or what it still buys),
// else a reason with max 0. A rate of 0 is no market for the good: max 0, reason 1.
std::int32_t CheckBaibaiMarket(const CGundan* corps, std::int32_t kind, std::int32_t* max);
// Option 0..2 of a maximum: a maximum below 40 offers only itself rounded down to 10;
// otherwise a quarter, a half and all of it, each rounded down to 10.
std::int32_t SplitBaibaiAmount(std::int32_t maximum, std::int32_t option);
// The amount of option 0..2 of a kind (0, 1, 2, 4) for the corps; 0 when it cannot trade.
std::int32_t GetBaibaiOptionAmount(const CGundan* corps, std::int32_t kind, std::int32_t option);
// The price of a treasure: its value x 2,000.
std::int32_t GetKahouPrice(const CKahou* treasure);
// Some offer slot holds an available treasure whose price the corps' gold covers.
bool CanAffordAnyKahou(const CGundan* corps);
// The player corps can trade something: 1; 0 without the corps (no text) or with message
// 16794 in reason when nothing can be traded.
std::int32_t CheckTradeAvailable(std::string* reason);

// Carries out the request (see the .cpp); report: the player's lord corps hears sound 21
// and sees the result message.
void ExecuteBaibai(const BaibaiRequest& request, bool report);
