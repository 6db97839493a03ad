/*
 * Carries a road improvement order from payment to its last road. Setup charges the corps, queues
 * the roads as targets and fixes the dates. Step acts at hour 8: it checks that the work may go
 * on, lets the days pass, then has FinishRoad raise the road and NextRoad drop it and restart the
 * day count. With no road left or a failed check, Cancel releases the officers and Step answers 0.
 * Live orders share one static list, which tells whether another order already holds a road.
 */
#include "game/command/domestic/kaidou_order.h"

#include "game/command/domestic/kaidou_candidates.h"
#include "game/command/domestic/work_rates.h"
#include "game/command/order_frame.h"
#include "game/core/param_table.h"
#include "game/save/archive.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/game_rules.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_object.h"
#include "game/world/map/relation_cache.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/record_table.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/expense_ledger.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kKaidouWorkSe = 68;
constexpr std::int32_t kKaidouSeMode = 3;
constexpr std::int32_t kKaidouStopSe = 17;
constexpr std::int32_t kKaidouJingle = 12;
constexpr std::int32_t kKaidouDoneSe = 89;
constexpr std::int32_t kKaidouDoneEffect = 19;
constexpr float kKaidouDoneEffectScale = 0.66f;
constexpr std::int32_t kKaidouDoneMsg = 19135;
constexpr std::int32_t kKaidouTownTitleMsg = 19299;
constexpr std::int32_t kKaidouTownMsg = 19300;
constexpr std::int32_t kKaidouAllDoneMsg = 19328;
constexpr std::int32_t kKaidouNextRoadMsg = 19123;
constexpr std::int32_t kKaidouStopTitleMsg = 19254;
constexpr std::int32_t kKaidouStopMsg = 19255;
constexpr std::int32_t kKaidouSeichouKind = 3;
// The corps report of a finished road: 16555 when the corps' policy has option 7, else 16549.
constexpr std::int32_t kKaidouReportMsg = 16549;
constexpr std::int32_t kKaidouReportMsgOption = 16555;
constexpr std::int32_t kKaidouReportOption = 7;
constexpr std::int32_t kKaidouReportPriority = 1;
// A leader with this trait takes low roads up two levels and pays repeated roads once.
constexpr std::int32_t kKaidouDoublingTrait = 23;

bool IsKaidouPlayerClan(const CSeiryoku* clan) { return clan != nullptr && clan->IsPlayer(); }

const char* KaidouEndName(const CKaidou* road, std::int32_t end) {
  return road != nullptr ? road->GetEndName(end) : "";
}

// The base standing on a road's end node, when it is active and the player's.
bool IsPlayerBaseAtEnd(const CKaidou* road, std::int32_t end) {
  const CMapNode* node = road->ends[end];
  const CKyoten* base = node != nullptr ? node->GetOccupant().GetKyotenRaw() : nullptr;
  return IsActiveMapObject(base) && IsKaidouPlayerClan(base->GetSeiryoku());
}

// The province is the leader's or one of its neighbours.
bool IsKaidouSiteNear(const CKuni* site, const CKuni* home) {
  if (site == nullptr || home == nullptr) return false;
  if (site == home) return true;
  const GameList<CKuni*>& near = site->Neighbours();
  return std::find(near.begin(), near.end(), home) != near.end();
}

// Every road order that exists: the holding test of a road walks these instead of the
// whole registry, as every road order asks it every day.
std::vector<CMeireiKaidou*>& LiveKaidouOrders() {
  // Created on first use, so it exists before the first order registers itself. The pointers are
  // not owned: the destructor must take each one out, or the holding test would read a dead
  // object.
  static std::vector<CMeireiKaidou*> orders;
  return orders;
}

}  // namespace

CMeireiKaidou::CMeireiKaidou() { LiveKaidouOrders().push_back(this); }

CMeireiKaidou::~CMeireiKaidou() {
  std::vector<CMeireiKaidou*>& orders = LiveKaidouOrders();
  const auto it = std::find(orders.begin(), orders.end(), this);
  // The last pointer fills the gap. This changes the list's order, which the holding test can bear
  // because it only asks whether some order matches.
  if (it != orders.end()) {
    *it = orders.back();
    orders.pop_back();
  }
}

// Keeps two orders from working on one road at once. Only the other order's current road counts,
// so a road still waiting among its later targets is free until its turn comes.
bool CMeireiKaidou::IsRoadHeldByAnother(const CKaidou* road) const {
  const CMeireiManager* manager = GetMeireiManager();
  if (manager == nullptr) return FindKaidouMeirei(road, true, nullptr, nullptr, this, false);
  for (const CMeireiKaidou* other : LiveKaidouOrders()) {
    if (other == this || other->IsFinished() || other->GetCurrentRoad() != road) continue;
    // Only the registry's own orders count, as for FindKaidouMeirei.
    if (other->GetId() < 0 || manager->Find(other->GetId()) != other) continue;
    // With 0 days to the site, an order with 0 elapsed days already holds its road.
    if (other->GetElapsedDays() >= GetSeibiDaysToSite(other, other->GetKyoten())) return true;
  }
  return false;
}

// Tests for a leader standing at a base before any gold moves, so a false answer leaves the corps
// and the order unchanged.
bool CMeireiKaidou::Setup(const MeireiRequest& args) {
  if (args.officers.empty() || args.officers.front() == nullptr) return false;
  CBushou* leader = args.officers.front();
  CKyoten* base = AsKyoten(leader->GetLocationObject());
  if (base == nullptr) return false;
  CGundan* corps = base->GetGundan();
  GameList<CEntityRef> refs;
  for (CKaidou* road : args.roads) {
    CEntityRef ref;
    ref.SetKaidou(road);
    refs.push_back(ref);
  }
  const std::int32_t items = CalcSeibiItemCount(leader, nullptr, &refs);
  // The officers join before paying so that the worker count reads the leader.
  AddOfficer(leader);
  PayOrderCost(*this, corps, kCommand, items * GetParam(ParamId::KAIDOU_COST), kOrderCostCategory);
  SetOrigin(base->GetPosition());
  SetKyoten(base);
  SetGundan(corps);
  roadCount_ = 0;
  const bool pairs = leader->HasTokusei(kKaidouDoublingTrait) != 0;
  std::map<const CKaidou*, std::int32_t> seen;
  for (CKaidou* road : args.roads) {
    // With the trait a repeated road is one item: every second occurrence is skipped.
    if (pairs && (++seen[road] % 2) == 0) continue;
    CEntityRef ref;
    ref.SetKaidou(road);
    AddTarget(ref);
    ++roadCount_;
  }
  firstRoad_ =
      !args.roads.empty() && args.roads.front() != nullptr ? args.roads.front()->GetIndex() : -1;
  node_ = !args.objects.empty() && args.objects.front() != nullptr
              ? args.objects.front()->GetIndex()
              : -1;
  SetValue2(0);
  const CGameDate& today = GetTodayDate();
  SetStartDate(today);
  CGameDate finish;
  // GetRoadDays reads the officers, the first target and the base, so all of them must be set by
  // now. With 4 days per road and 3 roads the order ends 12 days from today.
  finish.FromDays(today.ToDays() + GetRoadDays() * roadCount_);
  SetEndDate(finish);
  SetStarted(false);
  if (IGameRules* rules = GetGameRules()) rules->AttachMeirei(this);
  return true;
}

// Takes the gold as the caller worked it out and finds the paying corps through the request's
// first officer, not the order's own leader. The start date stays, so the road under work loses no
// progress.
void CMeireiKaidou::AddRoads(const KaidouExtraRoads& args) {
  const CBushou* first = args.officers.empty() ? nullptr : args.officers.front();
  const CKyoten* base = first != nullptr ? AsKyoten(first->GetLocationObject()) : nullptr;
  CGundan* corps = base != nullptr ? base->GetGundan() : nullptr;
  SubGundanKin(corps, args.gold);
  if (corps != nullptr && corps->IsPlayerLordCorps())
    GetKinLedger().AddCategory(kOrderCostCategory, args.gold, false);
  for (CKaidou* road : args.roads) {
    CEntityRef ref;
    ref.SetKaidou(road);
    AddTarget(ref);
    ++roadCount_;
  }
  CGameDate finish;
  finish.FromDays(GetTodayDays() + GetRoadDays() * roadCount_);
  SetEndDate(finish);
}

CKaidou* CMeireiKaidou::GetCurrentRoad() const {
  const CEntityRef* target = GetFirstTarget();
  return target != nullptr ? target->GetRaw<CKaidou>(EntityKind::Kaidou) : nullptr;
}

// The length depends on the first officer's daily work and on whether the work is a road or a
// node, not on which road it is; this is why callers can multiply it by a number of roads.
std::int32_t CMeireiKaidou::GetRoadDays() const {
  return CalcSeibiItemDays(Officers(), GetCurrentRoad() != nullptr) +
         GetSeibiDaysToSite(this, GetKyoten());
}

std::int32_t CMeireiKaidou::GetRemainingDays() const { return GetRoadDays() - GetElapsedDays(); }

std::int32_t CMeireiKaidou::NextRoad() {
  // An order set up for a node alone has no target, so it ends after its one piece of work.
  if (Targets().empty()) return 0;
  PopTarget();
  if (GetCurrentRoad() == nullptr) return 0;
  // Starts the day count again; otherwise the days spent on the finished road would count for the
  // next one, which would be done at the following step.
  SetStartDate(GetTodayDate());
  return 1;
}

void CMeireiKaidou::PlayWorkSound() const {
  const CKaidou* road = GetCurrentRoad();
  if (road == nullptr) {
    PlayOrderWorkSound(kKaidouWorkSe, nullptr);
    return;
  }
  const MapPoint point = road->GetPoint();
  PlayOrderWorkSound(kKaidouWorkSe, &point);
}

// The leader and the sites are judged first, so an order whose leader left the base or changed
// corps answers kCannotGoOn even when the road is also held by another order.
std::int32_t CMeireiKaidou::CheckRoadWork() const {
  const CBushou* leader = GetLeader();
  const CKyoten* base = GetKyoten();
  if (leader == nullptr || leader->GetGundan() != GetGundan() ||
      AsKyoten(leader->GetLocationObject()) != base || base == nullptr || !leader->IsGeneral() ||
      !IsActiveMapObject(leader->GetLocationObject()))
    return kCannotGoOn;
  const CKuni* home = base->GetKuni();
  const CKaidou* road = GetCurrentRoad();
  bool near = false;
  if (road != nullptr) {
    // One end in the base's province or in a neighbouring one is enough; an end without a node is
    // passed over.
    for (const CMapNode* end : road->ends) {
      if (end != nullptr && IsKaidouSiteNear(end->GetKuni(), home)) near = true;
    }
  } else if (const CMapNode* node = LookupRecord<CMapNode>(node_); node != nullptr) {
    near = IsKaidouSiteNear(node->GetKuni(), home);
  }
  if (!near) return kCannotGoOn;
  if (road != nullptr && IsRoadHeldByAnother(road)) return kRoadHeld;
  return kWorkGoesOn;
}

// Answers true when it has ended the order, and the caller must then stop working on it. Only the
// player's lord corps gets a notice.
bool CMeireiKaidou::Validate() {
  if (CheckRoadWork() == kWorkGoesOn && !IsCancelled()) return false;
  const CBushou* leader = GetLeader();
  if (leader != nullptr && leader->GetGundan() != nullptr &&
      leader->GetGundan()->IsPlayerLordCorps())
    ReportInterruption();
  // Comes after the report, which names the leader whom Cancel releases.
  Cancel();
  return true;
}

void CMeireiKaidou::ReportInterruption() const {
  const CKaidou* road = GetCurrentRoad();
  const CBushou* leader = GetLeader();
  GetSimPresentation().PlaySe(kKaidouStopSe, 0, kKaidouSeMode);
  const std::string title = OrderMsg(kKaidouStopTitleMsg, {MsgArg::Text(KaidouEndName(road, 0)),
                                                           MsgArg::Text(KaidouEndName(road, 1))});
  const std::string text =
      OrderMsg(kKaidouStopMsg, {MsgArg::Of(leader), MsgArg::Text(KaidouEndName(road, 0)),
                                MsgArg::Text(KaidouEndName(road, 1))});
  // The notice points at the road, else at the order's node, and at the order's origin when
  // neither is found.
  MapPoint point = GetOrigin();
  if (road != nullptr) {
    point = road->GetPoint();
  } else if (const CMapNode* node = LookupRecord<CMapNode>(node_); node != nullptr) {
    point = node->GetPoint();
  }
  PostActionLogNotice(&point, 0, 0, text.c_str(), GetClan(), title.c_str());
}

void CMeireiKaidou::PostNextRoadNote() const {
  const CBushou* leader = GetLeader();
  if (leader == nullptr || !IsKaidouPlayerClan(leader->GetSeiryoku())) return;
  if (const CKaidou* road = GetCurrentRoad(); road != nullptr && !road->IsValid()) return;
  const std::string text = OrderMsg(kKaidouNextRoadMsg, {MsgArg::Of(leader)});
  PostActionLog(0, 0, text.c_str(), leader->GetSeiryoku());
}

std::int32_t CMeireiKaidou::Step() {
  // Calls at other hours leave the order untouched and answer that it goes on.
  if (GetTodayDate().hour != 8) return 1;
  // An interrupted order ends here: going on without officers would keep its id and hold
  // its roads away from the candidate lists for good.
  if (Validate()) return 0;
  SetStarted(true);
  const std::int32_t left = GetRoadDays() - GetElapsedDays();
  // Marks the first work day of the whole order, not of each road. It is saved, so loading a game
  // does not repeat the opening note; later roads are announced after NextRoad.
  if (roadBegun_ == 0) {
    roadBegun_ = 1;
    if (roadCount_ > 1) PostNextRoadNote();
    ShowRoadUnderWork();
  }
  // The starting day counts as a work day. A road of 5 days has 5, 4, 3 and 2 left at elapsed days
  // 0 to 3; at elapsed day 4 one is left and the road is finished.
  if (left > 1) {
    PlayWorkSound();
    return 1;
  }
  FinishRoad(GetCurrentRoad());
  if (NextRoad() != 0) {
    PostNextRoadNote();
    ShowRoadUnderWork();
    return 1;
  }
  const CBushou* leader = GetLeader();
  CSeiryoku* clan = leader != nullptr ? leader->GetSeiryoku() : nullptr;
  // roadCount_ still includes the finished roads, so it tells a chain from a single road although
  // no target is left.
  if (roadCount_ > 1 && IsKaidouPlayerClan(clan)) {
    GetSimPresentation().PlaySe(kKaidouJingle, 0, kKaidouSeMode);
    const std::string text = OrderMsg(kKaidouAllDoneMsg, {MsgArg::Of(clan), MsgArg::Of(leader)});
    PostActionLog(0, 0, text.c_str(), clan);
  }
  Cancel();
  return 0;
}

void CMeireiKaidou::FinishRoad(CKaidou* road) {
  CBushou* leader = GetLeader();
  std::int32_t level = 0;
  if (road != nullptr) {
    const std::int32_t old = road->GetGrade();
    level = std::clamp(old + 1, 0, CKaidou::kMaxGrade);
    const std::int32_t kind = road->GetRoadKind();
    // A low road is given a second level: kind 1 at grade 0 asks for 2, and kinds 0 and 2 at grade
    // 1 ask for 3. From grade 3 on the single step stands.
    if (leader != nullptr && leader->HasTokusei(kKaidouDoublingTrait) != 0 &&
        ((kind == 1 && old <= 0) || ((kind == 0 || kind == 2) && old <= 2)))
      ++level;
    road->SetGrade(level);
    // Read back so that the town notice below tests the grade the road really holds.
    level = road->GetGrade();
    // The road is done: the stage takes its works marker away.
    GetSimPresentation().RequestView(ISimPresentation::ViewRequest::kShowRoadWork, road, 0);
    const CKuni* a = road->ends[0] != nullptr ? road->ends[0]->GetKuni() : nullptr;
    const CKuni* b = road->ends[1] != nullptr ? road->ends[1]->GetKuni() : nullptr;
    if (a != nullptr) RelationCache::GetInstance().QueueKuniRefresh(a);
    if (b != nullptr && b != a) RelationCache::GetInstance().QueueKuniRefresh(b);
  }
  if (IGameRules* rules = GetGameRules()) {
    rules->GiveSeichouExpReported(leader, GetParam(ParamId::SEICHOU_EXP_SEIBI), kKaidouSeichouKind,
                                  IsPlayerLordCorps());
  }
  CSeiryoku* clan = leader != nullptr ? leader->GetSeiryoku() : nullptr;
  if (IsKaidouPlayerClan(clan)) {
    GetSimPresentation().PlaySe(kKaidouJingle, 0, kKaidouSeMode);
    const std::string text = OrderMsg(kKaidouDoneMsg, {MsgArg::Text(KaidouEndName(road, 0)),
                                                       MsgArg::Text(KaidouEndName(road, 1))});
    PostActionLog(0, 0, text.c_str(), clan);
    // Needs an active base of the player at one end at least. It compares the grade reached, so a
    // raise to any grade at or above the parameter posts the notice.
    if (road != nullptr && road->IsValid() &&
        (IsPlayerBaseAtEnd(road, 0) || IsPlayerBaseAtEnd(road, 1)) &&
        level >= GetParam(ParamId::NAISEI_H07_JINKOU_ROAD_LEVEL)) {
      const std::string title = OrderMsg(kKaidouTownTitleMsg, {MsgArg::Of(clan)});
      const std::string town = OrderMsg(
          kKaidouTownMsg,
          {MsgArg::Of(clan), MsgArg::Text(road->GetEndName(0)), MsgArg::Text(road->GetEndName(1))});
      const MapPoint point = road->GetPoint();
      PostActionLogNotice(&point, 0, 0, town.c_str(), clan, title.c_str());
    }
  }
  // Stands outside the player test, so the sound and the effect mark a finished road of any clan.
  if (road != nullptr) {
    ISimMapView& view = GetSimMapView();
    const WorldPoint at = view.MapPointToWorld(road->GetPoint());
    view.PlayPositionalSound(kKaidouDoneSe, at);
    view.PlayEffect(kKaidouDoneEffect, at, nullptr, kKaidouDoneEffectScale);
  }
  if (leader != nullptr) {
    CGundan* corps = leader->GetGundan();
    const CGundanHoushin* policy = corps != nullptr ? corps->GetPolicy() : nullptr;
    const bool option7 = policy != nullptr && policy->HasBehaviour(kKaidouReportOption);
    PostOrderGundanReport(corps, option7 ? kKaidouReportMsgOption : kKaidouReportMsg,
                          kKaidouReportPriority, nullptr);
  }
}

void CMeireiKaidou::ShowRoadUnderWork() const {
  if (const CKaidou* road = GetCurrentRoad())
    GetSimPresentation().RequestView(ISimPresentation::ViewRequest::kShowRoadWork, road, 1);
}

// The order of the transfers is the save layout, so reading and writing must share it. The order's
// own fields are skipped once the base part has reported an error. The list of live orders is not
// saved, as the constructor fills it.
bool CMeireiKaidou::Serialize(CArchive& archive) {
  CMeireiTask::Serialize(archive);
  if (archive.GetErrorCount() == 0) {
    archive.Transfer(node_);
    archive.Transfer(firstRoad_);
    archive.Transfer(roadBegun_);
    archive.Transfer(roadCount_);
  }
  return archive.IsHealthy();
}
