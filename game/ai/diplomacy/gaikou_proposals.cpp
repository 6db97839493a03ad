// The diplomatic availability tests, their tables and the immediate proposal entry points.
#include "game/ai/diplomacy/gaikou_proposals.h"

#include "game/ai/diplomacy/reinforcement.h"

#include "game/ai/analysis/kokuryoku.h"
#include "game/ai/analysis/reach_and_threat.h"
#include "game/ai/diplomacy/attitude.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/gaikou_resolution.h"
#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/gaikou_proposal.h"
#include "game/world/clans/rengou.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_relations.h"
#include "game/world/officers/tokusei.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "game/world/world_cursors.h"

#include <algorithm>
#include <array>

namespace {

// Decides whether clan A may put a diplomatic proposal to clan B, and sends the proposals that are
// made. The "Can" tests return 0 when the step is allowed and otherwise the code of the first rule
// that fails, so the order of the tests chooses the reason shown, and the same code differs in
// meaning from one test to the next. The "Propose" functions fill a proposal record and hand it to
// ResolveGaikouProposal without running those tests themselves, so a caller has to test first. The
// two "Request" functions apply the outcome at once for a computer receiver and ask the player
// through an envoy and a dialog. The marriage visitors serve both the tests and the candidate
// lists.
constexpr std::array<std::int32_t, 10> kProposalReplyKinds = {1, 2, 7, 6, 8, 9, 10, 11, 12, 13};

// The acceptance threshold of each reply dialog kind 0..12 (kind 1 reads the term instead);
// kinds without a threshold answer 0.
struct ProposalAcceptRow {
  // When false the id is a mere filler and must not be read.
  bool has;
  ParamId id;
};
constexpr ProposalAcceptRow kProposalNoThreshold{false, ParamId::szSQUARE};
// Indexed by reply kind, so rows may not be moved. Kinds 10, 11 and 12 share one threshold, and
// row 1 just holds the place of the alliance, whose value comes from the table by term.
constexpr std::array<ProposalAcceptRow, 13> kProposalAcceptParams = {
    ProposalAcceptRow{true, ParamId::GAIKOU_H07_ENGUN_SHOUDAKU},
    ProposalAcceptRow{true, ParamId::GAIKOU_H07_DOUMEI_SHOUDAKU0},
    ProposalAcceptRow{true, ParamId::GAIKOU_H07_ENGUMI_SHOUDAKU},
    ProposalAcceptRow{true, ParamId::GAIKOU_H07_TEISEN_SHOUDAKU},
    kProposalNoThreshold,
    kProposalNoThreshold,
    kProposalNoThreshold,
    kProposalNoThreshold,
    ProposalAcceptRow{true, ParamId::GAIKOU_H07_SHINJUU_SHOUDAKU},
    kProposalNoThreshold,
    ProposalAcceptRow{true, ParamId::GAIKOU_H07ZV_RENGOU_SHOUDAKU},
    ProposalAcceptRow{true, ParamId::GAIKOU_H07ZV_RENGOU_SHOUDAKU},
    ProposalAcceptRow{true, ParamId::GAIKOU_H07ZV_RENGOU_SHOUDAKU},
};
// This table and the two below are parallel: index 0, 1 or 2 is the alliance term in each of them.
constexpr std::array<ParamId, 3> kProposalAllianceAccept = {ParamId::GAIKOU_H07_DOUMEI_SHOUDAKU0,
                                                            ParamId::GAIKOU_H07_DOUMEI_SHOUDAKU1,
                                                            ParamId::GAIKOU_H07_DOUMEI_SHOUDAKU2};
constexpr std::array<ParamId, 3> kProposalAllianceCost = {ParamId::GAIKOU_H07_COMMAND_DOUMEI0,
                                                          ParamId::GAIKOU_H07_COMMAND_DOUMEI1,
                                                          ParamId::GAIKOU_H07_COMMAND_DOUMEI2};
constexpr std::array<std::int32_t, 3> kProposalAllianceMonths = {6, 12, 24};
// The player's subordination factor by B's attitude, in stance order.
constexpr std::array<ParamId, kGaikouStanceCount> kProposalShidouParams = {
    ParamId::GAIKOU_H07_JUUZOKU_SHIDOUKEISUU_FUTSUU,
    ParamId::GAIKOU_H07_JUUZOKU_SHIDOUKEISUU_DANZETSU,
    ParamId::GAIKOU_H07_JUUZOKU_SHIDOUKEISUU_TEKISHI,
    ParamId::GAIKOU_H07_JUUZOKU_SHIDOUKEISUU_IFU,
    ParamId::GAIKOU_H07_JUUZOKU_SHIDOUKEISUU_KEIBU,
    ParamId::GAIKOU_H07_JUUZOKU_SHIDOUKEISUU_KANSHIN,
    ParamId::GAIKOU_H07_JUUZOKU_SHIDOUKEISUU_SHINRAI,
    ParamId::GAIKOU_H07_JUUZOKU_SHIDOUKEISUU_KONWAKU,
};

bool ProposalValid(const CSeiryoku* c) { return IsValidRecord(c); }
// The null test keeps a missing clan from passing as the player when there is no player clan.
bool ProposalIsPlayer(const CSeiryoku* c) { return c != nullptr && c == GetPlayerSeiryoku(); }
// Asks for a valid suzerain record, not just a pointer that is set.
bool ProposalHasValidSuzerain(const CSeiryoku* c) {
  return c != nullptr && IsValidRecord(c->GetSuzerain());
}
// Looks in both directions, because a slot from A to B is not found when asking from B to A.
bool ProposalPending(const CSeiryoku* a, const CSeiryoku* b) {
  return HasClanPairSlot(a, b, -1) || HasClanPairSlot(b, a, -1);
}
// Reads B's single attitude value, which is its attitude to the player, so the answer has meaning
// when the player is the other side.
bool ProposalSevered(const CSeiryoku* b) {
  return b != nullptr && b->GetAttitude() == static_cast<std::int32_t>(GaikouStance::Danzetsu);
}
bool ProposalTransition(const CSeiryoku* a, const CSeiryoku* b) {
  return a->GetShiseiIkouMonths(b) > 0;
}
// The player's A meets a severed B, or a computer A is still changing its attitude to B.
bool ProposalEstranged(const CSeiryoku* a, const CSeiryoku* b) {
  return ProposalIsPlayer(a) ? ProposalSevered(b) : ProposalTransition(a, b);
}
bool ProposalAllied(const CSeiryoku* a, const CSeiryoku* b) { return a->GetDoumeiMonths(b) > 0; }
// Founding a coalition needs this to be false; joining one needs it to be true.
bool ProposalBothRengou() { return GetRengou(0) != nullptr && GetRengou(1) != nullptr; }

// The clan's officers: the residents of its bases (the clan's officer cursor, category 0).
std::int32_t ProposalOfficerCount(const CSeiryoku* c) {
  std::int32_t n = 0;
  for (auto it = c->BushouBegin(0), end = c->BushouEnd(0); it != end; ++it)
    if (IsValidRecord(*it)) ++n;
  return n;
}

// Visits every valid clan in the world's order and cannot be stopped. A visitor that is done early
// has to ignore the remaining calls, as CanFoundRengou does with its flag.
template <class Visit>
void ForEachLiveClanOfList(Visit&& visit) {
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  for (CSeiryoku* x : world->GetSeiryokuList())
    if (IsValidRecord(x)) visit(x);
}

// An unmarried woman qualifies either as a maiden or as a general who is at an active map object.
bool ProposalIsBride(const CBushou* o) {
  return o != nullptr && o->IsFemale() && !o->HasSpouse() &&
         (o->IsHime() || (o->IsGeneral() && IsActiveMapObject(o->GetLocationObject())));
}
bool ProposalInMaidens(const CBushou* o, const CSeiryoku* c) {
  const auto& maidens = c->GetHime();
  return std::find(maidens.begin(), maidens.end(), o) != maidens.end();
}

// The level byte of the lord's first trait of the category, -1 without one.
std::int32_t ProposalLordTraitLevel(const CBushou* lord, std::int32_t category) {
  // Any category other than 7 is read as 6.
  const CTokusei* t =
      category == 7 ? CBushou::FindTokuseiOfCategory7(lord) : FindTokuseiOfCategory6(lord);
  return t != nullptr ? t->GetByte302() : -1;
}

// A member of A's coalition is allied with B, tied to B by marriage or has ceasefire months
// for B.
bool ProposalRengouMemberTiedTo(const CSeiryoku* a, const CSeiryoku* b) {
  const CRengou* r = a->GetRengou();
  if (r == nullptr) return false;
  // One tied member is enough to answer for the whole coalition.
  for (const CSeiryoku* m : r->Members())
    if (m != nullptr && (ProposalAllied(m, b) || IsEngumi(m, b) || m->GetTeisenMonths(b) > 0))
      return true;
  return false;
}

// The reinforcement rules' availability test: 0 when A may ask B to defend the base.
std::int32_t ReinforcementRequestAllowed(const CSeiryoku* a, const CSeiryoku* b,
                                         const CKyoten* base, bool) {
  // Turns the yes or no answer into the code form of the other tests, where 0 means allowed.
  return CanProposeReinforcement(a, b, base, nullptr) ? 0 : 1;
}

// Holds the test that RequestReinforcement runs. SetReinforcementRequestTest can replace it and
// keeps it from becoming null.
ReinforcementRequestTest gReinforcementRequestTest = &ReinforcementRequestAllowed;

constexpr std::int32_t kRequestRefusedSe = 12;
constexpr std::int32_t kRequestLogCategory = 2;
constexpr std::int32_t kReinforcementRefusedMsg = 18025;
constexpr std::int32_t kCeasefireRefusedMsg = 18281;
// The same date that the title offer reads before it approaches the player.
constexpr std::int32_t kRequestBanDate = 1;

// The requester may not ask the player again before today plus the days.
void BanRequests(CSeiryoku* a, std::int32_t days) {
  CGameDate until;
  // On day 1000 with 30 days the ban runs until day 1030.
  until.FromDays(GetWorld()->GetGameState()->GetCurrentDate().ToDays() + days);
  a->SetDate(kRequestBanDate, until);
}

// A request of reply kind k that the player B answers: the envoy (naming `named`), then the
// reply dialog. On refusal the sound, the log entry naming A, the ban, and the refusal slot
// when the hostility rule finds a tie (suzerain, marriage or alliance) from `tiedX` to
// `tiedY`.
struct PlayerRequest {
  std::int32_t replyKind;
  std::int32_t refusedMsg;
  // The asking clan for reinforcements, but the mediator for a ceasefire.
  CSeiryoku* named;
  // This pair goes to the hostility rule in this order, and the suzerain reason depends on which
  // clan comes first.
  const CSeiryoku* tiedX;
  const CSeiryoku* tiedY;
  // The pair under which the refusal is recorded. An acceptance later clears the same pair in the
  // same order.
  CSeiryoku* slotX;
  CSeiryoku* slotY;
};
// Returns true when the player accepts. All effects of a refusal happen in here, so the caller can
// simply return.
bool AskPlayerRequest(CSeiryoku* a, CSeiryoku* b, const CGaikouProposal& proposal,
                      const PlayerRequest& request) {
  // Turning the envoy away counts as a refusal, and the dialog is then not shown.
  bool accepted = AnnounceEnvoyToPlayer(b, request.named, false);
  if (accepted) {
    accepted = GetSimPresentation().AskGaikouReply(request.replyKind, a, b, &proposal);
  }
  if (accepted) return true;
  ISimPresentation& ui = GetSimPresentation();
  ui.PlaySe(kRequestRefusedSe, 0, 3);
  const MsgArg arg = MsgArg::Of(a);
  const char* text = ui.GetMsg(request.refusedMsg, &arg, 1);
  // The log needs a string, so a missing message becomes an empty one.
  PostActionLog(kRequestLogCategory, 0, text != nullptr ? text : "", a);
  BanRequests(a, GetParam(ParamId::GAIKOU_H07_USER_KAIKIN));
  std::int32_t reason = -1;
  // The result of the call is ignored; what counts is the reason it writes. The start value -1
  // stands for no tie found.
  CheckSeiryokuHostility(request.tiedX, request.tiedY, false, &reason);
  if (reason == static_cast<std::int32_t>(HostilityReason::ASuzerainOfB) ||
      reason == static_cast<std::int32_t>(HostilityReason::MarriageTie) ||
      reason == static_cast<std::int32_t>(HostilityReason::Alliance))
    AddClanPairSlot(GetWorld()->GetGameState()->GetCurrentDate(), request.slotX, request.slotY,
                    kClanPairPlayerRefused);
  return false;
}

// The resolver takes the receiver first, so B and A change places here. Going through this
// function keeps that swap in one spot.
void ProposalResolve(CSeiryoku* a, CSeiryoku* b, GaikouProposalKind kind,
                     const CGaikouProposal& proposal, bool quiet, bool join) {
  ResolveGaikouProposal(b, a, static_cast<std::int32_t>(kind), &proposal, quiet, join);
}

}  // namespace

// ---- tables

std::int32_t GetReplyKind(std::int32_t proposalKind) {
  // Reply kinds do not follow the proposal order: proposal kind 2 gives 7 and kind 3 gives 6. A
  // number outside the table falls back to 1.
  if (proposalKind < 0 || proposalKind >= static_cast<std::int32_t>(kProposalReplyKinds.size()))
    return 1;
  return kProposalReplyKinds[static_cast<std::size_t>(proposalKind)];
}

// Reply kind 1 with term 2 reads the third alliance threshold, while term 3 gives 0. Reply kind 4
// has no threshold and gives 0, as does a kind outside the table.
std::int32_t GetAcceptThreshold(std::int32_t replyKind, std::int32_t term) {
  if (replyKind < 0 || replyKind >= static_cast<std::int32_t>(kProposalAcceptParams.size()))
    return 0;
  if (replyKind == 1) {
    if (term < 0 || term > 2) return 0;
    return GetParam(kProposalAllianceAccept[static_cast<std::size_t>(term)]);
  }
  const ProposalAcceptRow& row = kProposalAcceptParams[static_cast<std::size_t>(replyKind)];
  return row.has ? GetParam(row.id) : 0;
}

std::int32_t GetAllianceTermMonths(std::int32_t term) {
  // The term wraps into 0..2, also from below: -1 becomes 2 and gives 24 months, 4 becomes 1 and
  // gives 12.
  return kProposalAllianceMonths[static_cast<std::size_t>(((term % 3) + 3) % 3)];
}

// Wraps the term in the same way as GetAllianceTermMonths, so months and cost belong to the same
// term.
std::int32_t GetAllianceCost(std::int32_t term) {
  return GetParam(kProposalAllianceCost[static_cast<std::size_t>(((term % 3) + 3) % 3)]);
}

// The friendship the player needs with C for a coalition command. The cases are tried in order:
// inviting a member of the rival coalition, then a friendly tie, then C's attitude.
std::int32_t GetRengouCommandFriendship(const CSeiryoku* c, bool invitation) {
  const CSeiryoku* p = GetPlayerSeiryoku();
  if (invitation && p != nullptr && c != nullptr && IsRivalRengou(p, c))
    return GetParam(ParamId::GAIKOU_H07ZV_COMMAND_RENGOU_3);
  if (HasFriendlyTie(p, c)) return GetParam(ParamId::GAIKOU_H07ZV_COMMAND_RENGOU_0);
  // A missing clan is read as stance 0.
  const auto att = static_cast<GaikouStance>(c != nullptr ? c->GetAttitude() : 0);
  if (att == GaikouStance::Tekishi || att == GaikouStance::Keibu || att == GaikouStance::Konwaku)
    return GetParam(ParamId::GAIKOU_H07ZV_COMMAND_RENGOU_2);
  return GetParam(ParamId::GAIKOU_H07ZV_COMMAND_RENGOU_1);
}

// ---- availability tests

std::int32_t CanProposeAlliance(const CSeiryoku* a, const CSeiryoku* b, bool f1, bool f2) {
  if (!ProposalValid(a) || !ProposalValid(b)) return 2;
  const bool player = ProposalIsPlayer(a);
  // Pending slots matter here between two computer clans; with the player on either side they are
  // not looked at.
  if (!player && !ProposalIsPlayer(b) && ProposalPending(a, b)) return 1;
  if (player && IsInAnyRengouStatus(b)) return 1;
  if (IsRivalRengou(a, b)) return 9;
  if (ProposalHasValidSuzerain(a)) return 7;
  if (player && ProposalSevered(b)) return 2;
  if (!player && ProposalTransition(a, b)) return 8;
  if (ProposalAllied(a, b)) return 3;
  if (IsEngumi(a, b)) return 4;
  if (HasSuzerain(b)) return 5;
  // Either flag waives the friendship test. The price of the shortest term is the limit here, so
  // the longer terms need their own comparison through GetAllianceCost.
  if (player && !f1 && !f2 && GetFriendship(b, a) < GetParam(ParamId::GAIKOU_H07_COMMAND_DOUMEI0))
    return 6;
  return 0;
}

// Works in two ways: with both officers named it judges that pair, and with none it asks whether
// any free pair exists between the clans. The tests on the clans come first in both cases.
std::int32_t CanProposeMarriage(const CSeiryoku* a, const CSeiryoku* b, const CBushou* o1,
                                const CBushou* o2, bool skipFriendship) {
  if (!ProposalValid(a) || !ProposalValid(b)) return 2;
  const bool player = ProposalIsPlayer(a);
  if (!player && !ProposalIsPlayer(b) && ProposalPending(a, b)) return 1;
  if (player && IsInAnyRengouStatus(b)) return 1;
  if (IsRivalRengou(a, b)) return 9;
  if (ProposalHasValidSuzerain(a)) return 8;
  if (player && ProposalSevered(b)) return 2;
  if (IsEngumi(a, b)) return 3;
  if (HasSuzerain(b)) return 4;
  // Every path in this block returns, so a named pair is not subject to the friendship test below.
  // Naming a single officer gives 7.
  if (o1 != nullptr || o2 != nullptr) {
    if (o1 == nullptr || o2 == nullptr) return 7;
    // The groom is checked against his own clan, and the bride must be among the maidens of the
    // other one. The next test is the same with the clans exchanged.
    if (!o1->IsFemale() && o2->IsFemale())
      return IsEligibleGroom(o1, a) && ProposalInMaidens(o2, b) && ProposalIsBride(o2) ? 0 : 7;
    if (o1->IsFemale() && !o2->IsFemale())
      return IsEligibleGroom(o2, b) && ProposalInMaidens(o1, a) && ProposalIsBride(o1) ? 0 : 7;
    return 7;
  }
  // The brides first: a clan's maidens are few, its grooms are found among all its officers.
  const bool pair = (HasFreeEngumiBride(b) && HasFreeEngumiGroom(a)) ||
                    (HasFreeEngumiBride(a) && HasFreeEngumiGroom(b));
  if (!pair) return 5;
  // Comes after the pair test, so skipping friendship still requires a free bride and groom.
  if (skipFriendship) return 0;
  if (player && GetFriendship(b, a) < GetParam(ParamId::GAIKOU_H07_COMMAND_ENGUMI)) return 6;
  return 0;
}

// A demands that B become its vassal. B is measured together with its friends, so a small clan
// with strong ties can be out of reach.
std::int32_t CanProposeSubordination(const CSeiryoku* a, const CSeiryoku* b) {
  if (!ProposalValid(a) || !ProposalValid(b)) return 2;
  if (ProposalHasValidSuzerain(a)) return 6;
  if (HasSuzerain(b)) return 5;
  if (b->GetDaimyou()->GetFlagGrade() >= 2) return 2;
  // Starts with B's own power, and the walk adds every valid clan that has a friendly tie with B.
  std::int32_t s = CalcKokuryoku(b);
  ForEachLiveClanOfList([&](const CSeiryoku* x) {
    if (x != b && HasFriendlyTie(b, x)) s += CalcKokuryoku(x);
  });
  if (s > GetParam(ParamId::GAIKOU_H07_JUUZOKU_KOKURYOKU_MAX)) return 2;
  const bool player = ProposalIsPlayer(a);
  if (HasClanPairSlot(a, b, -1) || (player && IsInAnyRengouStatus(b))) return 3;
  if (IsRivalRengou(a, b)) return 7;
  // The factor is a percentage. Computer clans use the full 100, the player a value set by B's
  // attitude.
  std::int32_t h = 100;
  if (player) {
    // Keeps the attitude inside the parameter table, whatever value the clan holds.
    const std::int32_t att = std::clamp(b->GetAttitude(), 0, kGaikouStanceCount - 1);
    h = GetParam(kProposalShidouParams[static_cast<std::size_t>(att)]);
  }
  // With A at 5000, B and friends at 3000 and a factor of 80, the margin is 2000 * 80 / 100 =
  // 1600. Soldiers and officers must also exceed B's by their margins, there counting B alone;
  // failing one of the three gives 4.
  if ((CalcKokuryoku(a) - s) * h / 100 < GetParam(ParamId::GAIKOU_H07_JUUZOKU_KOKURYOKUSA) ||
      a->CountSoldiers() - b->CountSoldiers() < GetParam(ParamId::GAIKOU_H07_JUUZOKU_SOUHEISUUSA) ||
      ProposalOfficerCount(a) - ProposalOfficerCount(b) <
          GetParam(ParamId::GAIKOU_H07_JUUZOKU_SOUBUSHOUSUUSA))
    return 4;
  return 0;
}

// Checks for a tie to break, then for a shared coalition, which forbids it. The result 1 means
// that units of A stand next to bases of B.
std::int32_t CanProposeBreakOff(const CSeiryoku* a, const CSeiryoku* b) {
  if (!ProposalValid(a) || !ProposalValid(b)) return 2;
  const bool tied =
      b->GetSuzerain() == a || a->GetSuzerain() == b || IsEngumi(a, b) || ProposalAllied(a, b);
  if (!tied) return 2;
  if (IsSameRengou(a, b)) return 3;
  return HasArmyContact(a, b, nullptr, nullptr) ? 1 : 0;
}

// A offers to become B's vassal, so the size comparisons run the other way round from
// CanProposeSubordination.
std::int32_t CanProposeSubmission(const CSeiryoku* a, const CSeiryoku* b) {
  if (!ProposalValid(a) || !ProposalValid(b)) return 8;
  const bool player = ProposalIsPlayer(a);
  if (!player) {
    // Computer lords of grade 2 or 3 do not submit. The player is exempt from this and from the
    // slot test.
    const std::int32_t grade = a->GetDaimyou()->GetFlagField19();
    if (grade == 2 || grade == 3 || HasClanPairSlot(b, a, -1)) return 1;
  }
  if (player && IsInAnyRengouStatus(b)) return 1;
  if (IsRivalRengou(a, b)) return 10;
  // Must come before the two suzerain tests, which would otherwise report a tie between A and B as
  // one with a third clan.
  if (a->GetSuzerain() == b || b->GetSuzerain() == a) return 2;
  if (HasSuzerain(b)) return 3;
  if (HasSuzerain(a)) return 4;
  // Being some clan's suzerain outranks a tie elsewhere, so the walk ends at the first vassal
  // and tests ties only until one is found.
  bool tiedElsewhere = false;
  for (const CSeiryoku* x : GetWorld()->GetSeiryokuList()) {
    if (!IsValidRecord(x)) continue;
    if (x->GetSuzerain() == a) return 5;
    if (!tiedElsewhere && x != b && x != a && (ProposalAllied(a, x) || IsEngumi(a, x)))
      tiedElsewhere = true;
  }
  if (tiedElsewhere) return 6;
  const std::int32_t powerA = CalcKokuryoku(a);
  const std::int32_t powerB = CalcKokuryoku(b);
  const std::int32_t castlesA = a->CountHonjou();
  // Upper limits on A itself, whatever B's size: reaching either one gives 7.
  if (castlesA >= GetParam(ParamId::GAIKOU_H07_SHINJUU_HONJOUSUU_MAX) ||
      powerA >= GetParam(ParamId::GAIKOU_H07_SHINJUU_KOKURYOKU_MAX))
    return 7;
  // B must have more main castles than A and lead in power, soldiers and officers by the set
  // margins. Equal castle counts already fail.
  if (castlesA >= b->CountHonjou() ||
      powerB - powerA < GetParam(ParamId::GAIKOU_H07_SHINJUU_KOKURYOKUSA) ||
      b->CountSoldiers() - a->CountSoldiers() < GetParam(ParamId::GAIKOU_H07_SHINJUU_SOUHEISUUSA) ||
      ProposalOfficerCount(b) - ProposalOfficerCount(a) <
          GetParam(ParamId::GAIKOU_H07_SHINJUU_SOUBUSHOUSUUSA))
    return 8;
  // Contact alone is not enough; B must also be among the clans A can deal with. The list is built
  // only after the cheaper tests have passed.
  if (AreClansInContact(a, b, false)) {
    GameList<CSeiryoku*> targets;
    CollectGaikouTargetClans(targets, a, false);
    if (std::find(targets.begin(), targets.end(), b) != targets.end()) return 0;
  }
  return 9;
}

// A proposes a coalition led by B against T. T may be null while no target has been chosen, and A
// may equal B when A wants to lead.
std::int32_t CanFoundRengou(const CSeiryoku* a, const CSeiryoku* b, const CSeiryoku* t,
                            bool allClans, bool ownSuzerain) {
  if (!ProposalValid(a)) return 8;
  if (t != nullptr && !ProposalValid(t)) return 1;
  if (!ProposalValid(b)) return 2;
  if (HasSuzerain(t)) return 3;
  if (HasSuzerain(b)) return 4;
  // The flag lifts the rule that a vassal may not propose.
  if (!ownSuzerain && ProposalHasValidSuzerain(a)) return 5;
  if (t != nullptr && (IsFriendlyClan(a, t) || a->GetTeisenMonths(t) > 0)) return 6;
  if (t != nullptr && (IsFriendlyClan(b, t) || b->GetTeisenMonths(t) > 0)) return 7;
  if (a != b && ProposalEstranged(a, b)) return 8;
  if (ProposalPending(a, b)) return 9;
  const bool player = ProposalIsPlayer(a);
  // Asks whether enough partners exist instead of judging B further, and returns before the tests
  // of free slots, leader strength and friendship.
  if (allClans) {
    std::int32_t count = 0;
    bool enough = false;
    ForEachLiveClanOfList([&](const CSeiryoku* x) {
      if (enough) return;
      if (x != a) {
        if (ProposalEstranged(a, x) || ProposalPending(a, x)) return;
        const CSeiryoku* s = x->GetSuzerain();
        // A vassal counts as a partner only if its suzerain is the player making the proposal.
        if (s != nullptr && (!player || s != a)) return;
        if (t != nullptr && (HasFriendlyTie(x, t) || x->GetTeisenMonths(t) > 0)) return;
      }
      // A counts as the first clan, so one suitable partner brings the count to 2 and is enough.
      // With A alone the result is 10.
      enough = ++count > 1;
    });
    return enough ? 0 : 10;
  }
  if (ProposalBothRengou()) return 12;
  // A leader below the power limit can still qualify by standing: one of the two trait levels must
  // reach the needed value. With a need of 5, levels 3 and 5 pass, while a lord without either
  // trait has -1 twice and fails.
  if (CalcKokuryoku(b) < GetParam(ParamId::GAIKOU_H07ZV_RENGOU_MEISHU_KOKURYOKU)) {
    const std::int32_t need = GetParam(ParamId::GAIKOU_H07ZV_RENGOU_MEISHU_IKAI);
    const CBushou* lord = b->GetDaimyou();
    if (ProposalLordTraitLevel(lord, 7) < need && ProposalLordTraitLevel(lord, 6) < need) return 13;
  }
  if (player && a != b && GetFriendship(b, a) < GetRengouCommandFriendship(b)) return 11;
  return 0;
}

// Whether A may choose T as the target of a coalition.
std::int32_t CanTargetRengou(const CSeiryoku* a, const CSeiryoku* t, bool skipPower,
                             bool ownSuzerain) {
  if (!ProposalValid(a) || !ProposalValid(t)) return 1;
  if ((!ownSuzerain && ProposalHasValidSuzerain(a)) || HasSuzerain(t)) return 5;
  if (HasFriendlyTie(a, t) || a->GetTeisenMonths(t) > 0) return 6;
  // The power limit applies to the player's choice; computer clans may pick a weaker target.
  if (ProposalIsPlayer(a) && !skipPower &&
      CalcKokuryoku(t) < GetParam(ParamId::GAIKOU_H07ZV_RENGOU_HYOUTEKI_KOKURYOKU))
    return 4;
  // A clan that is already in a coalition cannot be the target.
  if (t->GetRengou() != nullptr) return 7;
  return 0;
}

std::int32_t CanJoinRengou(const CSeiryoku* a, const CSeiryoku* leader, bool noFriendship) {
  if (!ProposalValid(a) || !ProposalValid(leader) || !leader->IsRengouLeader()) return 4;
  if (ProposalHasValidSuzerain(a)) return 1;
  // Joining needs both coalitions to exist, the opposite of founding one.
  if (!ProposalBothRengou()) return 2;
  if (a->GetRengou() != nullptr || ProposalEstranged(a, leader)) return 4;
  // Leaves before the tests for pending slots and coalition status as well, not just before
  // friendship.
  if (noFriendship) return 0;
  if (ProposalIsPlayer(a)) {
    if (a != leader && GetFriendship(leader, a) < GetRengouCommandFriendship(leader)) return 4;
  } else {
    // Computer clans stop here; the pending and status tests below concern the player.
    return 0;
  }
  if (ProposalPending(a, leader)) return 5;
  const CRengou* r = leader->GetRengou();
  if (r != nullptr && HasRengouStatus(r->GetIndex())) return 6;
  return 0;
}

// A invites B, either into A's existing coalition or, with byCoalition, while one may still be in
// the making. The flags loosen single rules, and the tests after the first block hold for both
// ways.
std::int32_t CanInviteToRengou(const CSeiryoku* a, const CSeiryoku* b, bool byCoalition,
                               bool keepSlot, bool skipSuzerain) {
  if (!ProposalValid(a) || !ProposalValid(b)) return 5;
  if (!skipSuzerain && ProposalHasValidSuzerain(a)) return 1;
  const bool player = ProposalIsPlayer(a);
  if (byCoalition) {
    // While a coalition slot is still free, the negotiation between B and A must name a valid
    // third clan.
    if (keepSlot && !ProposalBothRengou() &&
        GetValidSeiryoku(GetNegotiationThirdClan(b, a)) == nullptr)
      return 3;
    const CSeiryoku* s = b->GetSuzerain();
    // A vassal of the player may be asked by the player; any other vassal is out.
    if (s != nullptr && (!player || s != a)) return 6;
  } else {
    if (!ProposalBothRengou()) return 2;
    if (a->GetRengou() == nullptr) return 3;
    if (HasSuzerain(b)) return 6;
  }
  if (!keepSlot && !skipSuzerain && player && a != b &&
      GetFriendship(b, a) < GetRengouCommandFriendship(b, true))
    return 7;
  if (ProposalPending(a, b)) return 11;
  // B is already a member somewhere. The same coalition gives 9, while a member of the other one
  // can be invited, for the player only if it has no coalition status running.
  if (b->GetRengou() != nullptr) {
    if (b->GetRengou() == a->GetRengou()) return 9;
    if (HasSuzerain(b)) return 6;
    if (!player) return 0;
    return IsInAnyRengouStatus(b) ? 12 : 0;
  }
  if (player && ProposalSevered(b)) return 5;
  if (!player && ProposalTransition(a, b)) return 8;
  // A tie between B and any member blocks the invitation, not just a tie with A itself.
  if (ProposalRengouMemberTiedTo(a, b)) return 10;
  const CSeiryoku* s = b->GetSuzerain();
  if (s != nullptr && !(player && s == a)) return 6;
  return 0;
}

// A leaves the coalition. With the flag, B may be the leader; A itself may not be one in any case.
std::int32_t CanWithdrawFromRengou(const CSeiryoku* a, const CSeiryoku* b, bool flag) {
  if (!ProposalValid(a) || !ProposalValid(b)) return 2;
  if (!ProposalBothRengou()) return 1;
  if (!flag && b->IsRengouLeader()) return 5;
  if (a->IsRengouLeader()) return 3;
  const CRengou* r = a->GetRengou();
  if (r == nullptr) return 2;
  for (auto it = a->GarrisonBegin(); it != a->GarrisonEnd(); ++it) {
    const CButai* unit = *it;
    if (unit == nullptr) continue;
    const CSeiryoku* owner = unit->UnitGoal().GetSeiryoku();
    // A unit on its way to another member's place would be left with a goal outside A's coalition,
    // so it blocks the withdrawal.
    if (owner != nullptr && owner != a && r->HasMember(owner)) return 4;
  }
  return 0;
}

// Collects A's possible partners once, so one scan can judge many enemies without repeating that
// search. The answers hold for the state of the world when the scan was made.
CeasefireMediatorScan::CeasefireMediatorScan(const CSeiryoku* a)
    : a_(a), player_(ProposalIsPlayer(a)) {
  if (a == nullptr) return;
  GameList<CSeiryoku*> targets;
  CollectGaikouTargetClans(targets, a, false);
  for (const CSeiryoku* t : targets)
    if (const std::int32_t id = t != nullptr ? t->GetIndex() : -1; id >= 0 && id < kClans)
      targets_.set(static_cast<std::size_t>(id));
}

// Works out a clan's power at its first use and keeps it. A scan held while clans change would go
// on comparing the old values.
std::int32_t CeasefireMediatorScan::Power(const CSeiryoku* clan) {
  const std::int32_t id = clan->GetIndex();
  // An index without a place in the cache is calculated anew each time.
  if (id < 0 || id >= kClans) return CalcKokuryoku(clan);
  const auto slot = static_cast<std::size_t>(id);
  if (!powerKnown_.test(slot)) {
    power_[slot] = CalcKokuryoku(clan);
    powerKnown_.set(slot);
  }
  return power_[slot];
}

bool CeasefireMediatorScan::IsTarget(const CSeiryoku* clan) const {
  const std::int32_t id = clan->GetIndex();
  return id >= 0 && id < kClans && targets_.test(static_cast<std::size_t>(id));
}

// Judges X as mediator between A and its enemy E: 0 when X can serve, otherwise the first reason
// against it. The cheap tests come before those that calculate power.
std::int32_t CeasefireMediatorScan::Code(const CSeiryoku* e, const CSeiryoku* x) {
  // The cache and the bit set have one place for each clan, so the two constants must stay equal.
  static_assert(kClans == CSeiryoku::kCount);
  const CSeiryoku* a = a_;
  if (a == nullptr || e == nullptr || x == nullptr) return 1;
  const CSeiryoku* sa = a->GetSuzerain();
  const CSeiryoku* sx = x->GetSuzerain();
  if (x == a || x == e || !IsTarget(x)) return 1;
  // A vassal can turn to nobody but its own suzerain.
  if (sa != nullptr && sa != x) return 9;
  if (sx != nullptr && sx != a) return 2;
  // The mediator must be strictly stronger than the enemy; equal power gives 3.
  if (Power(x) <= Power(e)) return 3;
  if (x->GetKousenMonths(a) > 0) return 4;
  if (x->GetKousenMonths(e) > 0 || e->GetKousenMonths(x) > 0) return 5;
  if (player_ && ProposalSevered(x)) return 6;
  if (player_ && GetFriendship(x, a) < GetParam(ParamId::GAIKOU_H07_COMMAND_TEISEN)) return 7;
  if (ProposalIsPlayer(x)) return 8;
  if (IsRivalRengou(a, x)) return 10;
  return 0;
}

// Calls the visitor with a code for each valid clan in world order until it returns true. The
// result tells whether the visitor stopped the walk.
bool CeasefireMediatorScan::Visit(const CSeiryoku* e,
                                  const std::function<bool(std::int32_t)>& visit) {
  const CWorld* world = GetWorld();
  if (a_ == nullptr || e == nullptr || a_ == e || world == nullptr) return false;
  for (const CSeiryoku* x : world->GetSeiryokuList())
    if (IsValidRecord(x) && visit(Code(e, x))) return true;
  return false;
}

// Keeps the codes of rejected clans too, one for each valid clan, so a position in the list
// follows the world's clan order with invalid clans left out.
bool CeasefireMediatorScan::List(const CSeiryoku* e, std::vector<std::int32_t>& codes) {
  codes.clear();
  bool any = false;
  Visit(e, [&](std::int32_t code) {
    codes.push_back(code);
    any = any || code == 0;
    // Returning false keeps the walk going after a mediator has been found, so the list is
    // complete.
    return false;
  });
  return any;
}

// Stops at the first clan with code 0, which spares the remaining tests.
bool CeasefireMediatorScan::HasMediator(const CSeiryoku* e) {
  return Visit(e, [](std::int32_t code) { return code == 0; });
}

// Builds a new scan on each call. For several enemies of the same A, one CeasefireMediatorScan
// avoids collecting the targets again.
bool ListCeasefireMediators(const CSeiryoku* a, const CSeiryoku* e,
                            std::vector<std::int32_t>& codes) {
  codes.clear();
  if (a == nullptr || e == nullptr || a == e) return false;
  return CeasefireMediatorScan(a).List(e, codes);
}

// ---- marriage candidates

bool VisitEngumiBrides(const CSeiryoku* c, const BushouVisitor& visit) {
  // For this and the next two visitors, true means that the visitor accepted an officer and the
  // walk stopped there; false covers both an empty list and no match.
  if (c == nullptr) return false;
  for (CBushou* o : c->GetHime())
    if (ProposalIsBride(o) && visit(o)) return true;
  return false;
}

// Walks all officers of the clan, which makes it the longer search of the two marriage sides.
bool VisitEngumiGrooms(const CSeiryoku* c, const BushouVisitor& visit) {
  if (c == nullptr) return false;
  for (auto it = c->BushouBegin(0), end = c->BushouEnd(0); it != end; ++it)
    if (IsEligibleGroom(*it, c) && visit(*it)) return true;
  return false;
}

// Visits the officers of C who are named in a running negotiation with another clan. One officer
// may be visited more than once, since several records can name him.
bool VisitNegotiationBushou(const CSeiryoku* c, const BushouVisitor& visit) {
  const CWorld* world = GetWorld();
  if (c == nullptr || world == nullptr) return false;
  const auto named = [&](const CBushou* o) {
    // Records can name officers of either clan, so those outside C are passed over.
    return o != nullptr && o->GetSeiryoku() == c && visit(const_cast<CBushou*>(o));
  };
  // Only a negotiation that still has days to run names anybody: a record left with 0 days
  // (a refused proposal's kind) no longer binds its officers.
  const auto namedBy = [&](const SeiryokuRelation* r) {
    return r != nullptr && r->negotiationDays >= 1 &&
           (named(r->partnerBushou) || named(r->ownBushou));
  };
  for (const CSeiryoku* x : world->GetSeiryokuList()) {
    if (!IsValidRecord(x) || x == c) continue;
    // Both directions are read, since the negotiation may be recorded on C's side or on the other
    // clan's.
    if (namedBy(c->GetRelation(x->GetIndex())) || namedBy(x->GetRelation(c->GetIndex())))
      return true;
  }
  return false;
}

void ListEngumiBrides(const CSeiryoku* c, std::vector<CBushou*>& out) {
  out.clear();
  VisitEngumiBrides(c, [&out](CBushou* o) {
    out.push_back(o);
    return false;
  });
}

void ListEngumiGrooms(const CSeiryoku* c, std::vector<CBushou*>& out) {
  out.clear();
  VisitEngumiGrooms(c, [&out](CBushou* o) {
    // An officer whom the cursor yields twice is listed once.
    if (std::find(out.begin(), out.end(), o) == out.end()) out.push_back(o);
    return false;
  });
}

// Duplicates stay in the list, unlike in ListEngumiGrooms.
void ListNegotiationBushou(const CSeiryoku* c, std::vector<CBushou*>& out) {
  out.clear();
  VisitNegotiationBushou(c, [&out](CBushou* o) {
    out.push_back(o);
    return false;
  });
}

// Stops at the first record naming the officer. A null officer matches nobody, because the visitor
// is not called with null.
bool IsNegotiationBushou(const CSeiryoku* c, const CBushou* officer) {
  return VisitNegotiationBushou(c, [officer](const CBushou* o) { return o == officer; });
}

// True as soon as one bride is not bound by a running negotiation. The negotiation records are
// walked again for each candidate, so the order of tests in CanProposeMarriage saves time.
bool HasFreeEngumiBride(const CSeiryoku* c) {
  return VisitEngumiBrides(c, [c](const CBushou* o) { return !IsNegotiationBushou(c, o); });
}

bool HasFreeEngumiGroom(const CSeiryoku* c) {
  return VisitEngumiGrooms(c, [c](const CBushou* o) { return !IsNegotiationBushou(c, o); });
}

// Returns 0 for a possible pair, 1 for two officers of the same sex, 2 for an invalid record or
// close kin, and 3 for a grandparent.
std::int32_t CheckEngumiPair(const CBushou* o1, const CBushou* o2) {
  if (!IsValidRecord(o1) || !IsValidRecord(o2)) return 2;
  if (o1->IsFemale() == o2->IsFemale()) return 1;
  // From here on m is the man and w the woman, whichever order they came in.
  const CBushou* m = o1->IsFemale() ? o2 : o1;
  const CBushou* w = o1->IsFemale() ? o1 : o2;
  if (CBushou::IsSameLineage(m, w) || CBushou::IsKin(w->GetFather(), m) || m->GetMother() == w)
    return 2;
  const CBushou* mFather = m->GetFather();
  const CBushou* mMother = m->GetMother();
  const CBushou* wMother = w->GetMother();
  // She is the mother of his father or of his mother, or he is the father of her mother. Each
  // parent may be unknown and is tested first.
  if ((mFather != nullptr && mFather->GetMother() == w) ||
      (mMother != nullptr && mMother->GetMother() == w) ||
      (wMother != nullptr && wMother->GetFather() == m))
    return 3;
  return 0;
}

// Finds units of A within one road node of a base of B; the opposite direction is not looked at.
// Both lists are optional and are added to, not cleared.
bool HasArmyContact(const CSeiryoku* a, const CSeiryoku* b, std::vector<ArmyContact>* pairs,
                    std::vector<CKyoten*>* bases) {
  if (a == nullptr || b == nullptr) return false;
  bool any = false;
  for (auto unitIt = a->GarrisonBegin(); unitIt != a->GarrisonEnd(); ++unitIt) {
    CButai* unit = *unitIt;
    if (unit == nullptr || !IsActiveMapObject(unit)) continue;
    CEntityRef at;
    at.SetButai(unit);
    for (const CGundan* corps : b->GetGundanList()) {
      if (corps == nullptr) continue;
      for (CKyoten* base : corps->MemberBases()) {
        const CMapGraphElement* node = GetKyotenNetworkVertex(base);
        if (node == nullptr || !IsWithinRoadNodes(at, node, 1, false, true, false, nullptr))
          continue;
        any = true;
        // Without a list to fill, the first contact answers the question.
        if (pairs == nullptr && bases == nullptr) return true;
        if (pairs != nullptr) pairs->push_back({unit, base});
        // Several units can stand near one base, so the base is added once, while the pairs list
        // keeps every unit and base combination.
        if (bases != nullptr && std::find(bases->begin(), bases->end(), base) == bases->end())
          bases->push_back(base);
      }
    }
  }
  return any;
}

// ---- entry points

void ProposeAlliance(CSeiryoku* a, CSeiryoku* b, std::int32_t term, bool quiet, bool join,
                     std::int32_t months) {
  CGaikouProposal p;
  p.Clear();
  // The term index travels in amount and the months in value; the record has no fields of its own
  // for them.
  p.amount = term;
  p.value = months;
  ProposalResolve(a, b, GaikouProposalKind::Alliance, p, quiet, join);
}

// Takes the two officers in either order and sorts them into bride and groom.
void ProposeMarriage(CSeiryoku* a, CSeiryoku* b, CBushou* o1, CBushou* o2, bool quiet, bool join) {
  CGaikouProposal p;
  p.Clear();
  // If the first officer is missing or a man, the second one is taken as the bride.
  const bool firstIsBride = o1 != nullptr && o1->IsFemale();
  p.bride = firstIsBride ? o1 : o2;
  p.groom = firstIsBride ? o2 : o1;
  ProposalResolve(a, b, GaikouProposalKind::Marriage, p, quiet, join);
}

void ProposeSubordination(CSeiryoku* a, CSeiryoku* b, bool quiet, bool join) {
  CGaikouProposal p;
  p.Clear();
  ProposalResolve(a, b, GaikouProposalKind::SubordinationDemand, p, quiet, join);
}

void ProposeBreakOff(CSeiryoku* a, CSeiryoku* b, bool quiet, bool join) {
  CGaikouProposal p;
  p.Clear();
  ProposalResolve(a, b, GaikouProposalKind::BreakOff, p, quiet, join);
}

void ProposeSubmission(CSeiryoku* a, CSeiryoku* b, bool quiet, bool join) {
  CGaikouProposal p;
  p.Clear();
  ProposalResolve(a, b, GaikouProposalKind::SubmissionOffer, p, quiet, join);
}

// Differs from ProposeRengouFoundingByProposer in the proposal kind alone, which settles whether
// receiver or proposer leads.
void ProposeRengouFounding(CSeiryoku* a, CSeiryoku* b, CSeiryoku* target, bool skip, bool quiet,
                           bool join) {
  CGaikouProposal p;
  p.Clear();
  p.thirdClan = target;
  // The record stores the flag as a number, 1 for skip.
  p.value2 = skip ? 1 : 0;
  p.coalitionIndex = 0;
  ProposalResolve(a, b, GaikouProposalKind::FoundUnderReceiver, p, quiet, join);
}

void ProposeRengouFoundingByProposer(CSeiryoku* a, CSeiryoku* b, CSeiryoku* target, bool skip,
                                     bool quiet, bool join) {
  CGaikouProposal p;
  p.Clear();
  p.thirdClan = target;
  p.value2 = skip ? 1 : 0;
  p.coalitionIndex = 0;
  ProposalResolve(a, b, GaikouProposalKind::FoundUnderProposer, p, quiet, join);
}

// Does nothing when A has no coalition, so the caller gets no sign that no proposal was sent.
void ProposeRengouInvitation(CSeiryoku* a, CSeiryoku* b, bool quiet, bool join) {
  CRengou* r = a != nullptr ? a->GetRengou() : nullptr;
  if (r == nullptr) return;
  CGaikouProposal p;
  p.Clear();
  p.coalitionIndex = r->GetIndex();
  // Takes the second member as the third clan. With members L and M that is M; with L alone the
  // iterator reaches the end and the third clan is null.
  auto it = r->Members().begin();
  if (it != r->Members().end()) ++it;
  p.thirdClan = it != r->Members().end() ? *it : nullptr;
  ProposalResolve(a, b, GaikouProposalKind::CoalitionInvitation, p, quiet, join);
}

void NotifyRengouWithdrawal(CSeiryoku* a, CSeiryoku* b, bool quiet, bool join) {
  CRengou* r = a != nullptr ? a->GetRengou() : nullptr;
  if (r == nullptr) return;
  CGaikouProposal p;
  p.Clear();
  p.coalitionIndex = r->GetIndex();
  // Here the third clan is the first member, not the second as in an invitation.
  p.thirdClan = r->Members().empty() ? nullptr : r->Members().front();
  ProposalResolve(a, b, GaikouProposalKind::CoalitionWithdrawal, p, quiet, join);
}

// Returns 1 when officer O belongs to the marriage tie between A and B. The contact flag is worked
// out only when a tie exists and O is not part of it; in all other cases it stays false.
std::int32_t IsEngumiKin(const CSeiryoku* a, const CSeiryoku* b, const CBushou* o, bool* contact) {
  if (contact != nullptr) *contact = false;
  CBushou* tie = nullptr;
  CBushou* own = nullptr;
  GetEngumiBushouPair(a, b, tie, own);
  if (tie == nullptr || own == nullptr) return 0;
  // If the tie officer is a woman, she alone counts; if a man, his kin count.
  if (tie->IsFemale() ? tie == o : CBushou::IsKin(tie, o)) return 1;
  if (contact != nullptr) *contact = HasArmyContact(a, b, nullptr, nullptr);
  return 0;
}

// Null brings back the default test. The previous test is returned so that a caller can put it
// back later.
ReinforcementRequestTest SetReinforcementRequestTest(ReinforcementRequestTest test) {
  const ReinforcementRequestTest previous = gReinforcementRequestTest;
  gReinforcementRequestTest = test != nullptr ? test : &ReinforcementRequestAllowed;
  return previous;
}

// A asks B for help in defending the base. The test runs for both kinds of receiver, and nothing
// happens unless it returns 0.
void RequestReinforcement(CSeiryoku* a, CSeiryoku* b, CKyoten* base, bool /*quiet*/) {
  if (a == nullptr || b == nullptr || gReinforcementRequestTest == nullptr ||
      gReinforcementRequestTest(a, b, base, false) != 0)
    return;
  CGaikouProposal p;
  p.Clear();
  p.object = base;
  // A computer clan is not asked: the outcome is applied straight away.
  if (b != GetPlayerSeiryoku()) {
    ApplyGaikouOutcome(a, b, 0, &p);
    return;
  }
  // The tie is looked up from A to B, while a refusal is recorded from B to A.
  if (!AskPlayerRequest(a, b, p, {0, kReinforcementRefusedMsg, a, a, b, b, a})) return;
  // An accepted request also bars A from asking again for a while. With parameters of 10 days and
  // 3 periods that is 10 + 30 * 3 = 100 days.
  BanRequests(a, GetParam(ParamId::GAIKOU_H07_USER_KAIKIN_ENGUN) +
                     30 * GetParam(ParamId::GAIKOU_H07_ENGUN_ENGUNKIKAN));
  // Accepting wipes out earlier refusals recorded for this pair.
  ClearClanPairSlots(b, a, kClanPairPlayerRefused);
  ApplyGaikouOutcome(a, b, 0, &p);
}

// A asks B for a ceasefire through the mediator M. No availability test is run here, so the caller
// has to have chosen a mediator that CeasefireMediatorScan accepts.
void RequestMediatedCeasefire(CSeiryoku* a, CSeiryoku* b, CSeiryoku* m, bool /*quiet*/) {
  if (a == nullptr || b == nullptr || m == nullptr) return;
  CGaikouProposal p;
  p.Clear();
  p.mediator = m;
  if (b != GetPlayerSeiryoku()) {
    ApplyGaikouOutcome(a, b, 3, &p);
    return;
  }
  // The envoy speaks for M, and a refusal is recorded against M because it is M's tie with B that
  // was slighted. The log entry and the ban still go to A.
  if (!AskPlayerRequest(a, b, p, {3, kCeasefireRefusedMsg, m, b, m, b, m})) return;
  ClearClanPairSlots(b, m, kClanPairPlayerRefused);
  ApplyGaikouOutcome(a, b, 3, &p);
}
