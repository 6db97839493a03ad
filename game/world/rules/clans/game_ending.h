// The end of a decided game: the winner's proclamation, the ending movie that fits how the
// game was won, the ending marks and achievements of the system configuration, and the
// switch to the closing scene. It plays at most once per game.
#pragma once

class CSeiryoku;

// Plays the ending for the winning clan; nothing when the game's ending already started.
void RunGameEnding(CSeiryoku* winner);
