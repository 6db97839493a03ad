// The monthly notices of step 8 (see monthly_checks.h).
#include "game/world/turn/monthly_checks.h"

#include "game/world/sim_presentation.h"
#include "game/world/turn/disasters.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/month_turn.h"
#include "game/world/turn/uprising_end.h"
#include "game/world/world.h"

#include <cstdint>

namespace {

constexpr std::int32_t kChecksCameraMoveTime = 500;
constexpr float kChecksPauseSeconds = 0.5f;

}  // namespace

bool MonthStepRunChecks(MonthTurn& turn) {
  static_cast<void>(turn);
  // Every notice runs, also after one has moved the camera: each passes on whether the
  // camera is saved, so that only the first saves it.
  bool moved = false;
  moved |= ReportHousaku(moved);
  moved |= ReportKyousaku(moved);
  moved |= ReportGousetsu(moved);
  if (moved) {
    const CWorld* world = GetWorld();
    CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
    if (state != nullptr) state->PopCameraState(kChecksCameraMoveTime, true);
    GetSimPresentation().WaitSeconds(kChecksPauseSeconds);
  }
  LogIkkiKyoten();
  EndIkki();
  return true;
}
