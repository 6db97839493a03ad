// Three small month-start steps that keep long-running records tidy: the clans' agreement
// countdowns (step 21), the dated clan-pair records forgotten after five years (step 23) and
// the player's court-maneuvering orders that have done their work (step 49).
#pragma once

class CMeirei;
class MonthTurn;

// Step 21 (gate: month start): the agreement countdown pass (RunAgreementCountdown).
// Returns true.
bool MonthStepGaikouKigen(MonthTurn& turn);
// Step 23 (gate: month start): every clan-pair slot in use (last field not -1) whose date
// lies 60 months (of 30 days, rounded up) or more in the past is emptied. Returns true.
bool MonthStepExpireClanPairSlots(MonthTurn& turn);
// The court check of a court-maneuvering order: true (the order ends, without report) when
// its first officer or the player's clan is missing; otherwise the officer gains
// SEICHOU_EXP_KOUSAKU intelligence growth experience of kind 8, reported and dated to the
// day that just ended, and the order ends with a log entry once the player's court favour
// has reached 100.
bool CheckChouteiEnd(CMeirei* order);
// Step 49 (gate: month start): collects the running court orders (kind 17) whose check
// holds, then ends and finishes each. Returns true.
bool MonthStepChouteiKousaku(MonthTurn& turn);
