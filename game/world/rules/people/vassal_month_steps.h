// The player's vassal ties at the month start: leaving his suzerain once he is as large,
// absorbing a long-standing vassal, and the maiden each vassal sends his lord once.
#pragma once

class CSeiryoku;

// The vassal sends its youngest unadopted fictional princess to its suzerain's lord, who
// adopts her (which marks the vassal as having sent one); nothing without a candidate.
void SendJuuzokuHime(CSeiryoku* vassal);
