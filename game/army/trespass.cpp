// Trespass questions for the marches of the player's main corps.
#include "game/army/trespass.h"

#include "game/ai/diplomacy/attitude.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/rengou.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_route_queries.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/front_line_refresh.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// The three trespass messages and the two log ids are turned into text by TrespassMsg, while the
// two kAsk ids go straight to Ask, which takes an id and its arguments. An id therefore cannot
// move from one group to the other without changing the call that uses it.
constexpr std::int32_t kMsgTrespassSpeech = 16408;
constexpr std::int32_t kMsgTrespassAgreed = 16409;
constexpr std::int32_t kMsgTrespassListSpeech = 16410;
constexpr std::int32_t kAskTrespass = 18587;
constexpr std::int32_t kLogTrespassTitle = 18588;
constexpr std::int32_t kLogTrespassText = 18589;
constexpr std::int32_t kAskAvoidClans = 18590;
constexpr std::int32_t kSeTrespassAgreed = 12;
// Units carrying this order flag stay out of the trespass checks on both sides: as own marchers,
// as sources of known targets and as foreign units met on the way.
constexpr std::uint16_t kOrderFlagCorpsPlan = 0x10;
constexpr std::uint32_t kFlagTraitDriven = 0x20 | 0x400000;     // bits 5 and 22
constexpr std::uint32_t kFlagAvoidClans = 0x1000 | 0x40000000;  // bits 12 and 30
constexpr std::uint8_t kMarchStateToGoal = 2;
// Stances toward the player: 1 never asked; 2 and 4 go straight to the list question.
constexpr std::int32_t kStanceNeverAsked = 1;
constexpr std::int32_t kStanceHostile = 2;
constexpr std::int32_t kStanceScornful = 4;

std::int32_t StanceOf(const CSeiryoku* clan) {
  return static_cast<std::int32_t>(GetAttitudeToPlayer(clan));
}

// Clans of these two stances are never offered the paid passage. They skip the friendship test and
// the single question and can only end up in the avoidance question.
bool StraightToList(const CSeiryoku* clan) {
  const std::int32_t stance = StanceOf(clan);
  return stance == kStanceHostile || stance == kStanceScornful;
}

// The hostility check needs somewhere to write its reason. The value is dropped here because the
// callers want just the yes or no.
bool MayTreatAsEnemy(const CSeiryoku* player, const CSeiryoku* clan) {
  std::int32_t reason = 0;
  return CheckSeiryokuHostility(player, clan, false, &reason);
}

bool IsPlayerMainCorpsUnit(const CButai* unit) { return unit != nullptr && unit->IsPlayerDirect(); }

bool ListHas(const std::vector<CSeiryoku*>& list, const CSeiryoku* clan) {
  return std::find(list.begin(), list.end(), clan) != list.end();
}

const char* TrespassMsg(std::int32_t msgId, std::initializer_list<MsgArg> args) {
  const std::vector<MsgArg> list(args);
  return GetSimPresentation().GetMsg(msgId, list.data(), static_cast<std::int32_t>(list.size()));
}

// The clan named in the player's coalition record: the coalition's leader; none without one.
CSeiryoku* NamedClan(const CSeiryoku* player) {
  const CRengou* coalition = player != nullptr ? player->GetRengou() : nullptr;
  return coalition != nullptr ? coalition->GetLeader() : nullptr;
}

// The active map object standing at a vertex: its base, else a tribe on it.
CMapObject* ObjectAtVertex(const CMapGraphElement* vertex) {
  if (vertex == nullptr) return nullptr;
  if (CKyoten* base = vertex->GetKyoten(); IsActiveMapObject(base)) return base;
  const CWorld* world = GetWorld();
  if (world == nullptr) return nullptr;
  for (CKokujin* tribe : world->GetKokujinList())
    if (IsActiveMapObject(tribe) && tribe->GetNode() == vertex) return tribe;
  return nullptr;
}

// The clans the marches of the player's main corps already target.
std::vector<CSeiryoku*> KnownTargets(const CGundan* main) {
  std::vector<CSeiryoku*> known;
  for (const CKyoten* base : main->MemberBases()) {
    if (base == nullptr) continue;
    for (const CButai* unit : base->Units()) {
      if (!IsActiveMapObject(unit) || (unit->GetOrderFlags() & kOrderFlagCorpsPlan) != 0) continue;
      CSeiryoku* clan = nullptr;
      if (!unit->Destination().IsEmpty()) {
        clan = unit->Destination().GetSeiryoku();
      } else if (const CMapObject* at = ObjectAtVertex(unit->GetCurrentElement())) {
        clan = at->GetSeiryoku();
      }
      if (clan != nullptr && !ListHas(known, clan)) known.push_back(clan);
    }
  }
  return known;
}

// The goal of an army unit is a base the player has named in his two per-clan tables.
bool GoalIsNamedByPlayer(const CSeiryoku* player, const CButai* unit) {
  const CKyoten* goal = unit->UnitGoal().GetKyotenRaw();
  if (!IsActiveMapObject(goal)) return false;
  const CSeiryoku* goalClan = goal->GetSeiryoku();
  if (goalClan != nullptr && player->GetEngunTarget(goalClan->GetIndex()) == goal) return true;
  for (std::int32_t i = 0; i < CSeiryoku::kCount; ++i)
    if (player->GetEngunDefence(i) == goal) return true;
  return false;
}

// 3a: the clans at the first node ahead and its neighbours.
void CollectClansAtFirstNode(CButai* unit, const std::vector<CMapGraphElement*>& steps,
                             const std::vector<CSeiryoku*>& known, CSeiryoku* player) {
  const auto nodeIt = std::find_if(steps.begin(), steps.end(), [](const CMapGraphElement* e) {
    return e != nullptr && e->IsVertex();
  });
  if (nodeIt == steps.end()) return;
  CMapGraphElement* node = *nodeIt;
  const CMapObject* standing = ObjectAtVertex(node);
  const CSeiryoku* standingClan = standing != nullptr ? standing->GetSeiryoku() : nullptr;
  // An occupied node whose owner may not be treated as an enemy ends the check at once, so its
  // neighbours raise no question either.
  if (standing != nullptr && !MayTreatAsEnemy(player, standingClan)) return;
  std::vector<CSeiryoku*> clans;
  const auto consider = [&](const CMapGraphElement* at) {
    const CMapObject* object = ObjectAtVertex(at);
    CSeiryoku* clan = object != nullptr ? object->GetSeiryoku() : nullptr;
    // A nonzero countdown marks a clan that was already asked about. Both questions set it
    // whatever the answer, which keeps the same clan from being raised again while it runs.
    if (!IsValidRecord(clan) || clan == player || clan->GetCountdown() != 0) return;
    // When something stands on the node, its clan is the only one that can be listed. When the
    // node is free, the neighbours count: neighbours held by A, B and A give the list A, B.
    if (standing != nullptr && clan != standingClan) return;
    if (!MayTreatAsEnemy(player, clan) || ListHas(known, clan)) return;
    if (StanceOf(clan) == kStanceNeverAsked || ListHas(clans, clan)) return;
    clans.push_back(clan);
  };
  consider(node);
  // The cast relies on the IsVertex test that picked this node from the steps; a road element must
  // not get this far.
  const auto* vertex = static_cast<const CMapGraphVertex*>(node);
  for (std::int32_t i = 0; i < CMapGraphVertex::kSlots; ++i) {
    const CMapGraphVertex* linked = vertex->GetAdjacentVertex(i);
    if (linked == nullptr) continue;
    // The neighbour at the other end of the road the unit is on lies behind it, so its clan is not
    // asked about. A unit that is not on a road has no such neighbour and considers every link.
    if (unit->GetCurrentRoad() != nullptr && node->GetKaidou(linked) == unit->GetCurrentRoad())
      continue;
    consider(linked);
  }
  if (!clans.empty()) ConfirmTrespassForClans(clans, node, unit);
}

// 3b: the army units of other clans on the way to the first node ahead.
void CheckUnitsOnTheWay(CButai* unit, const std::vector<CMapGraphElement*>& steps,
                        const std::vector<CSeiryoku*>& known, CSeiryoku* player) {
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  // The first route element is passed over, and the walk ends after the first vertex has been
  // handled, so units standing on that vertex are still included.
  for (std::size_t i = 1; i < steps.size(); ++i) {
    const CMapGraphElement* element = steps[i];
    // The matching units are gathered before any question is put, because an answer can rewrite
    // destinations, constraints and flags of units. The tests below then run afresh for each one:
    // once a question has set a clan's countdown above 0, the clan's next unit is skipped.
    const std::vector<CButai*> here = [&] {
      std::vector<CButai*> found;
      for (CButai* other : world->GetButaiList())
        if (IsActiveMapObject(other) && other != unit && other->GetCurrentElement() == element)
          found.push_back(other);
      return found;
    }();
    for (CButai* other : here) {
      if ((other->GetOrderFlags() & kOrderFlagCorpsPlan) != 0) continue;
      CSeiryoku* clan = other->GetSeiryoku();
      if (!IsValidRecord(clan) || clan == player || clan->GetCountdown() > 0) continue;
      if (StanceOf(clan) == kStanceNeverAsked || !MayTreatAsEnemy(player, clan)) continue;
      if (ListHas(known, clan) || GoalIsNamedByPlayer(player, other)) continue;
      const CKyoten* goal = other->UnitGoal().GetKyotenRaw();
      // A foreign unit marching on a base of a clan that the player's marches already target
      // raises no question.
      if (other->GetMissionKind() == kMarchStateToGoal && goal != nullptr &&
          ListHas(known, goal->GetSeiryoku()))
        continue;
      ConfirmTrespassForObject(other, unit, true);
    }
    if (element != nullptr && element->IsVertex()) break;
  }
}

constexpr std::int32_t kCameraMoveMs = 500;
constexpr float kCameraTolerance = 0.0000119f;

// The camera before a question, restored afterwards when a question moved it.
struct TrespassCamera {
  // False while a battle is active: the questions then leave the view alone and there is nothing
  // to restore. The saved flag is separate, because the view may have no target to give, and
  // restoring would otherwise move to a point that was never filled in.
  bool moveCamera = false;
  bool saved = false;
  WorldPoint target;
};

TrespassCamera SaveTrespassCamera() {
  TrespassCamera camera;
  camera.moveCamera = !IsKaisenActive();
  camera.saved = GetSimMapView().GetCameraTarget(camera.target);
  return camera;
}

void RestoreTrespassCamera(const TrespassCamera& camera) {
  if (!camera.moveCamera || !camera.saved) return;
  ISimMapView& view = GetSimMapView();
  WorldPoint now;
  if (!view.GetCameraTarget(now)) return;
  // No move is started when the view is still where it was, for example because no question came
  // up. Height is not compared.
  if (std::fabs(now.x - camera.target.x) > kCameraTolerance ||
      std::fabs(now.z - camera.target.z) > kCameraTolerance)
    view.MoveCameraTarget(camera.target, kCameraMoveMs);
}

// Declared ahead because the public functions call these two before their bodies appear. The
// unnamed namespace reopened further down is the same one, so the signatures must stay in step.
std::int32_t AskTrespassQuestion(CSeiryoku* clan, CMapObject* object, CButai* unit,
                                 CSeiryoku* player);
std::int32_t AskAvoidanceQuestion(const std::vector<CSeiryoku*>& clans, CSeiryoku* firstClan,
                                  CButai* unit, CSeiryoku* player);

void MoveTrespassCamera(bool moveCamera, MapPoint to) {
  if (!moveCamera) return;
  ISimMapView& view = GetSimMapView();
  view.MoveCameraTarget(view.MapPointToWorld(to), kCameraMoveMs);
}

}  // namespace

// The known targets are worked out once, before the first question, so answers given during this
// pass do not change them. The units are likewise copied out of their bases first. For each unit
// the node check comes before the units on the way, and a countdown set by the first keeps the
// second from asking about the same clan again.
void CheckPlayerTrespass() {
  CSeiryoku* player = GetPlayerSeiryoku();
  if (player == nullptr) return;
  const CGundan* main = player->GetGundan(0);
  if (main == nullptr) return;
  const std::vector<CSeiryoku*> known = KnownTargets(main);
  std::vector<CButai*> units;
  for (const CKyoten* base : main->MemberBases())
    if (base != nullptr)
      for (CButai* unit : base->Units()) units.push_back(unit);
  for (CButai* unit : units) {
    if (!IsActiveMapObject(unit) || (unit->GetOrderFlags() & kOrderFlagCorpsPlan) != 0) continue;
    if (unit->HasFlags(kFlagTraitDriven) || !unit->GetRoute().IsValid()) continue;
    const std::vector<CMapGraphElement*> steps = unit->GetRoute().Elements();
    CollectClansAtFirstNode(unit, steps, known, player);
    CheckUnitsOnTheWay(unit, steps, known, player);
  }
}

// Sorts the clans into two paths. Hostile, scornful or insufficiently friendly ones go directly to
// the list; the others get the single question and join the list when it is refused. The list
// question is put once at the end for all that remain.
void ConfirmTrespassForClans(const std::vector<CSeiryoku*>& clans, CMapGraphElement* element,
                             CButai* unit) {
  CSeiryoku* player = GetPlayerSeiryoku();
  if (clans.empty() || !IsPlayerMainCorpsUnit(unit) || player == nullptr) return;
  const TrespassCamera camera = SaveTrespassCamera();
  const bool moveCamera = camera.moveCamera;
  const std::int32_t threshold = GetParam(ParamId::GAIKOU_H07ZV_SHINKOU_SHINYOU);
  std::vector<CSeiryoku*> asked;
  CSeiryoku* first = nullptr;
  // Only clans that skipped the single question are remembered as the first. If the list holds
  // nothing but refusals, first stays null and the list question comes without the commander's
  // speech, as he has already spoken.
  const auto enqueue = [&](CSeiryoku* clan, bool remember) {
    if (remember && first == nullptr) first = clan;
    if (!ListHas(asked, clan)) asked.push_back(clan);
  };
  for (CSeiryoku* clan : clans) {
    if (clan == nullptr) continue;
    if (StraightToList(clan) || GetFriendship(clan, player) < threshold) {
      enqueue(clan, true);
      continue;
    }
    if (IsRivalRengou(clan, player)) continue;
    // The object of the clan at the element nearest to the unit (the first on ties).
    CMapObject* nearest = nullptr;
    // Squared distances are summed in 64 bits, since a difference of 50000 already squares to
    // 2500000000, beyond the 32-bit range.
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    std::vector<CMapObject*> near;
    CollectObjectsNear(near, element, 1, true, 0, false);
    for (CMapObject* object : near) {
      if (object->GetSeiryoku() != clan) continue;
      const std::int64_t dx = std::int64_t{object->GetPosition().x} - unit->GetPosition().x;
      const std::int64_t dy = std::int64_t{object->GetPosition().y} - unit->GetPosition().y;
      if (dx * dx + dy * dy < best) {
        best = dx * dx + dy * dy;
        nearest = object;
      }
    }
    // A clan with no object near the element is neither asked about nor listed.
    if (nearest != nullptr && AskTrespassForClan(clan, nearest, unit, moveCamera) == 0)
      enqueue(clan, false);
  }
  if (!asked.empty()) {
    // The coalition leader is taken out last, which can empty the list, hence the second test.
    // Without a coalition the name is null and nothing is removed, as null clans never enter the
    // list.
    asked.erase(std::remove(asked.begin(), asked.end(), NamedClan(player)), asked.end());
    if (!asked.empty()) AskTrespassForClanList(asked, first, unit, moveCamera);
  }
  RestoreTrespassCamera(camera);
}

void ConfirmTrespassForObject(CMapObject* object, CButai* unit, bool askList) {
  CSeiryoku* player = GetPlayerSeiryoku();
  if (object == nullptr || object->IsPlayerClan() || object->GetSeiryoku() == nullptr) return;
  if (!IsPlayerMainCorpsUnit(unit) || player == nullptr) return;
  const TrespassCamera camera = SaveTrespassCamera();
  const bool moveCamera = camera.moveCamera;
  CSeiryoku* clan = object->GetSeiryoku();
  const std::int32_t threshold = GetParam(ParamId::GAIKOU_H07ZV_SHINKOU_SHINYOU);
  bool goOn = false;
  if (!StraightToList(clan) && GetFriendship(clan, player) >= threshold) {
    const CSeiryoku* named = NamedClan(player);
    const CRengou* exempt = named != nullptr ? named->GetRengou() : nullptr;
    // A clan in the same coalition as the player's leader passes without a question, and its
    // countdown is not touched. For the others the answer decides, and anything but 1 leads on to
    // the list question if askList is set.
    goOn = (exempt != nullptr && clan->GetRengou() == exempt) ||
           AskTrespassForClan(clan, object, unit, moveCamera) == 1;
  }
  if (!goOn && clan != NamedClan(player) && askList)
    AskTrespassForClanList({clan}, clan, unit, moveCamera);
  RestoreTrespassCamera(camera);
}

std::int32_t AskTrespassForClan(CSeiryoku* clan, CMapObject* object, CButai* unit,
                                bool moveCamera) {
  CSeiryoku* player = GetPlayerSeiryoku();
  if (player == nullptr || clan == nullptr || unit == nullptr) return 0;
  // Set before the question, so that a refusal silences the clan just as an agreement does. The
  // null checks above return 0, which callers read as a refusal.
  clan->SetCountdown(GetParam(ParamId::GAIKOU_H07ZV_SHINKOU_SUMI));
  MoveTrespassCamera(moveCamera, object != nullptr ? object->GetPosition() : unit->GetPosition());
  ISimMapView& view = GetSimMapView();
  view.SetHighlightedButai(unit);
  const std::int32_t answer = AskTrespassQuestion(clan, object, unit, player);
  view.SetHighlightedButai(nullptr);
  return answer;
}

namespace {

// The single question and, on yes, its price.
std::int32_t AskTrespassQuestion(CSeiryoku* clan, CMapObject* object, CButai* unit,
                                 CSeiryoku* player) {
  ISimPresentation& ui = GetSimPresentation();
  CBushou* commander = unit->GetCommander();
  CBushou* lord = player->GetDaimyou();
  const MapPoint at = unit->GetPosition();
  ui.ShowBushouMessageAt(
      TrespassMsg(kMsgTrespassSpeech, {MsgArg::Of(commander), MsgArg::Of(lord), MsgArg::Of(clan)}),
      commander, &at);
  const std::int32_t threshold = GetParam(ParamId::GAIKOU_H07ZV_SHINKOU_SHINYOU);
  const MsgArg args[] = {MsgArg::Of(clan), MsgArg::Number(threshold),
                         MsgArg::Number(GetFriendship(clan, player))};
  if (ui.Ask(kAskTrespass, args, 0) != 1) return 0;
  // The officer who agrees depends on what was met: the commander of a unit, the GetJoushu officer
  // of a base, otherwise the object's own leader. The later tests overwrite the general choice.
  CBushou* other = object != nullptr ? object->GetLeader() : nullptr;
  if (const CButai* otherUnit = AsButai(object)) other = otherUnit->GetCommander();
  if (const CKyoten* base = AsKyoten(object)) other = base->GetJoushu();
  const MapPoint objectAt = object != nullptr ? object->GetPosition() : at;
  ui.ShowBushouMessageAt(TrespassMsg(kMsgTrespassAgreed, {MsgArg::Of(commander), MsgArg::Of(lord)}),
                         other, &objectAt);
  const std::int32_t period = GetParam(ParamId::GAIKOU_H07ZV_SHINKOU_TEISENKIKAN);
  // The period is written on both clans so that their records agree, and the bases are marked for
  // refresh after the relations have changed.
  player->SetTeisenMonths(clan, period);
  clan->SetTeisenMonths(player, period);
  // The price equals the threshold that the callers require before asking, so friendship does not
  // drop below zero: with a threshold of 30, a friendship of 45 falls to 15, and one of 20 never
  // gets here.
  AddFriendship(clan, player, -threshold);
  ui.PlaySe(kSeTrespassAgreed, 0, 0);
  PostActionLogNotice(&objectAt, 2, 0,
                      TrespassMsg(kLogTrespassText, {MsgArg::Of(clan), MsgArg::Number(period)}),
                      player, TrespassMsg(kLogTrespassTitle, {MsgArg::Of(clan)}));
  MarkRelatedKyotenForRefresh(player, clan, false, false, 0, nullptr, nullptr);
  return 1;
}

}  // namespace

std::int32_t AskTrespassForClanList(const std::vector<CSeiryoku*>& clans, CSeiryoku* firstClan,
                                    CButai* unit, bool moveCamera) {
  CSeiryoku* player = GetPlayerSeiryoku();
  if (player == nullptr || unit == nullptr) return 0;
  const std::int32_t done = GetParam(ParamId::GAIKOU_H07ZV_SHINKOU_SUMI);
  // Every listed clan gets its countdown before the question, whichever way the player answers.
  for (CSeiryoku* clan : clans)
    if (clan != nullptr) clan->SetCountdown(done);
  MoveTrespassCamera(moveCamera, unit->GetPosition());
  ISimMapView& view = GetSimMapView();
  view.SetHighlightedButai(unit);
  const std::int32_t answer = AskAvoidanceQuestion(clans, firstClan, unit, player);
  view.SetHighlightedButai(nullptr);
  return answer;
}

namespace {

// The list question and, on yes, the avoidance of the clans' bases.
std::int32_t AskAvoidanceQuestion(const std::vector<CSeiryoku*>& clans, CSeiryoku* firstClan,
                                  CButai* unit, CSeiryoku* player) {
  ISimPresentation& ui = GetSimPresentation();
  CBushou* commander = unit->GetCommander();
  if (firstClan != nullptr) {
    const MapPoint at = unit->GetPosition();
    ui.ShowBushouMessageAt(TrespassMsg(kMsgTrespassListSpeech,
                                       {MsgArg::Of(commander), MsgArg::Of(player->GetDaimyou()),
                                        MsgArg::Of(firstClan)}),
                           commander, &at);
  }
  if (ui.Ask(kAskAvoidClans, {}, 0) != 1) return 0;

  // The elements to avoid: every base of the clans with the free vertices linked to it.
  std::vector<CMapGraphElement*> avoid;
  const auto add = [&avoid](CMapGraphElement* e) {
    if (e != nullptr && std::find(avoid.begin(), avoid.end(), e) == avoid.end()) avoid.push_back(e);
  };
  for (const CSeiryoku* clan : clans) {
    if (clan == nullptr) continue;
    for (const CGundan* corps : clan->GetGundanList()) {
      if (corps == nullptr) continue;
      for (const CKyoten* base : corps->MemberBases()) {
        CMapGraphVertex* vertex = GetKyotenNetworkVertex(base);
        if (vertex == nullptr) continue;
        add(vertex);
        for (std::int32_t i = 0; i < CMapGraphVertex::kSlots; ++i) {
          // Neighbours with a base or tribe on them stay usable. A base vertex with three links,
          // one of them occupied, adds three elements: itself and the two free ones.
          CMapGraphVertex* linked = vertex->GetAdjacentVertex(i);
          if (linked != nullptr && ObjectAtVertex(linked) == nullptr) add(linked);
        }
      }
    }
  }
  const CWorld* world = GetWorld();
  if (world == nullptr) return 1;
  // The answer reaches all active units of the player, not just the one that prompted the question
  // or those of the main corps.
  for (CButai* own : world->GetButaiList()) {
    if (!IsActiveMapObject(own) || own->GetSeiryoku() != player) continue;
    const CEntityRef& destination = own->Destination();
    CMapGraphElement* target = nullptr;
    // The target is the node of the unit being followed, else the element of the destination, else
    // the place where the unit stands.
    if (const CButai* other = destination.GetButaiRaw())
      target = other->GetCurrentNode();
    else if (!destination.IsEmpty())
      target = destination.GetNetworkElement();
    else
      target = own->GetCurrentElement();
    // A unit bound for an avoided element has its destination replaced by the element it is on
    // now. It gets neither constraints nor the avoidance flags, since its march no longer leads
    // there.
    if (target != nullptr && std::find(avoid.begin(), avoid.end(), target) != avoid.end()) {
      CEntityRef here;
      here.SetMapNetworkElement(own->GetCurrentElement());
      own->Destination() = here;
      continue;
    }
    for (CMapGraphElement* e : avoid) {
      // Elements already among the constraints are not added twice, so answering yes again later
      // does not lengthen the list with repeats.
      const bool listed =
          std::any_of(own->RouteConstraints().begin(), own->RouteConstraints().end(),
                      [e](const CEntityRef& r) { return r.GetNetworkElementRaw() == e; });
      if (listed) continue;
      CEntityRef ref;
      ref.SetMapNetworkElement(e);
      own->RouteConstraints().push_back(ref);
    }
    own->SetFlags(own->GetFlags() | kFlagAvoidClans);
  }
  return 1;
}

}  // namespace
