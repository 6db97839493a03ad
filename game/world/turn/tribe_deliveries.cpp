// Quarterly tribe deliveries (see tribe_deliveries.h).
#include "game/world/turn/tribe_deliveries.h"

#include "game/core/param_table.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/records/action_log.h"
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

// Gives clans a yearly round of goods from their tribes: one kind of tribe delivers one kind of
// good in each quarter's last month. The current month selects a table row, which supplies the
// tribe kind, the amount parameters, the good and the messages. The amount per tribe grows with
// the year, is multiplied by the clan's count for that kind and goes to the clan's first corps.
// Gold for the player's lord corps is also entered in the ledger, and the player's clan gets a log
// entry.
enum class DeliveryGood { Horses, Provisions, Gold, Guns };

struct TribeDelivery {
  std::int32_t month;
  std::int32_t tribeKind;
  ParamId minimum;
  ParamId maximum;
  DeliveryGood good;
  std::int32_t titleMsg;
  std::int32_t textMsg;
};

// The lookup returns the first row whose month matches, so a month can hold one delivery only.
// Kind 5 in the last row is the musket kind that the firearms step gives to converted tribes.
constexpr std::array<TribeDelivery, 4> kTribeDeliveries = {{
    {3, 6, ParamId::KOKUJIN_H07ZV_GUNBA_NOUHIN_MIN, ParamId::KOKUJIN_H07ZV_GUNBA_NOUHIN_MAX,
     DeliveryGood::Horses, 17100, 15650},
    {6, 2, ParamId::KOKUJIN_H07ZV_BEINOU_NOUHIN_MIN, ParamId::KOKUJIN_H07ZV_BEINOU_NOUHIN_MAX,
     DeliveryGood::Provisions, 17101, 15651},
    {9, 1, ParamId::KOKUJIN_H07ZV_SENNOU_NOUHIN_MIN, ParamId::KOKUJIN_H07ZV_SENNOU_NOUHIN_MAX,
     DeliveryGood::Gold, 17102, 15652},
    {12, 5, ParamId::KOKUJIN_H07ZV_TEPPOU_NOUHIN_MIN, ParamId::KOKUJIN_H07ZV_TEPPOU_NOUHIN_MAX,
     DeliveryGood::Guns, 17103, 15653},
}};

// Values of the same setting word whose non-zero values switch off the historical arrival of
// firearms; any other value ties gun deliveries to the Kii arrival year.
constexpr std::int32_t kFirearmsNever = 2;
constexpr std::int32_t kFirearmsFromIncreaseYear = 1;
constexpr std::int32_t kDeliveryLogCategory = 4;
constexpr std::int32_t kDeliveryLedgerTotal = 4;

CGameState* DeliveryGameState() {
  const CWorld* world = GetWorld();
  return world != nullptr ? world->GetGameState() : nullptr;
}

const TribeDelivery* DeliveryOfMonth(std::int32_t month) {
  for (const TribeDelivery& delivery : kTribeDeliveries)
    if (delivery.month == month) return &delivery;
  return nullptr;
}

// There is no default case, so a new good needs its own branch here or it is delivered nowhere.
void AddDelivery(CGundan* corps, DeliveryGood good, std::int32_t amount) {
  switch (good) {
    case DeliveryGood::Horses:
      AddGundanGunba(corps, amount);
      break;
    case DeliveryGood::Provisions:
      AddGundanHyourou(corps, amount);
      break;
    case DeliveryGood::Gold:
      AddGundanKin(corps, amount);
      break;
    case DeliveryGood::Guns:
      AddGundanTeppou(corps, amount);
      break;
  }
}

void ReportDelivery(CSeiryoku* clan, const TribeDelivery& delivery, std::int32_t amount) {
  ISimPresentation& ui = GetSimPresentation();
  CBushou* lord = clan->GetDaimyou();
  CBushou* reporter = PickBestOfficer(clan->GetGundan(0), nullptr);
  const MsgArg titleArgs[] = {MsgArg::Number(amount)};
  const std::string title = ui.GetMsg(delivery.titleMsg, titleArgs, 1);
  const MsgArg textArgs[] = {MsgArg::Of(reporter), MsgArg::Of(lord), MsgArg::Number(amount)};
  const std::string text = ui.GetMsg(delivery.textMsg, textArgs, 3);
  CGameDate yesterday;
  PostActionLogDated(GetYesterdayDate(yesterday), kDeliveryLogCategory, 0, text.c_str(), clan,
                     reporter, title.c_str());
}

}  // namespace

std::int32_t GetFirearmSetting() {
  const CGameState* state = DeliveryGameState();
  // Without a game state the answer is 0, the historical setting.
  return state != nullptr ? state->MonthTurnValueA : 0;
}

std::int32_t CalcTribeDeliveryUnit(std::int32_t minimum, std::int32_t maximum,
                                   std::int32_t startYear, std::int32_t endYear,
                                   std::int32_t year) {
  const std::int64_t span = std::int64_t{endYear} - startYear;
  // An empty or reversed period goes straight to the maximum, which also keeps the divisions below
  // from dividing by zero.
  if (span <= 0) return maximum;
  // Clamped so that years before the start yield the minimum rather than less.
  const std::int64_t elapsed = std::max<std::int64_t>(0, std::int64_t{year} - startYear);
  const std::int64_t remaining = std::max<std::int64_t>(0, std::int64_t{endYear} - year);
  // Growth is fast at first and flattens toward the end. With 100 to 500 over 1550 to 1600, the
  // year 1575 gives 400 / 50 = 8, times 75, times 25, over 50 = 300, plus 100 = 400: three
  // quarters of the rise at half time. The first division truncates, so reordering the factors
  // changes the amounts.
  const std::int64_t unit =
      (std::int64_t{maximum} - minimum) / span * (span + remaining) * elapsed / span + minimum;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      unit, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Does nothing outside the four delivery months, so it can be called every month; a second call in
// the same month would deliver again.
void GrantTribeDeliveries(CSeiryoku* clan) {
  const CGameState* state = DeliveryGameState();
  if (!IsValidRecord(clan) || state == nullptr) return;
  const CGameDate& today = state->GetCurrentDate();
  const TribeDelivery* delivery = DeliveryOfMonth(today.month);
  if (delivery == nullptr) return;
  std::int32_t startYear = GetParam(ParamId::KOKUJIN_H07ZV_NOUHIN_INCREASE_YEAR);
  // Guns alone depend on the firearms setting, which can cancel them or move the year their growth
  // starts.
  if (delivery->good == DeliveryGood::Guns) {
    const std::int32_t setting = GetFirearmSetting();
    if (setting == kFirearmsNever) return;
    if (setting != kFirearmsFromIncreaseYear)
      startYear = GetParam(ParamId::H07ZV_TEPPOU_DENRAI_KII_YEAR);
  }
  const std::int32_t count = clan->GetSmallTable(delivery->tribeKind);
  if (count == 0) return;
  const std::int32_t unit =
      CalcTribeDeliveryUnit(GetParam(delivery->minimum), GetParam(delivery->maximum), startYear,
                            GetParam(ParamId::H07_GAMEEND_YEAR), today.year);
  // Multiplied in 64 bits and capped afterwards, so a large unit times a large count cannot
  // overflow.
  const std::int64_t total64 = std::int64_t{unit} * count;
  if (total64 <= 0) return;
  const auto total = static_cast<std::int32_t>(
      std::min<std::int64_t>(total64, std::numeric_limits<std::int32_t>::max()));
  CGundan* mainCorps = clan->GetGundan(0);
  AddDelivery(mainCorps, delivery->good, total);
  if (delivery->good == DeliveryGood::Gold && mainCorps != nullptr &&
      mainCorps->IsPlayerLordCorps())
    GetKinLedger().AddTotal(kDeliveryLedgerTotal, total);
  if (clan == GetPlayerSeiryoku()) ReportDelivery(clan, *delivery, total);
}

void GrantTribeDeliveriesToClans() {
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  const GameList<CSeiryoku*>& clans = world->GetSeiryokuList();
  // The loop walks a copy, so changes to the world's clan list during the grants cannot disturb
  // it.
  const std::vector<CSeiryoku*> list(clans.begin(), clans.end());
  for (CSeiryoku* clan : list) GrantTribeDeliveries(clan);
}
