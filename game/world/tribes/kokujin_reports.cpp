// The player's notices of tribe support.
#include "game/world/tribes/kokujin_reports.h"

#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/tribes/kokujin_support.h"
#include "game/world/turn/game_date.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <string>

namespace {

constexpr std::int32_t kReportLogKind = 4;
// A player rate that climbs from below 70 to 70 or more without reaching 100 has its own pair of
// texts, for instance 65 to 72.
constexpr std::int32_t kHighRate = 70;
constexpr std::int32_t kFull = 100;

// Message ids of one notice. A title of 0 means no text was chosen, and the caller then looks up
// neither string.
struct ReportTexts {
  std::int32_t title = 0;
  std::int32_t text = 0;
};

// Null while there is no world or game state, which both report functions take as nothing to tell.
CSeiryoku* ReportPlayerClan() {
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  return state != nullptr ? state->GetPlayerSeiryoku() : nullptr;
}

// The rise and fall rows shared by the tables: rise, fall to 0, fall, equal.
ReportTexts ReportRiseFall(std::int32_t e, std::int32_t a, const ReportTexts (&rows)[5]) {
  if (e < a) return rows[0];
  // The fall to 0 has to be tested before the plain fall, which would match it too: 30 to 0 takes
  // row 1, 30 to 10 takes row 2.
  if (e > a && a == 0) return rows[1];
  if (e > a) return rows[2];
  if (e == a) return rows[3];
  return rows[4];
}

// Picks the texts from the player's old rate e and new rate a. A tribe with the extra payment flag
// uses its own set whatever the outcome; otherwise the outcome selects the set.
ReportTexts ReportTextsOf(const CKokujin* tribe, const WinOverResult& result) {
  const std::int32_t e = result.playerOldRate;
  const std::int32_t a = result.playerNewRate;
  if (tribe->IsExtraWinOverPaid()) {
    // Reaching 100 is tested before the crossing of 70, because 60 to 100 satisfies both and must
    // give the text for 100.
    if (e < a && a == kFull) return {17079, 15654};
    if (e >= kHighRate || a < kHighRate)
      return ReportRiseFall(
          e, a, {{17080, 15655}, {17081, 15656}, {17082, 15657}, {17083, 15658}, {17084, 15659}});
    return {17129, 15678};
  }
  switch (result.outcome) {
    case 1:
      if (e < a && a == kFull) return {17085, 15634};
      if (e < kHighRate && a >= kHighRate) return {17130, 15676};
      return ReportRiseFall(
          e, a, {{17086, 15635}, {17087, 15636}, {17088, 15637}, {17089, 15638}, {17090, 15639}});
    case 2:
      // A start from 0 wins over the crossing of 70, so 0 to 80 gives 17091 and not 17131.
      if (e == 0) return {17091, 15640};
      if (e < kHighRate && a >= kHighRate) return {17131, 15677};
      if (e < a) return {17092, 15641};
      if (e == a) return {17093, 15642};
      return {17094, 15643};
    case 4:
      if (e <= 0) return {};
      if (a == 0) return {17095, 15644};
      if (a < e) return {17096, 15645};
      // An unchanged rate and a risen one share this text.
      return {17097, 15646};
    default:
      return {};
  }
}

}  // namespace

void ReportWinOverResult(const CKokujin* tribe, const WinOverResult& result, CBushou* officer,
                         const CBushou* lord) {
  CSeiryoku* player = ReportPlayerClan();
  CGundan* first = player != nullptr ? player->GetGundan(0) : nullptr;
  if (tribe == nullptr || officer == nullptr || lord == nullptr || first == nullptr ||
      officer->GetGundan() != first)
    return;
  const ReportTexts texts = ReportTextsOf(tribe, result);
  // The corps test above was made on the officer passed in. From here the replacement is the one
  // named in the text and entered in the log.
  if (result.outcome == 4 && texts.title != 0) officer = PickBestOfficer(first, nullptr);
  ISimPresentation& ui = GetSimPresentation();
  std::string title;
  std::string text;
  if (texts.title != 0) {
    const MsgArg titleArgs[] = {MsgArg::Of(static_cast<const CMapObject*>(tribe))};
    title = ui.GetMsg(texts.title, titleArgs, 1);
    const MsgArg textArgs[] = {MsgArg::Of(officer), MsgArg::Of(lord),
                               MsgArg::Of(static_cast<const CMapObject*>(tribe)),
                               MsgArg::Of(result.chosen)};
    // The chosen clan is handed over as a fourth argument for outcome 2 only.
    text = ui.GetMsg(texts.text, textArgs, result.outcome == 2 ? 4 : 3);
  }
  CGameDate yesterday;
  PostActionLogDated(GetYesterdayDate(yesterday), kReportLogKind, 0, text.c_str(), player, officer,
                     title.c_str());
}

void ReportSupportChange(const CKokujin* tribe, const WinOverResult& result) {
  constexpr std::int32_t kOutcomeSilent = 3;
  CSeiryoku* player = ReportPlayerClan();
  if (tribe == nullptr || player == nullptr || result.outcome == kOutcomeSilent) return;
  const std::int32_t e = result.playerOldRate;
  const std::int32_t a = result.playerNewRate;
  const auto* site = static_cast<const CMapObject*>(tribe);
  ISimPresentation& ui = GetSimPresentation();
  std::int32_t msg = 0;
  std::int32_t se = 0;
  const CSeiryoku* named = player;
  const CSeiryoku* subject = player;
  // The order of the branches decides when several match: 100 to 0 is told as the loss of full
  // support (17059), not as a fall to 0. Another clan's success is looked at only when the
  // player's own rate crossed none of these limits.
  if (e < kFull && a >= kFull) {
    msg = 17056;
    se = 14;
  } else if (e >= kFull && a < kFull) {
    msg = 17059;
    se = 16;
  } else if (e >= 1 && a == 0) {
    // The taker is named only if it now stands at 100; otherwise the message names the player's
    // clan.
    const bool taken = result.chosen != nullptr && result.chosenNewRate == kFull;
    msg = taken ? 17057 : 17058;
    named = taken ? result.chosen : player;
    se = 16;
  } else if (result.chosen != nullptr && result.chosenOldRate < kFull &&
             result.chosenNewRate == kFull) {
    // Told only when the player has officers in bases near the tribe.
    bool near = false;
    for (const KokujinNearbyBase& b : tribe->NearbyBases()) {
      // One base of the player with at least one resident is enough; empty bases and those of
      // other clans don't count.
      if (b.base == nullptr || b.base->GetSeiryoku() != player) continue;
      const GameList<CBushou*>* residents = b.base->Residents(0);
      near = near || (residents != nullptr && !residents->empty());
    }
    if (!near) return;
    msg = 17057;
    named = result.chosen;
    subject = result.chosen;
    se = 12;
  }
  // A change such as 40 to 50, with no other clan reaching 100, ends here unreported.
  if (msg == 0) return;
  const MsgArg args[] = {MsgArg::Of(site), MsgArg::Of(named)};
  const char* text = ui.GetMsg(msg, args, 2);
  // Checked before the sound, so an empty message leaves neither a sound nor a log entry.
  if (text == nullptr || text[0] == '\0') return;
  ui.PlaySe(se, 0, 3);
  PostActionLog(kReportLogKind, 0, text, subject);
}
