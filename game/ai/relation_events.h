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
