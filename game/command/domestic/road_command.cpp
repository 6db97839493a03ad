// The road building command's selection, candidates, availability and order issue.
#include "game/command/domestic/road_command.h"

#include "game/command/command_corps.h"
#include "game/command/command_refusal.h"
#include "game/command/command_workers.h"
#include "game/command/domestic/kaidou_candidates.h"
#include "game/command/domestic/kaidou_order.h"
#include "game/command/order_frame.h"
#include "game/command/strategy/command_reports.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_list_order.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/rules/officers/ronin_rules.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world_record.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::int32_t kRoadSeIssued = 22;
constexpr std::int32_t kRoadMsgShortfall = 16897;
constexpr std::int32_t kRoadMsgFewWorkers = 16849;
constexpr std::int32_t kRoadMsgIssued = 16777;
constexpr std::int32_t kRoadMsgNoGold = 16774;
constexpr std::int32_t kRoadMsgAllExcluded = 16775;
constexpr std::int32_t kRoadMsgNoOfficer = 16776;
constexpr std::int32_t kRoadMsgNoWorkers = 16808;

std::int32_t RoadStepCost() { return GetParam(ParamId::KAIDOU_COST); }

// The highest level a road of the kind can reach: 2 for kind 1, else the top grade.
std::int32_t RoadCeiling(const CKaidou* road) {
  return road->GetRoadKind() == 1 ? 2 : CKaidou::kMaxGrade;
}

// The coordinates are widened to 64 bits before the subtraction, so the squares cannot overflow 32
// bits. No root is taken because the result only serves to order roads.
std::int64_t RoadDistance2(MapPoint a, MapPoint b) {
  const std::int64_t dx = std::int64_t{a.x} - b.x;
  const std::int64_t dy = std::int64_t{a.y} - b.y;
  return dx * dx + dy * dy;
}

// The bases where the officers stand (active map objects only), each once.
GameList<CKyoten*> RoadOfficerBases(const GameList<CBushou*>& officers) {
  // An officer who is null, or whose location is not an active base, adds nothing, so the result
  // may be empty even for a filled officer list.
  GameList<CKyoten*> bases;
  for (const CBushou* officer : officers) {
    const CMapObject* place = officer != nullptr ? officer->GetLocationObject() : nullptr;
    CKyoten* base = IsActiveMapObject(place) ? AsKyoten(const_cast<CMapObject*>(place)) : nullptr;
    if (base != nullptr && !IsInObjectList(bases, base)) bases.push_back(base);
  }
  return bases;
}

}  // namespace

void CRoadSelection::Clear() {
  // Every entry of both arrays is reset, not just the counted ones, so no old road, node or
  // candidate list stays behind. The corps is kept.
  for (RoadStep& step : steps_) step = RoadStep{};
  for (RoadStep& step : savedSteps_) step = RoadStep{};
  count_ = 0;
  savedCount_ = 0;
  selectionBases_.clear();
  buildable_.clear();
  inReach_.clear();
  notUnderWork_.clear();
  notExcluded_.clear();
}

void CRoadSelection::SaveCopy() {
  savedSteps_ = steps_;
  savedCount_ = count_;
}

void CRoadSelection::RestoreCopy() {
  // The copy covers the entries and their count only. The selection bases and candidate lists
  // still describe the selection before the restore until RefreshRoadCandidates runs.
  steps_ = savedSteps_;
  count_ = savedCount_;
}

std::int32_t CRoadSelection::FindStep(const CKaidou* road) const {
  for (std::int32_t i = 0; i < count_; ++i)
    if (steps_[static_cast<std::size_t>(i)].road == road) return i;
  return -1;
}

std::int32_t CRoadSelection::CountLevelSteps() const {
  std::int32_t steps = 0;
  for (std::int32_t i = 0; i < count_; ++i) {
    const RoadStep& step = steps_[static_cast<std::size_t>(i)];
    // A road at grade 1 with target level 3 counts as 2 steps.
    if (step.road != nullptr) steps += step.targetLevel - step.road->GetGrade();
  }
  return steps;
}

std::int32_t CRoadSelection::CountDistinctRoads() const {
  std::vector<const CKaidou*> roads;
  for (std::int32_t i = 0; i < count_; ++i)
    if (const CKaidou* road = steps_[static_cast<std::size_t>(i)].road) roads.push_back(road);
  // std::unique drops only adjacent repeats, so the pointers are sorted first; their order means
  // nothing else.
  std::sort(roads.begin(), roads.end());
  return static_cast<std::int32_t>(std::unique(roads.begin(), roads.end()) - roads.begin());
}

std::int32_t CRoadSelection::CostForMoreSteps(std::int32_t n) const {
  // The price covers the whole selection and not just the addition: with 3 level steps selected
  // and n = 1 it is 4 times the step cost.
  return (CountLevelSteps() + n) * RoadStepCost();
}

bool CRoadSelection::CannotAffordOneMoreStep() const {
  return corps_ == nullptr || corps_->GetGold() < CostForMoreSteps(1);
}

std::int32_t CRoadSelection::GetRoadLimit() {
  // The cap at kMaxSteps also keeps the index of a newly added entry inside steps_, whatever the
  // parameter says.
  return std::min(GetParam(ParamId::SEIBI_H07ZV_ROAD_NUM_MAX), kMaxSteps);
}

void CRoadSelection::BuildRoadList(GameList<CKaidou*>& out) const {
  out.clear();
  for (std::int32_t i = 0; i < count_; ++i) {
    const RoadStep& step = steps_[static_cast<std::size_t>(i)];
    if (step.road == nullptr) continue;
    // A road at grade 1 with target 3 is written twice; an entry whose target is not above the
    // current grade writes nothing.
    for (std::int32_t level = step.road->GetGrade(); level < step.targetLevel; ++level)
      out.push_back(step.road);
  }
}

bool CRoadSelection::IsSelectionBase(const CKyoten* base) const {
  return count_ == 0 || IsInObjectList(selectionBases_, base);
}

void CRoadSelection::RemoveStep(std::int32_t i) {
  // Later entries move down one place, which keeps the counted entries free of gaps and in pick
  // order. i must be a counted entry. The last slot is reset explicitly because a moved-from entry
  // would still hold its road and node pointers.
  for (std::int32_t k = i; k + 1 < count_; ++k)
    steps_[static_cast<std::size_t>(k)] = std::move(steps_[static_cast<std::size_t>(k + 1)]);
  steps_[static_cast<std::size_t>(count_ - 1)] = RoadStep{};
  --count_;
}

void CRoadSelection::RebuildSelectionBases() {
  selectionBases_.clear();
  // The result is the intersection over all selected roads: officers at bases A and B for one road
  // and at B and C for the next leave only B. The flag marks the first road, since an empty list
  // cannot: an intersection that has become empty must stay empty.
  bool first = true;
  for (std::int32_t i = 0; i < count_; ++i) {
    const RoadStep& step = steps_[static_cast<std::size_t>(i)];
    if (step.road == nullptr) continue;
    GameList<CKyoten*> here = RoadOfficerBases(step.candidates);
    if (first) {
      selectionBases_ = std::move(here);
      first = false;
    } else {
      selectionBases_.remove_if(
          [&here](const CKyoten* base) { return !IsInObjectList(here, base); });
    }
  }
}

void ToggleRoadStep(CRoadSelection& panel, CMapNode* node, CKaidou* road) {
  if (road == nullptr) return;
  const std::int32_t found = panel.FindStep(road);
  if (found >= 0) {
    RoadStep& step = panel.steps_[static_cast<std::size_t>(found)];
    step.node = node;
    // With enough gold, a kind 1 road at grade 0 enters with target 1, goes to 2 on the second
    // pick and leaves the selection on the third, as 2 is its ceiling. RemoveStep shifts the
    // array, so step must not be used after it.
    if (panel.CannotAffordOneMoreStep() || step.targetLevel >= RoadCeiling(road))
      panel.RemoveStep(found);
    else
      ++step.targetLevel;
  } else if (panel.count_ < CRoadSelection::GetRoadLimit()) {
    // The slot just past the counted entries is filled completely before count_ takes it in, so
    // the tests below still see the selection without the new road.
    RoadStep& step = panel.steps_[static_cast<std::size_t>(panel.count_)];
    step = RoadStep{};
    step.node = node;
    step.road = road;
    if (panel.corps_ != nullptr) {
      // Only officers of bases that already serve every selected road may lead.
      const GameList<CKyoten*>* allowed = panel.count_ > 0 ? &panel.selectionBases_ : nullptr;
      CountSeibiBushou(panel.corps_, nullptr, road, &step.candidates, 0, nullptr, allowed);
    }
    // The target is counted from the road's present grade, so a new entry is worth exactly one
    // level step.
    step.targetLevel = road->GetGrade() + 1;
    ++panel.count_;
  }
  // This runs after each kind of pick: a removal can widen the set of common bases, and a raised
  // level changes what the corps can still pay.
  RefreshRoadCandidates(panel);
}

void RefreshRoadCandidates(CRoadSelection& panel) {
  if (panel.corps_ == nullptr) return;
  // The bases come first because the candidate listing below is restricted by them.
  panel.RebuildSelectionBases();
  if (!panel.CannotAffordOneMoreStep() &&
      panel.CountDistinctRoads() < CRoadSelection::GetRoadLimit()) {
    // With nothing selected the base list is empty, which would read as no base allowed, so null
    // is passed instead.
    const GameList<CKyoten*>* allowed = panel.count_ > 0 ? &panel.selectionBases_ : nullptr;
    ListKaidouCandidates(panel.corps_, panel.buildable_, panel.inReach_, panel.notUnderWork_,
                         panel.notExcluded_, allowed);
    return;
  }
  // Only buildable_ is replaced here; the three stage lists keep what the last full listing put
  // into them.
  panel.buildable_.clear();
  for (std::int32_t i = 0; i < panel.count_; ++i) {
    CKaidou* road = panel.steps_[static_cast<std::size_t>(i)].road;
    if (road != nullptr && !IsInObjectList(panel.buildable_, road))
      panel.buildable_.push_back(road);
  }
}

CommandRefusal CheckRoadCommand(CRoadSelection& panel) {
  const CGundan* corps = panel.GetCorps();
  if (corps == nullptr) return {CommandRefusal::kWithoutText, {}};
  const auto refuse = [corps](std::int32_t msgId, std::initializer_list<MsgArg> extra) {
    return RefuseForCorps(corps, msgId, extra);
  };
  // The tests run from gold to workers and the first failure supplies the text. Gold is tested
  // before the refresh, so a corps that cannot pay for a single step leaves the panel's lists as
  // they were.
  if (corps->GetGold() < RoadStepCost())
    return refuse(kRoadMsgNoGold, {MsgArg::Number(RoadStepCost())});
  RefreshRoadCandidates(panel);
  // The earlier filter stage is asked first. If no road passes it, none is buildable either, and
  // the missing officer would be given as the wrong reason.
  if (panel.NotExcluded().empty()) return refuse(kRoadMsgAllExcluded, {});
  if (panel.Buildable().empty()) return refuse(kRoadMsgNoOfficer, {});
  const std::int32_t need = GetCommandWorkerCount(CMeireiKaidou::kCommand, nullptr, 0);
  if (corps->GetFreeWorkers() < need) return refuse(kRoadMsgNoWorkers, {MsgArg::Number(need)});
  return {};
}

bool CompareRoadsByDistance(const CKyoten* base, const CKaidou* a, const CKaidou* b) {
  // All three pointers must be valid. The index decides ties, so the order does not depend on how
  // the roads were listed.
  const MapPoint from = base->GetPosition();
  const std::int64_t da = RoadDistance2(from, a->GetPoint());
  const std::int64_t db = RoadDistance2(from, b->GetPoint());
  return da != db ? da < db : a->GetIndex() < b->GetIndex();
}

void IssueRoadOrder(const MeireiRequest& request, std::int32_t fromPanel) {
  if (request.roads.empty()) return;
  // The order is registered before anything about it is known to work, so each failing path below
  // has to finish it.
  auto* order = static_cast<CMeireiKaidou*>(
      CastMeirei(CreateAndRegisterMeirei(CMeireiKaidou::kKind), CMeireiKaidou::kKind));
  CBushou* leader = request.officers.empty() ? nullptr : request.officers.front();
  if (order != nullptr && leader != nullptr) {
    // The request is constant, so the roads are sorted in a copy. A leader who is not at a base
    // leaves them in the order given.
    MeireiRequest sorted = request;
    if (const CKyoten* base = AsKyoten(leader->GetLocationObject()); base != nullptr) {
      std::vector<CKaidou*> roads(sorted.roads.begin(), sorted.roads.end());
      // A road listed once per level step compares equal to its repeats, so they end up next to
      // each other.
      std::stable_sort(roads.begin(), roads.end(), [base](const CKaidou* a, const CKaidou* b) {
        return CompareRoadsByDistance(base, a, b);
      });
      sorted.roads.assign(roads.begin(), roads.end());
    }
    CGundan* corps = leader->GetGundan();
    // The gold is read before and after Setup; the difference is what the order really took.
    const std::int32_t goldBefore = corps != nullptr ? corps->GetGold() : 0;
    if (order->Setup(sorted)) {
      const std::int32_t taken = goldBefore - (corps != nullptr ? corps->GetGold() : 0);
      // The posts are given up only after Setup has succeeded, so a failed order leaves the
      // officers where they were.
      if (AnyKaihatsuBushou(request.officers))
        ReleaseKaihatsuPosts(
            std::vector<CBushou*>(request.officers.begin(), request.officers.end()));
      if (leader->IsInPlayerLordCorps() && !IsReportShown(nullptr) && fromPanel == 1) {
        CBushou* lord = LordOfBushou(leader);
        // With a requested cost of 500 and 300 taken, the leader reports a shortfall of 200. This
        // comes in addition to one of the two messages below, not instead of it.
        if (taken < request.cost)
          SpeakBushou(leader, OrderMsg(kRoadMsgShortfall, {MsgArg::Of(leader), MsgArg::Of(lord),
                                                           MsgArg::Number(request.cost - taken)}));
        PlayCommandSe(kRoadSeIssued);
        const std::int32_t workers =
            GetCommandWorkerCount(CMeireiKaidou::kCommand, leader, order->GetId());
        if (workers < GetParam(ParamId::H07NUMWOKER_CMDNAISEIKAIDOU))
          SpeakBushou(leader, OrderMsg(kRoadMsgFewWorkers, {MsgArg::Of(leader), MsgArg::Of(lord),
                                                            MsgArg::Number(workers)}));
        else
          SpeakBushou(leader, OrderMsg(kRoadMsgIssued, {MsgArg::Of(leader), MsgArg::Of(lord),
                                                        MsgArg::Of(leader->GetSeiryoku())}));
      }
    } else {
      // An order that cannot be set up would stay registered with nobody to carry it out.
      order->Finish();
    }
  } else if (order != nullptr) {
    // Without a leader the order is already registered and must be ended here as well.
    order->Finish();
  }
  GetSimPresentation().RefreshHud();
}
