// Step 8 of the month-start turn: the monthly notices. The notices share one camera setup:
// the first one that moves the camera saves it, the later ones reuse it, and the step
// restores it at the end. Step 8 tells the seasonal disasters (disasters.h), then logs and
// ends the uprisings (uprising_end.h).
#pragma once

class MonthTurn;

// Step 8 (gate: month start): the good-harvest, bad-harvest and heavy-snow notices in turn,
// each told whether the camera is saved already; when one moved it, the camera state is
// popped with a move of 500 and half a second of pause follows. Then LogIkkiKyoten and
// EndIkki. Returns true.
bool MonthStepRunChecks(MonthTurn& turn);
