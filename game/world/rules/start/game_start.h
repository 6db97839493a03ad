// A new game's set-up: the pass that turns a freshly loaded scenario, with the player's clan
// already set (none in watch mode), into a playable game. It seeds the game's randomness
// from the millisecond clock (or the configuration's new-game seed when one is set), orders the
// clans for the AI's corps queue, brings every base, clan, officer, road and tribe from its stored
// values to a consistent starting state, deals the tribe sites and settles the special resources,
// loads the scenario's quest scripts and marks every base for the front-line refresh. It is not run
// for a loaded save, and it shows and plays nothing.
#pragma once

#include <cstdint>

class CSeiryoku;

void StartNewGame();

// ---- the steps that other set-up code and the tests reach by name
// The clan order list of the game state: every clan of the world, by the keyed draw of its
// id (ties by ascending id).
void OrderSeiryokuForNewGame();
// Every base: development within its maxima, the usable district slots its population
// allows; three passes over development kinds 0..2 of the district upgrade and
// construction checks, the resource dealing and the site models of the working districts;
// the starting development of a clan's empty base, then maximum durability,
// main-building durability, popular support and soldiers at their maxima.
void FillKyotenForNewGame();
// The friendship floors of the clan toward the player's clan by their ties; nothing
// without a player's clan.
void RaiseFriendshipFloorsTowardPlayer(CSeiryoku* clan, CSeiryoku* player);
