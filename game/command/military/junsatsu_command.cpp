// The patrol command's checks and order creation.
#include "game/command/military/junsatsu_command.h"

#include "game/command/kaihatsu_posts.h"
#include "game/command/military/chousa_orders.h"
#include "game/command/mission_targets.h"
#include "game/command/order_frame.h"
#include "game/command/strategy/command_reports.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/records/action_log.h"

#include <algorithm>

namespace {

constexpr std::int32_t kJunsatsuMsgNoTarget = 15808;
constexpr std::int32_t kJunsatsuMsgNoGold = 15809;
constexpr std::int32_t kJunsatsuMsgNoOfficer = 15810;
constexpr std::int32_t kJunsatsuMsgPatrolled = 17330;
constexpr std::int32_t kJunsatsuMsgForeign = 17331;
constexpr std::int32_t kJunsatsuMsgOwnBase = 17332;
constexpr std::int32_t kJunsatsuMsgIssued = 15811;
constexpr std::int32_t kJunsatsuLogIssued = 17513;
constexpr std::int32_t kJunsatsuSeIssued = 22;
constexpr std::int32_t kJunsatsuLogCategory = 4;
constexpr std::int32_t kJunsatsuMaxGoldShown = 10000000;

}  // namespace

std::int32_t GetPatrolCost() { return GetParam(ParamId::H07_JUNSATSU_COST); }

// A null corps counts as having no gold. The subtraction is done in 64 bits and then clamped, so a
// shortfall shows as 0: 300 gold against a cost of 500 gives -200, shown as 0.
std::int32_t GetPatrolGoldAfter(const CGundan* corps) {
  const std::int64_t gold = corps != nullptr ? corps->GetGold() : 0;
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(gold - GetPatrolCost(), 0, kJunsatsuMaxGoldShown));
}

// The target test comes first, then officers, then gold, so a corps lacking all three hears only
// about the target. The empty refusal at the end means the patrol is possible.
CommandRefusal CheckPatrolAvailable(const CGundan* corps) {
  if (corps == nullptr) return {CommandRefusal::kWithoutText, {}};
  if (ListMissionTargets(corps->GetSeiryoku(), false, nullptr) == 0)
    return RefuseForCorps(corps, kJunsatsuMsgNoTarget);
  if (CountIdleBushouOfGundan(corps, nullptr, 0) == 0)
    return RefuseForCorps(corps, kJunsatsuMsgNoOfficer);
  const std::int32_t cost = GetPatrolCost();
  // Gold equal to the cost passes, and GetPatrolGoldAfter then shows 0.
  if (corps->GetGold() < cost)
    return RefuseForCorps(corps, kJunsatsuMsgNoGold, {MsgArg::Number(cost)});
  return {};
}

CommandRefusal CheckPatrolTarget(const CGundan* corps, const GameList<CKyoten*>& candidates,
                                 const CKyoten* base) {
  // Being an active member of the candidates is all that accepts a base. Everything below only
  // picks the text of a refusal that is already certain.
  if (IsActiveMapObject(base) &&
      std::find(candidates.begin(), candidates.end(), base) != candidates.end())
    return {};
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  // This stands before the ownership test, so a patrolled base of the corps' own clan is refused
  // as patrolled and not as an own base.
  if (base != nullptr && base->TestFlag(kKyotenPatrolledBit))
    return CommandRefusal{kJunsatsuMsgPatrolled, {}};
  const CGundan* owner = base != nullptr ? base->GetGundan() : nullptr;
  if (owner != nullptr && clan != nullptr && owner->GetSeiryoku() == clan)
    return CommandRefusal{kJunsatsuMsgOwnBase, {}};
  // Whatever the two tests above did not explain ends here, including a null base, a base without
  // a corps and a null acting corps.
  return CommandRefusal{kJunsatsuMsgForeign, {}};
}

void CreatePatrolOrder(const PatrolParameters& params) {
  // The order is already registered when it comes back, which is why a failed Setup has to end in
  // Finish and cannot simply drop the pointer.
  auto* order = static_cast<CMeireiJunsatsu*>(
      CastMeirei(CreateAndRegisterMeirei(CMeireiJunsatsu::kKind), CMeireiJunsatsu::kKind));
  if (order == nullptr) return;
  // Release is called only once Setup has succeeded, so a failed order does not reach it.
  const KaihatsuPostRelease posts(params.officers);
  if (order->Setup(params)) {
    posts.Release();
  } else {
    // Without a target or a leader standing at a base nothing is paid; the empty order goes.
    order->Finish();
  }
  GetSimPresentation().RefreshHud();
}

// The conditions here govern only sound, speech and log. The order is created for every caller,
// whichever corps acts and whether or not the base was patrolled before.
void ConfirmPatrol(const CGundan* actingCorps, const PatrolParameters& params) {
  CBushou* first = params.officers.empty() ? nullptr : params.officers.front();
  if (actingCorps != nullptr && actingCorps->IsPlayerLordCorps() && first != nullptr &&
      first->GetSeiryoku() != nullptr) {
    PlayCommandSe(kJunsatsuSeIssued);
    // The patrol has something to find while the base has not been patrolled.
    if (params.target != nullptr && !params.target->TestFlag(kKyotenPatrolledBit)) {
      SpeakBushou(first, OrderMsg(kJunsatsuMsgIssued,
                                  {MsgArg::Of(first), MsgArg::Of(LordOfBushou(first))}));
      const std::string text =
          OrderMsg(kJunsatsuLogIssued, {MsgArg::Of(first), MsgArg::Of(params.target)});
      PostActionLog(kJunsatsuLogCategory, 1, text.c_str(), first->GetSeiryoku());
    }
  }
  CreatePatrolOrder(params);
}
