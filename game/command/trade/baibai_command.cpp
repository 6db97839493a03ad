// The trade command's market checks and execution.
#include "game/command/trade/baibai_command.h"

#include "game/command/order_frame.h"
#include "game/command/strategy/command_reports.h"
#include "game/save/system_config.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/records/action_log.h"
#include "game/world/records/kahou.h"
#include "game/world/rules/officers/kahou_rules.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/expense_ledger.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world.h"
#include "game/world/world_record.h"

#include <array>

namespace {

// The installed trade rules, shared by the rate lookup and the market checks; null until
// SetTradeMarket is called, and both readers test for that. The pointer is borrowed:
// ITradeMarket's destructor is protected, so the rules cannot be deleted through it and must
// outlive their installation.
ITradeMarket* g_tradeMarket = nullptr;

constexpr std::int32_t kBaibaiKahouPriceUnit = 2000;
constexpr std::int32_t kBaibaiMsgNothing = 16794;
constexpr std::int32_t kBaibaiSeDone = 21;
constexpr std::int32_t kBaibaiLedgerCategory = 2;
constexpr std::int32_t kBaibaiLedgerSaleTotal = 2;
constexpr std::int32_t kBaibaiTreasureAchievement = 20;
// The game state's market stocks: supplies, horses, muskets for sale; supplies it buys.
constexpr std::int32_t kBaibaiStockSupplies = 0;
constexpr std::int32_t kBaibaiStockHorses = 1;
constexpr std::int32_t kBaibaiStockMuskets = 2;
constexpr std::int32_t kBaibaiStockDemand = 3;

// The result texts of each trade field: the message box, then the action-log entry.
struct BaibaiTexts {
  std::int32_t box;
  std::int32_t log;
};
constexpr BaibaiTexts kBaibaiSellTexts{19181, 19182};
constexpr BaibaiTexts kBaibaiBuySuppliesTexts{19173, 19176};
constexpr BaibaiTexts kBaibaiBuyHorsesTexts{19174, 19177};
constexpr BaibaiTexts kBaibaiBuyMusketsTexts{19175, 19178};
constexpr BaibaiTexts kBaibaiTreasureTexts{19179, 19180};

// Null without a world or without its game state, so a caller has to test the result before using
// it.
CGameState* BaibaiGameState() {
  CWorld* world = GetWorld();
  return world != nullptr ? world->GetGameState() : nullptr;
}

// The level is the PanelKind that SetupTradeVisit stores as the merchant kind, so the rates follow
// whichever merchant is visiting; -1 without a game state.
std::int32_t BaibaiMarketLevel() {
  const CGameState* state = BaibaiGameState();
  return state != nullptr ? state->PanelKind : -1;
}

// The empty braces yield four zero rates, which CheckBaibaiMarketAt then treats as no market, so
// callers need no separate test for missing rules or a null corps.
TradeRates BaibaiRates(const CGundan* corps) {
  if (g_tradeMarket == nullptr || corps == nullptr) return {};
  return g_tradeMarket->GetRates(corps, BaibaiMarketLevel());
}

// The price of n units at a rate of gold per 100 units.
std::int32_t BaibaiPrice(std::int32_t n, std::int32_t rate) {
  // The product is taken in 64 bits because a large amount times a rate can exceed 32 bits before
  // the division. The fraction is dropped: 150 units at rate 25 cost 37, not 37.5.
  return static_cast<std::int32_t>(static_cast<std::int64_t>(n) * rate / 100);
}

bool IsKahouOnOffer(const CKahou* treasure) {
  // Either of the two low flag bits takes a treasure off offer. A null pointer, as an empty
  // merchant slot gives, counts as not on offer.
  return treasure != nullptr && (treasure->GetFlags() & 3u) == 0;
}

// The market's stock a check trades against: what it sells of a good, or what it buys.
std::int32_t BaibaiMarketStock(std::int32_t kind) {
  // Trade kinds and stock slots are numbered differently: selling supplies is kind 4 but reads
  // slot 3, while kind 3, the treasure, has no stock and ends in the default 0.
  const CGameState* state = BaibaiGameState();
  if (state == nullptr) return 0;
  switch (kind) {
    case baibai_kind::kBuySupplies:
      return state->GetTradeStock(kBaibaiStockSupplies);
    case baibai_kind::kBuyHorses:
      return state->GetTradeStock(kBaibaiStockHorses);
    case baibai_kind::kBuyMuskets:
      return state->GetTradeStock(kBaibaiStockMuskets);
    case baibai_kind::kSellSupplies:
      return state->GetTradeStock(kBaibaiStockDemand);
    default:
      return 0;
  }
}

// Takes the rates as an argument so that CheckTradeAvailable can test four kinds with a single
// rate lookup. A result of -1 means trading is possible; any other value is a refusal reason.
std::int32_t CheckBaibaiMarketAt(const CGundan* corps, const TradeRates& rates, std::int32_t kind,
                                 std::int32_t* max) {
  // Cleared before any test, so every refusal leaves 0 behind and not the caller's old value.
  if (max != nullptr) *max = 0;
  const std::int32_t rate = rates.Of(kind);
  // No rate is no market for the good: the limit rules would call it tradeable without a
  // maximum.
  if (rate == 0 || g_tradeMarket == nullptr || corps == nullptr) return kBaibaiReasonNoGold;
  std::int32_t most = 0;
  // The market's stock goes in as the requested amount, which is how the stock becomes the upper
  // limit of the trade.
  const std::int32_t result =
      g_tradeMarket->CheckLimit(kind, corps, BaibaiMarketStock(kind), rate, &most);
  if (result == -1 && max != nullptr) *max = most;
  return result;
}

// Pays for a purchase: the player's lord corps books it in the purchase category.
void BaibaiPay(CGundan* corps, std::int32_t amount, bool lordCorps) {
  corps->SubGold(amount);
  if (lordCorps) GetKinLedger().AddCategory(kBaibaiLedgerCategory, amount, false);
}

// Runs at the end of every ExecuteBaibai. The unlocked test comes before the check, so the system
// data is saved only on the trade that newly unlocks the achievement and not on each later one.
void ReevaluateTreasureAchievement() {
  if (!CanUpdateRecords()) return;
  CSystemConfig& config = CSystemConfig::GetInstance();
  CAchievementRecord& record = config.GetAchievements();
  if (record.IsUnlocked(kBaibaiTreasureAchievement)) return;
  if (record.CheckAchievement(kBaibaiTreasureAchievement, true, false)) config.SystemSave();
}

}  // namespace

// These kinds are not the baibai_kind values: 0 sells supplies here but buys them there, so a kind
// must not be passed from one numbering to the other.
void BaibaiRequest::Init(CGundan* tradingCorps, std::int32_t kind, std::int32_t amount) {
  *this = BaibaiRequest{};
  corps = tradingCorps;
  switch (kind) {
    case 0:
      // The sign carries the direction. Kind 0 with amount 500 stores -500, which ExecuteBaibai
      // reads as a sale of 500.
      supplies = -amount;
      break;
    case 1:
      supplies = amount;
      break;
    case 2:
      horses = amount;
      break;
    case 3:
      muskets = amount;
      break;
    default:
      break;
  }
}

// Treasures are priced by value and not by rate, so kTreasure falls to the default 0.
std::int32_t TradeRates::Of(std::int32_t kind) const {
  switch (kind) {
    case baibai_kind::kBuySupplies:
      return buySupplies;
    case baibai_kind::kBuyHorses:
      return buyHorses;
    case baibai_kind::kBuyMuskets:
      return buyMuskets;
    case baibai_kind::kSellSupplies:
      return sellSupplies;
    default:
      return 0;
  }
}

// The previous rules are returned so that a caller who replaces them for a while can put them
// back.
ITradeMarket* SetTradeMarket(ITradeMarket* market) {
  ITradeMarket* previous = g_tradeMarket;
  g_tradeMarket = market;
  return previous;
}

TradeRates GetBaibaiRates(const CGundan* corps) { return BaibaiRates(corps); }

std::int32_t CheckBaibaiMarket(const CGundan* corps, std::int32_t kind, std::int32_t* max) {
  return CheckBaibaiMarketAt(corps, BaibaiRates(corps), kind, max);
}

std::int32_t SplitBaibaiAmount(std::int32_t maximum, std::int32_t option) {
  constexpr std::int32_t kStep = 10;
  constexpr std::int32_t kSplitFloor = 40;
  constexpr std::array<std::int32_t, 3> kDivisors{40, 20, 10};
  // An option outside 0..2 must be refused here because it would index past the divisor table
  // below.
  if (option < 0 || option > 2 || maximum <= 0) return 0;
  // Below 40 a quarter would round down to 0, so only option 0 offers anything: a maximum of 35
  // gives 30, 0, 0, and one of 7 gives 0 for every option.
  if (maximum < kSplitFloor) return option == 0 ? maximum / kStep * kStep : 0;
  // Dividing by four, two or one times the step and multiplying by the step takes the share and
  // rounds it in one go: a maximum of 155 gives 3, 7 and 15 steps, so 30, 70 and 150.
  return maximum / kDivisors[static_cast<std::size_t>(option)] * kStep;
}

std::int32_t GetBaibaiOptionAmount(const CGundan* corps, std::int32_t kind, std::int32_t option) {
  std::int32_t max = 0;
  if (CheckBaibaiMarket(corps, kind, &max) != -1) return 0;
  return SplitBaibaiAmount(max, option);
}

// A value of 3 costs 6,000 gold. Null costs 0, which would pass as affordable, so callers test for
// a treasure before comparing the price.
std::int32_t GetKahouPrice(const CKahou* treasure) {
  return treasure != nullptr ? treasure->GetValue() * kBaibaiKahouPriceUnit : 0;
}

bool CanAffordAnyKahou(const CGundan* corps) {
  const CGameState* state = BaibaiGameState();
  if (corps == nullptr || state == nullptr) return false;
  for (std::int32_t slot = 0; slot < CGameState::kMerchantSlots; ++slot) {
    const CKahou* treasure = state->GetMerchantKahou(slot);
    // The offer test has to come first because it also rejects empty slots. A price equal to the
    // corps' gold is affordable.
    if (IsKahouOnOffer(treasure) && GetKahouPrice(treasure) <= corps->GetGold()) return true;
  }
  return false;
}

// One possible trade is enough, so the checks stop at the first success: treasures first, then the
// four goods. The reason text is written only when all of them fail.
std::int32_t CheckTradeAvailable(std::string* reason) {
  const CGameState* state = BaibaiGameState();
  const CGundan* corps = state != nullptr ? state->GetPlayerGundan() : nullptr;
  if (!IsValidRecord(corps)) return 0;
  if (CanAffordAnyKahou(corps)) return 1;
  const TradeRates rates = BaibaiRates(corps);
  for (std::int32_t kind : {baibai_kind::kBuySupplies, baibai_kind::kBuyHorses,
                            baibai_kind::kBuyMuskets, baibai_kind::kSellSupplies}) {
    // Only yes or no matters here, so no maximum is asked for.
    if (CheckBaibaiMarketAt(corps, rates, kind, nullptr) == -1) return 1;
  }
  if (reason != nullptr)
    *reason = OrderMsg(kBaibaiMsgNothing, {MsgArg::Of(PickBestOfficer(corps, nullptr)),
                                           MsgArg::Of(LordOfGundan(corps))});
  return 0;
}

// The request's fields are handled one after another, and amount and texts keep the last trade
// handled, so a request yields at most one message and one log entry.
void ExecuteBaibai(const BaibaiRequest& request, bool report) {
  CGundan* corps = request.corps;
  CGameState* state = BaibaiGameState();
  if (corps != nullptr && state != nullptr) {
    // Only the player's lord corps gets ledger bookings and texts; for other corps just the gold,
    // the goods and the market stock change.
    const bool lordCorps = corps->IsPlayerLordCorps();
    const TradeRates rates = BaibaiRates(corps);
    const BaibaiTexts* texts = nullptr;
    std::int32_t amount = 0;
    std::string treasureName;
    bool treasureBought = false;
    // A screen caller has tested what the corps can pay; the computer clans rely on the
    // clamped subtraction.
    const auto pay = [&](std::int32_t price) {
      CheckScreenAffordable(report && lordCorps, corps, price);
      BaibaiPay(corps, price, lordCorps);
    };
    if (request.supplies < 0) {
      // Made positive again, since the price, the supplies and the stock below all work with the
      // plain amount. Selling 500 at rate 20 brings 100 gold.
      amount = -request.supplies;
      const std::int32_t gain = BaibaiPrice(amount, rates.sellSupplies);
      corps->AddGold(gain);
      if (lordCorps) GetKinLedger().AddTotal(kBaibaiLedgerSaleTotal, gain);
      corps->SubSupplies(amount);
      // A sale uses up what the market still buys, so the next market check for selling offers
      // less.
      state->TakeTradeStock(kBaibaiStockDemand, amount);
      texts = &kBaibaiSellTexts;
    } else if (request.supplies > 0) {
      amount = request.supplies;
      pay(BaibaiPrice(amount, rates.buySupplies));
      corps->AddSupplies(amount);
      state->TakeTradeStock(kBaibaiStockSupplies, amount);
      texts = &kBaibaiBuySuppliesTexts;
    }
    if (request.horses > 0) {
      amount = request.horses;
      pay(BaibaiPrice(amount, rates.buyHorses));
      corps->AddHorses(amount);
      state->TakeTradeStock(kBaibaiStockHorses, amount);
      texts = &kBaibaiBuyHorsesTexts;
    }
    if (request.muskets > 0) {
      amount = request.muskets;
      pay(BaibaiPrice(amount, rates.buyMuskets));
      corps->AddMuskets(amount);
      state->TakeTradeStock(kBaibaiStockMuskets, amount);
      texts = &kBaibaiBuyMusketsTexts;
    }
    if (request.treasure != nullptr) {
      pay(GetKahouPrice(request.treasure));
      GiveKahou(corps->GetSeiryoku(), request.treasure);
      state->RemoveMerchantKahou(request.treasure);
      // Copied into a string declared outside this block, because the message argument below is
      // built from its character pointer and needs the text to be alive until both texts are made.
      treasureName = request.treasure->GetName();
      treasureBought = true;
      texts = &kBaibaiTreasureTexts;
    }
    if (lordCorps && texts != nullptr) {
      const MsgArg arg =
          treasureBought ? MsgArg::Text(treasureName.c_str()) : MsgArg::Number(amount);
      // The report flag governs only the sound and the message box; the action log entry below is
      // posted for the lord corps either way.
      if (report) {
        PlayCommandSe(kBaibaiSeDone);
        GetSimPresentation().ShowMessage(OrderMsg(texts->box, {arg}).c_str());
      }
      PostActionLog(0, 1, OrderMsg(texts->log, {arg}).c_str(), corps->GetSeiryoku());
    }
  }
  // Reached even when the corps or game state is null and nothing was traded.
  ReevaluateTreasureAchievement();
  GetSimPresentation().RefreshHud();
}
