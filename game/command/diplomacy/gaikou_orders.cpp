// The diplomacy budget and court maneuvering orders.
#include "game/command/diplomacy/gaikou_orders.h"

#include "game/ai/diplomacy/attitude.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/gaikou_proposals.h"
#include "game/ai/diplomacy/gaikou_resolution.h"
#include "game/ai/diplomacy/gaikou_work.h"
#include "game/command/order_frame.h"
#include "game/core/param_table.h"
#include "game/save/archive.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/game_rules.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/expense_ledger.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

// Runs two daily work orders that turn a monthly work rate into friendship with another clan or
// into court favour. Setup fills the order from its envoy and attaches it to the game rules; after
// that Step does one day's work at the work hour, once Validate has found no reason to stop. Both
// orders share the helpers for placing, starting, interrupting and ending. Hundredths of a point
// are carried from one increment to the next in pointRemainder_. Ending releases the order, so
// Step returns 0 at once after it and otherwise 1.
constexpr std::int32_t kGaikouOrderWorkHour = 8;
constexpr std::int32_t kGaikouOrderSe = 14;
constexpr std::int32_t kGaikouOrderEndSe = 12;
constexpr std::int32_t kGaikouOrderLogCategory = 2;
constexpr std::int32_t kGaikouOrderRefundCategory = 4;
constexpr std::int32_t kGaikouOrderSeichouKind = 8;
constexpr std::int32_t kGaikouOrderLastRefundDay = 14;
constexpr std::int32_t kCourtFavourMax = 100;
constexpr std::int32_t kYosanMilestone20Msg = 18123;
constexpr std::int32_t kYosanMilestone100Msg = 18128;
constexpr std::int32_t kYosanEndMsg = 18122;
constexpr std::int32_t kChouteiTopSpeech = 16407;
constexpr std::int32_t kChouteiTopMsg = 18555;
constexpr std::int32_t kChouteiEndMsg = 18556;

// The milestones that ask the player whether to go on: the value crossed, its log entry,
// its question, and whether an alliance the player could not propose skips the question.
struct YosanMilestone {
  std::int32_t value;
  std::int32_t logMsg;
  std::int32_t questionMsg;
  bool alliancePasses;
};
// Keep the values ascending: the search takes the first one crossed. A rise from 38 to 61 asks the
// question for 40, and the one for 60 is passed over because the next day starts above it.
constexpr std::array<YosanMilestone, 4> kYosanMilestones = {{
    {40, 18124, 16071, false},
    {60, 18125, 16072, true},
    {70, 18126, 16073, true},
    {80, 18127, 16074, true},
}};

// Going from 39 to 40 crosses 40, and from 40 to 41 does not, so a threshold is reported once
// unless the value falls below it and climbs again.
bool GaikouCrossed(std::int32_t before, std::int32_t after, std::int32_t x) {
  return before < x && after >= x;
}

void PostGaikouOrderLog(std::int32_t msgId, std::initializer_list<MsgArg> args,
                        const CSeiryoku* clan) {
  const std::string text = OrderMsg(msgId, args);
  PostActionLog(kGaikouOrderLogCategory, 0, text.c_str(), clan);
}

// The end of either order: half the work money back on days 1..14, else the envoy's
// experience; then the report and the release of the officers.
void EndGaikouWork(CMeirei& order, bool report, std::int32_t msgId, const MsgArg& arg) {
  const CGameDate& today = GetTodayDate();
  if (today.day >= 1 && today.day <= kGaikouOrderLastRefundDay) {
    // Integer division drops an odd unit: work money of 101 gives back 50. The same half goes to
    // the corps and into the ledger, so the two agree.
    const std::int32_t half = GetParam(ParamId::GAIKOU_H07_WORK_MONEY) / 2;
    AddGundanKin(order.GetGundan(), half);
    GetKinLedger().AddCategory(kGaikouOrderRefundCategory, half, true);
  } else if (IGameRules* rules = GetGameRules()) {
    rules->GiveSeichouExpReported(order.GetLeader(), GetParam(ParamId::SEICHOU_EXP_KOUSAKU),
                                  kGaikouOrderSeichouKind, true);
  }
  if (report) {
    GetSimPresentation().PlaySe(kGaikouOrderEndSe, 0, 3);
    PostGaikouOrderLog(msgId, {arg}, order.GetClan());
  }
  // Release must stay last, because the lines above still read the order's corps, leader and clan.
  order.Release();
}

// The common part of the interruption check: the order's stop mark, an officer serving
// another corps than the paying one, or an officer gone from the game.
bool GaikouOfficersInterrupted(const CMeirei& order) {
  if (order.IsCancelled()) return true;
  const CGundan* corps = order.GetGundan();
  for (const CBushou* officer : order.Officers()) {
    // Empty slots are skipped rather than counted as a loss. The corps comparison below needs both
    // records valid, so an order without a valid paying corps is not stopped by that test.
    if (officer == nullptr) continue;
    if (officer->IsGone()) return true;
    if (IsValidRecord(officer) && IsValidRecord(corps) && officer->GetGundan() != corps)
      return true;
  }
  return false;
}

// The leader's place: the order's origin, base and paying corps.
void PlaceGaikouOrder(CMeirei& order, CBushou* leader) {
  // The paying corps comes from the place where the leader stands, not from the leader himself.
  // Without a place, base and corps become null and the origin keeps its old value.
  CMapObject* place = leader != nullptr ? leader->GetLocationObject() : nullptr;
  if (place != nullptr) order.SetOrigin(place->GetPosition());
  CKyoten* base = AsKyoten(place);
  order.SetKyoten(base);
  order.SetGundan(place != nullptr ? place->GetGundan() : nullptr);
}

void StartGaikouOrder(CMeireiTask& order) {
  const CGameDate& today = GetTodayDate();
  order.SetStartDate(today);
  // The end date equals the start date because the order has no planned end; it finishes only
  // through Validate or a player's answer.
  order.SetEndDate(today);
  order.SetValue2(0);
  order.SetStarted(false);
  // Attached last, so the game rules receive an order whose dates and flags are already filled in.
  if (IGameRules* rules = GetGameRules()) rules->AttachMeirei(&order);
}

}  // namespace

// Takes the difference of two running totals, so the rounding evens out. A rate of 50 gives 1 on
// day 1 (50/30 - 0), 2 on day 2 (3 - 1) and 2 on day 3 (5 - 3); a rate of 10 gives 0, 0 and 1.
std::int32_t GetDailyShare(std::int32_t monthlyRate, std::int32_t dayCount) {
  return monthlyRate * dayCount / 30 - monthlyRate * (dayCount - 1) / 30;
}

// ---- kind 11

CSeiryoku* CMeireiGaikouYosan::GetTargetClan() const {
  // The clan is kept as a one-byte index and looked up on each call, so no pointer is held between
  // days. 255 is reserved for no target, and clan indexes must stay below it.
  return targetClan_ == kNoTarget ? nullptr : GetValidSeiryoku(targetClan_);
}

void CMeireiGaikouYosan::Setup(const GaikouYosanArgs& args) {
  targetClan_ =
      args.target != nullptr ? static_cast<std::uint8_t>(args.target->GetIndex()) : kNoTarget;
  pointRemainder_ = 0;
  startFriendship_ = 0;
  risen_ = 0;
  const CSeiryoku* player = GetPlayerSeiryoku();
  if (IsValidRecord(args.target) && IsValidRecord(player))
    startFriendship_ = static_cast<std::uint8_t>(GetFriendship(args.target, player));
  // Only the first officer in the list joins the order; the others are ignored. An empty list
  // leaves the order without a leader, and Step then does no work.
  CBushou* leader = args.officers.empty() ? nullptr : args.officers.front();
  if (args.target != nullptr) {
    CEntityRef ref;
    ref.SetSeiryoku(args.target);
    AddTarget(ref);
  }
  ClearOfficers();
  if (leader != nullptr) AddOfficer(leader);
  PlaceGaikouOrder(*this, leader);
  StartGaikouOrder(*this);
  holdMark_ = 0;
}

std::int32_t CMeireiGaikouYosan::Step() {
  if (GetTodayDate().hour != kGaikouOrderWorkHour) return 1;
  // True means the order has already been ended or released, so nothing of it may be used after
  // this line.
  if (Validate()) return 0;
  CSeiryoku* target = GetTargetClan();
  CSeiryoku* player = GetPlayerSeiryoku();
  CBushou* leader = GetLeader();
  // Validate skips its checks while the hold mark is set, so the records are tested again here. A
  // missing one costs the day's work but keeps the order alive.
  if (!IsValidRecord(target) || !IsValidRecord(player) || !IsValidRecord(leader)) return 1;
  SetStarted(true);
  const std::int32_t rate = CalcGaikouWork(
      target, player, leader, static_cast<std::int32_t>(GetAttitudeToPlayer(target)), false);
  const std::int32_t before = GetFriendship(target, player);
  const std::int32_t n = GetDailyShare(rate, GetTodayDate().ToDays());
  for (std::int32_t i = 0; i < n; ++i) {
    // Friendship is read again for each increment because the coefficient depends on it. With a
    // coefficient of 70 and a remainder of 50, points are 120: friendship rises by 1 and 20 is
    // carried over. The remainder stays below 100 and fits its byte.
    const std::int32_t points =
        GetKousakuCoefficient(GetFriendship(target, player)) + pointRemainder_;
    pointRemainder_ = static_cast<std::uint8_t>(points % 100);
    AddFriendship(target, player, points / 100);
    if (points / 100 > 0) risen_ = 1;
  }
  const std::int32_t after = GetFriendship(target, player);
  // Counts the change actually measured over the day rather than the sum of the points; a day
  // without a net rise adds nothing.
  if (after - before > 0) AddDiplomacyCounter(after - before);
  // False means End has already run, so the step leaves without touching the order again.
  if (!CheckMilestones(before, after)) return 0;
  if (IGameRules* rules = GetGameRules()) rules->RefreshWorld();
  return 1;
}

bool CMeireiGaikouYosan::CheckMilestones(std::int32_t before, std::int32_t after) {
  ISimPresentation& ui = GetSimPresentation();
  CSeiryoku* target = GetTargetClan();
  CSeiryoku* player = GetPlayerSeiryoku();
  const CBushou* leader = GetLeader();
  if (GaikouCrossed(before, after, 20)) {
    ui.PlaySe(kGaikouOrderSe, 0, 3);
    PostGaikouOrderLog(kYosanMilestone20Msg, {MsgArg::Of(target)}, player);
  }
  // At most one question a day: the first of the asking milestones crossed.
  const auto asked =
      std::find_if(kYosanMilestones.begin(), kYosanMilestones.end(),
                   [&](const YosanMilestone& m) { return GaikouCrossed(before, after, m.value); });
  if (asked != kYosanMilestones.end()) {
    PostGaikouOrderLog(asked->logMsg, {MsgArg::Of(target)}, player);
    // A nonzero result drops only the question and its sound; the log entry above has been posted
    // either way.
    const bool skip = asked->alliancePasses && CanProposeAlliance(player, target, false, true) != 0;
    if (!skip) {
      ui.PlaySe(kGaikouOrderSe, 0, 3);
      const MsgArg args[] = {MsgArg::Of(leader), MsgArg::Of(player->GetDaimyou()),
                             MsgArg::Of(target)};
      // Any answer other than 1 ends the order with a report, and the check for 100 below is then
      // not reached.
      if (ui.Ask(asked->questionMsg, args, 0) != 1) {
        End(true);
        return false;
      }
    }
  }
  if (GaikouCrossed(before, after, 100)) {
    ui.PlaySe(kGaikouOrderSe, 0, 3);
    PostGaikouOrderLog(kYosanMilestone100Msg, {MsgArg::Of(target)}, player);
  }
  return true;
}

void CMeireiGaikouYosan::End(bool report) {
  EndGaikouWork(*this, report, kYosanEndMsg, MsgArg::Of(GetTargetClan()));
}

bool CMeireiGaikouYosan::Validate() {
  if (holdMark_ != 0) return false;
  CSeiryoku* paying = GetClan();
  // With no valid paying clan there is nobody to refund or report to, so the order is released
  // directly instead of going through End.
  if (!IsValidRecord(paying)) {
    Release();
    return true;
  }
  const CSeiryoku* target = GetTargetClan();
  if (target == nullptr) {
    // Ends without sound or log, as there is no target clan to name, but the refund or experience
    // is still given.
    End(false);
    return true;
  }
  const CSeiryoku* targetLord = target->GetSuzerain();
  const CSeiryoku* payingLord = paying->GetSuzerain();
  // A vassal bond stops the work only when it leads to a third clan. If the target serves the
  // paying clan, or the paying clan serves the target, the order goes on.
  if (GaikouOfficersInterrupted(*this) || (IsValidRecord(targetLord) && targetLord != paying) ||
      (IsValidRecord(payingLord) && payingLord != target)) {
    End(true);
    return true;
  }
  return false;
}

bool CMeireiGaikouYosan::Serialize(CArchive& archive) {
  CMeireiTask::Serialize(archive);
  if (archive.GetErrorCount() == 0) {
    // The sequence of transfers is the stored layout, so reordering or inserting fields changes
    // the format. holdMark_ is not part of it.
    archive.Transfer(targetClan_);
    archive.Transfer(pointRemainder_);
    archive.Transfer(startFriendship_);
    archive.Transfer(risen_);
  }
  return archive.IsHealthy();
}

// ---- kind 17

void CMeireiChoutei::Setup(CBushou* officer) {
  pointRemainder_ = 0;
  risen_ = 0;
  const CSeiryoku* player = GetPlayerSeiryoku();
  // Keeps the favour at the start, or 0 without a valid player clan; the daily work does not use
  // it.
  startFavour_ = static_cast<std::uint8_t>(IsValidRecord(player) ? player->GetCourtFavour() : 0);
  ClearOfficers();
  if (officer != nullptr) AddOfficer(officer);
  PlaceGaikouOrder(*this, officer);
  StartGaikouOrder(*this);
  holdMark_ = 0;
}

std::int32_t CMeireiChoutei::Step() {
  if (GetTodayDate().hour != kGaikouOrderWorkHour) return 1;
  if (Validate()) return 0;
  CSeiryoku* player = GetPlayerSeiryoku();
  CBushou* leader = GetLeader();
  if (!IsValidRecord(player) || !IsValidRecord(leader)) return 1;
  SetStarted(true);
  const std::int32_t rate = CalcChouteiWork(player, leader, false);
  const std::int32_t before = player->GetCourtFavour();
  const std::int32_t n = GetDailyShare(rate, GetTodayDate().ToDays());
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t favour = player->GetCourtFavour();
    const std::int32_t points = GetKousakuCoefficient(favour) + pointRemainder_;
    pointRemainder_ = static_cast<std::uint8_t>(points % 100);
    // Holds the favour within 0 to 100. At 100 further whole points are lost, yet the order keeps
    // running.
    player->SetCourtFavour(std::min(kCourtFavourMax, std::max(0, favour + points / 100)));
    if (points / 100 > 0) risen_ = 1;
  }
  // Reported only on the day the favour reaches 100 from below. A rank request paid with trust
  // lowers it again, so a later climb to 100 is reported anew.
  if (before < kCourtFavourMax && player->GetCourtFavour() >= kCourtFavourMax) {
    ISimPresentation& ui = GetSimPresentation();
    ui.PlaySe(kGaikouOrderSe, 0, 3);
    const std::string speech =
        OrderMsg(kChouteiTopSpeech, {MsgArg::Of(leader), MsgArg::Of(player->GetDaimyou())});
    ui.ShowBushouMessageAt(speech.c_str(), leader, nullptr);
    PostGaikouOrderLog(kChouteiTopMsg, {MsgArg::Of(leader)}, player);
  }
  return 1;
}

void CMeireiChoutei::End(bool report) {
  const CSeiryoku* clan = GetClan();
  // The lord is looked up before the call, while the order still has its clan, because
  // EndGaikouWork finishes by releasing it.
  EndGaikouWork(*this, report, kChouteiEndMsg,
                MsgArg::Of(clan != nullptr ? clan->GetDaimyou() : nullptr));
}

bool CMeireiChoutei::Validate() {
  if (holdMark_ != 0) return false;
  if (!IsValidRecord(GetClan())) {
    Release();
    return true;
  }
  // There is no target clan here, so only the stop mark and the officers can interrupt the work;
  // vassal bonds play no part.
  if (!GaikouOfficersInterrupted(*this)) return false;
  End(true);
  return true;
}

bool CMeireiChoutei::Serialize(CArchive& archive) {
  CMeireiTask::Serialize(archive);
  if (archive.GetErrorCount() == 0) {
    // The base class data comes first, then these three bytes in this sequence; as with the budget
    // order, the hold mark is not transferred.
    archive.Transfer(pointRemainder_);
    archive.Transfer(startFavour_);
    archive.Transfer(risen_);
  }
  return archive.IsHealthy();
}
