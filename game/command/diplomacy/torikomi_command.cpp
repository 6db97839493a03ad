// The tribe absorption command's states, refusal and execution.
#include "game/command/diplomacy/torikomi_command.h"

#include "game/command/base_candidates.h"
#include "game/command/command_corps.h"
#include "game/command/order_frame.h"
#include "game/command/strategy/command_reports.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_setup.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/tribes/kokujin_soldiers.h"
#include "game/world/turn/expense_ledger.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/tutorial.h"
#include "game/world/voice_cues.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>

namespace {

// Tells whether the player's clan can absorb a tribe, chooses the refusal, and carries out an
// absorption for whichever corps the request names. ListAbsorbTargets supplies one code per tribe,
// and SelectTorikomiRefusal reduces these to a single message. The execution speaks and logs
// first, then takes the gold, absorbs the tribe and finally derives the open districts from the
// base's population, so that order matters. The leader's speech, its log entry, the ledger and the
// achievement count belong to the player's lord corps alone, while payment and districts apply to
// every corps.
constexpr std::int32_t kTorikomiLedgerCategory = 5;
constexpr std::int32_t kTorikomiLogCategory = 4;
constexpr std::int32_t kTorikomiDistrictLogCategory = 0;
constexpr std::int32_t kTorikomiMsgLeader = 15633;
constexpr std::int32_t kTorikomiMsgLog = 17077;
constexpr std::int32_t kTorikomiSeDistricts = 15;
constexpr std::int32_t kTorikomiMsgDistricts = 16871;
constexpr std::int32_t kTorikomiMsgDistrictsShort = 16872;
constexpr std::int32_t kTorikomiMsgDistrictsLog = 19282;
constexpr std::int32_t kTorikomiMsgTutorial = 17562;
constexpr std::int32_t kTorikomiAchievement = 10;
constexpr std::int32_t kTorikomiAchievementCount = 50;
constexpr std::int32_t kTorikomiMaxPopulation = 99999;

// The refusal of each state present, tested in this order.
struct TorikomiRefusalRow {
  TorikomiTargetState state;
  std::int32_t msgId;
};
// Row order is priority, not code order: with one tribe at kNoCastle and another at kNoGold, the
// result is 17118. kNoEffect has no row, so on its own it leads to the tutorial message or to 0.
constexpr TorikomiRefusalRow kTorikomiRefusals[] = {
    {TorikomiTargetState::kInKaisen, 17115},    {TorikomiTargetState::kCastleBusy, 17116},
    {TorikomiTargetState::kHostileNear, 17117}, {TorikomiTargetState::kNoGold, 17118},
    {TorikomiTargetState::kNoCastle, 17114},    {TorikomiTargetState::kOtherClan, 17114},
    {TorikomiTargetState::kLowSupport, 17114},
};

bool TorikomiHasState(const std::vector<TorikomiTargetState>& states, TorikomiTargetState state) {
  return std::find(states.begin(), states.end(), state) != states.end();
}

void TorikomiCountAbsorbedTribe() {
  if (!CanUpdateRecords()) return;
  CSystemConfig& config = CSystemConfig::GetInstance();
  CAchievementRecord& record = config.GetAchievements();
  // The total stops rising at 50. It is raised before the achievement is checked, so the
  // absorption that takes it from 49 to 50 already counts in that check.
  if (record.GetTotalC() < kTorikomiAchievementCount) record.AddTotalC(1);
  if (record.IsUnlocked(kTorikomiAchievement)) return;
  // The configuration is saved only when the check succeeds; a mere rise of the total does not
  // save here.
  if (record.CheckAchievement(kTorikomiAchievement, true, false)) config.SystemSave();
}

// The base must have a corps, because its clan is read below without a test; the caller checks
// this.
void TorikomiAnnounceDistricts(CKyoten* base) {
  const CGundan* corps = base->GetGundan();
  const CBushou* speaker = PickBestOfficer(corps, nullptr);
  const std::int32_t needed = GetParam(ParamId::H07NUMWOKER_CMDNAISEISECTEXPAND);
  PlayCommandSe(kTorikomiSeDistricts);
  // The shorter-handed text is used when the corps has fewer workers than the parameter asks, and
  // only that text names the number. Exactly the needed number counts as enough.
  SpeakBushou(speaker, CalcWorkers(corps, false) < needed
                           ? OrderMsg(kTorikomiMsgDistrictsShort,
                                      {MsgArg::Of(speaker), MsgArg::Of(LordOfGundan(corps)),
                                       MsgArg::Of(base), MsgArg::Number(needed)})
                           : OrderMsg(kTorikomiMsgDistricts,
                                      {MsgArg::Of(speaker), MsgArg::Of(LordOfGundan(corps)),
                                       MsgArg::Of(base)}));
  PostActionLog(kTorikomiDistrictLogCategory, 1,
                OrderMsg(kTorikomiMsgDistrictsLog, {MsgArg::Of(base)}).c_str(),
                corps->GetSeiryoku());
}

}  // namespace

bool GetTorikomiTargetStates(const CGundan* corps, std::vector<TorikomiTargetState>& out) {
  std::vector<std::int32_t> codes;
  const bool any = ListAbsorbTargets(corps, codes);
  out.clear();
  // The cast relies on the enumerators having the same numbers as the codes of ListAbsorbTargets;
  // change both together.
  for (const std::int32_t code : codes) out.push_back(static_cast<TorikomiTargetState>(code));
  return any;
}

std::int32_t SelectTorikomiRefusal(const std::vector<TorikomiTargetState>& states) {
  // One selectable tribe outweighs every refusal, whatever states the others are in.
  if (TorikomiHasState(states, TorikomiTargetState::kSelectable)) return 0;
  for (const TorikomiRefusalRow& row : kTorikomiRefusals) {
    if (TorikomiHasState(states, row.state)) return row.msgId;
  }
  return IsTutorialRunning() ? kTorikomiMsgTutorial : 0;
}

CommandRefusal CheckTorikomiPossible() {
  const CSeiryoku* clan = GetPlayerSeiryoku();
  const CGundan* acting = GetPlayerCommandCorps();
  if (clan == nullptr || acting == nullptr) return {CommandRefusal::kWithoutText, {}};
  std::vector<TorikomiTargetState> states;
  // The tribes are judged for the clan's first corps, while the speaker of a refusal comes from
  // the player's command corps.
  if (GetTorikomiTargetStates(clan->GetGundan(0), states)) return {};
  const std::int32_t msgId = SelectTorikomiRefusal(states);
  // An id of 0 has no text to show, so it is returned as no refusal.
  if (msgId == 0) return {};
  return {msgId, {MsgArg::Of(PickBestOfficer(acting, nullptr)), MsgArg::Of(clan->GetDaimyou())}};
}

std::int32_t CalcTorikomiPopulation(const CKokujin* tribe, const CKyoten* base) {
  if (base == nullptr) return 0;
  // A preview that changes nothing: 99,500 people and a tribe of 800 give 99,999, not 100,300.
  return std::min(base->GetJinkou() + GetAbsorbPopulation(tribe), kTorikomiMaxPopulation);
}

void ExecuteKokujinTorikomi(const TorikomiRequest& request) {
  CKokujin* tribe = request.tribe;
  CKyoten* base = request.base;
  CGundan* corps = request.corps;
  if (tribe == nullptr || base == nullptr || corps == nullptr) return;
  ISimPresentation& ui = GetSimPresentation();
  ui.RefreshHud();
  // Asks about the paying corps; whether the new districts are announced depends on the base's
  // corps instead.
  const bool lordCorps = corps->IsPlayerLordCorps();
  if (lordCorps) {
    // The leader and the base's clan are read and the message is spoken before AbsorbTribe runs,
    // while the tribe is still separate.
    CBushou* leader = tribe->GetHead();
    const CSeiryoku* baseClan = base->GetSeiryoku();
    PlayBushouVoiceCue(BushouVoiceCue::k64, leader);
    SpeakBushou(leader,
                OrderMsg(kTorikomiMsgLeader,
                         {MsgArg::Of(leader),
                          MsgArg::Of(baseClan != nullptr ? baseClan->GetDaimyou() : nullptr),
                          MsgArg::Of(base)}));
    PostActionLog(kTorikomiLogCategory, 1,
                  OrderMsg(kTorikomiMsgLog, {MsgArg::Of(baseClan), MsgArg::Of(tribe)}).c_str(),
                  baseClan);
  }
  // Read once, so the gold taken from the corps and the ledger entry use the same figure.
  const std::int32_t cost = GetAbsorbCommandCost();
  SubGundanKin(corps, cost);
  if (lordCorps) GetKinLedger().AddCategory(kTorikomiLedgerCategory, cost, false);
  AbsorbTribe(tribe, base, true, lordCorps);
  if (lordCorps) TorikomiCountAbsorbedTribe();

  const std::int32_t before = base->GetOpenDistrictCount();
  // Must follow AbsorbTribe, since the count is derived from the enlarged population.
  base->SetOpenDistrictCount(CalcOpenDistrictCount(base->GetJinkou()));
  const CGundan* baseCorps = base->GetGundan();
  // Only a rise is announced: 3 to 4 speaks, 4 to 4 stays silent. The null test also protects
  // TorikomiAnnounceDistricts, which uses the corps directly.
  if (base->GetOpenDistrictCount() > before && baseCorps != nullptr &&
      baseCorps->IsPlayerLordCorps())
    TorikomiAnnounceDistricts(base);
}
