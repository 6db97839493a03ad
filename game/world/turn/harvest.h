// The autumn harvest of the month-start turn (step 14): every developable base brings in
// its rice for its corps, and the player hears the total of his lord corps.
#pragma once

class MonthTurn;

// Step 14 (gate: start of autumn). Each developable base's harvest of the season goes to
// its corps' provisions; a corps other than the player's lord corps also adds it to its
// harvest record. Every live clan's harvest byte is cleared. When the player's lord corps
// brought in anything, an action-log entry dated yesterday tells the total. Returns true.
bool MonthStepShuukaku(MonthTurn& turn);
