// Ability rise reports and stored-ability changes (see ability_reports.h).
#include "game/world/rules/officers/ability_reports.h"

#include "game/resource/label_tables.h"
#include "game/resource/text_tables.h"
#include "game/save/first_time_help.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_date.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

constexpr std::int32_t kSeveralGrowthStateFlag = 0;
constexpr std::int32_t kRiseSound = 14;
constexpr std::int32_t kRiseSoundMode = 3;
constexpr std::int32_t kRiseLogCategory = 4;
constexpr std::int32_t kRiseMsg = 18665;
constexpr std::int32_t kRiseHelpPage = 29;
constexpr std::int32_t kRiseKeyPeriod = 30;
constexpr std::int32_t kRiseReplaceChance = 50;
// Stored abilities are 8-bit signed fields, so this limit still fits below their maximum of 127.
constexpr std::int32_t kStoredAbilityMax = 120;
constexpr std::int32_t kSmallChangeMsg = 5202;
constexpr std::int32_t kLargeChangeMsg = 9643;

CGameState* GrowthGameState() {
  const CWorld* world = GetWorld();
  return world != nullptr ? world->GetGameState() : nullptr;
}

// Gives the address of the field so that the caller can read and overwrite it in place; an index
// outside 0..3 gives null, which ChangeAbilityExperience treats as nothing to do.
std::int8_t* RiseStoredAbility(CBushou* officer, std::int32_t index) {
  switch (index) {
    case 0:
      return &officer->tousotsu;
    case 1:
      return &officer->buyuu;
    case 2:
      return &officer->chiryaku;
    case 3:
      return &officer->seiji;
    default:
      return nullptr;
  }
}

}  // namespace

CBushou* GetGrowthNoticeBushou() {
  const CGameState* state = GrowthGameState();
  return state != nullptr ? state->OfficerA : nullptr;
}

CBushou* GetFeaturedGrowthBushou() {
  const CGameState* state = GrowthGameState();
  return state != nullptr ? state->OfficerB : nullptr;
}

bool HasSeveralGrowthBushou() {
  const CGameState* state = GrowthGameState();
  return state != nullptr && state->TestStateFlag(kSeveralGrowthStateFlag);
}

void NoteGrowthNoticeBushou(CBushou* officer) {
  CGameState* state = GrowthGameState();
  if (state == nullptr || officer == nullptr) return;
  // The first officer noted stays. Reports for A, A and then B leave A noted and raise the several
  // flag only at B, since repeating the same officer does not count as another one.
  if (state->OfficerA == nullptr) {
    state->OfficerA = officer;
  } else if (state->OfficerA != officer) {
    state->SetStateFlag(kSeveralGrowthStateFlag, true);
  }
}

// The three notices belong together: if OfficerA stayed set, the first officer noted afterwards
// would count as a second one and raise the several flag.
void ClearGrowthNotices() {
  CGameState* state = GrowthGameState();
  if (state == nullptr) return;
  state->OfficerA = nullptr;
  state->OfficerB = nullptr;
  state->SetStateFlag(kSeveralGrowthStateFlag, false);
}

// Fills the caller's date object. When undated without a game state, it is overwritten with a
// default date, so no earlier content survives.
CGameDate& GetGrowthReportDate(bool dated, CGameDate& date) {
  if (dated) return GetYesterdayDate(date);
  const CGameState* state = GrowthGameState();
  date = state != nullptr ? state->GetCurrentDate() : CGameDate{};
  return date;
}

// Only reports; the ability itself is not changed here. The amount merely decides whether there is
// anything to report, while the log text shows the value reached.
void ReportAbilityRise(CBushou* officer, std::int32_t amount, std::int32_t value, std::int32_t kind,
                       std::int32_t labelId, bool dated) {
  if (officer == nullptr || officer->GetDaimyou() == nullptr || amount <= 0) return;
  if (CGameState* state = GrowthGameState(); state != nullptr) {
    // The draw happens only when someone is already featured. It is out of 100 and keyed by
    // officer and kind, so results 0..49 replace the featured officer and 50..99 keep him.
    if (state->OfficerB == nullptr ||
        RandomKeyed(100, kRiseKeyPeriod, officer->GetIndex(), kind, 0, 0) < kRiseReplaceChance)
      state->OfficerB = officer;
  }
  ISimPresentation& ui = GetSimPresentation();
  if (!dated) ui.PlaySe(kRiseSound, 0, kRiseSoundMode);
  CGameDate date;
  GetGrowthReportDate(dated, date);
  const MsgArg args[] = {MsgArg::Of(officer), MsgArg::Text(GetWordText(labelId)),
                         MsgArg::Number(value)};
  const std::string text = ui.GetMsg(kRiseMsg, args, 3);
  PostActionLogDated2(date, kRiseLogCategory, 0, text.c_str(), officer->GetSeiryoku());
  ShowFirstTimeHelp(kRiseHelpPage);
}

void ChangeAbilityExperience(CBushou* officer, std::int32_t index, std::int32_t delta, bool always,
                             bool report) {
  std::int8_t* stored = officer != nullptr ? RiseStoredAbility(officer, index) : nullptr;
  // A stored value of 120 ends here whatever the delta, so such an ability is neither raised nor
  // lowered.
  if (stored == nullptr || *stored > kStoredAbilityMax - 1) return;
  if (!always) {
    // The chance of a change that is not forced is 0 percent: the draw is never below 0.
    const CGameState* state = GrowthGameState();
    const std::int32_t day = state != nullptr ? state->GetCurrentDate().ToDays() : 0;
    if (RandomKeyed(100, 1, day + officer->GetIndex(), 0, 0, 0) >= 0) return;
  }
  // The sum is formed as a wider integer and clamped before it is narrowed: 118 with delta 5 gives
  // 123 and is stored as 120, while 3 with delta -10 is stored as 0.
  const std::int32_t value = std::clamp(*stored + delta, 0, kStoredAbilityMax);
  *stored = static_cast<std::int8_t>(value);
  // The new value is already stored at this point, so officers of other clans change silently.
  if (!report || !officer->IsPlayerClan()) return;
  ISimPresentation& ui = GetSimPresentation();
  const char* label = GetAbilityLabel(index);
  std::string text;
  // Reductions and a delta of 0 take this branch too. The two messages expect different argument
  // lists, so each array has to keep the order and count of its own text.
  if (delta <= 1) {
    const MsgArg args[] = {MsgArg::Of(officer), MsgArg::Text(label), MsgArg::Number(value)};
    text = ui.GetMsg(kSmallChangeMsg, args, 3);
  } else {
    const MsgArg args[] = {MsgArg::Of(officer),   MsgArg::Of(officer),   MsgArg::Of(officer),
                           MsgArg::Number(value), MsgArg::Number(delta), MsgArg::Text(label)};
    text = ui.GetMsg(kLargeChangeMsg, args, 6);
  }
  ui.ShowBushouMessageAt(text.c_str(), officer, nullptr);
  ui.PlaySe(kRiseSound, 0, kRiseSoundMode);
}
