// The live quest failure services.
#include "game/world/live/live_quest_services.h"

#include "game/world/quest/quest_manager.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

namespace {
constexpr std::int32_t kQuestNoticeFailure = 3;
}  // namespace

void CLiveQuestDayListener::NotifyQuestDayPassed() { CheckQuests(0); }

CLiveQuestDayListener& GetLiveQuestDayListener() {
  static CLiveQuestDayListener listener;
  return listener;
}

// Only shows the notice for this quest; the target list stays as it was until RefreshQuestDisplay
// runs, so that call belongs after the last failure shown.
void CLiveQuestFailureServices::ShowQuestFailure(std::int32_t quest) {
  GetSimPresentation().ShowQuestNotice(quest, kQuestNoticeFailure);
}

// Does nothing while there is no world or the world has no game state; otherwise the game state
// collects its quest targets anew.
void CLiveQuestFailureServices::RefreshQuestDisplay() {
  CWorld* world = GetWorld();
  if (CGameState* state = world != nullptr ? world->GetGameState() : nullptr)
    state->RebuildQuestTargets();
}

CLiveQuestFailureServices& GetLiveQuestFailureServices() {
  static CLiveQuestFailureServices services;
  return services;
}
