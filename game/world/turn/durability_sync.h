// The cap of a base's durability: the maximum durability follows the base's rank, castle
// kind, node and renovations, and the main building's durability never stands above it.
// The month-start turn runs the whole-world pass at the start of each of its frames.
#pragma once

class CKyoten;

// Stores the base's current maximum durability as its maximum and lowers the main
// building's durability to it when it stands above it (no map effect, no display change);
// nothing for a null base.
void SyncKyotenMaxDurability(CKyoten* base);
// The same for every base of the world's base list.
void SyncAllMaxDurability();
