// CAiThinkQueue: the AI think work spread over the game steps.
#include "game/army/ai_think_queue.h"

#include "game/ai/analysis/clan_alert.h"
#include "game/ai/think/think_modules.h"
#include "game/army/ai_corps_order.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/record_table.h"
#include "game/world/record_transfer.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <algorithm>
#include <utility>

namespace {

// Null in either pointer selects the built-in implementation at the point of use. Neither object
// is owned here: the installer keeps it alive until it has put another in its place.
IAiThinkModules* gAiThinkModules = nullptr;
IAiClanAnalysisBuilder* gAiClanAnalysisBuilder = nullptr;

// The current date of the game; the zero date without a game.
CGameDate CurrentThinkDate() {
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  return state != nullptr ? state->GetCurrentDate() : CGameDate{};
}

}  // namespace

IAiClanAnalysisBuilder* GetAiClanAnalysisBuilder() { return gAiClanAnalysisBuilder; }

IAiClanAnalysisBuilder* SetAiClanAnalysisBuilder(IAiClanAnalysisBuilder* builder) {
  // The previous builder is returned so that a caller can put it back afterwards.
  return std::exchange(gAiClanAnalysisBuilder, builder);
}

IAiThinkModules* GetAiThinkModules() { return gAiThinkModules; }

IAiThinkModules* SetAiThinkModules(IAiThinkModules* modules) {
  return std::exchange(gAiThinkModules, modules);
}

void AiThinkDispatch(CGundan* corps, std::int32_t module) {
  // The range test has to come before the cast to AiThinkModule, since the number may come from
  // anywhere.
  if (corps == nullptr || module < 0 || module >= kAiThinkModuleCount) return;
  IAiThinkModules* modules = GetAiThinkModules();
  if (modules == nullptr) modules = &GetProgramThinkModules();
  modules->Run(static_cast<AiThinkModule>(module), *corps);
}

void CAiThinkQueue::Reset() {
  corps.clear();
  stepsPerTick = 0;
  moduleIndex = 0;
  DropAnalysis();
}

// Without a remembered clan, the next question about a clan builds afresh. Freeing the per-base
// lists also ends the life of any list pointer taken from threatUnitsByBase, so callers must not
// keep one beyond the step.
void CAiThinkQueue::DropAnalysis() {
  analysedClan_ = nullptr;
  analysis_.threatUnitLists.clear();
  analysis_.threatUnitLists.shrink_to_fit();
}

AiClanAnalysis& CAiThinkQueue::GetClanAnalysis(
    CSeiryoku* clan, GameMap<CKyoten*, std::int32_t>** threatSoldiers,
    GameMap<CKyoten*, std::int32_t>** alertBases, std::vector<GameList<CButai*>>** threatUnitLists,
    GameMap<CKyoten*, GameList<CButai*>*>** threatUnitsByBase,
    GameMap<CButai*, std::int32_t>** unitAlertLevels) {
  const CGameDate today = CurrentThinkDate();
  // Clan and game hour together form the cache key. Changes on the map within the same hour do not
  // cause a rebuild by themselves.
  if (clan != analysedClan_ || analysedDate_.ToHours() != today.ToHours()) {
    analysis_.threatUnitLists.clear();
    if (clan != nullptr) {
      // The vector gets its full size before the build because threatUnitsByBase points at its
      // elements; growing it later would move them and leave those pointers dangling. The max
      // stops a negative count from turning into a huge size.
      analysis_.threatUnitLists.resize(
          static_cast<std::size_t>(std::max(clan->CountKyoten(false), 0)));
    }
    analysis_.threatSoldiers.clear();
    analysis_.alertBases.clear();
    analysis_.threatUnitsByBase.clear();
    analysis_.unitAlertLevels.clear();
    if (clan != nullptr) {
      if (IAiClanAnalysisBuilder* builder = GetAiClanAnalysisBuilder())
        builder->BuildClanAnalysis(*clan, analysis_);
      else
        BuildClanAlertAnalysis(*clan, analysis_);
    }
    analysedClan_ = clan;
    analysedDate_ = today;
  }
  // The out pointers lead to members of this queue, so their addresses stay the same while a
  // rebuild for another clan replaces what they show.
  if (threatSoldiers != nullptr) *threatSoldiers = &analysis_.threatSoldiers;
  if (alertBases != nullptr) *alertBases = &analysis_.alertBases;
  if (threatUnitLists != nullptr) *threatUnitLists = &analysis_.threatUnitLists;
  if (threatUnitsByBase != nullptr) *threatUnitsByBase = &analysis_.threatUnitsByBase;
  if (unitAlertLevels != nullptr) *unitAlertLevels = &analysis_.unitAlertLevels;
  return analysis_;
}

void CAiThinkQueue::Refill() {
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  // A queue that still holds corps is left to finish, even if a new interval begins.
  if (state == nullptr || !corps.empty()) return;
  const CGameDate& today = state->GetCurrentDate();
  const std::int32_t interval = GetParam(ParamId::ALGO_H07_PROGRESS_ALGO_INTERVAL);
  // This also keeps a zero interval away from the remainder below.
  if (interval <= 0 || today.hour != 0) return;
  // The first day of every interval: days 1, 1 + interval, ... (every day for 1).
  if ((today.day - 1) % interval != 0) return;
  BuildAiCorpsQueue(corps);
  moduleIndex = 0;
  // Rounds are divided over the interval's steps and rounded up. With 30 corps and an interval of
  // 5 days, 630 rounds over 60 steps give (630 + 59) / 60 = 11 per step, room for 660. An empty
  // queue gives 0.
  const std::int64_t steps = std::int64_t{kStepsPerDay} * interval;
  const std::int64_t rounds = static_cast<std::int64_t>(corps.size()) * kAiThinkModuleCount;
  stepsPerTick = static_cast<std::int32_t>((rounds + steps - 1) / steps);
}

void CAiThinkQueue::Step() {
  Refill();
  // A corps may be split between steps, as moduleIndex lives on. At 11 rounds a step, the first
  // step runs modules 0 to 10, the second runs 11 to 20 and then module 0 of the next corps.
  for (std::int32_t round = 0; round < stepsPerTick && !corps.empty(); ++round) {
    CGundan* front = corps.front();
    if (IsValidRecord(front)) AiThinkDispatch(front, moduleIndex);
    if (++moduleIndex >= kAiThinkModuleCount) {
      corps.pop_front();
      moduleIndex = 0;
    }
  }
  // The analysis never outlives the step.
  DropAnalysis();
}

// The order of the transfers is the save layout, for reading and writing alike.
bool CAiThinkQueue::Serialize(CArchive& archive) {
  TransferGundanList(archive, corps);
  archive.Transfer(stepsPerTick);
  archive.Transfer(moduleIndex);
  // An index outside 0 to 20 is counted as an archive error, so the load reports failure, and the
  // front corps starts again at its first module.
  if (archive.IsLoading() && (moduleIndex < 0 || moduleIndex >= kAiThinkModuleCount)) {
    archive.CountError();
    moduleIndex = 0;
  }
  return archive.GetErrorCount() == 0;
}

void AiThinkQueueStep() {
  if (CWorld* world = GetWorld(); world != nullptr && world->GetGameState() != nullptr)
    world->GetGameState()->GetCommandCandidates().Step();
}

void AiThinkQueueRefill() {
  if (CWorld* world = GetWorld(); world != nullptr && world->GetGameState() != nullptr)
    world->GetGameState()->GetCommandCandidates().Refill();
}

// Listed bases have levels from 1 up, so 0 clearly means no entry or no match.
std::int32_t BaseThreatGrade(const CGundan* corps, const CKyoten* base,
                             const AiClanAnalysis& analysis) {
  if (corps == nullptr || base == nullptr || corps->GetSeiryoku() == nullptr ||
      base->GetSeiryoku() != corps->GetSeiryoku())
    return 0;
  // The cast is there only because the map's key is a non-const pointer; the base is not changed.
  const auto it = analysis.alertBases.find(const_cast<CKyoten*>(base));
  return it != analysis.alertBases.end() ? it->second : 0;
}
