// The scripted successions.
#include "game/ai/plan/scripted_succession_planner.h"

#include "game/command/personnel/succession_command.h"
#include "game/save/system_config.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_object.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "lib/owinsys/system/random.h"

#include <array>

namespace {

enum class SuccessionTiming {
  // From the year when system option 39 is set, else at once.
  kYearWithOption39,
  // In scenario kinds 2 and 5 at once, else from the year.
  kYearOrScenario,
  // No year test applies, so the row depends only on its house, its lord and a qualifying heir.
  kAlways,
};

// A row applies when both the clan's house code and its present lord's index match. The year is
// not read for kAlways.
struct ScriptedSuccession {
  std::int32_t house;
  std::int32_t lord;
  std::int32_t heir;
  SuccessionTiming timing;
  std::int32_t year;
};

// Rows 5 and 6 name one clan: row 6 fires once row 5's heir leads it.
constexpr std::array<ScriptedSuccession, 6> kScriptedSuccessions = {{
    {69, 581, 582, SuccessionTiming::kYearWithOption39, 1561},
    {22, 143, 144, SuccessionTiming::kYearOrScenario, 1562},
    {20, 108, 109, SuccessionTiming::kYearOrScenario, 1570},
    {124, 965, 966, SuccessionTiming::kYearOrScenario, 1566},
    {21, 121, 122, SuccessionTiming::kYearOrScenario, 1564},
    {21, 122, 123, SuccessionTiming::kAlways, 0},
}};

constexpr std::int32_t kSuccessionYearOption = 39;
// The drawn number k is added to the minimum below: k = 0 waits 3 months, k = 6 waits 9.
constexpr std::int32_t kSuccessionDelayDraws = 7;
constexpr std::int32_t kSuccessionDelayPeriod = 72000;
constexpr std::int32_t kSuccessionDelayMinMonths = 3;

// The year itself counts: the row for house 22 passes from 1562 onwards, or in any year in play
// modes 2 and 5. The first row passes in any year while option 39 is 0 and otherwise waits for
// 1561.
bool IsSuccessionTimingMet(const ScriptedSuccession& row, const CGameState& state) {
  const std::int32_t year = state.GetCurrentDate().year;
  switch (row.timing) {
    case SuccessionTiming::kYearWithOption39:
      return CSystemConfig::GetInstance().GetOptions().Get(kSuccessionYearOption) == 0 ||
             year >= row.year;
    case SuccessionTiming::kYearOrScenario:
      return state.GetPlayMode() == 2 || state.GetPlayMode() == 5 || year >= row.year;
    case SuccessionTiming::kAlways:
      return true;
  }
  return false;
}

// The lord's kin who serve the clan as generals; bit 0 of the officer flag word keeps an
// officer off the list.
bool IsLordKinGeneral(const CSeiryoku* clan, const CBushou* lord, const CBushou* officer) {
  // The validity test must come first, as the later tests read the officer.
  return IsValidRecord(officer) && officer != lord && officer->GetSeiryoku() == clan &&
         CBushou::IsKin(lord, officer) && officer->IsGeneral() && officer->GetFlagField(0, 1) == 0;
}

}  // namespace

void AiPlanScripted(CGundan* corps) {
  if (corps == nullptr) return;
  if (IsScriptedSuccessionDue(corps)) RunScriptedSuccession(corps);
}

// Judges only the clan's situation and the delay; whether a row of the table fits is left to
// RunScriptedSuccession.
bool IsScriptedSuccessionDue(const CGundan* corps) {
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (state == nullptr || !IsValidRecord(clan)) return false;
  CMapObject* place = clan->GetDaimyouLocation();
  const CBushou* lord = clan->GetDaimyou();
  if (!IsActiveMapObject(place) || !IsValidRecord(lord)) return false;
  // The clan's index is the only varying key, so the delay belongs to the clan and not to the
  // corps that asks.
  const std::int32_t k =
      RandomKeyed(kSuccessionDelayDraws, kSuccessionDelayPeriod, clan->GetIndex(), 0, 0, 0);
  // With k = 2 the clan waits five months' worth of days; the day that completes them already
  // passes.
  if (state->ElapsedDays < (k + kSuccessionDelayMinMonths) * CGameDate::kDaysPerMonth) return false;
  if (IsInKaisen(place)) return false;
  // A lord who is out with an army unit fails here even when his location is active.
  return lord->GetLocation().GetKind() == EntityKind::Kyoten;
}

void RunScriptedSuccession(const CGundan* corps) {
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (state == nullptr || !IsValidRecord(clan)) return;
  // A row that fails any test is skipped and the search goes on. The return after a succession
  // limits a call to one, so for house 21 the step from 121 to 122 and the step from 122 to 123
  // need separate calls.
  for (const ScriptedSuccession& row : kScriptedSuccessions) {
    const CBushou* lord = clan->GetDaimyou();
    if (clan->GetHouseCode() != row.house || !IsValidRecord(lord) || lord->GetIndex() != row.lord)
      continue;
    if (!IsSuccessionTimingMet(row, *state)) continue;
    CBushou* heir = world->GetBushou(row.heir);
    if (!IsValidRecord(heir)) continue;
    if (IsLordKinGeneral(clan, lord, heir)) {
      IssueScriptedSuccession(heir);
      return;
    }
  }
}

// The succession command takes a list, so the heir goes in as its single entry.
void IssueScriptedSuccession(CBushou* heir) {
  GameList<CBushou*> officers;
  officers.push_back(heir);
  ExecuteSuccession(officers, false);
}
