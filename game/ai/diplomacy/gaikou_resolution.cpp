// Diplomatic proposal resolution: the three routes' exchanges, the player's answer, the
// effects of the ten kinds, and the immediate outcomes.
#include "game/ai/diplomacy/gaikou_resolution.h"

#include "game/ai/analysis/kokuryoku.h"
#include "game/ai/diplomacy/attitude.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/gaikou_rules.h"
#include "game/ai/diplomacy/relation_events.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/clans/gaikou_proposal.h"
#include "game/world/clans/rengou.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/coalitions/rengou_membership.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace {

using SpeechList = std::array<std::int32_t, 8>;

constexpr std::int32_t kGaikouLogCategory = 2;
constexpr std::int32_t kSoundNotice = 15;
constexpr std::int32_t kSoundTie = 12;
constexpr std::int32_t kSoundWithdrawal = 17;
// An explicit term of this length switches the alliance notices to wording without a number of
// months.
constexpr std::int32_t kSpecialAllianceMonths = 361;
// A single text without attitude variants, used in place of the founding speeches when
// IsPlainRengouSpeaker says so.
constexpr std::int32_t kMsgPlainRengouReply = 16411;
constexpr std::int32_t kMsgRengouCall = 16362;
// The stage of coalition 0 (its game-state status record) in which it calls for members.
constexpr std::int32_t kRengouStageCalling = 2;

// Reads only the status record. Whether coalition 0 exists is a separate question, which
// ResolveGaikouProposal asks through GetRengou.
std::int32_t RengouStage() { return GetWorld()->GetGameState()->GetCoalitionRecord(0).state; }
// Indexed by proposal kind 0..9; kind 2, for example, opens dialog 7. The entries after the tenth
// are zero and are kept out of reach by the range test in GetGaikouReplyDialogKind.
constexpr std::array<std::int32_t, 14> kReplyDialogKinds = {1, 2, 7, 6, 8, 9, 10, 11, 12, 13};

// Builds the eight consecutive ids of one speech, indexed by attitude. Starting from 16170,
// attitude 3 says message 16173. A run with a gap needs a list written out by hand.
constexpr SpeechList GaikouSpeechList(std::int32_t first) {
  return {first, first + 1, first + 2, first + 3, first + 4, first + 5, first + 6, first + 7};
}

const char* GaikouMsg(std::int32_t id, std::initializer_list<MsgArg> args) {
  return GetSimPresentation().GetMsg(id, args.begin(), static_cast<std::int32_t>(args.size()));
}

// An attitude outside 0..7, or a missing clan, falls back to 0, which keeps the result a legal
// index into a SpeechList.
std::int32_t AttitudeIndex(const CSeiryoku* clan) {
  const std::int32_t a = clan != nullptr ? clan->GetAttitude() : 0;
  return a >= 0 && a < 8 ? a : 0;
}

const CBushou* GaikouLordOf(const CSeiryoku* clan) {
  return clan != nullptr ? clan->GetDaimyou() : nullptr;
}

const CGameDate& GaikouToday() { return GetWorld()->GetGameState()->GetCurrentDate(); }

// The speaker (the clan's lord) says message list[att] in a speech box.
void SayGaikouSpeech(const CSeiryoku* speaker, const SpeechList& list, std::int32_t att,
                     std::initializer_list<MsgArg> args) {
  // The list is indexed without a check, so att must already be within 0..7; callers obtain it
  // from AttitudeIndex.
  const std::string text = GaikouMsg(list[static_cast<std::size_t>(att)], args);
  GetSimPresentation().ShowBushouMessageAt(text.c_str(), GaikouLordOf(speaker), nullptr);
}

// A notice at the map position of X's lord, after the sound.
void PostGaikouNotice(const CSeiryoku* at, std::int32_t sound, std::int32_t titleId,
                      std::initializer_list<MsgArg> titleArgs, std::int32_t textId,
                      std::initializer_list<MsgArg> textArgs, const CSeiryoku* subject) {
  ISimPresentation& ui = GetSimPresentation();
  ui.PlaySe(sound, 0, 3);
  const std::string title = GaikouMsg(titleId, titleArgs);
  const std::string text = GaikouMsg(textId, textArgs);
  // Without a clan to place the notice at, the point {-1, -1} is passed instead of a map position.
  const MapPoint point = at != nullptr ? at->GetDaimyouPosition() : MapPoint{-1, -1};
  PostActionLogNotice(&point, kGaikouLogCategory, 0, text.c_str(), subject, title.c_str());
}

// The lighter form of PostGaikouNotice: the same sound call and log category, but no title and no
// map position.
void PostGaikouLog(std::int32_t sound, std::int32_t textId, std::initializer_list<MsgArg> args,
                   const CSeiryoku* subject) {
  GetSimPresentation().PlaySe(sound, 0, 3);
  const std::string text = GaikouMsg(textId, args);
  PostActionLog(kGaikouLogCategory, 0, text.c_str(), subject);
}

// The notice pair of the tie that `from` has toward `to`: alliance, marriage tie or
// vassalage either way; {0, 0} without a tie.
std::pair<std::int32_t, std::int32_t> TieNoticePair(const CSeiryoku* from, const CSeiryoku* to) {
  // The order decides when clans have several ties: an alliance hides a marriage, which hides
  // vassalage. Call this before the ties are broken, since it reads the tie as it stands.
  if (from->GetDoumeiMonths(to) >= 1) return {18188, 18182};
  if (IsEngumi(from, to)) return {18189, 18183};
  if (from->GetSuzerain() == to || to->GetSuzerain() == from) return {18190, 18184};
  return {0, 0};
}

// A term choice outside 0..3 gives 0 months, which ApplyGaikouEffect takes as no alliance to make.
// Choice 3 returns the proposal's own value unchecked.
std::int32_t AllianceMonths(const CGaikouProposal& proposal) {
  switch (proposal.amount) {
    case 0:
      return 6;
    case 1:
      return 12;
    case 2:
      return 24;
    case 3:
      return proposal.value;
    default:
      return 0;
  }
}

CRengou* SlotRengou(const CGaikouProposal& proposal) { return GetRengou(proposal.coalitionIndex); }

bool IsPlayerCoalition(const CRengou* coalition) { return IsPlayerRengou(coalition); }

// ---- route A: the player's proposal reaches a computer clan

// A lord of grade 1 or less whose leadership, politics, valour and intelligence are all
// below 70 answers a coalition founding with the plain reply half of the time (the draw is
// made only when the rest holds).
bool IsPlainRengouSpeaker(const CBushou* lord) {
  // A missing lord is never a plain speaker. The limit is strict: one ability of exactly 70 is
  // enough to rule the lord out, while 69 in all four passes.
  if (lord == nullptr || lord->GetFlagGrade() > 1) return false;
  constexpr std::int32_t kLimit = 70;
  if (lord->GetTousotsu() >= kLimit || lord->GetSeiji() >= kLimit || lord->GetBuyuu() >= kLimit ||
      lord->GetChiryaku() >= kLimit)
    return false;
  return RandomNext() % 100 < 50;
}

// Shows the computer clan's consent to the player; it decides nothing and changes no ties. It must
// run before ApplyGaikouEffect, because several kinds describe the tie or coalition that the
// effect is about to alter. The quiet flag drops most speeches, but the notices are still posted.
void RouteAExchange(CSeiryoku* r, CSeiryoku* p, std::int32_t kind, const CGaikouProposal& proposal,
                    bool quiet, std::int32_t stage) {
  ISimPresentation& ui = GetSimPresentation();
  CSeiryoku* player = p;
  if (!quiet) {
    // The opening line is spoken by an officer of the player's corps 0, who reports to his own
    // lord before the other clan's lord replies.
    const CBushou* envoy = PickBestOfficer(player->GetGundan(0), nullptr);
    const std::string text =
        GaikouMsg(16202, {MsgArg::Of(envoy), MsgArg::Of(GaikouLordOf(player)), MsgArg::Of(r)});
    ui.ShowBushouMessageAt(text.c_str(), envoy, nullptr);
  }
  const std::int32_t att = AttitudeIndex(r);
  // Holds the quiet test and the attitude for the plain speeches, so the branches below need no
  // check of their own unless they pick a different text.
  auto speech = [&](const SpeechList& list, std::initializer_list<MsgArg> args) {
    if (!quiet) SayGaikouSpeech(r, list, att, args);
  };
  const MsgArg rl = MsgArg::Of(GaikouLordOf(r));
  const MsgArg pl = MsgArg::Of(GaikouLordOf(p));
  CSeiryoku* g = proposal.thirdClan;
  switch (kind) {
    case 0: {
      const std::int32_t months = AllianceMonths(proposal);
      const MsgArg base = MsgArg::Number(GetParam(ParamId::GAIKOU_H07_BASE_DOUMEI));
      // The 361-month term skips the speech and uses a notice that leaves out the month count. The
      // other valid choices state their months in both.
      if (proposal.amount == 3 && months == kSpecialAllianceMonths) {
        PostGaikouNotice(r, kSoundNotice, 18294, {MsgArg::Of(r), base}, 18293, {MsgArg::Of(r)}, p);
      } else if (proposal.amount >= 0 && proposal.amount <= 3) {
        speech(GaikouSpeechList(16170), {rl, pl, MsgArg::Number(months)});
        PostGaikouNotice(r, kSoundNotice, 18174, {MsgArg::Of(r), MsgArg::Number(months), base},
                         18172, {MsgArg::Of(r), MsgArg::Number(months)}, p);
      }
      break;
    }
    case 1:
      speech(GaikouSpeechList(16194), {rl, pl});
      PostGaikouNotice(r, kSoundNotice, 18216,
                       {MsgArg::Of(r), MsgArg::Number(GetParam(ParamId::GAIKOU_H07_BASE_ENGUMI))},
                       18214, {MsgArg::Of(r)}, p);
      break;
    case 2:
      speech(GaikouSpeechList(16186), {rl, pl});
      PostGaikouNotice(r, kSoundNotice, 18201,
                       {MsgArg::Of(r), MsgArg::Number(GetParam(ParamId::GAIKOU_H07_BASE_JUUZOKU))},
                       18199, {MsgArg::Of(r)}, p);
      break;
    case 3: {
      speech(GaikouSpeechList(16178), {rl, pl});
      // The notice depends on the tie that still stands. After BreakTies the lookup could no
      // longer find it, and no notice would be posted.
      const auto [title, text] = TieNoticePair(r, p);
      if (title != 0)
        PostGaikouNotice(r, kSoundTie, title, {MsgArg::Of(r)}, text, {MsgArg::Of(r)}, p);
      break;
    }
    case 4:
      speech(GaikouSpeechList(16244), {rl, pl});
      PostGaikouNotice(r, kSoundNotice, 18333,
                       {MsgArg::Of(r), MsgArg::Number(GetParam(ParamId::GAIKOU_H07_BASE_JUUZOKU))},
                       18331, {MsgArg::Of(r)}, p);
      break;
    case 5:
      // Without a target clan there is nothing to announce, and ApplyGaikouEffect likewise does
      // nothing for this kind.
      if (g == nullptr) break;
      // The quiet test comes first, so a quiet exchange does not use up a random draw.
      if (!quiet && IsPlainRengouSpeaker(GaikouLordOf(r))) {
        const std::string text =
            GaikouMsg(kMsgPlainRengouReply, {rl, pl, MsgArg::Of(GaikouLordOf(g))});
        ui.ShowBushouMessageAt(text.c_str(), GaikouLordOf(r), nullptr);
      } else {
        speech(GaikouSpeechList(16256), {rl, pl, MsgArg::Of(GaikouLordOf(g))});
      }
      PostGaikouNotice(r, kSoundNotice, 18449,
                       {MsgArg::Of(g), MsgArg::Of(r),
                        MsgArg::Number(GetParam(ParamId::GAIKOU_H07ZV_BASE_RENGOU))},
                       18448, {MsgArg::Of(g)}, p);
      break;
    case 6: {
      const MsgArg rengouBase = MsgArg::Number(GetParam(ParamId::GAIKOU_H07ZV_BASE_RENGOU));
      // While the two coalitions do not both stand, a founding notice for the proposer is posted
      // ahead of the joining notice below. Its texts are those of kind 5, with the player's clan
      // in the founder's place.
      if (!BothRengouValid())
        PostGaikouNotice(p, kSoundNotice, 18449, {MsgArg::Of(g), MsgArg::Of(p), rengouBase}, 18448,
                         {MsgArg::Of(g)}, p);
      // Before both coalitions stand, the speech names the coalition the player would
      // found: a provisional record, not entered in the world, led by the player's clan.
      CRengou provisional;
      provisional.SetName(GetRengouTypeName(0, g));
      provisional.SetLeader(player);
      provisional.SetTarget(g);
      // The real coalition 0 is used once both stand; otherwise the provisional record supplies
      // the name, leader and target for the texts below.
      const CRengou* l = BothRengouValid() ? GetRengou(0) : &provisional;
      // The proposal's target wins. Without one, the target of the chosen coalition record is
      // used.
      const CSeiryoku* target = g != nullptr ? g : l->GetTarget();
      const std::string coalitionName = l->GetName();
      speech(GaikouSpeechList(16264),
             {rl, MsgArg::Of(GaikouLordOf(l->GetLeader())), MsgArg::Of(GaikouLordOf(target)),
              MsgArg::Text(coalitionName.c_str())});
      PostGaikouNotice(r, kSoundNotice, 18452,
                       {MsgArg::Of(r), MsgArg::Text(coalitionName.c_str()), rengouBase}, 18450,
                       {MsgArg::Of(r), MsgArg::Text(coalitionName.c_str())}, p);
      IGaikouRules* rules = GetGaikouRules();
      // The call for members follows the joining notice. In this stage ResolveGaikouProposal has
      // set quiet to false for kind 6, so the speech above was shown as well.
      if (stage == kRengouStageCalling && rules != nullptr && rules->IsCoalitionPeriod()) {
        const std::string text = GaikouMsg(
            kMsgRengouCall, {rl, pl, MsgArg::Of(target), MsgArg::Text(coalitionName.c_str())});
        const MapPoint at = r->GetDaimyouPosition();
        ui.ShowBushouMessageAt(text.c_str(), GaikouLordOf(r), &at);
      }
      break;
    }
    case 7: {
      // The invitation is to the proposer's own coalition, so without one there is nothing to say.
      const CRengou* cp = p->GetRengou();
      if (cp == nullptr) break;
      const CRengou* cr = r->GetRengou();
      const MsgArg targetLord = MsgArg::Of(GaikouLordOf(cp->GetTarget()));
      if (!quiet) {
        // A clan already in a coalition must give it up to accept, as ApplyGaikouEffect then makes
        // it do. Its reply is one fixed text naming both coalitions, whatever its attitude.
        if (cr != nullptr) {
          const std::string text = GaikouMsg(
              16395,
              {rl, pl, targetLord, MsgArg::Text(cp->GetName()), MsgArg::Text(cr->GetName())});
          ui.ShowBushouMessageAt(text.c_str(), GaikouLordOf(r), nullptr);
        } else {
          speech(GaikouSpeechList(16272), {rl, pl, targetLord, MsgArg::Text(cp->GetName())});
        }
      }
      PostGaikouNotice(r, kSoundNotice, 18452,
                       {MsgArg::Of(r), MsgArg::Text(cp->GetName()),
                        MsgArg::Number(GetParam(ParamId::GAIKOU_H07ZV_BASE_RENGOU))},
                       18450, {MsgArg::Of(r), MsgArg::Text(cp->GetName())}, p);
      break;
    }
    case 8: {
      // Here the coalition comes from the proposal's slot and not from either clan, since the
      // player has yet to join it.
      const CRengou* k = SlotRengou(proposal);
      if (k == nullptr) break;
      speech(GaikouSpeechList(16280), {rl, pl, MsgArg::Text(k->GetName())});
      PostGaikouNotice(p, kSoundNotice, 18455,
                       {MsgArg::Of(r), MsgArg::Of(p), MsgArg::Text(k->GetName()),
                        MsgArg::Number(GetParam(ParamId::GAIKOU_H07ZV_BASE_RENGOU))},
                       18454, {MsgArg::Of(r), MsgArg::Of(p), MsgArg::Text(k->GetName())}, p);
      break;
    }
    case 9: {
      const CRengou* cp = p->GetRengou();
      if (cp == nullptr) break;
      // Written out because the run skips 16294: attitude 5 says 16293 and attitude 6 says 16295.
      constexpr SpeechList kWithdrawal = {16288, 16289, 16290, 16291, 16292, 16293, 16295, 16296};
      speech(kWithdrawal, {rl, pl, MsgArg::Text(cp->GetName())});
      // The coalition's name is read while the player still belongs to it; LeaveRengou runs only
      // later, in ApplyGaikouEffect.
      const std::initializer_list<MsgArg> args = {MsgArg::Of(r), MsgArg::Of(p),
                                                  MsgArg::Text(cp->GetName())};
      PostGaikouNotice(p, kSoundWithdrawal, 18457, args, 18456, args, p);
      break;
    }
    default:
      break;
  }
}

// ---- route B: between two computer clans

void RouteBExchange(CSeiryoku* r, CSeiryoku* p, std::int32_t kind,
                    const CGaikouProposal& proposal) {
  const CSeiryoku* player = GetPlayerSeiryoku();
  // News of most kinds is limited to pairs in which at least one clan is among the player's
  // diplomacy targets. Without a player clan everything counts as known.
  bool known = player == nullptr;
  if (!known) {
    GameList<CSeiryoku*> targets;
    CollectGaikouTargetClans(targets, player, false);
    for (const CSeiryoku* t : targets) known = known || t == r || t == p;
  }
  const CRengou* cp = p->GetRengou();
  switch (kind) {
    case 0:
    case 1:
    case 2:
      if (known) {
        constexpr std::array<std::int32_t, 3> kTexts = {17967, 17972, 17971};
        PostGaikouLog(kSoundTie, kTexts[static_cast<std::size_t>(kind)],
                      {MsgArg::Of(p), MsgArg::Of(r)}, p);
      }
      break;
    case 3:
      if (known) {
        // TieNoticePair is used only to recognise the tie: its title id is mapped to the log text
        // for two computer clans, and 0 means no tie and no news.
        const auto [title, text] = TieNoticePair(r, p);
        static_cast<void>(text);
        const std::int32_t log =
            title == 18188 ? 17968 : (title == 18189 ? 17969 : (title == 18190 ? 17970 : 0));
        if (log != 0) PostGaikouLog(kSoundTie, log, {MsgArg::Of(p), MsgArg::Of(r)}, p);
      }
      break;
    case 5:
      if (known)
        PostGaikouLog(kSoundTie, 18448, {MsgArg::Of(proposal.thirdClan), MsgArg::Of(r)}, p);
      break;
    case 6:
    case 7:
      // The sound tells the player whether his own coalition gains the member.
      if (known && cp != nullptr)
        PostGaikouLog(IsPlayerCoalition(cp) ? kSoundNotice : kSoundTie, 18450,
                      {MsgArg::Of(r), MsgArg::Text(cp->GetName())}, p);
      break;
    case 9:
      // A withdrawal is announced without the known test, so it also reaches a player who has no
      // dealings with either clan.
      if (cp != nullptr) {
        const std::initializer_list<MsgArg> args = {MsgArg::Of(r), MsgArg::Of(p),
                                                    MsgArg::Text(cp->GetName())};
        PostGaikouNotice(p, IsPlayerCoalition(cp) ? kSoundWithdrawal : kSoundTie, 18457, args,
                         18456, args, p);
      }
      break;
    default:
      break;
  }
}

// ---- route C: a computer clan's proposal reaches the player

void RouteCRefused(CSeiryoku* r, CSeiryoku* p, std::int32_t kind, const CGaikouProposal& proposal,
                   bool dialogAnsweredNo) {
  // The proposer's lord replies only when the player opened the dialog and declined there. An
  // envoy turned away beforehand gets no speech.
  if (dialogAnsweredNo && kind == 5)
    SayGaikouSpeech(p, GaikouSpeechList(16297), AttitudeIndex(p),
                    {MsgArg::Of(GaikouLordOf(r)), MsgArg::Of(proposal.thirdClan)});
  PostGaikouLog(kSoundTie, 18074, {MsgArg::Of(p)}, r);
  CGameDate until;
  // The parameter counts days and AddHoursTo takes hours, so it is multiplied by the hours of a
  // day. Until that date the rules are told to block proposals from p.
  GaikouToday().AddHoursTo(until,
                           GetParam(ParamId::GAIKOU_H07_USER_KAIKIN) * CGameDate::kHoursPerDay);
  if (IGaikouRules* rules = GetGaikouRules()) rules->BlockProposals(p, until);
  // The start value -1 matches none of the codes tested below, so a check that writes no reason
  // leaves no refusal mark.
  std::int32_t reason = -1;
  const bool hostile = CheckSeiryokuHostility(r, p, false, &reason);
  if (!hostile && (reason == 0 || reason == 2 || reason == 3)) {
    // The refusal is recorded first and the attitude refreshed after it, so the refresh runs with
    // the new slot in place.
    AddClanPairSlot(GaikouToday(), r, p, kClanPairPlayerRefused);
    RefreshAttitudeToPlayer(p, true, false, false);
  }
  // Only slots 0 and 1 have their status set back to 0; a proposal that names no existing slot
  // leaves both records alone.
  if ((kind == 5 || kind == 6 || kind == 7) &&
      (proposal.coalitionIndex == 0 || proposal.coalitionIndex == 1))
    SetRengouStatus(GaikouToday(), proposal.coalitionIndex, 0);
  if ((kind == 6 || kind == 7) && r->GetSuzerain() != nullptr) {
    if (IGaikouRules* rules = GetGaikouRules()) rules->BreakTies(r, p);
    PostGaikouNotice(p, kSoundTie, 18190, {MsgArg::Of(p)}, 18184, {MsgArg::Of(p)}, p);
  }
  // A refused proposal is over: a record left with its kind and 0 days would still read as
  // pending (and keep a refused marriage's officers out of later searches).
  ClearNegotiation(r, p);
}

// Posts the notices for an agreement by the player, then gives the friendship. It also runs for
// quiet proposals, where nobody was asked. The tie itself is made afterwards by ApplyGaikouEffect.
void RouteCAccepted(CSeiryoku* r, CSeiryoku* p, std::int32_t kind,
                    const CGaikouProposal& proposal) {
  const MsgArg rengouBase = MsgArg::Number(GetParam(ParamId::GAIKOU_H07ZV_BASE_RENGOU));
  std::int32_t gain = 0;
  switch (kind) {
    case 0: {
      const std::int32_t months = AllianceMonths(proposal);
      const MsgArg base = MsgArg::Number(GetParam(ParamId::GAIKOU_H07_BASE_DOUMEI));
      if (proposal.amount == 3 && months == kSpecialAllianceMonths)
        PostGaikouNotice(p, kSoundTie, 18294, {MsgArg::Of(p), base}, 18293, {MsgArg::Of(p)}, r);
      else if (proposal.amount >= 0 && proposal.amount <= 3)
        PostGaikouNotice(p, kSoundTie, 18174, {MsgArg::Of(p), MsgArg::Number(months), base}, 18172,
                         {MsgArg::Of(p), MsgArg::Number(months)}, r);
      constexpr std::array<ParamId, 3> kGain = {ParamId::GAIKOU_H07_DOUMEI_SHOUDAKU0,
                                                ParamId::GAIKOU_H07_DOUMEI_SHOUDAKU1,
                                                ParamId::GAIKOU_H07_DOUMEI_SHOUDAKU2};
      // Only the three standard terms have a gain; the explicit term keeps 0, and its friendship
      // step below then adds nothing.
      if (proposal.amount >= 0 && proposal.amount <= 2)
        gain = GetParam(kGain[static_cast<std::size_t>(proposal.amount)]);
      break;
    }
    case 1:
      PostGaikouNotice(p, kSoundTie, 18216,
                       {MsgArg::Of(p), MsgArg::Number(GetParam(ParamId::GAIKOU_H07_BASE_ENGUMI))},
                       18214, {MsgArg::Of(p)}, r);
      gain = GetParam(ParamId::GAIKOU_H07_ENGUMI_SHOUDAKU);
      break;
    case 2:
      PostGaikouNotice(p, kSoundTie, 18333,
                       {MsgArg::Of(p), MsgArg::Number(GetParam(ParamId::GAIKOU_H07_BASE_JUUZOKU))},
                       18331, {MsgArg::Of(p)}, r);
      gain = GetParam(ParamId::GAIKOU_H07_SHINJUU_SHOUDAKU);
      break;
    case 3: {
      // Seen from the computer clan this time, as it is the one breaking the tie, and read before
      // the effect removes it.
      const auto [title, text] = TieNoticePair(p, r);
      if (title != 0)
        PostGaikouNotice(p, kSoundTie, title, {MsgArg::Of(p)}, text, {MsgArg::Of(p)}, r);
      break;
    }
    case 4:
      PostGaikouNotice(r, kSoundTie, 18334,
                       {MsgArg::Of(p), MsgArg::Number(GetParam(ParamId::GAIKOU_H07_BASE_JUUZOKU))},
                       18332, {MsgArg::Of(p)}, r);
      gain = GetParam(ParamId::GAIKOU_H07_SHINJUU_SHOUDAKU);
      break;
    case 5:
      PostGaikouNotice(r, kSoundNotice, 18449,
                       {MsgArg::Of(proposal.thirdClan), MsgArg::Of(r), rengouBase}, 18448,
                       {MsgArg::Of(proposal.thirdClan)}, p);
      break;
    case 6:
    case 7:
      if (const CRengou* cp = p->GetRengou())
        PostGaikouNotice(kind == 6 ? p : r, kSoundNotice, 18452,
                         {MsgArg::Of(r), MsgArg::Text(cp->GetName()), rengouBase}, 18450,
                         {MsgArg::Of(r), MsgArg::Text(cp->GetName())}, p);
      break;
    case 8:
      if (const CRengou* k = SlotRengou(proposal))
        PostGaikouNotice(p, kSoundNotice, 18455,
                         {MsgArg::Of(r), MsgArg::Of(p), MsgArg::Text(k->GetName()), rengouBase},
                         18454, {MsgArg::Of(r), MsgArg::Of(p), MsgArg::Text(k->GetName())}, p);
      break;
    case 9:
      // Besides the coalition itself, its leader must still be set for the withdrawal to be
      // announced.
      if (const CRengou* cp = p->GetRengou(); cp != nullptr && cp->GetLeader() != nullptr) {
        const std::initializer_list<MsgArg> args = {MsgArg::Of(r), MsgArg::Of(p),
                                                    MsgArg::Text(cp->GetName())};
        PostGaikouNotice(p, IsPlayerCoalition(cp) ? kSoundWithdrawal : kSoundTie, 18457, args,
                         18456, args, p);
      }
      break;
    default:
      break;
  }
  // Only the kinds that make a tie between the two clans end here. Even with a gain of 0 the
  // player's earlier refusals of this clan are wiped; the same gain also goes into the lifetime
  // counter.
  if (kind == 0 || kind == 1 || kind == 2 || kind == 4) {
    AddFriendship(p, r, gain);
    ClearClanPairSlots(r, p, kClanPairPlayerRefused);
    AddDiplomacyCounter(gain);
  }
}

// ---- effects

void ApplyGaikouEffect(CSeiryoku* r, CSeiryoku* p, std::int32_t kind,
                       const CGaikouProposal& proposal, bool joinFlag) {
  IGaikouRules* rules = GetGaikouRules();
  CSeiryoku* g = proposal.thirdClan;
  switch (kind) {
    case 0: {
      const std::int32_t months = AllianceMonths(proposal);
      // The months test stops a term with no length, such as an explicit term of 0, from becoming
      // an alliance.
      if (rules != nullptr && months > 0 && proposal.amount >= 0 && proposal.amount <= 3)
        rules->MakeAlliance(p, r, months);
      break;
    }
    case 1:
      if (rules != nullptr) rules->MakeMarriage(proposal.bride, proposal.groom, p, r);
      break;
    case 2:
      // The argument order sets the direction: kind 4 makes the same call with the two clans
      // exchanged.
      if (rules != nullptr) rules->MakeVassal(r, p);
      break;
    case 3:
      if (rules != nullptr) rules->BreakTies(p, r);
      break;
    case 4:
      if (rules != nullptr) rules->MakeVassal(p, r);
      break;
    case 5: {
      if (g == nullptr) break;
      // The receiver founds this coalition against the target and the proposer joins it. In kind 6
      // the roles are the other way round.
      CRengou* founded = CreateAntiRengou(r, g, joinFlag);
      if (founded == nullptr) break;
      if (p != nullptr) JoinRengou(founded->GetIndex(), p, joinFlag);
      // Reached only when the founding succeeded; a null coalition ends the kind before the
      // opposing one is created.
      CreateProRengou(proposal.extra12);
      if (proposal.value2 == 0 && rules != nullptr) rules->RefreshRengouTargets();
      break;
    }
    case 6: {
      CRengou* k = SlotRengou(proposal);
      // Founds a coalition only when the proposal's slot holds none. With an existing coalition
      // this block is skipped and the receiver simply joins.
      if (k == nullptr && p != nullptr && g != nullptr) {
        k = CreateAntiRengou(p, g, joinFlag);
        CreateProRengou(-1);
        if (proposal.value2 == 0 && rules != nullptr) rules->RefreshRengouTargets();
      }
      // The founding may have returned null, so k is tested again. A receiver already in a
      // coalition stays where it is.
      if (k != nullptr && r->GetRengou() == nullptr) JoinRengou(k->GetIndex(), r, joinFlag);
      break;
    }
    case 7: {
      CRengou* cp = p->GetRengou();
      if (cp == nullptr) break;
      if (CRengou* cr = r->GetRengou()) {
        // The break with the old leader is recorded while the old coalition is still intact, and
        // only then does the receiver leave it.
        AddClanPairSlot(GaikouToday(), r, cr->GetLeader(), kClanPairAllianceBroken);
        LeaveRengou(cr->GetIndex(), r);
      }
      // Joining waits until the receiver really stands outside any coalition, so it cannot end up
      // in two if the withdrawal did not take effect.
      if (r->GetRengou() == nullptr) JoinRengou(cp->GetIndex(), r, joinFlag);
      break;
    }
    case 8: {
      const std::int32_t slot = proposal.coalitionIndex;
      // The status changes only for the player, and only when the other slot passes
      // IsInRengouStatus: joining slot 0 looks at slot 1, and the reverse.
      if (p == GetPlayerSeiryoku() && (slot == 0 || slot == 1) &&
          IsInRengouStatus(slot == 0 ? 1 : 0, nullptr))
        SetRengouStatus(GaikouToday(), slot, 4);
      if (CRengou* k = SlotRengou(proposal)) JoinRengouPlain(k->GetIndex(), p);
      break;
    }
    case 9: {
      // The status must be set before LeaveRengou, because the slot index is read from the
      // player's current membership.
      if (p == GetPlayerSeiryoku() && p->GetRengou() != nullptr)
        SetRengouStatus(GaikouToday(), p->GetRengou()->GetIndex(), 3);
      CRengou* k = SlotRengou(proposal);
      // A coalition's leader is not removed by this step; only other members leave.
      if (k != nullptr && p->GetRengou() != nullptr && k->GetLeader() != p)
        LeaveRengou(k->GetIndex(), p);
      break;
    }
    default:
      break;
  }
}

// Kind 0 belongs to achievement 3 and item 7, any other kind to achievement 4 and item 8. The
// caller passes only kinds 0 and 1.
void UnlockGaikouAchievement(std::int32_t kind) {
  if (!CanUpdateRecords()) return;
  CAchievementRecord& record = CSystemConfig::GetInstance().GetAchievements();
  const std::int32_t achievement = kind == 0 ? 3 : 4;
  const std::int32_t item = kind == 0 ? 7 : 8;
  // A suppressed achievement also leaves its item and the completion check untouched.
  if (record.IsSuppressed(achievement)) return;
  record.Unlock(achievement);
  // Only an item still in state 0 is raised to 1, so a later state is not set back when the
  // agreement happens again.
  if (record.GetItemState(item) == 0) record.SetItemState(item, 1);
  record.UnlockCompletion();
}

}  // namespace

void AddDiplomacyCounter(std::int32_t amount) {
  if (!CanUpdateRecords()) return;
  CAchievementRecord& record = CSystemConfig::GetInstance().GetAchievements();
  // The sum is made in 64 bits so that it cannot overflow before the clamp. With a total of 5 and
  // an amount of -8 the clamp gives 0, and the record is then changed by -5.
  const std::int64_t total = std::clamp<std::int64_t>(
      static_cast<std::int64_t>(record.GetTotalB()) + amount, 0, kDiplomacyCounterMax);
  record.AddTotalB(static_cast<std::int32_t>(total - record.GetTotalB()));
}

// Returns -1 outside 0..9. Without the test, index 10 would read a zero entry, and 0 is a dialog
// kind of its own.
std::int32_t GetGaikouReplyDialogKind(std::int32_t proposalKind) {
  return proposalKind >= 0 && proposalKind <= 9
             ? kReplyDialogKinds[static_cast<std::size_t>(proposalKind)]
             : -1;
}

// Announces a's envoy to the player clan b and tells whether the matter may go on to the reply
// dialog. A break-off is only reported, so it cannot be turned away; any other kind asks whether
// the envoy is received, with separate texts during a battle.
bool AnnounceEnvoyToPlayer(CSeiryoku* b, CSeiryoku* a, bool breakOff) {
  ISimPresentation& ui = GetSimPresentation();
  const CBushou* speaker = b != nullptr ? PickBestOfficer(b->GetGundan(0), nullptr) : nullptr;
  const std::array<MsgArg, 3> args = {MsgArg::Of(speaker), MsgArg::Of(GaikouLordOf(b)),
                                      MsgArg::Of(a)};
  const bool battle = IsKaisenActive();
  bool received = true;
  if (breakOff) {
    const std::string text = ui.GetMsg(battle ? 16231 : 16230, args.data(), 3);
    ui.ShowBushouMessageAt(text.c_str(), speaker, nullptr);
  } else {
    received = ui.Ask(battle ? 16043 : 16042, std::span<const MsgArg>(args), 0) == 1;
    // Turning the envoy away in battle returns before InterruptKaisen, so the fight goes on
    // undisturbed.
    if (battle && !received) return false;
  }
  if (battle) {
    if (IGaikouRules* rules = GetGaikouRules()) rules->InterruptKaisen(4);
    return true;
  }
  return received;
}

// Picks the route by which side the player is on, shows the exchange, applies the effect, then
// clears the negotiation. The order matters: the exchange reads ties and coalitions that the
// effect changes. Only a refusal by the player stops it early. Receiver r comes before proposer p
// here, the opposite of ApplyGaikouOutcome.
void ResolveGaikouProposal(CSeiryoku* r, CSeiryoku* p, std::int32_t kind,
                           const CGaikouProposal* proposal, bool quiet, bool joinFlag) {
  if (kind < 0 || kind > 9 || r == nullptr || p == nullptr) return;
  // A missing proposal is replaced by a cleared one, so the routes and effects can read its fields
  // without testing for null.
  CGaikouProposal empty;
  empty.Clear();
  const CGaikouProposal& data = proposal != nullptr ? *proposal : empty;
  const CSeiryoku* player = GetPlayerSeiryoku();
  // With no player clan, or with the player on neither side, both flags are false and the exchange
  // between computer clans is used.
  const bool routeA = player != nullptr && r != player && p == player;
  const bool routeC = player != nullptr && r == player && p != player;
  if (routeA) {
    // A player's invitation goes quietly while coalition 0 stands outside its calling stage.
    const std::int32_t stage = RengouStage();
    // For this kind the caller's quiet flag is replaced, not combined. If coalition 0 does not
    // exist the exchange is spoken aloud, whatever the stage.
    if (kind == 6) quiet = GetRengou(0) != nullptr && stage != kRengouStageCalling;
    RouteAExchange(r, p, kind, data, quiet, stage);
  } else if (routeC) {
    // A quiet proposal to the player counts as accepted without an envoy or a dialog.
    if (!quiet) {
      bool answeredNo = false;
      bool accepted = false;
      // The two ways to refuse are kept apart: answeredNo stays false when the envoy was not
      // received, and RouteCRefused uses it to choose whether the proposer's lord speaks.
      if (AnnounceEnvoyToPlayer(r, p, kind == 3)) {
        accepted = GetSimPresentation().AskGaikouReply(GetGaikouReplyDialogKind(kind), p, r, &data);
        answeredNo = !accepted;
      }
      if (!accepted) {
        // RouteCRefused clears the negotiation itself, so returning here skips the effect and the
        // achievement but leaves no pending record behind.
        RouteCRefused(r, p, kind, data, answeredNo);
        return;
      }
    }
    RouteCAccepted(r, p, kind, data);
  } else {
    RouteBExchange(r, p, kind, data);
  }
  ApplyGaikouEffect(r, p, kind, data, joinFlag);
  ClearNegotiation(r, p);
  // Only alliances and marriages that involve the player and were not quiet count, and only once
  // they have taken effect.
  if ((kind == 0 || kind == 1) && !quiet && player != nullptr && (r == player || p == player))
    UnlockGaikouAchievement(kind);
}

// Reports and applies the outcomes that need no answer. The kinds here are numbered differently
// from ResolveGaikouProposal: 0 is a reinforcement, not an alliance. The player hears of an
// outcome when he is one of the two clans, while the rules are applied for every pair.
void ApplyGaikouOutcome(CSeiryoku* p, CSeiryoku* r, std::int32_t kind,
                        const CGaikouProposal* proposal) {
  if (p == nullptr || r == nullptr) return;
  CGaikouProposal empty;
  empty.Clear();
  const CGaikouProposal& data = proposal != nullptr ? *proposal : empty;
  const CSeiryoku* player = GetPlayerSeiryoku();
  ISimPresentation& ui = GetSimPresentation();
  // The first two ids are the message and log text when the player is p, the last two when he is
  // r. Each side is told the name of the other clan, and an outcome between two computer clans
  // shows nothing.
  auto notify = [&](std::int32_t a, std::int32_t b, std::int32_t a2, std::int32_t b2) {
    if (p == player) {
      ui.PlaySe(kSoundNotice, 0, 3);
      ui.ShowBushouMessageAt(GaikouMsg(a, {MsgArg::Of(r)}), nullptr, nullptr);
      PostActionLog(kGaikouLogCategory, 0, GaikouMsg(b, {MsgArg::Of(r)}), p);
    } else if (r == player) {
      ui.PlaySe(kSoundTie, 0, 3);
      ui.ShowBushouMessageAt(GaikouMsg(a2, {MsgArg::Of(p)}), nullptr, nullptr);
      PostActionLog(kGaikouLogCategory, 0, GaikouMsg(b2, {MsgArg::Of(p)}), r);
    }
  };
  IGaikouRules* rules = GetGaikouRules();
  switch (kind) {
    case 0: {
      // Hostility changes only the message shown, and it is read before StartReinforcement acts on
      // the two clans. The log text is the same either way.
      const bool hostile = CheckSeiryokuHostility(p, r, false, nullptr);
      notify(hostile ? 18050 : 18051, 18049, hostile ? 18060 : 18061, 18059);
      if (rules != nullptr) rules->StartReinforcement(p, r, data.object);
      break;
    }
    case 3:
      notify(18283, 18282, 18283, 18282);
      if (rules != nullptr) rules->MakeCeasefire(p, r, data.mediator);
      break;
    case 4:
      notify(18490, 18491, 18490, 18491);
      if (rules != nullptr) rules->MakePeace(p, r);
      break;
    case 5:
      // The texts name the mediated clan as well as r, so they do not fit notify, which passes one
      // clan. Only the player as p is told.
      if (p == player) {
        ui.PlaySe(kSoundNotice, 0, 3);
        ui.ShowBushouMessageAt(GaikouMsg(18504, {MsgArg::Of(data.mediatedClan), MsgArg::Of(r)}),
                               nullptr, nullptr);
        PostActionLog(kGaikouLogCategory, 0,
                      GaikouMsg(18505, {MsgArg::Of(data.mediatedClan), MsgArg::Of(r)}), p);
      }
      if (rules != nullptr) rules->MakeMediatedCeasefire(p, r, data.mediatedClan);
      break;
    default:
      break;
  }
}
