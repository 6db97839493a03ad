// Rule-level setters of who the player is and what the main screen shows: the player
// clan, the top bar's display mode and the map object the player's view is on.
#pragma once

#include <cstdint>

class CMapObject;
class CSeiryoku;

// The top bar's state object and the HUD's player-dependent lists, installed by the HUD
// once they exist. While none is installed the setters leave the top bar alone.
class IPlayerViewHud {
 public:
  // What the top bar shows now.
  virtual void SetTopBarState(std::int32_t mode) = 0;
  // The HUD's jump and quest lists after the player clans changed.
  virtual void RefreshPlayerLists() = 0;

 protected:
  ~IPlayerViewHud() = default;
};

// Installs the HUD (null removes it); returns the previous one.
IPlayerViewHud* SetPlayerViewHud(IPlayerViewHud* hud);

// Sets or clears the clan's player flag; a new player clan's slot-0 corps becomes the
// player corps. When no clan of the world's list is the player's any more, the player
// corps is cleared (the game runs on without a player). No clan only re-checks.
void SetPlayerSeiryoku(CSeiryoku* clan, bool on);

// The map display mode and the top bar show mode (a command panel's own number) until
// SyncTopBarCommandState; the game state's saved mode stays.
void SetTopBarCommandState(std::int32_t mode);
// The map display mode and the top bar go back to the main screen's mode kept in the game
// state.
void SyncTopBarCommandState();
// The main screen's mode: the map display mode and the top bar show it and the game state
// keeps it (0 for 25 or more).
void SetTopBarMode(std::int32_t mode);

// The map object the player's view is on; a given object's corps becomes the player corps.
void SetCurrentMapObject(CMapObject* object);
void SetCurrentMapObjectFlag(std::uint8_t value);
