// The repair command's checks, term figures and execution.
#include "game/command/strategy/shuufuku_command.h"

#include "game/command/command_workers.h"
#include "game/command/domestic/district_candidates.h"
#include "game/command/domestic/work_rates.h"
#include "game/command/order_frame.h"
#include "game/command/strategy/command_reports.h"
#include "game/core/param_table.h"
#include "game/world/bases/building_work.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_list_order.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/records/action_log.h"
#include "game/world/rules/officers/ronin_rules.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world.h"

#include <algorithm>

namespace {

constexpr std::int32_t kShuufukuSeIssued = 22;
constexpr std::int32_t kShuufukuMsgFewWorkers = 16849;
constexpr std::int32_t kShuufukuMsgIssued = 16802;
constexpr std::int32_t kShuufukuMsgLog = 19204;
constexpr std::int32_t kShuufukuMsgNoBase = 16801;
constexpr std::int32_t kShuufukuMsgNoGold = 16807;
constexpr std::int32_t kShuufukuMsgNoWorkers = 16806;
constexpr std::int32_t kShuufukuLogCategory = 4;
constexpr std::int32_t kShuufukuDaysPerMonth = 30;

// Yields null when there is no world, no game state or no player corps, so callers test one
// pointer. CheckRepairPossible then refuses without text, and CalcRepairMaxMonths counts the gold
// as 0.
CGundan* ShuufukuPlayerCorps() {
  CWorld* world = GetWorld();
  CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  return state != nullptr ? state->GetPlayerGundan() : nullptr;
}

// The officers are copied into an OfficerList because that is the type CalcShuufukuPoints takes.
// The result is the repair done per day, which the term figures below divide by or multiply up to
// a month.
std::int32_t ShuufukuPower(const std::vector<CBushou*>& officers) {
  OfficerList list;
  for (CBushou* officer : officers) list.push_back(officer);
  return CalcShuufukuPoints(list);
}

// Clamped at 0 so that a base at or above its computed maximum counts as undamaged instead of
// giving the divisions below a negative amount.
std::int32_t ShuufukuDamage(const CKyoten* base) {
  return std::max(0, CalcMaxTaikyuu(base) - GetMainBuildingTaikyuu(base));
}

// Rounds up, so that a started day or month counts in full: 101 over 25 gives 125 / 25 = 5, while
// 100 over 25 gives 124 / 25 = 4. It needs a non-negative a and a positive b; both callers rule
// out a zero divisor first.
std::int32_t ShuufukuCeilDiv(std::int32_t a, std::int32_t b) { return (a + b - 1) / b; }

}  // namespace

void IssueRepairOrder(const ShuufukuRequest& request, bool lordCorps) {
  if (!IsActiveMapObject(request.base)) return;
  auto* order = static_cast<CMeireiShuufuku*>(
      CastMeirei(CreateAndRegisterMeirei(CMeireiShuufuku::kKind), CMeireiShuufuku::kKind));
  if (order != nullptr) {
    // The first officer stands for the whole group: his corps is the one checked for the cost, and
    // he speaks the report and is named in the log. An empty request leaves him null, which skips
    // the report and the log.
    CBushou* first = request.officers.empty() ? nullptr : request.officers.front();
    CGundan* corps = first != nullptr ? first->GetGundan() : nullptr;
    // Runs before Init, because Init takes the payment from the corps and a later check would see
    // the gold already reduced.
    CheckScreenAffordable(
        lordCorps, corps,
        CalcShuufukuCost(static_cast<std::int32_t>(request.officers.size()), request.term));
    order->Init(request);
    order->SetAnnounce(lordCorps);
    ReleaseKaihatsuPosts(request.officers);
    CBushou* lord = LordOfBushou(first);
    if (first != nullptr && first->IsInPlayerLordCorps() && first->GetSeiryoku() != nullptr) {
      // Only the sound and the spoken report depend on this test. The action log entry below is
      // posted either way.
      if (!IsReportShown(nullptr)) {
        PlayCommandSe(kShuufukuSeIssued);
        // Counted for this order's own id, so the order must already exist. The figure selects the
        // report and is also the number quoted in the one about few workers.
        const std::int32_t workers = GetCommandWorkerCount(kShuufukuCommand, first, order->GetId());
        if (workers < GetParam(ParamId::H07NUMWOKER_CMDNAISEISHUUFUKU))
          SpeakBushou(first, OrderMsg(kShuufukuMsgFewWorkers, {MsgArg::Of(first), MsgArg::Of(lord),
                                                               MsgArg::Number(workers)}));
        else
          SpeakBushou(first, OrderMsg(kShuufukuMsgIssued, {MsgArg::Of(first), MsgArg::Of(lord)}));
      }
      PostActionLog(
          kShuufukuLogCategory, 1,
          OrderMsg(kShuufukuMsgLog, {MsgArg::Of(first), MsgArg::Of(request.base)}).c_str(),
          first->GetSeiryoku());
    }
  }
  // Reached even when no order could be created; only an inactive base returns before it.
  GetSimPresentation().RefreshHud();
}

bool CheckRepairPossible(std::string* text) {
  CGundan* corps = ShuufukuPlayerCorps();
  if (corps == nullptr) return false;
  const CBushou* advisor = PickBestOfficer(corps, nullptr);
  const CBushou* lord = LordOfGundan(corps);
  // Builds the reason only if the caller passed a string, and returns false so that each test can
  // refuse in one statement. Advisor and lord are the first two message arguments, which makes an
  // extra number the third.
  const auto refuse = [&](std::int32_t msgId, std::initializer_list<MsgArg> extra) {
    if (text != nullptr) {
      std::vector<MsgArg> args{MsgArg::Of(advisor), MsgArg::Of(lord)};
      args.insert(args.end(), extra.begin(), extra.end());
      const char* msg =
          GetSimPresentation().GetMsg(msgId, args.data(), static_cast<std::int32_t>(args.size()));
      *text = msg != nullptr ? msg : "";
    }
    return false;
  };
  // The tests run in a fixed order and the first failure gives the reason: a corps lacking both a
  // base to repair and gold hears only about the base. Gold or workers exactly equal to the need
  // are enough. On success text is left untouched.
  if (ListShuufukuKyoten(corps, nullptr) <= 0) return refuse(kShuufukuMsgNoBase, {});
  const std::int32_t cost = GetParam(ParamId::SHUUFUKU_COMMAND_COST);
  if (corps->GetGold() < cost) return refuse(kShuufukuMsgNoGold, {MsgArg::Number(cost)});
  const std::int32_t workers = GetCommandWorkerCount(kShuufukuCommand, nullptr, 0);
  if (corps->GetFreeWorkers() < workers)
    return refuse(kShuufukuMsgNoWorkers, {MsgArg::Number(workers)});
  return true;
}

// With 250 damage and a daily power of 30 this gives (250 + 29) / 30 = 9 days. A power of 0, as
// from officers who restore nothing, returns 0 and keeps the division from failing.
std::int32_t CalcRepairDaysNeeded(const CKyoten* base, const std::vector<CBushou*>& officers) {
  if (base == nullptr) return 0;
  const std::int32_t power = ShuufukuPower(officers);
  return power > 0 ? ShuufukuCeilDiv(ShuufukuDamage(base), power) : 0;
}

// With 2000 damage and a daily power of 30, a month restores 900, so the work needs (2000 + 899) /
// 900 = 3 months. At a cost of 100, a corps with 250 gold covers 250 / 100 = 2, and 2 is the
// result.
std::int32_t CalcRepairMaxMonths(const CKyoten* base, const std::vector<CBushou*>& officers) {
  if (base == nullptr) return 0;
  const std::int32_t monthPower = ShuufukuPower(officers) * kShuufukuDaysPerMonth;
  if (monthPower == 0) return 0;
  const std::int32_t months = ShuufukuCeilDiv(ShuufukuDamage(base), monthPower);
  const std::int32_t cost = GetParam(ParamId::SHUUFUKU_COMMAND_COST);
  // A zero cost cannot be a divisor, so it is handled apart: an undamaged base still gives 0 and
  // any damage gives 1.
  if (cost == 0) return std::min(months, 1);
  const CGundan* corps = ShuufukuPlayerCorps();
  return std::min(months, (corps != nullptr ? corps->GetGold() : 0) / cost);
}

std::int32_t GetTermMonths(std::int32_t maxMonths, std::int32_t termKind) {
  switch (termKind) {
    case 0:
      return 1;
    case 1:
      // The half of 2 months would be 1, the same as kind 0, so kind 1 gives the full 2 here and
      // kind 2 gives 0. From 3 on the half is rounded up: 3 gives 2, 5 gives 3. A maximum below 2
      // leaves only kind 0, which answers 1 whatever the maximum is.
      if (maxMonths == 2) return 2;
      return maxMonths < 3 ? 0 : (maxMonths + 1) / 2;
    case 2:
      return maxMonths <= 2 ? 0 : maxMonths;
    default:
      return 0;
  }
}

std::int32_t GetRepairTermDays(const CKyoten* base, const std::vector<CBushou*>& officers,
                               std::int32_t termKind) {
  const std::int32_t months = GetTermMonths(CalcRepairMaxMonths(base, officers), termKind);
  // The cap stops a term from outlasting the work. With 2000 damage, a daily power of 30 and gold
  // for 3 months, 67 days are needed: kind 0 gives 30 days, kind 1 gives 60, and kind 2 gives 67
  // instead of 90. An undamaged base gives 0 for every kind.
  return std::min(months * kShuufukuDaysPerMonth, CalcRepairDaysNeeded(base, officers));
}
