// Step 35 of the month-start turn: the monthly pass of every tribe (support decay and
// update, soldiers, head succession), the tribes' quarterly deliveries to the clans once
// play has begun, and the world-wide tribe passes.
#pragma once

class MonthTurn;

// Runs the tribes' month-start step with the deliveries of every valid clan
// (GrantTribeDeliveries) as its delivery pass and CreateKokujinLeader as the new head of a
// tribe whose head died; every other service the step asks comes from the installed tribe
// services. Returns true.
bool MonthStepKokujin(MonthTurn& turn);
