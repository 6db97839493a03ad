// The secret-talk order and its searches.
#include "game/command/diplomacy/keiryaku_orders.h"

#include "game/command/order_frame.h"
#include "game/core/param_table.h"
#include "game/save/archive.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/entity_ref.h"
#include "game/world/game_rules.h"
#include "game/world/meirei_registry.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/stratagems/keiryaku.h"
#include "game/world/stratagems/keiryaku_month.h"
#include "game/world/turn/game_date.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world.h"
#include "game/world/world_cursors.h"
#include "game/world/world_record.h"

#include <algorithm>
#include <span>
#include <string>

namespace {

// Finds, starts and drives the secret-talk orders that raise an officer's betrayal progress. Step
// works at hour 8: Validate may end the talks first, then the day's gain goes to the target's own
// hanshin for a player's order, or to the target's stratagem slot for a computer clan's. The
// values before and after are compared with the thresholds, which leads to the player's question
// or to a rumour. The searches share one match, by order kind and first target.
bool IsKeiryakuOrderOn(const CMeirei* order, const CBushou* officer) {
  if (order == nullptr || !order->IsKind(kKeiryakuOrderKind)) return false;
  const CEntityRef* target = order->GetFirstTarget();
  return target != nullptr && target->GetBushou() == officer;
}

}  // namespace

CMeirei* FindKeiryakuOrderOnTarget(const CGundan* corps, const CBushou* officer) {
  if (!IsValidRecord(corps) || !IsValidRecord(officer)) return nullptr;
  const GundanOrderCursor end = corps->BaseOrdersEnd();
  for (GundanOrderCursor it = corps->BaseOrdersBegin(); it != end; ++it) {
    if (IsKeiryakuOrderOn(*it, officer)) return *it;
  }
  return nullptr;
}

CMeirei* FindClanKeiryakuOrderOnTarget(const CGundan* corps, const CBushou* officer) {
  if (CMeirei* own = FindKeiryakuOrderOnTarget(corps, officer)) return own;
  const CWorld* world = GetWorld();
  // The first search also returns null for invalid records, so both are tested again before the
  // corps is used. A corps without a clan stops here, since it would otherwise match orders that
  // have no clan either.
  if (!IsValidRecord(corps) || !IsValidRecord(officer) || corps->GetSeiryoku() == nullptr ||
      world == nullptr || world->GetMeireiRegistry() == nullptr)
    return nullptr;
  CMeirei* found = nullptr;
  world->GetMeireiRegistry()->ForEach([&](CMeirei* order) {
    // ForEach visits the whole registry, so the null test on found is what keeps the first match
    // from being replaced by a later one.
    if (found == nullptr && !order->IsFinished() && IsKeiryakuOrderOn(order, officer) &&
        order->GetClan() == corps->GetSeiryoku())
      found = order;
  });
  return found;
}

// Finished orders still in the registry are counted too. The out list is appended to and not
// cleared, so a caller who wants this officer's orders alone must pass an empty one.
std::int32_t CountKeiryakuOrdersOnTarget(const CBushou* officer, GameList<CMeirei*>* out) {
  const CWorld* world = GetWorld();
  if (!IsValidRecord(officer) || world == nullptr || world->GetMeireiRegistry() == nullptr)
    return 0;
  std::int32_t count = 0;
  world->GetMeireiRegistry()->ForEach([&](CMeirei* order) {
    if (!IsKeiryakuOrderOn(order, officer)) return;
    ++count;
    if (out != nullptr) out->push_back(order);
  });
  return count;
}

// ---- the secret-talk order -------------------------------------------------------------

namespace {

constexpr std::int32_t kKeiryakuMilestoneSe = 14;
constexpr std::int32_t kKeiryakuFusenMsg = 17203;
constexpr std::int32_t kKeiryakuNegaeriMsg = 17265;
constexpr std::int32_t kKeiryakuDoneMsg = 17205;
// The questions: pledge and defection each with the loyalty margin above the red border
// first, then the leader's speech at 100.
constexpr std::int32_t kKeiryakuQuestionMsg[2][2] = {{15734, 15735}, {15736, 15737}};
constexpr std::int32_t kKeiryakuSpeechMsg = 15738;
// The rumours of a computer clan's talks: the text and the title at each threshold.
constexpr std::int32_t kKeiryakuRumourText[2] = {15698, 15699};
constexpr std::int32_t kKeiryakuRumourTitle[2] = {17260, 17261};
constexpr std::int32_t kKeiryakuFull = 100;

// Splits a monthly rate over 30 days without losing the remainders: each day gets the difference
// of two rounded-down running totals. With rate 10, days 1 and 2 give 0 and day 3 gives 30/30 -
// 20/30 = 1; days 1 to 30 add up to exactly 10. With rate 45, day 2 gives 3 - 1 = 2.
std::int32_t KeiryakuDailyGain(std::int32_t rate, std::int32_t day) {
  return rate * day / 30 - rate * (day - 1) / 30;
}

std::int32_t KeiryakuThreshold(std::int32_t milestone) {
  return milestone == 0 ? GetParam(ParamId::KEIRYAKU_H07ZV_FUSEN_HANSHIN_COST)
                        : GetParam(ParamId::KEIRYAKU_H07ZV_NEGAERI_HANSHIN_COST);
}

}  // namespace

// The tests run from the highest mark down, so one jump over two marks yields the higher. If the
// thresholds were 40 and 70, a move from 35 to 75 would return 1. A value already on a mark does
// not cross it again: 100 to 100 returns -1.
std::int32_t KeiryakuMilestoneCrossed(std::int32_t before, std::int32_t after) {
  const auto crossed = [&](std::int32_t x) { return before < x && x <= after; };
  if (crossed(kKeiryakuFull)) return 2;
  if (crossed(KeiryakuThreshold(1))) return 1;
  if (crossed(KeiryakuThreshold(0))) return 0;
  return -1;
}

bool CMeireiKeiryaku::Setup(const KeiryakuArgs& args) {
  // The empty test must precede front(). As with the base test below, failure comes before the
  // order has been given any data.
  if (args.target == nullptr || args.officers.empty() || args.officers.front() == nullptr)
    return false;
  CBushou* leader = args.officers.front();
  CKyoten* base = AsKyoten(leader->GetLocationObject());
  if (base == nullptr) return false;
  CEntityRef target;
  target.SetBushou(args.target);
  AddTarget(target);
  const CSeiryoku* targetClan = args.target->GetSeiryoku();
  const CSeiryoku* ownClan = base->GetSeiryoku();
  // Clan indexes are kept in one byte, with 255 standing for no clan. The own clan is taken from
  // the base, not from the leader.
  targetClan_ = targetClan != nullptr ? static_cast<std::uint8_t>(targetClan->GetIndex()) : kNoClan;
  ownClan_ = ownClan != nullptr ? static_cast<std::uint8_t>(ownClan->GetIndex()) : kNoClan;
  SetKyoten(base);
  SetGundan(base->GetGundan());
  SetOrigin(base->GetPosition());
  for (CBushou* officer : args.officers) AddOfficer(officer);
  // The talks have no end date of their own: they start today and the finish date stays
  // on the start, as the diplomatic orders keep it.
  SetStartDate(GetTodayDate());
  SetEndDate(GetTodayDate());
  SetValue2(0);
  SetStarted(false);
  if (IGameRules* rules = GetGameRules()) rules->AttachMeirei(this);
  return true;
}

CBushou* CMeireiKeiryaku::GetLeaderIfValid() const {
  CBushou* leader = GetLeader();
  return IsValidRecord(leader) ? leader : nullptr;
}

CBushou* CMeireiKeiryaku::GetTargetBushou() const {
  const CEntityRef* ref = GetFirstTarget();
  CBushou* target = ref != nullptr ? ref->GetBushou() : nullptr;
  return IsValidRecord(target) ? target : nullptr;
}

std::int32_t CMeireiKeiryaku::Step() {
  if (GetTodayDate().hour != 8) return 1;
  // Validate runs before the officers are read, because it may end the order and release them; 0
  // tells the caller that the order is over.
  if (Validate()) return 0;
  CBushou* target = GetTargetBushou();
  CBushou* leader = GetLeaderIfValid();
  if (target == nullptr || leader == nullptr) return 1;
  SetStarted(true);
  // The share follows the day of the month, not the days since the talks began. At rate 10, talks
  // first worked on day 20 gain 10 - 6 = 4 by day 30, not the full 10.
  const std::int32_t gain =
      KeiryakuDailyGain(CalcHanshinGain(target, leader, true), GetTodayDate().day);
  // Days without gain are normal at rates below 30; leaving here avoids a write and a milestone
  // check that could find nothing.
  if (gain == 0) return 1;
  if (leader->IsPlayerClan()) {
    const std::int32_t before = target->hanshin;
    // The cap at 100 comes before the cast, which keeps the sum within the signed byte.
    const std::int32_t after = std::min(kKeiryakuFull, before + gain);
    target->SetHanshin(static_cast<std::int8_t>(after));
    return CheckPlayerMilestone(target, leader, before, after);
  }
  CKeiryakuSlot* slot = GetKeiryakuSlot(target);
  // A computer clan's progress lives in the slot, so without one there is nowhere to add the gain
  // and the talks end.
  if (slot == nullptr) {
    EndMitsudan(this, true, true);
    return 0;
  }
  const std::int32_t before = slot->disloyalty;
  const std::int32_t after = std::min(kKeiryakuFull, before + gain);
  slot->disloyalty = static_cast<std::uint8_t>(after);
  // Progress of 100 does not end a computer clan's talks at this point: no rumour is sent and the
  // step still returns 1. Stopping them is left to Validate on a later step.
  ReportRumour(target, before, after);
  return 1;
}

std::int32_t CMeireiKeiryaku::CheckPlayerMilestone(CBushou* target, CBushou* leader,
                                                   std::int32_t before, std::int32_t after) {
  // A milestone is crossed, not met exactly: a daily gain of 2 or more may jump over it.
  const std::int32_t milestone = KeiryakuMilestoneCrossed(before, after);
  if (milestone < 0) return 1;
  ISimPresentation& ui = GetSimPresentation();
  ui.PlaySe(kKeiryakuMilestoneSe, 0, 0);
  CSeiryoku* clan = leader->GetSeiryoku();
  const CBushou* lord = clan != nullptr ? clan->GetDaimyou() : nullptr;
  CGameDate yesterday;
  GetYesterdayDate(yesterday);
  // At 100 there is no question: the log entry and the leader's speech are shown and the talks
  // end.
  if (milestone == 2) {
    const std::string text = OrderMsg(kKeiryakuDoneMsg, {MsgArg::Of(target)});
    PostActionLogDated(yesterday, 0, 0, text.c_str(), clan, target, "");
    const std::string speech =
        OrderMsg(kKeiryakuSpeechMsg, {MsgArg::Of(leader), MsgArg::Of(lord), MsgArg::Of(target)});
    ui.ShowBushouMessageAt(speech.c_str(), leader, nullptr);
    EndMitsudan(this, false, true);
    return 0;
  }
  const std::int32_t threshold = KeiryakuThreshold(milestone);
  // The message carries the threshold, not the progress reached: a move from 48 to 52 over a
  // threshold of 50 would report 50.
  const std::string text = OrderMsg(milestone == 0 ? kKeiryakuFusenMsg : kKeiryakuNegaeriMsg,
                                    {MsgArg::Of(target), MsgArg::Number(threshold)});
  PostActionLogDated(yesterday, 0, 0, text.c_str(), clan, target, "");
  // Loyalty exactly on the border counts as not above it and selects the second question.
  const bool loyal = GetEffectiveLoyalty(target) > GetParam(ParamId::CHUUSEI_H07ZV_RED_BORDER);
  const MsgArg args[] = {MsgArg::Of(leader), MsgArg::Of(lord), MsgArg::Of(target)};
  // Milestone can only be 0 or 1 here, since -1 and 2 have already returned, so it is a valid row
  // index.
  const std::int32_t question = kKeiryakuQuestionMsg[milestone][loyal ? 0 : 1];
  // Any answer other than 1 ends the talks. The new progress was stored before asking, so after
  // going on the same threshold is not asked about again unless the progress first drops below it.
  if (ui.Ask(question, std::span<const MsgArg>(args), 0) == 1) return 1;
  EndMitsudan(this, true, true);
  return 0;
}

void CMeireiKeiryaku::ReportRumour(CBushou* target, std::int32_t before, std::int32_t after) const {
  const std::int32_t milestone = KeiryakuMilestoneCrossed(before, after);
  // The target's clan is the one informed, hence the player test on the target and not on the
  // plotting side. Reaching 100 passes without a rumour, as does any crossing while
  // IsKaisenRunning holds.
  if (milestone < 0 || milestone > 1 || !target->IsPlayerClan() || IsKaisenRunning()) return;
  CGundan* corps = target->GetGundan();
  // The report needs a speaker from the target's corps; with no corps or no officer picked, it is
  // dropped.
  CBushou* reporter = corps != nullptr ? PickBestOfficer(corps, nullptr) : nullptr;
  if (reporter == nullptr) return;
  const std::string title = OrderMsg(kKeiryakuRumourTitle[milestone], {MsgArg::Of(target)});
  const std::string text =
      OrderMsg(kKeiryakuRumourText[milestone],
               {MsgArg::Of(reporter), MsgArg::Of(target), MsgArg::Of(GetClan())});
  CGameDate yesterday;
  PostActionLogDated(GetYesterdayDate(yesterday), 0, 0, text.c_str(), target->GetSeiryoku(),
                     reporter, title.c_str());
}

bool CMeireiKeiryaku::Validate() {
  // A marked order goes straight to its own Cancel and does not ask the stratagem rules.
  if (IsCancelled()) {
    Cancel();
    return true;
  }
  return EndMitsudan(this, false, true) == 1;
}

CMeirei* CMeireiKeiryaku::Cancel() {
  // The secret-talks record this order's clan keeps on the target ends with the talks.
  CBushou* target = GetTargetBushou();
  const CKeiryakuSlot* slot = GetKeiryakuSlot(target);
  const CSeiryoku* clan = GetClan();
  // The slot may hold another kind of stratagem or another clan's talks. Both kind and clan must
  // match, or ending this order would wipe a record that belongs to someone else.
  if (slot != nullptr && slot->kind == keiryaku::kKindMitsudan && clan != nullptr &&
      slot->plottingClan == clan->GetIndex())
    ClearKeiryakuSlot(target);
  return Release();
}

// The base class data comes first, then the two clan bytes. This sequence is the save layout, so
// reordering the transfers would misread existing saves.
bool CMeireiKeiryaku::Serialize(CArchive& archive) {
  CMeireiTask::Serialize(archive);
  if (archive.GetErrorCount() == 0) {
    archive.Transfer(targetClan_);
    archive.Transfer(ownClan_);
  }
  return archive.IsHealthy();
}
