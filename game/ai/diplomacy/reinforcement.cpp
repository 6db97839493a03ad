// Reinforcement requests: evaluation, early conclusion, expiry, who may be asked, which
// bases may be named, and the advisor's suggestion.
#include "game/ai/diplomacy/reinforcement.h"

#include "game/ai/analysis/ai_evaluation_peers.h"
#include "game/ai/analysis/kokuryoku.h"
#include "game/ai/analysis/reach_and_threat.h"
#include "game/ai/analysis/sortie_feasibility.h"
#include "game/ai/analysis/stock_estimates.h"
#include "game/ai/diplomacy/allied_supplies.h"
#include "game/ai/diplomacy/attitude.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/relation_events.h"
#include "game/army/ai_think_queue.h"
#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/action_log.h"
#include "game/world/rules/bases/kyoten_transfer.h"
#include "game/world/rules/world_small_rules.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

namespace {

// Manages agreements in which a helper clan H sends aid to a requester R; months, counter, target
// base and ward base are stored on H under R. ConcludeReinforcement ends a request early when base
// ownership or hostility decides it, and ExpireReinforcement settles it by who holds the bases.
// Both grade the aid, notify a player on either side, adjust favour and cooperation, and finish in
// EndReinforcement, which wipes the fields the grade is read from and so must come last. The rest
// decides who may be asked and for which bases: the listings give a code per candidate, 0 meaning
// allowed, and the advisor's suggestion to the player builds on them.
constexpr std::int32_t kEngunLogCategory = 2;
constexpr std::int32_t kEngunHandOverQuestion = 16233;
constexpr std::int32_t kEngunHandOverRefusedSpeech = 16235;
constexpr std::int32_t kEngunHandOverSpeech = 16234;
constexpr std::int32_t kEngunSuggestion = 16229;
constexpr std::int32_t kEngunCooperationMonths = 6;
// Bit of the base's flag word set once the advisor suggested a supporter for it.
constexpr std::int32_t kEngunSuggestedBit = 27;
// Used by the expiry notices, whose log entries appear silently.
constexpr std::int32_t kEngunNoSound = -1;

// How the notices of one outcome read: for H the player, the messenger's message, the
// speech of R's lord (0: none) and the log; for R the player, the messenger's message and
// the log; the sounds with each log entry, and whether the entry carries yesterday's date.
struct EngunNotice {
  std::int32_t hMessenger;
  std::int32_t lordSpeech;
  std::int32_t hLog;
  std::int32_t rMessenger;
  std::int32_t rLog;
  std::int32_t hSound;
  std::int32_t rSound;
  bool yesterday;
};

std::string EngunMsg(std::int32_t id, std::initializer_list<MsgArg> args) {
  return GetSimPresentation().GetMsg(id, args.begin(), static_cast<std::int32_t>(args.size()));
}

CGameState* EngunState() { return GetWorld()->GetGameState(); }

bool EngunIsPlayer(const CSeiryoku* c) {
  const CSeiryoku* p = GetPlayerSeiryoku();
  return c != nullptr && c == p;
}

CKyoten* EngunTarget(const CSeiryoku* h, const CSeiryoku* r) {
  return h->GetEngunTarget(r->GetIndex());
}
CKyoten* EngunWard(const CSeiryoku* h, const CSeiryoku* r) {
  return h->GetEngunDefence(r->GetIndex());
}

// A's treatment of B: true when A may treat B as an enemy; the reason otherwise.
bool EngunHostile(const CSeiryoku* a, const CSeiryoku* b, std::int32_t* reason = nullptr) {
  // The code starts at -1 so that a check which reports no reason still leads EngunReasonMsg to
  // its base message.
  std::int32_t code = -1;
  const bool hostile = CheckSeiryokuHostility(a, b, false, &code);
  if (reason != nullptr) *reason = code;
  return hostile;
}

// Shows the notices of an outcome to the player's side of the request.
void PostEngunNotice(const CSeiryoku* h, const CSeiryoku* r, const EngunNotice& notice) {
  // H is looked at first; everything below is told from the player's side, with the other clan as
  // the message argument. A request between two computer clans posts nothing.
  const bool hPlayer = EngunIsPlayer(h);
  if (!hPlayer && !EngunIsPlayer(r)) return;
  ISimPresentation& ui = GetSimPresentation();
  const CSeiryoku* player = hPlayer ? h : r;
  const CSeiryoku* other = hPlayer ? r : h;
  CBushou* messenger = GetBushou(kGaikouMessengerId);
  ui.ShowBushouMessageAt(
      EngunMsg(hPlayer ? notice.hMessenger : notice.rMessenger,
               {MsgArg::Of(messenger), MsgArg::Of(player->GetDaimyou()), MsgArg::Of(other)})
          .c_str(),
      messenger, nullptr);
  if (hPlayer && notice.lordSpeech != 0 && r->GetDaimyou() != nullptr)
    ui.ShowBushouMessageAt(
        EngunMsg(notice.lordSpeech, {MsgArg::Of(r->GetDaimyou()), MsgArg::Of(h->GetDaimyou())})
            .c_str(),
        r->GetDaimyou(), nullptr);
  const std::int32_t sound = hPlayer ? notice.hSound : notice.rSound;
  if (sound != kEngunNoSound) ui.PlaySe(sound, 0, 3);
  const std::string text = EngunMsg(hPlayer ? notice.hLog : notice.rLog, {MsgArg::Of(other)});
  if (notice.yesterday) {
    CGameDate yesterday;
    GetYesterdayDate(yesterday);
    PostActionLogDated2(yesterday, kEngunLogCategory, 0, text.c_str(), player);
  } else {
    PostActionLog(kEngunLogCategory, 0, text.c_str(), player);
  }
}

// The messenger's message of cases B and C by the hostility reason: base + c for 0..4,
// the reason-6 message, else the base.
std::int32_t EngunReasonMsg(std::int32_t base, std::int32_t reason6, std::int32_t c) {
  // With base 15749 and reason6 15753, code 3 gives 15752, code 6 gives 15753, and codes 5 or -1
  // give 15749. Code 4 also lands on 15753, so those two share a message.
  if (c >= 0 && c <= 4) return base + c;
  return c == 6 ? reason6 : base;
}

void EngunPenalty(CSeiryoku* h, CSeiryoku* r) {
  // Favour and the dated pair slot change for any two clans, but R's friendship drops only when H
  // is the player.
  AddFavour(h, r, -3);
  AddClanPairSlot(EngunState()->GetCurrentDate(), h, r, kClanPairReinforcementPenalty);
  if (EngunIsPlayer(h)) AddFriendship(r, h, -GetParam(ParamId::GAIKOU_H07_ENGUN_PENALTY_YUUKOUDO));
}

// With either clan the player, the other clan's cooperation months rise to at least 6.
void EngunRaiseCooperation(CSeiryoku* h, CSeiryoku* r) {
  // The months are raised on the computer clan's record, not on the player's. Between two computer
  // clans neither line applies.
  if (EngunIsPlayer(h)) RaiseCooperationMonths(r, kEngunCooperationMonths);
  if (EngunIsPlayer(r)) RaiseCooperationMonths(h, kEngunCooperationMonths);
}

void EngunEndCooperation(CSeiryoku* h, CSeiryoku* r) {
  if (EngunIsPlayer(h)) r->SetCountdown(0);
  if (EngunIsPlayer(r)) h->SetCountdown(0);
}

void EngunReward(CSeiryoku* h, CSeiryoku* r, std::int32_t grade, std::int32_t favour) {
  // A good grade earns favour for any helper. The friendship gift needs a player helper and a
  // grade of fair or good, so a poor grade earns nothing here.
  if (grade == kReinforcementGood) AddFavour(h, r, favour);
  if (EngunIsPlayer(h) && grade != kReinforcementPoor)
    AddFriendship(r, h, GetParam(ParamId::GAIKOU_H07_ENGUN_GOHOUBI_YUUKOUDO));
}

// The base retaken by H goes to R's main corps, its resident officers sent away first.
void HandOverEngunBase(CSeiryoku* h, CSeiryoku* r, CKyoten* base) {
  ISimPresentation& ui = GetSimPresentation();
  if (EngunIsPlayer(h)) {
    PostActionLog(kEngunLogCategory, 0, EngunMsg(18296, {MsgArg::Of(r), MsgArg::Of(base)}).c_str(),
                  h);
  } else if (EngunIsPlayer(r)) {
    if (CBushou* lord = h->GetDaimyou())
      ui.ShowBushouMessageAt(
          EngunMsg(kEngunHandOverSpeech, {MsgArg::Of(lord), MsgArg::Of(r->GetDaimyou())}).c_str(),
          lord, nullptr);
    PostActionLog(kEngunLogCategory, 0, EngunMsg(18297, {MsgArg::Of(h), MsgArg::Of(base)}).c_str(),
                  r);
  }
  // The officers are gathered in a separate vector so that sending them away does not alter the
  // resident list while it is being walked.
  std::vector<CBushou*> residents;
  for (CBushou* officer : base->GetResidents())
    if (IsValidRecord(officer)) residents.push_back(officer);
  EvacuateBushouList(residents);
  if (CGundan* main = r->GetGundan(0))
    TransferKyoten(base, main, nullptr, false, false, false, false);
}

// Step 1 of the conclusion: H retook the target base for R (owner H or R).
void EngunConcludeTaken(CSeiryoku* h, CSeiryoku* r, CKyoten* target) {
  // Graded first, while the request's fields are intact and before the base can change hands. The
  // grade is also added to 15989 to pick the speech, so the grade constants and the message ids
  // must stay aligned.
  const std::int32_t g = EvaluateReinforcement(h, r);
  PostEngunNotice(h, r, {15771, 15989 + g, 18020, 15772, 18021, 15, 15, false});
  // Only a base that H itself holds is up for hand-over, and only with a friendly tie between the
  // clans. If R already owns it, the code goes straight to the reward.
  if (target->GetSeiryoku() == h && HasFriendlyTie(h, r)) {
    // Stays true between two computer clans, which therefore hand the base over without a
    // question.
    bool handOver = true;
    if (EngunIsPlayer(h)) {
      const MsgArg args[] = {MsgArg::Of(r), MsgArg::Of(target)};
      // Any answer other than 1 counts as a refusal.
      handOver = GetSimPresentation().Ask(kEngunHandOverQuestion, args, 0) == 1;
      if (!handOver) {
        if (CBushou* lord = r->GetDaimyou())
          GetSimPresentation().ShowBushouMessageAt(
              EngunMsg(kEngunHandOverRefusedSpeech, {MsgArg::Of(lord), MsgArg::Of(h->GetDaimyou())})
                  .c_str(),
              lord, nullptr);
        AddClanPairSlot(EngunState()->GetCurrentDate(), h, r, kClanPairHandOverRefused);
        // The refusal is recorded as a pair slot before R's attitude to the player is refreshed;
        // keep that order so the refresh runs on the updated record.
        RefreshAttitudeToPlayer(r, true, false, false);
      }
    } else if (EngunIsPlayer(r)) {
      // For a player requester the system option decides: at 0 or 1 the base is handed over, at 2
      // or more H keeps it.
      handOver = CSystemConfig::GetInstance().GetOption4() <= 1;
    }
    if (handOver) HandOverEngunBase(h, r, target);
  }
  // Reward and cooperation follow even when the hand-over was refused; a refusal costs only what
  // was recorded above.
  EngunReward(h, r, g, 2);
  EngunRaiseCooperation(h, r);
  EndReinforcement(h, r);
}

// The requests of H walked from a copy of its months map: (requester, months) pairs.
std::vector<std::pair<CSeiryoku*, std::int32_t>> EngunRequests(const CSeiryoku* h) {
  const SeiryokuAgreementMap& map = h->GetEngunTable();
  // A copy is needed because concluding a request writes the helper's months while the caller is
  // still looping.
  return {map.begin(), map.end()};
}

// Bit per base index: the active bases within the reinforcement neighbourhood distance of
// one of the clan's bases.
std::vector<char> EngunNeighbourhood(const CSeiryoku* clan) {
  const auto& bases = GetWorld()->GetKyotenList();
  std::int32_t size = 0;
  for (const CKyoten* base : bases)
    if (base != nullptr) size = std::max(size, base->GetIndex() + 1);
  // Sized by the highest index plus one, not by the number of bases: indices 0, 4 and 7 need 8
  // entries. A base with index -1 adds nothing.
  std::vector<char> near(static_cast<std::size_t>(size), 0);
  std::vector<MapPoint> own;
  for (const CGundan* corps : clan->GetGundanList()) {
    if (corps == nullptr) continue;
    for (const CKyoten* base : corps->MemberBases())
      if (base != nullptr) own.push_back(base->GetPosition());
  }
  const std::int64_t d = GetParam(ParamId::GAIKOU_H07_ENGUN_KINRINKYORI);
  // Squares are compared in 64 bits, which avoids both a root and an overflow of the product. The
  // edge counts as near: with d = 100 a base 60 by 80 away has 10000 <= 10000.
  const std::int64_t limit = d * d;
  for (const CKyoten* base : bases) {
    // Only the base being judged has to be active; the clan's own bases were collected above
    // without that test.
    if (base == nullptr || !IsActiveMapObject(base) || base->GetIndex() < 0) continue;
    const MapPoint at = base->GetPosition();
    near[static_cast<std::size_t>(base->GetIndex())] = std::any_of(
        own.begin(), own.end(), [&](MapPoint p) { return SquaredDistance(p, at) <= limit; });
  }
  return near;
}

// EngunNeighbourhood's bit of one base, without the whole world's map.
bool EngunNearBase(const CSeiryoku* clan, const CKyoten* k) {
  // These tests and the inclusive distance must match EngunNeighbourhood, otherwise
  // CanProposeReinforcement and ListReinforcementTargets would disagree about the same base.
  if (!IsActiveMapObject(k) || k->GetIndex() < 0) return false;
  const std::int64_t d = GetParam(ParamId::GAIKOU_H07_ENGUN_KINRINKYORI);
  const std::int64_t limit = d * d;
  const MapPoint at = k->GetPosition();
  for (const CGundan* corps : clan->GetGundanList()) {
    if (corps == nullptr) continue;
    for (const CKyoten* base : corps->MemberBases())
      if (base != nullptr && SquaredDistance(base->GetPosition(), at) <= limit) return true;
  }
  return false;
}

bool EngunInNeighbourhood(const std::vector<char>& near, const CKyoten* base) {
  const std::int32_t i = base->GetIndex();
  // A base outside the map, by a negative or too large index, counts as not near.
  return i >= 0 && static_cast<std::size_t>(i) < near.size() && near[static_cast<std::size_t>(i)];
}

// Whether B's base C can send soldiers to K (a reinforcement to a base of A, else a
// sortie), with the reason of a failed check.
bool EngunBaseCanJoin(const CKyoten* k, const CSeiryoku* a, const CKyoten* c,
                      SortieCheckReason& reason) {
  const CGundan* corps = c->GetGundan();
  // The owner picks the check: a base that A holds can only be reinforced, while one held by
  // another clan, or by none, has to be marched on.
  if (k->GetSeiryoku() == a)
    return CanSendReinforcement(k, corps, c, 0, &reason, nullptr, nullptr, nullptr, nullptr);
  return CanSendSortie(corps, k, c, nullptr, &reason, nullptr, nullptr, nullptr, false);
}

// EngunBaseCanJoin's answer alone, its cheap tests before the route search.
bool EngunBaseJoins(const CKyoten* k, const CSeiryoku* a, const CKyoten* c) {
  const CGundan* corps = c->GetGundan();
  if (k->GetSeiryoku() == a) return IsReinforcementPossible(k, corps, c, nullptr, nullptr, nullptr);
  return IsSortiePossible(corps, k, c);
}

// The visitor returns true to go on and false to stop. A false ends the walk over all corps, not
// just the current one, which callers use to leave at the first hit.
template <class Visit>
void ForEachEngunBase(const CSeiryoku* clan, Visit visit) {
  for (const CGundan* corps : clan->GetGundanList()) {
    if (corps == nullptr) continue;
    for (CKyoten* base : corps->MemberBases())
      if (base != nullptr && !visit(base)) return;
  }
}

bool EngunIsComputer(const CSeiryoku* c) { return c != nullptr && !EngunIsPlayer(c); }

bool EngunRule8(const CSeiryoku* r, const CSeiryoku* h) {
  const CSeiryoku* p = GetPlayerSeiryoku();
  // Without a player clan EngunIsPlayer is false for everyone and each clan would pass as a
  // computer clan, so the test on p is what keeps the rule off then.
  return p != nullptr && EngunIsComputer(r) && EngunIsComputer(h) &&
         h->GetAttitude() == static_cast<std::int32_t>(GaikouStance::Shinrai);
}

bool EngunAllianceOrTie(const CSeiryoku* a, const CSeiryoku* b) {
  return a != nullptr && b != nullptr && (a->GetDoumeiMonths(b) > 0 || IsEngumi(a, b));
}

// B is the target or ward base of a running request of the supporter (targetsOnly: the
// target bases only).
bool EngunBaseOfRequests(const CSeiryoku* supporter, const CKyoten* b, bool targetsOnly) {
  // Months are not looked at; ended requests do not match because EndReinforcement clears their
  // bases. B must not be null, or a request without a target would match it.
  for (const auto& [requester, months] : supporter->GetEngunTable()) {
    if (requester == nullptr) continue;
    if (EngunTarget(supporter, requester) == b) return true;
    if (!targetsOnly && EngunWard(supporter, requester) == b) return true;
  }
  return false;
}

bool EngunBaseThreatened(const CSeiryoku* r, const CSeiryoku* h, const CKyoten* b) {
  std::vector<CButai*> units;
  if (!IsBaseUnderAlert(b, nullptr, &units)) return false;
  const CBushou* rLord = r->GetDaimyou();
  const CBushou* hLord = h->GetDaimyou();
  const bool limited =
      EngunIsComputer(r) && !HasFriendlyTie(r, h) && rLord != nullptr && hLord != nullptr;
  // The limit applies when R is a computer clan without a friendly tie to H and both lords exist;
  // it is the distance between those two lords.
  const std::int32_t pairDistance = limited ? rLord->AishouDistance(hLord) : 0;
  for (const CButai* unit : units) {
    const CSeiryoku* clan = unit != nullptr ? unit->GetSeiryoku() : nullptr;
    if (clan == nullptr) continue;
    if (limited) {
      const CBushou* lord = clan->GetDaimyou();
      // A unit whose lord is no closer to H's lord than R's lord is ends the whole scan with
      // false, so the order of the units matters. With a pair distance of 20, a lord at 25 stops
      // it, while one at 15 goes on to the hostility test.
      if (lord == nullptr || lord->AishouDistance(hLord) >= pairDistance) break;
    }
    // Only a unit that H may not treat as an enemy makes the base count as threatened; units that
    // H can fight do not stand in the way of its help.
    if (!EngunHostile(h, clan)) return true;
  }
  return false;
}

}  // namespace

std::int32_t EvaluateReinforcement(const CSeiryoku* h, const CSeiryoku* r) {
  if (h == nullptr || r == nullptr) return kReinforcementPoor;
  const CKyoten* t = EngunTarget(h, r);
  const CKyoten* w = EngunWard(h, r);
  const std::int32_t a = GetAidContribution(h, r);
  // A request with an active target and no active ward is graded by share of the target's maximum
  // soldiers. Any other, including one with both bases, is graded by the absolute amounts below.
  if (IsActiveMapObject(t) && !IsActiveMapObject(w)) {
    // Integer division rounds down: with a maximum of 5000, aid of 4000 gives 80 and is good, 500
    // gives 10 and is fair, 499 gives 9 and is poor. A maximum of 0 is raised to 1 to avoid
    // dividing by zero.
    const std::int32_t p = a * 100 / std::max(CKyoten::CalcMaxSoldiers(t), 1);
    if (p >= 80) return kReinforcementGood;
    return p < 10 ? kReinforcementPoor : kReinforcementFair;
  }
  if (a >= GetParam(ParamId::GAIKOU_H07_ENGUN_BOUEI_HYOUKA_0)) return kReinforcementGood;
  return a < GetParam(ParamId::GAIKOU_H07_ENGUN_BOUEI_HYOUKA_1) ? kReinforcementPoor
                                                                : kReinforcementFair;
}

void CheckReinforcements(CSeiryoku* h) {
  if (!IsValidRecord(h)) return;
  // Each pair comes from the copy, so requests are tested by the months they had at the start. R's
  // validity is asked at its turn, since an earlier conclusion may have changed the world.
  for (const auto& [r, months] : EngunRequests(h))
    if (months != 0 && IsValidRecord(r)) ConcludeReinforcement(h, r);
}

void ConcludeReinforcement(CSeiryoku* h, CSeiryoku* r) {
  if (!IsValidRecord(h) || !IsValidRecord(r)) return;
  CKyoten* t = EngunTarget(h, r);
  const CKyoten* w = EngunWard(h, r);
  const CSeiryoku* owner = t != nullptr ? t->GetSeiryoku() : nullptr;
  std::int32_t c = -1;
  // The cases are tried in order and the first match decides: the target is held by H or R, H may
  // not fight its owner, R may not fight its owner, the ward has left R's hands. If none matches,
  // the request continues unchanged. A request without a target can only end here through its
  // ward.
  if (t != nullptr && (owner == h || owner == r)) {
    EngunConcludeTaken(h, r, t);
  } else if (t != nullptr && !EngunHostile(h, owner, &c)) {
    // H can no longer fight the target's owner. No penalty follows: any grade above poor still
    // earns 2 favour, and cooperation is raised whatever the grade. Code c, set by the failed
    // hostility check, selects the messenger's words.
    const std::int32_t g = EvaluateReinforcement(h, r);
    PostEngunNotice(h, r,
                    {EngunReasonMsg(15749, 15753, c), g != kReinforcementPoor ? 15984 : 0, 17985,
                     EngunReasonMsg(15754, 15758, c), 17986, 12, 12, false});
    if (g != kReinforcementPoor) AddFavour(h, r, 2);
    EngunRaiseCooperation(h, r);
    EndReinforcement(h, r);
  } else if (t != nullptr && !EngunHostile(r, owner, &c)) {
    // Reached when H could still fight the owner but R may not. The aid is not graded; the penalty
    // applies and cooperation ends. For a player helper, R's attitude is refreshed after those
    // changes.
    PostEngunNotice(h, r,
                    {EngunReasonMsg(15759, 15753, c), 15985, 18002, EngunReasonMsg(15764, 15768, c),
                     18003, 12, 17, false});
    EngunPenalty(h, r);
    EngunEndCooperation(h, r);
    if (EngunIsPlayer(h)) RefreshAttitudeToPlayer(r, true, false, false);
    EndReinforcement(h, r);
  } else if (w != nullptr && w->GetSeiryoku() != r) {
    const std::int32_t g = EvaluateReinforcement(h, r);
    const std::int32_t left = h->GetEngunMonths(r);
    // A poor grade with 3 months left gives speech 15978 and a penalty; with 5 left it gives 16232
    // and none. The bound left < 5 here and left <= 4 below are the same limit and must change
    // together. Cooperation ends for a poor grade in both cases.
    const std::int32_t speech = g == kReinforcementPoor ? (left < 5 ? 15978 : 16232) : 15976 + g;
    PostEngunNotice(h, r, {15769, speech, 17973, 15770, 17974, 17, 17, false});
    if (g == kReinforcementGood) AddFavour(h, r, 1);
    if (g == kReinforcementPoor && left <= 4) EngunPenalty(h, r);
    if (g == kReinforcementPoor) EngunEndCooperation(h, r);
    EndReinforcement(h, r);
  }
}

void ExpireReinforcement(CSeiryoku* h, CSeiryoku* r) {
  if (!IsValidRecord(h) || !IsValidRecord(r)) return;
  const CKyoten* t = EngunTarget(h, r);
  const CKyoten* w = EngunWard(h, r);
  // Any owner other than R counts as a missed target, H included.
  if (t != nullptr && t->GetSeiryoku() != r) {
    const std::int32_t g = EvaluateReinforcement(h, r);
    PostEngunNotice(h, r,
                    {15769, 15986 + g, 18014, 15770, 18015, kEngunNoSound, kEngunNoSound, true});
    if (g == kReinforcementGood) AddFavour(h, r, 1);
    if (g == kReinforcementPoor) {
      EngunPenalty(h, r);
      EngunEndCooperation(h, r);
    }
  }
  // Independent of the test above, so a missed target and a held ward settle both parts of one
  // request, with two notices. A good grade then brings 1 + 2 = 3 favour in total.
  if (w != nullptr && w->GetSeiryoku() == r) {
    const std::int32_t g = EvaluateReinforcement(h, r);
    PostEngunNotice(h, r,
                    {15771, 15979 + g, 17979, 15772, 17980, kEngunNoSound, kEngunNoSound, true});
    EngunReward(h, r, g, 2);
    EngunRaiseCooperation(h, r);
  }
  // Runs whatever the outcome, so a request that matched neither test, such as one whose only base
  // was a lost ward, ends without a notice.
  EndReinforcement(h, r);
}

void EndReinforcement(CSeiryoku* h, CSeiryoku* r) {
  if (h == nullptr || r == nullptr) return;
  h->SetEngunMonths(r, 0);
  h->SetEngunCounter(r, 0);
  // The bases must be cleared together with the months: EngunBaseOfRequests and
  // ListRequestWardBases go by the base pointers and do not ask for the months.
  h->SetEngunTarget(r->GetIndex(), nullptr);
  h->SetEngunDefence(r->GetIndex(), nullptr);
}

namespace {

// Which clans have an army in its normal state on its way to a base of which other: read off
// the world's units once, for a listing that asks it of every clan.
class EngunMarches {
 public:
  bool On(const CSeiryoku* from, const CSeiryoku* to) {
    // The units are read at the first question and not again, so an object is a snapshot; create a
    // new one for each listing, as the callers do.
    if (!learnt_) Learn();
    return std::find(pairs_.begin(), pairs_.end(), std::pair{from, to}) != pairs_.end();
  }

 private:
  void Learn() {
    learnt_ = true;
    for (const CButai* unit : GetWorld()->GetButaiList()) {
      if (unit == nullptr || unit->GetMissionKind() != 0) continue;
      const CKyoten* goal = unit->UnitGoal().GetKyotenRaw();
      if (goal == nullptr) continue;
      const std::pair<const CSeiryoku*, const CSeiryoku*> pair{unit->GetSeiryoku(),
                                                               goal->GetSeiryoku()};
      // Several armies of one clan heading for bases of the same owner are stored as a single
      // pair, which keeps the linear search in On short.
      if (std::find(pairs_.begin(), pairs_.end(), pair) == pairs_.end()) pairs_.push_back(pair);
    }
  }

  bool learnt_ = false;
  std::vector<std::pair<const CSeiryoku*, const CSeiryoku*>> pairs_;
};

// Answers 1 when computer clan R may ask H. The cheap relation and lord tests come first; the
// march lookup and, for a player helper, the alert analysis follow.
std::int32_t EngunCanRequestAi(const CSeiryoku* r, const CSeiryoku* h, EngunMarches& marches) {
  if (r == nullptr || h == nullptr) return 0;
  const bool hPlayer = EngunIsPlayer(h);
  if (HasClanPairRecord(r) && !hPlayer) return 0;
  const CBushou* rLord = r->GetDaimyou();
  const CBushou* hLord = h->GetDaimyou();
  // Both lords must exist, and dislike in either direction is enough to refuse.
  if (rLord == nullptr || hLord == nullptr || rLord->IsDisliked(hLord) || hLord->IsDisliked(rLord))
    return 0;
  if (hPlayer && r->GetDate(1) > EngunState()->GetCurrentDate()) return 0;
  // A great distance between the lords blocks the request only if nothing else binds them: a
  // friendly tie, or either lord liking the other, lifts the limit.
  if (!HasFriendlyTie(r, h) && !rLord->IsLiked(hLord) && !hLord->IsLiked(rLord) &&
      rLord->AishouDistance(hLord) > GetParam(ParamId::ALGO_H07_YOUSEI_AISHOUSA))
    return 0;
  if (marches.On(r, h)) return 0;
  // For a computer helper, marches in either direction block the request and the answer is final
  // here. A player helper is judged by the alerts around R's bases instead.
  if (!hPlayer) return marches.On(h, r) ? 0 : 1;
  IAiEvaluationPeers& peers = GetAiEvaluationPeers();
  AiClanAnalysis alerts;
  peers.BuildClanAlert(r, alerts);
  bool threatened = false;
  ForEachEngunBase(r, [&](CKyoten* base) {
    // Returning true moves on to the next base, so the unit list is built only for bases with an
    // alert. The walk stops at the first base threatened by a unit of H.
    if (peers.BaseAlertForClan(r, base, alerts) <= 0) return true;
    std::vector<CButai*> units;
    peers.ThreatUnitsAt(r, base, &alerts, units);
    threatened = std::any_of(units.begin(), units.end(), [h](const CButai* u) {
      return u != nullptr && u->GetSeiryoku() == h;
    });
    return !threatened;
  });
  return threatened ? 0 : 1;
}

}  // namespace

std::int32_t CanRequestReinforcementAi(const CSeiryoku* r, const CSeiryoku* h) {
  EngunMarches marches;
  return EngunCanRequestAi(r, h, marches);
}

std::int32_t ListReinforcementSupporters(const CSeiryoku* r, std::vector<std::int32_t>& out) {
  out.clear();
  if (r == nullptr) return 0;
  GameList<CSeiryoku*> targets;
  CollectGaikouTargetClans(targets, r, false);
  const bool rPlayer = EngunIsPlayer(r);
  const CSeiryoku* suzerain = r->GetSuzerain();
  std::int32_t any = 0;
  std::vector<std::int32_t> scratch;
  EngunMarches marches;
  for (const CSeiryoku* c : GetWorld()->GetSeiryokuList()) {
    // Skipped clans get no entry, so positions in the result count valid clans only.
    // SuggestReinforcementToPlayer repeats this same walk to match codes to clans.
    if (!IsValidRecord(c)) continue;
    std::int32_t code = 0;
    std::int32_t term = 0;
    // The first test that applies sets the code, so their order is part of the result. For a
    // vassal, each eligible target clan except its suzerain gets 9 whatever else is true. The base
    // listing is the last test for a player requester because it is the most work, and it stops at
    // the first usable base.
    if (std::find(targets.begin(), targets.end(), c) == targets.end())
      code = 1;
    else if (suzerain != nullptr && c != suzerain)
      code = 9;
    else if (r->GetEngunMonths(c) > 0)
      code = 3;
    else if (c->GetEngunMonths(r) > 0)
      code = 4;
    else if (suzerain == nullptr && c->GetSuzerain() != nullptr && c->GetSuzerain() != r)
      code = 5;
    else if (rPlayer && c->GetAttitude() == static_cast<std::int32_t>(GaikouStance::Danzetsu))
      code = 2;
    else if (IsRivalRengou(r, c))
      code = 10;
    else if (rPlayer && !CheckCommandFriendship(r, c, 0, term))
      code = 6;
    else if (rPlayer && ListReinforcementTargets(r, c, scratch, nullptr, nullptr, true) == 0)
      code = 7;
    else if (!rPlayer) {
      const std::int32_t att = r->GetAttitude();
      // A computer requester whose own attitude is 1 or 2 does not turn to the player.
      const bool averse = EngunIsPlayer(c) && (att == 1 || att == 2);
      const CGundan* main = c->GetGundan(0);
      const bool busy = main != nullptr && main->IsBusy();
      if (EngunCanRequestAi(r, c, marches) == 0 || busy || averse) code = 8;
    }
    out.push_back(code);
    if (code == 0) any = 1;
  }
  return any;
}

// Writes one code for each non-null base in the world's base order and returns 1 if some base got
// 0. With stopAtFirst the list ends at that base, so it may be shorter than the world's.
std::int32_t ListReinforcementTargets(const CSeiryoku* r, const CSeiryoku* h,
                                      std::vector<std::int32_t>& out, const CKyoten* lookFor,
                                      std::int32_t* soldierSum, bool stopAtFirst) {
  out.clear();
  if (r == nullptr || h == nullptr) return 0;
  // Both maps are built once before the loop; measuring distances anew for each base would repeat
  // the walk over all corps.
  const std::vector<char> nearR = EngunNeighbourhood(r);
  const std::vector<char> nearH = EngunNeighbourhood(h);
  const bool rule8 = EngunRule8(r, h);
  std::int32_t result = 0;
  for (const CKyoten* b : GetWorld()->GetKyotenList()) {
    if (b == nullptr) continue;
    const CSeiryoku* owner = b->GetSeiryoku();
    std::int32_t code = 0;
    // Under this rule all active bases are refused, whoever owns them, while
    // CanProposeReinforcement applies it only to bases the player owns.
    if (rule8 && IsActiveMapObject(b)) {
      code = 8;
    } else if (owner == h) {
      code = 1;
    } else if (HasSuzerain(r) && owner != r) {
      code = 14;
    } else if (!EngunInNeighbourhood(nearR, b) || !EngunInNeighbourhood(nearH, b)) {
      code = 2;
    } else {
      // For the base asked about, all of H's bases are visited to add up the soldiers that could
      // join; for others the first base that can join ends the walk. The sum is added to, not
      // reset, so the caller sets its starting value.
      const bool summing = lookFor != nullptr && b == lookFor;
      bool passed = false;
      bool otherReason = false;
      ForEachEngunBase(h, [&](CKyoten* c) {
        SortieCheckReason reason = SortieCheckReason::Possible;
        if (EngunBaseCanJoin(b, r, c, reason)) {
          passed = true;
          if (summing && soldierSum != nullptr) *soldierSum += c->GetSoldiers();
          return summing;
        }
        const auto n = static_cast<std::int32_t>(reason);
        // Only reasons outside 1..4 are remembered. If no base can join and all failed with 1..4,
        // the code is 2, the same as for a distant base; a single other reason makes it 3.
        if (n < 1 || n > 4) otherReason = true;
        return true;
      });
      if (!passed) {
        code = otherReason ? 3 : 2;
      } else {
        // The diplomatic rules are asked last, once some base of H is known to be able to join.
        code = CheckReinforcementTarget(r, h, b);
      }
    }
    out.push_back(code);
    if (code == 0) {
      result = 1;
      if (stopAtFirst) break;
    }
  }
  return result;
}

std::int32_t CheckReinforcementTarget(const CSeiryoku* r, const CSeiryoku* h, const CKyoten* b) {
  // Null arguments return 0, the same value as an allowed base, so callers have to rule out null
  // themselves.
  if (r == nullptr || h == nullptr || b == nullptr) return 0;
  const CSeiryoku* o = b->GetSeiryoku();
  if (o == h) return 4;
  // These tests concern a base held by a third clan. A base without an owner skips them, and so
  // does R's own base.
  if (o != r && o != nullptr) {
    const CSeiryoku* os = o->GetSuzerain();
    const CSeiryoku* hs = h->GetSuzerain();
    // A suzerain bond between the owner and either R or H, in either direction, rules the base
    // out.
    if (os == r || os == h || r->GetSuzerain() == o || hs == o) return 6;
    if (IsEngumi(o, r) || IsEngumi(o, h)) return 7;
    if (r->GetDoumeiMonths(o) > 0 || h->GetDoumeiMonths(o) > 0) return 8;
    if (r->GetTeisenMonths(o) > 0 || h->GetTeisenMonths(o) > 0) return 9;
    if (IsSameRengou(o, h)) return 15;
    // Ties one step away count too: H bound to the owner's suzerain gives 16, the owner bound to
    // H's suzerain gives 17.
    if (os != nullptr && EngunAllianceOrTie(h, os)) return 16;
    if (hs != nullptr && EngunAllianceOrTie(o, hs)) return 17;
  }
  // H may not already be helping at this base as target or ward. For R, which may itself be
  // helping someone, only its target bases matter.
  if (EngunBaseOfRequests(h, b, false)) return 10;
  if (EngunBaseOfRequests(r, b, true)) return 13;
  if (o == r) {
    for (const CSeiryoku* x : GetWorld()->GetSeiryokuList()) {
      if (!IsValidRecord(x) || x == r) continue;
      for (const auto& [y, months] : x->GetEngunTable()) {
        // Looks for requests in which X helps Y to take this very base of R. Defending it means
        // fighting both, so H must be able to treat X and Y alike as enemies, or the answer is 11.
        if (y == nullptr || y == x || EngunTarget(x, y) != b) continue;
        if (!EngunHostile(h, x) || !EngunHostile(h, y)) return 11;
      }
    }
    if (EngunBaseThreatened(r, h, b)) return 12;
  }
  return 0;
}

bool CanProposeReinforcement(const CSeiryoku* a, const CSeiryoku* b, const CKyoten* k,
                             std::int32_t* out) {
  // The sum is reset before any test. It may be non-zero although the function returns false,
  // because the diplomatic check runs after the soldiers were added.
  if (out != nullptr) *out = 0;
  if (a == nullptr || b == nullptr || a == b || k == nullptr) return false;
  const CSeiryoku* owner = k->GetSeiryoku();
  if (EngunRule8(a, b) && EngunIsPlayer(owner)) return false;
  if (owner == b || (HasSuzerain(a) && owner != a)) return false;
  if (!EngunNearBase(a, k) || !EngunNearBase(b, k)) return false;
  bool passed = false;
  ForEachEngunBase(b, [&](CKyoten* c) {
    if (EngunBaseJoins(k, a, c)) {
      passed = true;
      if (out != nullptr) *out += c->GetSoldiers();
    }
    // Without a sum to take, the first base that can join decides.
    return !passed || out != nullptr;
  });
  // Must stay in step with the tests of ListReinforcementTargets, which gives the same kind of
  // answer for all bases at once.
  return passed && CheckReinforcementTarget(a, b, k) == 0;
}

std::int32_t SuggestReinforcementToPlayer(CKyoten* k) {
  CSeiryoku* p = GetPlayerSeiryoku();
  CGundan* main = p != nullptr ? p->GetGundan(0) : nullptr;
  if (k == nullptr || !IsValidRecord(p) || !IsValidRecord(main)) return 0;
  // The flag limits the advisor to one suggestion per base while it is set; nothing in this
  // function clears it.
  if (CSystemConfig::GetInstance().GetOption4() > 1 || k->TestFlag(kEngunSuggestedBit)) return 0;
  for (const CSeiryoku* c : GetWorld()->GetSeiryokuList())
    if (IsValidRecord(c) && c->GetEngunMonths(p) > 0 && EngunWard(c, p) == k) return 0;
  NearbyObjects near;
  GetAiEvaluationPeers().CollectNearbyObjects(k, near);
  std::int32_t enemy = 0;
  std::vector<const CSeiryoku*> enemyClans;
  for (const CMapObject* object : near.incoming) {
    if (object == nullptr || !object->IsButai()) continue;
    const auto* unit = static_cast<const CButai*>(object);
    // Units on another mission add neither soldiers nor an opposing clan.
    if (unit->GetMissionKind() != 0) continue;
    enemy += unit->GetSoldiers();
    enemyClans.push_back(unit->GetSeiryoku());
  }
  // Counts the garrison plus the soldiers of the main corps' other bases that could reach it.
  // Bases of the player's other corps are not included.
  std::int32_t defence = k->GetSoldiers();
  for (CKyoten* c : main->MemberBases()) {
    if (c == nullptr || c == k) continue;
    if (IsReinforcementPossible(k, main, c, nullptr, nullptr, nullptr)) defence += c->GetSoldiers();
  }
  // The threat must exceed a percentage of the defence. If the parameter were 150, a defence of
  // 5000 would stand for 7500: 9000 enemy soldiers lead on to a suggestion, 7500 do not.
  if (enemy - defence * GetParam(ParamId::GAIKOU_H07_ENGUN_JOGENHANTEIKEISUU) / 100 <= 0) return 0;
  std::vector<std::int32_t> codes;
  if (ListReinforcementSupporters(p, codes) == 0) return 0;
  std::vector<CSeiryoku*> candidates;
  std::size_t i = 0;
  for (CSeiryoku* c : GetWorld()->GetSeiryokuList()) {
    if (!IsValidRecord(c)) continue;
    const bool free = i < codes.size() && codes[i] == 0;
    // Advances for each valid clan before the refusal is acted on; moving it below the continue
    // would pair the later clans with the wrong codes.
    ++i;
    if (!free) continue;
    // A candidate must be able to fight all of the incoming clans, not just one. Clans listed
    // twice only repeat the test.
    const bool fightsAll = std::all_of(enemyClans.begin(), enemyClans.end(),
                                       [c](const CSeiryoku* e) { return EngunHostile(c, e); });
    if (fightsAll && CanProposeReinforcement(p, c, k, nullptr)) candidates.push_back(c);
  }
  if (candidates.empty()) return 0;
  // The clan with the most soldiers comes first and is the one named; equal strengths keep the
  // world's clan order.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const CSeiryoku* x, const CSeiryoku* y) {
                     return x->CountSoldiers() > y->CountSoldiers();
                   });
  CBushou* advisor = PickBestOfficer(main, nullptr);
  GetSimPresentation().ShowBushouMessageAt(
      EngunMsg(kEngunSuggestion, {MsgArg::Of(advisor), MsgArg::Of(p->GetDaimyou()),
                                  MsgArg::Of(candidates.front()), MsgArg::Of(k)})
          .c_str(),
      advisor, nullptr);
  // Set only once a suggestion was shown, so a call that found no helper leaves the base open for
  // a later one.
  k->SetFlag(kEngunSuggestedBit, 1);
  return 1;
}

std::int32_t FindHelperAgainst(const CSeiryoku* r, const CSeiryoku* o, CKyoten** outBase,
                               CSeiryoku** outClan) {
  if (r == nullptr || o == nullptr) return 0;
  for (CSeiryoku* x : GetWorld()->GetSeiryokuList()) {
    // The first helper in clan order with months left and a target owned by O is taken. When none
    // is found the out parameters keep their old values.
    if (!IsValidRecord(x) || x == r || x->GetEngunMonths(r) <= 0) continue;
    CKyoten* target = EngunTarget(x, r);
    if (target == nullptr || target->GetSeiryoku() != o) continue;
    if (outBase != nullptr) *outBase = target;
    if (outClan != nullptr) *outClan = x;
    return 1;
  }
  return 0;
}

void ListRequestTargetBases(const CSeiryoku* h, std::vector<CKyoten*>& out) {
  out.clear();
  if (h == nullptr) return;
  // A base named in two requests appears twice in the list.
  for (const auto& [r, months] : h->GetEngunTable())
    if (r != nullptr && months != 0)
      if (CKyoten* t = EngunTarget(h, r)) out.push_back(t);
}

void ListRequestWardBases(const CSeiryoku* h, std::vector<CKyoten*>& out) {
  out.clear();
  if (h == nullptr) return;
  // Months are not asked here, unlike for the targets above; ended requests drop out because their
  // ward was set to null.
  for (const auto& [r, months] : h->GetEngunTable())
    if (r != nullptr)
      if (CKyoten* w = EngunWard(h, r)) out.push_back(w);
}
