// The district expansion command's base test, execution and availability.
#include "game/command/domestic/expansion_command.h"

#include "game/command/base_candidates.h"
#include "game/command/command_corps.h"
#include "game/command/command_refusal.h"
#include "game/command/command_workers.h"
#include "game/command/domestic/district_candidates.h"
#include "game/command/domestic/kakuchou_order.h"
#include "game/command/strategy/command_reports.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_list_order.h"
#include "game/world/records/action_log.h"
#include "game/world/rules/officers/ronin_rules.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world_record.h"

#include <vector>

namespace {

// Covers the expansion command from the player's side: whether it can be used at all, which bases
// may be picked, and what follows once a request is issued. The availability check and the base
// test both work on the player's current command corps and share the rules of CanKakuchouKyoten.
// Issuing does not repeat these tests; it hands the request to CreateKakuchouOrder and acts on the
// result.
constexpr std::int32_t kKakuchouSeIssued = 22;
constexpr std::int32_t kKakuchouMsgFewWorkers = 16849;
constexpr std::int32_t kKakuchouMsgIssued = 16782;
constexpr std::int32_t kKakuchouMsgLog = 19153;
constexpr std::int32_t kKakuchouMsgOtherClan = 17569;
constexpr std::int32_t kKakuchouMsgOtherCorps = 17372;
constexpr std::int32_t kKakuchouMsgNoBase = 16781;
constexpr std::int32_t kKakuchouMsgNoGold = 16780;
constexpr std::int32_t kKakuchouMsgNoWorkers = 16809;
constexpr std::int32_t kKakuchouLogCategory = 4;

std::int32_t KakuchouCost() { return GetParam(ParamId::KAKUCHOU_COMMAND_COST); }

}  // namespace

// The clan is compared before the corps, so a base of another clan gets its own message and not
// the one for another corps. With countCost false the base is judged without regard to the price.
bool CanConfirmExpansionBase(const CKyoten* base, bool countCost, std::string* reason) {
  const CGundan* corps = GetPlayerCommandCorps();
  if (!IsActiveMapObject(base) || !IsValidRecord(corps) || !IsValidRecord(corps->GetSeiryoku()))
    return false;
  const CGundan* owner = base->GetGundan();
  if (owner == nullptr || owner->GetSeiryoku() != corps->GetSeiryoku())
    return RefuseCandidate(kKakuchouMsgOtherClan, reason);
  if (owner != corps) return RefuseCandidate(kKakuchouMsgOtherCorps, reason);
  // The last two arguments keep the delegation rule in force and mark this as a request of the
  // player.
  return CanKakuchouKyoten(base, countCost ? KakuchouCost() : 0, reason, false, true);
}

void IssueExpansionOrder(KakuchouRequest& request, int, bool report) {
  CMeireiKakuchou* order = CreateKakuchouOrder(request);
  if (order != nullptr) {
    // Posts are released only once the order exists, so a failed creation leaves the development
    // officers in place. One post holder among the officers is enough to pass the whole list on.
    if (AnyKaihatsuBushou(request.officers))
      ReleaseKaihatsuPosts(std::vector<CBushou*>(request.officers.begin(), request.officers.end()));
    CBushou* first = request.officers.empty() ? nullptr : request.officers.front();
    // Only orders led by an officer of the player's lord corps are announced or logged; the order
    // itself stands either way.
    if (IsValidRecord(first) && first->IsInPlayerLordCorps() && request.base != nullptr &&
        first->GetSeiryoku() != nullptr) {
      CBushou* lord = LordOfBushou(first);
      // This condition covers just the sound and the spoken line. The log entry below is written
      // even when the report is suppressed.
      if (!IsReportShown(nullptr) && report) {
        PlayCommandSe(kKakuchouSeIssued);
        const std::int32_t workers =
            GetCommandWorkerCount(CMeireiKakuchou::kCommand, first, order->GetId());
        // A count equal to the parameter gets the normal message; only a smaller one is reported
        // as short of workers.
        if (workers < GetParam(ParamId::H07NUMWOKER_CMDNAISEISECTEXPAND))
          SpeakBushou(first, OrderMsg(kKakuchouMsgFewWorkers, {MsgArg::Of(first), MsgArg::Of(lord),
                                                               MsgArg::Number(workers)}));
        else
          SpeakBushou(first, OrderMsg(kKakuchouMsgIssued, {MsgArg::Of(first), MsgArg::Of(lord)}));
      }
      const std::string log =
          OrderMsg(kKakuchouMsgLog, {MsgArg::Of(first), MsgArg::Of(request.base)});
      PostActionLog(kKakuchouLogCategory, 1, log.c_str(), first->GetSeiryoku());
    }
  }
  GetSimPresentation().RefreshHud();
}

CommandRefusal CheckExpansionCommand() {
  const CGundan* corps = GetPlayerCommandCorps();
  if (corps == nullptr) return {CommandRefusal::kWithoutText, {}};
  const auto refuse = [corps](std::int32_t msgId, std::initializer_list<MsgArg> extra) {
    return RefuseForCorps(corps, msgId, extra);
  };
  bool anyBase = false;
  for (const CKyoten* base : corps->MemberBases()) {
    // The cost is left out here so that a corps with a suitable base but too little gold is told
    // about the gold below, not that it has no base.
    if (CanConfirmExpansionBase(base, false, nullptr)) {
      anyBase = true;
      break;
    }
  }
  if (!anyBase) return refuse(kKakuchouMsgNoBase, {});
  if (corps->GetGold() < KakuchouCost())
    return refuse(kKakuchouMsgNoGold, {MsgArg::Number(KakuchouCost())});
  // Counted with no officer chosen yet, so it can differ from the number reported when the order
  // is issued. Having exactly this many free workers is enough.
  const std::int32_t need = GetCommandWorkerCount(CMeireiKakuchou::kCommand, nullptr, 0);
  if (corps->GetFreeWorkers() < need) return refuse(kKakuchouMsgNoWorkers, {MsgArg::Number(need)});
  return {};
}
