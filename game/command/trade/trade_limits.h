// How much the trade command can buy or sell at most, why nothing can be traded, what an
// amount costs, and the merchant the trade page shows. Prices are per 100 units and
// amounts move in steps of 10.
#pragma once

#include <cstdint>
#include <string>

class CBushou;
class CGundan;

// The result codes of the limit operations; the refusals write their message into the
// caller's reason buffer (code 3 has none).
enum class TradeLimitCode : std::int32_t {
  Possible = -1,     // an amount can be traded, or the price is 0
  NoRoom = 0,        // buying: the stock is full; selling: less than 10 food
  NoGold = 1,        // buying: gold for less than 10 units; selling: gold at its cap
  NothingAsked = 2,  // buying: the requested amount is 0; selling: the market takes no rice
  NoGunUnlock = 3,   // guns without the clan's unlock bit 8
};

inline constexpr std::int32_t kMsgTradeNoRoom = 19165;
inline constexpr std::int32_t kMsgTradeNoGold = 19166;
inline constexpr std::int32_t kMsgTradeNothing = 19167;

// The item kinds of CalcTradeCost.
namespace trade_item {
inline constexpr std::int32_t kKomeBuy = 0;
inline constexpr std::int32_t kUmaBuy = 1;
inline constexpr std::int32_t kTeppouBuy = 2;
inline constexpr std::int32_t kKomeSell = 4;
}  // namespace trade_item

// The most horses (rice) the corps can buy of the requested amount at the price: the
// smallest of the request, what the gold pays for and the room left below the stock's cap,
// each cut to a multiple of 10. maxOut (when given) receives it; a price of 0 answers
// Possible and writes nothing.
TradeLimitCode CalcBuyHorsesLimit(const CGundan* corps, std::int32_t requested, std::int32_t price,
                                  std::int32_t* maxOut, std::string* reason);
TradeLimitCode CalcBuyKomeLimit(const CGundan* corps, std::int32_t requested, std::int32_t price,
                                std::int32_t* maxOut, std::string* reason);
// The same for guns, refused (0 units, code 3, no message) without the clan's unlock bit 8.
TradeLimitCode CalcBuyGunsLimit(const CGundan* corps, std::int32_t requested, std::int32_t price,
                                std::int32_t* maxOut, std::string* reason);
// The most rice the corps can sell at the price: the smallest of the market's rice
// allowance, the food cut to tens and what the gold cap still takes. The second argument
// is not read (the game state holds the allowance).
TradeLimitCode CalcSellKomeLimit(const CGundan* corps, std::int32_t unused, std::int32_t price,
                                 std::int32_t* maxOut, std::string* reason);
// The gold for an amount of an item kind at the corps' market prices; 0 for another kind.
std::int32_t CalcTradeCost(const CGundan* corps, std::int32_t marketClass, std::int32_t item,
                           std::int32_t amount);

// The merchant officer of the game state's merchant index (0, 1, 2); null otherwise.
CBushou* GetMerchantBushou();
// The merchant index is below 3.
bool HasMerchant();
