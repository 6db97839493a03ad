// Relation events: the refresh of a clan's stored attitude toward the player with its
// notice, the start of hostilities between two clans and the record of an act of aggression.
#pragma once

class CSeiryoku;

// Recomputes and stores C's attitude toward the player and its three reasons. With notify,
// a changed stance of a clan whose lord stands on the map and that lies within the player's
// diplomatic reach is posted to the action log (dated one day back with monthly), with sound
// effect 12 when sound is set. Nothing without a player clan or without a clan.
void RefreshAttitudeToPlayer(CSeiryoku* c, bool notify, bool sound, bool monthly);

// Two clans start fighting: both sides' hostility months become the months of their lord's
// personality and the attitude transition months those plus "GAIKOU_H07_SHISEI_IKOU_KIKAN".
// With the player on one side and no earlier hostility of the other side toward it, the
// other side's friendship for the player falls by the points of its lord's personality, its
// cooperation months end and its attitude is refreshed with notice and sound.
void StartHostilities(CSeiryoku* a, CSeiryoku* b);

// A wronged B: slot (today, A, B, 0), A's date 3 (last aggression) today, and personal value
// 18 of every officer serving in A's corps but its lord set by his personality.
void RecordAggression(CSeiryoku* a, CSeiryoku* b);

// The power test for the player's clan absorbing its vassal C: C's attitude toward the
// player is IFU, KANSHIN or SHINRAI, or its friendship for the player is 100; the clans are
// in contact; the player's power exceeds C's by at least "GAIKOU_H07_JUUZOKU_KOKURYOKUSA";
// and the player's power reaches C's standing (its power score, 0..100) x
// "GAIKOU_H07ZV_JUUZOKU_KYUUSHUU_KAKUDUKE" + C's power x
// "GAIKOU_H07ZV_JUUZOKU_KYUUSHUU_KEISUU". False for an invalid C or without a player clan.
bool CanAbsorbVassal(const CSeiryoku* c);
// The quiet test for absorbing C: no reinforcement months between C and the player either
// way, no ceasefire months of the player for C, no gift on its way to C, no negotiation of
// the player pending with C, no court petition or title grant under way for C, no active
// base of C under siege (base flag 2) and no active army unit of C's corps' member bases.
// False for an invalid C or without a player clan.
bool IsFreeForAbsorption(const CSeiryoku* c);
