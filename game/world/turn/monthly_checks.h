// Step 8 of the month-start turn: the monthly notices. The notices share one camera setup:
// the first one that moves the camera saves it, the later ones reuse it, and the step
// restores it at the end. Step 8 tells the uprisings near the player's land, the clans that
// took up firearms or Christianity (teppou_christ.h) and the seasonal disasters
// (disasters.h), then logs and ends the uprisings (uprising_end.h).
#pragma once

#include <cstdint>

class MonthTurn;

// Step 8 (gate: month start): the uprising, firearms and Christianity notices, then the
// good-harvest, bad-harvest and heavy-snow notices in turn, each told whether the camera is
// saved already. Every notice runs, also after an earlier one moved the camera. When one
// moved it, the camera state is popped with a move of 500 and half a second of pause
// follows; the uprising sound is stopped with a fade of 2000 ms. Then LogIkkiKyoten and
// EndIkki. Returns true.
bool MonthStepRunChecks(MonthTurn& turn);

// The uprisings that still run in the provinces where the player holds a base: without a
// player clan or such an uprising, false. Plays the uprising sound on a channel kept in
// soundChannel and logs message 19214. During a field battle only the message shows
// (false); otherwise the camera zooms in (unless cameraSaved), the bases are marked, and
// the map effect plays over them (true).
bool ReportIkki(bool cameraSaved, std::int32_t& soundChannel);
// The clans of the turn's firearms (Christianity) set, with the clans on the provinces an
// arrival has just reached: a log entry for each, and, when the player's clan is among them
// or a neighbour of the player took them up while the player has not, the news message
// (true when the camera was moved, never during a field battle). False without a player
// clan or news.
bool ReportTeppou(MonthTurn& turn, bool cameraSaved);
bool ReportChrist(MonthTurn& turn, bool cameraSaved);
