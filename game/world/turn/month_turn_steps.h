// The 54 steps of the month-start turn, by step index, and the table that runs them. The
// calendar steps are in calendar_steps.cpp, the monthly passes over the world's lists in
// monthly_passes.cpp; the other steps are defined with their rules.
#pragma once

#include "game/world/turn/month_turn.h"

class CGameState;

// The game's step table, index = step number.
const MonthTurn::StepTable& GetMonthStepTable();
// The game state the steps work on; null without a world.
CGameState* GetMonthTurnGameState();

// ---- calendar steps
bool MonthStepTimeLimit(MonthTurn& turn);     // 0: from the year 1700 on, the game ends
bool MonthStepSeasonView(MonthTurn& turn);    // 1: the map takes the new season's look
bool MonthStepSeedRandom(MonthTurn& turn);    // 2: the turn's seed from the game and date
bool MonthStepResetWeather(MonthTurn& turn);  // 3: 1 March clears the weather
bool MonthStepLogMonth(MonthTurn& turn);      // 4: the periodic province passes
bool MonthStepNothing(MonthTurn& turn);       // 9 and 43
bool MonthStepEnd(MonthTurn& turn);           // 53: the quest trigger and the scene's pop

// ---- monthly passes over the world's lists
bool MonthStepKyotenRevolt(MonthTurn& turn);       // 6
bool MonthStepNoop(MonthTurn& turn);               // 22
bool MonthStepTamichuu(MonthTurn& turn);           // 29: popular support (GrowSupport)
bool MonthStepRelations(MonthTurn& turn);          // 30: attitudes and marriage ties
bool MonthStepClearKyotenFlag27(MonthTurn& turn);  // 32
bool MonthStepKyotenGrowth(MonthTurn& turn);       // 33: population (GrowKyotenJinkou)
bool MonthStepTerritorySnapshot(MonthTurn& turn);  // 34
bool MonthStepWorldRecords(MonthTurn& turn);       // 39: stratagem month pass
bool MonthStepGundanReview(MonthTurn& turn);       // 41: computer corps' scripted policies
bool MonthStepUragiriExpiry(MonthTurn& turn);      // 50
bool MonthStepRengouCountdown(MonthTurn& turn);    // 51

// ---- steps defined with their rules
bool MonthStepSaigai(MonthTurn& turn);               // 5: the year's disaster draw
bool MonthStepTeppouChrist(MonthTurn& turn);         // 7: spread of firearms and Christianity
bool MonthStepRunChecks(MonthTurn& turn);            // 8: monthly notices, end of uprisings
bool MonthStepShigenDraw(MonthTurn& turn);           // 10: regional resource event draw
bool MonthStepShigenApply(MonthTurn& turn);          // 11: the pending resource event
bool MonthStepKinginHakken(MonthTurn& turn);         // 12: gold and silver discovery
bool MonthStepKaidouKaitsuu(MonthTurn& turn);        // 13: marked roads open
bool MonthStepShuukaku(MonthTurn& turn);             // 14: autumn harvest
bool MonthStepInnovationDrift(MonthTurn& turn);      // 15: innovation drift, stance reports
bool MonthStepShibou(MonthTurn& turn);               // 16: deaths of officers
bool MonthStepTanjou(MonthTurn& turn);               // 17: births of scenario officers
bool MonthStepSeijin(MonthTurn& turn);               // 18: princesses and coming of age
bool MonthStepRouninIdou(MonthTurn& turn);           // 19: wandering ronin
bool MonthStepFuman(MonthTurn& turn);                // 20: officer discontent
bool MonthStepGaikouKigen(MonthTurn& turn);          // 21: agreement countdowns
bool MonthStepExpireClanPairSlots(MonthTurn& turn);  // 23: old clan-pair records
bool MonthStepByouki(MonthTurn& turn);               // 24: illness
bool MonthStepJoushuExp(MonthTurn& turn);            // 25: castle-lord experience
bool MonthStepYusou(MonthTurn& turn);                // 26: corps transports
bool MonthStepKinShuushi(MonthTurn& turn);           // 27: monthly gold balance
bool MonthStepMushuunyuuWarning(MonthTurn& turn);    // 28: bases without income
bool MonthStepGaikouYosanEnd(MonthTurn& turn);       // 31: diplomatic-budget orders end
bool MonthStepKokujin(MonthTurn& turn);              // 35: the tribes' month
bool MonthStepChikkyoEnd(MonthTurn& turn);           // 36: confined officers return
bool MonthStepChuuseiHosei(MonthTurn& turn);         // 37: loyalty factors
bool MonthStepKoukeishaHosei(MonthTurn& turn);       // 38: successor loyalty decay
bool MonthStepKaihatsuKanryou(MonthTurn& turn);      // 40: development officers released
bool MonthStepShouzouHenkou(MonthTurn& turn);        // 42: yearly portrait changes
bool MonthStepJuuzokuKaishou(MonthTurn& turn);       // 44: the player leaves his suzerain
bool MonthStepJuuzokuKyuushuu(MonthTurn& turn);      // 45: long-standing vassals absorbed
bool MonthStepUmaSeisan(MonthTurn& turn);            // 46: horse production
bool MonthStepTeppouSeisan(MonthTurn& turn);         // 47: firearms production
bool MonthStepJuuzokuHime(MonthTurn& turn);          // 48: vassals send maidens
bool MonthStepChouteiKousaku(MonthTurn& turn);       // 49: court-maneuvering orders end
bool MonthStepGaikouShinyou(MonthTurn& turn);        // 52: friendship toward the player

class CKyoten;
// The revolt check of one active base (step 6), defined with the uprising rules
// (game/world/rules/ikki_rules.h).
void RunKyotenRevolt(CKyoten* base);
