// The coalition command's rules, picks and proposals.
#include "game/command/diplomacy/rengou_command.h"

#include "game/ai/analysis/kokuryoku.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/gaikou_proposals.h"
#include "game/army/butai.h"
#include "game/command/strategy/command_reports.h"
#include "game/core/clamp_to_range.h"
#include "game/core/param_table.h"
#include "game/world/clans/rengou.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/orders/meirei.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

// GetRengouActionLabel uses the action number as the index into this table, so the order of the
// labels has to follow the action numbers.
constexpr std::array<const char*, 4> kRengouActionLabels = {"Muster", "Invite", "Join", "Leave"};

constexpr std::int32_t kRengouSe = 22;
constexpr std::int32_t kRengouLogCategory = 1;
constexpr std::int32_t kRengouLogFlag = 1;
constexpr std::int32_t kRengouBoxStyle = 0;
// Bounds of a computed journey: neighbouring lords still need 5 days and the farthest pair needs
// no more than 25.
constexpr std::int32_t kRengouMinDays = 5;
constexpr std::int32_t kRengouMaxDays = 25;
// Upper bound of the days written into a negotiation. It lies above the 25 day journey limit
// because Muster adds a day to the leader's time and a caller can hand in its own days.
constexpr std::int32_t kRengouMaxStoredDays = 31;
// The attitude toward the player that refuses every coalition act.
constexpr std::int32_t kRengouSevered = 1;
// The reason codes of the relation rules the picks tell apart.
constexpr std::int32_t kLeaderWeak = 13;
constexpr std::int32_t kLeaderPending = 9;
// The codes belong to one evaluation each and overlap: 11 is the friendship refusal from
// EvalLeader but the pending refusal from EvalInvite. Compare a reason only with the constants of
// the evaluation that returned it.
constexpr std::int32_t kLeaderFriendship = 11;
constexpr std::int32_t kInviteFriendship = 7;
constexpr std::int32_t kInvitePending = 11;
constexpr std::int32_t kInviteStatus = 12;
constexpr std::int32_t kJoinPending = 5;
constexpr std::int32_t kJoinStatus = 6;

// Copies the text into a string, so the result does not depend on the presentation's buffer. A
// null text becomes an empty string, since building a std::string from null is undefined.
std::string RengouMsg(std::int32_t msgId, std::initializer_list<MsgArg> args) {
  const char* text =
      GetSimPresentation().GetMsg(msgId, args.begin(), static_cast<std::int32_t>(args.size()));
  return text != nullptr ? text : "";
}

// Turns an invalid player record into null, so the callers need a single null test before they use
// the clan.
CSeiryoku* RengouPlayer() {
  CSeiryoku* p = GetPlayerSeiryoku();
  return IsValidRecord(p) ? p : nullptr;
}

// The refusal is built for the player's corps 0. Without a player a null corps is passed on, which
// lets the command tests refuse before they have a clan.
CommandRefusal RengouRefusal(const CSeiryoku* player, std::int32_t msgId,
                             std::initializer_list<MsgArg> extra = {}) {
  return RefuseForCorps(player != nullptr ? player->GetGundan(0) : nullptr, msgId, extra);
}

template <class Visit>
void ForEachValidClan(Visit visit) {
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  for (CSeiryoku* clan : world->GetSeiryokuList())
    if (IsValidRecord(clan)) visit(clan);
}

// The player's own clan is part of the count.
std::int32_t CountValidClans() {
  std::int32_t n = 0;
  ForEachValidClan([&n](CSeiryoku*) { ++n; });
  return n;
}

GameList<CSeiryoku*> RengouTargets(const CSeiryoku* player) {
  GameList<CSeiryoku*> targets;
  CollectGaikouTargetClans(targets, player, false);
  return targets;
}

// A proposal of P is under way while C has days left to answer it.
bool ProposalUnderWay(const CSeiryoku* p, const CSeiryoku* c) {
  // The negotiation is keyed by the receiver first and the proposer second, as SendRengouProposal
  // writes it. Swapped arguments would read the proposal that C made to P.
  return GetNegotiationDays(c, p) > 0;
}

// A suzerain whose record is no longer valid counts as none, here and in HasSuzerainOtherThan.
bool HasValidSuzerain(const CSeiryoku* c) { return IsValidRecord(c->GetSuzerain()); }
bool HasSuzerainOtherThan(const CSeiryoku* c, const CSeiryoku* other) {
  return HasValidSuzerain(c) && c->GetSuzerain() != other;
}

// Alliance, marriage tie and truce between the two clans, the order of the pick tests.
bool IsAllied(const CSeiryoku* a, const CSeiryoku* b) { return a->GetDoumeiMonths(b) > 0; }
bool HasTruce(const CSeiryoku* a, const CSeiryoku* b) { return a->GetTeisenMonths(b) > 0; }

// The clan whose lord stands at the object, when the object is that lord's place.
CSeiryoku* LordClanAt(const CMapObject* object) {
  // Any other base of the clan gives null as well, so the picks built on this react only to the
  // place where the lord is.
  if (object == nullptr) return nullptr;
  CSeiryoku* c = object->GetSeiryoku();
  return IsValidRecord(c) && c->GetDaimyouLocation() == object ? c : nullptr;
}

MsgArg LordOf(const CSeiryoku* c) { return MsgArg::Of(c != nullptr ? c->GetDaimyou() : nullptr); }

// The evaluations in their command variant and their command-list variant (which leaves out
// the player's own suzerain).
std::int32_t EvalTarget(const CSeiryoku* p, const CSeiryoku* c, bool list) {
  return CanTargetRengou(p, c, false, list);
}
// T is the coalition's target and may be null: Muster asks whether anybody could lead before a
// target has been picked.
std::int32_t EvalLeader(const CSeiryoku* p, const CSeiryoku* c, const CSeiryoku* t, bool list) {
  return CanFoundRengou(p, c, t, false, list);
}
std::int32_t EvalInvite(const CSeiryoku* p, const CSeiryoku* c, bool muster) {
  return CanInviteToRengou(p, c, muster, false, false);
}

// The Muster tests shared by the command and the command list.
std::int32_t MusterCode(const CSeiryoku* p, bool list, std::int32_t* msgId) {
  // Writes the message and hands back the code in one step. msgId is written without a test, so it
  // must not be null.
  auto refuse = [msgId](std::int32_t code, std::int32_t id) {
    *msgId = id;
    return code;
  };
  // The count includes the player, so three valid clans in total are refused and four pass. Code 4
  // below shares this message.
  if (CountValidClans() < 4) return refuse(1, 18348);
  if (!list && HasValidSuzerain(p)) return refuse(5, 18344);
  // Code 6 is also used for a pending negotiation at the end; only the message tells the two
  // apart.
  if (BothRengouValid()) return refuse(6, 18345);
  std::vector<CSeiryoku*> pool;
  // The command list looks at every valid clan, the command only at the player's diplomacy
  // targets. The list's pool contains the player, which is why the tests below skip p.
  if (list) {
    ForEachValidClan([&pool](CSeiryoku* c) { pool.push_back(c); });
  } else {
    for (CSeiryoku* c : RengouTargets(p)) pool.push_back(c);
  }
  // The target, leader and invitee tests each scan the pool on their own, so one clan may count
  // for several roles. The picks keep the roles apart later by refusing the target as leader and
  // both of them as invitees.
  const bool target = std::any_of(pool.begin(), pool.end(), [&](const CSeiryoku* c) {
    return c != p && EvalTarget(p, c, list) == 0;
  });
  if (!target) return refuse(2, 18346);
  // In the command the player may lead the coalition itself, so no other possible leader is needed
  // then. The command list leaves this case out.
  const bool leader = (!list && EvalLeader(p, p, nullptr, false) == 0) ||
                      std::any_of(pool.begin(), pool.end(), [&](const CSeiryoku* c) {
                        return c != p && EvalLeader(p, c, nullptr, list) == 0;
                      });
  if (!leader) return refuse(3, 18347);
  const auto invitable = std::count_if(pool.begin(), pool.end(), [&](const CSeiryoku* c) {
    return c != p && EvalInvite(p, c, true) == 0;
  });
  // One invitable clan is not enough; with exactly two the test passes.
  if (invitable < 2) return refuse(4, 18348);
  // Tested last, so the player reads about the pending negotiation only when nothing else stands
  // in the way.
  if (PlayerHasPendingCoalitionNegotiation(p)) return refuse(6, 18361);
  *msgId = 0;
  return 0;
}

// Returns false so that a test can fill the refusal and leave in one statement. The refusal is
// optional and may be null.
bool Refuse(CommandRefusal* refusal, const CSeiryoku* p, std::int32_t msgId,
            std::initializer_list<MsgArg> extra = {}) {
  if (refusal != nullptr) *refusal = RengouRefusal(p, msgId, extra);
  return false;
}

// Clears the refusal, which matters when one object goes through several tests in a row: the text
// of an earlier failed test must not survive a success.
bool Allow(CommandRefusal* refusal) {
  if (refusal != nullptr) *refusal = {};
  return true;
}

// Both clans must be non-null; GetRengouTravelDays is the guarded form. A missing or inactive
// lord's place gives 0, which lies outside the normal range, while a computed 2 becomes 5 and a
// computed 40 becomes 25.
std::int32_t RengouTravelDays(const CSeiryoku* from, const CSeiryoku* to) {
  const CMapObject* a = from->GetDaimyouLocation();
  const CMapObject* b = to->GetDaimyouLocation();
  if (!IsActiveMapObject(a) || !IsActiveMapObject(b)) return 0;
  return ClampToRange(CalcTravelTimeScaled(a->GetPosition(), b->GetPosition(),
                                           GetParam(ParamId::GAIKOU_H07_KOUSHOU_SPEED)),
                      kRengouMinDays, kRengouMaxDays);
}

// The receiver R gets kind from A with the days.
void SendRengouProposal(CSeiryoku* acting, CSeiryoku* receiver, std::int32_t kind,
                        std::int32_t days) {
  SetNegotiationKind(receiver, acting, kind);
  // Negative days are stored as 0 and 40 days as 31. A proposal stored with 0 days does not count
  // as under way for ProposalUnderWay.
  SetNegotiationDays(receiver, acting, std::clamp(days, 0, kRengouMaxStoredDays));
}

// Only the player pays for a proposal; the same call for another acting clan changes nothing. What
// falls is the receiver's friendship toward the acting clan.
void PayFriendship(CSeiryoku* acting, CSeiryoku* receiver, std::int32_t cost) {
  if (acting->IsPlayer()) AddFriendship(receiver, acting, -cost);
}

// Turns the picked bases into clans in pick order, dropping null bases and invalid clans.
// Duplicates are kept, so a clan listed twice would be charged twice.
std::vector<CSeiryoku*> InvitedClans(const RengouProposal& request) {
  std::vector<CSeiryoku*> clans;
  for (const CMapObject* base : request.invited)
    if (CSeiryoku* c = base != nullptr ? base->GetSeiryoku() : nullptr; IsValidRecord(c))
      clans.push_back(c);
  return clans;
}

void ExecuteMuster(CSeiryoku* a, const RengouProposal& request) {
  const std::vector<CSeiryoku*> invited = InvitedClans(request);
  // Tested before any sound, message or negotiation, so an incomplete request leaves no half-sent
  // muster behind.
  if (!IsValidRecord(request.leader) || !IsValidRecord(request.target) || invited.empty()) return;
  ISimPresentation& ui = GetSimPresentation();
  ui.PlaySe(kRengouSe, 0, 3);
  ui.ShowMessageList(RengouMsg(18412, {LordOf(request.leader), LordOf(request.target)}).c_str(),
                     kRengouBoxStyle);
  std::int32_t leaderDays = 0;
  // When the acting clan leads the coalition itself there is nobody to ask: no leader proposal is
  // sent, no friendship is paid and leaderDays stays 0.
  if (request.leader != a) {
    PostActionLog(kRengouLogCategory, kRengouLogFlag,
                  RengouMsg(18413, {LordOf(request.leader), LordOf(request.target)}).c_str(), a);
    SetNegotiationKind(request.leader, a, 5);
    // The days come back as used for the schedule, including the journey computed when
    // request.days is 0. The invitees' time below is built on this value.
    leaderDays = ScheduleRengouReply(a, request.leader, request.days);
    PayFriendship(a, request.leader, RengouProposalCost(request.leader));
    SetNegotiationExtra(request.leader, a, 0);
    // The target goes along as the third clan, so the negotiation itself records whom the
    // coalition is aimed at.
    SetNegotiationThirdClan(request.leader, a, a, request.target);
  }
  // The invitees share one answer time, at least a day after the leader's and no shorter than the
  // longest journey. With a leader at 12 days, journeys of 8 and 10 give 13, and journeys of 8 and
  // 20 give 20. Storing caps the result at 31.
  std::int32_t days = leaderDays + 1;
  for (const CSeiryoku* c : invited) days = std::max(days, RengouTravelDays(a, c));
  for (CSeiryoku* c : invited) {
    SendRengouProposal(a, c, 6, days);
    PayFriendship(a, c, RengouInviteCost(c));
    SetNegotiationExtra(c, a, 0);
    SetNegotiationThirdClan(c, a, a, request.target);
  }
}

void ExecuteInvite(CSeiryoku* a, const RengouProposal& request) {
  const std::vector<CSeiryoku*> invited = InvitedClans(request);
  if (invited.empty()) return;
  std::int32_t days = 0;
  // Everyone invited waits for the farthest clan: journeys of 6, 14 and 9 days give each of them
  // 14.
  for (const CSeiryoku* c : invited) days = std::max(days, RengouTravelDays(a, c));
  for (CSeiryoku* c : invited) {
    SendRengouProposal(a, c, 7, days);
    PayFriendship(a, c, RengouInviteCost(c));
    SetNegotiationExtra(c, a, 0);
  }
  // With several clans the message still names only the first one picked, using the text meant for
  // more than one.
  const bool one = invited.size() == 1;
  const MsgArg lord = LordOf(invited.front());
  GetSimPresentation().PlaySe(kRengouSe, 0, 3);
  GetSimPresentation().ShowMessageList(RengouMsg(one ? 18414 : 18415, {lord}).c_str(),
                                       kRengouBoxStyle);
  PostActionLog(kRengouLogCategory, kRengouLogFlag, RengouMsg(one ? 18416 : 18417, {lord}).c_str(),
                a);
}

void ExecuteJoin(CSeiryoku* a, const RengouProposal& request) {
  // There are two coalition slots, 0 and 1; the index is checked before it is used for the lookup.
  if (request.coalitionIndex < 0 || request.coalitionIndex >= 2) return;
  const CRengou* r = GetRengou(request.coalitionIndex);
  CSeiryoku* leader = r != nullptr ? r->GetLeader() : nullptr;
  if (!IsValidRecord(leader)) return;
  const std::int32_t days = RengouTravelDays(a, leader);
  GetSimPresentation().ShowMessageList(RengouMsg(18418, {LordOf(leader)}).c_str(), kRengouBoxStyle);
  PostActionLog(kRengouLogCategory, kRengouLogFlag, RengouMsg(18419, {LordOf(leader)}).c_str(), a);
  // The extra value carries the coalition's index for joining and leaving, while Muster and Invite
  // store 0 there.
  SetNegotiationExtra(leader, a, r->GetIndex());
  SendRengouProposal(a, leader, 8, days);
  PayFriendship(a, leader, RengouProposalCost(leader));
}

void ExecuteLeave(CSeiryoku* a) {
  const CRengou* r = a->GetRengou();
  // Leaving needs a valid coalition and a valid leader to receive the notice. Unlike the other
  // proposals it costs no friendship.
  if (!IsValidRecord(r)) return;
  CSeiryoku* leader = r->GetLeader();
  if (!IsValidRecord(leader)) return;
  const std::int32_t days = RengouTravelDays(a, leader);
  GetSimPresentation().PlaySe(kRengouSe, 0, 3);
  GetSimPresentation().ShowMessageList(RengouMsg(18420, {LordOf(leader)}).c_str(), kRengouBoxStyle);
  PostActionLog(kRengouLogCategory, kRengouLogFlag, RengouMsg(18421, {LordOf(leader)}).c_str(), a);
  SendRengouProposal(a, leader, 9, days);
  SetNegotiationExtra(leader, a, r->GetIndex());
}

}  // namespace

// An unknown action gives an empty text instead of null, so the result can be printed without a
// test.
const char* GetRengouActionLabel(std::int32_t action) {
  return action >= 0 && action < static_cast<std::int32_t>(kRengouActionLabels.size())
             ? kRengouActionLabels[static_cast<std::size_t>(action)]
             : "";
}

// Returns MusterCode's code, 0 when usable. Without a valid player the code is 6 and the refusal
// carries no text.
std::int32_t CanMusterRengou(CommandRefusal* refusal) {
  const CSeiryoku* p = RengouPlayer();
  if (p == nullptr) {
    if (refusal != nullptr) *refusal = {CommandRefusal::kWithoutText, {}};
    return 6;
  }
  std::int32_t msgId = 0;
  const std::int32_t code = MusterCode(p, false, &msgId);
  if (refusal != nullptr) *refusal = code != 0 ? RengouRefusal(p, msgId) : CommandRefusal{};
  return code;
}

// Same tests as CanMusterRengou in their list variant: the player's suzerain does not refuse, the
// candidates come from all valid clans, and the player is not considered as leader.
bool CanMusterRengouForList(CommandRefusal* refusal) {
  const CSeiryoku* p = RengouPlayer();
  if (p == nullptr) {
    if (refusal != nullptr) *refusal = {CommandRefusal::kWithoutText, {}};
    return false;
  }
  std::int32_t msgId = 0;
  if (MusterCode(p, true, &msgId) != 0) return Refuse(refusal, p, msgId);
  return Allow(refusal);
}

bool CanInviteRengouCommand(CommandRefusal* refusal) {
  const CSeiryoku* p = RengouPlayer();
  // p is null here, which Refuse accepts because RengouRefusal then passes on a null corps.
  if (p == nullptr) return Refuse(refusal, p, CommandRefusal::kWithoutText);
  if (HasValidSuzerain(p)) return Refuse(refusal, p, 18349);
  // Inviting, joining and leaving need both coalitions to exist, whereas Muster is refused in that
  // case. The two sides therefore exclude each other.
  if (!BothRengouValid()) return Refuse(refusal, p, 18350);
  if (p->GetRengou() == nullptr) return Refuse(refusal, p, 18351);
  // A clan that has already announced its withdrawal may not invite others into the coalition it
  // is leaving.
  if (PlayerHasPendingWithdrawal(p)) return Refuse(refusal, p, 18464);
  const GameList<CSeiryoku*> targets = RengouTargets(p);
  const bool any = std::any_of(targets.begin(), targets.end(), [p](const CSeiryoku* c) {
    return c != p && EvalInvite(p, c, false) == 0;
  });
  return any ? Allow(refusal) : Refuse(refusal, p, 18352);
}

bool CanJoinRengouCommand(CommandRefusal* refusal) {
  const CSeiryoku* p = RengouPlayer();
  if (p == nullptr) return Refuse(refusal, p, CommandRefusal::kWithoutText);
  if (HasValidSuzerain(p)) return Refuse(refusal, p, 18353);
  if (!BothRengouValid()) return Refuse(refusal, p, 18354);
  if (p->GetRengou() != nullptr) return Refuse(refusal, p, 18355);
  const GameList<CSeiryoku*> targets = RengouTargets(p);
  const bool any = std::any_of(targets.begin(), targets.end(), [p](const CSeiryoku* c) {
    return c != p && CanJoinRengou(p, c, false) == 0;
  });
  if (!any) return Refuse(refusal, p, 18356);
  // Comes after the candidate search, so a player without any coalition to join reads that reason
  // first.
  if (PlayerHasPendingCoalitionNegotiation(p)) return Refuse(refusal, p, 18361);
  return Allow(refusal);
}

bool CanLeaveRengouCommand(CommandRefusal* refusal, CSeiryoku** blocker) {
  // Cleared before the first test, so the caller finds a clan here only when an ally's presence is
  // the reason for the refusal.
  if (blocker != nullptr) *blocker = nullptr;
  const CSeiryoku* p = RengouPlayer();
  if (p == nullptr) return Refuse(refusal, p, CommandRefusal::kWithoutText);
  if (!BothRengouValid()) return Refuse(refusal, p, 18357);
  if (p->GetRengou() == nullptr) return Refuse(refusal, p, 18358);
  if (p->IsRengouLeader()) return Refuse(refusal, p, 18359);
  // The member found is both handed back to the caller and named in the refusal by its lord.
  if (CSeiryoku* ally = FindRengouAllyPresence(p); ally != nullptr) {
    if (blocker != nullptr) *blocker = ally;
    return Refuse(refusal, p, 18360, {LordOf(ally)});
  }
  if (PlayerHasPendingCoalitionNegotiation(p)) return Refuse(refusal, p, 18361);
  return Allow(refusal);
}

// The state of the whole command: 0 when at least one action can be used, else a refusal code with
// the matching text.
std::int32_t GetRengouCommandState(CommandRefusal* refusal) {
  const CSeiryoku* p = RengouPlayer();
  if (p == nullptr) {
    if (refusal != nullptr) *refusal = {CommandRefusal::kWithoutText, {}};
    return 6;
  }
  // Without both coalitions only Muster is possible, so its own code and text are passed on
  // unchanged.
  if (!BothRengouValid()) return CanMusterRengou(refusal);
  // The tests share one refusal and stop at the first success, which clears it. When all three
  // fail, each has overwritten the one before and the text of the Leave test remains.
  if (CanInviteRengouCommand(refusal) || CanJoinRengouCommand(refusal) ||
      CanLeaveRengouCommand(refusal, nullptr))
    return 0;
  return 6;
}

// Goes through the clan's garrison units and returns the owner of the first unit goal that belongs
// to another member of the same coalition. Null means that nothing blocks leaving, or that the
// clan is in no coalition.
CSeiryoku* FindRengouAllyPresence(const CSeiryoku* clan) {
  if (clan == nullptr || clan->GetRengou() == nullptr) return nullptr;
  const CRengou* r = clan->GetRengou();
  for (auto it = clan->GarrisonBegin(); it != clan->GarrisonEnd(); ++it) {
    const CButai* unit = *it;
    if (unit == nullptr) continue;
    CSeiryoku* owner = unit->UnitGoal().GetSeiryoku();
    if (owner != nullptr && owner != clan && r->HasMember(owner)) return owner;
  }
  return nullptr;
}

// The first failing test decides the guide text, so the order of the tests is part of the
// behaviour. The refusal without a lord's name comes first because the others need a valid clan to
// name.
PickGuide CheckRengouTargetPick(const CMapObject* object) {
  const CSeiryoku* p = RengouPlayer();
  CSeiryoku* c = LordClanAt(object);
  if (p == nullptr || c == nullptr || c == p) return PickGuide::Refuse(18365);
  const std::vector<MsgArg> lord = {LordOf(c)};
  if (!IsGaikouTarget(p, c)) return PickGuide::Refuse(18363, lord);
  if (HasValidSuzerain(c)) return PickGuide::Refuse(18364, lord);
  if (IsAllied(p, c)) return PickGuide::Refuse(18366, lord);
  if (IsEngumi(p, c)) return PickGuide::Refuse(18367, lord);
  if (HasTruce(p, c)) return PickGuide::Refuse(18369, lord);
  // A strength equal to the parameter is enough; only a weaker clan is refused as a target.
  if (CalcKokuryoku(c) < GetParam(ParamId::GAIKOU_H07ZV_RENGOU_HYOUTEKI_KOKURYOKU))
    return PickGuide::Refuse(18370, lord);
  if (ProposalUnderWay(p, c)) return PickGuide::Refuse(18381, lord);
  return PickGuide::Accept(18368, lord);
}

PickGuide CheckRengouLeaderPick(const CMapObject* object, const CSeiryoku* target) {
  const CSeiryoku* p = RengouPlayer();
  if (p == nullptr || object == nullptr) return PickGuide::Refuse(18373);
  // The player can be chosen at any of its own places, whereas another clan must be picked where
  // its lord stands.
  if (object->GetSeiryoku() == p) {
    const std::int32_t reason = EvalLeader(p, p, target, false);
    if (reason == 0) return PickGuide::Accept(18376, {LordOf(p)});
    return PickGuide::Refuse(reason == kLeaderWeak ? 18378 : 18373, {LordOf(p)});
  }
  CSeiryoku* c = LordClanAt(object);
  if (c == nullptr) return PickGuide::Refuse(18373);
  const std::vector<MsgArg> lord = {LordOf(c)};
  if (c == target) return PickGuide::Refuse(18383, lord);
  if (!IsGaikouTarget(p, c)) return PickGuide::Refuse(18371, lord);
  // A vassal of the player may lead; only a clan under somebody else's suzerainty is refused.
  if (HasValidSuzerain(c) && c->GetSuzerain() != p) return PickGuide::Refuse(18372, lord);
  // These ties are between the candidate and the target, not the player: a leader bound to the
  // target could not be turned against it. Without a target they are skipped.
  if (target != nullptr) {
    if (IsAllied(target, c)) return PickGuide::Refuse(18374, lord);
    if (IsEngumi(target, c)) return PickGuide::Refuse(18375, lord);
    if (HasTruce(target, c)) return PickGuide::Refuse(18377, lord);
  }
  const CTokusei* trait = CBushou::FindTokuseiOfCategory7(c->GetDaimyou());
  // Either way is enough: the clan's own strength, or a lord whose trait value reaches its
  // parameter. Equality passes in both, so a weak clan can still lead through its lord.
  const bool strong = CalcKokuryoku(c) >= GetParam(ParamId::GAIKOU_H07ZV_RENGOU_MEISHU_KOKURYOKU) ||
                      (trait != nullptr &&
                       trait->GetByte302() >= GetParam(ParamId::GAIKOU_H07ZV_RENGOU_MEISHU_IKAI));
  if (!strong) return PickGuide::Refuse(18378, lord);
  if (c->GetAttitude() == kRengouSevered) return PickGuide::Refuse(18379, lord);
  const std::int32_t reason = EvalLeader(p, c, target, false);
  if (reason == kLeaderPending) return PickGuide::Refuse(18380, lord);
  if (ProposalUnderWay(p, c)) return PickGuide::Refuse(18381, lord);
  if (reason == kLeaderFriendship) return PickGuide::Refuse(18382, lord);
  if (HasSuzerainOtherThan(c, p)) return PickGuide::Refuse(18372, lord);
  return PickGuide::Accept(18376, lord);
}

// Serves Muster and Invite with one order of tests; the action chooses between the paired texts
// and decides which opponents the ties are checked against.
PickGuide CheckRengouInvitePick(std::int32_t action, const CMapObject* object,
                                const CSeiryoku* target, const CSeiryoku* leader,
                                const std::vector<CMapObject*>& invited) {
  const CSeiryoku* p = RengouPlayer();
  const bool muster = action == rengou_cmd::kMuster;
  CSeiryoku* c = LordClanAt(object);
  if (p == nullptr || c == nullptr || c == p) return PickGuide::Refuse(18386);
  const std::vector<MsgArg> lord = {LordOf(c)};
  if (c == target) return PickGuide::Refuse(muster ? 18395 : 18586, lord);
  if (c == leader) return PickGuide::Refuse(18396, lord);
  if (!IsGaikouTarget(p, c)) return PickGuide::Refuse(18384, lord);
  if (p->GetRengou() != nullptr && c->GetRengou() == p->GetRengou())
    return PickGuide::Refuse(18398, lord);
  if (HasSuzerainOtherThan(c, p)) return PickGuide::Refuse(18385, lord);
  // Muster tests the ties with the target alone, Invite with every member of its coalition.
  std::vector<const CSeiryoku*> opponents;
  // Invite falls back to the target alone when the target has no coalition. Without a target the
  // list stays empty and the tie tests below find nothing.
  if (muster || target == nullptr || target->GetRengou() == nullptr) {
    if (target != nullptr) opponents.push_back(target);
  } else {
    for (const CSeiryoku* m : target->GetRengou()->Members()) opponents.push_back(m);
  }
  // One tie with a single opponent is enough to refuse the candidate. Null members are skipped
  // before the test reads them.
  auto tiedBy = [&](auto test) {
    return std::any_of(opponents.begin(), opponents.end(),
                       [&](const CSeiryoku* t) { return t != nullptr && test(c, t); });
  };
  if (tiedBy(IsAllied)) return PickGuide::Refuse(muster ? 18387 : 18399, lord);
  if (tiedBy([](const CSeiryoku* a, const CSeiryoku* b) { return IsEngumi(a, b); }))
    return PickGuide::Refuse(muster ? 18388 : 18400, lord);
  if (tiedBy(HasTruce)) return PickGuide::Refuse(muster ? 18390 : 18401, lord);
  if (c->GetAttitude() == kRengouSevered) return PickGuide::Refuse(18391, lord);
  const std::int32_t reason = EvalInvite(p, c, muster);
  if (reason == kInvitePending || reason == kInviteStatus) return PickGuide::Refuse(18392, lord);
  if (ProposalUnderWay(p, c)) return PickGuide::Refuse(18393, lord);
  // Friendship gets its own text; any remaining reason still refuses, with the general one.
  if (reason != 0) return PickGuide::Refuse(reason == kInviteFriendship ? 18394 : 18386, lord);
  // A base that is already in the invited list stays selectable and only gets a different guide
  // text.
  const bool listed = std::find(invited.begin(), invited.end(), object) != invited.end();
  return PickGuide::Accept(listed ? 18592 : 18389, lord);
}

PickGuide CheckRengouJoinPick(const CMapObject* object) {
  const CSeiryoku* p = RengouPlayer();
  CSeiryoku* c = LordClanAt(object);
  if (p == nullptr || c == nullptr || c == p) return PickGuide::Refuse(18405);
  const std::vector<MsgArg> lord = {LordOf(c)};
  if (c->GetRengou() == nullptr) return PickGuide::Refuse(18404, lord);
  if (!IsGaikouTarget(p, c)) return PickGuide::Refuse(18403, lord);
  if (c->GetAttitude() == kRengouSevered) return PickGuide::Refuse(18406, lord);
  // Joining is negotiated with the coalition's leader, so an ordinary member gets the same text as
  // a clan without a coalition.
  if (!c->IsRengouLeader()) return PickGuide::Refuse(18404, lord);
  const std::int32_t reason = CanJoinRengou(p, c, false);
  if (reason == kJoinPending || reason == kJoinStatus) return PickGuide::Refuse(18407, lord);
  if (ProposalUnderWay(p, c)) return PickGuide::Refuse(18409, lord);
  // Uses the same cost that ExecuteJoin later takes from this friendship. With a cost of 30, a
  // friendship of 30 passes and 29 is refused.
  if (GetFriendship(c, p) < RengouProposalCost(c)) return PickGuide::Refuse(18410, lord);
  return PickGuide::Accept(18408, lord);
}

std::int32_t RengouProposalCost(const CSeiryoku* receiver) {
  return GetRengouCommandFriendship(receiver, false);
}

// Price for asking a clan to become a member; RengouProposalCost is the price for a proposal to a
// leader.
std::int32_t RengouInviteCost(const CSeiryoku* receiver) {
  return GetRengouCommandFriendship(receiver, true);
}

std::int32_t GetRengouTravelDays(const CSeiryoku* from, const CSeiryoku* to) {
  return from != nullptr && to != nullptr ? RengouTravelDays(from, to) : 0;
}

// Sets only the answer time; the kind has to be written separately, as ExecuteMuster does just
// before. If either clan is missing, the days come back unchanged and nothing is stored.
std::int32_t ScheduleRengouReply(CSeiryoku* proposer, CSeiryoku* receiver, std::int32_t days) {
  if (proposer == nullptr || receiver == nullptr) return days;
  // Zero days asks for the journey to be computed; any other value is taken as the caller's own
  // schedule.
  if (days == 0) days = RengouTravelDays(receiver, proposer);
  SetNegotiationDays(receiver, proposer, std::clamp(days, 0, kRengouMaxStoredDays));
  // Returns the days before the storage limit: a request of 40 stores 31 but returns 40.
  return days;
}

// Carries out a decision already made. The executors check that the clans and coalitions they need
// are there but do not repeat the command and pick rules, so those must have passed before the
// call.
void ExecuteRengouCommand(CSeiryoku* acting, std::int32_t action, const RengouProposal& request) {
  if (!IsValidRecord(acting)) return;
  // Runs ahead of the executors, so the HUD refreshes even when the request turns out incomplete
  // or the action is unknown.
  GetSimPresentation().RefreshHud();
  switch (action) {
    case rengou_cmd::kMuster:
      ExecuteMuster(acting, request);
      return;
    case rengou_cmd::kInvite:
      ExecuteInvite(acting, request);
      return;
    case rengou_cmd::kJoin:
      ExecuteJoin(acting, request);
      return;
    case rengou_cmd::kLeave:
      ExecuteLeave(acting);
      return;
    default:
      return;
  }
}
