// The fortify command's plan and execution.
#include "game/command/strategy/setsuei_command.h"

#include "game/command/command_workers.h"
#include "game/command/order_frame.h"
#include "game/command/strategy/command_reports.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/kinds/point_orders.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/rules/officers/ronin_rules.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world.h"

#include <algorithm>

namespace {

// Keeps a plan of key points to be fortified and turns it into a registered order. The plan stores
// target levels only; steps, cost and the order's target list are worked out at each call from the
// difference to the map nodes' current levels. Clicks change the entries, and RefreshAllowedBases
// must then be called again, because the allowed bases are a stored result. Issuing works from a
// separate request: it sorts the targets, lets the order take its payment, and has the leading
// officer report.
constexpr std::int32_t kSetsueiCommand = 7;
constexpr std::int32_t kSetsueiSeIssued = 22;
constexpr std::int32_t kSetsueiMsgShortfall = 16897;
constexpr std::int32_t kSetsueiMsgFewWorkers = 16849;
constexpr std::int32_t kSetsueiMsgIssued = 16851;

std::int32_t SetsueiCostUnit() { return GetParam(ParamId::H07_NAISEI_YOUSYO_COMMAND_COST); }

// Null covers a missing key point, a missing world and a key point without a node;
// GetKeyPointLevel reads all of these as level 0.
const CMapNode* SetsueiNodeOf(const CMapGraphElement* keyPoint) {
  const CWorld* world = GetWorld();
  if (keyPoint == nullptr || world == nullptr ||
      keyPoint->GetNodeIndex() == CMapGraphElement::kNoNode)
    return nullptr;
  return world->GetMapNode(keyPoint->GetNodeIndex());
}

// The squared value orders points just as the distance would, without a root: offsets 3 and 4 give
// 25. The products are formed in 64 bits.
std::int64_t SetsueiDistance2(MapPoint a, MapPoint b) {
  const std::int64_t dx = a.x - b.x;
  const std::int64_t dy = a.y - b.y;
  return dx * dx + dy * dy;
}

}  // namespace

std::int32_t GetKeyPointLevel(const CMapGraphElement* keyPoint) {
  const CMapNode* node = SetsueiNodeOf(keyPoint);
  return node != nullptr ? node->GetFortLevel() : 0;
}

void CSetsueiPlan::Click(CMapGraphElement* keyPoint, std::int32_t gold,
                         const std::vector<CBushou*>& workers) {
  if (keyPoint == nullptr) return;
  const auto it =
      std::find_if(entries_.begin(), entries_.end(),
                   [keyPoint](const SetsueiPlanEntry& e) { return e.keyPoint == keyPoint; });
  if (it != entries_.end()) {
    // The gold has to cover the whole plan plus one step, not just the new step. With a cost unit
    // of 100 and one step planned, 150 gold removes the point, while 200 raises it to level 2; the
    // next click then removes it, as it is at the top.
    if (gold < (CountPlannedSteps() + 1) * SetsueiCostUnit() || it->plannedLevel >= kMaxLevel)
      entries_.erase(it);
    else
      ++it->plannedLevel;
    return;
  }
  const std::int32_t level = GetKeyPointLevel(keyPoint);
  // The limit counts points, not steps, and applies only to new ones: a full plan of 64 can still
  // have its points raised, up to 128 steps.
  if (CountPlannedPoints() >= kMaxEntries || level >= kMaxLevel) return;
  // The workers are copied at the click that adds the point; later clicks that raise it do not
  // renew the list.
  entries_.push_back({keyPoint, 0, workers, level + 1});
}

// Drops the backup too, so a RestoreBackup after this yields an empty plan.
void CSetsueiPlan::Reset() {
  entries_.clear();
  backup_.clear();
  allowedBases_.clear();
}

// A point going from 0 to 2 and one from 1 to 2 make 2 + 1 = 3 steps.
std::int32_t CSetsueiPlan::CountPlannedSteps() const {
  std::int32_t steps = 0;
  for (const SetsueiPlanEntry& entry : entries_)
    steps += entry.plannedLevel - GetKeyPointLevel(entry.keyPoint);
  return steps;
}

std::int32_t CSetsueiPlan::GetPlanCost() const { return CountPlannedSteps() * SetsueiCostUnit(); }

std::int32_t CSetsueiPlan::GetPlannedLevel(const CMapGraphElement* keyPoint) const {
  for (const SetsueiPlanEntry& entry : entries_)
    if (entry.keyPoint == keyPoint) return entry.plannedLevel;
  return -1;
}

std::int32_t CSetsueiPlan::GetPlannedLevel(const CMapNode* node) const {
  // The null test keeps a null node from matching an entry whose key point has no node, as both
  // would compare as null.
  for (const SetsueiPlanEntry& entry : entries_)
    if (node != nullptr && SetsueiNodeOf(entry.keyPoint) == node) return entry.plannedLevel;
  return -1;
}

std::vector<CMapGraphElement*> CSetsueiPlan::BuildTargets() const {
  std::vector<CMapGraphElement*> targets;
  for (const SetsueiPlanEntry& entry : entries_) {
    // A point planned from 0 to 2 is listed twice, one from 1 to 2 once; a point whose node has
    // already reached the planned level is not listed.
    for (std::int32_t step = GetKeyPointLevel(entry.keyPoint); step < entry.plannedLevel; ++step)
      targets.push_back(entry.keyPoint);
  }
  return targets;
}

// Intersects the bases of all entries: workers at A and B for the first point and at B and C for
// the second leave B.
void CSetsueiPlan::RefreshAllowedBases() {
  std::vector<const CKyoten*> allowed;
  bool firstEntry = true;
  for (const SetsueiPlanEntry& entry : entries_) {
    std::vector<const CKyoten*> here;
    for (const CBushou* worker : entry.workers) {
      const CMapObject* place = worker != nullptr ? worker->GetLocationObject() : nullptr;
      // A worker whose location is not active, or is not a base, adds nothing.
      const CKyoten* base = IsActiveMapObject(place) ? AsKyoten(place) : nullptr;
      if (base != nullptr && std::find(here.begin(), here.end(), base) == here.end())
        here.push_back(base);
    }
    // A flag marks the first entry because an empty list cannot: once the intersection is empty it
    // has to stay empty and not be filled again by the next entry.
    if (firstEntry) {
      allowed = here;
      firstEntry = false;
    } else {
      std::erase_if(allowed, [&here](const CKyoten* base) {
        return std::find(here.begin(), here.end(), base) == here.end();
      });
    }
  }
  allowedBases_ = std::move(allowed);
}

bool CSetsueiPlan::IsAllowedBase(const CKyoten* base) const {
  // The emptiness test reads the current entries, but the search uses the list from the last
  // refresh.
  return entries_.empty() ||
         std::find(allowedBases_.begin(), allowedBases_.end(), base) != allowedBases_.end();
}

void IssueSetsueiOrder(const SetsueiRequest& request, bool report) {
  if (request.targets.empty()) return;
  // An order without officers would stay in the registry with nobody to carry it out.
  if (!request.officers.empty() && request.officers.front() != nullptr) {
    CBushou* first = request.officers.front();
    auto* order = static_cast<CMeireiYousho*>(
        CastMeirei(CreateAndRegisterMeirei(CMeireiYousho::kKind), CMeireiYousho::kKind));
    if (order != nullptr) {
      YoushoRequest youshoRequest;
      youshoRequest.officers = request.officers;
      // A copy, so the sort below leaves the caller's request in plan order.
      youshoRequest.points = request.targets;
      if (const CMapObject* place = first->GetLocationObject(); place != nullptr) {
        const MapPoint from = place->GetPosition();
        std::stable_sort(youshoRequest.points.begin(), youshoRequest.points.end(),
                         [from](const CMapGraphElement* a, const CMapGraphElement* b) {
                           const std::int64_t da = SetsueiDistance2(from, a->mapPoint);
                           const std::int64_t db = SetsueiDistance2(from, b->mapPoint);
                           // Repeated entries of one key point compare equal, and the node index
                           // separates different nodes at the same distance.
                           return da != db ? da < db : a->GetNodeIndex() < b->GetNodeIndex();
                         });
      }
      CGundan* corps = first->GetGundan();
      // The payment is measured as the drop in gold across Init, so the two readings must stay
      // directly around it.
      const std::int32_t goldBefore = corps != nullptr ? corps->GetGold() : 0;
      order->Init(youshoRequest);
      const std::int32_t paid = goldBefore - (corps != nullptr ? corps->GetGold() : 0);
      ReleaseKaihatsuPosts(request.officers);
      if (first->IsInPlayerLordCorps() && !IsReportShown(nullptr) && report) {
        CBushou* lord = LordOfBushou(first);
        // With 300 expected and 250 paid, the message names a shortfall of 50. The order stands
        // all the same, and one of the two messages below follows.
        if (paid < request.expectedCost)
          SpeakBushou(
              first, OrderMsg(kSetsueiMsgShortfall, {MsgArg::Of(first), MsgArg::Of(lord),
                                                     MsgArg::Number(request.expectedCost - paid)}));
        PlayCommandSe(kSetsueiSeIssued);
        // Needs the id of the order, so the count can only be taken once it exists.
        const std::int32_t workers = GetCommandWorkerCount(kSetsueiCommand, first, order->GetId());
        // A count equal to the parameter is enough and gets the normal message.
        if (workers < GetParam(ParamId::H07NUMWOKER_CMDNAISEISETSUEI))
          SpeakBushou(first, OrderMsg(kSetsueiMsgFewWorkers, {MsgArg::Of(first), MsgArg::Of(lord),
                                                              MsgArg::Number(workers)}));
        else
          SpeakBushou(first, OrderMsg(kSetsueiMsgIssued, {MsgArg::Of(first), MsgArg::Of(lord)}));
      }
    }
  }
  // Outside all the conditions above, so it also runs when no order could be made.
  GetSimPresentation().RefreshHud();
}
