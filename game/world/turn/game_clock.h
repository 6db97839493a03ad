// The game clock: moves the current date one 2-hour step forward and keeps the elapsed
// day, ten-day and month counts.
#pragma once

// Advances the current date by 2 hours. False when there is no game state or when the
// step crossed into a new month (the real-time month is over); true otherwise.
bool AdvanceGameClock();
