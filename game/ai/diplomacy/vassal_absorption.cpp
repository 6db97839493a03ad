// Vassal absorption and the relation display helpers.
#include "game/ai/diplomacy/vassal_absorption.h"

#include "game/ai/diplomacy/gaikou_rules.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/rengou.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/game_rules.h"
#include "game/world/officers/tokusei.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Offers the player the absorption of a vassal and carries it out on consent, and answers small
// display questions about relations, coalitions, titles and proposals. OfferVassalAbsorption asks
// through the advisor; a yes leads to TakeOverVassal, which shows and logs the event and then
// moves the bases, while a refusal may freeze the count kept in the vassal's main corps byte. The
// display helpers keep no state: they read the world or a fixed table and return a number.
constexpr std::int32_t kAbsorbQuestionMsg = 16412;
constexpr std::int32_t kAbsorbSpeechMsg = 16413;
constexpr std::int32_t kAbsorbEventMsg = 18604;
constexpr std::int32_t kAbsorbEventPicture = 14143;
constexpr std::int32_t kAbsorbLogText = 17355;
constexpr std::int32_t kAbsorbLogTitle = 18605;
constexpr std::int32_t kAbsorbLogCategory = 4;
constexpr std::int32_t kAbsorbSe = 15;
constexpr std::int32_t kOpenTitleFirst = 90;
constexpr std::int32_t kClosedTitleFirst = 91;
constexpr std::int32_t kClosedTitleLast = 94;

// The text is copied into a string, and a null message becomes an empty one, so callers can use
// c_str() without a test.
std::string AbsorbMsg(std::int32_t id, std::initializer_list<MsgArg> args) {
  const char* text =
      GetSimPresentation().GetMsg(id, args.begin(), static_cast<std::int32_t>(args.size()));
  return text != nullptr ? text : "";
}

// Another live clan than the player's touches C (asked of the diplomacy rules' contact
// test, as the absorption's power test does; no contact while no rules are installed).
bool HasOtherContact(const CSeiryoku* c, const CSeiryoku* player) {
  IGaikouRules* rules = GetGaikouRules();
  if (rules == nullptr) return false;
  for (const CSeiryoku* x : GetWorld()->GetSeiryokuList()) {
    // C and the player are left out, since the question is whether a third clan could still matter
    // to C.
    if (x == nullptr || x == c || x == player || !IsValidRecord(x)) continue;
    if (rules->AreClansInContact(c, x)) return true;
  }
  return false;
}

void TakeOverVassal(CSeiryoku* c, CSeiryoku* player, CGundan* main) {
  ISimPresentation& ui = GetSimPresentation();
  const CBushou* lord = c->GetDaimyou();
  // Position, lord and texts are taken while C still holds its bases; the transfers come at the
  // very end.
  const MapPoint at = c->GetDaimyouPosition();
  const std::string speech =
      AbsorbMsg(kAbsorbSpeechMsg, {MsgArg::Of(lord), MsgArg::Of(player->GetDaimyou())});
  ui.ShowBushouMessageAt(speech.c_str(), lord, &at);
  ui.PlaySe(kAbsorbSe, 0, 3);
  const CGameDate& today = GetWorld()->GetGameState()->GetCurrentDate();
  const std::string event = AbsorbMsg(
      kAbsorbEventMsg,
      {MsgArg::Of(c), MsgArg::Of(player), MsgArg::Number(today.year), MsgArg::Number(today.month)});
  ui.ShowBushouEventMessage(event.c_str(), lord, kAbsorbEventPicture);
  const std::string text = AbsorbMsg(kAbsorbLogText, {MsgArg::Of(c)});
  const std::string title = AbsorbMsg(kAbsorbLogTitle, {MsgArg::Of(c), MsgArg::Of(player)});
  PostActionLogNotice(&at, kAbsorbLogCategory, 0, text.c_str(), c, title.c_str());
  // The bases are collected first: each transfer changes C's corps lists.
  std::vector<CKyoten*> bases;
  for (const CGundan* corps : c->GetGundanList())
    if (corps != nullptr)
      for (CKyoten* base : corps->MemberBases()) bases.push_back(base);
  IGameRules* rules = GetGameRules();
  if (rules == nullptr) return;
  // Every collected base goes to the player's main corps, whichever of C's corps it belonged to.
  for (CKyoten* base : bases) rules->MoveKyotenToGundan(base, main, false);
}

}  // namespace

std::int32_t OfferVassalAbsorption(CSeiryoku* c) {
  CSeiryoku* player = GetPlayerSeiryoku();
  if (!IsValidRecord(c) || player == nullptr || GetWorld() == nullptr) return 0;
  CGundan* main = player->GetGundan(0);
  const CBushou* advisor = main != nullptr ? PickBestOfficer(main, nullptr) : nullptr;
  // Without a main corps the advisor stays null, so this one test also guarantees that main is set
  // when it reaches TakeOverVassal.
  if (advisor == nullptr) return 0;
  const MsgArg args[] = {MsgArg::Of(advisor), MsgArg::Of(player->GetDaimyou()), MsgArg::Of(c)};
  if (GetSimPresentation().Ask(kAbsorbQuestionMsg, args, 0) == 1) {
    TakeOverVassal(c, player, main);
    return 1;
  }
  // On a refusal, a vassal that touches no other live clan is frozen at once. HasOtherContact also
  // answers false while no diplomacy rules are installed, so the count is frozen in that case too.
  if (!HasOtherContact(c, player))
    c->SetMainGundanByte(static_cast<std::uint8_t>(kVassalMonthsFrozen));
  // Otherwise the count is frozen once it reaches the product of both parameters: with 12 and 2
  // the limit is 24, so a refusal at 23 leaves the count alone and one at 24 freezes it.
  const std::int32_t limit = GetParam(ParamId::GAIKOU_H07ZV_JUUZOKU_KYUUSHUU_KIKAN) *
                             GetParam(ParamId::GAIKOU_H07ZV_JUUZOKU_KYUUSHUU_KIKAN_OVER);
  if (c->GetMainGundanByte() >= limit)
    c->SetMainGundanByte(static_cast<std::uint8_t>(kVassalMonthsFrozen));
  return 0;
}

// With the player on one side the other clan's counter decides, the same one StartHostilities
// reads to recognise earlier hostility. Between two other clans the longer counter counts: 3 and 5
// give 5. Without a player clan neither comparison can match, so the maximum is used.
std::int32_t GetHostilityMonthsBetween(const CSeiryoku* a, const CSeiryoku* b) {
  if (a == nullptr || b == nullptr) return 0;
  const CSeiryoku* player = GetPlayerSeiryoku();
  if (a == player) return b->GetKousenMonths(a);
  if (b == player) return a->GetKousenMonths(b);
  return std::max(a->GetKousenMonths(b), b->GetKousenMonths(a));
}

namespace {

// The mark ids of one set: none, same coalition (member, leader), another coalition while
// the player belongs to one (member, leader), and while the player belongs to none by
// coalition index (member, leader).
struct RengouMarkSet {
  std::int32_t none;
  std::int32_t sameMember;
  std::int32_t sameLeader;
  std::int32_t otherMember;
  std::int32_t otherLeader;
  std::array<std::int32_t, 2> freeMember;  // by coalition index 0, 1
  std::array<std::int32_t, 2> freeLeader;
};
// Members of the player's own coalition share the mark of clans without one in this set, and its
// leader alone stands out. The entries are positional and must follow the order of the struct's
// fields.
constexpr RengouMarkSet kRengouMarks{29363, 29363,          29366,         29364,
                                     29365, {29379, 29377}, {29380, 29378}};
constexpr RengouMarkSet kRengouMarksSmall{29353, 29353,          29356,         29354,
                                          29355, {29231, 29230}, {29232, 29233}};

// The cases run from specific to general. Own is not null at the comparison, so a player without a
// coalition cannot match it and falls through to the index marks. A leader of coalition 1 then
// gets 29378 from the large set and 29233 from the small one.
std::int32_t RengouMarkOf(const CSeiryoku* c, const RengouMarkSet& set) {
  const CRengou* own = c != nullptr ? c->GetRengou() : nullptr;
  if (own == nullptr) return set.none;
  const bool leader = c->IsRengouLeader();
  const CSeiryoku* player = GetPlayerSeiryoku();
  const CRengou* playerRengou = player != nullptr ? player->GetRengou() : nullptr;
  if (own == playerRengou) return leader ? set.sameLeader : set.sameMember;
  if (playerRengou != nullptr) return leader ? set.otherLeader : set.otherMember;
  // An index other than 1 is treated as 0, which keeps the lookup inside the two-entry arrays.
  const std::size_t index = own->GetIndex() == 1 ? 1 : 0;
  return leader ? set.freeLeader[index] : set.freeMember[index];
}

}  // namespace

std::int32_t GetRengouMarkId(const CSeiryoku* c) { return RengouMarkOf(c, kRengouMarks); }

std::int32_t GetRengouMarkIdSmall(const CSeiryoku* c) { return RengouMarkOf(c, kRengouMarksSmall); }

std::int32_t GetHighestOpenTitle() {
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  if (state == nullptr) return -1;
  std::int32_t best = -1;
  std::int32_t bestLevel = -1;
  for (std::int32_t id = 0; id < CGameState::kTraits; ++id) {
    // Ids 91 to 94 never count as open, whatever their stored value; id 90 counts even when its
    // stored value is 0.
    if (id >= kClosedTitleFirst && id <= kClosedTitleLast) continue;
    if (id != kOpenTitleFirst && state->TraitValuesA[id] == 0) continue;
    const CTokusei* t = GetTokusei(id);
    if (!IsValidRecord(t)) continue;
    // On equal levels the later id wins: if ids 10 and 12 were both open at level 3, 12 would be
    // returned. With no valid open title the result stays -1.
    if (t->GetByte302() >= bestLevel) {
      bestLevel = t->GetByte302();
      best = id;
    }
  }
  return best;
}

std::int32_t GetProposalKind(std::int32_t replyKind) {
  // The position is the reply kind and the entry the proposal kind, and the two orders differ:
  // reply 6 gives 3 and reply 7 gives 2. A result of 0 covers both the zero entries and kinds
  // outside 0..13.
  constexpr std::array<std::int32_t, 14> kProposalKinds = {0, 0, 1, 0, 0, 0, 3,
                                                           2, 0, 5, 6, 7, 8, 9};
  if (replyKind < 0 || replyKind >= static_cast<std::int32_t>(kProposalKinds.size())) return 0;
  return kProposalKinds[static_cast<std::size_t>(replyKind)];
}
