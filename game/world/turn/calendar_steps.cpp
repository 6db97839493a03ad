// The calendar steps of the month-start turn: the time limit, the map's season, the
// turn's random seed, the spring weather reset, the periodic province passes, the empty
// steps and the end of the turn.
#include "game/world/quest/quest_manager.h"
#include "game/world/rules/bases/kaisen_end.h"
#include "game/world/rules/officers/bushou_placement.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/month_turn_services.h"
#include "game/world/turn/month_turn_steps.h"
#include "game/world/turn/province_pass.h"
#include "game/world/turn/weather.h"
#include "lib/owinsys/system/random.h"

namespace {

// The last year before the time limit ends the game.
constexpr std::int32_t kLastPlayedYear = 1699;
// The field battle's end notice without text, the time limit's sound, message and picture.
constexpr std::int32_t kTimeLimitBattleNotice = 4;
constexpr std::int32_t kTimeLimitSound = 48;
constexpr std::int32_t kTimeLimitSoundMode = 3;
constexpr std::int32_t kTimeLimitMessage = 18820;
constexpr std::int32_t kTimeLimitPicture = 14097;

constexpr std::int32_t kProvincePassDecember = 12;
constexpr std::int32_t kProvincePassMarch = 3;

}  // namespace

bool MonthStepTimeLimit(MonthTurn& turn) {
  const CGameState* state = GetMonthTurnGameState();
  if (state == nullptr || state->GetCurrentDate().year <= kLastPlayedYear) return true;
  ShowKaisenEndNotice(nullptr, kTimeLimitBattleNotice);
  GetMonthTurnServices().StopSoundEffectChannels();
  ISimPresentation& presentation = GetSimPresentation();
  presentation.PlaySe(kTimeLimitSound, 0, kTimeLimitSoundMode);
  presentation.ShowBushouEventMessage(presentation.GetMsg(kTimeLimitMessage, nullptr, 0), nullptr,
                                      kTimeLimitPicture);
  // The rest of this frame's steps wait behind the game-over scene.
  turn.stopRequested = 1;
  RunGameOver();
  return true;
}

bool MonthStepSeasonView(MonthTurn& turn) {
  static_cast<void>(turn);
  const CGameState* state = GetMonthTurnGameState();
  if (state == nullptr) return true;
  IMonthTurnServices& services = GetMonthTurnServices();
  const std::int32_t season = state->GetSeason();
  if (season != services.GetMapSeason()) services.ShowSeasonChange(season);
  return true;
}

bool MonthStepSeedRandom(MonthTurn& turn) {
  const CGameState* state = GetMonthTurnGameState();
  if (state == nullptr) return true;
  turn.savedSeed = static_cast<std::int32_t>(GetRandomSeed());
  SetRandomSeed(static_cast<std::uint32_t>(state->GetGameRandomKey()) +
                static_cast<std::uint32_t>(state->GetCurrentDate().ToDays()));
  return true;
}

bool MonthStepResetWeather(MonthTurn& turn) {
  static_cast<void>(turn);
  ResetWeather();
  return true;
}

bool MonthStepLogMonth(MonthTurn& turn) {
  // The month line of the diagnostic log has no reader; only the byte it kept is cleared.
  turn.monthLogByte = 0;
  CGameState* state = GetMonthTurnGameState();
  if (state == nullptr) return true;
  state->ClearMonthlyCommandFlags();
  const std::int32_t month = state->GetCurrentDate().month;
  if (month == kProvincePassDecember) {
    RunProvinceMonthPass(kKuniSaigaiGoodHarvest);
    RunProvinceMonthPass(kKuniSaigaiBadHarvest);
  }
  if (month == kProvincePassMarch) RunProvinceMonthPass(kKuniSaigaiHeavySnow);
  RunProvinceMonthPass(kKuniSaigaiMonthly);
  return true;
}

bool MonthStepNothing(MonthTurn& turn) {
  static_cast<void>(turn);
  return true;
}

bool MonthStepEnd(MonthTurn& turn) {
  static_cast<void>(turn);
  IMonthTurnServices& services = GetMonthTurnServices();
  // The quest scripts check once more at the end of the turn, without a day passing.
  CheckQuests(1);
  if (CGameState* state = GetMonthTurnGameState()) {
    state->SetJustLoaded(false);
    state->SetResumed(false);
  }
  // The turn ends here for good: Run advances the step to 54, where no step runs again,
  // so the pop requested now (kept with the scene requests in a save) is the only way out.
  GetSimSceneRequests().PopScene();
  services.SetGameViewDisplayMode(0);
  return true;
}
