// The tribe winning-over command's states, refusal, execution and report.
#include "game/command/diplomacy/kaijuu_command.h"

#include "game/command/base_candidates.h"
#include "game/command/command_corps.h"
#include "game/command/diplomacy/kaijuu_order.h"
#include "game/command/order_frame.h"
#include "game/command/strategy/command_reports.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/action_log.h"
#include "game/world/rules/bases/base_posts.h"
#include "game/world/sim_presentation.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/tribes/kokujin_support.h"
#include "game/world/turn/game_state.h"
#include "game/world/tutorial.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>

namespace {

// Judges whether the player can win over a tribe, explains a refusal, and carries out the order
// with its report. GetKaijuuTargetStates turns the codes of ListWinOverTargets into states, and
// SelectKaijuuRefusal boils them down to one message for CheckKaijuuPossible. On confirmation,
// ReportKaijuuOrder speaks and logs first and then passes the request to IssueKaijuuOrder. Issuing
// does not look at the states again, so the check has to come earlier.
constexpr std::int32_t kKaijuuMsgNoGold = 15668;
constexpr std::int32_t kKaijuuMsgNoOfficer = 15667;
constexpr std::int32_t kKaijuuMsgWorking = 15666;
constexpr std::int32_t kKaijuuMsgNoTarget = 15665;
constexpr std::int32_t kKaijuuMsgTutorial = 17562;
constexpr std::int32_t kKaijuuMsgReport = 15647;
constexpr std::int32_t kKaijuuMsgLog = 17127;
constexpr std::int32_t kKaijuuSeIssued = 22;
constexpr std::int32_t kKaijuuLogCategory = 4;

bool KaijuuHasState(const std::vector<KaijuuTargetState>& states, KaijuuTargetState state) {
  return std::find(states.begin(), states.end(), state) != states.end();
}

// Null when there is no player clan or its corps at index 0 is not valid; the availability check
// and the report both start from this corps.
CGundan* KaijuuPlayerLordCorps() {
  const CSeiryoku* clan = GetPlayerSeiryoku();
  CGundan* corps = clan != nullptr ? clan->GetGundan(0) : nullptr;
  return IsValidRecord(corps) ? corps : nullptr;
}

}  // namespace

bool GetKaijuuTargetStates(const CGundan* corps, std::int32_t flag,
                           std::vector<KaijuuTargetState>& out) {
  std::vector<std::int32_t> codes;
  ListWinOverTargets(corps, codes, flag);
  // Old contents are dropped, so a reused vector holds this call's states alone. With no tribes it
  // stays empty and the result is false.
  out.clear();
  for (const std::int32_t code : codes) out.push_back(static_cast<KaijuuTargetState>(code));
  return KaijuuHasState(out, KaijuuTargetState::kSelectable);
}

// Reports the obstacle nearest to success, wherever it stands in the list. For example, the states
// held by another clan, already working and no gold give 15668, because the gold test comes before
// the others.
std::int32_t SelectKaijuuRefusal(const std::vector<KaijuuTargetState>& states, bool withTutorial) {
  if (KaijuuHasState(states, KaijuuTargetState::kSelectable)) return 0;
  if (KaijuuHasState(states, KaijuuTargetState::kNoGold)) return kKaijuuMsgNoGold;
  if (KaijuuHasState(states, KaijuuTargetState::kNoFreeOfficer)) return kKaijuuMsgNoOfficer;
  if (KaijuuHasState(states, KaijuuTargetState::kAlreadyWorking)) return kKaijuuMsgWorking;
  // Any other state means there are tribes; none at all during the tutorial has its own text.
  if (withTutorial && states.empty() && IsTutorialRunning()) return kKaijuuMsgTutorial;
  // Reached with tribes that have no leader, no support or full support already held, and also
  // with an empty list outside the tutorial case.
  return kKaijuuMsgNoTarget;
}

CommandRefusal CheckKaijuuPossible() {
  std::vector<KaijuuTargetState> states;
  // The states are judged for the lord's corps, while the speaker below comes from the player's
  // command corps; the two need not be the same.
  if (GetKaijuuTargetStates(KaijuuPlayerLordCorps(), 0, states)) return {};
  const std::int32_t msgId = SelectKaijuuRefusal(states, true);
  const CGundan* corps = GetPlayerCommandCorps();
  const CBushou* speaker = corps != nullptr ? PickBestOfficer(corps, nullptr) : nullptr;
  const CSeiryoku* clan = GetPlayerSeiryoku();
  const CBushou* lord = clan != nullptr ? clan->GetDaimyou() : nullptr;
  CommandRefusal refusal{msgId, {MsgArg::Of(speaker), MsgArg::Of(lord)}};
  // The cost is added as the third argument for the gold message alone, after speaker and lord.
  if (msgId == kKaijuuMsgNoGold) refusal.args.push_back(MsgArg::Number(GetWinOverCommandCost()));
  return refusal;
}

void IssueKaijuuOrder(const KaijuuRequest& request, bool playerIssued) {
  CreateKaijuuOrder(request, playerIssued);
  CBushou* officer = request.officer;
  // Tested after the order is created, and only for an officer who holds the development post;
  // others keep their place unchanged.
  if (officer != nullptr && officer->IsKaihatsuBushou()) {
    CKyoten* base = AsKyoten(officer->GetLocationObject());
    // The post is emptied before a successor is picked, so the departing officer no longer holds
    // it when the choice is made.
    base->SetKaihatsuBushou(nullptr);
    PickKaihatsuBushou(base);
  }
  GetSimPresentation().RefreshHud();
}

void ReportKaijuuOrder(const KaijuuRequest& request) {
  const CGundan* lordCorps = KaijuuPlayerLordCorps();
  CBushou* officer = request.officer;
  CSeiryoku* clan = officer != nullptr ? officer->GetSeiryoku() : nullptr;
  // These conditions guard the sound, speech and log entry only; the order below is issued whether
  // or not they hold.
  if (lordCorps != nullptr && lordCorps->GetSeiryoku() != nullptr && officer != nullptr &&
      clan != nullptr) {
    PlayCommandSe(kKaijuuSeIssued);
    SpeakBushou(officer,
                OrderMsg(kKaijuuMsgReport, {MsgArg::Of(officer), MsgArg::Of(LordOfBushou(officer)),
                                            MsgArg::Of(request.tribe)}));
    PostActionLog(kKaijuuLogCategory, 1,
                  OrderMsg(kKaijuuMsgLog, {MsgArg::Of(officer), MsgArg::Of(request.tribe)}).c_str(),
                  clan);
  }
  // Comes after the report, so the officer speaks before his post is given up and the HUD
  // refreshes.
  IssueKaijuuOrder(request, true);
}
