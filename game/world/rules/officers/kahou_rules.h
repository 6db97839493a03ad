// Treasure ownership: a treasure lies in a clan's storehouse, is carried by one officer, is
// loose, or is out of play. Each rule keeps every side of the link consistent: the clan's
// list, the officer's slot, the treasure's owner and holder, the world's list of treasures
// in play and the player's treasure collection.
#pragma once

#include <cstdint>

class CBushou;
class CKahou;
class CSeiryoku;

// Takes the treasure from its holder and its owner; it is loose (state 0) and in play.
void DetachKahou(CKahou* treasure);
// The officer carries the treasure (his previous one is not touched).
void GiveKahouToBushou(CBushou* officer, CKahou* treasure);
// The treasure goes into the clan's storehouse.
void GiveKahou(CSeiryoku* clan, CKahou* treasure);
// Changes the state keeping the in-play list consistent; state 2 (out of play) also clears
// the holder's loyalty factor 12 and detaches the treasure.
void SetKahouState(CKahou* treasure, std::int32_t state);
// The owner clan of the officer's treasure follows his situation: his corps' clan, a
// hostage's holding clan, a prisoner's captor (base before unit), none for a ronin.
void SyncKahouOwner(CBushou* officer);
