// The district change command's checks and execution.
#include "game/command/domestic/henkou_command.h"

#include "game/command/command_workers.h"
#include "game/command/domestic/district_candidates.h"
#include "game/command/domestic/henkou_order.h"
#include "game/command/domestic/work_rates.h"
#include "game/command/order_frame.h"
#include "game/command/strategy/command_reports.h"
#include "game/core/param_table.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/info/base_info.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_list_order.h"
#include "game/world/records/action_log.h"
#include "game/world/rules/officers/ronin_rules.h"
#include "game/world/turn/turn_predicates.h"

#include <vector>

namespace {

constexpr std::int32_t kHenkouMsgOtherClan = 17569;
constexpr std::int32_t kHenkouMsgOtherCorps = 17372;
constexpr std::int32_t kHenkouMsgNoGold = 16783;
constexpr std::int32_t kHenkouMsgNoWorkers = 16810;
constexpr std::int32_t kHenkouMsgNoBase = 16784;
constexpr std::int32_t kHenkouMsgFewWorkers = 16849;
constexpr std::int32_t kHenkouMsgIssued = 16785;
constexpr std::int32_t kHenkouMsgLog = 19162;
constexpr std::int32_t kHenkouSe = 22;
constexpr std::int32_t kHenkouLogCategory = 4;

bool RefuseHenkouTarget(std::int32_t msgId, std::string* reason) {
  if (reason != nullptr) *reason = OrderMsg(msgId, {});
  return false;
}

void ReportHenkouOrder(const HenkouRequest& request, const CMeirei& order) {
  CBushou* first = request.officers.empty() ? nullptr : request.officers.front();
  if (!IsValidRecord(first) || !first->IsInPlayerLordCorps() || request.base == nullptr ||
      first->GetSeiryoku() == nullptr)
    return;
  if (!IsReportShown(nullptr)) {
    PlayCommandSe(kHenkouSe);
    const CBushou* lord = LordOfBushou(first);
    const std::int32_t workers = GetCommandWorkerCount(henkou::kCommand, first, order.GetId());
    if (workers < GetParam(ParamId::H07NUMWOKER_CMDNAISEISECTCHANGE))
      SpeakBushou(first, OrderMsg(kHenkouMsgFewWorkers,
                                  {MsgArg::Of(first), MsgArg::Of(lord), MsgArg::Number(workers)}));
    else
      SpeakBushou(first, OrderMsg(kHenkouMsgIssued, {MsgArg::Of(first), MsgArg::Of(lord)}));
  }
  PostActionLog(kHenkouLogCategory, 1,
                OrderMsg(kHenkouMsgLog, {MsgArg::Of(first), MsgArg::Of(request.base)}).c_str(),
                first->GetSeiryoku());
}

}  // namespace

bool IsValidHenkouTarget(const CGundan* corps, const CKyoten* base, std::string* reason) {
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (!IsValidRecord(corps) || !IsValidRecord(clan) || base == nullptr) return false;
  if (base->GetSeiryoku() != clan) return RefuseHenkouTarget(kHenkouMsgOtherClan, reason);
  if (base->GetGundan() != corps) return RefuseHenkouTarget(kHenkouMsgOtherCorps, reason);
  return CanHenkouKyoten(base, reason);
}

CommandRefusal CheckHenkouAvailable(const CGundan* corps) {
  if (corps == nullptr) return {CommandRefusal::kWithoutText, {}};
  for (const CKyoten* base : corps->MemberBases()) {
    if (!IsActiveMapObject(base) || !IsValidHenkouTarget(corps, base, nullptr)) continue;
    const std::int32_t cost = GetParam(ParamId::HENKOU_COMMAND_COST);
    if (corps->GetGold() < cost)
      return RefuseForCorps(corps, kHenkouMsgNoGold, {MsgArg::Number(cost)});
    const std::int32_t workers = GetCommandWorkerCount(henkou::kCommand, nullptr, 0);
    if (corps->GetFreeWorkers() < workers)
      return RefuseForCorps(corps, kHenkouMsgNoWorkers, {MsgArg::Number(workers)});
    return {};
  }
  return RefuseForCorps(corps, kHenkouMsgNoBase);
}

void IssueHenkouOrder(const HenkouRequest& request) {
  // The order sorts its officer list; the request keeps the panel's order.
  GameList<CBushou*> officers = request.officers;
  KukakuWorkArgs args;
  args.district = request.district;
  args.developmentKind = request.use;
  args.officers = &officers;
  const CMeireiHenkou* order = CreateHenkouOrder(args);
  if (AnyKaihatsuBushou(request.officers))
    ReleaseKaihatsuPosts(std::vector<CBushou*>(request.officers.begin(), request.officers.end()));
  if (order != nullptr) ReportHenkouOrder(request, *order);
  GetSimPresentation().RefreshHud();
}

std::int32_t GetHenkouTerm(const HenkouRequest& request) {
  return CalcHenkouDays(request.officers);
}

std::int32_t CalcDistrictMaxValue(const CKukaku& district, std::int32_t use) {
  if (use < 0 || use > 2) return 0;
  return CalcDistrictYield(district.GetYieldGrade(use), district.cellCount);
}

std::int32_t HenkouTermOfOfficer(const CBushou& officer, const CWorldRecord* target,
                                 const CMapObject* place, std::int32_t district, std::int32_t use) {
  static_cast<void>(target);
  static_cast<void>(place);
  static_cast<void>(district);
  static_cast<void>(use);
  GameList<CBushou*> alone;
  alone.push_back(const_cast<CBushou*>(&officer));
  return CalcHenkouDays(alone);
}
