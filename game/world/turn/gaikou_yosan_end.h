// Step 31 of the month-start turn: the running diplomatic-budget orders (order kind 11)
// whose purpose is reached or has become impossible end.
#pragma once

class MonthTurn;

// Asks the diplomacy rules' month-end check (FinishGaikouWorkMonth) of every kind-11 order,
// in registry order; each order it ends is stopped and finished after the walk, so that the
// walk never sees the registry change. Returns true.
bool MonthStepGaikouYosanEnd(MonthTurn& turn);
