// A base given up or ruined stops being a base: its orders end, its people go elsewhere, it
// leaves the map, its corps and its province, and its site reverts to open ground (the map
// node is kept so that a base can be founded there again).
#pragma once

class CKyoten;

// Effect and sound that mark the main building's removal.
inline constexpr int kKyotenAbandonEffect = 8;
inline constexpr int kKyotenAbandonSound = 82;

// Abandons the base (see the header comment). An active base first closes its site history,
// aborts and finishes its orders, evacuates its residents, sends the clan's officers who
// still stand there to the headquarters of the clan's lord corps, moves its ronin to the
// province's main castle and runs the lost-base handling, then leaves the map display, the
// map node, its corps, its province and the world's lists. Every base, active or not, then
// loses its main building (with the effect and the sound), is reset keeping its map node,
// and the world passes run: consistency, building links, nearest bases of the roads and the
// tribes' alignments. Nothing for a null base.
void AbandonKyoten(CKyoten* base);
