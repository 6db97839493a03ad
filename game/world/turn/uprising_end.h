// The uprising passes at the end of the monthly checks (step 8). A base's uprising byte
// keeps the months an uprising still runs in its low four bits and the uprising's kind (0
// none, 1 or 2) in bits 4..5.
#pragma once

// For every base of the player's lord corps whose uprising still runs: an action-log entry
// dated yesterday. Kind 1 is told by the resident with the best politics other than the
// lord, any other kind by the castle lord; without one, by the corps' best officer.
// Returns true.
bool LogIkkiKyoten();
// For every base whose uprising kind is set and whose months have run out: the kind is
// cleared; kind 1 leaves the base's popular support at the lower of its support limit and
// TURN_H07_IKKI_KIJYUN. A base of the player's lord corps logs the end (told as kind 1 of
// LogIkkiKyoten). Returns true.
bool EndIkki();
