// The command advice's collection.
#include "game/screens/hud/menu/command_advice.h"

#include "game/core/param_table.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/hud_actions.h"
#include "game/screens/hud/main_hud.h"
#include "game/ui/core/widget.h"
#include "game/ui/core/widget_frame.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/tables/advice_condition.h"

namespace {

// Fills a caller's array with the advisor's recommendations and returns how many entries count.
// CollectAdvice checks the scene and the advisor, reads the limit, then asks the conditions in
// table order through the object installed here, except the coalition entry, which has its own
// function. This pointer does not own that object, so it must stay alive while installed.
IAdviceConditions* g_adviceConditions = nullptr;

// The collector's precondition: the command phase on its strategy screen.
bool IsStrategyScreenOfCommandPhase() {
  const widget* screen = GetRootWidget();
  return screen != nullptr && IsCurrentScene6() && screen->IsKindOf(main_hud::kStrategyScreenType);
}

}  // namespace

CBushou* GetAdviceAdvisor() {
  const CGameState* state = GetGameState();
  const CGundan* corps = state != nullptr ? state->GetPlayerGundan() : nullptr;
  if (corps == nullptr || !corps->IsValid()) return nullptr;
  CBushou* advisor = GetAdvisorBushou();
  return advisor != nullptr && advisor->IsValid() ? advisor : nullptr;
}

std::int32_t CAdviceConditionRecorder::Evaluate(std::int32_t condition, std::int32_t* number) {
  asked.push_back(condition);
  // Condition 2 hands on its number even when the script has no answer for it.
  if (number != nullptr && condition == 2) *number = proceedNumber;
  const auto found = answers.find(condition);
  return found != answers.end() ? found->second : 0;
}

std::int32_t CAdviceRules::Evaluate(std::int32_t condition, std::int32_t* number) {
  // Conditions count from 1 and the table from 0: condition 2 asks entry 1. The proceed count is
  // read only afterwards, so it is the one this evaluation leaves.
  const std::int32_t message = EvaluateAdviceCondition(condition - 1, round_);
  if (number != nullptr && condition == 2) *number = round_.proceedCount;
  return message;
}

CAdviceRules& GetAdviceRules() {
  static CAdviceRules rules;
  return rules;
}

IAdviceConditions* SetAdviceConditions(IAdviceConditions* conditions) {
  // Returning the old pointer lets a caller put it back with a second call.
  IAdviceConditions* previous = g_adviceConditions;
  g_adviceConditions = conditions;
  return previous;
}

CAdviceConditionRecorder& GetAdviceConditionRecorder() {
  static CAdviceConditionRecorder recorder;
  return recorder;
}

IAdviceConditions& GetAdviceConditions() {
  return g_adviceConditions != nullptr ? *g_adviceConditions : GetAdviceConditionRecorder();
}

std::int32_t AdviceLimit() {
  const ParamDecl& decl = GetParamDecl(ParamId::JYOGEN_H07ZV_ADVISE_NUM);
  const std::int32_t value = GetParam(ParamId::JYOGEN_H07ZV_ADVISE_NUM);
  return decl.range.Accepts(value) ? value : decl.defaultValue;
}

std::int32_t CollectAdvice(AdviceEntries& entries, std::int32_t* proceedNumber) {
  // Leaving here touches neither the entries nor proceedNumber.
  if (!IsStrategyScreenOfCommandPhase() || GetAdviceAdvisor() == nullptr) return 0;
  const std::int32_t limit = AdviceLimit();
  IAdviceConditions& conditions = GetAdviceConditions();
  std::int32_t count = 0;
  // Each pass adds at most one entry, so even a limit of 100 cannot overrun the array. A limit of
  // 0 asks nothing, and with a limit of 1 a hit on condition 1 leaves condition 2 unasked and
  // proceedNumber unwritten.
  for (std::int32_t index = 0; index < command_menu::kAdviceConditionCount && count < limit;
       ++index) {
    const std::int32_t condition = index + 1;
    const AdviceCondition& slot = kAdviceConditions[std::size_t(index)];
    const std::int32_t message = index == kCoalitionAdviceEntry
                                     ? AdviseCoalitionCommand()
                                     : conditions.Evaluate(condition, proceedNumber);
    if (message == 0) continue;
    bool listed = false;
    // The earliest condition wins a command: if two conditions name command 9, the later message
    // is dropped and uses up none of the limit. Entries with kNoCommand skip this check, so
    // several can stand side by side.
    if (slot.command != command_menu::kNoCommand)
      for (std::int32_t i = 0; i < count; ++i)
        listed = listed || entries[std::size_t(i)].command == slot.command;
    if (!listed) entries[std::size_t(count++)] = {message, slot.category, slot.command};
  }
  return count;
}
