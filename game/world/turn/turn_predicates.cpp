// The field-battle, time and record predicates.
#include "game/world/turn/turn_predicates.h"

#include "game/command/order_frame.h"
#include "game/world/bases/kyoten.h"
#include "game/world/corps/gundan.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_record.h"

#include <algorithm>

namespace {

// Answers each question afresh from the battle scene, the game state, the current scene type or
// the base list, and keeps nothing between calls. The record questions share one helper that gives
// null without a world or game state, so each picks its own answer for that case: not blocked,
// updatable, and not edited.
const CGameState* PredicateGameState() {
  const CWorld* world = GetWorld();
  return world != nullptr ? world->GetGameState() : nullptr;
}

}  // namespace

bool IsKaisenActive() { return CKaisenScene::Get().GetState() != 0; }

bool IsKaisenRunning() { return CKaisenScene::IsRunningState(CKaisenScene::Get().GetState()); }

bool IsStrategyTimeRunning() { return CKaisenScene::IsTimeRunningState(CKaisenScene::Get()); }

std::uint32_t IsKaisenRequested() { return CKaisenScene::Get().GetRequestFlag(); }

bool IsRecordBlocked() {
  const CGameState* state = PredicateGameState();
  return state != nullptr && state->IsRecordBlocked();
}

// Without a game state nothing blocks the records.
bool CanUpdateRecords() {
  const CGameState* state = PredicateGameState();
  if (state == nullptr) return true;
  // All four conditions must hold; a single edit flag, or play mode 1, is enough to stop the
  // records.
  return !state->IsRecordBlocked() && state->GetPlayMode() != 1 &&
         state->GetEditedDataStartFlag() == 0 && state->GetInGameEditFlag() == 0;
}

std::int32_t IsInGameEdited() {
  const CGameState* state = PredicateGameState();
  return state != nullptr ? state->GetInGameEditFlag() : 0;
}

// A valid corps other than the player's lord corps gives true in any scene. A null or invalid
// corps is treated like the lord corps, and the scene decides.
bool IsReportShown(const CGundan* gundan) {
  if (IsValidRecord(gundan) && !gundan->IsPlayerLordCorps()) return true;
  return GetCurrentSceneType() != kCommandPhaseScene;
}

std::int32_t CountPendingRefresh() {
  const CWorld* world = GetWorld();
  if (world == nullptr) return 0;
  const auto& bases = world->GetKyotenList();
  return static_cast<std::int32_t>(std::count_if(
      bases.begin(), bases.end(), [](const CKyoten* base) { return base->IsRefreshPending(); }));
}
