// The daily negotiation pass.
#include "game/ai/diplomacy/negotiation_pass.h"

#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/gaikou_proposals.h"
#include "game/ai/diplomacy/gaikou_resolution.h"
#include "game/core/param_table.h"
#include "game/world/clans/gaikou_proposal.h"
#include "game/world/clans/rengou.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

namespace {

// Runs pending negotiations between clans as a day-by-day countdown. Each call first tests whether
// the proposal from proposer P to receiver R still stands; a non-zero reason code ends it, and
// when P is the player a failure text is chosen and some of the friendship spent may come back.
// While the code is 0 the stored day count falls by one, and on reaching 0 the fields of R's
// record for P are packed into a CGaikouProposal and handed to ResolveGaikouProposal. Reason codes
// have meaning only within their kind, so a code must be looked up in the table of the kind that
// produced it.
constexpr std::int32_t kNegotiationFailSe = 17;
constexpr std::int32_t kNegotiationLogCategory = 2;
constexpr std::int32_t kNegotiationMaxDays = 31;
// A text of 0 posts no notice.
constexpr std::int32_t kNegotiationNoNotice = 0;

// The failure texts of a kind: by reason code, else the default.
struct NegotiationReasonText {
  std::int32_t reason;
  std::int32_t text;
};
// The span only views a table, so an entry has to refer to storage that lives as long as the
// program, as the constexpr arrays below do.
struct NegotiationNotice {
  std::int32_t title;
  std::int32_t fallback;
  std::span<const NegotiationReasonText> texts;
};

constexpr NegotiationReasonText kNegotiationTexts0[] = {{2, 18145}, {3, 18146}, {4, 18147},
                                                        {5, 18148}, {7, 18302}, {9, 18595}};
constexpr NegotiationReasonText kNegotiationTexts1[] = {{2, 18157}, {3, 18158}, {4, 18159},
                                                        {7, 18160}, {8, 18305}, {9, 18596}};
constexpr NegotiationReasonText kNegotiationTexts2[] = {{2, 18153}, {3, 18303}, {4, 18154},
                                                        {5, 18155}, {6, 18304}, {7, 18597}};
constexpr NegotiationReasonText kNegotiationTexts3[] = {{1, 18151}, {3, 18567}};
constexpr NegotiationReasonText kNegotiationTexts4[] = {{2, 18307}, {3, 18308}, {4, 18309},
                                                        {5, 18310}, {6, 18311}, {7, 18312},
                                                        {8, 18313}, {9, 18314}, {10, 18598}};
// Code 9, a receiver already in the proposer's coalition, is listed with no notice on purpose:
// without its row the lookup would fall back to 18434 and post a failure.
constexpr NegotiationReasonText kNegotiationTexts6[] = {
    {1, 18434},  {2, 18435},  {3, 18436},
    {4, 18437},  {5, 18437},  {6, 18437},
    {7, 18434},  {8, 18434},  {9, kNegotiationNoNotice},
    {10, 18437}, {11, 18437}, {12, 18437}};
// Kind 7 shares its check with kind 6 but does have a text for code 9. The rows need no order,
// since the lookup compares codes.
constexpr NegotiationReasonText kNegotiationTexts7[] = {
    {1, 18434}, {2, 18435}, {3, 18436},  {4, 18437}, {5, 18437},  {6, 18437},
    {7, 18437}, {9, 18437}, {10, 18437}, {8, 18434}, {11, 18434}, {12, 18434}};
constexpr NegotiationReasonText kNegotiationTexts8[] = {
    {1, 18439}, {2, 18440}, {3, 18441}, {4, 18442}};
constexpr NegotiationReasonText kNegotiationTexts9[] = {
    {1, 18444}, {2, 18445}, {3, 18446}, {4, 18447}};
// Kind 5 by the founding test's code, else by the target test's code.
constexpr NegotiationReasonText kNegotiationTexts5Found[] = {
    {1, 18423}, {2, 18424}, {3, 18424}, {4, 18425}, {5, 18427},
    {6, 18428}, {7, 18429}, {8, 18430}, {9, 18430}, {10, 18432}};
constexpr NegotiationReasonText kNegotiationTexts5Target[] = {
    {1, 18426}, {3, 18425}, {5, 18427}, {7, 18313}};

// The notices of kinds 0..9: title, the text of an unlisted code, and the texts by code
// (kind 5 picks its text from its two tables in CheckFoundingNegotiation).
constexpr std::array<NegotiationNotice, 10> kNegotiationNotices = {{
    {18144, 18145, kNegotiationTexts0},
    {18156, 18157, kNegotiationTexts1},
    {18152, 18153, kNegotiationTexts2},
    {18149, 18150, kNegotiationTexts3},
    {18306, 18307, kNegotiationTexts4},
    {18422, 18423, kNegotiationTexts5Found},
    {18433, 18434, kNegotiationTexts6},
    {18433, 18434, kNegotiationTexts7},
    {18438, 18439, kNegotiationTexts8},
    {18443, 18444, kNegotiationTexts9},
}};

// A listed text of 0 is returned as it is and is not mistaken for a missing row. For kind 0,
// reason 4 finds 18147, while reason 6 has no row and yields the fallback 18145.
std::int32_t NegotiationTextOf(std::span<const NegotiationReasonText> texts, std::int32_t reason,
                               std::int32_t fallback) {
  const auto it =
      std::find_if(texts.begin(), texts.end(),
                   [reason](const NegotiationReasonText& t) { return t.reason == reason; });
  return it != texts.end() ? it->text : fallback;
}

std::string NegotiationMsg(std::int32_t id, std::initializer_list<MsgArg> args) {
  const char* text =
      GetSimPresentation().GetMsg(id, args.begin(), static_cast<std::int32_t>(args.size()));
  // Building a std::string from a null pointer is undefined, so a missing message becomes an empty
  // text here.
  return text != nullptr ? text : "";
}

bool NegotiationIsPlayer(const CSeiryoku* c) { return c != nullptr && c == GetPlayerSeiryoku(); }

// Kinds 6 and 7: the coalition founding under the proposer and the invitation, tested step
// by step; 0 while the proposal stands.
std::int32_t CheckRengouNegotiation(const CSeiryoku* r, const CSeiryoku* p, std::int32_t kind) {
  if (!IsValidRecord(p) || !IsValidRecord(r)) return 5;
  if (HasSuzerain(p)) return 1;
  const bool both = GetRengou(0) != nullptr && GetRengou(1) != nullptr;
  const bool player = NegotiationIsPlayer(p);
  if (kind == 6) {
    // The third clan is needed only while at least one of the two coalition slots is empty; with
    // both taken, this test is skipped. Kind 7 is the reverse and fails with 2 unless both
    // coalitions exist.
    if (!both && GetValidSeiryoku(GetNegotiationThirdClan(r, p)) == nullptr) return 3;
    const CSeiryoku* s = r->GetSuzerain();
    // A vassal passes only when its suzerain is the proposing player. A computer proposer gets 6
    // even for its own vassal.
    if (s != nullptr && (!player || s != p)) return 6;
  } else {
    if (!both) return 2;
    if (p->GetRengou() == nullptr) return 3;
    if (HasSuzerain(r)) return 6;
  }
  if (HasClanPairSlot(p, r, -1) || HasClanPairSlot(r, p, -1)) return 11;
  // A receiver that already belongs to a coalition is settled inside this block; the attitude,
  // waiting-month and member tests further down do not apply to it.
  if (r->GetRengou() != nullptr) {
    if (r->GetRengou() == p->GetRengou()) return 9;
    if (HasSuzerain(r)) return 6;
    if (player && p->GetRengou() != nullptr && IsInAnyRengouStatus(r)) return 12;
    return 0;
  }
  if (player && r->GetAttitude() == 1) return 5;
  if (!player && p->GetShiseiIkouMonths(r) > 0) return 8;
  const CRengou* own = p->GetRengou();
  // A proposer without a coalition, possible for kind 6, leaves target and k null, which skips the
  // member test below.
  const CSeiryoku* target = own != nullptr ? own->GetTarget() : nullptr;
  const CRengou* k = target != nullptr ? target->GetRengou() : nullptr;
  if (k != nullptr) {
    for (const CSeiryoku* m : k->Members()) {
      // One member of the target's coalition with an alliance, a marriage tie or a truce with the
      // receiver is enough for 10, because joining would set the receiver against it.
      if (m != nullptr &&
          (m->GetDoumeiMonths(r) > 0 || IsEngumi(m, r) || m->GetTeisenMonths(r) != 0))
        return 10;
    }
  }
  const CSeiryoku* s = r->GetSuzerain();
  if (s != nullptr && !(player && s == p)) return 6;
  return 0;
}

// Kind 5's two tests: the founding test v and the target test a; the notice text; -1 when
// the target clan no longer exists (the negotiation fails without a notice).
struct FoundingCheck {
  std::int32_t reason;
  std::int32_t text;
};
FoundingCheck CheckFoundingNegotiation(const CSeiryoku* r, const CSeiryoku* p) {
  const CSeiryoku* g = GetValidSeiryoku(GetNegotiationThirdClan(r, p));
  if (g == nullptr) return {-1, kNegotiationNoNotice};
  const std::int32_t v = CanFoundRengou(p, r, g, true, false);
  const std::int32_t a = CanTargetRengou(p, g, true, false);
  // The founding code wins when both tests fail: v = 2 with a = 7 gives reason 2 and text 18424,
  // while v = 0 with a = 7 gives reason 7 and text 18313.
  if (v != 0) return {v, NegotiationTextOf(kNegotiationTexts5Found, v, 18423)};
  if (a != 0) return {a, NegotiationTextOf(kNegotiationTexts5Target, a, 18423)};
  return {0, kNegotiationNoNotice};
}

void PostNegotiationFailure(CSeiryoku* r, CSeiryoku* p, std::int32_t kind, std::int32_t text) {
  if (text == kNegotiationNoNotice) return;
  // The kind indexes the table unchecked, so callers must keep it within 0..9, as
  // ProcessNegotiation does before calling.
  const NegotiationNotice& notice = kNegotiationNotices[static_cast<std::size_t>(kind)];
  std::string title;
  if (kind == 8 || kind == 9) {
    const CRengou* coalition = r->GetRengou();
    // The titles of kinds 8 and 9 name the receiver's coalition. If it has none by now, the
    // function leaves before the sound, so neither sound nor notice appears.
    if (coalition == nullptr) return;
    title = NegotiationMsg(notice.title, {MsgArg::Text(coalition->GetName())});
  } else {
    title = NegotiationMsg(notice.title, {MsgArg::Of(r)});
  }
  GetSimPresentation().PlaySe(kNegotiationFailSe, 0, 3);
  const std::string body = NegotiationMsg(text, {MsgArg::Of(r)});
  const MapPoint point = r->GetDaimyouPosition();
  PostActionLogNotice(&point, kNegotiationLogCategory, 0, body.c_str(), p, title.c_str());
}

// A failed alliance or marriage of the player gives back the friendship it cost.
void RefundNegotiationFriendship(CSeiryoku* r, CSeiryoku* p, std::int32_t kind,
                                 std::int32_t reason) {
  // Other reason codes give nothing back: an alliance that fails with 2 or 7 is cleared without a
  // refund.
  if (kind == 0 && (reason == 3 || reason == 4 || reason == 5)) {
    // The alliance refund is computed from the term still stored in the record; a negative term
    // counts as 0. Marriage below returns a flat parameter instead.
    const std::int32_t term = std::max<std::int32_t>(GetNegotiationTerm(r, p), 0);
    AddFriendship(p, r, GetAllianceCost(term));
  } else if (kind == 1 && (reason == 3 || reason == 4 || reason == 7)) {
    AddFriendship(p, r, GetParam(ParamId::GAIKOU_H07_COMMAND_ENGUMI));
  }
}

}  // namespace

// The receiver comes first here but the proposer comes first in most rule functions called below,
// so the swapped arguments are intended. A kind outside 0..9 yields 0 and therefore counts down
// and resolves like a valid proposal.
std::int32_t CheckNegotiation(const CSeiryoku* r, const CSeiryoku* p, std::int32_t kind) {
  switch (kind) {
    case 0:
      return CanProposeAlliance(p, r, true, false);
    case 1:
      return CanProposeMarriage(p, r, GetNegotiationPartnerBushou(r, p),
                                GetNegotiationOwnBushou(r, p), false);
    case 2:
      return CanProposeSubordination(p, r);
    case 3:
      return CanProposeBreakOff(p, r);
    case 4:
      return CanProposeSubmission(p, r);
    case 5:
      return CheckFoundingNegotiation(r, p).reason;
    case 6:
    case 7:
      return CheckRengouNegotiation(r, p, kind);
    case 8:
      return CanJoinRengou(p, r, true);
    case 9:
      return CanWithdrawFromRengou(p, r, true);
    default:
      return 0;
  }
}

void ProcessNegotiation(CSeiryoku* r, CSeiryoku* p) {
  if (r == nullptr || p == nullptr) return;
  const std::int32_t days = GetNegotiationDays(r, p);
  if (days < 1) return;
  const std::int32_t kind = GetNegotiationKind(r, p);
  const std::int32_t reason = CheckNegotiation(r, p, kind);
  if (reason != 0) {
    if (NegotiationIsPlayer(p) && kind >= 0 && kind <= 9) {
      std::int32_t text = kNegotiationNoNotice;
      if (kind == 5) {
        // Kind 5 repeats its check to get the text, because the reason number alone does not tell
        // which of its two tables it belongs to.
        text = CheckFoundingNegotiation(r, p).text;
      } else {
        const NegotiationNotice& notice = kNegotiationNotices[static_cast<std::size_t>(kind)];
        text = NegotiationTextOf(notice.texts, reason, notice.fallback);
      }
      PostNegotiationFailure(r, p, kind, text);
      RefundNegotiationFriendship(r, p, kind, reason);
    }
    // Clearing has to come after the notice and the refund: the kind 5 text reads the third clan
    // from this record, and the refund reads the term.
    ClearNegotiation(r, p);
    if (kind == 5 && NegotiationIsPlayer(p)) ClearPlayerNegotiationResults(p);
    return;
  }
  // With 1 day left the result is 0 and the proposal resolves in this same call; 5 becomes 4, and
  // a stored 40 would be cut to 31.
  const std::int32_t left = std::clamp(days - 1, 0, kNegotiationMaxDays);
  // Stored before the resolution, so while that runs the pair already has 0 days and a nested
  // ProcessNegotiation on it would return at once.
  SetNegotiationDays(r, p, left);
  if (left != 0) return;
  CGaikouProposal proposal;
  proposal.Clear();
  proposal.amount = GetNegotiationTerm(r, p);
  CBushou* partner = GetNegotiationPartnerBushou(r, p);
  CBushou* own = GetNegotiationOwnBushou(r, p);
  // The partner alone decides the roles. With a male or missing partner, the proposer's own
  // officer takes the bride's place and the partner, possibly null, the groom's.
  const bool partnerIsBride = partner != nullptr && partner->IsFemale();
  proposal.bride = partnerIsBride ? partner : own;
  proposal.groom = partnerIsBride ? own : partner;
  proposal.coalitionIndex = GetNegotiationExtra(r, p);
  proposal.thirdClan = GetValidSeiryoku(GetNegotiationThirdClan(r, p));
  ResolveGaikouProposal(r, p, kind, &proposal, false, false);
}

void ProcessNegotiations(CSeiryoku* clan) {
  const CWorld* world = GetWorld();
  if (clan == nullptr || world == nullptr) return;
  // Every hour asks every pair of clans, and few clans have a negotiation running: one look
  // along the clan's relations spares the walk over the others.
  bool running = false;
  for (std::int32_t id = 0; id < CSeiryoku::kCount && !running; ++id)
    running = clan->GetRelation(id)->negotiationDays >= 1;
  if (!running) return;
  // A resolution may open modal loops that change the live clan list (absorptions, base
  // transfers, break-offs): walk a copy.
  const auto& live = world->GetSeiryokuList();
  const std::vector<CSeiryoku*> others(live.begin(), live.end());
  // Validity is tested at each step, not when the copy is made, since an earlier resolution may
  // have ended a clan that is still in the copy.
  for (CSeiryoku* q : others)
    if (q != clan && IsValidRecord(q)) ProcessNegotiation(clan, q);
}

void ProcessAllNegotiations() {
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  const auto& live = world->GetSeiryokuList();
  const std::vector<CSeiryoku*> clans(live.begin(), live.end());
  // Each clan is tested again just before its turn for the same reason: the turns before it may
  // have removed it from play.
  for (CSeiryoku* clan : clans)
    if (IsValidRecord(clan)) ProcessNegotiations(clan);
}
