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
