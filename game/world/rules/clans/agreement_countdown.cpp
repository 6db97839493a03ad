// The monthly agreement countdown (see agreement_countdown.h).
#include "game/world/rules/clans/agreement_countdown.h"

#include "game/ai/analysis/reach_and_threat.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/reinforcement.h"
#include "game/ai/diplomacy/relation_events.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/records/action_log.h"
#include "game/world/rules/clans/clan_ties.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/front_line_refresh.h"
#include "game/world/turn/game_date.h"
#include "game/world/world.h"
#include "game/world/world_record.h"
#include "lib/owinsys/system/random.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

// An alliance stored with this many months has no end.
constexpr std::int32_t kEndlessDoumeiMonths = 361;
// Compared with the count before this month is taken off, so the notice goes out as 12 months
// remain.
constexpr std::int32_t kDoumeiYearNoticeMonths = 13;
// The grudge counter a clan holds toward the player after their alliance ran out.
constexpr std::int32_t kGrudgeAfterDoumeiEnd = 6;
constexpr std::int32_t kAgreementLogCategory = 1;
constexpr std::int32_t kAgreementCEndingSe = 12;

using AgreementEntries = std::vector<std::pair<CSeiryoku*, std::int32_t>>;

// The countdown loops write months back, and endings clear ties, in the same tables they walk, so
// they walk a copy. The months in the copy are the values from before the loop started.
AgreementEntries CopyAgreementEntries(const SeiryokuAgreementMap& map) {
  return {map.begin(), map.end()};
}

// border(clan, other): bases of the clan touch bases of the other; bases receives the
// clan's bases that do.
bool AgreementBorder(const CSeiryoku* clan, const CSeiryoku* other, std::vector<CKyoten*>* bases) {
  return CollectBorderKyoten(clan, other, bases, nullptr);
}

void MarkAgreementPairForRefresh(CSeiryoku* a, CSeiryoku* b) {
  MarkRelatedKyotenForRefresh(a, b, true, false, -1, nullptr, nullptr);
}

// The pair seen from the player's side: P the player's clan of the two (a when both are),
// O the other. False when neither is a player clan.
struct AgreementSides {
  CSeiryoku* player = nullptr;
  CSeiryoku* other = nullptr;
};
bool GetAgreementSides(CSeiryoku* a, CSeiryoku* b, AgreementSides& sides) {
  if (a != nullptr && a->IsPlayer()) {
    sides = {a, b};
  } else {
    // Also taken when neither clan is a player's: the function then returns false but still fills
    // the pair, b as player and a as other. The two expiry functions depend on that to settle a
    // pair of computer clans.
    sides = {b, a};
  }
  return sides.player != nullptr && sides.player->IsPlayer();
}

// The officer who speaks the player's notices: the best officer of P's main corps.
CBushou* AgreementSpeaker(const CSeiryoku* player) {
  return PickBestOfficer(player->GetGundan(0), nullptr);
}

std::string AgreementSpeech(std::int32_t msg, CBushou* speaker, const CSeiryoku* player,
                            const CSeiryoku* other) {
  const MsgArg args[] = {MsgArg::Of(speaker), MsgArg::Of(player->GetDaimyou()), MsgArg::Of(other)};
  return GetSimPresentation().GetMsg(msg, args, 3);
}

std::string AgreementAbout(std::int32_t msg, const CSeiryoku* clan) {
  const MsgArg args[] = {MsgArg::Of(clan)};
  return GetSimPresentation().GetMsg(msg, args, 1);
}

// The speech m said to P's lord, and the log entry l about O, dated yesterday.
void PostAgreementNotice(const AgreementSides& sides, std::int32_t speechMsg, std::int32_t logMsg) {
  CBushou* speaker = AgreementSpeaker(sides.player);
  const std::string speech = AgreementSpeech(speechMsg, speaker, sides.player, sides.other);
  const std::string log = AgreementAbout(logMsg, sides.other);
  CGameDate yesterday;
  PostActionLogDated(GetYesterdayDate(yesterday), kAgreementLogCategory, 0, log.c_str(),
                     sides.player, speaker, speech.c_str());
}

// The speech m spoken at one of P's bases on the border with O.
void SpeakAgreementNoticeAtBorder(const AgreementSides& sides, std::int32_t speechMsg,
                                  const std::vector<CKyoten*>& border) {
  if (border.empty()) return;
  // One border base is drawn at random; the early return above keeps the size given to RandomInt
  // from being zero.
  CKyoten* base =
      border[static_cast<std::size_t>(RandomInt(static_cast<std::int32_t>(border.size())))];
  CBushou* speaker = AgreementSpeaker(sides.player);
  const std::string speech = AgreementSpeech(speechMsg, speaker, sides.player, sides.other);
  const MapPoint point = base != nullptr ? base->GetPosition() : MapPoint{};
  GetSimPresentation().ShowBushouMessageAt(speech.c_str(), speaker, &point);
}

// The log entry of kind 4 about a clan, dated yesterday, for the subject clan.
void PostAgreementReport(std::int32_t msg, const CSeiryoku* about, const CSeiryoku* subject) {
  const std::string text = AgreementAbout(msg, about);
  CGameDate yesterday;
  PostActionLogDated2(GetYesterdayDate(yesterday), kAgreementLogCategory, 0, text.c_str(), subject);
}

bool AgreementPairHasFriendlyTie(const CSeiryoku* a, const CSeiryoku* b) {
  return IsFriendlyClan(a, b);
}

// Aid periods are one-sided, so only x's own entry is counted and written. The new count is stored
// first and the consequence follows, the reverse of the two functions below. With 2 stored, 1 is
// written and the notice goes out; with 1 stored, 0 is written and the aid is evaluated and its
// ties cleared, provided both records are still valid.
void CountDownAgreementC(CSeiryoku* x) {
  for (const auto& [y, months] : CopyAgreementEntries(x->GetEngunTable())) {
    const std::int32_t left = months - 1;
    x->SetEngunMonths(y, left);
    if (left == 0 && IsValidRecord(x) && IsValidRecord(y)) {
      ExpireReinforcement(x, y);
      ClearEngunTies(x, y);
    } else if (left == 1) {
      NoticeAgreementCEnding(x, y);
    }
  }
}

void CountDownAgreementB(CSeiryoku* x) {
  const std::int32_t refreshAt = GetParam(ParamId::ALGO_H07_JISSHITSU_TEKITAI_PERIOD);
  for (const auto& [y, months] : CopyAgreementEntries(x->GetTeisenTable())) {
    // Both clans hold the pair and both are written below, so only the lower index may count it.
    // Otherwise a truce of 6 months would drop to 5 on x's turn and to 4 on y's turn in the same
    // run.
    if (y == nullptr || x->GetIndex() >= y->GetIndex()) continue;
    const std::int32_t left = months - 1;
    // Endings and notices run before the new count is written, so what they read from the table is
    // still the old count: 2 during the notice, 1 when the ending starts.
    if (months == 1) {
      EndAgreementBByExpiry(x, y);
    } else if (months == 2) {
      NoticeAgreementBEnding(x, y);
    }
    x->SetTeisenMonths(y, left);
    y->SetTeisenMonths(x, left);
    // An equality test, so the bases are marked in the one month the count reaches the parameter
    // and not again in each month after it.
    if (left == refreshAt) MarkAgreementPairForRefresh(x, y);
  }
}

void CountDownDoumei(CSeiryoku* x) {
  const std::int32_t refreshAt = GetParam(ParamId::ALGO_H07_JISSHITSU_TEKITAI_PERIOD);
  for (const auto& [y, months] : CopyAgreementEntries(x->GetDoumeiTable())) {
    if (y == nullptr || x->GetIndex() >= y->GetIndex() || months == kEndlessDoumeiMonths) continue;
    const std::int32_t left = months - 1;
    if (months == 1) {
      EndDoumeiByExpiry(x, y);
    } else if (months == 2) {
      NoticeDoumeiEnding(x, y);
    } else if (months == kDoumeiYearNoticeMonths) {
      NoticeDoumeiYearLeft(x, y);
    }
    x->SetDoumeiMonths(y, left);
    y->SetDoumeiMonths(x, left);
    if (left == refreshAt) MarkAgreementPairForRefresh(x, y);
  }
}

void CountDownClanCounters(CSeiryoku* x) {
  // A grudge set by an alliance that ended earlier in this run is already counted here when the
  // clan's turn is still to come: 6 set in CountDownDoumei stands at 5 after the run.
  if (x->GetCountdown() > 0) x->SetCountdown(x->GetCountdown() - 1);
  if (x->GetGiftMonths() > 0) {
    x->SetGiftMonths(x->GetGiftMonths() - 1);
    // The points go only in the month the counter reaches 0; a clan whose gift months were already
    // 0 keeps its points untouched.
    if (x->GetGiftMonths() == 0) x->SetGiftPoints(0);
  }
  if (x->GetDiplomacyShort2() > 0) {
    x->SetDiplomacyShort2(static_cast<std::int16_t>(x->GetDiplomacyShort2() - 1));
  }
  for (const auto& [y, months] : CopyAgreementEntries(x->GetKousenTable())) {
    x->SetKousenMonths(y, months - 1);
  }
  for (const auto& [y, months] : CopyAgreementEntries(x->GetShiseiIkouTable())) {
    x->SetShiseiIkouMonths(y, months - 1);
  }
}

}  // namespace

void RunAgreementCountdown() {
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  // The list is copied: an ending may take a clan out of it.
  const std::vector<CSeiryoku*> clans(world->GetSeiryokuList().begin(),
                                      world->GetSeiryokuList().end());
  for (CSeiryoku* x : clans) {
    if (x == nullptr) continue;
    CountDownAgreementC(x);
    // Truces are counted before alliances, and the tests in the notices and endings rely on it.
    // The alliance functions read truce months that have already lost this month, while the truce
    // functions read alliance months that have not. Swapping the two calls would shift those tests
    // by a month.
    CountDownAgreementB(x);
    CountDownDoumei(x);
    CountDownClanCounters(x);
  }
}

void NoticeDoumeiYearLeft(CSeiryoku* a, CSeiryoku* b) {
  AgreementSides sides;
  if (!GetAgreementSides(a, b, sides)) return;
  PostAgreementReport(18090, sides.other, sides.player);
}

void NoticeDoumeiEnding(CSeiryoku* a, CSeiryoku* b) {
  AgreementSides sides;
  if (!GetAgreementSides(a, b, sides)) return;
  std::vector<CKyoten*> border;
  // The truce was already counted this month, so 1 or less means it does not outlast the alliance,
  // which also has one month left. Only then, and with a shared border, is the warning spoken on
  // the map; otherwise it goes to the log.
  if (AgreementBorder(sides.player, sides.other, &border) &&
      sides.player->GetTeisenMonths(sides.other) <= 1) {
    SpeakAgreementNoticeAtBorder(sides, 16052, border);
  } else {
    PostAgreementNotice(sides, 16053, 18086);
  }
}

void EndDoumeiByExpiry(CSeiryoku* a, CSeiryoku* b) {
  AgreementSides sides;
  const bool withPlayer = GetAgreementSides(a, b, sides);
  // A false result above does not stop the ending, since computer clans' alliances expire too;
  // only a missing clan does.
  if (sides.player == nullptr || sides.other == nullptr) return;
  if (withPlayer) PostAgreementNotice(sides, 16055, 18092);
  // A truce that still has months left keeps the end of the alliance from counting as a breach by
  // this side. With both at 1 month, the truce has just been set to 0, so the breach is recorded.
  if (AgreementBorder(sides.player, sides.other, nullptr) &&
      sides.player->GetTeisenMonths(sides.other) <= 0) {
    RecordAggression(sides.player, sides.other);
    if (withPlayer) PostAgreementNotice(sides, 16056, 18093);
  }
  if (AgreementBorder(sides.other, sides.player, nullptr))
    RecordAggression(sides.other, sides.player);
  // These zeros make the ending complete on its own; the countdown writes the same 0 to both sides
  // after the call.
  sides.player->SetDoumeiMonths(sides.other, 0);
  sides.other->SetDoumeiMonths(sides.player, 0);
  if (withPlayer) sides.other->SetCountdown(kGrudgeAfterDoumeiEnd);
  MarkAgreementPairForRefresh(sides.player, sides.other);
}

void NoticeAgreementBEnding(CSeiryoku* a, CSeiryoku* b) {
  AgreementSides sides;
  if (!GetAgreementSides(a, b, sides)) return;
  // With a friendly tie the end of the truce changes little, so no notice is given. The exception
  // is an alliance stored at 1: it has not been counted yet and runs out later in this same run,
  // leaving the pair without it when the truce ends next month.
  if (AgreementPairHasFriendlyTie(a, b) && a->GetDoumeiMonths(b) != 1) return;
  std::vector<CKyoten*> border;
  if (AgreementBorder(sides.player, sides.other, &border)) {
    SpeakAgreementNoticeAtBorder(sides, 16058, border);
  } else {
    PostAgreementNotice(sides, 16059, 18103);
  }
}

void EndAgreementBByExpiry(CSeiryoku* a, CSeiryoku* b) {
  AgreementSides sides;
  const bool withPlayer = GetAgreementSides(a, b, sides);
  if (sides.player == nullptr || sides.other == nullptr) return;
  // While a friendly tie stands, the player gets no notice and the first side's breach is not
  // recorded.
  const bool friendly = AgreementPairHasFriendlyTie(a, b);
  if (withPlayer && !friendly) PostAgreementNotice(sides, 16060, 18107);
  if (!friendly && AgreementBorder(sides.player, sides.other, nullptr)) {
    RecordAggression(sides.player, sides.other);
    if (withPlayer) PostAgreementNotice(sides, 16061, 18108);
  }
  if (AgreementBorder(sides.other, sides.player, nullptr))
    RecordAggression(sides.other, sides.player);
  sides.player->SetTeisenMonths(sides.other, 0);
  sides.other->SetTeisenMonths(sides.player, 0);
  MarkAgreementPairForRefresh(sides.other, sides.player);
}

void NoticeAgreementCEnding(CSeiryoku* x, CSeiryoku* y) {
  if (x == nullptr || y == nullptr) return;
  if (x->IsPlayer()) {
    // The sides are set by hand because direction matters: x is the clan whose aid period is
    // running. A player as x gets the speech and log entry, a player as y gets a sound and a
    // report about x.
    const AgreementSides sides{x, y};
    PostAgreementNotice(sides, 16057, 18098);
  } else if (y->IsPlayer()) {
    GetSimPresentation().PlaySe(kAgreementCEndingSe, 0, 3);
    PostAgreementReport(18099, x, y);
  }
}
