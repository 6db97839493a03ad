// The scouting and patrol orders.
#include "game/command/military/chousa_orders.h"

#include "game/ai/analysis/reach_and_threat.h"
#include "game/command/mission_targets.h"
#include "game/command/order_frame.h"
#include "game/core/param_table.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_setup.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/bases/shisetsu_obj_rules.h"
#include "game/world/bases/town_display.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/entity_ref.h"
#include "game/world/game_rules.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/record_table.h"
#include "game/world/records/action_log.h"
#include "game/world/rules/world_passes.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/expense_ledger.h"
#include "game/world/turn/game_date.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/system/random.h"

#include <string>

namespace {

// The expense category of the survey costs.
constexpr std::int32_t kChousaCostCategory = 6;
constexpr std::int32_t kChousaStopSe = 17;
constexpr std::int32_t kChousaSeMode = 3;
constexpr std::int32_t kChousaReportPriority = 1;
constexpr std::int32_t kJunsatsuSeichouKind = 10;
constexpr std::int32_t kTeisatsuSeichouKind = 11;
// The limit for a leader at or above the high intellect mark; one between the two marks gets a
// single extra base.
constexpr std::int32_t kChousaMaxExtra = 2;
constexpr std::int32_t kGoldMineKind = 56;
// District site features that a patrol brings to light.
constexpr std::int32_t kFirstFeatureKind = 66;
constexpr std::int32_t kLastFeatureKind = 74;

// Messages of the patrol.
constexpr std::int32_t kJunsatsuReportMsg = 16550;
constexpr std::int32_t kJunsatsuStopMsg = 17532;
constexpr std::int32_t kJunsatsuStopTitleMsg = 17533;
constexpr std::int32_t kJunsatsuStopTextMsg = 17534;
// Entry 0 of this pair and the next is for kind 56, entry 1 for the other mine kind;
// FindHiddenMines picks the index.
constexpr std::int32_t kJunsatsuMineTitleMsg[2] = {17333, 17334};
constexpr std::int32_t kJunsatsuMineTextMsg[2] = {17335, 17336};
constexpr std::int32_t kJunsatsuPathTitleMsg = 17337;
constexpr std::int32_t kJunsatsuPathTextMsg = 17338;
constexpr std::int32_t kJunsatsuFeatureMsg = 17665;
constexpr std::int32_t kJunsatsuFeaturesMsg = 17666;
constexpr std::int32_t kJunsatsuBaseTitleMsg = 17339;
constexpr std::int32_t kJunsatsuExtraTitleMsg = 17412;
constexpr const char* kJunsatsuMineWord = "Mine";
constexpr const char* kJunsatsuPathWord = "Hidden Path";

// Messages of the scouting.
constexpr std::int32_t kTeisatsuReportMsg = 16558;
constexpr std::int32_t kTeisatsuStopMsg = 17535;
constexpr std::int32_t kTeisatsuStopTitleMsg = 17536;
constexpr std::int32_t kTeisatsuStopTextMsg = 17537;
constexpr std::int32_t kTeisatsuTargetTitleMsg = 17343;
constexpr std::int32_t kTeisatsuTargetTextMsg = 17345;
constexpr std::int32_t kTeisatsuExtraTitleMsg = 17344;
constexpr std::int32_t kTeisatsuExtraTextMsg = 17346;

CMapObject* ChousaTargetObject(const CMeirei& order) {
  const CEntityRef* target = order.GetFirstTarget();
  return target != nullptr ? target->GetMapObject() : nullptr;
}

bool ChousaIsPlayerClanOrder(const CMeirei& order) {
  const CSeiryoku* player = GetPlayerSeiryoku();
  // Without the null test, an order that has no clan would equal a missing player clan and be
  // reported to the player.
  return player != nullptr && order.GetClan() == player;
}

// Falls back to the empty text when the world or the record is missing, so the result can go
// straight into a message.
const char* ChousaKindName(std::int32_t kind) {
  const CWorld* world = GetWorld();
  const CShisetsu* record = world != nullptr ? world->GetShisetsu(kind) : nullptr;
  return record != nullptr ? record->GetName() : "";
}

// The road belongs to the base when the base stands at one of its ends.
bool ChousaIsKaidouOfKyoten(const CKaidou& road, const CKyoten& base) {
  // Either end may be unset. The occupant is compared by address with the base.
  for (const CMapNode* end : road.ends) {
    if (end != nullptr && end->GetOccupant().GetKyotenRaw() == &base) return true;
  }
  return false;
}

// The patrol's report text of the counts: the message and its extra words.
struct JunsatsuReportText {
  std::int32_t msgId;
  const char* first;
  const char* second;
};

// Picks by how many of the three sorts of find occurred, not by their total: three mines and
// nothing else still count as one sort. The words returned must match what the chosen message
// takes, because ReportBase passes on exactly those that are not null.
JunsatsuReportText PickJunsatsuReportText(std::int32_t mines, std::int32_t paths,
                                          std::int32_t features, const char* featureName) {
  const bool m = mines > 0;
  const bool p = paths > 0;
  const bool f = features > 0;
  const int found = static_cast<int>(m) + static_cast<int>(p) + static_cast<int>(f);
  if (found == 0) return {15953, nullptr, nullptr};
  if (found == 3) return {15952, featureName, nullptr};
  if (found == 1) {
    if (m) return {15948, nullptr, nullptr};
    if (p) return {15949, nullptr, nullptr};
    return {features == 1 ? 15950 : 15951, featureName, nullptr};
  }
  // Two sorts were found. One mine and three features give 15965 with the mine word and the
  // feature name; a mine and a path have no features and so give 15961.
  const std::int32_t msgId = features < 2 ? 15961 : 15965;
  if (!f) return {msgId, kJunsatsuMineWord, kJunsatsuPathWord};
  return {msgId, m ? kJunsatsuMineWord : kJunsatsuPathWord, featureName};
}

}  // namespace

// ---- the shared frame ------------------------------------------------------------------

bool CMeireiChousa::Setup(const ChousaArgs& args) {
  // Every refusal comes before the gold is taken, so a false result leaves the corps and this
  // order unchanged.
  if (args.target == nullptr || args.officers.empty() || args.officers.front() == nullptr)
    return false;
  CBushou* leader = args.officers.front();
  // The survey starts from the base where the leader stands, so a leader who is elsewhere cannot
  // be given the order.
  CKyoten* base = AsKyoten(leader->GetLocationObject());
  if (base == nullptr) return false;
  CGundan* corps = base->GetGundan();
  const std::int32_t cost = GetCost();
  SubGundanKin(corps, cost);
  // The ledger records the cost for the corps of the player's lord; other corps pay without an
  // entry.
  if (corps != nullptr && corps->IsPlayerLordCorps())
    GetKinLedger().AddCategory(kChousaCostCategory, cost, false);
  SetOrigin(base->GetPosition());
  SetKyoten(base);
  SetGundan(corps);
  CEntityRef target;
  target.SetKyoten(args.target);
  AddTarget(target);
  SetValue2(0);
  AddOfficer(leader);
  const CGameDate& today = GetTodayDate();
  SetStartDate(today);
  CGameDate finish;
  // The end date is a first estimate. Step works it out anew at each daily check, because the
  // length depends on the clan, the target and the leader.
  finish.FromDays(today.ToDays() + GetChousaDays(GetClan(), args.target, leader));
  SetEndDate(finish);
  SetStarted(false);
  // The order is attached last, when its target, officer and dates are complete.
  if (IGameRules* rules = GetGameRules()) rules->AttachMeirei(this);
  return true;
}

CKyoten* CMeireiChousa::GetTargetKyoten() const {
  const CEntityRef* target = GetFirstTarget();
  return target != nullptr ? target->GetKyotenRaw() : nullptr;
}

// The full length is calculated again at each call, so a change in what GetChousaDays reads shifts
// the end of a running survey. The result can be zero or negative once the elapsed days catch up.
std::int32_t CMeireiChousa::GetRemainingDays() const {
  return GetChousaDays(GetClan(), GetTargetKyoten(), GetLeader()) - GetElapsedDays();
}

std::int32_t CMeireiChousa::Step() {
  // The order is worked once a day, at hour 8; at other hours it just stays alive. The result is 1
  // while the order goes on and 0 once it has ended.
  if (GetTodayDate().hour != 8) return 1;
  // Validate answers true when it has stopped the order, so nothing below may touch it any more.
  if (Validate()) return 0;
  SetStarted(true);
  CGameDate finish;
  finish.FromDays(GetTodayDays() + GetRemainingDays());
  SetEndDate(finish);
  // The last working day counts as done: the survey ends with one day left.
  if (GetRemainingDays() > 1) return 1;
  // A survey of 5 days goes on at 3 elapsed days, with 2 left, and completes at 4, with 1 left.
  // Complete reads target, leader and clan from the order, so it runs before Cancel ends it.
  Complete();
  Cancel();
  return 0;
}

// Checks whether the survey can go on and ends it if not. True means that the order was stopped,
// not that it is valid.
bool CMeireiChousa::Validate() {
  const CBushou* leader = GetLeader();
  const bool targetOnMap = IsActiveMapObject(ChousaTargetObject(*this));
  // The leader must still be a general of the corps that gave the order, so a transfer to another
  // corps stops the survey just as the loss of the target does.
  const bool mayGoOn = GetPlayerSeiryoku() != nullptr && leader != nullptr && leader->IsGeneral() &&
                       leader->GetGundan() == GetGundan() && targetOnMap;
  // An order already marked as cancelled also takes the path below, so its stop is reported and
  // the order is closed.
  if (mayGoOn && !IsCancelled()) return false;
  if (IsPlayerLordCorps()) {
    GetSimPresentation().PlaySe(kChousaStopSe, 0, kChousaSeMode);
    // The report names the leader and is posted to the player's clan, so both must exist. The
    // target's state is passed on because it decides whether the notice can point at a place.
    if (GetPlayerSeiryoku() != nullptr && leader != nullptr) ReportInterrupted(targetOnMap);
  }
  // The days to the site are 0, so the refund rule (cost per officer while the elapsed
  // days lie below them) never gives anything back.
  Cancel();
  return true;
}

// Lets a clever leader cover further bases near the target. Bases are appended behind what the
// list already holds and their number is returned. The rule sets whose bases qualify, which mark
// disqualifies them and which running orders to avoid, so patrol and scouting share one search.
std::int32_t CMeireiChousa::ExtendChousa(const CSeiryoku* clan, const CBushou* leader,
                                         const CKyoten* target, GameList<CKyoten*>& list,
                                         const ChousaCandidateRule& rule) {
  const CWorld* world = GetWorld();
  if (world == nullptr || clan == nullptr || leader == nullptr || target == nullptr) return 0;
  const std::int32_t worth = leader->GetChiryaku();
  if (worth < GetParam(ParamId::CHOUSA_H07_CHIRYAKU_MID)) return 0;
  // The draw is keyed by clan and leader but not by target, so asking again with the same keys in
  // the same period gives the same answer.
  const std::int32_t draw = RandomKeyed(100, 1, clan->GetIndex(), leader->GetIndex(), 0, 0);
  // A draw equal to the parameter still passes.
  if (draw > GetParam(ParamId::CHOUSA_H07_KAKURITSU)) return 0;
  const bool sharp = worth >= GetParam(ParamId::CHOUSA_H07_CHIRYAKU_HI);
  // Intellect sets both reach and number. With marks of 60 and 80, for instance, a leader of 70
  // gets one base within the middle reach, and one of 85 gets up to two within the high reach.
  const std::int32_t reach =
      GetParam(sharp ? ParamId::CHOUSA_H07_NODE_HI : ParamId::CHOUSA_H07_NODE_MID);
  const std::int32_t most = sharp ? kChousaMaxExtra : 1;
  CEntityRef origin;
  origin.SetKyoten(const_cast<CKyoten*>(target));
  std::int32_t added = 0;
  for (CKyoten* base : world->GetKyotenList()) {
    // The bases are taken in world list order, not by distance, so a nearer one later in the list
    // can be left out.
    if (added >= most) break;
    // The target is skipped because the callers have already put it in the list. Comparing the
    // ownership test with rule.own keeps the clan's bases when own is true and the others when it
    // is false.
    if (base == nullptr || base == target || (base->GetSeiryoku() == clan) != rule.own ||
        base->TestFlag(rule.markBit) || HasMeireiOnKyoten(clan, rule.kind, base))
      continue;
    // The road search comes after the simple tests, and a base without a place in the road network
    // cannot be reached.
    const CMapGraphElement* vertex = GetKyotenNetworkVertex(base);
    if (vertex == nullptr || !IsWithinRoadNodes(origin, vertex, reach, false, true, false, nullptr))
      continue;
    list.push_back(base);
    ++added;
  }
  return added;
}

// ---- patrol ----------------------------------------------------------------------------

std::int32_t CMeireiJunsatsu::GetCost() const { return GetParam(ParamId::H07_JUNSATSU_COST); }

// Gives the base that would receive an undiscovered mine, or null. The clan is checked on the base
// the building is linked to, but the result is the base nearest to the building, which may be a
// different one.
const CKyoten* CMeireiJunsatsu::FindHiddenMineBase(const CShisetsuObj& building,
                                                   const CSeiryoku* clan) {
  if (!building.IsKind56or57() || !building.IsLinkedToKyoten() ||
      building.GetBuildState() == CShisetsuObj::kStateStanding)
    return nullptr;
  const CKyoten* home = building.GetKyoten();
  // The nearest base is searched last: it walks every base.
  return home != nullptr && home->GetSeiryoku() == clan ? FindNearestKyoten(building.GetMapPoint())
                                                        : nullptr;
}

bool CMeireiJunsatsu::IsHiddenMineAt(const CShisetsuObj& building, const CSeiryoku* clan,
                                     const CKyoten& base) {
  // A null result cannot equal the address of a real base, so buildings that do not qualify give
  // false here.
  return FindHiddenMineBase(building, clan) == &base;
}

bool CMeireiJunsatsu::IsHiddenPathOf(const CKaidou& road, const CKyoten& base) {
  return road.IsClosed() && ChousaIsKaidouOfKyoten(road, base);
}

// The kind must lie in 66..74 and have a record in the world, so the name looked up later for a
// report comes from a real record.
bool CMeireiJunsatsu::HasFeatureKind(const CKukaku& district) {
  const CWorld* world = GetWorld();
  const std::int32_t kind = district.specialKind;
  return kind >= kFirstFeatureKind && kind <= kLastFeatureKind && world != nullptr &&
         world->GetShisetsu(kind) != nullptr;
}

// Hands the hidden mines that fall to this base over to it and completes them. This happens for
// any clan; the player's clan also gets a notice for each mine.
GameList<CShisetsuObj*> CMeireiJunsatsu::FindHiddenMines(const CMeirei& order, CKyoten& base) {
  GameList<CShisetsuObj*> mines;
  const CWorld* world = GetWorld();
  const CSeiryoku* clan = order.GetClan();
  if (world == nullptr || clan == nullptr) return mines;
  // All mines are gathered before one is changed, because attaching and completing alter the very
  // link and state that the search tests.
  for (CShisetsuObj* building : world->GetShisetsuObjList())
    if (building != nullptr && IsHiddenMineAt(*building, clan, base)) mines.push_back(building);
  const bool report = ChousaIsPlayerClanOrder(order);
  CBushou* leader = order.GetLeader();
  for (CShisetsuObj* mine : mines) {
    AttachShisetsuToKyoten(mine, &base);
    CompleteBuilding(mine);
    if (!report) continue;
    // Kind 56 gives index 0; the search admits just 56 and 57, so 57 gives index 1.
    const std::size_t silver = mine->IsKindId(kGoldMineKind) ? 0 : 1;
    const std::string title =
        OrderMsg(kJunsatsuMineTitleMsg[silver], {MsgArg::Of(leader), MsgArg::Of(&base)});
    const std::string text =
        OrderMsg(kJunsatsuMineTextMsg[silver], {MsgArg::Of(leader), MsgArg::Of(&base)});
    const MapPoint point = mine->GetMapPoint();
    PostActionLogNoticeDetail(&point, 0, 0, text.c_str(), clan, leader, title.c_str());
  }
  return mines;
}

// Opens the closed roads that end at this base, provided the base belongs to the order's clan.
// Complete calls it base by base, so a road between two covered bases is opened for the first and
// is no longer closed when the second is searched.
GameList<CKaidou*> CMeireiJunsatsu::FindHiddenPaths(const CMeirei& order, CKyoten& base) {
  GameList<CKaidou*> paths;
  const CWorld* world = GetWorld();
  const CSeiryoku* clan = order.GetClan();
  if (world == nullptr || clan == nullptr || base.GetSeiryoku() != clan) return paths;
  const std::int32_t count = GetRecordTableCount(RecordTable::Kaidou);
  for (std::int32_t id = 0; id < count; ++id) {
    CKaidou* road = world->GetKaidou(id);
    if (road != nullptr && IsHiddenPathOf(*road, base)) paths.push_back(road);
  }
  const bool report = ChousaIsPlayerClanOrder(order);
  CBushou* leader = order.GetLeader();
  for (CKaidou* road : paths) {
    // The road is tested again right before it is opened, so one that is invalid or already open
    // gets no notice. It still counts in the returned list.
    if (!IsValidRecord(road) || !road->IsClosed()) continue;
    road->ClearClosed();
    // The redraw request stands before the report test, since a road opened by another clan also
    // changes the map.
    GetSimPresentation().RequestView(ISimPresentation::ViewRequest::kRedrawRoad, road, 0);
    if (!report) continue;
    const MsgArg end0 = MsgArg::Text(road->GetEndName(0));
    const MsgArg end1 = MsgArg::Text(road->GetEndName(1));
    const std::string title = OrderMsg(kJunsatsuPathTitleMsg, {MsgArg::Of(leader), end0, end1});
    const std::string text =
        OrderMsg(kJunsatsuPathTextMsg, {MsgArg::Of(leader), MsgArg::Of(&base), end0, end1});
    const MapPoint point = road->GetPoint();
    PostActionLogNoticeDetail(&point, 0, 0, text.c_str(), clan, leader, title.c_str());
  }
  // Refreshed once after all roads are open, not per road, and skipped when the road network did
  // not change.
  if (!paths.empty()) RefreshKokujinReach();
  return paths;
}

// Marks the special sites of the base's districts as shown and returns the districts where a
// feature was newly found. A second patrol therefore finds nothing new in the same districts.
GameList<std::int32_t> CMeireiJunsatsu::FindKukakuFeatures(const CMeirei& order, CKyoten& base) {
  GameList<std::int32_t> features;
  for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
    CKukaku& district = base.District(d);
    if (!district.IsValid()) continue;
    // The old state must be read before the mark is set, or no feature would ever count as new.
    const bool known = district.specialShown != 0;
    district.specialShown = 1;
    // The mark is already set here, so a valid district without a feature is also recorded as
    // searched.
    if (!HasFeatureKind(district)) continue;
    // Placing comes before the newness test, so a feature already known is placed on the display
    // again.
    if (ITownDisplay* display = GetTownDisplay()) display->PlaceSpecialFacility(base, d);
    if (!known) features.push_back(d);
  }
  if (!features.empty() && ChousaIsPlayerClanOrder(order)) {
    CBushou* leader = order.GetLeader();
    // One notice stands for all finds. With new features in districts 2 and 5, it carries the name
    // and position of district 2 and the number 2.
    const std::int32_t first = features.front();
    const char* name = ChousaKindName(base.District(first).specialKind);
    const std::int32_t n = static_cast<std::int32_t>(features.size());
    const std::string text =
        n == 1 ? OrderMsg(kJunsatsuFeatureMsg,
                          {MsgArg::Of(leader), MsgArg::Of(&base), MsgArg::Text(name)})
               : OrderMsg(kJunsatsuFeaturesMsg, {MsgArg::Of(leader), MsgArg::Of(&base),
                                                 MsgArg::Text(name), MsgArg::Number(n)});
    const MapPoint point = GetKukakuCentre(&base, first);
    PostActionLogNoticeDetail(&point, 0, 0, text.c_str(), order.GetClan(), leader, "");
  }
  return features;
}

void CMeireiJunsatsu::ReportBase(const CMeirei& order, CKyoten& base, const CKyoten& patrolled,
                                 std::int32_t mines, std::int32_t paths,
                                 const GameList<std::int32_t>& features) {
  // The mark is set ahead of the player test, so patrols of other clans also keep ExtendChousa
  // from choosing this base again.
  base.SetFlag(kKyotenPatrolledBit, 1);
  if (!ChousaIsPlayerClanOrder(order)) return;
  CBushou* leader = order.GetLeader();
  const CSeiryoku* clan = order.GetClan();
  const std::int32_t f = static_cast<std::int32_t>(features.size());
  // The name comes from the first feature, so front must not be asked of an empty list.
  const char* featureName =
      f > 0 ? ChousaKindName(base.District(features.front()).specialKind) : "";
  const JunsatsuReportText pick = PickJunsatsuReportText(mines, paths, f, featureName);
  const std::initializer_list<MsgArg> head = {MsgArg::Of(leader), MsgArg::Of(clan->GetDaimyou()),
                                              MsgArg::Of(&base)};
  // The argument list grows with the words picked: three arguments, then four, then five.
  const std::string text =
      pick.first == nullptr ? OrderMsg(pick.msgId, head)
      : pick.second == nullptr
          ? OrderMsg(pick.msgId, {MsgArg::Of(leader), MsgArg::Of(clan->GetDaimyou()),
                                  MsgArg::Of(&base), MsgArg::Text(pick.first)})
          : OrderMsg(pick.msgId,
                     {MsgArg::Of(leader), MsgArg::Of(clan->GetDaimyou()), MsgArg::Of(&base),
                      MsgArg::Text(pick.first), MsgArg::Text(pick.second)});
  // Compared by address: the ordered base gets one title, and bases added by the leader's
  // intellect get the other.
  const std::string title =
      OrderMsg(&base == &patrolled ? kJunsatsuBaseTitleMsg : kJunsatsuExtraTitleMsg,
               {MsgArg::Of(leader), MsgArg::Of(&base)});
  CGameDate yesterday;
  PostActionLogDated(GetYesterdayDate(yesterday), 0, 0, text.c_str(), clan, leader, title.c_str());
}

// Finishes the patrol: the target and any extra bases are searched one after another for mines,
// paths and features, then the corps report and the leader's experience follow once for the whole
// order.
void CMeireiJunsatsu::Complete() {
  CKyoten* patrolled = GetTargetKyoten();
  CBushou* leader = GetLeader();
  if (patrolled == nullptr) return;
  GameList<CKyoten*> covered;
  covered.push_back(patrolled);
  // The extra bases are chosen before ReportBase sets the first mark, and must belong to the clan
  // and lack the patrolled mark.
  ExtendChousa(GetClan(), leader, patrolled, covered, {true, kKyotenPatrolledBit, kKind});
  for (CKyoten* base : covered) {
    const GameList<CShisetsuObj*> mines = FindHiddenMines(*this, *base);
    const GameList<CKaidou*> paths = FindHiddenPaths(*this, *base);
    const GameList<std::int32_t> features = FindKukakuFeatures(*this, *base);
    ReportBase(*this, *base, *patrolled, static_cast<std::int32_t>(mines.size()),
               static_cast<std::int32_t>(paths.size()), features);
  }
  CGundan* corps = leader != nullptr ? leader->GetGundan() : nullptr;
  // The corps report needs a target still on the map, while the experience below depends on the
  // leader alone.
  if (IsActiveMapObject(patrolled))
    PostOrderGundanReport(corps, kJunsatsuReportMsg, kChousaReportPriority, patrolled);
  if (IGameRules* rules = GetGameRules(); rules != nullptr && leader != nullptr)
    rules->GiveSeichouExpReported(leader, GetParam(ParamId::SEICHOU_EXP_CHOUSA),
                                  kJunsatsuSeichouKind, IsPlayerClan());
}

// With the target still on the map, the notice has a title and a position; otherwise a plain log
// line names just the leader. Validate has made sure that leader and player clan exist.
void CMeireiJunsatsu::ReportInterrupted(bool targetOnMap) const {
  CBushou* leader = GetLeader();
  CSeiryoku* player = GetPlayerSeiryoku();
  const CKyoten* target = GetTargetKyoten();
  if (targetOnMap && target != nullptr) {
    const std::string title =
        OrderMsg(kJunsatsuStopTitleMsg, {MsgArg::Of(leader), MsgArg::Of(target)});
    const std::string text =
        OrderMsg(kJunsatsuStopTextMsg, {MsgArg::Of(leader), MsgArg::Of(target)});
    const MapPoint point = target->GetPosition();
    PostActionLogNotice(&point, 0, 0, text.c_str(), player, title.c_str());
    return;
  }
  const std::string text = OrderMsg(kJunsatsuStopMsg, {MsgArg::Of(leader)});
  PostActionLog(0, 0, text.c_str(), player);
}

// ---- scouting --------------------------------------------------------------------------

std::int32_t CMeireiTeisatsu::GetCost() const { return GetParam(ParamId::H07_TEISATSU_COST); }

std::int32_t CMeireiTeisatsu::ExtendScouting(const CSeiryoku* clan, const CBushou* leader,
                                             const CKyoten* target, GameList<CKyoten*>& list,
                                             bool own) {
  // The two rules differ in the mark as well as the side: own bases are tested for the patrolled
  // mark, others for the scouted one. Both avoid bases with a running scouting order of the clan.
  const ChousaCandidateRule rule = own ? ChousaCandidateRule{true, kKyotenPatrolledBit, kKind}
                                       : ChousaCandidateRule{false, kKyotenScoutedBit, kKind};
  return ExtendChousa(clan, leader, target, list, rule);
}

// Marks the target and any extra bases as scouted. Other clans' orders set the marks too, but
// notices and screen refreshes are for the player's clan.
void CMeireiTeisatsu::Complete() {
  CKyoten* target = GetTargetKyoten();
  CBushou* leader = GetLeader();
  if (target == nullptr) return;
  GameList<CKyoten*> covered;
  covered.push_back(target);
  // Passing false limits the extra bases to those outside the clan. It runs before the marks are
  // set in the loop.
  ExtendScouting(GetClan(), leader, target, covered, false);
  const bool report = ChousaIsPlayerClanOrder(*this);
  for (CKyoten* base : covered) {
    base->SetFlag(kKyotenScoutedBit, 1);
    if (!report) continue;
    const bool first = base == target;
    const std::string title = OrderMsg(first ? kTeisatsuTargetTitleMsg : kTeisatsuExtraTitleMsg,
                                       {MsgArg::Of(leader), MsgArg::Of(base)});
    // The text for an extra base also names the original target, so its arguments differ in number
    // and order from those of the first.
    const std::string text =
        first ? OrderMsg(kTeisatsuTargetTextMsg, {MsgArg::Of(leader), MsgArg::Of(base)})
              : OrderMsg(kTeisatsuExtraTextMsg,
                         {MsgArg::Of(leader), MsgArg::Of(target), MsgArg::Of(base)});
    const MapPoint point = base->GetPosition();
    PostActionLogNoticeDetail(&point, 0, 0, text.c_str(), GetClan(), leader, title.c_str());
    // Requested after the base's mark is set, so the refreshed screen can take it into account.
    RequestStrategyScreenRefresh();
  }
  if (IGameRules* rules = GetGameRules(); rules != nullptr && leader != nullptr)
    rules->GiveSeichouExpReported(leader, GetParam(ParamId::SEICHOU_EXP_CHOUSA),
                                  kTeisatsuSeichouKind, IsPlayerClan());
  CGundan* corps = leader != nullptr ? leader->GetGundan() : nullptr;
  // As with the patrol, the corps report is left out when the target is no longer on the map,
  // while the bases stay marked as scouted.
  if (IsActiveMapObject(target))
    PostOrderGundanReport(corps, kTeisatsuReportMsg, kChousaReportPriority, target);
}

void CMeireiTeisatsu::ReportInterrupted(bool targetOnMap) const {
  CBushou* leader = GetLeader();
  CSeiryoku* player = GetPlayerSeiryoku();
  const CKyoten* target = GetTargetKyoten();
  // The target is tested for null as well as by the flag, because its position and name are read
  // below.
  if (targetOnMap && target != nullptr) {
    const std::string title =
        OrderMsg(kTeisatsuStopTitleMsg, {MsgArg::Of(leader), MsgArg::Of(target)});
    const std::string text =
        OrderMsg(kTeisatsuStopTextMsg, {MsgArg::Of(leader), MsgArg::Of(target)});
    const MapPoint point = target->GetPosition();
    PostActionLogNotice(&point, 0, 0, text.c_str(), player, title.c_str());
    return;
  }
  const std::string text = OrderMsg(kTeisatsuStopMsg, {MsgArg::Of(leader)});
  PostActionLog(0, 0, text.c_str(), player);
}
