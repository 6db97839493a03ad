// The development marks of the player's bases, cleared when the strategy screen builds its
// command panels so that every command phase starts without marked bases.
#pragma once

// Clears the development marks of kinds 2, 1 and 0 on every base of the player's corps that
// is an active map object; inactive bases keep theirs. Nothing without a player corps.
void ResetPlayerBaseDevelopmentMarks();
