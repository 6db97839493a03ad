#include "game/ai/plan/plan_executors.h"

#include "game/command/domestic/construction_command.h"
#include "game/command/military/chousa_orders.h"
#include "game/command/military/teisatsu_command.h"

namespace {

AiPlanExecutors CommandExecutors() {
  AiPlanExecutors executors;
  executors.construction = &IssueConstructionOrder;
  executors.scouting = &IssueTeisatsuOrder;
  return executors;
}

AiPlanExecutors& InstalledExecutors() {
  static AiPlanExecutors installed = CommandExecutors();
  return installed;
}

}  // namespace

const AiPlanExecutors& GetAiPlanExecutors() { return InstalledExecutors(); }

ScopedAiPlanExecutors::ScopedAiPlanExecutors(const AiPlanExecutors& executors)
    : previous_(InstalledExecutors()) {
  AiPlanExecutors next = CommandExecutors();
  if (executors.construction != nullptr) next.construction = executors.construction;
  if (executors.scouting != nullptr) next.scouting = executors.scouting;
  InstalledExecutors() = next;
}

ScopedAiPlanExecutors::~ScopedAiPlanExecutors() { InstalledExecutors() = previous_; }
