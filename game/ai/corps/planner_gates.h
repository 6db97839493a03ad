// The small gate questions the AI planners ask before a step gives a command: has the game
// run long enough, is it this clan's turn in the monthly rotation, may this officer be
// used, is he too valuable to lose; and the fixed plans a few historical clans follow
// while the scenario's event period lasts.
#pragma once

#include <cstdint>

class CBushou;
class CGundan;
class CSeiryoku;

// The game has run at least (3 - min(s, 2)) x days days: three times as long at s = 0,
// twice at 1, once from 2; s is setting 13 with the flag, else option 4. False without a
// game state.
bool HasGameRunDays(std::int32_t days, bool useSetting13);
// The corps' clan acts this month by its AI grade: always on the first day, else when the
// grade reaches the clan's place in a four-month rotation staggered by clan index.
bool IsClanTurnByGrade(const CGundan* corps);
// The same by option 4 over a three-month rotation; always for the player's clan, on the
// first day, and once some player clan holds ALGO_H07_TENKABITO_HONJOU percent of the main
// castles.
bool IsClanTurnByOption(const CGundan* corps);
// The event switch is off or the current year has reached ALGO_H07_IF_UNLOCK_DATE.
bool AreScriptedPlansOver();
// The fixed plans of three historical clans, recognised by house code and lord; each writes
// the clan it aims at to target (when given) and answers true when its conditions hold.
bool CheckScriptedPlanA(const CSeiryoku* clan, const CSeiryoku** target);
bool CheckScriptedPlanB(const CSeiryoku* clan, const CSeiryoku** target);
bool CheckScriptedPlanC(const CSeiryoku* clan, const CSeiryoku** target);
// The player's lord corps keeps its development officers at home while the player has set
// the month's development by hand: the planners then pass over them among the idle officers.
bool KeepsDevelopmentOfficers(const CGundan* corps);
// The opening gate of the planners behind a recommendation button (construction, expansion,
// renovation): once the player has used the button (the game state's flag-word bit), his lord
// corps plans only when one of its bases carries the delegation mark; then the clan's turns by
// option and by grade.
bool PassesRecommendationGate(const CGundan* corps, std::int32_t recommendBit);
// The player has used the recommendation button of that flag-word bit.
bool IsRecommendationUsed(std::int32_t recommendBit);
// Some member base of the corps runs an order of the kind.
bool CorpsRunsOrderOfKind(const CGundan* corps, std::int32_t kind);
// The officer holds an order of kind 0, 1, 3, 4 or 8..17 (kinds 2 and 5..7 do not block).
bool HasBlockingOrder(const CBushou* officer);
// The officer is worth keeping: one ability at its ALGO_H07_YUUSHUU_* threshold, the corps
// short of officers for its bases, a favourite of his clan's lord, or the lord's kin.
bool IsValuableOfficer(const CGundan* corps, const CBushou* officer);
