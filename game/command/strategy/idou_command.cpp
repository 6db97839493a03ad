// The officer transfer command's checks, candidates and execution.
#include "game/command/strategy/idou_command.h"

#include "game/command/command_corps.h"
#include "game/command/list_orders.h"
#include "game/command/order_frame.h"
#include "game/command/strategy/command_reports.h"
#include "game/command/strategy/yobiyose_command.h"
#include "game/resource/text_tables.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_object.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/meirei_registry.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_list_order.h"
#include "game/world/orders/kinds/officer_moves.h"
#include "game/world/records/action_log.h"
#include "game/world/rules/bases/base_posts.h"
#include "game/world/rules/corps/meirei_membership.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_record.h"

#include <algorithm>
#include <tuple>

namespace {

// Checks, gathers and issues transfers of officers between bases of the player clan.
// CheckIdouAvailable judges the clan as a whole, IsIdouDestination and IsIdouSource judge single
// bases, and ConfirmIdouOfficers fills the request that ExecuteIdou carries out. ExecuteIdou
// reports, aborts the officers' current orders and hands over to IssueIdouOrder, which settles the
// leader before it creates the move order. The world's order registry is shared state: it shows
// which bases are already targets, whose arrival flags must be cleared and which moves lead out of
// a corps.
constexpr std::int32_t kIdouSeIssued = 22;
constexpr std::int32_t kIdouMsgIssued = 16426;
constexpr std::int32_t kIdouMsgLogOne = 18838;
constexpr std::int32_t kIdouMsgLogMany = 18839;
constexpr std::int32_t kIdouMsgCastleLord = 18630;
constexpr std::int32_t kIdouMsgOneBase = 16449;
constexpr std::int32_t kIdouMsgNoGeneral = 16501;
constexpr std::int32_t kIdouMsgAllEngaged = 16451;
constexpr std::int32_t kIdouMsgLordAlone = 16502;
constexpr std::int32_t kIdouMsgOtherClan = 18828;
constexpr std::int32_t kIdouMsgEngaged = 18627;
constexpr std::int32_t kIdouMsgNoSource = 18763;
constexpr std::int32_t kIdouMsgSameBase = 18723;
constexpr std::int32_t kIdouMsgNoOfficer = 17316;
constexpr std::int32_t kIdouLogCategory = 4;
constexpr std::int32_t kIdouNoneOfficer = 2100;
constexpr std::int32_t kIdouMsgBusyOne = 17324;
constexpr std::int32_t kIdouMsgBusyMany = 17455;
constexpr std::int32_t kIdouMsgMustStay = 16484;
constexpr std::int32_t kIdouSeMustStay = 17;

CSeiryoku* IdouPlayerClan() {
  const CGundan* corps = GetPlayerCommandCorps();
  return corps != nullptr ? corps->GetSeiryoku() : nullptr;
}

// Every base of every corps of the clan, corps by corps.
template <class Visit>
void ForEachIdouClanBase(const CSeiryoku* clan, Visit visit) {
  // A null clan visits nothing, so the result of IdouPlayerClan can be passed in without a test.
  if (clan == nullptr) return;
  for (CGundan* corps : clan->GetGundanList()) {
    if (corps == nullptr) continue;
    for (CKyoten* base : corps->MemberBases()) visit(base);
  }
}

// Hands out a reference to the resident list and not a copy, so the list must not change while a
// caller walks it.
const GameList<CBushou*>& IdouPresent(const CKyoten* base) { return *base->Residents(0); }

// The last general in list order is written to last, which stays untouched when there is none. The
// caller must therefore set it beforehand, and it names a unique officer only when the count is 1.
std::int32_t IdouCountGenerals(const CKyoten* base, CBushou** last) {
  std::int32_t n = 0;
  for (CBushou* officer : IdouPresent(base)) {
    if (!IsBushouGeneral(officer)) continue;
    ++n;
    if (last != nullptr) *last = officer;
  }
  return n;
}

// The result is false in every case, so a check can return the call directly; the text is built
// only when the caller wants a reason.
bool IdouRefuse(std::string* reason, std::int32_t msgId, const CKyoten* base) {
  if (reason != nullptr) *reason = OrderMsg(msgId, {MsgArg::Of(base)});
  return false;
}

bool IdouIsClanLord(const CBushou* officer) { return officer != nullptr && officer->IsDaimyou(); }

}  // namespace

// Takes flag 50 from the officers of the clan's registered moves to this base, so that a newly
// named leader has no rival on the way. It must run before the new order is registered, or it
// would also clear the flag just given to that order's leader.
void ClearCastellanOnArrival(const CSeiryoku* clan, const CKyoten* base) {
  if (base == nullptr || base->GetSeiryoku() != clan) return;
  const CWorld* world = GetWorld();
  const IMeireiRegistry* registry = world != nullptr ? world->GetMeireiRegistry() : nullptr;
  if (registry == nullptr) return;
  registry->ForEach([&](CMeirei* order) {
    if (order == nullptr || !order->IsKind(CMeireiIdou::kKind) || order->GetClan() != clan) return;
    const CEntityRef* target = order->GetFirstTarget();
    if (target == nullptr || target->GetMapObject() != base) return;
    for (CBushou* officer : order->Officers())
      if (officer != nullptr) officer->SetFlag50(0);
  });
}

bool IsPlayerIdouTarget(const CKyoten* base) {
  const CWorld* world = GetWorld();
  const IMeireiRegistry* registry = world != nullptr ? world->GetMeireiRegistry() : nullptr;
  if (base == nullptr || registry == nullptr) return false;
  bool targeted = false;
  registry->ForEach([&](CMeirei* order) {
    // The walk over the registry has no early exit, so once a match is found the remaining orders
    // are passed over and cannot reset the result.
    if (targeted || order == nullptr || !order->IsKind(CMeireiIdou::kKind) ||
        !order->IsPlayerClan())
      return;
    const CEntityRef* target = order->GetFirstTarget();
    targeted = target != nullptr && target->GetMapObject() == base;
  });
  return targeted;
}

void IssueIdouOrder(const IdouRequest& request, bool lordCorps) {
  // An empty request does nothing at all, not even the HUD refresh.
  if (request.officers.empty()) return;
  GetSimPresentation().RefreshHud();
  // Must come before CreateMoveOrder: ApplyIdouLeader clears the flags of registered moves to the
  // base, and this move may not be among them yet.
  if (lordCorps) ApplyIdouLeader(request);
  // The move request is given no leader; the choice is carried by flag 50 on the officer.
  MoveRequest move;
  move.officers = request.officers;
  move.destination = request.newBase;
  CreateMoveOrder(move, lordCorps);
}

void ApplyIdouLeader(const IdouRequest& request) {
  if (request.officers.empty()) return;
  CBushou* first = request.officers.front();
  CSeiryoku* clan = first != nullptr ? first->GetSeiryoku() : nullptr;
  CKyoten* newBase = request.newBase;
  // A leader whose record is not valid is treated as none: no appointment follows and other
  // arrivals keep their flags.
  CBushou* leader = IsValidRecord(request.leader) ? request.leader : nullptr;
  CBushou* castleLord = newBase != nullptr ? newBase->GetJoushu() : nullptr;
  // A leader already at the new base is appointed at once, as there is no arrival to wait for. A
  // castle lord who is the clan's lord is not replaced, and a leader who already holds the post
  // causes no second log entry.
  if (newBase != nullptr && (!IsValidRecord(castleLord) || !castleLord->IsDaimyou()) &&
      leader != nullptr && leader->GetLocationObject() == newBase && leader != castleLord) {
    PickJoushu(newBase, leader);
    PostActionLog(kIdouLogCategory, 0,
                  OrderMsg(kIdouMsgCastleLord, {MsgArg::Of(leader), MsgArg::Of(newBase)}).c_str(),
                  clan);
  }
  // Writes the flag for each officer of the request, so a mark left from an earlier transfer does
  // not survive. With officers A and B and B as leader, A gets 0 and B gets 1; without a leader
  // both get 0.
  for (CBushou* officer : request.officers)
    if (officer != nullptr) officer->SetFlag50(officer == request.leader ? 1 : 0);
  if (leader != nullptr) ClearCastellanOnArrival(clan, newBase);
}

void ExecuteIdou(const IdouRequest& request, bool lordCorps) {
  const CGundan* player = GetPlayerCommandCorps();
  // This condition covers only the sound, the speech and the log. For other corps the transfer
  // below still runs, just without a report.
  if (player != nullptr && player->IsPlayerLordCorps() && !request.officers.empty()) {
    CBushou* first = request.officers.front();
    CSeiryoku* clan = first != nullptr ? first->GetSeiryoku() : nullptr;
    if (IsValidRecord(clan)) {
      PlayCommandSe(kIdouSeIssued);
      SpeakBushou(first,
                  OrderMsg(kIdouMsgIssued, {MsgArg::Of(first), MsgArg::Of(LordOfBushou(first)),
                                            MsgArg::Of(request.newBase)}));
      // Both log texts receive only the first officer and the base; the choice of message alone
      // tells one officer from several.
      const std::int32_t log = request.officers.size() == 1 ? kIdouMsgLogOne : kIdouMsgLogMany;
      PostActionLog(kIdouLogCategory, 1,
                    OrderMsg(log, {MsgArg::Of(first), MsgArg::Of(request.newBase)}).c_str(), clan);
    }
  }
  // Old orders are ended before the new one is issued. GetMeirei is read again for each officer,
  // so one whose order has already ended through a colleague is passed over.
  for (CBushou* officer : request.officers)
    if (officer != nullptr && officer->GetMeirei() != nullptr) AbortMeirei(officer->GetMeirei());
  IssueIdouOrder(request, lordCorps);
}

CommandRefusal CheckIdouAvailable() {
  CommandRefusal refusal;
  // Starts as a refusal without text, so the early returns below need no message; it is reset to 0
  // once the counts are complete.
  refusal.msgId = CommandRefusal::kWithoutText;
  CGundan* corps = GetPlayerCommandCorps();
  if (corps == nullptr || corps->GetSeiryoku() == nullptr) return refusal;
  CBushou* advisor = PickBestOfficer(corps, nullptr);
  if (!IsValidRecord(advisor)) return refusal;
  std::int32_t all = 0, free = 0, own = 0, withGeneral = 0, lastCount = 0;
  CBushou* lastGeneral = nullptr;
  // Gathers all figures in one walk. Bases in kaisen count only towards all, and bases without a
  // general drop out before withGeneral, so lastCount and lastGeneral describe the last base that
  // has one.
  ForEachIdouClanBase(corps->GetSeiryoku(), [&](const CKyoten* base) {
    ++all;
    if (IsInKaisen(base)) return;
    ++free;
    if (base->GetGundan() == corps) ++own;
    CBushou* general = nullptr;
    const std::int32_t count = IdouCountGenerals(base, &general);
    if (count == 0) return;
    ++withGeneral;
    lastCount = count;
    lastGeneral = general;
  });
  refusal.msgId = 0;
  // The first matching case wins. With three bases, two in kaisen and a general in the third,
  // withGeneral and free are both 1, which gives 16451. If all three are free and the only general
  // is the clan's lord, 16502 follows when own is at most 1; with own 2 he still has another base
  // of the corps to go to.
  if (all <= 1)
    refusal.msgId = kIdouMsgOneBase;
  else if (withGeneral == 0)
    refusal.msgId = kIdouMsgNoGeneral;
  else if (withGeneral == 1 && withGeneral == free)
    refusal.msgId = kIdouMsgAllEngaged;
  else if (withGeneral == 1 && lastCount == 1 && IdouIsClanLord(lastGeneral) && own <= 1)
    refusal.msgId = kIdouMsgLordAlone;
  if (refusal.IsRefused()) refusal.args = {MsgArg::Of(advisor), MsgArg::Of(LordOfGundan(corps))};
  return refusal;
}

bool CheckIdouPossible(std::string* text) {
  const CommandRefusal refusal = CheckIdouAvailable();
  if (refusal.IsAvailable()) return true;
  // After a refusal without text the caller's string keeps its old content, so it should not be
  // read as a reason.
  if (text != nullptr && refusal.msgId != CommandRefusal::kWithoutText) *text = refusal.Text();
  return false;
}

bool ConfirmIdouOfficers(IdouRequest& request, const CKyoten* oldBase,
                         const std::vector<CBushou*>& chosen, CBushou* leader) {
  // An empty choice is accepted but leaves the request as it was, including officers and leader
  // from an earlier confirmation.
  if (chosen.empty()) return true;
  std::vector<CBushou*> busy;
  for (CBushou* officer : chosen)
    if (officer != nullptr && officer->GetMeirei() != nullptr) busy.push_back(officer);
  if (!busy.empty()) {
    // Sorted so that the officer named in the question is the first in the order of the officer
    // list, not the first one clicked.
    SortIdouOfficers(busy);
    const std::int32_t msgId = busy.size() == 1 ? kIdouMsgBusyOne : kIdouMsgBusyMany;
    const std::vector<MsgArg> args = {
        MsgArg::Of(busy.front()),
        MsgArg::Text(GetTaskKindLabel(busy.front()->GetMeirei()->GetKind()))};
    // Any answer other than 1 cancels with the request unchanged. The orders are not aborted here
    // even on consent; ExecuteIdou does that.
    if (GetSimPresentation().Ask(msgId, args, 0) != 1) return false;
  }
  CGundan* oldCorps = oldBase != nullptr ? oldBase->GetGundan() : nullptr;
  const CGundan* newCorps = request.newBase != nullptr ? request.newBase->GetGundan() : nullptr;
  // The release check matters only when officers leave a corps whose commander is not the clan's
  // lord. Transfers inside one corps skip it.
  if (oldCorps != nullptr && oldCorps != newCorps && !IdouIsClanLord(oldCorps->GetCommander())) {
    if (CBushou* stays = CheckCorpsRelease(oldCorps, chosen)) {
      PlayCommandSe(kIdouSeMustStay);
      SpeakBushou(stays,
                  OrderMsg(kIdouMsgMustStay,
                           {MsgArg::Of(stays), MsgArg::Of(LordOfGundan(GetPlayerCommandCorps())),
                            MsgArg::Of(stays->GetLocationObject())}));
      return false;
    }
  }
  // Written only after every question and check has passed, so a refused confirmation leaves the
  // previous choice intact.
  request.officers = chosen;
  request.leader = leader;
  return true;
}

bool IsIdouDestination(const CKyoten* base, std::string* reason) {
  // This refusal leaves reason untouched; only the two refusals below give a text.
  if (!IsActiveMapObject(base) || GetPlayerCommandCorps() == nullptr) return false;
  if (base->GetSeiryoku() != IdouPlayerClan()) return IdouRefuse(reason, kIdouMsgOtherClan, base);
  if (IsInKaisen(base)) return IdouRefuse(reason, kIdouMsgEngaged, base);
  return true;
}

bool IsIdouSource(const CKyoten* newBase, const CKyoten* base, std::string* reason) {
  if (!IsActiveMapObject(newBase) || !IsActiveMapObject(base) || GetPlayerCommandCorps() == nullptr)
    return false;
  if (base->GetSeiryoku() != IdouPlayerClan()) return IdouRefuse(reason, kIdouMsgOtherClan, base);
  if (IsInKaisen(base)) return IdouRefuse(reason, kIdouMsgEngaged, base);
  if (IdouCountGenerals(base, nullptr) == 0) return IdouRefuse(reason, kIdouMsgNoSource, base);
  // The clan's lord cannot change corps, so a base where he is the only one present has nobody to
  // offer a base of another corps. CollectIdouCandidates leaves him out by the same rule.
  const bool otherCorps = base->GetGundan() != newBase->GetGundan();
  const GameList<CBushou*>& present = IdouPresent(base);
  if (present.size() == 1 && IdouIsClanLord(present.front()) && otherCorps)
    return IdouRefuse(reason, kIdouMsgNoSource, base);
  const CGundan* corps = base->GetGundan();
  // Keeps a corps under its own commander from giving up its last general. The base that equals
  // newBase is let through here so that CheckIdouPair can answer with its own message.
  if (base != newBase && corps != nullptr && !IdouIsClanLord(corps->GetCommander()) &&
      CountCorpsGenerals(corps) == 1)
    return IdouRefuse(reason, kIdouMsgNoSource, base);
  return CheckIdouPair(newBase, base, reason);
}

bool CheckIdouPair(const CKyoten* newBase, const CKyoten* base, std::string* reason) {
  if (newBase == nullptr || base == nullptr || newBase->GetSeiryoku() != base->GetSeiryoku())
    return false;
  // Tested before the general count, so picking the same base twice reports 18723 even when nobody
  // is there.
  if (newBase == base) return IdouRefuse(reason, kIdouMsgSameBase, base);
  if (IsInKaisen(newBase)) return IdouRefuse(reason, kIdouMsgOtherClan, newBase);
  if (IdouCountGenerals(base, nullptr) > 0) return true;
  return IdouRefuse(reason, kIdouMsgNoOfficer, base);
}

bool HasIdouSource(const CKyoten* newBase) {
  bool found = false;
  std::vector<CBushou*> candidates;
  ForEachIdouClanBase(IdouPlayerClan(), [&](const CKyoten* base) {
    if (found || base == newBase) return;
    // CollectIdouCandidates appends, so the shared vector is emptied for each base; officers of an
    // earlier one would otherwise count again.
    candidates.clear();
    CollectIdouCandidates(newBase, base, candidates);
    found = !candidates.empty();
  });
  return found;
}

void CollectIdouCandidates(const CKyoten* newBase, const CKyoten* oldBase,
                           std::vector<CBushou*>& out) {
  if (oldBase == nullptr) return;
  // With no new base chosen the move is treated as one to another corps, so the clan's lord is
  // left out until a base of his own corps is picked.
  const bool otherCorps = newBase == nullptr || newBase->GetGundan() != oldBase->GetGundan();
  for (CBushou* officer : IdouPresent(oldBase)) {
    if (officer == nullptr || (otherCorps && officer->IsDaimyou())) continue;
    out.push_back(officer);
  }
}

void SortIdouOfficers(std::vector<CBushou*>& officers) {
  // The order is built from the least important key up: this pass sorts by falling total ability,
  // then by index. Abilities 250 and 300 are negated to -250 and -300, which puts 300 first.
  std::stable_sort(officers.begin(), officers.end(), [](const CBushou* a, const CBushou* b) {
    return std::make_tuple(-BushouTotalAbility(a), a->GetIndex()) <
           std::make_tuple(-BushouTotalAbility(b), b->GetIndex());
  });
  // Status is the leading key because it is sorted last; the sort must be stable, or officers of
  // equal status would lose the ability order made above.
  std::stable_sort(officers.begin(), officers.end(), CompareBushouStatus);
}

std::int32_t CountCorpsGenerals(const CGundan* corps) {
  if (corps == nullptr) return 0;
  std::int32_t n = 0;
  for (const CKyoten* base : corps->MemberBases()) n += IdouCountGenerals(base, nullptr);
  const CWorld* world = GetWorld();
  const IMeireiRegistry* registry = world != nullptr ? world->GetMeireiRegistry() : nullptr;
  // Without a registry the count of the generals present is the result.
  if (registry == nullptr) return n;
  registry->ForEach([&](CMeirei* order) {
    if (order == nullptr || !order->IsKind(CMeireiIdou::kKind) || order->GetGundan() != corps)
      return;
    const CEntityRef* target = order->GetFirstTarget();
    const CMapObject* dest = target != nullptr ? target->GetMapObject() : nullptr;
    // Only a move that leads to another corps lowers the count. A destination inside the corps, or
    // a target without a map object, leaves it as it is.
    if (dest != nullptr && dest->GetGundan() != corps) --n;
  });
  return n;
}

CBushou* PickClanSpokesman(const CSeiryoku* clan, bool excludeLord) {
  CWorld* world = GetWorld();
  // Record 2100 is the fallback, returned when the clan is not valid or no officer qualifies.
  // Without a world the result is null, so callers must test what they get.
  CBushou* best = world != nullptr ? world->GetBushou(kIdouNoneOfficer) : nullptr;
  if (!IsValidRecord(clan)) return best;
  // Starts below zero so that an officer with a value of 0 can still be chosen.
  std::int32_t bestValue = -1;
  ForEachIdouClanBase(clan, [&](const CKyoten* base) {
    for (CBushou* officer : IdouPresent(base)) {
      if (!IsValidRecord(officer) || (excludeLord && officer->IsDaimyou())) continue;
      // The strict comparison keeps the first of several equals: with 80, 95 and 95 in visiting
      // order, the second officer is returned.
      if (officer->GetChiryaku() > bestValue) {
        bestValue = officer->GetChiryaku();
        best = officer;
      }
    }
  });
  return best;
}
