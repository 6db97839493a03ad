// The month-start autosave (see world_bookkeeping.h).
#include "game/world/turn/world_bookkeeping.h"

#include "game/command/base_candidates.h"
#include "game/save/save_manager.h"
#include "game/save/system_config.h"
#include "game/save/world_file_manager.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/month_turn_services.h"
#include "game/world/world.h"

namespace {

// The game state's record-block flag (a game handed over to the computer).
constexpr std::int32_t kRecordBlockStateFlag = 2;

}  // namespace

std::int32_t RunAutosave() {
  CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  if (state == nullptr) return kSaveResultUnavailable;
  if (IsTutorialRunning()) return kAutosaveSkipped;
  if (CSystemConfig::GetInstance().GetOptions().Get(kOptionAutosave) == 0 ||
      state->IsJustLoaded() || state->TestStateFlag(kRecordBlockStateFlag)) {
    return kAutosaveSkipped;
  }
  world->RefreshAllRecords();
  GetMonthTurnServices().StoreStrategyViewSettings();
  if (!world->StartAutosave()) return kSaveResultSaveFailed;
  world->QueueAutosave();
  return 0;
}
