// The castle-building command's checks and execution.
#include "game/command/domestic/chikujou_command.h"

#include "game/command/command_workers.h"
#include "game/command/domestic/chikujou_order.h"
#include "game/command/domestic/chikujou_sites.h"
#include "game/command/domestic/work_rates.h"
#include "game/command/kaihatsu_posts.h"
#include "game/command/mission_targets.h"
#include "game/command/order_frame.h"
#include "game/command/strategy/command_reports.h"
#include "game/core/param_table.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/records/action_log.h"
#include "game/world/turn/turn_predicates.h"

#include <algorithm>

namespace {

constexpr std::int32_t kChikujouMsgTooManyCastles = 16854;
constexpr std::int32_t kChikujouMsgNoSite = 16765;
constexpr std::int32_t kChikujouMsgNoUsableSite = 16766;
constexpr std::int32_t kChikujouMsgNoBuildableSite = 16768;
constexpr std::int32_t kChikujouMsgNoGold = 16764;
constexpr std::int32_t kChikujouMsgNoWorkers = 16828;
constexpr std::int32_t kChikujouMsgSiteNoOfficer = 19109;
constexpr std::int32_t kChikujouMsgSiteNotUsable = 19110;
constexpr std::int32_t kChikujouMsgSiteTargeted = 19111;
constexpr std::int32_t kChikujouMsgSiteNoCandidate = 19112;
constexpr std::int32_t kChikujouMsgFewWorkers = 16849;
constexpr std::int32_t kChikujouMsgExpand = 16829;
constexpr std::int32_t kChikujouMsgFound = 16769;
constexpr std::int32_t kChikujouLogExpand = 19243;
constexpr std::int32_t kChikujouLogFound = 19094;
constexpr std::int32_t kChikujouSeIssued = 22;
constexpr std::int32_t kChikujouLogCategory = 4;

bool ChikujouListHolds(const GameList<CMapGraphElement*>& list, const CMapGraphElement* site) {
  return std::find(list.begin(), list.end(), site) != list.end();
}

// Runs after Setup has succeeded, which guarantees a first officer in the request. The worker
// count is looked up through the order's id, so the order must already be set up.
void ReportChikujouOrder(const CChikujouRequest& request, const CMeireiChikujou& order) {
  CBushou* first = request.officers.front();
  if (first == nullptr || !first->IsInPlayerLordCorps() || first->GetSeiryoku() == nullptr) return;
  const bool expansion = request.building != nullptr;
  // The officer speaks only while the result is shown at once; the log keeps it either way.
  if (!IsReportShown(first->GetGundan())) {
    const CBushou* lord = LordOfBushou(first);
    PlayCommandSe(kChikujouSeIssued);
    const std::int32_t workers = GetCommandWorkerCount(kChikujouCommand, first, order.GetId());
    // A shortage of workers takes precedence over the usual texts. With a parameter of 50, 49
    // workers give 16849, while 50 give 16829 or 16769.
    if (workers < GetParam(ParamId::H07NUMWOKER_CMDNAISEICHIKUJOU))
      SpeakBushou(first, OrderMsg(kChikujouMsgFewWorkers,
                                  {MsgArg::Of(first), MsgArg::Of(lord), MsgArg::Number(workers)}));
    else
      SpeakBushou(first, OrderMsg(expansion ? kChikujouMsgExpand : kChikujouMsgFound,
                                  {MsgArg::Of(first), MsgArg::Of(lord)}));
  }
  // Stands outside the branch above, so the log entry is written whether or not the officer spoke.
  if (const CMapNode* node = GetObjectNode(request.site)) {
    const std::string text = OrderMsg(expansion ? kChikujouLogExpand : kChikujouLogFound,
                                      {MsgArg::Of(first), MsgArg::Text(node->GetName())});
    PostActionLog(kChikujouLogCategory, 1, text.c_str(), first->GetSeiryoku());
  }
}

}  // namespace

// The lists share one type, so a swapped argument would still compile. The order here is
// buildable, all, free, usable, copy, which differs from the order of the struct's fields.
std::int32_t CollectChikujouSiteLists(const CGundan* corps, ChikujouSiteLists& lists) {
  return ListChikujouSites(corps, lists.buildable, lists.all, lists.free, lists.usable,
                           lists.usableCopy);
}

// Works on lists filled earlier by CollectChikujouSiteLists. Sites are tested before gold and
// workers, so a corps that lacks both a site and gold is told about the site.
CommandRefusal CheckChikujouAvailable(const CGundan* corps, const ChikujouSiteLists& lists) {
  if (corps == nullptr) return {CommandRefusal::kWithoutText, {}};
  if (CountCastles() >= kMaxCastles) return RefuseForCorps(corps, kChikujouMsgTooManyCastles);
  if (lists.all.empty() || lists.free.empty()) return RefuseForCorps(corps, kChikujouMsgNoSite);
  if (lists.usable.empty()) return RefuseForCorps(corps, kChikujouMsgNoUsableSite);
  if (lists.buildable.empty()) return RefuseForCorps(corps, kChikujouMsgNoBuildableSite);
  const std::int32_t cost = GetParam(ParamId::CHIKUJOU_COST);
  // Gold equal to the cost is enough, and the same holds for the free workers below.
  if (corps->GetGold() < cost)
    return RefuseForCorps(corps, kChikujouMsgNoGold, {MsgArg::Number(cost)});
  const std::int32_t workers = GetCommandWorkerCount(kChikujouCommand, nullptr, 0);
  if (corps->GetFreeWorkers() < workers)
    return RefuseForCorps(corps, kChikujouMsgNoWorkers, {MsgArg::Number(workers)});
  return {};
}

CommandRefusal GetChikujouSiteReason(const ChikujouSiteLists& lists, const CMapGraphElement* site) {
  if (site != nullptr && ChikujouListHolds(lists.buildable, site)) return {};
  std::int32_t msgId = kChikujouMsgSiteNoCandidate;
  // The lists are nested, so the search goes from the narrowest to the widest. Starting with
  // lists.all would give 19111 for a usable site too, because that site is also in lists.free and
  // lists.all.
  if (ChikujouListHolds(lists.usable, site))
    msgId = kChikujouMsgSiteNoOfficer;
  else if (ChikujouListHolds(lists.free, site))
    msgId = kChikujouMsgSiteNotUsable;
  else if (ChikujouListHolds(lists.all, site))
    msgId = kChikujouMsgSiteTargeted;
  return CommandRefusal{msgId, {}};
}

// Decides between expansion and new castle: a non-null result put into the request makes
// PlaceCastle keep that building instead of creating one.
CShisetsuObj* GetChikujouSiteBuilding(const CMapGraphElement* site) {
  const CMapNode* node = GetObjectNode(site);
  return node != nullptr ? node->GetOccupant().GetShisetsuObjRaw() : nullptr;
}

void IssueChikujouOrder(const CChikujouRequest& request, bool playerFlag) {
  if (request.site == nullptr) return;
  // The order is registered as soon as it is created, so a failed Setup has to end it with Finish
  // and cannot simply drop the pointer.
  auto* order = static_cast<CMeireiChikujou*>(
      CastMeirei(CreateAndRegisterMeirei(CMeireiChikujou::kKind), CMeireiChikujou::kKind));
  const KaihatsuPostRelease posts(request.officers);
  if (order != nullptr && !order->Setup(request)) {
    // Without a leader standing at a base nothing is paid; the empty order goes.
    order->Finish();
    order = nullptr;
  }
  if (order != nullptr) {
    order->SetAnnounce(playerFlag);
    // Reached after a successful Setup, so a failed order does not release the builders'
    // development posts.
    posts.Release();
    ReportChikujouOrder(request, *order);
  }
  // Also runs when the order could not be created or set up; just a request without a site returns
  // earlier.
  GetSimPresentation().RefreshHud();
}

// Pass a null list when the number alone is wanted. Officers are appended, so a reused list must
// be emptied by the caller first.
std::int32_t CollectChikujouOfficers(const CGundan* corps, const CMapGraphElement* site,
                                     GameList<CBushou*>* list) {
  if (corps == nullptr || site == nullptr) return 0;
  return CountIdleBushouAround(corps, GetObjectNodeKuni(site), list, 0);
}

// The pointers in out belong to the map graph and are not to be freed. Free or usable sites that
// no officer can reach are included too, since membership in lists.buildable is the single test.
void CollectNonCandidateSites(const ChikujouSiteLists& lists,
                              std::vector<const CMapGraphElement*>& out) {
  out.clear();
  // Every node of the road network has its graph vertex.
  for (std::uint32_t n = 0; n < CMapGraph::kMapNodeCount; ++n) {
    const CMapGraphVertex* vertex = CMapGraph::GetInstance().GetNodeVertex(n);
    if (vertex == nullptr || ChikujouListHolds(lists.buildable, vertex)) continue;
    out.push_back(vertex);
  }
}

// Counts the building work alone. The order's own GetRemainingDays adds the travel days, so its
// end date can lie later than this figure suggests.
std::int32_t GetChikujouDays(const GameList<CBushou*>& officers, const CMapGraphElement* site) {
  return CalcChikujouDays(officers, GetChikujouSiteBuilding(site));
}
