// The month-start turn's step table.
#include "game/world/turn/month_turn_steps.h"

#include "game/world/world.h"

namespace {

// Fixes the order in which a month start unfolds. An entry's position is its step number:
// MonthTurn::Run uses it to pick both the gate and the function, and Serialize stores it, so
// moving an entry changes its gate and the meaning of a saved step. The entries that do nothing at
// 9 and 43 keep the later numbers in place. The array must be given all 54 functions, as a missing
// one would compile to a null pointer at the end.
constexpr MonthTurn::StepTable kMonthStepTable = {
    MonthStepTimeLimit,            // 0
    MonthStepSeasonView,           // 1
    MonthStepSeedRandom,           // 2
    MonthStepResetWeather,         // 3
    MonthStepLogMonth,             // 4
    MonthStepSaigai,               // 5
    MonthStepKyotenRevolt,         // 6
    MonthStepTeppouChrist,         // 7
    MonthStepRunChecks,            // 8
    MonthStepNothing,              // 9
    MonthStepShigenDraw,           // 10
    MonthStepShigenApply,          // 11
    MonthStepKinginHakken,         // 12
    MonthStepKaidouKaitsuu,        // 13
    MonthStepShuukaku,             // 14
    MonthStepInnovationDrift,      // 15
    MonthStepShibou,               // 16
    MonthStepTanjou,               // 17
    MonthStepSeijin,               // 18
    MonthStepRouninIdou,           // 19
    MonthStepFuman,                // 20
    MonthStepGaikouKigen,          // 21
    MonthStepNoop,                 // 22
    MonthStepExpireClanPairSlots,  // 23
    MonthStepByouki,               // 24
    MonthStepJoushuExp,            // 25
    MonthStepYusou,                // 26
    MonthStepKinShuushi,           // 27
    MonthStepMushuunyuuWarning,    // 28
    MonthStepTamichuu,             // 29
    MonthStepRelations,            // 30
    MonthStepGaikouYosanEnd,       // 31
    MonthStepClearKyotenFlag27,    // 32
    MonthStepKyotenGrowth,         // 33
    MonthStepTerritorySnapshot,    // 34
    MonthStepKokujin,              // 35
    MonthStepChikkyoEnd,           // 36
    MonthStepChuuseiHosei,         // 37
    MonthStepKoukeishaHosei,       // 38
    MonthStepWorldRecords,         // 39
    MonthStepKaihatsuKanryou,      // 40
    MonthStepGundanReview,         // 41
    MonthStepShouzouHenkou,        // 42
    MonthStepNothing,              // 43
    MonthStepJuuzokuKaishou,       // 44
    MonthStepJuuzokuKyuushuu,      // 45
    MonthStepUmaSeisan,            // 46
    MonthStepTeppouSeisan,         // 47
    MonthStepJuuzokuHime,          // 48
    MonthStepChouteiKousaku,       // 49
    MonthStepUragiriExpiry,        // 50
    MonthStepRengouCountdown,      // 51
    MonthStepGaikouShinyou,        // 52
    MonthStepEnd,                  // 53
};

}  // namespace

// A turn keeps only a pointer to its table; this one lives as long as the program, so it outlasts
// any turn.
const MonthTurn::StepTable& GetMonthStepTable() { return kMonthStepTable; }

// Null when there is no world or the world has no game state, so callers have to test the result.
CGameState* GetMonthTurnGameState() {
  const CWorld* world = GetWorld();
  return world != nullptr ? world->GetGameState() : nullptr;
}
