// The player clan and view-state setters.
#include "game/world/turn/player_view.h"

#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/map_object.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/map_display_mode.h"
#include "game/world/world.h"

#include <algorithm>

namespace {

IPlayerViewHud* g_playerViewHud = nullptr;

CGameState* PlayerViewGameState() {
  CWorld* world = GetWorld();
  return world != nullptr ? world->GetGameState() : nullptr;
}

}  // namespace

IPlayerViewHud* SetPlayerViewHud(IPlayerViewHud* hud) {
  IPlayerViewHud* previous = g_playerViewHud;
  g_playerViewHud = hud;
  return previous;
}

void SetPlayerSeiryoku(CSeiryoku* clan, bool on) {
  CGameState* state = PlayerViewGameState();
  if (clan != nullptr) {
    clan->SetPlayer(on);
    if (on && state != nullptr) state->SetPlayerGundan(clan->GetGundan(0));
  }
  const CWorld* world = GetWorld();
  const bool anyPlayer =
      world != nullptr &&
      std::any_of(world->GetSeiryokuList().begin(), world->GetSeiryokuList().end(),
                  [](const CSeiryoku* c) { return c->IsPlayer(); });
  if (!anyPlayer && state != nullptr) state->SetPlayerGundan(nullptr);
  if (g_playerViewHud != nullptr) g_playerViewHud->RefreshPlayerLists();
}

void SetTopBarCommandState(std::int32_t mode) {
  if (CMapDisplayMode* display = GetMapDisplayMode()) display->SetMode(mode);
  if (g_playerViewHud != nullptr) g_playerViewHud->SetTopBarState(mode);
}

void SyncTopBarCommandState() {
  const CGameState* state = PlayerViewGameState();
  if (state == nullptr) return;
  if (CMapDisplayMode* display = GetMapDisplayMode()) display->SetMode(state->SmallValue);
  if (g_playerViewHud != nullptr) g_playerViewHud->SetTopBarState(state->SmallValue);
}

void SetTopBarMode(std::int32_t mode) {
  if (CMapDisplayMode* display = GetMapDisplayMode()) display->SetMode(mode);
  if (g_playerViewHud != nullptr) g_playerViewHud->SetTopBarState(mode);
  if (CGameState* state = PlayerViewGameState()) state->SetSmallValue(mode);
}

// The game state keeps the current object in its base slot: a base is stored as it is,
// any other object stores none but still hands its corps to the player.
void SetCurrentMapObject(CMapObject* object) {
  CGameState* state = PlayerViewGameState();
  if (state == nullptr) return;
  state->PlayerKyoten =
      object != nullptr && object->IsKyoten() ? static_cast<CKyoten*>(object) : nullptr;
  if (object != nullptr) state->SetPlayerGundan(object->GetGundan());
}

void SetCurrentMapObjectFlag(std::uint8_t value) {
  if (CGameState* state = PlayerViewGameState()) state->SetModeByte(value);
}
