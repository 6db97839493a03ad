// Monthly income, transports and production (see month_income.h).
#include "game/world/turn/month_income.h"

#include "game/ai/analysis/kokuryoku.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/corps/gundan_targets.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/action_log.h"
#include "game/world/rules/officers/bushou_growth.h"
#include "game/world/rules/officers/tokusei_rules.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/expense_ledger.h"
#include "game/world/turn/game_date.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// Carries out the economic steps of a month start: castle lords learn, corps ship goods, gold
// balances are settled, unearned income is warned of, and horses and firearms are made. The steps
// keep no state of their own and meet in the corps' stocks and transport orders and in the gold
// ledger. Transports run as step 26 and the gold balance as step 27, so a shipment of gold is
// reckoned before that month's base income arrives. The log entries posted here carry yesterday's
// date, because the turn closes the period just ended.
constexpr std::int32_t kIncomeLogCategory = 4;
constexpr std::int32_t kJoushuNoticeMsg = 18830;
constexpr std::int32_t kYusouTitleMsg = 19421;
constexpr std::int32_t kYusouTextMsg = 16920;
constexpr std::int32_t kYusouLedgerCategory = 7;
constexpr std::int32_t kYusouLedgerTotal = 4;
constexpr std::int32_t kNoIncomeTitleMsg = 18819;
constexpr std::int32_t kNoIncomeTextMsg = 16504;
// The name a lord gives his own corps: "Daimyo Province" with the long-o letter 0xAA.
constexpr const char* kLordCorpsDisplayName = "Daimy\xAA Province";

// RunYusou walks the goods in this order and later reads moved[0] as the gold, so gold has to stay
// first.
constexpr std::array<TransportGood, 4> kYusouGoods = {
    TransportGood::Gold, TransportGood::Horses, TransportGood::Supplies, TransportGood::Muskets};
// Picked by transport level, not by good, although there are four of each; CalcYusouAmount also
// uses the size as the bound for the good's index.
constexpr std::array<ParamId, 4> kYusouRates = {
    ParamId::GUNDAN_YUSOU_RESOURCE_RATE0, ParamId::GUNDAN_YUSOU_RESOURCE_RATE1,
    ParamId::GUNDAN_YUSOU_RESOURCE_RATE2, ParamId::GUNDAN_YUSOU_RESOURCE_RATE3};
// The corps stock index of each good (0 gold, 1 provisions, 2 firearms, 3 horses).
constexpr std::int32_t YusouStockIndex(TransportGood good) {
  // Transport orders and corps stocks number the goods differently, so a good's own value must not
  // be used as a stock index.
  switch (good) {
    case TransportGood::Gold:
      return 0;
    case TransportGood::Horses:
      return 3;
    case TransportGood::Supplies:
      return 1;
    case TransportGood::Muskets:
      return 2;
  }
  return 0;
}

// One of the two production steps.
struct IncomeProductionStep {
  // RunProductionStep does nothing unless the current month equals this one.
  std::int32_t month;
  // Called only for bases that pass KyotenCanDevelop; the others count as 0.
  std::int32_t (*produce)(const CKyoten*);
  // Receives every base's corps, null included, and amounts of 0 as well, so an adder has to
  // accept both.
  std::int32_t (*add)(CGundan*, std::int32_t);
  std::int32_t titleMsg;
  std::int32_t textMsg;
};
constexpr IncomeProductionStep kHorseProduction = {10, CalcHorseDelivery, AddGundanGunba, 19428,
                                                   16923};
constexpr IncomeProductionStep kFirearmsProduction = {7, CalcGunDelivery, AddGundanTeppou, 19427,
                                                      16924};

// Folds a missing world and a missing state into one null, so a caller can test a single pointer
// for both.
CGameState* IncomeGameState() {
  const CWorld* world = GetWorld();
  return world != nullptr ? world->GetGameState() : nullptr;
}

// Callers must widen to 64 bits before they add or multiply, or the overflow happens before the
// clamp sees it. For example, 2147483647 + 100 comes back as 2147483647 instead of wrapping to a
// negative number.
std::int32_t SaturateIncome(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// A report of the player's corps: title and text expanded, dated yesterday, spoken by the
// best officer of the player's corps.
void PostPlayerCorpsReport(CGundan* playerCorps, std::int32_t titleMsg, const MsgArg* titleArgs,
                           std::int32_t titleCount, std::int32_t textMsg, std::int32_t amount,
                           bool textHasAmount) {
  CSeiryoku* clan = playerCorps->GetSeiryoku();
  CBushou* reporter = PickBestOfficer(playerCorps, nullptr);
  CBushou* lord = clan != nullptr ? clan->GetDaimyou() : nullptr;
  ISimPresentation& ui = GetSimPresentation();
  const std::string title = ui.GetMsg(titleMsg, titleArgs, titleCount);
  // The amount comes last so that it can be cut off by the count: a text without a number is given
  // the first two arguments only.
  const MsgArg textArgs[] = {MsgArg::Of(reporter), MsgArg::Of(lord), MsgArg::Number(amount)};
  const std::string text = ui.GetMsg(textMsg, textArgs, textHasAmount ? 3 : 2);
  CGameDate yesterday;
  PostActionLogDated(GetYesterdayDate(yesterday), kIncomeLogCategory, 0, text.c_str(), clan,
                     reporter, title.c_str());
}

void ApplyBalance(CGundan* corps, std::int32_t balance) {
  // A loss is taken away as a positive amount, so that it can never add gold.
  if (balance > 0) {
    AddGundanKin(corps, balance);
  } else if (balance < 0) {
    // The negation is done in 64 bits because -2147483648 has no positive 32-bit counterpart; it
    // is taken away as 2147483647. A balance of 0 reaches neither branch.
    SubGundanKin(corps, SaturateIncome(-static_cast<std::int64_t>(balance)));
  }
}

const char* YusouDisplayName(const CGundan* corps) {
  return corps->IsDaimyouGundan() ? kLordCorpsDisplayName : corps->GetName();
}

// Both messages name the sender's commander and lord; only the third argument differs, the title
// naming the sending corps and the text the receiving one.
void ReportYusou(CGundan* sender, CGundan* target) {
  CBushou* commander = sender->GetCommander();
  CBushou* lord = sender->GetDaimyou();
  ISimPresentation& ui = GetSimPresentation();
  const MsgArg titleArgs[] = {MsgArg::Of(commander), MsgArg::Of(lord),
                              MsgArg::Text(YusouDisplayName(sender))};
  const std::string title = ui.GetMsg(kYusouTitleMsg, titleArgs, 3);
  const MsgArg textArgs[] = {MsgArg::Of(commander), MsgArg::Of(lord),
                             MsgArg::Text(YusouDisplayName(target))};
  const std::string text = ui.GetMsg(kYusouTextMsg, textArgs, 3);
  CGameDate yesterday;
  PostActionLogDated(GetYesterdayDate(yesterday), kIncomeLogCategory, 0, text.c_str(),
                     sender->GetSeiryoku(), commander, title.c_str());
}

void RunYusou(CGundan* sender) {
  CGundan* target = sender->GetTransportPartner();
  // An order whose target is no longer a valid record is dropped with nothing shipped, and the
  // early return also skips the search for a new recipient below.
  if (!IsValidRecord(target)) {
    sender->ClearTransport();
    return;
  }
  std::array<std::int32_t, 4> moved{};
  for (std::size_t i = 0; i < kYusouGoods.size(); ++i) {
    const TransportGood good = kYusouGoods[i];
    const std::int32_t stock = YusouStockIndex(good);
    // Without explicit levels the amount follows the level in the sender's order, so the order
    // must still be in place during this loop.
    const std::int32_t amount = CalcYusouAmount(sender, good);
    const std::int32_t before = target->GetStock(stock);
    // The stock is written and then read back, so the amount moved is what the target really took.
    // If 100 is sent to a target holding 950 that keeps at most 1000, moved is 50 and the sender
    // loses 50, so no goods appear or vanish.
    target->SetStock(stock, SaturateIncome(std::int64_t{before} + amount));
    // What did not fit stays with the sender.
    moved[i] = target->GetStock(stock) - before;
    sender->SetStock(stock, sender->GetStock(stock) - moved[i]);
  }
  const std::int32_t gold = moved[0];
  CExpenseLedger& ledger = GetKinLedger();
  // Only gold is booked, and each side is tested by itself: a shipment from the player lord's
  // corps goes in as a category, one to it as a total.
  if (sender->IsPlayerLordCorps()) ledger.AddCategory(kYusouLedgerCategory, gold, false);
  if (target->IsPlayerLordCorps()) ledger.AddTotal(kYusouLedgerTotal, gold);
  // Comes after the loop, which needed the order's levels, and before the renewal, which would
  // otherwise be wiped out again.
  sender->ClearTransport();
  const bool anyMoved =
      std::any_of(moved.begin(), moved.end(), [](std::int32_t n) { return n > 0; });
  if (anyMoved && sender->IsPlayerClan()) ReportYusou(sender, target);
  // The bit marks an order that renews itself. It is read after ClearTransport, so it has to
  // outlast the clearing.
  const bool standing = (sender->GetFlags() & 0x80u) != 0;
  if (!standing) return;
  // FindSupplyRecipient fills these levels along with its choice, and they go unchanged into the
  // new order. That order waits for the next run of the step, since this corps has had its turn;
  // when no recipient is found, the corps stays without one.
  std::int8_t levels[4] = {};
  CGundan* next = FindSupplyRecipient(sender, levels);
  if (next != nullptr) SetTransportInstruction(sender, next, levels, true);
}

bool RunProductionStep(const IncomeProductionStep& step) {
  const CWorld* world = GetWorld();
  const CGameState* state = IncomeGameState();
  if (world == nullptr || state == nullptr) return true;
  // The step's gate opens at every month start, so this test narrows production to one month of
  // the year. A game in which no ten-day period has elapsed yet produces nothing, even if it
  // begins in that month.
  if (state->GetCurrentDate().month != step.month || state->ElapsedTenDays == 0) return true;
  // Summed in 64 bits over all bases and clamped only once, for the report.
  std::int64_t playerSum = 0;
  for (CKyoten* base : world->GetKyotenList()) {
    const std::int32_t amount = KyotenCanDevelop(base) ? step.produce(base) : 0;
    CGundan* corps = base != nullptr ? base->GetGundan() : nullptr;
    step.add(corps, amount);
    // Counts what the bases produced for the player lord's corps, whatever the adder returns.
    if (corps != nullptr && corps->IsPlayerLordCorps()) playerSum += amount;
  }
  CGundan* playerCorps = state->GetPlayerGundan();
  // With a sum of 0 no report is posted, though the other corps have received their goods by then.
  if (playerSum > 0 && IsValidRecord(playerCorps)) {
    const std::int32_t sum = SaturateIncome(playerSum);
    const MsgArg titleArgs[] = {MsgArg::Number(sum)};
    PostPlayerCorpsReport(playerCorps, step.titleMsg, titleArgs, 1, step.textMsg, sum, true);
  }
  return true;
}

}  // namespace

std::int32_t CalcYusouAmount(const CGundan* corps, TransportGood good, const std::int8_t* levels) {
  if (corps == nullptr) return 0;
  // A negative good turns into a huge unsigned index, so the one comparison below rejects both
  // ends. It also guards levels[index], for which the caller must supply four bytes.
  const auto index = static_cast<std::size_t>(good);
  if (index >= kYusouRates.size()) return 0;
  std::int32_t level = levels != nullptr ? levels[index] : corps->GetTransportLevel(good);
  // Levels outside 0..3 are pulled to the nearest end: -1 uses the first rate and 7 the last.
  level = std::clamp(level, 0, static_cast<std::int32_t>(kYusouRates.size()) - 1);
  // The 64-bit rate makes the product below 64 bits wide too. The division drops the fraction: at
  // 30 percent, a stock of 1255 gives 37650 / 100 = 376.
  const std::int64_t rate = GetParam(kYusouRates[static_cast<std::size_t>(level)]);
  return SaturateIncome(rate * corps->GetStock(YusouStockIndex(good)) / 100);
}

std::int32_t CalcSeiryokuKinShuushi(const CSeiryoku* clan, CExpenseLedger* ledger) {
  // The clan's own balance is the player's diplomatic income, whatever clan is asked for.
  static_cast<void>(clan);
  return CalcGaikouIncome(ledger, false);
}

bool MonthStepJoushuExp(MonthTurn& turn) {
  static_cast<void>(turn);
  const CWorld* world = GetWorld();
  if (world == nullptr) return true;
  const std::int32_t amount = GetParam(ParamId::SEICHOU_EXP_JOUSHU);
  // Both lists gather what the castle lords learn over the whole loop, so that it can be reported
  // once, after the notice.
  std::vector<CBushou*> officers;
  std::vector<const CTokusei*> traits;
  bool noted = false;
  const GameList<CBushou*>& all = world->GetBushouList();
  // The loop runs over a copy, so a change to the world's officer list while experience is given
  // cannot upset the iteration.
  const std::vector<CBushou*> list(all.begin(), all.end());
  // The trait index serves every castle lord whose ability rises this month.
  const TokuseiLineIndex index;
  for (CBushou* officer : list) {
    if (officer == nullptr || !officer->IsJoushu()) continue;
    const bool rose = GiveJoushuSeichouExp(officer, amount, kJoushuSeichouKind, true, true,
                                           {&officers, &traits, &index});
    // A rise in any other corps still takes effect but does not by itself cause a notice.
    if (rose && officer->IsInPlayerLordCorps()) noted = true;
  }
  CSeiryoku* player = GetPlayerSeiryoku();
  // Without a notice the report of learned traits is skipped as well.
  if (player == nullptr || !noted) return true;
  const MsgArg args[] = {MsgArg::Of(player)};
  const std::string text = GetSimPresentation().GetMsg(kJoushuNoticeMsg, args, 1);
  CGameDate yesterday;
  PostActionLogDated2(GetYesterdayDate(yesterday), kIncomeLogCategory, 0, text.c_str(), player);
  ReportLearnedTokusei(officers, traits, true, nullptr, true);
  return true;
}

bool MonthStepYusou(MonthTurn& turn) {
  static_cast<void>(turn);
  const CWorld* world = GetWorld();
  if (world == nullptr) return true;
  const GameList<CGundan*>& all = world->GetGundanList();
  // Corps are handled in list order on live stocks, so goods can travel on within one step. At 50
  // percent, a corps with 1000 gold sends 500 to a later one holding 200; if all of it fits, that
  // corps then ships 350 of its 700, not 100.
  const std::vector<CGundan*> list(all.begin(), all.end());
  for (CGundan* corps : list) {
    if (IsValidRecord(corps) && corps->GetTransportPartner() != nullptr) RunYusou(corps);
  }
  return true;
}

bool MonthStepKinShuushi(MonthTurn& turn) {
  static_cast<void>(turn);
  const CWorld* world = GetWorld();
  if (world == nullptr) return true;
  CExpenseLedger& ledger = GetKinLedger();
  for (CKyoten* base : world->GetKyotenList()) {
    if (!KyotenCanDevelop(base)) continue;
    CGundan* corps = base->GetGundan();
    // A null ledger makes the same calculation without booking it, so only bases of the player
    // lord's corps show up in the accounts.
    const bool booked = corps != nullptr && corps->IsPlayerLordCorps();
    ApplyBalance(corps, CalcGoldIncomeOfBase(base, false, booked ? &ledger : nullptr));
  }
  const CGameState* state = IncomeGameState();
  // The diplomatic income is settled once, after all the bases, and goes to the player's own
  // corps.
  CGundan* playerCorps = state != nullptr ? state->GetPlayerGundan() : nullptr;
  if (playerCorps != nullptr)
    ApplyBalance(playerCorps, CalcSeiryokuKinShuushi(playerCorps->GetSeiryoku(), &ledger));
  return true;
}

bool MonthStepMushuunyuuWarning(MonthTurn& turn) {
  static_cast<void>(turn);
  const CWorld* world = GetWorld();
  const CGameState* state = IncomeGameState();
  CSeiryoku* player = GetPlayerSeiryoku();
  if (world == nullptr || state == nullptr || !IsValidRecord(player)) return true;
  // Looks for the income that the gold step passes over: an active player base that cannot
  // develop, yet would yield gold or rice by the formulas. The null ledgers keep this trial out of
  // the accounts, and the search ends at the first hit, so there is one warning however many bases
  // qualify.
  const bool warn = std::any_of(world->GetKyotenList().begin(), world->GetKyotenList().end(),
                                [player](const CKyoten* base) {
                                  return base != nullptr && base->GetSeiryoku() == player &&
                                         IsActiveMapObject(base) && !KyotenCanDevelop(base) &&
                                         (CalcGoldIncomeOfBase(base, false, nullptr) > 0 ||
                                          CalcRiceIncomeOfBase(base, -1, nullptr) > 0);
                                });
  CGundan* playerCorps = state->GetPlayerGundan();
  if (!warn || playerCorps == nullptr) return true;
  CBushou* reporter = PickBestOfficer(playerCorps, nullptr);
  const MsgArg titleArgs[] = {MsgArg::Of(reporter), MsgArg::Of(player->GetDaimyou())};
  PostPlayerCorpsReport(playerCorps, kNoIncomeTitleMsg, titleArgs, 2, kNoIncomeTextMsg, 0, false);
  return true;
}

bool MonthStepUmaSeisan(MonthTurn& turn) {
  static_cast<void>(turn);
  return RunProductionStep(kHorseProduction);
}

bool MonthStepTeppouSeisan(MonthTurn& turn) {
  static_cast<void>(turn);
  return RunProductionStep(kFirearmsProduction);
}
