// The program's planner entries of the strategy turn, one per step.
#include "game/ai/plan/ai_turn.h"

#include "game/ai/plan/absorption_planner.h"
#include "game/ai/plan/camp_planner.h"
#include "game/ai/plan/castle_planner.h"
#include "game/ai/plan/conciliation_planner.h"
#include "game/ai/plan/construction_planner.h"
#include "game/ai/plan/development_planner.h"
#include "game/ai/plan/diplomacy_planner.h"
#include "game/ai/plan/expansion_planner.h"
#include "game/ai/plan/loyalty_planner.h"
#include "game/ai/plan/military_supplies_planner.h"
#include "game/ai/plan/patrol_planner.h"
#include "game/ai/plan/policy_planner.h"
#include "game/ai/plan/provisions_trading_planner.h"
#include "game/ai/plan/recruit_planner.h"
#include "game/ai/plan/renovation_planner.h"
#include "game/ai/plan/repair_planner.h"
#include "game/ai/plan/road_planner.h"
#include "game/ai/plan/scouting_planner.h"
#include "game/ai/plan/scripted_succession_planner.h"
#include "game/ai/plan/stratagem_planner.h"
#include "game/ai/plan/summon_planner.h"
#include "game/ai/plan/tie_break_planner.h"
#include "game/ai/plan/trait_teaching_planner.h"
#include "game/ai/plan/transfer_planner.h"

namespace {

// Maps each numbered step of a corps' strategy turn to one planner call and hands the table out
// through a single accessor. The entries are lambdas without captures that take the corps and two
// integers a and b, so planners with different parameter lists can be called in the same way.
// Steps 11 to 14 and step 17 pass a and b on; the other steps ignore them. The table goes by
// position, so inserting, removing or moving an entry changes which planner runs under the numbers
// behind it.
constexpr AiTurnStepTable kAiTurnSteps = {
    /* 1 */ [](CGundan* corps, std::int32_t, std::int32_t) { AiPlanScripted(corps); },
    /* 2 */ [](CGundan* corps, std::int32_t, std::int32_t) { AiPlanChikujou(corps); },
    /* 3 */ [](CGundan* corps, std::int32_t, std::int32_t) { AiPlanTouyou(corps); },
    /* 4 */ [](CGundan* corps, std::int32_t, std::int32_t) { AiPlanTorikomi(corps); },
    /* 5 */ [](CGundan* corps, std::int32_t, std::int32_t) { AiPlanIdou(corps); },
    /* 6 */ [](CGundan* corps, std::int32_t, std::int32_t) { AiPlanYobiyose(corps); },
    /* 7 */ [](CGundan* corps, std::int32_t, std::int32_t) { AiPlanChuusei(corps); },
    /* 8 */ [](CGundan* corps, std::int32_t, std::int32_t) { AiPlanDenju(corps); },
    /* 9 */ [](CGundan* corps, std::int32_t, std::int32_t) { AiPlanHyourouBaibai(corps); },
    /* 10 */ [](CGundan* corps, std::int32_t, std::int32_t) { AiPlanKaijuu(corps, nullptr); },
    /* 11 */ [](CGundan* corps, std::int32_t a, std::int32_t b) { AiPlanShuufuku(corps, a, b); },
    /* 12 */
    [](CGundan* corps, std::int32_t a, std::int32_t b) {
      // Only the corps, a and b come from the caller; the null pointer and the false between them
      // are fixed for the strategy turn.
      AiPlanKakuchou(corps, nullptr, false, a, b);
    },
    /* 13 */
    [](CGundan* corps, std::int32_t a, std::int32_t b) {
      AiPlanKenchiku(corps, nullptr, nullptr, false, a, b);
    },
    /* 14 */
    [](CGundan* corps, std::int32_t a, std::int32_t b) {
      // The arguments have the same shape as those of step 13, so mixing up the two planner names
      // would still compile.
      AiPlanKaishuu(corps, nullptr, nullptr, false, a, b);
    },
    /* 15 */ [](CGundan* corps, std::int32_t, std::int32_t) { AiPlanKaidou(corps, nullptr, 0); },
    /* 16 */ [](CGundan* corps, std::int32_t, std::int32_t) { AiPlanJunsatsu(corps, nullptr); },
    /* 17 */ [](CGundan* corps, std::int32_t a, std::int32_t b) { AiPlanKaihatsu(corps, 0, a, b); },
    /* 18 */ [](CGundan* corps, std::int32_t, std::int32_t) { AiPlanGunbi(corps); },
    /* 19 */ [](CGundan* corps, std::int32_t, std::int32_t) { AiPlanSeisaku(corps); },
    /* 20 */ [](CGundan* corps, std::int32_t, std::int32_t) { AiPlanKeiryaku(corps); },
    /* 21 */ [](CGundan* corps, std::int32_t, std::int32_t) { AiPlanSetsuei(corps, nullptr); },
    /* 22 */ [](CGundan* corps, std::int32_t, std::int32_t) { AiPlanTeisatsu(corps, nullptr); },
    /* 23 */ [](CGundan* corps, std::int32_t, std::int32_t) { AiPlanGaikou(corps); },
    /* 24 */ [](CGundan* corps, std::int32_t, std::int32_t) { AiPlanJuuzokuHaki(corps); },
};

}  // namespace

// The table has static storage, so the reference stays valid for the whole run and callers need no
// copy. It is the one way to the table from outside, as the constant itself is local to this
// source.
const AiTurnStepTable& GetAiTurnSteps() { return kAiTurnSteps; }
