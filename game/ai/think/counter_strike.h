// The losing leader's counter-strike after a coalition war that ended without being forced:
// its AI sends capture units from its strongest bases against the winner's bases.
#pragma once

#include <cstdint>

class CSeiryoku;

// The loser's bases whose strength (CalcKyotenStrength without arrivals or own units) is
// above 200, strongest first (lower base id on equal strength), each send one capture unit
// against the nearest active base of the winner that it can sortie to, until count units
// are out. Nothing for the player's clan (it has no AI to strike with), for a loser that may
// not treat the winner as an enemy, or for missing clans. Returns the units sent.
std::int32_t LaunchCounterStrike(CSeiryoku* loser, const CSeiryoku* winner, std::int32_t count);
