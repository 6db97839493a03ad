// The trade amount limits, costs and the merchant.
#include "game/command/trade/trade_limits.h"

#include "game/command/base_candidates.h"
#include "game/command/trade/trade_prices.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <algorithm>

namespace {

// The game state's rice-sale allowance is trade stock 3 (rice in demand).
constexpr std::int32_t kTradeRiceDemandStock = 3;
constexpr std::uint16_t kTradeGunUnlockBit = 1u << 8;
// Indexed by the game state's PanelKind, so its length must agree with the 0..2 check in
// GetMerchantBushou.
constexpr std::int32_t kTradeMerchantIds[] = {2333, 2305, 2300};

// Cuts toward zero to a multiple of 10: 1237 gives 1230, and anything from -9 to 9 gives 0, which
// the limits below read as nothing tradable.
std::int32_t TradeTens(std::int64_t v) { return static_cast<std::int32_t>(v / 10 * 10); }

// Hands the code back unchanged, so that a refusal can send its message and return in one
// statement.
TradeLimitCode TradeRefuse(TradeLimitCode code, std::int32_t msgId, std::string* reason) {
  RefuseCandidate(msgId, reason);
  return code;
}

// Null without a world as well as without a state, so a caller that finds a state may also use the
// world.
const CGameState* TradeState() {
  const CWorld* world = GetWorld();
  return world != nullptr ? world->GetGameState() : nullptr;
}

// The purchase limit shared by horses, rice and guns; the callers differ only in the stock and cap
// they pass. A null corps counts as having no gold.
TradeLimitCode TradeBuyLimit(const CGundan* corps, std::int32_t requested, std::int32_t price,
                             std::int32_t* maxOut, std::string* reason, std::int32_t stock,
                             std::int32_t cap) {
  // Leaving here also keeps the division by price below from dividing by zero.
  if (price == 0) return TradeLimitCode::Possible;
  const std::int32_t room = TradeTens(std::int64_t{cap} - stock);
  const std::int32_t gold = corps != nullptr ? corps->GetGold() : 0;
  // Whole lots of 100 are counted before multiplying, so 2530 gold at a price of 400 pays for 6
  // lots, 600 units. Gold below the price gives 0.
  const std::int32_t afford = TradeTens(std::int64_t{gold / price} * 100);
  const std::int32_t m = std::min({requested, afford, room});
  // Written before the refusals, so a refused caller still receives the amount along with the
  // code.
  if (maxOut != nullptr) *maxOut = m;
  if (m > 0) return TradeLimitCode::Possible;
  // The order decides which message is shown when several limits are 0: a full stock is reported
  // before an empty request, and that before missing gold.
  if (room == 0) return TradeRefuse(TradeLimitCode::NoRoom, kMsgTradeNoRoom, reason);
  if (requested == 0) return TradeRefuse(TradeLimitCode::NothingAsked, kMsgTradeNothing, reason);
  if (afford == 0) return TradeRefuse(TradeLimitCode::NoGold, kMsgTradeNoGold, reason);
  return TradeLimitCode::Possible;
}

}  // namespace

TradeLimitCode CalcBuyHorsesLimit(const CGundan* corps, std::int32_t requested, std::int32_t price,
                                  std::int32_t* maxOut, std::string* reason) {
  return TradeBuyLimit(corps, requested, price, maxOut, reason,
                       corps != nullptr ? corps->GetHorses() : 0, CGundan::kMaxHorses);
}

TradeLimitCode CalcBuyKomeLimit(const CGundan* corps, std::int32_t requested, std::int32_t price,
                                std::int32_t* maxOut, std::string* reason) {
  return TradeBuyLimit(corps, requested, price, maxOut, reason,
                       corps != nullptr ? corps->GetSupplies() : 0, CGundan::kMaxSupplies);
}

TradeLimitCode CalcBuyGunsLimit(const CGundan* corps, std::int32_t requested, std::int32_t price,
                                std::int32_t* maxOut, std::string* reason) {
  // Tested before the unlock, so a price of 0 answers Possible even for a clan that may not buy
  // guns.
  if (price == 0) return TradeLimitCode::Possible;
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (clan == nullptr || (clan->GetFlags() & kTradeGunUnlockBit) == 0) {
    if (maxOut != nullptr) *maxOut = 0;
    return TradeLimitCode::NoGunUnlock;
  }
  // The corps needs no null test here, because a null one has no clan and has already been
  // refused.
  return TradeBuyLimit(corps, requested, price, maxOut, reason, corps->GetGuns(),
                       CGundan::kMaxMuskets);
}

TradeLimitCode CalcSellKomeLimit(const CGundan* corps, std::int32_t, std::int32_t price,
                                 std::int32_t* maxOut, std::string* reason) {
  if (price == 0) return TradeLimitCode::Possible;
  const std::int32_t have = TradeTens(corps != nullptr ? corps->GetSupplies() : 0);
  const std::int32_t gold = corps != nullptr ? corps->GetGold() : 0;
  // The space left below the gold cap, turned into units by whole lots: space for 1000 gold at a
  // price of 300 takes 3 lots, 300 units.
  const std::int32_t room = TradeTens((std::int64_t{CGundan::kMaxGold} - gold) / price * 100);
  const CGameState* state = TradeState();
  // Without a game state the market takes nothing, so the sale is refused.
  const std::int32_t allowance = state != nullptr ? state->GetTradeStock(kTradeRiceDemandStock) : 0;
  const std::int32_t m = std::min({allowance, room, have});
  if (maxOut != nullptr) *maxOut = m;
  if (m > 0) return TradeLimitCode::Possible;
  // A corps at its gold cap is told so first, even when the market takes no rice or it has none to
  // sell.
  if (room == 0) return TradeRefuse(TradeLimitCode::NoGold, kMsgTradeNoGold, reason);
  if (allowance == 0) return TradeRefuse(TradeLimitCode::NothingAsked, kMsgTradeNothing, reason);
  if (have == 0) return TradeRefuse(TradeLimitCode::NoRoom, kMsgTradeNoRoom, reason);
  return TradeLimitCode::Possible;
}

std::int32_t CalcTradeCost(const CGundan* corps, std::int32_t marketClass, std::int32_t item,
                           std::int32_t amount) {
  // CalcSouba leaves these values alone for an invalid corps, and starts from them when the market
  // class is outside 0..2, so they must be set before the call.
  std::int32_t komeBuy = 1;
  std::int32_t umaBuy = 1;
  std::int32_t teppouBuy = 1;
  std::int32_t komeSell = 1;
  CalcSouba(corps, marketClass, {&komeBuy, &umaBuy, &teppouBuy, &komeSell});
  std::int32_t price = 0;
  switch (item) {
    case trade_item::kKomeBuy:
      price = komeBuy;
      break;
    case trade_item::kUmaBuy:
      price = umaBuy;
      break;
    case trade_item::kTeppouBuy:
      price = teppouBuy;
      break;
    case trade_item::kKomeSell:
      price = komeSell;
      break;
    default:
      return 0;
  }
  // The product is formed in 64 bits and the fraction is dropped: 250 units at 333 cost 832.
  return static_cast<std::int32_t>(std::int64_t{amount} * price / 100);
}

CBushou* GetMerchantBushou() {
  const CWorld* world = GetWorld();
  const CGameState* state = TradeState();
  if (state == nullptr) return nullptr;
  const std::int32_t index = state->PanelKind;
  // Guards the table access below; any other index means no merchant.
  if (index < 0 || index > 2) return nullptr;
  return world->GetBushou(kTradeMerchantIds[index]);
}

bool HasMerchant() {
  const CGameState* state = TradeState();
  return state != nullptr && state->PanelKind < 3;
}
