// Marriage: the command's availability, the groom's loyalty after the marriage and the
// marriage with its report.
#include "game/command/personnel/marriage_command.h"

#include "game/command/order_frame.h"
#include "game/core/param_table.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/map/map_object.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_list_order.h"
#include "game/world/records/action_log.h"
#include "game/world/rules/clans/clan_ties.h"
#include "game/world/sim_presentation.h"
#include "game/world/world_record.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

constexpr std::int32_t kMarriageMsgLordEngaged = 16432;
constexpr std::int32_t kMarriageMsgNoGroom = 16444;
constexpr std::int32_t kMarriageMsgMaidenAway = 18867;
constexpr std::int32_t kMarriageMsgNoMaiden = 16443;
constexpr std::int32_t kMarriageMsgLog = 18618;          // (groom, bride)
constexpr std::int32_t kMarriageMsgLordSpeech = 16418;   // (lord, groom, bride)
constexpr std::int32_t kMarriageMsgGroomSpeech = 16419;  // (groom, lord, bride)
// These two replace the ordinary speeches as a pair, with the same arguments in the same order.
constexpr std::int32_t kMarriageMsgLordSpeech4 = 16520;  // the same for a bride of range 4
constexpr std::int32_t kMarriageMsgGroomSpeech4 = 16521;
constexpr std::int32_t kMarriageBrideRange = 4;
constexpr std::int32_t kMarriageSe = 8;
constexpr std::int32_t kMarriagePicture = 14146;
constexpr std::int32_t kMarriageSeFadeMs = 1000;
constexpr std::int32_t kMarriageLogCategory = 4;
// CalcLoyaltyAfterMarriage overwrites these two slots, 13 and 3; the other 24 of the 26 are
// carried over from the groom.
constexpr std::int32_t kMarriageFactorBond = 13;
constexpr std::int32_t kMarriageFactorKin = 3;
constexpr std::size_t kMarriageFactorCount = 26;

}  // namespace

// The result depends first on whether any bride can be found. If so, only a missing groom can
// still refuse the command; if not, it is refused in every case and the remaining work only picks
// the text.
CommandRefusal CheckMarriageAvailable(const CGundan* corps) {
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (!IsValidRecord(corps) || !IsValidRecord(clan))
    return CommandRefusal{CommandRefusal::kWithoutText, {}};
  const CBushou* lord = clan->GetDaimyou();
  const CBushou* speaker = PickBestOfficer(corps, nullptr);
  if (lord != nullptr && IsInKaisen(lord->GetLocationObject()))
    return CommandRefusal{kMarriageMsgLordEngaged,
                          {MsgArg::Of(speaker), MsgArg::Of(lord), MsgArg::Of(clan)}};
  // No list is passed for the brides, as only their number matters. A clan without a lord skips
  // this block and so ends in one of the two maiden refusals, even if it has maidens.
  if (lord != nullptr && CollectBrideCandidates(lord, nullptr, true) > 0) {
    GameList<CBushou*> grooms;
    if (CollectHusbandCandidates(clan, grooms) == 0)
      return CommandRefusal{kMarriageMsgNoGroom, {MsgArg::Of(speaker), MsgArg::Of(lord)}};
    return CommandRefusal{};
  }
  const GameList<CBushou*>& maidens = clan->GetHime();
  // One maiden who serves as an officer and stands at no active map object is enough for 18867.
  // With no maidens at all, any_of yields false and the text is 16443.
  const bool away = std::any_of(maidens.begin(), maidens.end(), [](const CBushou* maiden) {
    return maiden != nullptr && maiden->IsGeneral() &&
           !IsActiveMapObject(maiden->GetLocationObject());
  });
  return CommandRefusal{away ? kMarriageMsgMaidenAway : kMarriageMsgNoMaiden,
                        {MsgArg::Of(speaker), MsgArg::Of(lord)}};
}

// The bride is not a parameter: the predicted score is the same whichever maiden is chosen. The
// groom's own factors are only read.
std::int32_t CalcLoyaltyAfterMarriage(const CBushou* groom) {
  if (groom == nullptr) return 0;
  std::array<std::int8_t, kMarriageFactorCount> factors{};
  std::copy_n(groom->chuuseiFactors, kMarriageFactorCount, factors.begin());
  // The values come from the parameter table and are narrowed to a signed byte, the type of the
  // factor slots.
  factors[kMarriageFactorBond] =
      static_cast<std::int8_t>(GetParam(ParamId::CHUUSEI_H07_ENGUMI_HOSEI_0));
  factors[kMarriageFactorKin] =
      static_cast<std::int8_t>(GetParam(ParamId::CHUUSEI_H07_ICHIMON_HOSEI));
  return groom->CalcRankScore(factors.data());
}

// Longer lists are accepted and only their front entries used; an empty list on either side ends
// the call before the HUD is touched.
void ExecuteMarriage(const CMarriageRequest& request) {
  CBushou* groom = request.grooms.empty() ? nullptr : request.grooms.front();
  CBushou* bride = request.brides.empty() ? nullptr : request.brides.front();
  if (groom == nullptr || bride == nullptr) return;
  ISimPresentation& ui = GetSimPresentation();
  ui.RefreshHud();
  // Here the groom's clan alone decides on the report, as there is no message flag. It runs before
  // MarryBushou, so both speeches are shown while the pair is still unmarried.
  if (groom->IsPlayerClan()) {
    const std::string log = OrderMsg(kMarriageMsgLog, {MsgArg::Of(groom), MsgArg::Of(bride)});
    PostActionLog(kMarriageLogCategory, 1, log.c_str(), groom->GetSeiryoku());
    // The channel is kept so that the sound can run under both speeches and be faded out over 1000
    // ms after the second. A negative channel means there is nothing to stop.
    const std::int32_t channel = ui.PlaySeOnChannel(kMarriageSe, 0, 3);
    const CBushou* lord = groom->GetDaimyou();
    // Tested once for both speeches, so the lord and the groom always use texts of the same pair.
    const bool range4 = GetBushouIdRange(bride) == kMarriageBrideRange;
    // The speaker leads each argument list: lord, groom, bride for the lord's words, but groom,
    // lord, bride for the groom's.
    const std::string lordSpeech =
        OrderMsg(range4 ? kMarriageMsgLordSpeech4 : kMarriageMsgLordSpeech,
                 {MsgArg::Of(lord), MsgArg::Of(groom), MsgArg::Of(bride)});
    const std::string groomSpeech =
        OrderMsg(range4 ? kMarriageMsgGroomSpeech4 : kMarriageMsgGroomSpeech,
                 {MsgArg::Of(groom), MsgArg::Of(lord), MsgArg::Of(bride)});
    ui.ShowBushouEventMessage(lordSpeech.c_str(), lord, kMarriagePicture);
    ui.ShowBushouEventMessage(groomSpeech.c_str(), groom, kMarriagePicture);
    if (channel >= 0) ui.StopSeChannel(channel, kMarriageSeFadeMs);
  }
  // Stands outside the player block, so marriages in other clans take place without a report. This
  // function sets no loyalty factor itself; that is left to this call.
  MarryBushou(groom, bride);
}
