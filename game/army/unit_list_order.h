// The order the unit jump list's two command buttons give every unit they collect from the
// player's list: back home where the unit can go home, else a halt where it stands.
#pragma once

class CButai;

// A unit whose home is a base on the map is ordered home (as the unit command does, without
// the join question: a unit already at home enters it when its step next runs). Any other
// unit stops, drops its route and, in a corps, its commander reports the order (report 13).
// Then the command target of the current scene goes and the HUD re-reads the unit. Nothing
// for a unit that is not on the map or may not take orders (fixed in place or driven by a
// trait).
void IssueListOrder(CButai* unit);
