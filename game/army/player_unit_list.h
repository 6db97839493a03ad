// The player's unit list the game state keeps for the HUD's unit jump list: at most 30 army
// units of the player's clan in the order they came (CGameState::MapObjectList) and the
// index the list shows first (CGameState::TrayValue); the ten jump slots the state keeps too
// forget a unit that ends. The simulation keeps both itself, so that a game with a HUD and one
// without save the same lists; the HUD draws them and hears of each change. Also the order
// the unit jump list's two command buttons give every unit they collect from the list.
#pragma once

#include <cstdint>

class CButai;
class CGameState;
class CMapObject;

inline constexpr std::int32_t kMaxPlayerListUnits = 30;

// Appends an active army unit of the player's clan that is in a valid corps (a unit already
// listed is listed again); false when refused or when 30 are listed.
bool AddPlayerListUnit(CGameState& state, CMapObject* unit);
// The unit's first entry goes (the later ones move up) and a first shown index that no longer
// names an entry steps back by one; false for an army unit that is not listed, or any other
// object.
bool RemovePlayerListUnit(CGameState& state, CMapObject* unit);
// A unit that ends leaves the current game's unit list and jump slots, so that no save keeps
// a reference to its cleared record; the HUD hears of it.
void ForgetEndedUnit(CButai* unit);

// A unit whose home is a base on the map is ordered home (as the unit command does, without
// the join question: a unit already at home enters it when its step next runs). Any other
// unit stops, drops its route and, in a corps, its commander reports the order (report 13).
// Then the command target of the current scene goes and the HUD re-reads the unit. Nothing
// for a unit that is not on the map or may not take orders (fixed in place or driven by a
// trait).
void IssueListOrder(CButai* unit);
