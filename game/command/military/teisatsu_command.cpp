// The investigation command's checks and execution.
#include "game/command/military/teisatsu_command.h"

#include "game/command/kaihatsu_posts.h"
#include "game/command/military/chousa_orders.h"
#include "game/command/mission_targets.h"
#include "game/command/order_frame.h"
#include "game/command/strategy/command_reports.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/records/action_log.h"

#include <algorithm>

namespace {

constexpr std::int32_t kTeisatsuMsgNoTarget = 15881;
constexpr std::int32_t kTeisatsuMsgNoOfficer = 15883;
constexpr std::int32_t kTeisatsuMsgNoGold = 15882;
constexpr std::int32_t kTeisatsuMsgRunning = 17404;
constexpr std::int32_t kTeisatsuMsgOwnBase = 17410;
constexpr std::int32_t kTeisatsuMsgNotTarget = 17405;
constexpr std::int32_t kTeisatsuMsgIssued = 15812;
constexpr std::int32_t kTeisatsuLogIssued = 17514;
constexpr std::int32_t kTeisatsuSeIssued = 22;
constexpr std::int32_t kTeisatsuLogCategory = 4;

}  // namespace

CommandRefusal CheckTeisatsuAvailable(const CGundan* corps) {
  // Must come first, because the tests below read the corps without checking it again.
  if (corps == nullptr) return {CommandRefusal::kWithoutText, {}};
  // Only the number of targets matters here, so no output list is passed.
  if (ListMissionTargets(corps->GetSeiryoku(), true, nullptr) == 0)
    return RefuseForCorps(corps, kTeisatsuMsgNoTarget);
  if (CountIdleBushouOfGundan(corps, nullptr, 0) == 0)
    return RefuseForCorps(corps, kTeisatsuMsgNoOfficer);
  // Read once, so that the amount tested and the amount shown in the refusal are the same. Gold
  // equal to the cost is enough.
  const std::int32_t cost = GetParam(ParamId::H07_TEISATSU_COST);
  if (corps->GetGold() < cost)
    return RefuseForCorps(corps, kTeisatsuMsgNoGold, {MsgArg::Number(cost)});
  return {};
}

CommandRefusal CanPickTeisatsuBase(const CGundan* corps, const GameList<CKyoten*>& targets,
                                   const CKyoten* base) {
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (!IsActiveMapObject(base) || !IsValidRecord(corps) || !IsValidRecord(clan))
    return {CommandRefusal::kWithoutText, {}};
  // Membership of the list settles the answer. The tests below only choose which message explains
  // why a base outside it cannot be picked, so a caller with an outdated list gets an outdated
  // answer.
  if (std::find(targets.begin(), targets.end(), base) != targets.end()) return {};
  if (HasMeireiOnKyoten(clan, CMeireiTeisatsu::kKind, base))
    return CommandRefusal{kTeisatsuMsgRunning, {}};
  if (base->GetSeiryoku() == clan) return CommandRefusal{kTeisatsuMsgOwnBase, {}};
  return CommandRefusal{kTeisatsuMsgNotTarget, {}};
}

void IssueTeisatsuOrder(const TeisatsuRequest& request) {
  // The cast checks the kind before the pointer is used as an investigation order. A null result
  // skips the setup, and only the HUD refresh remains.
  auto* order = static_cast<CMeireiTeisatsu*>(
      CastMeirei(CreateAndRegisterMeirei(CMeireiTeisatsu::kKind), CMeireiTeisatsu::kKind));
  if (order != nullptr) {
    // Built from the request's officers before Setup runs, but Release is called only once Setup
    // has succeeded, so an order that could not be set up does not reach it.
    const KaihatsuPostRelease posts(request.officers);
    if (order->Setup(request)) {
      posts.Release();
    } else {
      // Without a target or a leader standing at a base nothing is paid; the empty order goes.
      order->Finish();
    }
  }
  GetSimPresentation().RefreshHud();
}

void ReportTeisatsu(const CGundan* actingCorps, const TeisatsuRequest& request) {
  // Calling front() on an empty list is undefined, so an empty request yields a null officer,
  // which also turns the report off.
  CBushou* first = request.officers.empty() ? nullptr : request.officers.front();
  if (actingCorps != nullptr && actingCorps->IsPlayerLordCorps() && first != nullptr &&
      first->GetSeiryoku() != nullptr) {
    // The sound, speech and log entry come before the order is created, so they do not depend on
    // the result of Setup.
    PlayCommandSe(kTeisatsuSeIssued);
    SpeakBushou(first,
                OrderMsg(kTeisatsuMsgIssued, {MsgArg::Of(first), MsgArg::Of(LordOfBushou(first))}));
    // The named string keeps the text alive while its c_str() pointer is in use.
    const std::string text =
        OrderMsg(kTeisatsuLogIssued, {MsgArg::Of(first), MsgArg::Of(request.target)});
    PostActionLog(kTeisatsuLogCategory, 1, text.c_str(), first->GetSeiryoku());
  }
  // Stands outside the condition, so a corps without a report still issues its order.
  IssueTeisatsuOrder(request);
}
