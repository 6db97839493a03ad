// The construction command's execution and availability.
#include "game/command/domestic/construction_command.h"

#include "game/command/command_corps.h"
#include "game/command/command_refusal.h"
#include "game/command/command_workers.h"
#include "game/command/domestic/kenchiku_candidates.h"
#include "game/command/domestic/kenchiku_order.h"
#include "game/command/order_frame.h"
#include "game/command/strategy/command_reports.h"
#include "game/core/param_table.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_list_order.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/records/action_log.h"
#include "game/world/rules/officers/ronin_rules.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world_record.h"

#include <vector>

namespace {

constexpr std::int32_t kKenchikuSeIssued = 22;
constexpr std::int32_t kKenchikuMsgFewWorkers = 16849;
constexpr std::int32_t kKenchikuMsgIssued = 16773;
constexpr std::int32_t kKenchikuMsgLog = 19106;
constexpr std::int32_t kKenchikuMsgNoBase = 16771;
constexpr std::int32_t kKenchikuMsgNoGold = 16770;
constexpr std::int32_t kKenchikuMsgNoWorkers = 16805;
constexpr std::int32_t kKenchikuLogCategory = 4;

// A plain pointer that this code neither owns nor frees; whoever sets it must replace or clear it
// before the facility goes away.
CShisetsu* g_constructionFacility = nullptr;

// The spoken report and the log entry have separate conditions: the log is written even with
// report false, and the speech does not need a facility. The first officer of the request acts as
// the leader.
void ReportKenchikuIssued(const KenchikuRequest& request, const CMeirei& order, bool report) {
  CBushou* first = request.officers.empty() ? nullptr : request.officers.front();
  // These tests guard both parts below; the clan is needed because the log entry is posted to it.
  if (!IsValidRecord(first) || !first->IsInPlayerLordCorps() || first->GetSeiryoku() == nullptr)
    return;
  CBushou* lord = LordOfBushou(first);
  if (!IsReportShown(nullptr) && report) {
    PlayCommandSe(kKenchikuSeIssued);
    // The same count the order's set-up took: it depends on the officer and the id only.
    const std::int32_t workers =
        GetCommandWorkerCount(CMeireiKenchiku::kCommand, first, order.GetId());
    // With a parameter of 100, for example, 80 workers give the message that names the 80, while
    // exactly 100 give the ordinary one.
    if (workers < GetParam(ParamId::H07NUMWOKER_CMDNAISEIKENCHIKU))
      SpeakBushou(first, OrderMsg(kKenchikuMsgFewWorkers,
                                  {MsgArg::Of(first), MsgArg::Of(lord), MsgArg::Number(workers)}));
    else
      SpeakBushou(first, OrderMsg(kKenchikuMsgIssued, {MsgArg::Of(first), MsgArg::Of(lord),
                                                       MsgArg::Of(first), MsgArg::Of(lord)}));
  }
  if (request.facility != nullptr) {
    const std::string log =
        OrderMsg(kKenchikuMsgLog, {MsgArg::Of(first), MsgArg::Text(request.facility->GetName())});
    PostActionLog(kKenchikuLogCategory, 1, log.c_str(), first->GetSeiryoku());
  }
}

}  // namespace

// The order is registered before it is set up, so the steps after creation depend on
// InitFromRequest succeeding; only then are posts released, the report made and the HUD refreshed.
void IssueConstructionOrder(const KenchikuRequest& request, bool report) {
  auto* order = static_cast<CMeireiKenchiku*>(
      CastMeirei(CreateAndRegisterMeirei(CMeireiKenchiku::kKind), CMeireiKenchiku::kKind));
  if (order == nullptr) return;
  // An order that cannot be set up would stay registered with nobody to carry it out.
  if (!order->InitFromRequest(request)) {
    order->Finish();
    return;
  }
  // Done only after the set-up has succeeded, so a request that fails does not cost the officers
  // their development posts.
  if (AnyKaihatsuBushou(request.officers))
    ReleaseKaihatsuPosts(std::vector<CBushou*>(request.officers.begin(), request.officers.end()));
  ReportKenchikuIssued(request, *order, report);
  GetSimPresentation().RefreshHud();
}

// The tests run from the broadest to the narrowest and the first failure picks the message. Bases
// are first listed with gold left out of account and then tested again with it, which tells a lack
// of gold from a lack of bases.
CommandRefusal CheckConstructionCommand() {
  const CGundan* corps = GetPlayerCommandCorps();
  if (corps == nullptr) return {CommandRefusal::kWithoutText, {}};
  const auto refuse = [corps](std::int32_t msgId, std::initializer_list<MsgArg> extra) {
    return RefuseForCorps(corps, msgId, extra);
  };
  GameList<CKyoten*> candidates;
  if (ListKenchikuKyoten(corps, true, &candidates, false, true) == 0)
    return refuse(kKenchikuMsgNoBase, {});
  bool payable = false;
  // One base that can be paid for is enough, so the search stops at the first.
  for (const CKyoten* base : candidates) {
    if (CanKenchikuKyoten(base, corps, false, nullptr, false, true)) {
      payable = true;
      break;
    }
  }
  if (!payable) return refuse(kKenchikuMsgNoGold, {});
  // No leader has been chosen yet, so the count is asked for with no officer and id 0. Free
  // workers equal to the need suffice; the refusal names the number needed, not the number free.
  const std::int32_t need = GetCommandWorkerCount(CMeireiKenchiku::kCommand, nullptr, 0);
  if (corps->GetFreeWorkers() < need) return refuse(kKenchikuMsgNoWorkers, {MsgArg::Number(need)});
  return {};
}

// Stores the pointer as given, with null clearing it. It is not tied to any order:
// IssueConstructionOrder takes its facility from the request.
void SetConstructionFacilityGlobal(CShisetsu* facility) { g_constructionFacility = facility; }

CShisetsu* GetConstructionFacilityGlobal() { return g_constructionFacility; }
