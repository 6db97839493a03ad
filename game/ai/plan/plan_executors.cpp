/*
 * Keeps one program-wide table of function pointers through which the planners issue commands,
 * filled with the commands' own functions on first use. A scope object saves a copy of the table,
 * overwrites it and puts the copy back when it ends. A planner that fetches the table in between
 * therefore calls the replacements.
 */
#include "game/ai/plan/plan_executors.h"

#include "game/command/diplomacy/mitsudan_services.h"
#include "game/command/diplomacy/naitsuu_command.h"
#include "game/command/domestic/construction_command.h"
#include "game/command/domestic/kaidou_order.h"
#include "game/command/domestic/road_command.h"
#include "game/command/military/chousa_orders.h"
#include "game/command/military/teisatsu_command.h"
#include "game/command/strategy/setsuei_command.h"

namespace {

// Wraps the member function, because the table holds plain function pointers.
void AppendRoadsToOrder(CMeireiKaidou& order, const KaidouExtraRoads& roads) {
  order.AddRoads(roads);
}

AiPlanExecutors CommandExecutors() {
  AiPlanExecutors executors;
  executors.construction = &IssueConstructionOrder;
  executors.mitsudan = &SetAiMitsudan;
  executors.collusion = &AiExecuteCollusion;
  executors.scouting = &IssueTeisatsuOrder;
  executors.road = &IssueRoadOrder;
  executors.roadAppend = &AppendRoadsToOrder;
  executors.camp = &IssueSetsueiOrder;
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
  // Starts from the commands' own set, not from previous_, so in a nested scope a null entry drops
  // the outer scope's replacement.
  AiPlanExecutors next = CommandExecutors();
  if (executors.construction != nullptr) next.construction = executors.construction;
  if (executors.mitsudan != nullptr) next.mitsudan = executors.mitsudan;
  if (executors.collusion != nullptr) next.collusion = executors.collusion;
  if (executors.scouting != nullptr) next.scouting = executors.scouting;
  if (executors.road != nullptr) next.road = executors.road;
  if (executors.roadAppend != nullptr) next.roadAppend = executors.roadAppend;
  if (executors.camp != nullptr) next.camp = executors.camp;
  InstalledExecutors() = next;
}

// Nested scopes must end in reverse order, or an older copy overwrites a newer one.
ScopedAiPlanExecutors::~ScopedAiPlanExecutors() { InstalledExecutors() = previous_; }
