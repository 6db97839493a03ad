// The current-scene command helpers.
#include "game/screens/command/current_scene_commands.h"

#include <array>

#include "game/army/butai.h"
#include "game/command/order_frame.h"
#include "game/core/scene_types.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/command/strategy_cmd_ctrl.h"
#include "game/screens/view/game_view_screen.h"
#include "game/world/bases/kyoten.h"

namespace {

// Routes command calls to the command context of the scene that is current at the moment of the
// call. A small table maps three scene types to their contexts, and nearly all helpers go through
// GetCmdContextInCurrentScene. Nothing is cached, so the same call can reach another context after
// a scene change. In a scene without a context the queries answer null, false or kNoCommand.
struct SceneContextRow {
  std::int32_t sceneType;
  // A function and not a reference, so a context is asked for only when its row is used.
  CStrategyCmdContext& (*context)();
};

constexpr std::array<SceneContextRow, 3> kSceneContexts = {{
    {scene_type::kStrategy, &CStrategyCmdContext::Instance6},
    {scene_type::kFieldBattle, &CStrategyCmdContext::Instance8},
    {scene_type::kMainGame, &CStrategyCmdContext::Instance10},
}};

CStrategyCmdCtrl* ActivePanelInCurrentScene() {
  const CStrategyCmdContext* context = GetCmdContextInCurrentScene();
  return context != nullptr ? context->GetActivePanel() : nullptr;
}

}  // namespace

// Null is a normal answer, for instance in the month turn, so callers must test it.
CStrategyCmdContext* GetCmdContextInCurrentScene() {
  const std::int32_t type = GetCurrentSceneType();
  for (const SceneContextRow& row : kSceneContexts)
    if (row.sceneType == type) return &row.context();
  return nullptr;
}

void OpenCommandInCurrentScene(std::int32_t command) {
  if (CStrategyCmdContext* context = GetCmdContextInCurrentScene()) {
    context->OpenCommand(command);
    return;
  }
  // Outside the three scenes only command 0 has an effect, and it is sent to all three contexts.
  // Any other number is dropped.
  if (command != 0) return;
  for (const SceneContextRow& row : kSceneContexts) row.context().OpenCommand(0);
}

CStrategyCmdCtrl* FindPanelInCurrentScene(std::int32_t command) {
  const CStrategyCmdContext* context = GetCmdContextInCurrentScene();
  return context != nullptr ? context->FindPanel(command) : nullptr;
}

std::int32_t GetActiveCommandInCurrentScene() {
  const CStrategyCmdCtrl* panel = ActivePanelInCurrentScene();
  return panel != nullptr ? panel->GetCommandNumber() : strategy_cmd::kNoCommand;
}

// With no active panel the active command is kNoCommand, so asking for kNoCommand then answers
// true.
bool IsActiveCommandInCurrentScene(std::int32_t command) {
  return GetActiveCommandInCurrentScene() == command;
}

bool HasActivePanelInCurrentScene(bool acceptUnavailable) {
  const CStrategyCmdCtrl* panel = ActivePanelInCurrentScene();
  if (panel == nullptr) return false;
  const std::int32_t command = panel->GetCommandNumber();
  // A panel of command 0 or with no command does not count as active here, even with
  // acceptUnavailable set.
  if (command == 0 || command == strategy_cmd::kNoCommand) return false;
  return !panel->IsUnavailable() || acceptUnavailable;
}

bool IsActivePanelReadyInCurrentScene() {
  // The first test must stay in front: it proves there is a panel before the second call uses it.
  return HasActivePanelInCurrentScene(false) && ActivePanelInCurrentScene()->IsReady();
}

CKyoten* GetBaseTargetInCurrentScene() {
  const CStrategyCmdContext* context = GetCmdContextInCurrentScene();
  return context != nullptr ? context->GetBaseTarget() : nullptr;
}

CButai* GetUnitTargetInCurrentScene() {
  const CStrategyCmdContext* context = GetCmdContextInCurrentScene();
  return context != nullptr ? context->GetUnitTarget() : nullptr;
}

// A base target wins over a unit target when the context has both.
CMapObject* GetMapObjectTargetInCurrentScene() {
  if (CKyoten* base = GetBaseTargetInCurrentScene()) return base;
  return GetUnitTargetInCurrentScene();
}

// Answers 1 when a context took the target and 0 when the scene has none, in which case nothing is
// stored.
std::int32_t SetBaseTargetInCurrentScene(CKyoten* base) {
  CStrategyCmdContext* context = GetCmdContextInCurrentScene();
  if (context == nullptr) return 0;
  context->SetBaseTarget(base);
  return 1;
}

std::int32_t SetCmdTargetInCurrentScene(CButai* unit) {
  CStrategyCmdContext* context = GetCmdContextInCurrentScene();
  if (context == nullptr) return 0;
  context->SetKind4Target(unit);
  return 1;
}

void ClearCmdTargetInCurrentScene() {
  if (CStrategyCmdContext* context = GetCmdContextInCurrentScene()) context->ReleaseTarget();
  // The map selection is cleared whenever a view screen exists, even if the scene has no command
  // context.
  if (CGameViewScreen* view = CGameViewScreen::Current()) view->ClearMapSelection();
}

bool IsCurrentScene6() { return GetCurrentSceneType() == scene_type::kStrategy; }
bool IsCurrentScene8() { return GetCurrentSceneType() == scene_type::kFieldBattle; }
bool IsCurrentScene9() { return GetCurrentSceneType() == scene_type::kMonthTurn; }
bool IsCurrentScene10() { return GetCurrentSceneType() == scene_type::kMainGame; }
