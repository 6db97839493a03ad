// The clan's month start: its adopted policies come into force, their cost is booked, the
// units of its corps recompute their values when any policy was adopted or in force, the
// clan's effects are rebuilt from the policies, its corps take the new effects, and the
// game ending starts when the effects call for it; otherwise the stratagem upkeep is booked,
// four loyalty factors of its officers are recomputed and the harvest effect accumulates.
#pragma once

class CSeiryoku;

// The main tick's month-start pass for one clan.
void MonthlyClanUpdate(CSeiryoku* clan);
