// The strategic-point tour (kind 0) and the repair (kind 1).
#include "game/world/orders/kinds/point_orders.h"

#include "game/command/command_workers.h"
#include "game/command/domestic/work_rates.h"
#include "game/command/order_frame.h"
#include "game/core/param_table.h"
#include "game/save/archive.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/corps/gundan_remarks.h"
#include "game/world/game_rules.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_object.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/map_contract.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_list_order.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/expense_ledger.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <algorithm>
#include <initializer_list>
#include <string>

namespace {

// Init hands these two numbers to GetCommandWorkerCount and takes the resulting workers from the
// corps, 7 for the tour and 4 for the repair.
constexpr std::int32_t kYoushoWorkerCommand = 7;
constexpr std::int32_t kShuufukuWorkerCommand = 4;
// The trait that skips repeated points and gives the bonus level.
constexpr std::int32_t kPointTrait = 23;
// Gold-ledger category of both commands.
constexpr std::int32_t kPointLedgerCategory = 3;
// Experience kinds.
constexpr std::int32_t kSeibiExpKind = 2;
constexpr std::int32_t kKaishuuExpKind = 6;
// Remark of a corps whose officer raised a point's works.
constexpr std::int32_t kMsgWorksRemark = 16551;
constexpr std::int32_t kWorksRemarkKind = 9;
constexpr std::int32_t kWorksRemarkLevel = 1;
// Messages.
constexpr std::int32_t kMsgPointFailTitle = 19252;
constexpr std::int32_t kMsgPointFailText = 19253;
// Posted both when the tour moves on to another point and, if it has more than one point, when the
// officer arrives at one.
constexpr std::int32_t kMsgNextPoint = 19122;
constexpr std::int32_t kMsgWorksTitle = 19133;
constexpr std::int32_t kMsgWorksText = 19134;
constexpr std::int32_t kMsgWorksBonusText = 19273;
constexpr std::int32_t kMsgRivalWorksTitle = 19137;
constexpr std::int32_t kMsgRivalWorksText = 19138;
constexpr std::int32_t kMsgTourEnd = 19329;
// The four texts go as one set to ReportOrderStop, which the repair's Validate calls for the
// player lord's own corps.
constexpr OrderStopTexts kRepairStopTexts = {19262, 19263, 19264, 19265};
constexpr std::int32_t kMsgRepairDone = 19266;
constexpr std::int32_t kMsgRepairPartial = 19268;
constexpr std::int32_t kMsgRepairDetail = 16843;
constexpr std::int32_t kSePoint = 12;
constexpr std::int32_t kSeFail = 17;
// The sounds and the model effect the orders play at a base: the ambient work sound, the
// raised works (sound and the construction model at two thirds of its size) and the
// finished repair.
constexpr std::int32_t kSeWork = 68;
constexpr std::int32_t kSeWorksRaised = 89;
constexpr std::int32_t kEffectConstruction = 43;
constexpr float kConstructionScale = 0.66f;
constexpr std::int32_t kSeRepairDone = 87;

// The braced argument list lives just until the calling expression ends, so the pointer to its
// first element is good for the duration of GetMsg and must not be kept.
const char* PointMsg(std::int32_t id, std::initializer_list<MsgArg> args) {
  return GetSimPresentation().GetMsg(id, args.begin(), static_cast<std::int32_t>(args.size()));
}

void PointPlaySe(std::int32_t id) { GetSimPresentation().PlaySe(id, 0, 3); }

// Gives a default MapPoint when there is no object or no map contract, so callers that must tell
// "no place" from a real one have to test the object themselves, as AnnounceFailure does.
MapPoint PointObjectPoint(const CMapObject* object) {
  IMapContract* map = GetMapContract();
  return object != nullptr && map != nullptr ? map->GetMapPoint(object) : MapPoint{};
}

// The map shows the base (the base of a point, or the repaired base) again.
void PointRefreshDisplay(const CKyoten* base) {
  if (base != nullptr)
    GetSimPresentation().RequestView(ISimPresentation::ViewRequest::kRefreshKyotenDisplay, base, 0);
}

// The ambient work sound at the base's map point (days 5, 15 and 25, a draw of the game's
// sequence).
void PointPlayWorkSound(const CKyoten* base) {
  if (base == nullptr) return;
  const MapPoint site = base->GetPosition();
  PlayOrderWorkSound(kSeWork, &site);
}

// A model effect at the base, at a scale, while the base is displayed.
void PointPlayModelEffect(const CKyoten* base, std::int32_t effect, float scale) {
  // The tests run left to right: the base is dereferenced after IsActiveMapObject accepts it, and
  // the point is read after GetWorldPosition reports that it filled it.
  WorldPoint at;
  if (IsActiveMapObject(base) && base->IsDisplayed() && base->GetWorldPosition(at))
    GetSimMapView().PlayEffect(effect, at, nullptr, scale);
}

// A strategic point as a map-network reference.
CEntityRef PointRef(CMapGraphElement* point) {
  CEntityRef ref;
  ref.SetMapNetworkElement(point);
  return ref;
}

// The working days at one strategic point: the work of one node, or of one road when the
// tour follows a road, at the leader's work rate.
std::int32_t PointWorkDays(const GameList<CBushou*>& officers, CMapGraphElement* point,
                           std::int32_t road) {
  // The list handed to CalcSeibiDays holds a single item, so the result is the time for one piece
  // of work and not for the whole tour. A road number of 0 or more that resolves to a road
  // replaces the point entirely; a negative number or an unknown road falls back to the point.
  const CBushou* leader = officers.empty() ? nullptr : officers.front();
  const CWorld* world = GetWorld();
  CKaidou* kaidou = road >= 0 && world != nullptr ? world->GetKaidou(road) : nullptr;
  GameList<CEntityRef> one;
  if (kaidou != nullptr) {
    CEntityRef ref;
    ref.SetKaidou(kaidou);
    one.push_back(ref);
    return CalcSeibiDays(leader, nullptr, &one);
  }
  one.push_back(PointRef(point));
  return CalcSeibiDays(leader, &one, nullptr);
}

// The command cost taken from the corps; the player's own corps books it.
void PointPay(CGundan* corps, std::int32_t cost) {
  SubGundanKin(corps, cost);
  if (corps != nullptr && corps->IsPlayerLordCorps())
    GetKinLedger().AddCategory(kPointLedgerCategory, cost, false);
}

// Does nothing without game rules or without an officer, so callers may pass a missing leader.
void PointGiveExp(CBushou* officer, ParamId amount, std::int32_t kind) {
  if (IGameRules* rules = GetGameRules(); rules != nullptr && officer != nullptr)
    rules->GiveBushouExp(officer, 0, GetParam(amount), kind);
}

void PointAttach(CMeirei* order) {
  if (IGameRules* rules = GetGameRules(); rules != nullptr) rules->AttachMeirei(order);
}

// The base where the first officer of a request stands.
CKyoten* PointRequestBase(const std::vector<CBushou*>& officers) {
  // An empty request, a null first officer or one who stands at no base gives null, and both Init
  // methods then carry on with a null base and corps.
  return officers.empty() || officers.front() == nullptr
             ? nullptr
             : AsKyoten(officers.front()->GetLocationObject());
}

void PointAddDays(CGameDate& date, std::int32_t days) {
  // The date is built from a plain day count, so month and year ends need no handling here. The
  // hour is then copied from today, which makes the result a whole number of days from now.
  date.FromDays(GetTodayDays() + days);
  date.hour = GetTodayDate().hour;
}

}  // namespace

// ---- kind 0 ----------------------------------------------------------------------------------

bool CMeireiYousho::Serialize(CArchive& archive) {
  // The order of the transfers is the layout of the saved data, so a field moved or inserted here
  // makes existing data read wrongly. currentBase_ is not transferred; Step sets it again before
  // it is used.
  CMeireiTask::Serialize(archive);
  if (!archive.IsHealthy()) return false;
  archive.Transfer(pointIndex_);
  archive.Transfer(road_);
  archive.Transfer(arrived_);
  archive.Transfer(pointCount_);
  return archive.IsHealthy();
}

CMapGraphElement* CMeireiYousho::GetCurrentPoint() const {
  // The current point is the first entry of the target list, so popping a target moves the tour
  // on. pointIndex_ serves here as a switch: a negative value means there is no point, even if
  // targets are queued.
  if (pointIndex_ < 0 || GetFirstTarget() == nullptr) return nullptr;
  return GetFirstTarget()->GetNetworkElement();
}

CKyoten* CMeireiYousho::GetCurrentBase() const { return GetObjectNodeBase(GetCurrentPoint()); }

// Counted from the start date, which NextPoint resets for each new point: the work days plus
// GetRemainingDays, the share that Step lets pass before it marks the officer as arrived.
std::int32_t CMeireiYousho::GetPointDays() const {
  return PointWorkDays(Officers(), GetCurrentPoint(), road_) + GetRemainingDays();
}

void CMeireiYousho::Init(const YoushoRequest& request) {
  CBushou* leader = request.officers.empty() ? nullptr : request.officers.front();
  CKyoten* base = PointRequestBase(request.officers);
  CGundan* corps = base != nullptr ? base->GetGundan() : nullptr;
  // The workers and the gold leave the corps before the order is filled in, and both steps use the
  // base where the first officer stands.
  SubGundanWorkers(corps, GetCommandWorkerCount(kYoushoWorkerCommand, leader, GetId()));
  // One cost unit per works item; the trait counts a point listed twice once.
  GameList<CEntityRef> items;
  for (CMapGraphElement* point : request.points) items.push_back(PointRef(point));
  // The leader is passed along because the trait changes the count, and the price is this count
  // times the command cost. The target list built below skips repeats under the same trait, so the
  // two must stay in agreement.
  const std::int32_t units = CalcSeibiItemCount(leader, &items, nullptr);
  PointPay(corps, units * GetParam(ParamId::H07_NAISEI_YOUSYO_COMMAND_COST));

  SetOrigin(PointObjectPoint(base));
  SetKyoten(base);
  SetGundan(corps);
  pointCount_ = 0;
  // For a request of A, B, A a leader with the trait gets two targets and any other leader gets
  // three. pointCount_ counts the queued targets, not the requested ones, and drives the end date
  // and the tour messages.
  const bool skipRepeats = leader != nullptr && leader->HasTokusei(kPointTrait) != 0;
  std::vector<CMapGraphElement*> added;
  for (CMapGraphElement* point : request.points) {
    if (skipRepeats && std::find(added.begin(), added.end(), point) != added.end()) continue;
    added.push_back(point);
    AddTarget(PointRef(point));
    ++pointCount_;
  }
  road_ = request.road;
  // An empty request or a null first point stores -1, which makes GetCurrentPoint give null and
  // CheckPlace stop the order.
  pointIndex_ = request.points.empty() || request.points.front() == nullptr
                    ? -1
                    : request.points.front()->GetNodeIndex();
  SetValue2(0);
  ClearOfficers();
  // The leader must be in the officer list before the days are worked out, because PointWorkDays
  // takes the work rate from the front of that list. The request's other officers do not join the
  // order.
  if (leader != nullptr) AddOfficer(leader);

  SetStartDate(GetTodayDate());
  CMapGraphElement* first = request.points.empty() ? nullptr : request.points.front();
  const std::int32_t days = PointWorkDays(Officers(), first, road_);
  CGameDate end;
  // The first point's days stand for all the points. With 4 work days, 2 from GetRemainingDays and
  // 3 points, the end is (4 + 2) * 3 = 18 days from today. The finish of each point is decided in
  // Step from elapsed days, not from this date.
  PointAddDays(end, (days + GetRemainingDays()) * pointCount_);
  SetEndDate(end);
  SetStarted(false);
  PointAttach(this);
}

// Gives -1 to go on and 2 to stop. The leader must still belong to the order's corps, be a general
// and stand at the order's base, and that base must be on the map.
std::int32_t CMeireiYousho::CheckPlace() const {
  constexpr std::int32_t kGoOn = -1;
  constexpr std::int32_t kStop = 2;
  const CBushou* leader = GetLeader();
  if (leader == nullptr || leader->GetGundan() != GetGundan()) return kStop;
  CMapObject* place = leader->GetLocationObject();
  if (place == nullptr || place != GetKyoten() || !leader->IsGeneral() || !place->IsOnMap())
    return kStop;
  const CKuni* here = place->GetKuni();
  const CKuni* pointKuni = GetObjectNodeKuni(GetCurrentPoint());
  if (here == nullptr || pointKuni == nullptr) return kStop;
  if (here == pointKuni) return kGoOn;
  // The base may lie in the point's own province or in one bordering it. The test uses the current
  // point, so it is made afresh as the tour moves on, and a later point can fail where an earlier
  // one passed.
  const GameList<CKuni*>& near = pointKuni->Neighbours();
  return std::find(near.begin(), near.end(), here) != near.end() ? kGoOn : kStop;
}

// True means the order was stopped. The failure is announced before Cancel, while the leader and
// the current point can still be read from the order, and currentBase_ must already be set, as
// Step does.
bool CMeireiYousho::Validate() {
  const std::int32_t place = CheckPlace();
  if (place == -1 && !IsCancelled()) return false;
  AnnounceFailure();
  PointRefreshDisplay(currentBase_);
  Cancel();
  return true;
}

void CMeireiYousho::AnnounceFailure() {
  CBushou* leader = GetLeader();
  if (leader == nullptr || leader->GetGundan() == nullptr ||
      !leader->GetGundan()->IsPlayerLordCorps())
    return;
  const char* node = GetElementNodeName(GetCurrentPoint());
  // Title and text are copied into strings, so the title does not depend on GetMsg's returned
  // pointer staying good through the second call.
  const std::string title = PointMsg(kMsgPointFailTitle, {MsgArg::Of(leader), MsgArg::Text(node)});
  const std::string text = PointMsg(kMsgPointFailText, {MsgArg::Of(leader), MsgArg::Text(node)});
  PointPlaySe(kSeFail);
  const MapPoint point = PointObjectPoint(currentBase_);
  PostActionLogNotice(currentBase_ != nullptr ? &point : nullptr, 0, 0, text.c_str(),
                      leader->GetSeiryoku(), title.c_str());
}

void CMeireiYousho::AnnounceNextPoint() {
  const CBushou* leader = GetLeader();
  // Told for any corps of the player's clan, while AnnounceFailure is limited to the player lord's
  // own corps.
  const CSeiryoku* clan = leader != nullptr ? leader->GetSeiryoku() : nullptr;
  if (clan == nullptr || !clan->IsPlayer() || GetCurrentPoint() == nullptr) return;
  PostActionLog(0, 0,
                PointMsg(kMsgNextPoint,
                         {MsgArg::Of(leader), MsgArg::Text(GetElementNodeName(GetCurrentPoint()))}),
                clan);
}

void CMeireiYousho::AnnounceWorks(bool bonus) {
  const CBushou* leader = GetLeader();
  const CSeiryoku* clan = leader != nullptr ? leader->GetSeiryoku() : nullptr;
  if (clan == nullptr) return;
  const char* node = GetElementNodeName(GetCurrentPoint());
  std::string title;
  std::string text;
  // The player's own works name the leader and may use the bonus text; a rival's works name the
  // clan instead and have one text, whatever the bonus.
  if (clan->IsPlayer()) {
    title = PointMsg(kMsgWorksTitle, {MsgArg::Of(leader), MsgArg::Text(node)});
    text = PointMsg(bonus ? kMsgWorksBonusText : kMsgWorksText,
                    {MsgArg::Of(leader), MsgArg::Text(node)});
  } else {
    // Another clan's works are told only where the player holds a base in the province.
    const CKuni* kuni = GetObjectNodeKuni(GetCurrentPoint());
    const CGameState* state = GetWorld() != nullptr ? GetWorld()->GetGameState() : nullptr;
    const CSeiryoku* player = state != nullptr ? state->GetPlayerSeiryoku() : nullptr;
    bool seen = false;
    if (kuni != nullptr && player != nullptr) {
      for (const CKyoten* base : kuni->Bases())
        seen = seen || (base != nullptr && base->IsOnMap() && base->GetSeiryoku() == player);
    }
    if (!seen) return;
    title = PointMsg(kMsgRivalWorksTitle, {MsgArg::Of(clan), MsgArg::Text(node)});
    text = PointMsg(kMsgRivalWorksText, {MsgArg::Of(clan), MsgArg::Text(node)});
  }
  PointPlaySe(kSePoint);
  const MapPoint point = PointObjectPoint(currentBase_);
  PostActionLogNotice(&point, 0, 0, text.c_str(), clan, title.c_str());
}

bool CMeireiYousho::NextPoint() {
  // Drops the finished point, then looks at the new front of the list. A next point that has no
  // base ends the tour just as an empty list does. Resetting the start date makes the elapsed days
  // count from zero for the new point.
  if (GetFirstTarget() != nullptr) PopTarget();
  if (GetFirstTarget() != nullptr && pointIndex_ >= 0 && GetCurrentBase() != nullptr) {
    SetStartDate(GetTodayDate());
    return true;
  }
  return false;
}

bool CMeireiYousho::RaiseWorks() {
  CBushou* leader = GetLeader();
  bool bonus = false;
  if (CMapNode* node = GetObjectNode(GetCurrentPoint()); node != nullptr) {
    const std::int32_t level = node->GetFortLevel();
    // With kMaxFortLevel at 1 or more, level 0 becomes 1, or 2 for a leader with the trait. From
    // level 1 up the trait adds nothing, and a point already at the maximum keeps its level.
    std::int32_t raised = std::min(level + 1, kMaxFortLevel);
    if (leader != nullptr && leader->HasTokusei(kPointTrait) != 0 && level < 1) {
      bonus = true;
      ++raised;
    }
    node->SetFortLevel(raised);
    node->SetFortClan(leader != nullptr ? leader->GetSeiryoku() : nullptr);
    PointRefreshDisplay(currentBase_);
  }
  PointGiveExp(leader, ParamId::SEICHOU_EXP_SEIBI, kSeibiExpKind);
  // Has to come before NextPoint, because the message names the current point and that would
  // already be the following one.
  AnnounceWorks(bonus);
  PlayPositionalSound(currentBase_, kSeWorksRaised);
  PointPlayModelEffect(currentBase_, kEffectConstruction, kConstructionScale);
  if (CGundan* corps = leader != nullptr ? leader->GetGundan() : nullptr; IsValidRecord(corps)) {
    const CSeiryoku* clan = corps->GetSeiryoku();
    const CBushou* lord = clan != nullptr ? clan->GetDaimyou() : nullptr;
    PostGundanRemark(corps,
                     PointMsg(kMsgWorksRemark, {MsgArg::Of(lord), MsgArg::Text(corps->GetName())}),
                     kWorksRemarkKind, kWorksRemarkLevel);
  }
  // The leader was fetched at the top, so the closing message and the tests here do not depend on
  // the order's list. The true result tells Step that the order has ended; false means another
  // point is under way.
  if (!NextPoint()) {
    const CSeiryoku* clan = leader != nullptr ? leader->GetSeiryoku() : nullptr;
    if (pointCount_ > 1 && clan != nullptr && clan->IsPlayer()) {
      PointPlaySe(kSePoint);
      PostActionLog(0, 0, PointMsg(kMsgTourEnd, {MsgArg::Of(clan), MsgArg::Of(leader)}), clan);
    }
    Cancel();
    return true;
  }
  AnnounceNextPoint();
  PointRefreshDisplay(GetCurrentBase());
  return false;
}

std::int32_t CMeireiYousho::Step() {
  // Step acts at the morning hour alone; at other hours 1 keeps the order running, and 0 would end
  // it.
  if (GetTodayDate().hour != CMeireiManager::kMorningHour) return 1;
  // Taken before Validate, since the failure notice, the display refresh and RaiseWorks all read
  // it. It keeps naming the finished point's base after NextPoint has moved the list on.
  currentBase_ = GetCurrentBase();
  if (Validate()) {
    if (!NextPoint()) return 0;
    AnnounceNextPoint();
    PointRefreshDisplay(GetCurrentBase());
    return 1;
  }
  SetStarted(true);
  const std::int32_t elapsed = GetElapsedDays();
  // With 5 work days and 3 from GetRemainingDays the total is 8. The officer counts as arrived
  // once 3 days have elapsed, and the works are raised at 7, when one day is left.
  const std::int32_t left = GetPointDays() - elapsed;
  if (elapsed >= GetRemainingDays() && arrived_ == 0) {
    arrived_ = 1;
    if (pointCount_ > 1) AnnounceNextPoint();
    PointRefreshDisplay(currentBase_);
  }
  if (left <= 1) return RaiseWorks() ? 0 : 1;
  if (arrived_ != 0) PointPlayWorkSound(currentBase_);
  return 1;
}

CMeirei* CMeireiYousho::Cancel() {
  // One unit of the command cost goes to RefundOrderCost while the officer has not yet reached the
  // current point. At the normal end of a tour nothing is returned as long as the work takes at
  // least a day, since by then the elapsed days have caught up.
  if (GetElapsedDays() < GetRemainingDays())
    RefundOrderCost(GetGundan(), GetParam(ParamId::H07_NAISEI_YOUSYO_COMMAND_COST),
                    kPointLedgerCategory);
  return Release();
}

// ---- kind 1 ----------------------------------------------------------------------------------

std::int32_t CalcShuufukuCost(std::int32_t officers, std::int32_t term) {
  // The term is charged in blocks of kDefaultTerm, rounded up: a term of 0 counts as one block,
  // exactly one block stays one, and a single day more makes two. Three officers for two blocks
  // pay six times the command cost.
  const std::int32_t days = term == 0 ? CMeireiShuufuku::kDefaultTerm : term;
  const std::int32_t months =
      (days + CMeireiShuufuku::kDefaultTerm - 1) / CMeireiShuufuku::kDefaultTerm;
  return GetParam(ParamId::SHUUFUKU_COMMAND_COST) * officers * months;
}

std::int32_t CMeireiShuufuku::GetExtraDays() const {
  // With a start on day 100, an end on day 130 and 10 days elapsed, 20 days are left. RepairDay
  // and Step both take the remaining term from here.
  return GetEndDate().ToDays() - GetStartDate().ToDays() - GetElapsedDays();
}

void CMeireiShuufuku::Init(const ShuufukuRequest& request) {
  CBushou* leader = request.officers.empty() ? nullptr : request.officers.front();
  CKyoten* base = PointRequestBase(request.officers);
  CGundan* corps = base != nullptr ? base->GetGundan() : nullptr;
  SubGundanWorkers(corps, GetCommandWorkerCount(kShuufukuWorkerCommand, leader, GetId()));
  const std::int32_t term = request.term == 0 ? kDefaultTerm : request.term;
  // The price counts each officer in the request, and a term of 0 has already been replaced by the
  // default, so the cost and the end date rest on the same number of days.
  PointPay(corps, CalcShuufukuCost(static_cast<std::int32_t>(request.officers.size()), term));

  SetOrigin(PointObjectPoint(base));
  SetKyoten(base);
  SetGundan(corps);
  CEntityRef ref;
  ref.SetKyoten(base);
  AddTarget(ref);
  SetValue2(0);
  SetStarted(false);

  // The best officer of the request does the work.
  std::vector<const CBushou*> ordered(request.officers.begin(), request.officers.end());
  // The sort works on a copy of const pointers, so the request keeps its order. The cast below
  // only restores the type the request gave; the officer chosen may differ from the first one, who
  // set the base and the worker count.
  SortByBushouStatus(ordered);
  ClearOfficers();
  if (!ordered.empty()) AddOfficer(const_cast<CBushou*>(ordered.front()));

  SetStartDate(GetTodayDate());
  CGameDate end;
  PointAddDays(end, term);
  SetEndDate(end);
  PointAttach(this);
}

bool CMeireiShuufuku::Validate() {
  // False lets the repair go on. Otherwise the stop is reported first, while the order still has
  // its officer and base, then cancelled, and the true result makes Step end.
  if (!IsCancelled() && CanOrderWorkAtBase(*this)) return false;
  if (IsPlayerLordCorps()) ReportOrderStop(*this, kRepairStopTexts, nullptr);
  Cancel();
  return true;
}

// Gives -1 when the building is gone and the order has been cancelled, 0 when this was the last
// day, and 1 when more follow. The day's repair is applied before the term is checked, so the
// final day counts too: a term of 30 ends when 29 days have elapsed.
std::int32_t CMeireiShuufuku::RepairDay() {
  const CEntityRef* target = GetFirstTarget();
  CKyoten* base = target != nullptr ? target->GetKyotenRaw() : nullptr;
  CShisetsuObj* building = base != nullptr ? base->GetMainBuilding() : nullptr;
  if (building == nullptr || !building->IsValid()) {
    Cancel();
    return -1;
  }
  ApplyShuufukuDay(base, Officers());
  PointPlayWorkSound(base);
  return GetExtraDays() > 1 ? 1 : 0;
}

void CMeireiShuufuku::FinishTerm() {
  CKyoten* base = GetKyoten();
  CBushou* leader = GetLeader();
  CShisetsuObj* building = base != nullptr ? base->GetMainBuilding() : nullptr;
  const std::int32_t durability = building != nullptr ? building->GetTaikyuu() : 0;
  // Without a main building the durability reads 0 and the repair does not count as full.
  const bool full = building != nullptr && durability >= CalcMaxTaikyuu(base);
  // A building repaired in full shows its intact base again, whoever owns it.
  if (full) PointRefreshDisplay(base);
  const CGundan* corps = GetGundan();
  if (IsPlayerClan() && corps != nullptr && !corps->IsComputerRun()) {
    const CSeiryoku* clan = GetClan();
    PointPlaySe(kSePoint);
    if (full) {
      PlayPositionalSound(base, kSeRepairDone);
      PostActionLog(0, 0, PointMsg(kMsgRepairDone, {MsgArg::Of(leader)}), clan);
    } else {
      const std::string title = PointMsg(kMsgRepairPartial, {MsgArg::Of(leader)});
      PostActionLogClanDetail(
          0, 0,
          PointMsg(kMsgRepairDetail, {MsgArg::Of(leader), MsgArg::Text(corps->GetName()),
                                      MsgArg::Number(durability)}),
          clan, leader, title.c_str());
    }
  }
  PointGiveExp(leader, ParamId::SEICHOU_EXP_KAISHUU, kKaishuuExpKind);
  // Ends through Release and not Cancel, so the refund check is skipped. It comes last because the
  // messages and the experience above need the order's base, corps and leader.
  Release();
}

std::int32_t CMeireiShuufuku::Step() {
  if (GetTodayDate().hour != CMeireiManager::kMorningHour) return 1;
  if (Validate()) return 0;
  if (!IsStarted()) SetStarted(true);
  const std::int32_t more = RepairDay();
  // RepairDay has already cancelled the order in this case, so neither FinishTerm nor the new end
  // date may touch it.
  if (more < 0) return 0;
  if (more == 0) {
    FinishTerm();
    return 0;
  }
  CGameDate end;
  // Sets the end again from today and the days left. Since this runs at the morning hour, the end
  // date takes that hour too, whatever the hour at which the order was given.
  PointAddDays(end, GetExtraDays());
  SetEndDate(end);
  return 1;
}

CMeirei* CMeireiShuufuku::Cancel() {
  // The cost goes back if the order is dropped before a day has elapsed; from the first elapsed
  // day on nothing is returned.
  if (GetElapsedDays() == 0)
    RefundOrderCost(GetGundan(), GetOfficerCount() * GetParam(ParamId::SHUUFUKU_COMMAND_COST),
                    kPointLedgerCategory);
  return Release();
}
