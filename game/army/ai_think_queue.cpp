// CAiThinkQueue: the AI think work spread over the game steps.
#include "game/army/ai_think_queue.h"

#include "game/core/param_table.h"
#include "game/world/corps/gundan.h"
#include "game/world/record_table.h"
#include "game/world/record_transfer.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <utility>

namespace {

IAiThinkModules* gAiThinkModules = nullptr;

}  // namespace

IAiThinkModules* GetAiThinkModules() { return gAiThinkModules; }

IAiThinkModules* SetAiThinkModules(IAiThinkModules* modules) {
  return std::exchange(gAiThinkModules, modules);
}

void AiThinkDispatch(CGundan* corps, std::int32_t module) {
  if (corps == nullptr || module < 0 || module >= kAiThinkModuleCount) return;
  if (IAiThinkModules* modules = GetAiThinkModules())
    modules->Run(static_cast<AiThinkModule>(module), *corps);
}

void CAiThinkQueue::Reset() {
  corps.clear();
  stepsPerTick = 0;
  moduleIndex = 0;
}

void CAiThinkQueue::Refill() {
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  if (state == nullptr || !corps.empty()) return;
  const CGameDate& today = state->GetCurrentDate();
  const std::int32_t interval = GetParam(ParamId::ALGO_H07_PROGRESS_ALGO_INTERVAL);
  if (interval <= 0 || today.hour != 0) return;
  // The first day of every interval: days 1, 1 + interval, ... (every day for 1).
  if ((today.day - 1) % interval != 0) return;
  for (CGundan* unitCorps : world->GetGundanList()) {
    if (IsValidRecord(unitCorps) && !unitCorps->IsPlayerLordCorps()) corps.push_back(unitCorps);
  }
  moduleIndex = 0;
  const std::int64_t steps = std::int64_t{kStepsPerDay} * interval;
  const std::int64_t rounds = static_cast<std::int64_t>(corps.size()) * kAiThinkModuleCount;
  stepsPerTick = static_cast<std::int32_t>((rounds + steps - 1) / steps);
}

void CAiThinkQueue::Step() {
  Refill();
  for (std::int32_t round = 0; round < stepsPerTick && !corps.empty(); ++round) {
    CGundan* front = corps.front();
    if (IsValidRecord(front)) AiThinkDispatch(front, moduleIndex);
    if (++moduleIndex >= kAiThinkModuleCount) {
      corps.pop_front();
      moduleIndex = 0;
    }
  }
}

bool CAiThinkQueue::Serialize(CArchive& archive) {
  TransferGundanList(archive, corps);
  archive.Transfer(stepsPerTick);
  archive.Transfer(moduleIndex);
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
