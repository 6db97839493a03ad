/*
 * Plays out the capture of a clan lord on screen and reports the player's choice as a bool.
 * HandleCapturedDaimyou compares the captor's clan and the lord's clan with the player's: a
 * capture by the player leads to a speech and a question, the loss of the player's own lord to a
 * sound and a log entry, and other cases pass silently. IsBushouCompatible helps to choose the
 * speech, and CapturedLordText builds each line with the two lords as message arguments.
 */
#include "game/world/rules/officers/captured_daimyou.h"

#include "game/save/system_config.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <array>
#include <string>

namespace {

// Both limits are exclusive: 39 and 59 pass, 40 or 60 fails.
constexpr std::int32_t kCompatibleTousotsuBelow = 40;
constexpr std::int32_t kCompatibleBuyuuBelow = 60;
constexpr std::int32_t kMsgCapturedSameLineage = 16476;
constexpr std::int32_t kMsgCapturedCompatible = 16477;
constexpr std::int32_t kMsgCapturedDefiant = 16479;
constexpr std::int32_t kMsgJoinsSameLineage = 16480;
constexpr std::int32_t kMsgJoins = 16481;
constexpr std::int32_t kMsgRefuses = 16483;
constexpr std::int32_t kCapturedLordPicture = 14099;
constexpr std::int32_t kSeOwnLordCaptured = 23;
constexpr std::int32_t kMsgOwnLordCaptured = 18770;
constexpr std::int32_t kCapturedLogCategory = 4;
constexpr std::int32_t kCaptureAchievement = 16;

CSeiryoku* CapturePlayerSeiryoku() {
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  return state != nullptr ? state->GetPlayerSeiryoku() : nullptr;
}

std::string CapturedLordText(std::int32_t msgId, const CBushou* lord, const CBushou* other) {
  const std::array<MsgArg, 2> args = {MsgArg::Of(lord), MsgArg::Of(other)};
  const char* text = GetSimPresentation().GetMsg(msgId, args.data(), 2);
  // A missing message becomes an empty string, so callers can use c_str() without a null test.
  return text != nullptr ? text : "";
}

}  // namespace

bool IsBushouCompatible(const CBushou* officer, const CBushou* other) {
  if (officer == nullptr || other == nullptr) return false;
  // The test is not symmetric: leadership and valor are read from the first officer only, and the
  // grade comparison has a direction. Swapping the arguments can change the answer.
  return officer->GetTousotsu() < kCompatibleTousotsuBelow &&
         officer->GetBuyuu() < kCompatibleBuyuuBelow &&
         other->GetFlagField19() >= officer->GetFlagField19() &&
         other->GetAffinityB() == officer->GetAffinityB();
}

bool HandleCapturedDaimyou(CBushou* lord, CMapObject* captorObject) {
  if (lord == nullptr || captorObject == nullptr) return false;
  CSeiryoku* player = CapturePlayerSeiryoku();
  CSeiryoku* captor = captorObject->GetSeiryoku();
  ISimPresentation& ui = GetSimPresentation();
  // The null test on player matters: without it, a captor without a clan would equal a missing
  // player clan and enter the dialog.
  if (player != nullptr && captor == player) {
    CBushou* playerLord = captor->GetDaimyou();
    const bool kin = CBushou::IsSameLineage(lord, playerLord);
    std::int32_t speech = kMsgCapturedDefiant;
    // Lineage is tested first, so a kinsman who is also compatible gets the lineage speech. If the
    // player's clan has no lord, compatibility is false.
    if (kin)
      speech = kMsgCapturedSameLineage;
    else if (IsBushouCompatible(lord, playerLord))
      speech = kMsgCapturedCompatible;
    const std::string words = CapturedLordText(speech, lord, playerLord);
    ui.ShowBushouMessageAt(words.c_str(), lord, nullptr);
    if (ui.AskOfficerTreatment(lord, kOfficerTreatmentCaptured) == kOfficerTreatmentAccepted) {
      const std::string event =
          CapturedLordText(kin ? kMsgJoinsSameLineage : kMsgJoins, lord, playerLord);
      ui.ShowBushouEventMessage(event.c_str(), lord, kCapturedLordPicture);
      // The only path that returns true. The lord's status and place are not set here; acting on
      // the answer is left to the caller.
      return true;
    }
    const std::string refusal = CapturedLordText(kMsgRefuses, lord, playerLord);
    ui.ShowBushouMessageAt(refusal.c_str(), lord, nullptr);
    return false;
  }
  // Reached only when the captor is not the player's clan. A captor without a clan is allowed, and
  // the report then gets a null second lord.
  if (player != nullptr && lord->GetSeiryoku() == player) {
    ui.PlaySe(kSeOwnLordCaptured, 0, 3);
    const std::string report = CapturedLordText(kMsgOwnLordCaptured, lord,
                                                captor != nullptr ? captor->GetDaimyou() : nullptr);
    PostActionLog(kCapturedLogCategory, 0, report.c_str(), player);
  }
  return false;
}

bool CheckAchievement16() {
  // Needs no world or game state: the achievements are reached through the system configuration
  // singleton.
  return CSystemConfig::GetInstance().GetAchievements().CheckAchievement(kCaptureAchievement, true,
                                                                         true);
}
