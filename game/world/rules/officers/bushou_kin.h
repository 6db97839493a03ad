// An officer's children follow him when he changes clan, and an officer's life status
// follows from his birth and death years at the game's start.
#pragma once

class CBushou;
class CGundan;

// P's children follow P into the clan of corps N (none: they are detached). Nothing when
// P's corps and N belong to the same clan (both none included), when keep is set and P has
// a corps, or when neither clan is valid. Children are those whose second parent is P, or
// whose first parent is P while the second is none or gone; with N given, children of id
// range 3 stay. They come from P's clan's officer list when P has a corps, else from every
// valid under-age officer. A child leaving the player's clan is reported there when report
// is set.
void ChangeBushouCorpsLinks(CBushou* officer, CGundan* corps, bool keep, bool report);

// Sets the officer's status from the year of the game's start date: gone (8) past his death
// year, not born (0) before his birth year, under age (1) below 15 years, else ronin (3) when
// he is one already or serving (7). Nothing for null, nor without a game state, nor for start
// kinds 1, 2, 4, 5 and 6 unless the play mode is 32.
void UpdateBushouLifeStatus(CBushou* officer);
