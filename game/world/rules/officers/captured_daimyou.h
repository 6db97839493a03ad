// A clan lord captured by an army unit: the player decides his treatment when the unit is
// the player's, and hears of the capture when the lord was the player's own. Also the
// officer compatibility test that chooses the captured lord's words, and the play-record
// achievement of the counter of captures.
#pragma once

class CBushou;
class CMapObject;

// Whether the officer sides readily with the other: leadership below 40, valor below 60,
// the other's three-valued grade at least his, and the same two-bit affinity.
bool IsBushouCompatible(const CBushou* officer, const CBushou* other);

// Lord L captured by the captor U (an army unit, or the base whose defenders took him).
// When U is the player's, L speaks to the player's lord Q (same lineage 16476, compatible
// 16477, else 16479) and the treatment dialog asks the player: accepted, the full-screen
// event (16480 for the same lineage, else 16481, picture 14099) and true, he is executed;
// declined, L's refusal 16483 and false. When L was the player's own, sound 23 and a report
// in the player's log (18770); false otherwise: every other captor releases him.
bool HandleCapturedDaimyou(CBushou* lord, CMapObject* captor);

// The play record's achievement 16 (its counter reached 5,000) with the completion check,
// when records may be updated.
bool CheckAchievement16();
