// Maidens: the female officers of id ranges 3 and 4 who live with a clan instead of serving
// it. An officer becomes a maiden, a maiden who came of age may become a serving officer (the
// player decides for the maidens tied to his clan), and a lord gathers the unattached women
// of his lineage onto his clan's maiden list.
#pragma once

#include <cstdint>

class CBushou;
class CSeiryoku;

// Makes the officer a maiden of the clan, her location and home province cleared. Without a
// clan an officer outside ranges 3 and 4 becomes a ronin where she stands, and one of those
// ranges leaves whatever her status kept her in and becomes a maiden of nobody (a gone one
// only has her capture date reset). An officer without a tactic draws one first.
void MakeHime(CBushou* officer, CSeiryoku* clan);

// A maiden came of age: with ask set and the maiden tied to the player's clan she is
// announced and the player chooses (0: she becomes an officer). Otherwise she stays a maiden
// unless the wide maiden option is on. Going on, she serves where the lord of her corps, her
// husband or a parent stands, goes there as a free person when that relative has no clan
// to serve, or leaves the game when there is no such place. True when she serves at a base
// or stays a maiden; false when she became free or left the game (and for null).
bool DecideHimeComingOfAge(CBushou* officer, bool ask);

// The event message of an officer's coming of age for the player (kind 1..3 for maidens: 1
// when tied through a relative, 2 through the player's lord, 3 a princess of the player's
// clan). Nothing is shown when the lord concerned is not of the player's clan.
void AnnounceHimeComingOfAge(CBushou* officer, std::int32_t kind);

// The women of the lord's lineage without husband and without corps (maidens), or serving
// his clan (wide maiden option), join his clan's maiden list; maidens enter its main corps.
void CollectLordHime(CBushou* lord);
