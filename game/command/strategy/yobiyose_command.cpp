// The officer summons command's checks, candidates and execution.
#include "game/command/strategy/yobiyose_command.h"

#include "game/command/list_orders.h"
#include "game/command/order_frame.h"
#include "game/command/personnel/joushu_command.h"
#include "game/command/strategy/command_reports.h"
#include "game/core/param_table.h"
#include "game/resource/text_tables.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/map/map_object.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_list_order.h"
#include "game/world/orders/kinds/officer_moves.h"
#include "game/world/orders/meirei.h"
#include "game/world/records/action_log.h"
#include "game/world/rules/corps/meirei_membership.h"
#include "game/world/world_record.h"

#include <algorithm>
#include <tuple>

namespace {

constexpr std::int32_t kYobiMsgOneBase = 16453;
constexpr std::int32_t kYobiMsgNoGeneral = 16456;
constexpr std::int32_t kYobiMsgNoOtherBase = 16455;
constexpr std::int32_t kYobiMsgLordAlone = 16503;
constexpr std::int32_t kYobiMsgOtherClan = 18828;
constexpr std::int32_t kYobiMsgEngaged = 18627;
constexpr std::int32_t kYobiMsgBusyOne = 17324;
constexpr std::int32_t kYobiMsgBusyMany = 17455;
constexpr std::int32_t kYobiMsgRefuses = 16484;
constexpr std::int32_t kYobiMsgIssued = 16427;
constexpr std::int32_t kYobiMsgLogOne = 18840;
constexpr std::int32_t kYobiMsgLogMany = 18841;
constexpr std::int32_t kYobiSeRefuses = 17;
constexpr std::int32_t kYobiSeIssued = 22;
constexpr std::int32_t kYobiLogCategory = 4;

// Every base of every corps of the clan, corps by corps.
std::vector<CKyoten*> YobiClanBases(const CSeiryoku* clan) {
  std::vector<CKyoten*> bases;
  if (clan == nullptr) return bases;
  for (CGundan* corps : clan->GetGundanList()) {
    if (corps == nullptr) continue;
    for (CKyoten* base : corps->MemberBases())
      if (base != nullptr) bases.push_back(base);
  }
  return bases;
}

// Counts the generals among the base's residents. When last is given it ends up holding the final
// one in resident order; with no general it is not written, so the caller must set it beforehand.
std::int32_t YobiCountGenerals(const CKyoten* base, CBushou** last) {
  std::int32_t n = 0;
  for (CBushou* officer : *base->Residents(0)) {
    if (!IsBushouGeneral(officer)) continue;
    ++n;
    if (last != nullptr) *last = officer;
  }
  return n;
}

// Only the answer 1 counts as agreement; every other result is taken as a No.
bool YobiAsk(std::int32_t msgId, std::initializer_list<MsgArg> args) {
  const std::vector<MsgArg> list(args);
  return GetSimPresentation().Ask(msgId, list, 0) == 1;
}

// Total ability descending, then officer id ascending: the order of the busy-officer
// question and of the summons speaker.
void YobiSortByAbility(std::vector<CBushou*>& officers) {
  // The total is negated so that one ascending comparison puts the highest ability first and the
  // lowest id first among equals. Every entry is dereferenced, so the list must hold no null.
  std::stable_sort(officers.begin(), officers.end(), [](const CBushou* a, const CBushou* b) {
    return std::make_tuple(-BushouTotalAbility(a), a->GetIndex()) <
           std::make_tuple(-BushouTotalAbility(b), b->GetIndex());
  });
}

}  // namespace

// Makes one pass over the clan's bases to gather counts, then lets the first matching rule decide.
// An engaged base counts only towards all; the other figures describe the bases that can send or
// receive officers.
CommandRefusal CheckYobiyoseAvailable(const CGundan* corps) {
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (clan == nullptr || !IsValidRecord(PickBestOfficer(corps, nullptr)))
    return {CommandRefusal::kWithoutText, {}};
  std::int32_t all = 0, free = 0, own = 0, withGeneral = 0, lastCount = 0;
  CBushou* lastGeneral = nullptr;
  for (const CKyoten* base : YobiClanBases(clan)) {
    ++all;
    if (IsInKaisen(base)) continue;
    ++free;
    if (base->GetGundan() == corps) ++own;
    // Reset for each base, because YobiCountGenerals leaves it alone when it finds nobody. The two
    // last values therefore always come from a base that has generals.
    CBushou* general = nullptr;
    const std::int32_t count = YobiCountGenerals(base, &general);
    if (count == 0) continue;
    ++withGeneral;
    lastCount = count;
    lastGeneral = general;
  }
  // Tested before the general count, so a clan with a single base hears that reason even when the
  // base is engaged or empty of generals.
  if (all == 1) return RefuseForCorps(corps, kYobiMsgOneBase);
  if (withGeneral == 0) return RefuseForCorps(corps, kYobiMsgNoGeneral);
  // With generals in two or more free bases the remaining tests are not needed: whichever base is
  // picked as destination, another one still holds a general.
  if (withGeneral > 1) return {};
  // Exactly one base has generals from here on, so another free base is needed as destination.
  // With two bases, one of them engaged, all is 2 and free is 1, and the command is refused.
  if (free == 1) return RefuseForCorps(corps, kYobiMsgNoOtherBase);
  // The clan lord is never a candidate for a base of another corps, as CollectYobiyoseCandidates
  // shows. If he is the only general, he needs a second free base within the corps. lastGeneral is
  // set here because withGeneral is 1.
  if (lastCount == 1 && lastGeneral->IsDaimyou() && own <= 1)
    return RefuseForCorps(corps, kYobiMsgLordAlone);
  return {};
}

CommandRefusal CheckYobiyoseDestination(const CGundan* corps, const CKyoten* base) {
  if (!IsActiveMapObject(base) || corps == nullptr) return {CommandRefusal::kWithoutText, {}};
  // Ownership is tested before the engagement, so an engaged base of another clan is refused for
  // its clan.
  if (base->GetSeiryoku() != corps->GetSeiryoku()) return {kYobiMsgOtherClan, {MsgArg::Of(base)}};
  if (IsInKaisen(base)) return {kYobiMsgEngaged, {MsgArg::Of(base)}};
  return {};
}

std::vector<CBushou*> CollectYobiyoseCandidates(const CGundan* corps, const CKyoten* destination) {
  std::vector<CBushou*> out;
  if (corps == nullptr || destination == nullptr) return out;
  const CGundan* destCorps = destination->GetGundan();
  // Corps down to a single general. The list is built once here, so that the loop over the bases
  // can look each corps up instead of counting its generals again for every base.
  std::vector<const CGundan*> lastOfficer;
  if (const CSeiryoku* clan = destination->GetSeiryoku(); clan != nullptr)
    for (const CGundan* other : clan->GetGundanList())
      if (other != nullptr && CountCorpsGenerals(other) == 1) lastOfficer.push_back(other);
  for (const CKyoten* base : YobiClanBases(corps->GetSeiryoku())) {
    if (base == destination || !IsActiveMapObject(base) || IsInKaisen(base)) continue;
    // Both restrictions hold only across corps. Within the destination's own corps a last general
    // or the clan lord may still be summoned, since the move leaves him in the same corps.
    const bool otherCorps = base->GetGundan() != destCorps;
    if (otherCorps &&
        std::find(lastOfficer.begin(), lastOfficer.end(), base->GetGundan()) != lastOfficer.end())
      continue;
    for (CBushou* officer : *base->Residents(0))
      if (IsBushouGeneral(officer) && !(otherCorps && officer->IsDaimyou())) out.push_back(officer);
  }
  // One key tuple per officer: the travel time is a path search.
  struct Keyed {
    std::int32_t days, baseId, ability, id;
    CBushou* officer;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(out.size());
  // Travel time is worked out once per officer and kept in his key; inside the comparison it would
  // be computed again at each step of the sort.
  const std::int32_t speed = GetParam(ParamId::BUSYOUUNIT_IDOU_SPEED);
  for (CBushou* officer : out) {
    const CMapObject* place = officer->GetLocationObject();
    const std::int32_t days =
        place != nullptr
            ? CalcTravelTimeScaled(place->GetPosition(), destination->GetPosition(), speed)
            : 0;
    // An officer without a location gets 0 days and base id -1, which puts him at the head of the
    // list. Otherwise 3 days come before 5, then base 12 before base 20, then an ability of 300
    // before 280. The id makes the order the same on every call.
    keyed.push_back({days, place != nullptr ? place->GetIndex() : -1, BushouTotalAbility(officer),
                     officer->GetIndex(), officer});
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    return std::make_tuple(a.days, a.baseId, -a.ability, a.id) <
           std::make_tuple(b.days, b.baseId, -b.ability, b.id);
  });
  // keyed has one entry for each element of out, so the sorted officers can be written back in
  // place.
  for (std::size_t i = 0; i < keyed.size(); ++i) out[i] = keyed[i].officer;
  return out;
}

// Runs the full candidate search for each base that passes the destination test, travel times
// included, although only emptiness is asked for. The cost grows with both the bases and the
// officers of the clan.
std::vector<CKyoten*> CollectYobiyoseDestinations(const CGundan* corps) {
  std::vector<CKyoten*> out;
  if (corps == nullptr) return out;
  for (CKyoten* base : YobiClanBases(corps->GetSeiryoku()))
    if (CheckYobiyoseDestination(corps, base).IsAvailable() &&
        !CollectYobiyoseCandidates(corps, base).empty())
      out.push_back(base);
  return out;
}

CBushou* CheckCorpsRelease(const CGundan* corps, const std::vector<CBushou*>& leaving) {
  if (corps == nullptr || leaving.empty()) return nullptr;
  // Starts with the officers about to leave, and CollectLeavingOfficers adds those of the corps
  // already on their way out. Without the second group the corps could be credited with a
  // commander who is about to go.
  std::vector<const CBushou*> gone(leaving.begin(), leaving.end());
  CollectLeavingOfficers(corps, gone);
  const std::vector<CKyoten*> bases(corps->MemberBases().begin(), corps->MemberBases().end());
  // Looks for a commander in the corps' bases with everyone in gone left out. Finding one means
  // that all may leave.
  if (PickBestOfficerOfBases(bases, &gone) != nullptr) return nullptr;
  GameList<CBushou*> sorted;
  for (CBushou* officer : leaving) sorted.push_back(officer);
  // Ascending order puts the officer of lowest total ability in front, so the corps keeps its
  // weakest leaver and the stronger ones may go. He is drawn only from leaving, never from those
  // already travelling.
  SortBushouByTotalAbilityAscending(sorted);
  return sorted.front();
}

bool ConfirmYobiyoseOfficers(const CGundan* corps, IdouRequest& request,
                             const std::vector<CBushou*>& chosen, CBushou* designate) {
  if (corps == nullptr || chosen.empty()) return true;
  std::vector<CBushou*> busy;
  for (CBushou* officer : chosen)
    if (officer != nullptr && officer->GetMeirei() != nullptr) busy.push_back(officer);
  if (!busy.empty()) {
    // Sorting makes the strongest busy officer the one the question names, and the task label
    // shown is that of his order, also when several officers are busy.
    YobiSortByAbility(busy);
    const std::int32_t msgId = busy.size() == 1 ? kYobiMsgBusyOne : kYobiMsgBusyMany;
    if (!YobiAsk(msgId, {MsgArg::Of(busy.front()),
                         MsgArg::Text(GetTaskKindLabel(busy.front()->GetMeirei()->GetKind()))}))
      return false;
  }
  // A request without a new base gives a null corps here, so every corps an officer stands in then
  // counts as one being left.
  const CGundan* destCorps = request.newBase != nullptr ? request.newBase->GetGundan() : nullptr;
  // The corps left, each once, in corps table order.
  std::vector<CGundan*> left;
  for (CBushou* officer : chosen) {
    const CMapObject* place = officer != nullptr ? officer->GetLocationObject() : nullptr;
    CGundan* from = place != nullptr ? place->GetGundan() : nullptr;
    if (from != nullptr && from != destCorps &&
        std::find(left.begin(), left.end(), from) == left.end())
      left.push_back(from);
  }
  // Sorting by table index fixes the order in which refusers speak, independent of the order in
  // which the officers were chosen.
  std::sort(left.begin(), left.end(),
            [](const CGundan* a, const CGundan* b) { return a->GetIndex() < b->GetIndex(); });
  // A copy, so that the refusals can thin it out while chosen stays whole. The request itself is
  // written only after all corps have been checked.
  std::vector<CBushou*> remaining = chosen;
  std::vector<CBushou*> refusers;
  for (CGundan* from : left) {
    std::vector<CBushou*> leaving;
    for (CBushou* officer : remaining) {
      const CMapObject* place = officer != nullptr ? officer->GetLocationObject() : nullptr;
      if (place != nullptr && place->GetGundan() == from) leaving.push_back(officer);
    }
    // At most one officer per corps is held back. If a corps' only two generals are chosen, with
    // totals of 300 and 250, and nobody else there could command, the one with 250 refuses and the
    // other goes.
    CBushou* refuser = CheckCorpsRelease(from, leaving);
    if (refuser == nullptr) continue;
    std::erase(remaining, refuser);
    refusers.push_back(refuser);
    PlayCommandSe(kYobiSeRefuses);
    SpeakBushou(refuser,
                OrderMsg(kYobiMsgRefuses, {MsgArg::Of(refuser), MsgArg::Of(LordOfGundan(corps)),
                                           MsgArg::Of(refuser->GetLocationObject())}));
  }
  // If everyone refused, the request keeps its earlier officers and leader, yet the result is
  // still true; false is returned only for a No to the busy question. A designate who refused
  // cannot become castellan, so the leader is cleared.
  if (!remaining.empty()) {
    request.officers = remaining;
    request.leader = std::find(refusers.begin(), refusers.end(), designate) != refusers.end()
                         ? nullptr
                         : designate;
  }
  return true;
}

void ExecuteYobiyose(const CGundan* corps, const IdouRequest& request) {
  const bool player = corps != nullptr && corps->IsPlayerLordCorps();
  if (player && !request.officers.empty()) {
    CBushou* first = request.officers.front();
    CSeiryoku* clan = first != nullptr ? first->GetSeiryoku() : nullptr;
    // The sound, the report and the log all depend on the first officer belonging to a valid clan.
    // The orders below are issued regardless.
    if (IsValidRecord(clan)) {
      PlayCommandSe(kYobiSeIssued);
      SpeakBushou(first,
                  OrderMsg(kYobiMsgIssued, {MsgArg::Of(first), MsgArg::Of(LordOfBushou(first)),
                                            MsgArg::Of(request.newBase)}));
      const std::int32_t log = request.officers.size() == 1 ? kYobiMsgLogOne : kYobiMsgLogMany;
      PostActionLog(kYobiLogCategory, 1,
                    OrderMsg(log, {MsgArg::Of(first), MsgArg::Of(request.newBase)}).c_str(), clan);
    }
  }
  // Old orders end before the new ones are created, so this loop can only meet orders the officers
  // held before the summons. Each officer's order is read at his turn, since ending one order may
  // change what a later officer holds.
  for (CBushou* officer : request.officers)
    if (officer != nullptr && officer->GetMeirei() != nullptr) AbortMeirei(officer->GetMeirei());
  IssueSummonOrders(request, player);
}

void IssueSummonOrders(const IdouRequest& request, bool playerFlag) {
  if (request.officers.empty()) return;
  GetSimPresentation().RefreshHud();
  // Settles the castellan for the whole request before the first move order exists, and only when
  // the player flag is set.
  if (playerFlag) ApplyIdouLeader(request);
  for (CBushou* officer : request.officers) {
    // A fresh request for each officer gives everyone a journey of his own, so officers from
    // different bases need not start together.
    MoveRequest move;
    move.officers = {officer};
    move.destination = request.newBase;
    CreateMoveOrder(move, playerFlag);
  }
}
