// Small clan and tribe rules: a truce mediated by a third clan, and a tribe's change to
// kind 5.
#pragma once

class CKokujin;
class CSeiryoku;

// Clan M mediates a truce between A and B: a ceasefire of A toward B below 6 months becomes
// 6 months both ways (a longer one stays); when M is the player's clan, A's and B's
// friendship toward M drop by GAIKOU_H07_COMMAND_TEISEN; the bases between A and B are
// marked for refresh. Nothing when any clan is null.
void MediateTeisen(CSeiryoku* mediator, CSeiryoku* clanA, CSeiryoku* clanB);

// The tribe's kind becomes 5 (nothing for null).
void SetKokujinKind5(CKokujin* tribe);

// New-game setup: a clan that takes no part in the game is reset and leaves the world's clan
// list; its main corps' headquarters base leaves the map (its node, its main building, its
// province's base list and the world's base list) and the main corps is emptied, reset and
// taken out of the world's corps list. Nothing for null.
void RemoveSeiryokuAtSetup(CSeiryoku* clan);
