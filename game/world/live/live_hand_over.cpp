// The program's hand-over follow-up.
#include "game/world/live/live_hand_over.h"

#include "game/command/order_frame.h"
#include "game/world/quest/quest_world_effects.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <utility>

namespace {

constexpr std::int32_t kHandOverCommandPhaseScene = 6;
constexpr std::int32_t kHandOverGameViewScene = 8;

}  // namespace

IHandOverServices::Situation CLiveHandOverServices::GetSituation() {
  switch (GetCurrentSceneType()) {
    case kHandOverCommandPhaseScene:
      return Situation::kCommandPhase;
    case kHandOverGameViewScene:
      return Situation::kCommandPanelOpen;
    // Any scene other than these two is answered as kOther, so a new scene type lands here until
    // it gets its own case.
    default:
      return Situation::kOther;
  }
}

void CLiveHandOverServices::CloseCommandPanel() {
  GetSimPresentation().RequestView(ISimPresentation::ViewRequest::kCloseCommandPanel, nullptr, 0);
}

void CLiveHandOverServices::EndCommandPhase() { GetSimSceneRequests().EndCommandPhase(); }

void CLiveHandOverServices::AiTurn(CGundan* corps, std::int32_t phase, bool a, bool b) {
  // A call made while no runner is installed is dropped, not queued: nothing here remembers the
  // corps for later.
  if (aiTurn_ != nullptr) aiTurn_(corps, phase, a, b);
}

void CLiveHandOverServices::EndRunningQuests() {
  // Without a world there are no quests to end, and the call does nothing.
  if (CWorld* world = GetWorld()) AbandonAllQuests(*world);
}

void CLiveHandOverServices::RefreshDisplays() {
  GetSimPresentation().RequestView(ISimPresentation::ViewRequest::kRefreshStrategyScreen, nullptr,
                                   0);
}

CLiveHandOverServices::AiTurnRunner CLiveHandOverServices::SetAiTurnRunner(AiTurnRunner runner) {
  // The new runner is stored and the old one handed back in one step, so a caller can reinstall
  // the previous runner afterwards.
  return std::exchange(aiTurn_, runner);
}

CLiveHandOverServices& GetLiveHandOverServices() {
  // The one instance is built on the first call and keeps its installed runner between calls.
  static CLiveHandOverServices services;
  return services;
}
