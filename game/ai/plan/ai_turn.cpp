// The strategy turn's gates and dispatch.
#include "game/ai/plan/ai_turn.h"

#include "game/ai/think/think_shared.h"
#include "game/world/corps/gundan.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

namespace {

// The scenario kind in which the computer clans plan nothing.
constexpr std::int32_t kAiTurnIdleScenarioKind = 6;

// Both ends are inclusive, and the two ranges must not overlap, or a step would run in both
// phases.
struct AiTurnPhaseRange {
  std::int32_t first;
  std::int32_t last;
};
// Phase 0's range starts at 0; there is no step 0.
constexpr std::array<AiTurnPhaseRange, 2> kAiTurnPhases = {{{0, 10}, {11, 24}}};

// The delegation flag that gates a step in a delegated (and for some steps, own) run.
enum AiTurnFlag : std::int32_t {
  kFlagDevelopment = 0,
  kFlagTrade = 1,
  kFlagConstruction = 2,
  kFlagRenovation = 3,
  kFlagRepairs = 4,
  kFlagCamps = 5,
  kFlagRoads = 6,
  kFlagExpansion = 7,
  kFlagConciliation = 8,
  kFlagRecruiting = 9,
  kFlagPatrols = 10,
  kFlagScouting = 11,
};

// The enum value is the direct index into the delegation array, which is filled in the same order
// from the game state's settings, so renumbering a flag would make it read another setting.
bool AiTurnFlag(const AiTurnGateView& v, AiTurnFlag flag) { return v.delegation[flag]; }

}  // namespace

// A run is delegated, own or, when neither is set, a computer run, which a corps of the player's
// clan can also have. Steps testing only d are closed in an own run, while those testing handed
// obey the flag there too. For example, with the repairs flag off step 11 is closed in a delegated
// or own run but open in a computer run.
bool IsAiTurnStepOpen(std::int32_t step, const AiTurnGateView& v) {
  const bool d = v.delegatedRun;
  const bool handed = v.delegatedRun || v.ownRun;
  switch (step) {
    case 1:
    case 6:
    case 7:
    case 8:
    case 19:
    case 20:
    case 23:
    case 24:
      return !v.playerClan;
    case 2:
    case 5:
      return !v.playerLordCorps;
    case 3:
      return d ? AiTurnFlag(v, kFlagRecruiting) : !v.ownRun;
    case 4:
      return !v.playerClan || v.playerSideCorps;
    case 9:
    case 18:
      return d ? AiTurnFlag(v, kFlagTrade) : !v.ownRun;
    case 10:
      return d ? AiTurnFlag(v, kFlagConciliation) : !v.ownRun;
    case 11:
      return handed ? AiTurnFlag(v, kFlagRepairs) : true;
    case 12:
      return handed ? AiTurnFlag(v, kFlagExpansion) : true;
    case 13:
      return handed ? AiTurnFlag(v, kFlagConstruction) : !v.playerLordCorps;
    case 14:
      return handed ? AiTurnFlag(v, kFlagRenovation) : !v.playerLordCorps;
    case 15:
      return d ? AiTurnFlag(v, kFlagRoads) : !v.ownRun;
    case 16:
      // Without delegation this step is left to computer runs of the player's clan; a computer
      // clan's corps never gets it.
      return d ? AiTurnFlag(v, kFlagPatrols) : v.playerClan && !v.ownRun;
    case 17:
      return handed ? AiTurnFlag(v, kFlagDevelopment) : true;
    case 21:
      return d ? AiTurnFlag(v, kFlagCamps) : !v.ownRun;
    case 22:
      return d ? AiTurnFlag(v, kFlagScouting) : v.playerClan && !v.ownRun;
    default:
      return false;
  }
}

void RunAiTurn(const AiTurnStepTable& steps, CGundan* corps, std::int32_t phase, std::int32_t a,
               std::int32_t b) {
  if (corps == nullptr || phase < 0 || phase > 1) return;
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  if (state == nullptr) return;
  AiTurnGateView view;
  view.playerClan = corps->IsPlayerClan();
  if (!view.playerClan && state->GetPlayMode() == kAiTurnIdleScenarioKind) return;
  view.playerLordCorps = corps->IsPlayerLordCorps();
  view.playerSideCorps = IsPlayerSideCorps(corps);
  // Any nonzero b makes it a computer run, whatever a is. In the player's clan (1, 0) is delegated
  // and (0, 0) is own; a computer clan's corps is neither, even with those values.
  view.delegatedRun = view.playerClan && a != 0 && b == 0;
  view.ownRun = view.playerClan && a == 0 && b == 0;
  // The settings are copied once before the first step, so a step that changes them does not
  // affect the gates of later steps in this phase.
  for (std::int32_t i = 0; i < kAiTurnDelegationFlags; ++i)
    view.delegation[static_cast<std::size_t>(i)] = state->DelegationSettings[i] != 0;
  const bool computerRun = !view.delegatedRun && !view.ownRun;

  const AiTurnPhaseRange range = kAiTurnPhases[static_cast<std::size_t>(phase)];
  for (std::int32_t step = 1; step <= kAiTurnStepCount; ++step) {
    if (step < range.first || step > range.last) continue;
    const AiTurnStepFn run = steps[static_cast<std::size_t>(step - 1)];
    if (run == nullptr || !IsAiTurnStepOpen(step, view)) continue;
    // A step that ended the corps (a succession, a transfer of its last base) ends the phase.
    if (!IsValidRecord(corps)) return;
    // The other steps get the caller's values unchanged: a computer clan's corps started with (0,
    // 0) passes (0, 1) to step 11 but (0, 0) to step 13.
    const bool forcedComputer = computerRun && (step == 11 || step == 12 || step == 17);
    run(corps, forcedComputer ? 0 : a, forcedComputer ? 1 : b);
  }
}

void AiTurn(CGundan* corps, std::int32_t phase, std::int32_t a, std::int32_t b) {
  RunAiTurn(GetAiTurnSteps(), corps, phase, a, b);
}
